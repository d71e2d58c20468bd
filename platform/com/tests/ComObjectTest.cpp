#include "platform/com/ComObject.h"
#include "platform/com/ComApi.h"
#include "platform/com/TaskMemory.h"
#include "platform/com/tests/TestAdder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

using lx62::com::ComObject;
using lx62::com::ComPtr;
using lx62::com::make;
using lx62::com::TaskMemory;

namespace {

class Adder : public ComObject<ITestAdder>
{
public:
    explicit Adder(bool& gone) : gone_(gone) {}
    ~Adder() override { gone_ = true; }

    HRESULT STDMETHODCALLTYPE Add(int32_t a, int32_t b, int32_t* sum) override
    {
        *sum = a + b;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE Greeting(LPOLESTR* text) override
    {
        return StringFromCLSID(CLSID_TestAdder, text);
    }

private:
    bool& gone_;
};

TEST(ComObject, MakeHandsOutTheOnlyReferenceAndTheLastReleaseDeletes)
{
    bool gone = false;
    {
        ComPtr<Adder> adder = make<Adder>(gone);
        ASSERT_TRUE(adder);
        EXPECT_EQ(2u, adder->AddRef());
        EXPECT_EQ(1u, adder->Release());
        EXPECT_FALSE(gone);
    }
    EXPECT_TRUE(gone);
}

TEST(ComObject, AnswersItsInterfaceAndIUnknownOnly)
{
    bool gone = false;
    ComPtr<Adder> adder = make<Adder>(gone);

    ComPtr<ITestAdder> asAdder;
    ASSERT_EQ(S_OK, adder.as(asAdder));
    int32_t sum = 0;
    EXPECT_EQ(S_OK, asAdder->Add(2, 3, &sum));
    EXPECT_EQ(5, sum);

    ComPtr<IUnknown> unknown;
    EXPECT_EQ(S_OK, adder.as(unknown));
    EXPECT_EQ(static_cast<IUnknown*>(asAdder.get()), unknown.get());

    void* other = reinterpret_cast<void*>(1);
    EXPECT_EQ(E_NOINTERFACE, adder->QueryInterface(IID_IClassFactory, &other));
    EXPECT_EQ(nullptr, other);
    EXPECT_EQ(E_POINTER, adder->QueryInterface(IID_IUnknown, nullptr));
}

TEST(ComObject, CountsReferencesFromManyThreads)
{
    bool gone = false;
    ComPtr<Adder> adder = make<Adder>(gone);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            for (int i = 0; i < 10000; ++i) {
                ComPtr<Adder> copy = adder;
                (void)copy;
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_FALSE(gone);
    adder = nullptr;
    EXPECT_TRUE(gone);
}

TEST(TaskMemoryHolder, TakesAnOutParameterAndHandsItOn)
{
    TaskMemory<char16_t> text;
    ASSERT_EQ(S_OK, StringFromCLSID(CLSID_TestAdder, text.put()));
    ASSERT_TRUE(text);
    EXPECT_EQ(u'{', text.get()[0]);

    TaskMemory<char16_t> moved = std::move(text);
    EXPECT_FALSE(text);
    char16_t* handedOn = moved.release();
    EXPECT_FALSE(moved);
    CoTaskMemFree(handedOn);
}

} // namespace
