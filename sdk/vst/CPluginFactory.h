// The plug-in module's class factory.
#pragma once

#include "sdk/base/IPluginFactory.h"

#include <atomic>
#include <vector>

namespace Korvat {

// Not an FObject: a plain counted object answering the three factory interfaces. The count is
// atomic; everything else runs on the host's main thread (scanning, instantiation).
class CPluginFactory : public IPluginFactory3
{
public:
    // Makes an instance; one reference for the caller, or null.
    using CreateFunction = FUnknown* (*)(void* context);

    // Count 1; the information is copied.
    explicit CPluginFactory(const PFactoryInfo& info);
    CPluginFactory(const CPluginFactory&) = delete;
    CPluginFactory& operator=(const CPluginFactory&) = delete;

    tresult queryInterface(const TUID iid, void** obj) override;
    uint32 addRef() override;
    uint32 release() override;

    // IPluginFactory
    tresult getFactoryInfo(PFactoryInfo* info) override;
    int32 countClasses() override;
    tresult getClassInfo(int32 index, PClassInfo* info) override;
    tresult createInstance(FIDString cid, FIDString iid, void** obj) override;
    // IPluginFactory2
    tresult getClassInfo2(int32 index, PClassInfo2* info) override;
    // IPluginFactory3
    tresult getClassInfoUnicode(int32 index, PClassInfoW* info) override;
    tresult setHostContext(FUnknown* context) override;

    virtual ~CPluginFactory();

    // Appends a class (its 16-bit record is derived from `info`); false for a null record or
    // function or when the table cannot grow.
    bool registerClass(const PClassInfo2* info, CreateFunction createFunction, void* context = nullptr);

    // The module's factory, cleared when that factory is destroyed.
    static CPluginFactory* getModuleFactory();
    static void setModuleFactory(CPluginFactory* factory);

private:
    struct Entry
    {
        PClassInfo2 info2;
        PClassInfoW infoW;
        CreateFunction create;
        void* context;
    };
    // The table grows by this many entries at a time.
    static constexpr size_t kGrowth = 10;

    const Entry* entryAt(int32 index) const;

    std::atomic<int32> refCount{1};
    PFactoryInfo factoryInfo;
    std::vector<Entry> classes;
};

// Fills a class record field by field; texts are cut to their field and always terminated.
// Convenience for the modules that register classes.
PClassInfo2 makeClassInfo2(const TUID cid, int32 cardinality, const char8* category, const char8* name,
                           uint32 classFlags, const char8* subCategories, const char8* vendor,
                           const char8* version, const char8* sdkVersion);
// The same for the factory record.
PFactoryInfo makeFactoryInfo(const char8* vendor, const char8* url, const char8* email, int32 flags);

} // namespace Korvat
