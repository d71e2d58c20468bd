#include "platform/gdiplus/Resources.h"

#include "platform/text/Text.h"

#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

struct Registered
{
    HMODULE module;
    const lx62::gdiplus::ModuleResource* resources;
    size_t count;
};

struct ResourceRegistry
{
    std::mutex mutex;
    std::vector<Registered> tables;

    static ResourceRegistry& instance()
    {
        static ResourceRegistry registry;
        return registry;
    }
};

struct GlobalBlock
{
    std::vector<unsigned char> bytes;
    int locks = 0;
};

struct GlobalRegistry
{
    std::mutex mutex;
    std::unordered_map<void*, GlobalBlock*> blocks;

    static GlobalRegistry& instance()
    {
        static GlobalRegistry registry;
        return registry;
    }
};

bool sameName(LPCWSTR a, const char16_t* b)
{
    return lx62::text::compareNoCase(std::u16string_view(a, lx62::text::length(a)),
                                     std::u16string_view(b, lx62::text::length(b))) == 0;
}

// MAKEINTRESOURCE names (small numbers in the pointer) name nothing in these tables.
bool isText(LPCWSTR name)
{
    return reinterpret_cast<uintptr_t>(name) > 0xFFFF;
}

} // namespace

namespace lx62::gdiplus {

ModuleResourceRegistration::ModuleResourceRegistration(const ModuleResource* resources, size_t count)
    : module_(lx62::com::moduleFromAddress(resources)), resources_(resources), count_(count)
{
    ResourceRegistry& r = ResourceRegistry::instance();
    std::lock_guard lock(r.mutex);
    r.tables.push_back({module_, resources_, count_});
}

ModuleResourceRegistration::~ModuleResourceRegistration()
{
    ResourceRegistry& r = ResourceRegistry::instance();
    std::lock_guard lock(r.mutex);
    for (auto it = r.tables.begin(); it != r.tables.end(); ++it) {
        if (it->resources == resources_) {
            r.tables.erase(it);
            break;
        }
    }
}

} // namespace lx62::gdiplus

HRSRC FindResourceW(HMODULE module, LPCWSTR name, LPCWSTR type)
{
    if (!module || !isText(name) || !isText(type)) {
        return nullptr;
    }
    ResourceRegistry& r = ResourceRegistry::instance();
    std::lock_guard lock(r.mutex);
    for (const Registered& table : r.tables) {
        if (table.module != module) {
            continue;
        }
        for (size_t i = 0; i < table.count; ++i) {
            const lx62::gdiplus::ModuleResource& resource = table.resources[i];
            if (sameName(type, resource.type) && sameName(name, resource.name)) {
                return reinterpret_cast<HRSRC>(const_cast<lx62::gdiplus::ModuleResource*>(&resource));
            }
        }
    }
    return nullptr;
}

HGLOBAL LoadResource(HMODULE, HRSRC resource)
{
    if (!resource) {
        return nullptr;
    }
    return const_cast<unsigned char*>(
        reinterpret_cast<const lx62::gdiplus::ModuleResource*>(resource)->bytes);
}

void* LockResource(HGLOBAL resource)
{
    return resource;
}

DWORD SizeofResource(HMODULE, HRSRC resource)
{
    if (!resource) {
        return 0;
    }
    return static_cast<DWORD>(reinterpret_cast<const lx62::gdiplus::ModuleResource*>(resource)->size);
}

HGLOBAL GlobalAlloc(UINT flags, SIZE_T bytes)
{
    // Blocks are always zeroed; the handle works with GlobalLock whether movable or fixed.
    (void)flags;
    auto* block = new GlobalBlock;
    try {
        block->bytes.assign(bytes, 0);
    } catch (const std::bad_alloc&) {
        delete block;
        return nullptr;
    }
    GlobalRegistry& r = GlobalRegistry::instance();
    std::lock_guard lock(r.mutex);
    r.blocks.emplace(block, block);
    return block;
}

void* GlobalLock(HGLOBAL memory)
{
    GlobalRegistry& r = GlobalRegistry::instance();
    std::lock_guard lock(r.mutex);
    const auto it = r.blocks.find(memory);
    if (it == r.blocks.end()) {
        return nullptr;
    }
    ++it->second->locks;
    // A zero-byte block still answers a pointer, as locking it does on Windows.
    static unsigned char empty;
    return it->second->bytes.empty() ? &empty : it->second->bytes.data();
}

BOOL GlobalUnlock(HGLOBAL memory)
{
    GlobalRegistry& r = GlobalRegistry::instance();
    std::lock_guard lock(r.mutex);
    const auto it = r.blocks.find(memory);
    if (it == r.blocks.end() || it->second->locks == 0) {
        return 0;
    }
    return --it->second->locks > 0 ? 1 : 0;
}

SIZE_T GlobalSize(HGLOBAL memory)
{
    GlobalRegistry& r = GlobalRegistry::instance();
    std::lock_guard lock(r.mutex);
    const auto it = r.blocks.find(memory);
    return it == r.blocks.end() ? 0 : it->second->bytes.size();
}

HGLOBAL GlobalFree(HGLOBAL memory)
{
    if (!memory) {
        return nullptr;
    }
    GlobalRegistry& r = GlobalRegistry::instance();
    std::lock_guard lock(r.mutex);
    const auto it = r.blocks.find(memory);
    if (it == r.blocks.end()) {
        return memory;
    }
    delete it->second;
    r.blocks.erase(it);
    return nullptr;
}

namespace lx62::gdiplus::detail {

// For the stream over a block: its bytes, which it may grow.
std::vector<unsigned char>* globalBytes(HGLOBAL memory)
{
    GlobalRegistry& r = GlobalRegistry::instance();
    std::lock_guard lock(r.mutex);
    const auto it = r.blocks.find(memory);
    return it == r.blocks.end() ? nullptr : &it->second->bytes;
}

} // namespace lx62::gdiplus::detail
