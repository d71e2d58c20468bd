// The two text receivers a string hands its text to.
#pragma once

#include "sdk/base/FUnknown.h"

namespace Korvat {

// Takes a text in either width (slots 3 and 4). Also the wide text receiver that
// ConstString::writeToResultReceiver asks an IStringResult for.
class IStringReceiver : public FUnknown
{
public:
    virtual void setText8(const char8* text) = 0;
    virtual void setText16(const char16* text) = 0;

    static constexpr FUID iid{0xAAF5F2C9, 0x709744B9, 0x8457729A, 0x402002C3};

protected:
    ~IStringReceiver() = default;
};

// Takes an 8-bit text (slot 3); may also answer IStringReceiver for wide texts.
class IStringResult : public FUnknown
{
public:
    virtual void setText(const char8* text) = 0;

    static constexpr FUID iid{0x14117E1F, 0x4BEE4EF3, 0xBCCF16FC, 0xD3990689};

protected:
    ~IStringResult() = default;
};

} // namespace Korvat
