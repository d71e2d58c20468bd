// The object the host's class manager creates for the service getter's "UID": hands out the
// stand-in service.
#pragma once

#include "interfaces/IZelvaneServiceGetter.h"
#include "sdk/base/FObject.h"
#include "sdk/base/IPluginBase.h"
#include "sdk/base/IPtr.h"

namespace lx62::vst3host {

// Host main thread.
class ZelvaneServiceGetterStandIn : public Korvat::FObject,
                                    public Korvat::IPluginBase,
                                    public IZelvaneServiceGetter
{
public:
    explicit ZelvaneServiceGetterStandIn(IZelvaneService* service);

    Korvat::tresult queryInterface(const Korvat::TUID iid, void** obj) override;
    KORVAT_REFCOUNT_FROM(Korvat::FObject)
    KORVAT_CLASS_NAME("ZelvaneServiceGetterStandIn", Korvat::FObject)

    // Both do nothing: kResultOk.
    Korvat::tresult initialize(Korvat::FUnknown* context) override;
    Korvat::tresult terminate() override;

    // No reference added.
    IZelvaneService* getService() override { return service.get(); }

private:
    Korvat::IPtr<IZelvaneService> service;
};

} // namespace lx62::vst3host
