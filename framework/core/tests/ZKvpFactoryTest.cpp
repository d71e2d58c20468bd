#include "framework/core/effect/ZKvpFactory.h"

#include <gtest/gtest.h>

namespace {

int created = 0;
int destroyed = 0;

class CountingFactory : public ZKvpFactory
{
public:
    CountingFactory() { ++created; }
    ~CountingFactory() override { ++destroyed; }
    ZEffect* createEffect(ZEffectWrapper*) override { return nullptr; }
    ZPluginCore* createPluginCore(ZEffect*) override { return nullptr; }
    ZParameterStorageBase* createParameterStorage(ZEffect*, int32_t) override { return nullptr; }
    ZGuiEditor* createEditor(ZEditorWrapper*) override { return nullptr; }
};

TEST(KvpFactory, ModuleInstanceIsCountedAndRecreatedAfterTheLastRelease)
{
    created = 0;
    destroyed = 0;
    ZKvpFactory* first = ZKvpFactory::getInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(first->getReferenceCount(), 1);

    ZKvpFactory* second = ZKvpFactory::getInstance();
    EXPECT_EQ(second, first);
    EXPECT_EQ(created, 1);
    EXPECT_EQ(first->getReferenceCount(), 2);

    second->release();
    EXPECT_EQ(destroyed, 0);
    first->release();
    EXPECT_EQ(destroyed, 1);

    ZKvpFactory* third = ZKvpFactory::getInstance();
    EXPECT_EQ(created, 2);
    EXPECT_EQ(third->getReferenceCount(), 1);
    third->release();
    EXPECT_EQ(destroyed, 2);
}

} // namespace

ZKvpFactory* createKvpPluginFactory()
{
    return new CountingFactory();
}
