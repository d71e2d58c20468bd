// The module's exit phase; its own program, since the exit phase cannot be undone.
#include "sdk/base/ModuleSingletons.h"
#include "sdk/base/UpdateHandler.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Korvat;

namespace {

std::vector<std::string> released;

class Named : public FObject
{
public:
    explicit Named(std::string name) : name(std::move(name)) {}
    ~Named() override { released.push_back(name); }

private:
    std::string name;
};

} // namespace

TEST(ModuleSingletons, ExitReleasesInOrderNullsAndThenIgnoresRegistrations)
{
    ASSERT_FALSE(isModuleUnloading());

    FObject* first = new Named("first");
    FObject* empty = nullptr;
    FObject* kept = new Named("kept"); // one reference of its own survives the exit
    FObject* last = new Named("last");
    kept->addRef();
    registerSingleton(&first);
    registerSingleton(&empty);
    registerSingleton(&kept);
    registerSingleton(&last);

    // The update handler registers itself the same way and stops being the module's handler.
    ASSERT_NE(UpdateHandler::createModuleInstance(), nullptr);
    IUpdateHandler* handler = FObject::getUpdateHandler();
    EXPECT_EQ(UpdateHandler::createModuleInstance(), handler);

    FObject* keptObject = kept;
    releaseModuleSingletons();

    EXPECT_TRUE(isModuleUnloading());
    EXPECT_EQ(released, (std::vector<std::string>{"first", "last"}));
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(kept, nullptr);
    EXPECT_EQ(last, nullptr);
    EXPECT_EQ(FObject::getUpdateHandler(), nullptr);
    EXPECT_EQ(keptObject->getRefCount(), 1);

    // Too late: neither registered nor released.
    FObject* late = new Named("late");
    registerSingleton(&late);
    EXPECT_EQ(UpdateHandler::createModuleInstance(), nullptr);
    releaseModuleSingletons();
    EXPECT_NE(late, nullptr);
    late->release();
    keptObject->release();
    EXPECT_EQ(released, (std::vector<std::string>{"first", "last", "late", "kept"}));
}
