// A loaded VST3 module: its bundle, exports, factory and class records.
#pragma once

#include "sdk/base/IPluginFactory.h"
#include "sdk/base/IPtr.h"

#include <memory>
#include <string>
#include <vector>

namespace lx62::vst3host {

// Loading calls ModuleEntry and GetPluginFactory; destruction releases the factory, calls
// ModuleExit and unloads the module. Every object made from the module must be released before
// the module goes (PluginInstance keeps its module alive for that). Host main thread only.
class Vst3Module
{
public:
    struct ClassRecord
    {
        Korvat::int32 index = 0;
        Korvat::PClassInfo info{};
        bool hasInfo2 = false;
        Korvat::PClassInfo2 info2{};
        bool hasInfoW = false;
        Korvat::PClassInfoW infoW{};
    };

    // `path` is a bundle folder (<Name>.vst3, whose module is Contents/x86_64-linux/<Name>.so)
    // or a module file. Null with a message in `error` when the module cannot be used.
    static std::unique_ptr<Vst3Module> load(const std::string& path, std::string& error);
    ~Vst3Module();
    Vst3Module(const Vst3Module&) = delete;
    Vst3Module& operator=(const Vst3Module&) = delete;

    const std::string& getModulePath() const { return modulePath; }
    Korvat::IPluginFactory* getFactory() const { return factory; }
    // Null when the factory offers only the first interface.
    Korvat::IPluginFactory2* getFactory2() const { return factory2; }
    Korvat::IPluginFactory3* getFactory3() const { return factory3; }
    bool hasFactoryInfo() const { return factoryInfoValid; }
    const Korvat::PFactoryInfo& getFactoryInfo() const { return factoryInfo; }
    const std::vector<ClassRecord>& getClasses() const { return classes; }

    // An object of the class through the interface `iid` (one reference), or null.
    Korvat::FUnknown* createInstance(const Korvat::TUID cid, const Korvat::TUID iid) const;

    // The module file of a bundle path (a folder) or the path itself (a file); empty when a bundle
    // holds no module for this platform.
    static std::string resolveModulePath(const std::string& path);

private:
    Vst3Module() = default;

    std::string modulePath;
    void* handle = nullptr;
    bool (*moduleExit)() = nullptr;
    Korvat::IPtr<Korvat::IPluginFactory> factory;
    Korvat::IPtr<Korvat::IPluginFactory2> factory2;
    Korvat::IPtr<Korvat::IPluginFactory3> factory3;
    bool factoryInfoValid = false;
    Korvat::PFactoryInfo factoryInfo{};
    std::vector<ClassRecord> classes;
};

} // namespace lx62::vst3host
