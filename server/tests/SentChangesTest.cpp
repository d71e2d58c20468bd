// Which changes are made again over a dump: those sent after the request it answers, in the
// session it answers; and which reports of the device's own changes a dump has to settle.
#include "server/model/SentChanges.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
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

// The device hung and lost a request: once the time it answers within has passed, the request is
// given up, and the next answer is taken for a later request, never for the lost one; an answer
// no request waits for says whether changes went out that it may lack.
TEST(SentChanges, ARequestTheDeviceLeavesUnansweredIsGivenUpAfterTheTimeItAnswersWithin)
{
    using Clock = SentChanges::Clock;
    const Clock::time_point start{};
    SentChanges sent;
    sent.requested(kAll, 1, start);
    sent.sent(change(1)); // taken by the device after it lost the request
    EXPECT_FALSE(sent.giveUpUnanswered(start + SentChanges::kAnswerWithin - std::chrono::milliseconds(1)));
    EXPECT_TRUE(sent.awaitsAnswer());
    EXPECT_TRUE(sent.giveUpUnanswered(start + SentChanges::kAnswerWithin));
    EXPECT_FALSE(sent.awaitsAnswer());
    EXPECT_EQ(SentChanges::Report::Ask, sent.reported(12, 1)) << "no answer is awaited for the change any more";

    sent.requested(kAll, 1, start + SentChanges::kAnswerWithin);
    EXPECT_FALSE(sent.sentSinceLastRequest());
    sent.sent(change(2));
    bool matched = false;
    EXPECT_EQ((std::vector<int32_t>{2}), values(sent.answered(kAll, 1, &matched)))
        << "the answer of the request asked again; the change before it is in it";
    EXPECT_TRUE(matched);
    EXPECT_TRUE(sent.answered(kAll, 1, &matched).empty());
    EXPECT_FALSE(matched);
    EXPECT_TRUE(sent.sentSinceLastRequest()) << "an answer nobody waits for may lack the change";
}

constexpr uint16_t kDrive = 44;    // a value of its own
constexpr uint16_t kOther = 45;    // another
constexpr uint16_t kPairing = 0;   // its rule rearranges the device
constexpr uint16_t kMorph = 54;    // its rule sets the morph-controlled values

using Report = SentChanges::Report;

struct ReportCase
{
    const char* name;
    std::function<void(SentChanges&)> before;
    uint16_t reported;
    Report expected;
    uint16_t element = 0xFFFF; // a report of every element: only the memory settles it
};

// What a report of the device's panel calls for, after what the image sent and asked: the device's
// memory decides wherever the device may have sent the report before it took a change of ours the
// report could cross, and nothing is asked twice for one crossing.
TEST(SentChanges, AReportThatMayHaveCrossedAChangeOfOursIsSettledByTheDevicesMemory)
{
    const auto write = [](uint16_t param) { return ValueSent{param, 0, 0, 1, 0}; };
    const std::vector<ReportCase> cases = {
        {"nothing sent", [](SentChanges&) {}, kDrive, Report::Take},
        {"another value sent", [&](SentChanges& s) { s.sent(write(kOther)); }, kDrive, Report::Take},
        {"the same value sent", [&](SentChanges& s) { s.sent(write(kDrive)); }, kDrive, Report::Ask},
        {"all its elements sent", [](SentChanges& s) { s.sent(AllElementsSent{kDrive, 3}); }, kDrive, Report::Ask},
        {"sent, then answered",
         [&](SentChanges& s) {
             s.sent(write(kDrive));
             s.requested(kAll, 1);
             s.answered(kAll, 1);
         },
         kDrive, Report::Take},
        {"sent after the answered request",
         [&](SentChanges& s) {
             s.requested(kAll, 1);
             s.sent(write(kDrive));
             s.answered(kAll, 1);
         },
         kDrive, Report::Ask},
        {"a request after it waits",
         [&](SentChanges& s) {
             s.sent(write(kDrive));
             s.requested(kAll, 1);
         },
         kDrive, Report::Awaited},
        {"a request before it waits",
         [&](SentChanges& s) {
             s.requested(kAll, 1);
             s.sent(write(kDrive));
         },
         kDrive, Report::AskLater},
        {"the request waits in an ended session",
         [&](SentChanges& s) {
             s.sent(write(kDrive));
             s.requested(kAll, 0);
         },
         kDrive, Report::Ask},
        {"an effect moved", [](SentChanges& s) { s.sent(EffectSent{true, 1, 0, 1}); }, kDrive, Report::Ask},
        {"a scene written", [](SentChanges& s) { s.sent(ChunkSent{"CurrentScene", {}}); }, kDrive, Report::Ask},
        {"a morph position sent", [&](SentChanges& s) { s.sent(write(kMorph)); }, kDrive, Report::Ask},
        {"a pairing reported after another value sent", [&](SentChanges& s) { s.sent(write(kOther)); },
         kPairing, Report::Ask},
        {"one element, the same value sent", [&](SentChanges& s) { s.sent(write(kDrive)); }, kDrive,
         Report::AskValue, 0},
        {"one element, the same value and a morph position sent",
         [&](SentChanges& s) {
             s.sent(write(kDrive));
             s.sent(write(kMorph));
         },
         kDrive, Report::Ask, 0},
        {"one element of a value that drives a rule", [&](SentChanges& s) { s.sent(write(kMorph)); }, kMorph,
         Report::Ask, 0},
        {"a read of that value waits, sent after it",
         [&](SentChanges& s) {
             s.sent(write(kDrive));
             s.requestedValue(kDrive, 0, 1);
         },
         kDrive, Report::Awaited, 0},
        {"a read of that value on another element waits",
         [&](SentChanges& s) {
             s.sent(write(kDrive));
             s.requestedValue(kDrive, 1, 1);
         },
         kDrive, Report::AskLater, 0},
        {"a client's version request waits",
         [&](SentChanges& s) {
             s.sent(write(kDrive));
             s.requestedVersion(1);
         },
         kDrive, Report::AskValue, 0},
    };
    for (const ReportCase& c : cases) {
        SCOPED_TRACE(c.name);
        SentChanges sent;
        c.before(sent);
        EXPECT_EQ(c.expected, sent.reported(SentChanges::HeardValue{c.reported, c.element, 0, 1, 0}, 1));
    }
}

// A report that crossed a change sent after the waiting request is settled by one more request,
// asked for once that request is answered, unless a later request covers it already.
TEST(SentChanges, AReportLeftUncoveredAsksOnceMoreAfterTheWaitingAnswer)
{
    SentChanges sent;
    sent.requested(kAll, 1);
    sent.sent(change(1));
    ASSERT_EQ(Report::AskLater, sent.reported(12, 1));
    ASSERT_EQ(Report::AskLater, sent.reported(12, 1));
    sent.answered(kAll, 1);
    EXPECT_EQ(Report::Ask, sent.takeAskAgain(1).ask);
    EXPECT_EQ(Report::Take, sent.takeAskAgain(1).ask) << "asked once";

    sent.requested(kAll, 1);
    sent.sent(change(2));
    ASSERT_EQ(Report::AskLater, sent.reported(12, 1));
    sent.requested(kScene, 1); // a client's request after the change
    sent.answered(kAll, 1);
    EXPECT_EQ(Report::Take, sent.takeAskAgain(1).ask) << "the later request covers it";
    sent.answered(kScene, 1);
    EXPECT_EQ(Report::Take, sent.reported(12, 1));

    // A read of one value answers nothing of another value's report set aside while it waited.
    sent.sent(ValueSent{kDrive, 0, 0, 130, 0});
    sent.sent(ValueSent{kOther, 0, 0, 5, 0});
    ASSERT_EQ(Report::AskValue, sent.reported(SentChanges::HeardValue{kDrive, 0, 0, 60, 0}, 1));
    sent.requestedValue(kDrive, 0, 1);
    ASSERT_EQ(Report::AskLater, sent.reported(SentChanges::HeardValue{kOther, 0, 0, 4, 0}, 1));
    ASSERT_EQ(Report::Awaited, sent.reported(SentChanges::HeardValue{kDrive, 0, 0, 60, 0}, 1)) << "the read";
    ASSERT_TRUE(sent.versionAnswered(1));
    const SentChanges::AskAgain again = sent.takeAskAgain(1);
    EXPECT_EQ(Report::AskValue, again.ask);
    EXPECT_EQ(kOther, again.param);
    EXPECT_EQ(0, again.element);
}

} // namespace
} // namespace lx62::server::test
