#include "platform/registry/RegistryKey.h"

#include "platform/text/Text.h"

#include <iterator>

namespace lx62::registry {

RegistryKey::RegistryKey(uint64_t id, std::u16string name) : id_(id), name_(std::move(name)) {}

std::u16string RegistryKey::fold(std::u16string_view name)
{
    std::u16string folded(name);
    for (auto& c : folded)
        c = text::toUpper(c);
    return folded;
}

RegistryKey* RegistryKey::child(std::u16string_view name)
{
    const auto it = children_.find(fold(name));
    return it == children_.end() ? nullptr : it->second.get();
}

const RegistryKey* RegistryKey::child(std::u16string_view name) const
{
    const auto it = children_.find(fold(name));
    return it == children_.end() ? nullptr : it->second.get();
}

const RegistryKey* RegistryKey::childAt(size_t index) const
{
    if (index >= children_.size())
        return nullptr;
    return std::next(children_.begin(), static_cast<std::ptrdiff_t>(index))->second.get();
}

RegistryKey& RegistryKey::addChild(uint64_t id, std::u16string name)
{
    auto folded = fold(name);
    auto& slot = children_[std::move(folded)];
    slot = std::make_unique<RegistryKey>(id, std::move(name));
    return *slot;
}

bool RegistryKey::removeChild(std::u16string_view name)
{
    return children_.erase(fold(name)) != 0;
}

const RegistryValue* RegistryKey::value(std::u16string_view name) const
{
    const auto folded = fold(name);
    for (const auto& value : values_) {
        if (fold(value.name) == folded)
            return &value;
    }
    return nullptr;
}

void RegistryKey::setValue(RegistryValue value)
{
    const auto folded = fold(value.name);
    for (auto& existing : values_) {
        if (fold(existing.name) == folded) {
            // The name keeps the spelling it was created with.
            value.name = existing.name;
            existing = std::move(value);
            return;
        }
    }
    values_.push_back(std::move(value));
}

bool RegistryKey::removeValue(std::u16string_view name)
{
    const auto folded = fold(name);
    for (auto it = values_.begin(); it != values_.end(); ++it) {
        if (fold(it->name) == folded) {
            values_.erase(it);
            return true;
        }
    }
    return false;
}

void RegistryKey::clear()
{
    children_.clear();
    values_.clear();
}

RegistryKey* HiveTree::find(const std::vector<std::u16string>& path)
{
    RegistryKey* key = &root;
    for (const auto& name : path) {
        key = key->child(name);
        if (!key)
            return nullptr;
    }
    return key;
}

const RegistryKey* HiveTree::find(const std::vector<std::u16string>& path) const
{
    return const_cast<HiveTree*>(this)->find(path);
}

} // namespace lx62::registry
