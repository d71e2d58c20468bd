#include "sdk/vst/CPluginFactory.h"

#include "sdk/strings/CodePage.h"

#include <cstring>
#include <new>

namespace Korvat {

namespace {

CPluginFactory* moduleFactory = nullptr;

template <size_t N> void copyText(char8 (&target)[N], const char8* text)
{
    std::memset(target, 0, N);
    if (text) {
        std::strncpy(target, text, N - 1);
    }
}

template <size_t N, size_t M> void widenText(char16 (&target)[N], const char8 (&text)[M])
{
    std::memset(target, 0, sizeof(target));
    for (size_t i = 0; i < N - 1 && i < M && text[i] != 0; ++i) {
        target[i] = CodePage::widen(text[i]);
    }
}

PClassInfoW toUnicode(const PClassInfo2& info)
{
    PClassInfoW wide{};
    std::memcpy(wide.cid, info.cid, sizeof(wide.cid));
    wide.cardinality = info.cardinality;
    std::memcpy(wide.category, info.category, sizeof(wide.category));
    widenText(wide.name, info.name);
    wide.classFlags = info.classFlags;
    std::memcpy(wide.subCategories, info.subCategories, sizeof(wide.subCategories));
    widenText(wide.vendor, info.vendor);
    widenText(wide.version, info.version);
    widenText(wide.sdkVersion, info.sdkVersion);
    return wide;
}

} // namespace

CPluginFactory::CPluginFactory(const PFactoryInfo& info) : factoryInfo(info) {}

CPluginFactory::~CPluginFactory()
{
    if (moduleFactory == this) {
        moduleFactory = nullptr;
    }
}

CPluginFactory* CPluginFactory::getModuleFactory()
{
    return moduleFactory;
}

void CPluginFactory::setModuleFactory(CPluginFactory* factory)
{
    moduleFactory = factory;
}

tresult CPluginFactory::queryInterface(const TUID iid, void** obj)
{
    if (!obj) {
        return kInvalidArgument;
    }
    if (iidEqual(iid, IPluginFactory::iid) || iidEqual(iid, IPluginFactory2::iid) ||
        iidEqual(iid, IPluginFactory3::iid) || iidEqual(iid, FUnknown::iid)) {
        addRef();
        *obj = static_cast<IPluginFactory3*>(this);
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

uint32 CPluginFactory::addRef()
{
    return static_cast<uint32>(refCount.fetch_add(1, std::memory_order_relaxed) + 1);
}

uint32 CPluginFactory::release()
{
    int32 count = refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (count == 0) {
        delete this;
        return 0;
    }
    return static_cast<uint32>(count);
}

tresult CPluginFactory::getFactoryInfo(PFactoryInfo* info)
{
    if (info) {
        *info = factoryInfo;
    }
    return kResultOk;
}

int32 CPluginFactory::countClasses()
{
    return static_cast<int32>(classes.size());
}

const CPluginFactory::Entry* CPluginFactory::entryAt(int32 index) const
{
    if (index < 0 || static_cast<size_t>(index) >= classes.size()) {
        return nullptr;
    }
    return &classes[static_cast<size_t>(index)];
}

tresult CPluginFactory::getClassInfo(int32 index, PClassInfo* info)
{
    const Entry* entry = entryAt(index);
    if (!info || !entry) {
        return kInvalidArgument;
    }
    std::memcpy(info, &entry->info2, sizeof(PClassInfo));
    return kResultOk;
}

tresult CPluginFactory::getClassInfo2(int32 index, PClassInfo2* info)
{
    const Entry* entry = entryAt(index);
    if (!info || !entry) {
        return kInvalidArgument;
    }
    *info = entry->info2;
    return kResultOk;
}

tresult CPluginFactory::getClassInfoUnicode(int32 index, PClassInfoW* info)
{
    const Entry* entry = entryAt(index);
    if (!info || !entry) {
        return kInvalidArgument;
    }
    *info = entry->infoW;
    return kResultOk;
}

tresult CPluginFactory::createInstance(FIDString cid, FIDString iid, void** obj)
{
    if (!obj) {
        return kInvalidArgument;
    }
    *obj = nullptr;
    if (!cid || !iid) {
        return kNoInterface;
    }
    for (const Entry& entry : classes) {
        if (!iidEqual(entry.info2.cid, cid)) {
            continue;
        }
        FUnknown* instance = entry.create(entry.context);
        if (!instance) {
            return kNoInterface;
        }
        void* face = nullptr;
        tresult result = instance->queryInterface(iid, &face);
        // On success the query's reference is the caller's; either way the creation reference goes.
        instance->release();
        if (result != kResultOk || !face) {
            return kNoInterface;
        }
        *obj = face;
        return kResultOk;
    }
    return kNoInterface;
}

tresult CPluginFactory::setHostContext(FUnknown*)
{
    return kNotImplemented;
}

bool CPluginFactory::registerClass(const PClassInfo2* info, CreateFunction createFunction, void* context)
{
    if (!info || !createFunction) {
        return false;
    }
    try {
        if (classes.size() == classes.capacity()) {
            classes.reserve(classes.capacity() + kGrowth);
        }
        classes.push_back(Entry{*info, toUnicode(*info), createFunction, context});
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

PClassInfo2 makeClassInfo2(const TUID cid, int32 cardinality, const char8* category, const char8* name,
                           uint32 classFlags, const char8* subCategories, const char8* vendor,
                           const char8* version, const char8* sdkVersion)
{
    PClassInfo2 info{};
    std::memcpy(info.cid, cid, sizeof(info.cid));
    info.cardinality = cardinality;
    copyText(info.category, category);
    copyText(info.name, name);
    info.classFlags = classFlags;
    copyText(info.subCategories, subCategories);
    copyText(info.vendor, vendor);
    copyText(info.version, version);
    copyText(info.sdkVersion, sdkVersion);
    return info;
}

PFactoryInfo makeFactoryInfo(const char8* vendor, const char8* url, const char8* email, int32 flags)
{
    PFactoryInfo info{};
    copyText(info.vendor, vendor);
    copyText(info.url, url);
    copyText(info.email, email);
    info.flags = flags;
    return info;
}

} // namespace Korvat
