// The interface and class of the test server module.
#pragma once

#include "platform/com/Unknown.h"

#include <cstdint>

struct ITestAdder : IUnknown
{
    virtual HRESULT STDMETHODCALLTYPE Add(int32_t a, int32_t b, int32_t* sum) = 0;
    // A text in CoTaskMemAlloc memory that the caller frees.
    virtual HRESULT STDMETHODCALLTYPE Greeting(LPOLESTR* text) = 0;
};

inline constexpr IID IID_ITestAdder = lx62::com::makeGuid("{6B1F3C52-0A4E-4D8B-9C61-2F0E5A7B9D13}");
inline constexpr CLSID CLSID_TestAdder = lx62::com::makeGuid("{D2A84F07-3E6C-4B19-8F25-71C0B9E4A6D8}");
LX62_INTERFACE_ID(ITestAdder, IID_ITestAdder);
