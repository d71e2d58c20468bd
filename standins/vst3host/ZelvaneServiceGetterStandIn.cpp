#include "standins/vst3host/ZelvaneServiceGetterStandIn.h"

namespace lx62::vst3host {

using namespace Korvat;

ZelvaneServiceGetterStandIn::ZelvaneServiceGetterStandIn(IZelvaneService* service) : service(service) {}

tresult ZelvaneServiceGetterStandIn::queryInterface(const TUID iid, void** obj)
{
    if (obj && (answerInterface<IPluginBase>(this, iid, obj) ||
                answerInterface<IZelvaneServiceGetter>(this, iid, obj))) {
        return kResultOk;
    }
    return FObject::queryInterface(iid, obj);
}

tresult ZelvaneServiceGetterStandIn::initialize(FUnknown*)
{
    return kResultOk;
}

tresult ZelvaneServiceGetterStandIn::terminate()
{
    return kResultOk;
}

} // namespace lx62::vst3host
