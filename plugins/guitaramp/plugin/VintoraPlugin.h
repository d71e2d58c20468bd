// The effect hubs, parameter storages and object factory of the amp plug-ins.
#pragma once

#include "framework/core/effect/ZKvpFactory.h"
#include "framework/core/effect/ZOldEffect.h"
#include "framework/core/parameters/ZK2XParameterStorage.h"
#include "plugins/guitaramp/plugin/VintoraModels.h"

// The amps' effect hub adds nothing to the framework's: no parameter is coupled to another and
// the plug-in state holds no chunk of its own. Threads as ZEffect.
class ZVintoraEffect : public ZOldEffect
{
public:
    using ZOldEffect::ZOldEffect;
};

class ZVintoraLeadEffect final : public ZVintoraEffect
{
public:
    using ZVintoraEffect::ZVintoraEffect;
};

class ZVintoraCrunchEffect final : public ZVintoraEffect
{
public:
    using ZVintoraEffect::ZVintoraEffect;
};

class ZVintoraCleanEffect final : public ZVintoraEffect
{
public:
    using ZVintoraEffect::ZVintoraEffect;
};

class ZVintoraDriveEffect final : public ZVintoraEffect
{
public:
    using ZVintoraEffect::ZVintoraEffect;
};

// The device-linked storage of a model: its map onto the amp parameters of the device memory
// (ids below 177, see kVintoraLinkRules), its effect number and its four meters on entries 36,
// 38, 40 and 42 of the device's meter array. Threads as ZK2XParameterStorage.
class ZVintoraStorage : public ZK2XParameterStorage
{
public:
    explicit ZVintoraStorage(const VintoraModel& model);
    ~ZVintoraStorage() override;

    int32_t getEffectType() const override { return model_.effectNumber; }
    // 36, 38, 40, 42 for meters 0 to 3, else -1.
    int16_t meterDeviceIndex(int32_t meter) const override;

    const VintoraModel& model() const { return model_; }

private:
    const VintoraModel& model_;
};

class ZVintoraLeadStorage final : public ZVintoraStorage
{
public:
    ZVintoraLeadStorage() : ZVintoraStorage(vintoraModel(kVintoraLead)) {}
};

class ZVintoraCrunchStorage final : public ZVintoraStorage
{
public:
    ZVintoraCrunchStorage() : ZVintoraStorage(vintoraModel(kVintoraCrunch)) {}
};

class ZVintoraCleanStorage final : public ZVintoraStorage
{
public:
    ZVintoraCleanStorage() : ZVintoraStorage(vintoraModel(kVintoraClean)) {}
};

class ZVintoraDriveStorage final : public ZVintoraStorage
{
public:
    ZVintoraDriveStorage() : ZVintoraStorage(vintoraModel(kVintoraDrive)) {}
};

// The object factory of one model's module. Threads as ZKvpFactory.
class ZKvpPluginFactory : public ZKvpFactory
{
public:
    explicit ZKvpPluginFactory(const VintoraModel& model) : model_(model) {}

    ZEffect* createEffect(ZEffectWrapper* host) override;
    ZPluginCore* createPluginCore(ZEffect* effect) override;
    // The same tables for every channel count; with an effect the storage is installed there.
    ZParameterStorageBase* createParameterStorage(ZEffect* effect, int32_t channelCount) override;
    // None here: the modules' factory (VintoraModule.cpp) makes the model's editor.
    ZGuiEditor* createEditor(ZEditorWrapper* host) override;

    const VintoraModel& model() const { return model_; }

private:
    const VintoraModel& model_;
};

// The model's storage filled from its tables: installed in `effect`, or initialised alone without
// one. Null when it cannot be made.
ZVintoraStorage* createVintoraStorage(const VintoraModel& model, ZEffect* effect);
