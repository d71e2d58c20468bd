// The parameter-change queues and collections that the host's processing calls carry, and the
// tagged value of the host's attribute lists.
#include "extension/base/ParameterChanges.h"
#include "extension/base/FTaggedValue.h"
#include "extension/base/TaggedAttributes.h"
#include "sdk/base/IPtr.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Korvat;
using namespace Korvat::Vst;

std::vector<std::pair<int32, double>> pointsOf(IParamValueQueue* queue)
{
    std::vector<std::pair<int32, double>> points;
    for (int32 i = 0; i < queue->getPointCount(); ++i) {
        int32 offset = 0;
        double value = 0.0;
        EXPECT_EQ(kResultOk, queue->getPoint(i, offset, value));
        points.emplace_back(offset, value);
    }
    return points;
}

TEST(ParameterValueQueue, KeepsOnePointPerOffsetInOffsetOrder)
{
    struct Add
    {
        int32 offset;
        double value;
        int32 index;
    };
    IPtr<ParameterChanges> changes = owned(new ParameterChanges);
    int32 at = -1;
    IParamValueQueue* queue = changes->addParameterData(7, at);
    ASSERT_NE(nullptr, queue);
    // 10 a, 5 b, 10 c: two points, the later value at an offset replaces the earlier one.
    for (const Add& add :
         {Add{10, 0.1, 0}, Add{5, 0.2, 0}, Add{10, 0.3, 1}, Add{20, 0.4, 2}, Add{0, 0.5, 0}}) {
        int32 index = -1;
        EXPECT_EQ(kResultOk, queue->addPoint(add.offset, add.value, index));
        EXPECT_EQ(add.index, index) << "offset " << add.offset;
    }
    const std::vector<std::pair<int32, double>> expected{{0, 0.5}, {5, 0.2}, {10, 0.3}, {20, 0.4}};
    EXPECT_EQ(expected, pointsOf(queue));
    EXPECT_EQ(7u, queue->getParameterId());
}

TEST(ParameterValueQueue, PointsOutsideTheQueueLeaveTheOutputsAlone)
{
    IPtr<ParameterChanges> changes = owned(new ParameterChanges);
    int32 at = -1;
    IParamValueQueue* queue = changes->addParameterData(1, at);
    int32 index = 0;
    ASSERT_EQ(kResultOk, queue->addPoint(3, 0.75, index));
    for (int32 outside : {-1, 1, 100}) {
        int32 offset = -99;
        double value = -9.5;
        EXPECT_EQ(kResultFalse, queue->getPoint(outside, offset, value));
        EXPECT_EQ(-99, offset);
        EXPECT_EQ(-9.5, value);
    }
}

TEST(ParameterValueQueue, GrowsBeyondItsFirstRoom)
{
    IPtr<ParameterChanges> changes = owned(new ParameterChanges);
    int32 at = -1;
    IParamValueQueue* queue = changes->addParameterData(1, at);
    for (int32 offset = 99; offset >= 0; --offset) {
        int32 index = -1;
        ASSERT_EQ(kResultOk, queue->addPoint(offset, offset / 100.0, index));
        EXPECT_EQ(0, index);
    }
    ASSERT_EQ(100, queue->getPointCount());
    int32 offset = 0;
    double value = 0.0;
    ASSERT_EQ(kResultOk, queue->getPoint(99, offset, value));
    EXPECT_EQ(99, offset);
    EXPECT_DOUBLE_EQ(0.99, value);
}

TEST(ParameterChanges, OneQueuePerParameterReusedAfterAClear)
{
    IPtr<ParameterChanges> changes = owned(new ParameterChanges);
    int32 index = -1;
    IParamValueQueue* first = changes->addParameterData(10, index);
    EXPECT_EQ(0, index);
    IParamValueQueue* second = changes->addParameterData(20, index);
    EXPECT_EQ(1, index);
    IParamValueQueue* third = changes->addParameterData(30, index);
    EXPECT_EQ(2, index);
    int32 point = 0;
    first->addPoint(0, 0.5, point);

    // An id in use gives the same queue and index; the count stays.
    EXPECT_EQ(second, changes->addParameterData(20, index));
    EXPECT_EQ(1, index);
    EXPECT_EQ(3, changes->getParameterCount());
    EXPECT_EQ(third, changes->getParameterData(2));
    EXPECT_EQ(nullptr, changes->getParameterData(3));
    EXPECT_EQ(nullptr, changes->getParameterData(-1));

    // After a clear the pool keeps its three queues; the next parameter takes over the first.
    changes->clear();
    EXPECT_EQ(0, changes->getParameterCount());
    EXPECT_EQ(nullptr, changes->getParameterData(0));
    EXPECT_EQ(first, changes->addParameterData(40, index));
    EXPECT_EQ(0, index);
    EXPECT_EQ(40u, first->getParameterId());
    EXPECT_EQ(0, first->getPointCount());
    EXPECT_EQ(1, changes->getParameterCount());
    EXPECT_EQ(3, changes->getPoolSize());
    // Queues beyond the used count are not handed out.
    EXPECT_EQ(nullptr, changes->getParameterData(1));
}

TEST(ParameterChanges, QueuesLiveWhileThePoolHoldsThem)
{
    IPtr<ParameterChanges> changes = owned(new ParameterChanges);
    int32 index = -1;
    IParamValueQueue* queue = changes->addParameterData(5, index);
    // The pool's reference and this one.
    EXPECT_EQ(2u, queue->addRef());
    changes->releaseAllQueues();
    EXPECT_EQ(0, changes->getParameterCount());
    EXPECT_EQ(0, changes->getPoolSize());
    EXPECT_EQ(0u, queue->release());

    // Queries answer the collection's own interfaces with a reference.
    void* obj = nullptr;
    ASSERT_EQ(kResultOk, changes->queryInterface(IParameterChanges::iid, &obj));
    EXPECT_EQ(static_cast<IParameterChanges*>(changes.get()), obj);
    EXPECT_EQ(1u, changes->release());
    obj = reinterpret_cast<void*>(1);
    EXPECT_EQ(kNoInterface, changes->queryInterface(IParamValueQueue::iid, &obj));
    EXPECT_EQ(nullptr, obj);
}

TEST(ParameterChanges, AReservedPoolTakesChangesOfThatSizeAsItIs)
{
    IPtr<ParameterChanges> changes = owned(new ParameterChanges);
    ASSERT_TRUE(changes->reserve(4, 16));
    EXPECT_EQ(4, changes->getPoolSize());
    EXPECT_EQ(0, changes->getParameterCount());
    std::vector<IParamValueQueue*> queues;
    for (ParamID id = 0; id < 4; ++id) {
        int32 index = -1;
        queues.push_back(changes->addParameterData(id, index));
        for (int32 offset = 0; offset < 16; ++offset) {
            int32 point = -1;
            ASSERT_EQ(kResultOk, queues.back()->addPoint(offset, 0.0, point));
        }
    }
    EXPECT_EQ(4, changes->getPoolSize());
    // A smaller reservation keeps what is there.
    ASSERT_TRUE(changes->reserve(2, 1));
    EXPECT_EQ(4, changes->getPoolSize());
    EXPECT_EQ(16, queues[3]->getPointCount());
}

TEST(FTaggedValue, EmptyingFreesWhatItOwnsOnly)
{
    char* owned = static_cast<char*>(std::malloc(6));
    std::memcpy(owned, "owned", 6);
    const char* borrowed = "borrowed";
    struct Case
    {
        uint16 kind;
        const char* text;
    };
    // Under the address sanitizer a double free or a leak shows here.
    for (const Case& c :
         {Case{FTaggedValue::kText8 | FTaggedValue::kOwner, owned}, Case{FTaggedValue::kText8, borrowed},
          Case{FTaggedValue::kText16 | FTaggedValue::kOwner, nullptr}}) {
        FTaggedValue value;
        value.kind = c.kind;
        value.text8 = c.text;
        value.empty();
        EXPECT_EQ(FTaggedValue::kEmpty, value.kind);
        EXPECT_EQ(0u, value.raw);
    }
    EXPECT_STREQ("borrowed", borrowed);
}

// An attribute list with the host's set slot that keeps what it is given.
class RecordingList
{
public:
    explicit RecordingList(tresult answer) : answer(answer) {}
    tresult set(const char8* key, const FTaggedValue& value)
    {
        keys.emplace_back(key);
        kinds.push_back(value.kind);
        values.push_back(value.intValue);
        return answer;
    }

    tresult answer;
    std::vector<std::string> keys;
    std::vector<uint16> kinds;
    std::vector<int64> values;
};

TEST(TaggedAttributes, AnIntegerIsStoredAsAnIntegerValue)
{
    RecordingList accepting(kResultOk);
    EXPECT_TRUE(setIntegerAttribute(&accepting, "WindowState-Size", int64{11}));
    EXPECT_EQ(std::vector<std::string>{"WindowState-Size"}, accepting.keys);
    EXPECT_EQ(std::vector<uint16>{FTaggedValue::kInteger}, accepting.kinds);
    EXPECT_EQ(std::vector<int64>{11}, accepting.values);

    for (tresult refusal : {kResultFalse, kInvalidArgument, kNoInterface}) {
        RecordingList refusing(refusal);
        EXPECT_FALSE(setIntegerAttribute(&refusing, "WindowHWSetupTab", int64{1})) << refusal;
    }
    EXPECT_FALSE(setIntegerAttribute<RecordingList>(nullptr, "x", 1));
}

} // namespace
