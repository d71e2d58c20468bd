// Messages between the processor and the controller of one plug-in.
#pragma once

#include "sdk/base/FUnknown.h"
#include "sdk/vst/VstTypes.h"

namespace Korvat::Vst {

// Named values of a message.
class IAttributeList : public FUnknown
{
public:
    using AttrID = const char8*;

    virtual tresult setString(AttrID id, const TChar* string) = 0;
    // Copies the terminated text into `string`, at most `sizeInBytes` bytes.
    virtual tresult getString(AttrID id, TChar* string, uint32 sizeInBytes) = 0;
    virtual tresult setBinary(AttrID id, const void* data, uint32 sizeInBytes) = 0;
    // `data` stays owned by the list and valid while the list lives.
    virtual tresult getBinary(AttrID id, const void*& data, uint32& sizeInBytes) = 0;

    // Identifier of this project (it is not among the published ones).
    static constexpr FUID iid{0x94E063C3, 0x18414459, 0xB1E0D432, 0xB199A46B};

protected:
    ~IAttributeList() = default;
};

// Created through the host application's createInstance.
class IMessage : public FUnknown
{
public:
    virtual FIDString getMessageID() = 0;
    virtual void setMessageID(FIDString id) = 0;
    // No reference is added.
    virtual IAttributeList* getAttributes() = 0;

    static constexpr FUID iid{0x936F033B, 0xC6C047DB, 0xBB0882F8, 0x13C1E613};

protected:
    ~IMessage() = default;
};

class IConnectionPoint : public FUnknown
{
public:
    virtual tresult connect(IConnectionPoint* other) = 0;
    virtual tresult disconnect(IConnectionPoint* other) = 0;
    virtual tresult notify(IMessage* message) = 0;

    static constexpr FUID iid{0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1};

protected:
    ~IConnectionPoint() = default;
};

} // namespace Korvat::Vst
