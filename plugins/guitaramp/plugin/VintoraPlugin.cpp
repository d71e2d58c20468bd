#include "plugins/guitaramp/plugin/VintoraPlugin.h"

#include "framework/core/effect/ZEffect.h"

#include <new>
#include <vector>

namespace {

std::vector<ZParameterInfo> infosOf(const ZParameterDef* rows, int32_t count)
{
    std::vector<ZParameterInfo> infos;
    infos.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        infos.push_back(makeParameterInfo(rows[i]));
    }
    return infos;
}

} // namespace

ZVintoraStorage::ZVintoraStorage(const VintoraModel& model)
    : ZK2XParameterStorage(kVintoraLinkRules), model_(model)
{
    setDeviceIdMap(model.deviceIdMap);
    // Without a provider yet this reads nothing; the device link refreshes again once attached.
    refreshAllFromDevice();
    const std::vector<ZParameterInfo> meters = infosOf(kVintoraMeterDefs, kVintoraMeterCount);
    setMeterInfo(meters.data(), kVintoraMeterCount);
}

ZVintoraStorage::~ZVintoraStorage() = default;

int16_t ZVintoraStorage::meterDeviceIndex(int32_t meter) const
{
    return meter >= 0 && meter < kVintoraMeterCount ? kVintoraMeterDeviceIndices[meter] : -1;
}

ZVintoraStorage* createVintoraStorage(const VintoraModel& model, ZEffect* effect)
{
    ZVintoraStorage* storage = model.createStorage();
    if (storage == nullptr) {
        return nullptr;
    }
    try {
        const std::vector<ZParameterInfo> infos = infosOf(model.parameters, model.parameterCount);
        const ZProgramInfo programs[kVintoraProgramCount] = {{kVintoraProgramNames[0], model.programValues},
                                                             {kVintoraProgramNames[1], model.programValues},
                                                             {kVintoraProgramNames[2], model.programValues}};
        if (effect != nullptr) {
            // The effect takes the storage over and selects program 0.
            effect->installParameterStorage(storage, infos.data(), programs, kVintoraProgramCount,
                                            model.parameterCount);
        } else {
            storage->initialize(infos.data(), programs, kVintoraProgramCount, model.parameterCount);
        }
    } catch (const std::bad_alloc&) {
        if (effect == nullptr || effect->getParameterStorage() != storage) {
            delete storage;
        }
        return nullptr;
    }
    return storage;
}

ZEffect* ZKvpPluginFactory::createEffect(ZEffectWrapper* host)
{
    return model_.createEffect(host);
}

ZPluginCore* ZKvpPluginFactory::createPluginCore(ZEffect* effect)
{
    return model_.createCore(effect);
}

ZParameterStorageBase* ZKvpPluginFactory::createParameterStorage(ZEffect* effect, int32_t)
{
    return createVintoraStorage(model_, effect);
}

ZGuiEditor* ZKvpPluginFactory::createEditor(ZEditorWrapper*)
{
    return nullptr;
}
