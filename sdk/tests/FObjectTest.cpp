#include "sdk/base/FObject.h"
#include "sdk/base/IPtr.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Korvat;

namespace {

// Records what happens to it; optionally releases itself once more while being destroyed.
class Probe : public FObject
{
public:
    Probe(std::vector<std::string>& log, bool releaseInDestructor = false)
        : log(log), releaseInDestructor(releaseInDestructor)
    {
    }
    ~Probe() override
    {
        log.push_back("destroyed at " + std::to_string(getRefCount()));
        if (releaseInDestructor) {
            log.push_back("inner release " + std::to_string(release()));
        }
    }
    void changeDone(int32 message) override { log.push_back("changeDone " + std::to_string(message)); }

    KORVAT_CLASS_NAME("Probe", FObject)

private:
    std::vector<std::string>& log;
    bool releaseInDestructor;
};

class DerivedProbe : public Probe
{
public:
    using Probe::Probe;
    KORVAT_CLASS_NAME("DerivedProbe", Probe)
};

} // namespace

TEST(FObject, ReleaseAtCountOneDestroysAndAnswersZero)
{
    std::vector<std::string> log;
    auto* probe = new Probe(log);
    EXPECT_EQ(probe->getRefCount(), 1);
    EXPECT_EQ(probe->addRef(), 2u);
    EXPECT_EQ(probe->release(), 1u);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(probe->release(), 0u);
    EXPECT_EQ(log, (std::vector<std::string>{"destroyed at -1000"}));
}

TEST(FObject, ReleaseInsideTheDestructorDoesNotDestroyAgain)
{
    std::vector<std::string> log;
    auto* probe = new Probe(log, true);
    EXPECT_EQ(probe->release(), 0u);
    // The inner release sees the guard value, not zero: one destruction only.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "destroyed at -1000");
    EXPECT_NE(log[1], "inner release 0");
}

TEST(FObject, IsKindOfWalksTheChainOfClassNames)
{
    std::vector<std::string> log;
    IPtr<DerivedProbe> derived = owned(new DerivedProbe(log));
    IPtr<FObject> plain = owned(new FObject);
    struct Case
    {
        FObject* object;
        const char* name;
        bool askBase;
        bool expected;
    };
    const Case cases[] = {
        {plain, "FObject", false, true},    {plain, "FObject", true, true},
        {plain, "Probe", true, false},      {derived, "DerivedProbe", false, true},
        {derived, "Probe", false, false},   {derived, "Probe", true, true},
        {derived, "FObject", false, false}, {derived, "FObject", true, true},
        {derived, "FObjec", true, false},   {derived, "FObject ", true, false},
        {derived, nullptr, true, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.object->isKindOf(c.name, c.askBase), c.expected)
            << c.object->className() << " / " << (c.name ? c.name : "null") << " / " << c.askBase;
    }
    EXPECT_STREQ(derived->className(), "DerivedProbe");
    EXPECT_TRUE(derived->isClass("DerivedProbe"));
    EXPECT_FALSE(derived->isClass("Probe"));
}

TEST(FObject, AnswersItsThreeIdentifiersWithAReference)
{
    IPtr<FObject> object = owned(new FObject);
    for (const FUID& id : {FUnknown::iid, IDependent::iid, FObject::objectIid()}) {
        void* answer = nullptr;
        EXPECT_EQ(object->queryInterface(id, &answer), kResultOk);
        EXPECT_NE(answer, nullptr);
        EXPECT_EQ(object->getRefCount(), 2);
        object->release();
    }
    void* answer = &answer;
    EXPECT_EQ(object->queryInterface(FUID(1, 2, 3, 4), &answer), kNoInterface);
    EXPECT_EQ(answer, nullptr);
    EXPECT_EQ(object->getRefCount(), 1);
}

TEST(FObject, ModuleIdentifierIsGeneratedAndFindsTheObject)
{
    EXPECT_TRUE(FObject::objectIid().isValid());
    std::vector<std::string> log;
    IPtr<Probe> probe = owned(new Probe(log));
    EXPECT_EQ(FObject::fromUnknown(static_cast<FObject*>(probe)), probe.get());
    EXPECT_EQ(probe->getRefCount(), 1);
    EXPECT_EQ(FObject::fromUnknown(nullptr), nullptr);
}

TEST(FObject, WithoutUpdateHandlerChangesGoToTheObjectItself)
{
    ASSERT_EQ(FObject::getUpdateHandler(), nullptr);
    std::vector<std::string> log;
    IPtr<Probe> probe = owned(new Probe(log));
    probe->changed();
    probe->deferChange(7);
    probe->removeDependent(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"changeDone 1", "changeDone 7"}));
}

TEST(IPtr, TakesAndGivesBackReferences)
{
    IPtr<FObject> first = owned(new FObject);
    FObject* raw = first;
    {
        IPtr<FObject> second = first;
        EXPECT_EQ(raw->getRefCount(), 2);
        IPtr<FObject> moved = std::move(second);
        EXPECT_EQ(raw->getRefCount(), 2);
        EXPECT_TRUE(second == nullptr);
    }
    EXPECT_EQ(raw->getRefCount(), 1);
    auto asked = queryInterfaceAs<IDependent>(raw);
    EXPECT_TRUE(asked != nullptr);
    EXPECT_EQ(raw->getRefCount(), 2);
}
