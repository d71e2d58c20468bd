#include "framework/core/tests/testplugin/TestGainController.h"

#include "framework/core/effect/ZEffect.h"
#include "framework/core/parameters/ZParameterStorageBase.h"
#include "framework/core/tests/testplugin/TestGainParameter.h"
#include "framework/core/tests/testplugin/TestGainParameters.h"
#include "framework/core/vst/PointerMessage.h"
#include "framework/core/vst/ZVst3EffectWrapper.h"

namespace testgain {

using namespace Korvat;
using namespace Korvat::Vst;

tresult TestGainController::terminate()
{
    effect = nullptr;
    storage = nullptr;
    return EditController::terminate();
}

tresult TestGainController::notify(IMessage* message)
{
    const tresult handled = EditController::notify(message);
    if (handled != kResultFalse) {
        return handled;
    }
    void* pointer = nullptr;
    if (isMessage(message, "ConnectEffectPointer")) {
        if (!readPointerAttribute(message, &pointer)) {
            return kResultFalse;
        }
        attach(static_cast<ZEffect*>(pointer));
        return kResultOk;
    }
    if (isMessage(message, "STEREO") || isMessage(message, "MONO") || isMessage(message, "NUMCHANNEL")) {
        if (!readPointerAttribute(message, &pointer) || pointer != effect || effect == nullptr) {
            return kResultFalse;
        }
        // The processor may have rebuilt its storage for the new channel count.
        effect->getProperty(kZPropertyParameterStorage, &storage);
        effect->getProperty(kZPropertyInputChannelCount, &channelCount);
        refreshValues();
        return kResultOk;
    }
    if (isMessage(message, "DisconnectEffectPointer")) {
        effect = nullptr;
        storage = nullptr;
        return kResultOk;
    }
    if (isMessage(message, "Active")) {
        const void* data = nullptr;
        uint32 size = 0;
        IAttributeList* attributes = message->getAttributes();
        if (attributes != nullptr && attributes->getBinary(kPointerAttribute, data, size) == kResultOk &&
            size > 0) {
            processingActive = static_cast<const uint8*>(data)[0] != 0;
        }
        return kResultFalse;
    }
    return kResultFalse;
}

tresult TestGainController::setComponentState(IBStream*)
{
    refreshValues();
    return kResultOk;
}

void TestGainController::attach(ZEffect* connected)
{
    effect = connected;
    storage = nullptr;
    parameters.clear();
    if (effect == nullptr || !effect->getProperty(kZPropertyParameterStorage, &storage) ||
        storage == nullptr) {
        return;
    }
    const int32 count = storage->getParameterCount();
    for (int32 i = 0; i < count; ++i) {
        parameters.add(new TestGainParameter(&storage, i));
    }
    for (int32 i = 0; i < kMeterCount; ++i) {
        parameters.add(new Parameter(u"VU", kMeterParameterBase + static_cast<ParamID>(i), nullptr, 0.0, 0,
                                     ParameterInfo::kIsReadOnly));
    }
}

void TestGainController::refreshValues()
{
    if (storage == nullptr) {
        return;
    }
    const int32 count = storage->getParameterCount();
    for (int32 i = 0; i < count; ++i) {
        if (Parameter* parameter = parameters.findById(static_cast<ParamID>(i))) {
            parameter->setNormalizedValue(storage->getNormalized(i));
        }
    }
}

} // namespace testgain
