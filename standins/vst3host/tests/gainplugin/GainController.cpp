#include "standins/vst3host/tests/gainplugin/GainController.h"

#include "standins/vst3host/tests/gainplugin/GainIds.h"
#include "standins/vst3host/tests/gainplugin/GainParameter.h"
#include "standins/vst3host/tests/gainplugin/GainState.h"

#include <cstring>

namespace GainTest {

using namespace Korvat;
using namespace Korvat::Vst;

FUnknown* GainController::create(void*)
{
    return static_cast<IEditController*>(new GainController);
}

tresult GainController::initialize(FUnknown* context)
{
    tresult result = EditControllerEx1::initialize(context);
    if (result != kResultOk) {
        return result;
    }
    parameters.add(new GainParameter);
    parameters.add(new Parameter(u"Bypass", kBypassId, nullptr, 0.0, 1,
                                 ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass));
    parameters.add(new Parameter(u"Peak", kPeakId, nullptr, 0.0, 0, ParameterInfo::kIsReadOnly));
    parameters.add(new Parameter(u"Tempo", kTempoId, nullptr, 0.0, 0, ParameterInfo::kIsReadOnly));
    parameters.add(new Parameter(u"Link", kLinkId, nullptr, 0.0, 1, ParameterInfo::kIsReadOnly));
    if (unitList.total() == 0) {
        appendUnit(new Unit(u"Root", kRootUnitId, kNoParentUnitId));
    }
    return kResultOk;
}

tresult GainController::setComponentState(IBStream* stream)
{
    GainState state;
    if (!readGainState(stream, state)) {
        return kResultFalse;
    }
    setParamNormalized(kGainId, state.gain);
    setParamNormalized(kBypassId, state.bypass);
    return kResultOk;
}

tresult GainController::setState(IBStream*)
{
    return kResultOk;
}

tresult GainController::getState(IBStream*)
{
    return kResultOk;
}

tresult GainController::receiveText(const char8* text)
{
    if (text && std::strcmp(text, kGreeting) == 0) {
        setParamNormalized(kLinkId, 1.0);
    }
    return kResultOk;
}

} // namespace GainTest
