// What the plug-ins' processors ask the host to create (by the class id under "UID") to reach the
// extension's service.
#pragma once

#include "interfaces/IZelvaneServiceGetter.h"
#include "sdk/base/IPluginBase.h"

#include <atomic>

// A new one per creation, independent of the service object: it only reads the module's pointer
// to the service. Host main thread; the count is atomic.
class ZelvaneServiceGetter final : public Korvat::IPluginBase, public IZelvaneServiceGetter
{
public:
    // Count 1.
    ZelvaneServiceGetter() = default;
    ZelvaneServiceGetter(const ZelvaneServiceGetter&) = delete;
    ZelvaneServiceGetter& operator=(const ZelvaneServiceGetter&) = delete;

    // FUnknown and IPluginBase give the object, IZelvaneServiceGetter its face.
    Korvat::tresult queryInterface(const Korvat::TUID iid, void** obj) override;
    Korvat::uint32 addRef() override;
    Korvat::uint32 release() override;

    // Both do nothing: kResultOk.
    Korvat::tresult initialize(Korvat::FUnknown* context) override;
    Korvat::tresult terminate() override;

    // The service object's IZelvaneService without an added reference; null before the host
    // created the service object and after it was destroyed.
    IZelvaneService* getService() override;

private:
    ~ZelvaneServiceGetter() = default;

    std::atomic<Korvat::uint32> refCount{1};
};
