// The entry the host lists among its devices ("Hardware"), made from the factory's class
// "Audio Hardware Setup   ".
#pragma once

#include "interfaces/host/IPlugDevice.h"
#include "sdk/base/IPluginBase.h"

#include <atomic>

// Holds no state; opening it asks the service object for the hardware setup window. Host main
// thread; the count is atomic.
class ZelvaneDevice final : public Korvat::IPluginBase, public IPlugDevice
{
public:
    // Count 1.
    ZelvaneDevice() = default;
    ZelvaneDevice(const ZelvaneDevice&) = delete;
    ZelvaneDevice& operator=(const ZelvaneDevice&) = delete;

    // FUnknown and IPluginBase give the object, IPlugDevice its face.
    Korvat::tresult queryInterface(const Korvat::TUID iid, void** obj) override;
    Korvat::uint32 addRef() override;
    Korvat::uint32 release() override;

    // Both do nothing: kResultOk.
    Korvat::tresult initialize(Korvat::FUnknown* context) override;
    Korvat::tresult terminate() override;

    // "Hardware".
    const Korvat::char8* getDeviceName() override;
    // 4 to 6: nothing (kResultOk); 7 and 8: 1; 9: 0; 10: asks the service object to open or close
    // the hardware setup window (nothing before it exists), 0; 11 and 12: 1.
    Korvat::tresult deviceOperation4() override;
    Korvat::tresult deviceOperation5() override;
    Korvat::tresult deviceOperation6() override;
    Korvat::tresult deviceOperation7() override;
    Korvat::tresult deviceOperation8() override;
    Korvat::tresult deviceOperation9() override;
    Korvat::tresult deviceOperation10() override;
    Korvat::tresult deviceOperation11() override;
    Korvat::tresult deviceOperation12() override;

private:
    ~ZelvaneDevice() = default;

    std::atomic<Korvat::uint32> refCount{1};
};
