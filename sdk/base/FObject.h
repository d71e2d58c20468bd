// Reference-counted base object with run-time class names and change notification.
#pragma once

#include "sdk/base/IDependent.h"

#include <atomic>

namespace Korvat {

class IUpdateHandler;

// addRef and release may come from any thread (host audio and UI threads, the device-memory
// server's threads); everything else follows the threading of the derived class.
class FObject : public IDependent
{
public:
    FObject() = default;
    FObject(const FObject&) = delete;
    FObject& operator=(const FObject&) = delete;

    // Answers FUnknown, IDependent and the module's FObject identifier.
    tresult queryInterface(const TUID iid, void** obj) override;
    uint32 addRef() override;
    // At 0 the object destroys itself; the count reads -1000 while the destructor runs, so a
    // release from inside the destructor cannot start a second destruction.
    uint32 release() override;
    void update(FUnknown* changedUnknown, int32 message) override;

    virtual ~FObject() = default;
    virtual bool isClass(FClassID name) const { return isKindOf(name, false); }
    virtual FClassID className() const { return "FObject"; }
    // True when `name` is this class's name; with `askBaseClass` also a base class's name.
    virtual bool isKindOf(FClassID name, bool askBaseClass = true) const;
    virtual void changed(int32 message = kChanged);
    virtual void deferChange(int32 message = kChanged);
    virtual void changeDone(int32 message);

    void removeDependent(IDependent* dependent);
    int32 getRefCount() const { return refCount.load(std::memory_order_relaxed); }

    // The module's own FObject identifier, generated once while the module loads: a query for
    // it succeeds only for objects of this module.
    static const FUID& objectIid();
    // The object behind `unknown` when it is an FObject of this module; no reference is kept.
    static FObject* fromUnknown(FUnknown* unknown);

    // The module's update handler; null until the first UpdateHandler exists.
    static IUpdateHandler* getUpdateHandler();
    static void setUpdateHandler(IUpdateHandler* handler);

protected:
    // Byte-for-byte comparison including the terminator; a null name never matches.
    static bool nameMatches(FClassID name, FClassID ownName);

private:
    std::atomic<int32> refCount{1};
};

} // namespace Korvat

// Gives a derived class its class name; isKindOf(name, true) then walks up to "FObject".
// Leaves the class declaration in public access.
#define KORVAT_CLASS_NAME(nameText, BaseClass)                                                               \
public:                                                                                                      \
    ::Korvat::FClassID className() const override                                                            \
    {                                                                                                        \
        return nameText;                                                                                     \
    }                                                                                                        \
    bool isKindOf(::Korvat::FClassID name, bool askBaseClass = true) const override                          \
    {                                                                                                        \
        return nameMatches(name, nameText) || (askBaseClass && BaseClass::isKindOf(name, true));             \
    }

// For FObject subclasses that add interfaces: one reference count for every interface face.
#define KORVAT_REFCOUNT_FROM(BaseClass)                                                                      \
    ::Korvat::uint32 addRef() override                                                                       \
    {                                                                                                        \
        return BaseClass::addRef();                                                                          \
    }                                                                                                        \
    ::Korvat::uint32 release() override                                                                      \
    {                                                                                                        \
        return BaseClass::release();                                                                         \
    }
