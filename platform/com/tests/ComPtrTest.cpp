#include "platform/com/ComPtr.h"

#include <gtest/gtest.h>

#include <utility>

using lx62::com::ComPtr;

namespace {

struct IOther : IUnknown
{
    virtual int STDMETHODCALLTYPE value() = 0;
};
inline constexpr IID IID_IOther = lx62::com::makeGuid("{3C0D1E2F-4A5B-4C6D-8E7F-9A0B1C2D3E4F}");

// Counts references without deleting itself, so the test can read the count at the end.
class Counted final : public IOther
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (iid == IID_IUnknown || iid == IID_IOther) {
            *object = static_cast<IOther*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++count; }
    ULONG STDMETHODCALLTYPE Release() override { return --count; }
    int STDMETHODCALLTYPE value() override { return 7; }

    ULONG count = 1; // the test's own reference
};

} // namespace

LX62_INTERFACE_ID(IOther, IID_IOther);

TEST(ComPtr, CountsEveryReferenceItHolds)
{
    Counted object;
    {
        ComPtr<IOther> a(&object);
        EXPECT_EQ(2u, object.count);
        ComPtr<IOther> b = a;
        EXPECT_EQ(3u, object.count);
        ComPtr<IOther> c = std::move(b);
        EXPECT_EQ(3u, object.count);
        EXPECT_FALSE(b);
        const ComPtr<IOther>& same = c;
        c = same; // self-assignment keeps the reference
        EXPECT_EQ(3u, object.count);
        ComPtr<IUnknown> base = a;
        EXPECT_EQ(4u, object.count);
        base = nullptr;
        EXPECT_EQ(3u, object.count);
        EXPECT_EQ(7, a->value());
        EXPECT_TRUE(a == c);
    }
    EXPECT_EQ(1u, object.count);
}

TEST(ComPtr, OutParametersAdoptionAndQueries)
{
    Counted object;
    ComPtr<IOther> held(&object);
    EXPECT_EQ(2u, object.count);
    *held.put() = &object; // put() releases what was held; the callee's reference is adopted
    EXPECT_EQ(1u, object.count);
    object.AddRef();
    EXPECT_EQ(2u, object.count);

    IOther* raw = nullptr;
    EXPECT_EQ(S_OK, held.copyTo(&raw));
    EXPECT_EQ(3u, object.count);
    ComPtr<IOther> adopted = ComPtr<IOther>::adopt(raw);
    EXPECT_EQ(3u, object.count);
    adopted.detach()->Release();
    EXPECT_EQ(2u, object.count);

    ComPtr<IUnknown> unknown;
    EXPECT_EQ(S_OK, held.as(unknown));
    EXPECT_EQ(3u, object.count);
    ComPtr<IOther> again;
    EXPECT_EQ(S_OK, unknown.as(again));
    EXPECT_EQ(4u, object.count);
    EXPECT_EQ(S_OK, again.as(again)); // querying into itself keeps one reference
    EXPECT_EQ(4u, object.count);
    ComPtr<IClassFactory> factory;
    EXPECT_EQ(E_NOINTERFACE, held.as(factory));
    EXPECT_FALSE(factory);
    again.reset();
    unknown.reset();
    held.reset();
    EXPECT_EQ(1u, object.count);
    EXPECT_EQ(E_POINTER, held.as(unknown));
}
