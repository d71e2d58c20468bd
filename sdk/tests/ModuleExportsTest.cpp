// The module exports: one factory while it is referenced, a new one after the last release.
#include "sdk/vst/ModuleEntry.h"
#include "sdk/vst/ModuleHandle.h"

#include <gtest/gtest.h>

using namespace Korvat;

namespace {

int built = 0;

FUnknown* createNothing(void*)
{
    return nullptr;
}

} // namespace

Korvat::CPluginFactory* Korvat::Vst::createModuleFactory()
{
    ++built;
    auto* factory = new CPluginFactory(makeFactoryInfo("Vendor", "", "", PFactoryInfo::kUnicode));
    PClassInfo2 processor = makeClassInfo2(FUID(1, 2, 3, 4), PClassInfo::kManyInstances, "Private", "P",
                                           PClassInfo2::kDistributable, "Fx", "", "1", "VST 3.5.2");
    PClassInfo2 controller =
        makeClassInfo2(FUID(5, 6, 7, 8), PClassInfo::kManyInstances, "Component Controller Class",
                       "P Controller", 0, "Fx", "", "1", "VST 3.5.2");
    factory->registerClass(&processor, createNothing);
    factory->registerClass(&controller, createNothing);
    return factory;
}

TEST(ModuleExports, FactoryIsSharedWhileReferencedAndRebuiltAfterTheLastRelease)
{
    IPluginFactory* first = GetPluginFactory();
    IPluginFactory* second = GetPluginFactory();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(first->countClasses(), 2);
    PClassInfo2 info;
    auto* factory2 = static_cast<IPluginFactory2*>(first);
    EXPECT_EQ(factory2->getClassInfo2(2, &info), kInvalidArgument);

    EXPECT_EQ(second->release(), 1u);
    EXPECT_EQ(first->release(), 0u);
    EXPECT_EQ(CPluginFactory::getModuleFactory(), nullptr);

    IPluginFactory* third = GetPluginFactory();
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(built, 2);
    EXPECT_EQ(third->release(), 0u);
}

TEST(ModuleExports, EntryKeepsTheHandleAndBothEntryPointsAnswerTrue)
{
    int handle = 0;
    EXPECT_TRUE(ModuleEntry(&handle));
    EXPECT_EQ(Vst::getModuleHandle(), &handle);
    EXPECT_TRUE(ModuleExit());
}
