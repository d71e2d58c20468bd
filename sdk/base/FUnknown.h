// Root interface of every Korvat and VST3 interface.
#pragma once

#include "sdk/base/FUID.h"

#include <cstring>

namespace Korvat {

// Interfaces are pure virtual with no destructor slot; objects are destroyed by their own
// release(). Slot order: queryInterface, addRef, release.
class FUnknown
{
public:
    // Answers the object through the asked interface with one added reference, or
    // kNoInterface and a null pointer.
    virtual tresult queryInterface(const TUID iid, void** obj) = 0;
    // Both answer the new reference count.
    virtual uint32 addRef() = 0;
    virtual uint32 release() = 0;

    static constexpr FUID iid{0x00000000, 0x00000000, 0xC0000000, 0x00000046};

protected:
    ~FUnknown() = default;
};

// Two identifiers match when all 16 bytes are equal.
inline bool iidEqual(const void* a, const void* b)
{
    return a && b && std::memcmp(a, b, 16) == 0;
}

// One step of a queryInterface chain: when `iid` names `I`, hands out the `I` face of `self`
// with one added reference and answers true.
template <class I, class T> bool answerInterface(T* self, const TUID iid, void** obj)
{
    if (!iidEqual(iid, I::iid)) {
        return false;
    }
    I* face = static_cast<I*>(self);
    face->addRef();
    *obj = face;
    return true;
}

} // namespace Korvat
