// The plug-in's object factory: one per module, shared by its processors and controllers.
#pragma once

#include <cstdint>

class ZEffect;
class ZEffectWrapper;
class ZPluginCore;
class ZParameterStorageBase;
class ZGuiEditor; // the GUI framework's editor base; opaque here
class ZEditorWrapper;

// getInstance and release may be called from any host thread (a module-wide lock guards the
// instance pointer and the count); the create operations run on the host's control thread.
class ZKvpFactory
{
public:
    ZKvpFactory() = default;
    ZKvpFactory(const ZKvpFactory&) = delete;
    ZKvpFactory& operator=(const ZKvpFactory&) = delete;

    // Clears the module's instance pointer.
    virtual ~ZKvpFactory();
    virtual ZEffect* createEffect(ZEffectWrapper* host) = 0;
    virtual ZPluginCore* createPluginCore(ZEffect* effect) = 0;
    // Builds a storage for the channel count and, with an effect, installs it there.
    virtual ZParameterStorageBase* createParameterStorage(ZEffect* effect, int32_t channelCount) = 0;
    virtual ZGuiEditor* createEditor(ZEditorWrapper* host) = 0;

    // The module's factory: the first call creates it through createKvpPluginFactory with one
    // reference, every later call adds one. Null when the plug-in cannot create it.
    static ZKvpFactory* getInstance();
    // Drops one reference; the last one deletes the factory.
    void release();
    int32_t getReferenceCount() const;

private:
    int32_t referenceCount_ = 1;
};

// Supplied by every plug-in module: a new factory of the plug-in with one reference, or null.
ZKvpFactory* createKvpPluginFactory();
