#include "standins/vst3host/Vst3Module.h"

#include <dlfcn.h>
#include <filesystem>

namespace lx62::vst3host {

using namespace Korvat;

namespace {

constexpr const char* kArchitectureFolder = "x86_64-linux";

using GetFactoryProc = IPluginFactory* (*)();
using ModuleEntryProc = bool (*)(void*);
using ModuleExitProc = bool (*)();

std::string dlError()
{
    const char* message = dlerror();
    return message ? message : "unknown error";
}

} // namespace

std::string Vst3Module::resolveModulePath(const std::string& path)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path given(path);
    if (!fs::is_directory(given, ec)) {
        return path;
    }
    if (!given.has_filename()) {
        given = given.parent_path(); // a trailing separator
    }
    fs::path module = given / "Contents" / kArchitectureFolder / given.stem();
    module += ".so";
    return fs::is_regular_file(module, ec) ? module.string() : std::string();
}

std::unique_ptr<Vst3Module> Vst3Module::load(const std::string& path, std::string& error)
{
    std::string modulePath = resolveModulePath(path);
    if (modulePath.empty()) {
        error = "no " + std::string(kArchitectureFolder) + " module in bundle " + path;
        return nullptr;
    }
    std::error_code ec;
    if (!std::filesystem::is_regular_file(modulePath, ec)) {
        error = "no such module: " + modulePath;
        return nullptr;
    }
    void* handle = dlopen(modulePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        error = "cannot load " + modulePath + ": " + dlError();
        return nullptr;
    }
    auto getFactory = reinterpret_cast<GetFactoryProc>(dlsym(handle, "GetPluginFactory"));
    auto entry = reinterpret_cast<ModuleEntryProc>(dlsym(handle, "ModuleEntry"));
    auto exit = reinterpret_cast<ModuleExitProc>(dlsym(handle, "ModuleExit"));
    if (!getFactory || !entry || !exit) {
        error = modulePath + " lacks " +
                (!getFactory ? "GetPluginFactory"
                 : !entry    ? "ModuleEntry"
                             : "ModuleExit");
        dlclose(handle);
        return nullptr;
    }
    if (!entry(handle)) {
        error = "ModuleEntry of " + modulePath + " failed";
        dlclose(handle);
        return nullptr;
    }
    std::unique_ptr<Vst3Module> module(new Vst3Module);
    module->modulePath = modulePath;
    module->handle = handle;
    module->moduleExit = exit;
    module->factory = owned(getFactory());
    if (!module->factory) {
        error = "GetPluginFactory of " + modulePath + " answered no factory";
        return nullptr; // the destructor still calls ModuleExit and unloads
    }
    module->factory2 = queryInterfaceAs<IPluginFactory2>(module->factory);
    module->factory3 = queryInterfaceAs<IPluginFactory3>(module->factory);
    module->factoryInfoValid = module->factory->getFactoryInfo(&module->factoryInfo) == kResultOk;

    int32 count = module->factory->countClasses();
    for (int32 i = 0; i < count; ++i) {
        ClassRecord record;
        record.index = i;
        if (module->factory->getClassInfo(i, &record.info) != kResultOk) {
            continue;
        }
        record.hasInfo2 = module->factory2 && module->factory2->getClassInfo2(i, &record.info2) == kResultOk;
        record.hasInfoW =
            module->factory3 && module->factory3->getClassInfoUnicode(i, &record.infoW) == kResultOk;
        module->classes.push_back(record);
    }
    return module;
}

Vst3Module::~Vst3Module()
{
    classes.clear();
    factory3 = nullptr;
    factory2 = nullptr;
    factory = nullptr;
    if (moduleExit) {
        moduleExit();
    }
    if (handle) {
        dlclose(handle);
    }
}

FUnknown* Vst3Module::createInstance(const TUID cid, const TUID iid) const
{
    if (!factory) {
        return nullptr;
    }
    void* obj = nullptr;
    if (factory->createInstance(cid, iid, &obj) != kResultOk) {
        return nullptr;
    }
    return static_cast<FUnknown*>(obj);
}

} // namespace lx62::vst3host
