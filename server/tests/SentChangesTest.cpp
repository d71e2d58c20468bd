// Which changes are made again over a dump: those sent after the request it answers, in the
// session it answers.
#include "server/model/SentChanges.h"

#include <gtest/gtest.h>

#include <variant>
#include <vector>

namespace lx62::server::test {
namespace {

constexpr uint32_t kAll = 3;
constexpr uint32_t kScene = 1;

ValueSent change(int32_t value)
{
    return ValueSent{12, 0, 0, value, 0};
}

std::vector<int32_t> values(const std::vector<SentChange>& changes)
{
    std::vector<int32_t> found;
    for (const SentChange& made : changes)
        found.push_back(std::get<ValueSent>(made).value);
    return found;
}

TEST(SentChanges, EachDumpTakesTheChangesSentAfterItsRequest)
{
    SentChanges sent;
    sent.sent(change(1)); // no request waits: not kept
    sent.requested(kAll, 1);
    sent.sent(change(2));
    sent.requested(kScene, 1);
    sent.sent(change(3));
    sent.requested(kAll, 1);
    sent.sent(change(4));
    EXPECT_EQ((std::vector<int32_t>{2, 3, 4}), values(sent.answered(kAll, 1)));
    EXPECT_EQ((std::vector<int32_t>{3, 4}), values(sent.answered(kScene, 1)));
    EXPECT_EQ((std::vector<int32_t>{4}), values(sent.answered(kAll, 1)));
    EXPECT_TRUE(sent.answered(kAll, 1).empty()) << "a dump nobody asked for";
}

// The device went with an answer unread and came back; its old answer is read only after the new
// session asked again.
TEST(SentChanges, ADumpReadLateAnswersItsOwnSessionAndLeavesTheNewRequestWaiting)
{
    SentChanges sent;
    sent.requested(kAll, 1);
    sent.sent(change(10)); // went before the device did
    sent.requested(kAll, 2);
    sent.sent(change(20));
    EXPECT_EQ((std::vector<int32_t>{10, 20}), values(sent.answered(kAll, 1)));
    EXPECT_EQ((std::vector<int32_t>{20}), values(sent.answered(kAll, 2)));
}

// A request whose device went unanswered gets no answer once the next session's dump is read.
TEST(SentChanges, ARequestOfAnEndedSessionIsGivenUpAtTheNextSessionsDump)
{
    SentChanges sent;
    sent.requested(kAll, 1);
    sent.sent(change(10));
    sent.requested(kScene, 2);
    sent.sent(change(20));
    EXPECT_EQ((std::vector<int32_t>{20}), values(sent.answered(kScene, 2)));
    EXPECT_TRUE(sent.answered(kAll, 1).empty()) << "given up";
    EXPECT_TRUE(sent.answered(kAll, 2).empty());
}

} // namespace
} // namespace lx62::server::test
