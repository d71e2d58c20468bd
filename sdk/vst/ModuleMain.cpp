// Exports of a plug-in module; compiled into every module by lx62_add_vst3_plugin.
#include "sdk/vst/ModuleEntry.h"
#include "sdk/vst/ModuleHandle.h"

Korvat::IPluginFactory* GetPluginFactory()
{
    using Korvat::CPluginFactory;
    if (CPluginFactory* factory = CPluginFactory::getModuleFactory()) {
        factory->addRef();
        return factory;
    }
    CPluginFactory* factory = Korvat::Vst::createModuleFactory();
    CPluginFactory::setModuleFactory(factory);
    return factory;
}

bool ModuleEntry(void* handle)
{
    Korvat::Vst::setModuleHandle(handle);
    return true;
}

bool ModuleExit()
{
    return true;
}
