// The image's changes that went to the device while the device is asked for its memory. The device
// answers a dump request with its memory as it was when it read the request, so without the
// changes sent after it: they are made again over the answer, and the image ends as the device's
// memory, whatever the device rearranged and however late its answer is read.
//
// The same answers tell which changes the device has surely taken (those sent before an answered
// request), and so whether a report of its panel may have been sent before the device took a
// change of the image's to the same value: the device took whichever came last, which the report
// does not say, so such a report is settled by the device's memory instead.
#pragma once

#include "server/model/MemoryModel.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace lx62::server {

// One change, as the image made it and sent it.
struct ValueSent
{
    uint16_t param = 0;
    uint16_t element = 0;
    uint16_t index = 0;
    int32_t value = 0; // the value stored (Relative resolved)
    uint16_t flags = 0;
};

// Every element of a parameter's group took the same value.
struct AllElementsSent
{
    uint16_t param = 0;
    int32_t value = 0;
};

struct EffectSent
{
    bool assign = false;
    uint16_t kind = 0;
    uint16_t channel = 0;
    uint8_t insertPoint = 0;
};

// A scene or morphing-table chunk sent as a bulk write.
struct ChunkSent
{
    std::string name;
    std::vector<uint8_t> bytes;
};

using SentChange = std::variant<ValueSent, AllElementsSent, EffectSent, ChunkSent>;

// Makes `change` on `model` as the image made it when it was sent (the device makes it so too).
void redoChange(MemoryModel& model, const SentChange& change);

// The image's part in writing every element of a group: element 0 takes the value, the others
// element 0's final value, without partner rule. `stored` receives it.
ModelResult writeAllElements(MemoryModel& model, uint16_t param, int32_t value, int32_t& stored);

// Not thread-safe: the owner of the image serialises every call.
class SentChanges
{
public:
    using Clock = std::chrono::steady_clock;

    // Changes kept while requests wait. Beyond this the oldest requests are given up: a device
    // that answers none for so long gets its answers taken as they come.
    static constexpr size_t kMaxKept = 4096;
    // The device answers a request within this time or never (it hung and lost it): a request
    // still waiting after it is given up, so that the next answer is never taken for its own.
    static constexpr Clock::duration kAnswerWithin = std::chrono::seconds(3);

    // A request for the dump at `address` went to the device in session `session` (sessions are
    // numbered upwards) at `asked`.
    void requested(uint32_t address, uint32_t session, Clock::time_point asked = Clock::now());
    // A read of one value went, followed by a version request whose reply tells it was answered:
    // the device answers in order, so the last report of that value read before that reply holds
    // the value the device had after every change sent before the read.
    void requestedValue(uint16_t param, uint16_t element, uint32_t session, Clock::time_point asked = Clock::now());
    // A client's version request went: its reply is the client's, not the end of a value read.
    void requestedVersion(uint32_t session, Clock::time_point asked = Clock::now());
    // A change went to the device; kept only while a request waits.
    void sent(SentChange change);
    // The device's dump at `address`, sent in session `session`, has been read: it answers the
    // oldest request of that session for that address. Requests of earlier sessions get no answer
    // any more; those of later ones (a dump read late, after its device went) keep waiting. The
    // changes sent after that request, in order; none when no request waits for it (`matched`
    // then false).
    std::vector<SentChange> answered(uint32_t address, uint32_t session, bool* matched = nullptr);

    // A value as the device reported it: the same fields as one the image sent.
    using HeardValue = ValueSent;
    // What a version reply read in session `session` answers: a client's request (or none), or the
    // end of a value read, with the value's last report (none when the device sent none) and the
    // changes sent after the read.
    struct ValueAnswer
    {
        uint16_t param = 0;
        uint16_t element = 0;
        std::optional<HeardValue> heard;
        std::vector<SentChange> after;
    };
    std::optional<ValueAnswer> versionAnswered(uint32_t session);

    // Gives up every request asked longer than `kAnswerWithin` before `now`; true when one whose
    // answer the image needs was.
    bool giveUpUnanswered(Clock::time_point now);
    bool awaitsAnswer() const { return !requests_.empty(); }
    // Whether a change went out after the last request: a dump no request waits for may lack it.
    bool sentSinceLastRequest() const { return sentCount_ > lastRequested_; }

    // What a report of the device's own change, read in session `session`, calls for.
    enum class Report
    {
        Take,     // the device had taken every change of ours it could cross: the report is its value
        Awaited,  // a request sent after those changes waits: its answer holds what the device took
        AskLater, // another request waits: ask again once it is answered
        Ask,      // ask for the device's memory now
        AskValue, // ask for the reported value now: only changes of that value could cross it
    };
    Report reported(uint16_t param, uint32_t session);
    Report reported(const HeardValue& report, uint32_t session);

    // What is to be asked after an answer.
    struct AskAgain
    {
        Report ask = Report::Take; // Take: nothing; Ask or AskValue
        uint16_t param = 0;
        uint16_t element = 0;
    };
    // After an answer of session `session`: what to ask when a report crossed changes that no
    // request sent after them covers (once; the caller asks then).
    AskAgain takeAskAgain(uint32_t session);

private:
    enum class Kind
    {
        Dump,    // answered by a dump at `address`
        Value,   // answered by the version reply after it
        Version, // a client's, answered by a version reply
    };
    struct Request
    {
        Kind kind;
        uint32_t address;
        uint16_t param;
        uint16_t element;
        uint32_t session;
        uint64_t firstChange; // the number of the first change sent after it
        Clock::time_point asked;
        std::optional<HeardValue> heard; // Value: the last report of it read since it went
    };

    void addRequest(Request request);
    // Drops the changes no waiting request needs.
    void forgetUnneeded();
    // The number after the last change that may have set `param`: 0 when none has.
    uint64_t lastTouching(uint16_t param) const;
    // Whether the device's value of (param, element) alone settles a report of it.
    bool oneValueSettles(uint16_t param, uint16_t element) const;
    // The changes kept from change `first` on, and the device known to have taken those before.
    std::vector<SentChange> takenBefore(uint64_t first);

    std::deque<Request> requests_;
    std::deque<SentChange> changes_;
    uint64_t firstKept_ = 0; // the number of changes_.front()
    uint64_t sentCount_ = 0; // every change sent, kept or not
    uint64_t lastRequested_ = 0; // sentCount_ when the last request went
    // The device has taken every change numbered below this (an answer to a request sent after them).
    uint64_t taken_ = 0;
    // The same, known from a dump: only such an answer holds every value, also those whose
    // reports were set aside while a read of another value waited.
    uint64_t takenInDump_ = 0;
    // For each parameter, the number after its last change; for changes that set anything (scenes,
    // effects, rules), the same in `lastWide_`.
    std::array<uint64_t, kParamCount> lastSet_{};
    uint64_t lastWide_ = 0;
    uint64_t askAgainAfter_ = 0; // a report waits for an answer to a request sent after this many changes
    // What the reports waiting so need: one value, or the memory.
    std::optional<std::pair<uint16_t, uint16_t>> askAgainValue_;
    bool askAgainMemory_ = false;
};

} // namespace lx62::server
