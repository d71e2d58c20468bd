// The element lists of an editor: growable arrays of pointers without null entries or
// duplicates. A list deletes an element only when told to.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

template <class T> class ZTemplateObjectCollection
{
public:
    ZTemplateObjectCollection() = default;
    // Forgets the elements without deleting them.
    virtual ~ZTemplateObjectCollection() = default;
    ZTemplateObjectCollection(const ZTemplateObjectCollection&) = delete;
    ZTemplateObjectCollection& operator=(const ZTemplateObjectCollection&) = delete;

    // Null for an index outside the list.
    T* get(int index) { return safeGet(index); }
    const T* get(int index) const { return safeGet(index); }

    // False for null or an element already listed.
    virtual bool add(T* element)
    {
        if (!element || contains(element)) {
            return false;
        }
        items_.push_back(element);
        return true;
    }

    // False for null or an element not listed; the order of the others is kept.
    virtual bool remove(T* element, bool deleteIt)
    {
        const auto it = std::find(items_.begin(), items_.end(), element);
        if (!element || it == items_.end()) {
            return false;
        }
        items_.erase(it);
        if (deleteIt) {
            delete element;
        }
        return true;
    }

    virtual void removeAll(bool deleteThem)
    {
        while (!items_.empty()) {
            if (!remove(items_.back(), deleteThem)) {
                items_.pop_back();
            }
        }
    }

    bool contains(const T* element) const
    {
        return element && std::find(items_.begin(), items_.end(), element) != items_.end();
    }
    int count() const { return static_cast<int>(items_.size()); }
    int indexOf(const T* element) const
    {
        if (!element) {
            return -1;
        }
        const auto it = std::find(items_.begin(), items_.end(), element);
        return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
    }
    T* safeGet(int index) const
    {
        return index < 0 || index >= count() ? nullptr : items_[static_cast<size_t>(index)];
    }

protected:
    std::vector<T*> items_;
};

// Panes by tag.
template <class T> class ZTemplatePaneCollection : public ZTemplateObjectCollection<T>
{
public:
    // The first element from `start` on with the tag; null when the start is outside the list.
    T* findByTag(int32_t tag, int start = 0) const
    {
        if (start < 0 || start >= this->count()) {
            return nullptr;
        }
        for (int i = start; i < this->count(); ++i) {
            T* element = this->items_[static_cast<size_t>(i)];
            if (element && element->getTag() == tag) {
                return element;
            }
        }
        return nullptr;
    }
};

// Bitmaps by name, compared byte for byte.
template <class T> class ZTemplateBitmapCollection : public ZTemplateObjectCollection<T>
{
public:
    T* findByName(const char* name) const
    {
        if (!name) {
            return nullptr;
        }
        for (T* element : this->items_) {
            const char* own = element->getName();
            if (own && std::strcmp(own, name) == 0) {
                return element;
            }
        }
        return nullptr;
    }
};
