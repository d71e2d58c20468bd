#include "plugins/reverb/dsp/CEmuSReverb.h"

#include "framework/core/dsp/DoubleLanes.h"
#include "plugins/reverb/dsp/ReverbClones.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <numeric>
#include <type_traits>
#include <utility>

namespace {

constexpr uint32_t kDeviceMask = CEmuSReverb::kMemoryWords - 1;

using Lanes = CEmuSReverb::Lanes;

constexpr int32_t kWordsPerLine = 8;
constexpr int32_t kPrefetchWords = 32;
// A register whose words another register touched at most this many samples before finds them in
// the cache: since then the network has touched about 600 KB, less than a core's second-level cache,
// and a host running other effects between two blocks leaves them at least in the shared one. Asking
// for them again costs more than it saves: the requests wait for room among the ones for lines
// that do come from memory.
constexpr uint32_t kFollowWords = 1024;

// Asks for the cache line of the word that many words below w, for writing. The address may lie
// before the memory (a prefetch never faults), so it is formed as an integer, not a pointer.
inline void prefetchBelow(const double* w, int32_t words)
{
    const uintptr_t address = reinterpret_cast<uintptr_t>(w) - static_cast<uintptr_t>(words) * sizeof(double);
    __builtin_prefetch(reinterpret_cast<const void*>(address), 1, 3);
}

// Asks for the lines of the longest chunk's words below w, one line apart: constant offsets, so
// each is a single instruction.
template <int32_t... Line>
inline void prefetchLinesBelow(const double* w, std::integer_sequence<int32_t, Line...>)
{
    (prefetchBelow(w, 1 + Line * kWordsPerLine), ...);
}

inline void prefetchChunkBelow(const double* w)
{
    prefetchLinesBelow(w,
                       std::make_integer_sequence<int32_t, CEmuSReverb::kMaxChunkFrames / kWordsPerLine>{});
}

// The coefficient pairs of the paired network: the left half's register, the right half's and
// the factor the network applies to both (1, 2 or 4).
enum Pair : uint8_t
{
    kIn,
    kH0,
    kH1,
    kH2,
    kG0,
    kG1,
    kG2,
    kU1d,
    kU1g,
    kU2u,
    kU2d,
    kU3d,
    kU3u,
    kW0d,
    kW0g,
    kW2a,
    kW2g,
    kW2d,
    kW4d,
    kW4u,
    kW36u,
    kW36g,
    kE1a,
    kE1b,
    kEa,
    kEb,
    kEc,
    kW12m,
    kW12e,
    kPm,
    kPe,
    kQ0,
    kQ1,
    kQ2,
    kT0,
    kT1,
    kT2,
    kT3,
    kT4,
    kW16m,
    kW16t,
    kF0,
    kF1,
    kF2,
    kW46,
    kSa0,
    kSa1,
    kSb0,
    kSb1,
    kSc0,
    kSc1,
    kD0,
    kD1,
    kD2,
    kSh0,
    kSh1,
    kSh2,
    kMa,
    kMa0,
    kMa1,
    kMa2,
    kMa3,
    kMb,
    kMb0,
    kMb1,
    kMb2,
    kMc,
    kMc0,
    kMc1,
    kMd,
    kMd0,
    kMd1,
    kOe,
    kOm,
    kOmm,
    kOms,
    kW24a,
    kW24b,
    kW22a,
    kW22b,
    kW26a,
    kW26b,
    kW20m,
    kW20s,
    kR0,
    kR1,
    kR2,
    kOutGain,
    kOutR,
    kOutO,
    kOutWet,
    kOutDry,
    kPairCount
};

struct PairSource
{
    uint8_t left;
    uint8_t right;
    uint8_t factor;
};

// In the order of Pair.
constexpr PairSource kPairSources[] = {
    {0, 1, 1},     {4, 10, 1},    {5, 11, 1},    {6, 12, 1},    {7, 13, 1},    {8, 14, 1},    {9, 15, 1},
    {48, 61, 2},   {46, 59, 2},   {50, 63, 2},   {52, 65, 2},   {57, 70, 2},   {55, 68, 2},   {49, 62, 2},
    {47, 60, 2},   {51, 64, 2},   {54, 67, 2},   {53, 66, 2},   {58, 71, 2},   {56, 69, 2},   {121, 123, 1},
    {120, 122, 1}, {127, 131, 1}, {126, 132, 1}, {124, 129, 1}, {125, 130, 1}, {128, 133, 1}, {75, 79, 2},
    {73, 77, 2},   {74, 78, 2},   {72, 76, 2},   {16, 16, 1},   {17, 17, 1},   {18, 18, 1},   {137, 152, 1},
    {138, 153, 1}, {139, 154, 1}, {140, 155, 1}, {147, 162, 1}, {83, 87, 2},   {81, 85, 2},   {22, 25, 1},
    {23, 26, 1},   {24, 27, 1},   {148, 163, 1}, {98, 114, 2},  {96, 112, 2},  {92, 108, 2},  {94, 110, 2},
    {100, 116, 2}, {102, 118, 2}, {28, 37, 1},   {29, 38, 1},   {30, 39, 1},   {31, 40, 1},   {32, 41, 1},
    {33, 42, 1},   {171, 167, 1}, {158, 143, 1}, {159, 144, 1}, {160, 145, 1}, {161, 146, 1}, {164, 168, 1},
    {134, 149, 1}, {135, 150, 1}, {136, 151, 1}, {165, 169, 1}, {82, 86, 2},   {80, 84, 2},   {170, 166, 1},
    {156, 141, 1}, {157, 142, 1}, {172, 174, 2}, {173, 175, 2}, {88, 104, 2},  {90, 106, 2},  {99, 115, 2},
    {97, 113, 2},  {93, 109, 2},  {95, 111, 2},  {101, 117, 2}, {103, 119, 2}, {89, 105, 2},  {91, 107, 2},
    {34, 43, 1},   {35, 44, 1},   {36, 45, 1},   {2, 3, 4},     {176, 178, 1}, {177, 179, 1}, {181, 183, 1},
    {180, 182, 1},
};
static_assert(std::size(kPairSources) == kPairCount);
static_assert(kPairCount == CEmuSReverb::kCoefficientPairs);

// The pairs each coefficient register enters, so that a write prepares only those.
struct RegisterPairs
{
    uint8_t count = 0;
    std::array<uint8_t, 3> pairs{};
};
constexpr auto kPairsOf = [] {
    std::array<RegisterPairs, CLogicalRegs::kCoefficientCount> of{};
    for (uint8_t k = 0; k < kPairCount; ++k) {
        const PairSource& source = kPairSources[k];
        RegisterPairs& left = of[source.left];
        left.pairs[left.count++] = k;
        if (source.right != source.left) {
            RegisterPairs& right = of[source.right];
            right.pairs[right.count++] = k;
        }
    }
    return of;
}();

// The paired network merges each step of the left half with the step of the right half that
// follows it, reading for both before writing for either. Only these reads move ahead of writes;
// the pairing is exact when none of them names a word that such a write stores.
struct ReorderedStep
{
    std::initializer_list<uint8_t> rightReads;
    std::initializer_list<uint8_t> leftWrites;
};

bool anyShared(const std::array<uint32_t, CLogicalRegs::kAddressCount>& offsets,
               std::initializer_list<uint8_t> reads, std::initializer_list<uint8_t> writes)
{
    for (uint8_t r : reads) {
        for (uint8_t w : writes) {
            if (offsets[r] == offsets[w]) {
                return true;
            }
        }
    }
    return false;
}

// The first-order states of both halves side by side, as the paired and staged networks keep
// them (x, h, g, p, q, m, f, sc, d, sh, o, r), and their words in the state of each half.
using PairedStates = std::array<Lanes, 12>;
constexpr uint8_t kLeftStates[] = {0, 1, 2, 6, 7, 10, 11, 14, 15, 16, 20, 21};
constexpr uint8_t kRightStates[] = {3, 4, 5, 8, 9, 12, 13, 17, 18, 19, 22, 23};

PairedStates pairedStates(const std::array<double, CEmuSReverb::kStateWords>& s)
{
    PairedStates z{};
    for (size_t n = 0; n < z.size(); ++n) {
        z[n] = Lanes{s[kLeftStates[n]], s[kRightStates[n]]};
    }
    return z;
}

void keepPairedStates(std::array<double, CEmuSReverb::kStateWords>& s, const PairedStates& z)
{
    for (size_t n = 0; n < z.size(); ++n) {
        s[kLeftStates[n]] = z[n][0];
        s[kRightStates[n]] = z[n][1];
    }
}

// Each register's place among the memory operations of one sample step: as the network is
// written, and as the stages of the staged network run them (each stage reads before it writes;
// the late mixes, which read the other half's taps, and the writes that wait for a recursive
// filter come last).
constexpr uint8_t kWrittenOrder[] = {
    1,  3,  5,  0,  2,  4,  36, 7,  9,  11, 6,  8,  10, 41, 40, 39, 37, 38, 13, 12, 44, 45, 42, 43, 15,
    14, 47, 48, 52, 49, 50, 51, 59, 17, 16, 46, 70, 69, 71, 72, 67, 68, 61, 62, 66, 63, 64, 65, 73, 19,
    18, 60, 56, 55, 57, 58, 53, 54, 21, 23, 25, 27, 24, 22, 26, 20, 29, 31, 33, 35, 32, 30, 34, 28,
};
constexpr uint8_t kStagedOrder[] = {
    1,  3,  5,  0,  2,  4,  36, 7,  9,  11, 6,  8,  10, 41, 40, 39, 37, 38, 13, 12, 44, 45, 42, 43, 15,
    14, 52, 49, 50, 51, 59, 17, 16, 66, 63, 64, 65, 73, 19, 18, 21, 23, 25, 27, 24, 22, 26, 29, 31, 33,
    35, 32, 30, 34, 47, 48, 69, 70, 71, 72, 67, 68, 46, 20, 61, 62, 55, 56, 57, 58, 53, 54, 60, 28,
};
constexpr uint8_t kWrittenRegisters[] = {0,  2,  4,  36, 6,  8,  10, 41, 12, 14, 16,
                                         46, 18, 60, 24, 22, 26, 20, 32, 30, 34, 28};
static_assert(std::size(kWrittenOrder) == CLogicalRegs::kAddressCount);
static_assert(std::size(kStagedOrder) == CLogicalRegs::kAddressCount);

// Each register's rank in kWrittenOrder and in kStagedOrder, and whether the network writes it.
struct AddressRanks
{
    std::array<uint8_t, CLogicalRegs::kAddressCount> written{};
    std::array<uint8_t, CLogicalRegs::kAddressCount> staged{};
    std::array<bool, CLogicalRegs::kAddressCount> writes{};
};
constexpr AddressRanks kRanks = [] {
    AddressRanks ranks;
    for (uint8_t n = 0; n < CLogicalRegs::kAddressCount; ++n) {
        ranks.written[kWrittenOrder[n]] = n;
        ranks.staged[kStagedOrder[n]] = n;
    }
    for (uint8_t w : kWrittenRegisters) {
        ranks.writes[w] = true;
    }
    return ranks;
}();

// The address registers in the order of their words, and for each run of registers on one word
// the distances to the next word in use below and above it, around the memory: from the order,
// so that a register write costs a fraction of what comparing every pair of registers did.
class WordNeighbours
{
public:
    // byOffset: the registers in the order of their offsets, the lowest register first on a word.
    WordNeighbours(const std::array<uint32_t, CLogicalRegs::kAddressCount>& offsets,
                   const std::array<uint8_t, CLogicalRegs::kAddressCount>& byOffset, uint32_t words)
        : byWord_(byOffset)
    {
        for (size_t i = 0; i < byOffset.size(); ++i) {
            const uint32_t word = offsets[byOffset[i]];
            if (i == 0 || word != runWords_[static_cast<size_t>(runCount_ - 1)]) {
                firsts_[static_cast<size_t>(runCount_)] = static_cast<uint8_t>(i);
                runWords_[static_cast<size_t>(runCount_++)] = word;
            }
        }
        firsts_[static_cast<size_t>(runCount_)] = static_cast<uint8_t>(byOffset.size());
        // gaps_[k]: from run k-1 up to run k; the first from the last run, around the memory.
        gaps_[0] =
            runCount_ == 1 ? words : runWords_[0] + words - runWords_[static_cast<size_t>(runCount_ - 1)];
        for (size_t k = 1; k < static_cast<size_t>(runCount_); ++k) {
            gaps_[k] = runWords_[k] - runWords_[k - 1];
        }
        gaps_[static_cast<size_t>(runCount_)] = gaps_[0];
    }

    int32_t runCount() const { return runCount_; }
    // The registers of run k, lowest register first.
    std::span<const uint8_t> run(int32_t k) const
    {
        const auto at = static_cast<size_t>(k);
        return {byWord_.data() + firsts_[at], static_cast<size_t>(firsts_[at + 1] - firsts_[at])};
    }
    // Words from the run before k up to run k, and from k up to the next; the whole memory when
    // only one word is in use.
    uint32_t gapBelow(int32_t k) const { return gaps_[static_cast<size_t>(k)]; }
    uint32_t gapAbove(int32_t k) const { return gaps_[static_cast<size_t>(k) + 1]; }

private:
    const std::array<uint8_t, CLogicalRegs::kAddressCount>& byWord_;
    std::array<uint8_t, CLogicalRegs::kAddressCount + 1> firsts_{};
    std::array<uint32_t, CLogicalRegs::kAddressCount> runWords_{};
    std::array<uint32_t, CLogicalRegs::kAddressCount + 1> gaps_{};
    int32_t runCount_ = 0;
};

// The frames the staged network may run at once with these word offsets (0: none). Two operations
// of which one writes meet on a word only within the same sample step when their words lie that
// many words apart or more, in either direction around the memory; on the same word in the same
// step, the staged order must keep the written one.
int32_t stagedChunk(const WordNeighbours& neighbours)
{
    uint32_t chunk = CEmuSReverb::kMaxChunkFrames;
    for (int32_t k = 0; k < neighbours.runCount(); ++k) {
        const std::span<const uint8_t> run = neighbours.run(k);
        if (std::none_of(run.begin(), run.end(), [](uint8_t r) { return kRanks.writes[r]; })) {
            continue;
        }
        for (uint8_t w : run) {
            for (uint8_t a : run) {
                if (kRanks.writes[w] && a != w &&
                    (kRanks.written[a] < kRanks.written[w]) != (kRanks.staged[a] < kRanks.staged[w])) {
                    return 0;
                }
            }
        }
        if (neighbours.runCount() > 1) {
            chunk = std::min({chunk, neighbours.gapBelow(k), neighbours.gapAbove(k)});
        }
    }
    return static_cast<int32_t>(chunk);
}

// The registers of one half of the staged network.
struct HalfRegisters
{
    uint8_t d1, d2, d3, w0, w2, w4, w36;                      // diffuser
    uint8_t m40, m39, m37, m38, m13, w12;                     // early taps
    uint8_t m47, m48, m52, m49, m50, m51, m59, m17, w16, w46; // multi-tap line
    uint8_t m21, m23, m25, m27, w24, w22, w26, w20;           // late chain
    // The taps of the late mix, the other half's (in the mix's order 55 to 58, 53, 54).
    uint8_t mix[6];
};

constexpr HalfRegisters kHalves[2] = {
    {1,  3,  5,  0,  2,  4,  36, 40, 39, 37, 38, 13, 12, 47, 48, 52,
     49, 50, 51, 59, 17, 16, 46, 21, 23, 25, 27, 24, 22, 26, 20, {69, 70, 71, 72, 67, 68}},
    {7,  9,  11, 6,  8,  10, 41, 44, 45, 42, 43, 15, 14, 61, 62, 66,
     63, 64, 65, 73, 19, 18, 60, 29, 31, 33, 35, 32, 30, 34, 28, {55, 56, 57, 58, 53, 54}},
};

// What one half's stages hand on to later stages, per frame of a chunk.
struct HalfChunk
{
    using Frames = double[CEmuSReverb::kMaxChunkFrames];
    // lineMix: the late mix's term from the multi-tap line (its tap m17 and its sum t), made with it.
    Frames g, e1, lineMix, q, f, shelved, o;
    // The filters' terms that do not feed back, computed ahead for every frame.
    Frames preQ, preF, preD, preR;
};

// Chunks are whole blocks of eight frames, the widest form's block, so that every form runs the
// same chunks.
constexpr int32_t kChunkStep = 8;

// The staged network's feed-forward stages run on blocks of frames side by side, as many as one
// register of the form's instruction set holds (wider GCC vectors go through the stack); each lane
// does the scalar arithmetic of its frame, in the same order, so the results are the same bits.
template <typename Block> constexpr int32_t kBlockLanes = sizeof(Block) / sizeof(double);

#define LX62_INLINE __attribute__((always_inline))

// Both halves' coefficients side by side for the frames of a block of interleaved frames.
template <typename Block, int32_t... Lane>
inline LX62_INLINE Block acrossFrames(Lanes c, std::integer_sequence<int32_t, Lane...>)
{
    return __builtin_shufflevector(c, c, (Lane % 2)...);
}
template <typename Block> inline LX62_INLINE Block acrossFrames(Lanes c)
{
    return acrossFrames<Block>(c, std::make_integer_sequence<int32_t, kBlockLanes<Block>>{});
}

// Frames of the two halves interleaved, from a block of each whose frames run down: the first or
// second half of the frames, first frame first.
template <int32_t Part, typename Block, int32_t... Lane>
inline LX62_INLINE Block interleaved(Block left, Block right, std::integer_sequence<int32_t, Lane...>)
{
    constexpr int32_t kLanes = kBlockLanes<Block>;
    return __builtin_shufflevector(left, right,
                                   ((Lane % 2) * kLanes + kLanes - 1 - Part * kLanes / 2 - Lane / 2)...);
}
template <int32_t Part, typename Block> inline LX62_INLINE Block interleaved(Block left, Block right)
{
    return interleaved<Part>(left, right, std::make_integer_sequence<int32_t, kBlockLanes<Block>>{});
}

// One half's frames, last first, from a block of frames of both halves interleaved (first) and the
// block of frames after it (second): the inverse of interleaved.
template <int32_t Half, typename Block, int32_t... Lane>
inline LX62_INLINE Block halfDown(Block first, Block second, std::integer_sequence<int32_t, Lane...>)
{
    constexpr int32_t kLanes = kBlockLanes<Block>;
    return __builtin_shufflevector(first, second, (2 * (kLanes - 1 - Lane) + Half)...);
}
template <int32_t Half, typename Block> inline LX62_INLINE Block halfDown(Block first, Block second)
{
    return halfDown<Half>(first, second, std::make_integer_sequence<int32_t, kBlockLanes<Block>>{});
}

template <typename V> inline LX62_INLINE V load(const double* p)
{
    if constexpr (std::is_same_v<V, double>) {
        return *p;
    } else {
        V v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
}

template <typename V> inline LX62_INLINE void store(double* p, V v)
{
    if constexpr (std::is_same_v<V, double>) {
        *p = v;
    } else {
        std::memcpy(p, &v, sizeof v);
    }
}

// body(j, lanes) for the frames n-1 .. 0 of a chunk (its frames in their order in time): the frames
// past the last whole block one at a time (lanes a double), then the blocks (lanes a Block).
template <typename Block, typename Body> inline LX62_INLINE void forEachBlockDown(int32_t n, Body&& body)
{
    constexpr int32_t kLanes = kBlockLanes<Block>;
    const int32_t blocked = n - n % kLanes;
    for (int32_t j = n - 1; j >= blocked; --j) {
        body(j, 0.0);
    }
    // Two blocks a pass: the loads of the second start while the first's products wait.
#pragma GCC unroll 2
    for (int32_t j = blocked - kLanes; j >= 0; j -= kLanes) {
        body(j, Block{});
    }
}

// A value at the frames j+1 .. of a value v at the frames j .. (numbered down from a chunk's last),
// as forEachBlockDown walks them: from v and the value walked just before (lane 0 of walked is the
// frame after v's first), which becomes v. It stays in registers, so a first-order filter's terms
// that do not feed back are computed in the stage that makes the filter's input.
template <typename Block, int32_t... Lane>
inline LX62_INLINE Block shiftedInFrom(Block v, Block walked, std::integer_sequence<int32_t, Lane...>)
{
    return __builtin_shufflevector(v, walked, (Lane + 1)...);
}
template <typename V, typename Block> inline LX62_INLINE V nextFrames(V v, Block& walked)
{
    if constexpr (std::is_same_v<V, double>) {
        const double next = walked[0];
        walked = Block{v};
        return next;
    } else {
        const V next = shiftedInFrom(v, walked, std::make_integer_sequence<int32_t, kBlockLanes<Block>>{});
        walked = v;
        return next;
    }
}

} // namespace

std::span<const CEmuSReverb::Form> CEmuSReverb::forms()
{
    struct Supported
    {
        std::array<Form, 3> forms;
        size_t count = 0;
    };
    static const Supported supported = [] {
        Supported s;
        const auto add = [&](const char* name,
                             void (CEmuSReverb::*chunked)(const double*, double*, int32_t)) {
            s.forms[s.count++] = {name, chunked};
        };
#if LX62_REVERB_FORMS
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl") &&
            __builtin_cpu_supports("avx512dq") && __builtin_cpu_supports("avx512bw")) {
            add(LX62_REVERB_AVX512_FEATURES, &CEmuSReverb::processChunkedAvx512);
        }
        if (__builtin_cpu_supports("avx2")) {
            add("avx2", &CEmuSReverb::processChunkedAvx2);
        }
#endif
        add("sse2", &CEmuSReverb::processChunkedSse2);
        return s;
    }();
    return {supported.forms.data(), supported.count};
}

namespace {
// The form is chosen when the library loads, not on the audio thread's first call.
[[maybe_unused]] const auto kLoadedForms = CEmuSReverb::forms();
} // namespace

CEmuSReverb::CEmuSReverb(int32_t memoryWords)
    : memoryWords_(std::clamp(memoryWords, 1, kMemoryWords)), activeWords_(memoryWords_),
      memory_(new double[static_cast<size_t>(memoryWords_)]())
{
    coefficients_ = coefficientRegisters_.data();
    shortImage_ = shortRegisters_.data();
    addresses_ = addressRegisters_.data();
    std::iota(byWord_.begin(), byWord_.end(), uint8_t{0});
    // The registers are all zero: the pairs are too.
    prepareAddresses();
}

CEmuSReverb::~CEmuSReverb() = default;

void CEmuSReverb::clear()
{
    state_.fill(0.0);
    std::fill_n(memory_.get(), activeWords_, 0.0);
}

void CEmuSReverb::setMemoryIntervals(std::span<const MemoryInterval> intervals)
{
    const auto valid = [&] {
        if (intervals.empty() || intervals.size() > intervals_.size() || intervals.front().start != 0) {
            return false;
        }
        for (size_t k = 0; k < intervals.size(); ++k) {
            const int32_t end = k + 1 < intervals.size() ? intervals[k + 1].start : memoryWords_;
            if (intervals[k].reach < 0 || intervals[k].start >= end) {
                return false;
            }
        }
        return true;
    };
    // Each interval placed at a word (lead modulo kChunkStep) such that, while the position moves by
    // whole blocks of frames, a chunk's stores at its writer start on a cache line: the writer's
    // block stores then never straddle two lines. The words in use stay a whole number of blocks,
    // so that a turn of the memory keeps that. Without room for it, the intervals lie back to back.
    const auto layOut = [&](uint32_t step) {
        const auto memoryWord =
            static_cast<uint32_t>(reinterpret_cast<uintptr_t>(memory_.get()) / sizeof(double));
        const uint32_t lead = (0u - (memoryWord + static_cast<uint32_t>(pos_) + 1u)) % step;
        uint64_t placed = 0;
        for (size_t k = 0; k < intervals.size(); ++k) {
            const int32_t end = k + 1 < intervals.size() ? intervals[k + 1].start : memoryWords_;
            const int64_t length = std::min<int64_t>(end - intervals[k].start,
                                                     int64_t{intervals[k].reach} + 1 + kMaxChunkFrames);
            placed += (lead + step - placed % step) % step;
            intervals_[k] = {static_cast<uint32_t>(intervals[k].start), static_cast<uint32_t>(length),
                             static_cast<uint32_t>(placed)};
            placed += static_cast<uint64_t>(length);
        }
        placed += (step - placed % step) % step;
        return placed;
    };
    intervalCount_ = 0;
    activeWords_ = memoryWords_;
    if (valid()) {
        uint64_t placed = layOut(static_cast<uint32_t>(kChunkStep));
        if (placed > static_cast<uint64_t>(memoryWords_)) {
            placed = layOut(1);
        }
        intervalCount_ = static_cast<int32_t>(intervals.size());
        activeWords_ = static_cast<int32_t>(placed);
    }
    pos_ %= activeWords_;
    clear();
    prepareAddresses();
}

void CEmuSReverb::placeAddresses(std::array<uint8_t, kAddressCount>& byOffset)
{
    // Word and register in one key, so that the sort compares plain integers.
    static_assert(kMemoryWords <= 1 << 24 && kAddressCount <= 1 << 8);
    std::array<uint32_t, kAddressCount> keys{};
    // From the last order: the parameters move a few registers past others at a time, so the
    // insertion sort has little to do.
    const auto sortKeys = [&](const auto& word) {
        for (size_t n = 0; n < keys.size(); ++n) {
            keys[n] = word[byWord_[n]] << 8 | byWord_[n];
        }
        for (size_t n = 1; n < keys.size(); ++n) {
            const uint32_t key = keys[n];
            size_t m = n;
            for (; m > 0 && keys[m - 1] > key; --m) {
                keys[m] = keys[m - 1];
            }
            keys[m] = key;
        }
        for (size_t n = 0; n < keys.size(); ++n) {
            byOffset[n] = static_cast<uint8_t>(keys[n]);
        }
    };
    std::array<uint32_t, kAddressCount> words{};
    for (size_t n = 0; n < words.size(); ++n) {
        words[n] = static_cast<uint32_t>(addressRegisters_[n]) & kDeviceMask;
    }
    sortKeys(words);
    byWord_ = byOffset;
    // One walk up the intervals, the registers in the order of their words.
    bool inOrder = true;
    size_t above = 0; // the first interval that starts past the word
    for (size_t n = 0; n < byOffset.size(); ++n) {
        const uint8_t r = byOffset[n];
        const uint32_t word = words[r];
        while (above < static_cast<size_t>(intervalCount_) && intervals_[above].start <= word) {
            ++above;
        }
        // Within an interval's words, gap included, the writer below is the same as in the whole
        // memory. Past every interval's words (only registers written raw get there): counted
        // modulo the words in use, as an address past the memory is.
        const PlacedInterval* const interval = above > 0 ? &intervals_[above - 1] : nullptr;
        offsets_[r] = interval != nullptr && word - interval->start < interval->length
                          ? interval->placed + (word - interval->start)
                          : word % static_cast<uint32_t>(activeWords_);
        if (n > 0) {
            const uint8_t q = byOffset[n - 1];
            inOrder = inOrder &&
                      (offsets_[q] < offsets_[r] || (offsets_[q] == offsets_[r] && words[q] == words[r]));
        }
    }
    // The intervals keep the order of the words within them; words past them may not.
    if (!inOrder) {
        sortKeys(offsets_);
    }
}

void CEmuSReverb::writeIntRegisters(uint16_t count, const int32_t* values, const uint16_t* registers)
{
    CLogicalRegs::writeIntRegisters(count, values, registers);
    prepareAddresses();
}

void CEmuSReverb::writeCoefficients(uint16_t count, const float* values, const uint16_t* registers)
{
    CLogicalRegs::writeCoefficients(count, values, registers);
    prepareCoefficients(count, registers);
}

void CEmuSReverb::writeMixed(uint16_t count, const int16_t* shortValues, const float* floatValues,
                             const uint16_t* registers)
{
    CLogicalRegs::writeMixed(count, shortValues, floatValues, registers);
    prepareCoefficients(count, registers);
}

double CEmuSReverb::getCoefficient(uint16_t index)
{
    return coefficientRegisters_[index < kCoefficientCount ? index : 0];
}

int32_t CEmuSReverb::getAddress(uint16_t index)
{
    return addressRegisters_[index < kAddressCount ? index : 0];
}

void CEmuSReverb::preparePair(size_t k)
{
    const PairSource& source = kPairSources[k];
    const std::array<double, kCoefficientCount>& c = coefficientRegisters_;
    pairs_[k] = Lanes{source.factor * c[source.left], source.factor * c[source.right]};
}

void CEmuSReverb::prepareCoefficients(uint16_t count, const uint16_t* registers)
{
    if (registers == nullptr) {
        return;
    }
    for (uint16_t i = 0; i < count; ++i) {
        if (registers[i] < kCoefficientCount) {
            const RegisterPairs& of = kPairsOf[registers[i]];
            for (uint8_t n = 0; n < of.count; ++n) {
                preparePair(of.pairs[n]);
            }
        }
    }
}

void CEmuSReverb::prepareAddresses()
{
    const auto words = static_cast<uint32_t>(activeWords_);
    std::array<uint8_t, kAddressCount> byOffset{};
    placeAddresses(byOffset);
    static const ReorderedStep kReordered[] = {
        {{7, 9, 11}, {0, 2, 4, 36}},
        {{44, 45, 42, 43, 15}, {12}},
        {{70, 69, 71, 72, 67, 68, 61, 62, 66, 63, 64, 65, 73, 19}, {16, 46}},
        {{29, 31, 33, 35}, {24, 22, 26, 20}},
    };
    const WordNeighbours neighbours(offsets_, byOffset, words);
    // Of the registers on one word the lowest leads, if no other word in use lies close below.
    std::array<bool, kAddressCount> leads{};
    for (int32_t k = 0; k < neighbours.runCount(); ++k) {
        leads[neighbours.run(k).front()] = neighbours.gapBelow(k) > kFollowWords;
    }
    leaderCount_ = 0;
    for (uint8_t r = 0; r < kAddressCount; ++r) {
        if (leads[r]) {
            leaders_[static_cast<size_t>(leaderCount_++)] = r;
        }
    }
    paired_ = std::none_of(std::begin(kReordered), std::end(kReordered), [&](const ReorderedStep& step) {
        return anyShared(offsets_, step.rightReads, step.leftWrites);
    });
    // Whole blocks of frames: a frame left over would run every stage one frame at a time.
    const int32_t allowed = stagedChunk(neighbours);
    chunk_ = allowed >= kChunkStep ? allowed - allowed % kChunkStep : allowed;
}

int32_t CEmuSReverb::placeWords(uint32_t p, int32_t frames, std::array<double*, kAddressCount>& word)
{
    const auto words = static_cast<uint32_t>(activeWords_);
    int32_t run = frames;
    for (size_t n = 0; n < word.size(); ++n) {
        uint32_t index = p + offsets_[n];
        index = index >= words ? index - words : index;
        word[n] = memory_.get() + index;
        run = std::min(run, static_cast<int32_t>(index) + 1);
    }
    return run;
}

void CEmuSReverb::process(const double* input, double* output, int32_t frames)
{
    processIn(forms().front(), input, output, frames);
}

void CEmuSReverb::processIn(const Form& form, const double* input, double* output, int32_t frames)
{
    if (input == nullptr || output == nullptr || frames <= 0) {
        return;
    }
    if (chunk_ >= kChunkStep) {
        (this->*form.processChunked)(input, output, frames);
    } else if (paired_) {
        processPaired(input, output, frames);
    } else {
        processInOrder(input, output, frames);
    }
}

LX62_REVERB_CLONES void CEmuSReverb::processPaired(const double* input, double* output, int32_t frames)
{
    const Lanes* const k = pairs_.data();
    const auto words = static_cast<uint32_t>(activeWords_);
    auto [sx, sh, sg, sp, sq, sm, sf, ssc, sd, ssh, so, sr] = pairedStates(state_);
    uint32_t p = static_cast<uint32_t>(pos_);
    // The word of each address register at the start of a run; it moves one word down per
    // sample, so within a run in which no register's word passes the start of the memory,
    // M(A[n]) is word[n][-i] without any wrapping arithmetic.
    std::array<double*, kAddressCount> word{};

    for (int32_t frame = 0; frame < frames;) {
        const int32_t run = placeWords(p, frames - frame, word);
        // The 74 words move through memory at one word a sample, too many streams for the
        // hardware to follow: the cache lines a few samples ahead are asked for in advance.
        for (int32_t l = 0; l < leaderCount_; ++l) {
            for (int32_t ahead = 0; ahead < kPrefetchWords; ahead += kWordsPerLine) {
                prefetchBelow(word[leaders_[static_cast<size_t>(l)]], ahead);
            }
        }
        const double* in = input + 2 * frame;
        double* out = output + 2 * frame;
        for (int32_t i = 0; i < run; ++i, in += 2, out += 2) {
            if (i % kWordsPerLine == 0) {
                for (int32_t l = 0; l < leaderCount_; ++l) {
                    prefetchBelow(word[leaders_[static_cast<size_t>(l)]], i + kPrefetchWords);
                }
            }
            const auto M = [&](size_t l, size_t r) { return Lanes{word[l][-i], word[r][-i]}; };
            const auto W = [&](size_t l, size_t r, Lanes v) {
                word[l][-i] = v[0];
                word[r][-i] = v[1];
            };

            // Input and input filters.
            const double nl = noise_.draw();
            const double nr = noise_.draw();
            const Lanes x = (Lanes{in[0], in[1]} + Lanes{nl, nr}) * k[kIn];
            const Lanes h = k[kH0] * x + k[kH1] * sx + k[kH2] * sh;
            const Lanes g = k[kG0] * h + k[kG1] * sh + k[kG2] * sg;
            sx = x;
            sh = h;
            sg = g;

            // Diffusers.
            {
                const Lanes d1 = M(1, 7);
                const Lanes d2 = M(3, 9);
                const Lanes d3 = M(5, 11);
                const Lanes u1 = k[kU1d] * d1 + k[kU1g] * g;
                const Lanes u2 = k[kU2u] * u1 + k[kU2d] * d2;
                const Lanes u3 = k[kU3d] * d3 + k[kU3u] * u2;
                const Lanes w0 = k[kW0d] * d1 + k[kW0g] * g;
                const Lanes w2 = k[kW2a] * (k[kU1d] * d1 + k[kW2g] * g) + k[kW2d] * d2;
                const Lanes w4 = k[kW4d] * d3 + k[kW4u] * u2;
                const Lanes w36 = k[kW36u] * u3 + k[kW36g] * g;
                word[0][-i] = w0[0];
                word[2][-i] = w2[0];
                word[4][-i] = w4[0];
                word[36][-i] = w36[0];
                word[6][-i] = w0[1];
                word[8][-i] = w2[1];
                word[10][-i] = w4[1];
                word[41][-i] = w36[1];
            }

            // Early taps and first tank stage.
            const Lanes m40 = M(40, 44);
            const Lanes m39 = M(39, 45);
            const Lanes m37 = M(37, 42);
            const Lanes m38 = M(38, 43);
            const Lanes m13 = M(13, 15);
            const Lanes e1 = k[kE1a] * m40 + k[kE1b] * m39;
            const Lanes e = k[kEa] * m37 + k[kEb] * m38 + k[kEc] * e1;
            W(12, 14, k[kW12m] * m13 + k[kW12e] * e);
            const Lanes pp = k[kPm] * m13 + k[kPe] * e;
            const Lanes q = k[kQ0] * pp + k[kQ1] * sp + k[kQ2] * sq;
            sp = pp;
            sq = q;

            // Multi-tap lines. The left half reads its taps 47 to 59, the right half 61 to 73.
            const Lanes m47 = M(47, 61);
            const Lanes m48 = M(48, 62);
            const Lanes m52 = M(52, 66);
            const Lanes m49 = M(49, 63);
            const Lanes m50 = M(50, 64);
            const Lanes m51 = M(51, 65);
            const Lanes m59 = M(59, 73);
            const Lanes m17 = M(17, 19);
            // The late mixes take the other half's taps: left 69 to 72, 67, 68 (read here, with the
            // right half's taps), right 55 to 58, 53, 54 (read with the left half's late chain).
            const double m69 = word[69][-i];
            const double m70 = word[70][-i];
            const double m71 = word[71][-i];
            const double m72 = word[72][-i];
            const double m67 = word[67][-i];
            const double m68 = word[68][-i];
            const Lanes t = k[kT0] * m49 + k[kT1] * m50 + k[kT2] * m51 + k[kT3] * m52 + k[kT4] * m59;
            const Lanes w16 = k[kW16m] * m17 + k[kW16t] * t;
            const Lanes f = k[kF0] * m52 + k[kF1] * sm + k[kF2] * sf;
            sm = m52;
            sf = f;
            const Lanes w46 = k[kW46] * f + q;
            word[16][-i] = w16[0];
            word[46][-i] = w46[0];
            word[18][-i] = w16[1];
            word[60][-i] = w46[1];

            // Late chains.
            const Lanes m56 = Lanes{m70, word[56][-i]};
            const Lanes m55 = Lanes{m69, word[55][-i]};
            const Lanes m57 = Lanes{m71, word[57][-i]};
            const Lanes m58 = Lanes{m72, word[58][-i]};
            const Lanes m53 = Lanes{m67, word[53][-i]};
            const Lanes m54 = Lanes{m68, word[54][-i]};
            const Lanes m21 = M(21, 29);
            const Lanes m23 = M(23, 31);
            const Lanes m25 = M(25, 33);
            const Lanes m27 = M(27, 35);
            const Lanes sa = k[kSa0] * m25 + k[kSa1] * m23;
            const Lanes sb = k[kSb0] * m21 + k[kSb1] * sa;
            const Lanes sc = k[kSc0] * sb + k[kSc1] * m27;
            const Lanes damped = k[kD0] * sc + k[kD1] * ssc + k[kD2] * sd;
            const Lanes shelved = k[kSh0] * damped + k[kSh1] * sd + k[kSh2] * ssh;
            ssc = sc;
            sd = damped;
            ssh = shelved;
            const Lanes m = k[kMa] * (k[kMa0] * m55 + k[kMa1] * m56 + k[kMa2] * m57 + k[kMa3] * m58) +
                            k[kMb] * (k[kMb0] * q + k[kMb1] * m47 + k[kMb2] * m48) +
                            k[kMc] * (k[kMc0] * m17 + k[kMc1] * t) + k[kMd] * (k[kMd0] * m53 + k[kMd1] * m54);
            const Lanes o = k[kOe] * e1 + k[kOm] * (k[kOmm] * m + k[kOms] * shelved);
            const Lanes w24 = k[kW24a] * m25 + k[kW24b] * m23;
            const Lanes w22 = k[kW22a] * m21 + k[kW22b] * sa;
            const Lanes w26 = k[kW26a] * sb + k[kW26b] * m27;
            const Lanes w20 = k[kW20m] * m + k[kW20s] * shelved;
            word[24][-i] = w24[0];
            word[22][-i] = w22[0];
            word[26][-i] = w26[0];
            word[20][-i] = w20[0];
            word[32][-i] = w24[1];
            word[30][-i] = w22[1];
            word[34][-i] = w26[1];
            word[28][-i] = w20[1];

            // Output filters and output.
            const Lanes r = k[kR0] * o + k[kR1] * so + k[kR2] * sr;
            so = o;
            sr = r;
            const Lanes y = (k[kOutWet] * (k[kOutR] * r + k[kOutO] * o) + k[kOutDry] * x) * k[kOutGain];
            out[0] = y[0];
            out[1] = y[1];
        }
        frame += run;
        p = (p + words - static_cast<uint32_t>(run)) % words;
    }

    keepPairedStates(state_, {sx, sh, sg, sp, sq, sm, sf, ssc, sd, ssh, so, sr});
    pos_ = static_cast<int32_t>(p);
}

// Inlined into each form, so that it is compiled for the form's instruction set. Its instances live
// in this file only, so its lambdas may hold the file's own types (the unity build would warn).
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wsubobject-linkage"
template <int32_t kBlockFrames>
LX62_INLINE inline void CEmuSReverb::processChunked(const double* input, double* output, int32_t frames)
{
    using Block = DoubleLanes<kBlockFrames>;
    const Lanes* const k = pairs_.data();
    // The coefficients of each half on their own, for the stages that run frames side by side.
    double halfCoefficients[2][kCoefficientPairs];
    for (size_t n = 0; n < kCoefficientPairs; ++n) {
        halfCoefficients[0][n] = pairs_[n][0];
        halfCoefficients[1][n] = pairs_[n][1];
    }
    const auto words = static_cast<uint32_t>(activeWords_);
    auto [sx, sh, sg, sp, sq, sm, sf, ssc, sd, ssh, so, sr] = pairedStates(state_);
    uint32_t p = static_cast<uint32_t>(pos_);
    std::array<double*, kAddressCount> word{};
    // Per chunk, the word of each register at the chunk's last frame: frame n-1-j of the chunk
    // addresses base[r][j], so each stage walks up through memory.
    std::array<double*, kAddressCount> base{};
    HalfChunk halves[2];
    // The three recursive filters (input, tank, output) each wait for their own previous frame. They
    // run in one loop, so that their waits overlap: the input filters the longest chunk (chunk_
    // frames) ahead of the chunk in hand, no further, so that fewer of them run alone before the
    // first chunk; the output filters one chunk behind it. The input filters' results wait in a
    // ring of frames, numbered from the start of the call.
    const int32_t inputAhead = chunk_;
    constexpr int32_t kRingFrames = 4 * kMaxChunkFrames;
    static_assert(2 * kMaxChunkFrames <= CReverbNoise::kMaxTake);
    Lanes ringX[kRingFrames];
    Lanes ringG[kRingFrames];
    int32_t filtered = 0;
    // The anti-denormal noise of the frames from noiseFrom on, two values a frame.
    const float* noise = nullptr;
    int32_t noiseFrom = 0;
    const auto takeNoise = [&](int32_t from, int32_t count) LX62_INLINE {
        noise = noise_.take(2 * count);
        noiseFrom = from;
    };
    const auto inputStep = [&](int32_t f) LX62_INLINE {
        using FloatPair = float __attribute__((vector_size(8)));
        FloatPair n2;
        std::memcpy(&n2, noise + 2 * (f - noiseFrom), sizeof n2);
        const Lanes x = (Lanes{input[2 * f], input[2 * f + 1]} + __builtin_convertvector(n2, Lanes)) * k[kIn];
        const Lanes h = k[kH0] * x + k[kH1] * sx + k[kH2] * sh;
        const Lanes g = k[kG0] * h + k[kG1] * sh + k[kG2] * sg;
        sx = x;
        sh = h;
        sg = g;
        ringX[f & (kRingFrames - 1)] = x;
        ringG[f & (kRingFrames - 1)] = g;
    };
    // The chunk before the one in hand, whose output filters have not run yet.
    int32_t behindStart = 0;
    int32_t behindFrames = 0;
    // The output filters' results of that chunk, by frame; the output is mixed from them after
    // the loop, eight frames at a time.
    Lanes behindR[kMaxChunkFrames];
    const auto outputStep = [&](int32_t i) LX62_INLINE {
        const int32_t j = behindFrames - 1 - i;
        sr = Lanes{halves[0].preR[j], halves[1].preR[j]} + k[kR2] * sr;
        behindR[i] = sr;
    };
    const Block outWet = acrossFrames<Block>(k[kOutWet]);
    const Block outR = acrossFrames<Block>(k[kOutR]);
    const Block outO = acrossFrames<Block>(k[kOutO]);
    const Block outDry = acrossFrames<Block>(k[kOutDry]);
    const Block outGain = acrossFrames<Block>(k[kOutGain]);
    const auto mixBehind = [&]() LX62_INLINE {
        int32_t i = 0;
        for (; i + kBlockFrames <= behindFrames; i += kBlockFrames) {
            const int32_t f = behindStart + i;
            const int32_t ring = f & (kRingFrames - 1);
            if (ring + kBlockFrames > kRingFrames) {
                break;
            }
            // The frames run down the rows of o.
            const int32_t j = behindFrames - kBlockFrames - i;
            const Block o0 = load<Block>(halves[0].o + j);
            const Block o1 = load<Block>(halves[1].o + j);
            const Block o[2] = {interleaved<0>(o0, o1), interleaved<1>(o0, o1)};
            for (int32_t half = 0; half < 2; ++half) {
                const int32_t at = 2 * (kBlockFrames / 2) * half;
                const Block r = load<Block>(reinterpret_cast<const double*>(behindR + i) + at);
                const Block x = load<Block>(reinterpret_cast<const double*>(ringX + ring) + at);
                store(output + 2 * f + at, (outWet * (outR * r + outO * o[half]) + outDry * x) * outGain);
            }
        }
        for (; i < behindFrames; ++i) {
            const int32_t j = behindFrames - 1 - i;
            const int32_t f = behindStart + i;
            const Lanes o = {halves[0].o[j], halves[1].o[j]};
            const Lanes x = ringX[f & (kRingFrames - 1)];
            const Lanes y =
                (k[kOutWet] * (k[kOutR] * behindR[i] + k[kOutO] * o) + k[kOutDry] * x) * k[kOutGain];
            output[2 * f] = y[0];
            output[2 * f + 1] = y[1];
        }
    };
    takeNoise(0, std::min(frames, inputAhead));
    for (; filtered < std::min(frames, inputAhead); ++filtered) {
        inputStep(filtered);
    }

    for (int32_t frame = 0; frame < frames;) {
        const int32_t run = placeWords(p, frames - frame, word);
        for (int32_t start = 0; start < run;) {
            const int32_t n = std::min(chunk_, run - start);
            for (size_t r = 0; r < base.size(); ++r) {
                base[r] = word[r] - start - (n - 1);
            }
            // The next chunk's words, asked for now: 74 streams are more than the hardware
            // follows on its own.
            for (int32_t l = 0; l < leaderCount_; ++l) {
                prefetchChunkBelow(base[leaders_[static_cast<size_t>(l)]]);
            }
            const int32_t chunkStart = frame + start;
            // body(registers, coefficients, work arrays, j, lanes, walked) of each half in turn, left
            // first, for the chunk's frames in blocks; walked (for nextFrames) starts from the
            // half's lane of state, the value before the chunk, and leaves there the chunk's last.
            const auto eachHalfWalking = [&](Lanes& state, auto&& body) LX62_INLINE {
                for (int32_t half = 0; half < 2; ++half) {
                    const HalfRegisters& R = kHalves[half];
                    const double* c = halfCoefficients[half];
                    HalfChunk& T = halves[half];
                    Block walked = {state[half]};
                    forEachBlockDown<Block>(n, [&](int32_t j, auto lanes)
                                            LX62_INLINE { body(R, c, T, j, lanes, walked); });
                    state[half] = walked[0];
                }
            };
            // The same for stages that hand no filter input on.
            const auto eachHalf = [&](auto&& body) LX62_INLINE {
                Lanes none{};
                eachHalfWalking(none, [&](const HalfRegisters& R, const double* c, HalfChunk& T, int32_t j,
                                          auto lanes, Block&) LX62_INLINE { body(R, c, T, j, lanes); });
            };

            // The input filters' results of the chunk's frames, a block of frames at once where they lie
            // in one piece of the ring.
            for (int32_t i = 0; i < n;) {
                const int32_t r = (chunkStart + i) & (kRingFrames - 1);
                if (i + kBlockFrames <= n && r + kBlockFrames <= kRingFrames) {
                    Block first;
                    Block second;
                    std::memcpy(&first, &ringG[r], sizeof first);
                    std::memcpy(&second, &ringG[r + kBlockFrames / 2], sizeof second);
                    const int32_t j = n - kBlockFrames - i;
                    store(halves[0].g + j, halfDown<0>(first, second));
                    store(halves[1].g + j, halfDown<1>(first, second));
                    i += kBlockFrames;
                } else {
                    const Lanes g = ringG[r];
                    halves[0].g[n - 1 - i] = g[0];
                    halves[1].g[n - 1 - i] = g[1];
                    ++i;
                }
            }

            // Diffusers.
            eachHalf([&](const HalfRegisters& R, const double* c, HalfChunk& T, int32_t j, auto lanes)
                         LX62_INLINE {
                             using V = decltype(lanes);
                             const V g = load<V>(T.g + j);
                             const V d1 = load<V>(base[R.d1] + j);
                             const V d2 = load<V>(base[R.d2] + j);
                             const V d3 = load<V>(base[R.d3] + j);
                             const V u1 = c[kU1d] * d1 + c[kU1g] * g;
                             const V u2 = c[kU2u] * u1 + c[kU2d] * d2;
                             const V u3 = c[kU3d] * d3 + c[kU3u] * u2;
                             store(base[R.w0] + j, c[kW0d] * d1 + c[kW0g] * g);
                             store(base[R.w2] + j, c[kW2a] * (c[kU1d] * d1 + c[kW2g] * g) + c[kW2d] * d2);
                             store(base[R.w4] + j, c[kW4d] * d3 + c[kW4u] * u2);
                             store(base[R.w36] + j, c[kW36u] * u3 + c[kW36g] * g);
                         });

            // Early taps and first tank stage.
            eachHalfWalking(sp, [&](const HalfRegisters& R, const double* c, HalfChunk& T, int32_t j,
                                    auto lanes, Block& walked) LX62_INLINE {
                using V = decltype(lanes);
                const V m40 = load<V>(base[R.m40] + j);
                const V m39 = load<V>(base[R.m39] + j);
                const V m37 = load<V>(base[R.m37] + j);
                const V m38 = load<V>(base[R.m38] + j);
                const V m13 = load<V>(base[R.m13] + j);
                const V e1 = c[kE1a] * m40 + c[kE1b] * m39;
                const V e = c[kEa] * m37 + c[kEb] * m38 + c[kEc] * e1;
                store(base[R.w12] + j, c[kW12m] * m13 + c[kW12e] * e);
                store(T.e1 + j, e1);
                const V pp = c[kPm] * m13 + c[kPe] * e;
                store(T.preQ + j, c[kQ0] * pp + c[kQ1] * nextFrames(pp, walked));
            });

            // Multi-tap lines.
            eachHalfWalking(sm, [&](const HalfRegisters& R, const double* c, HalfChunk& T, int32_t j,
                                    auto lanes, Block& walked) LX62_INLINE {
                using V = decltype(lanes);
                const V m52 = load<V>(base[R.m52] + j);
                const V m49 = load<V>(base[R.m49] + j);
                const V m50 = load<V>(base[R.m50] + j);
                const V m51 = load<V>(base[R.m51] + j);
                const V m59 = load<V>(base[R.m59] + j);
                const V m17 = load<V>(base[R.m17] + j);
                const V t = c[kT0] * m49 + c[kT1] * m50 + c[kT2] * m51 + c[kT3] * m52 + c[kT4] * m59;
                store(base[R.w16] + j, c[kW16m] * m17 + c[kW16t] * t);
                store(T.lineMix + j, c[kMc] * (c[kMc0] * m17 + c[kMc1] * t));
                store(T.preF + j, c[kF0] * m52 + c[kF1] * nextFrames(m52, walked));
            });

            // Late chains up to their filters.
            eachHalfWalking(ssc, [&](const HalfRegisters& R, const double* c, HalfChunk& T, int32_t j,
                                     auto lanes, Block& walked) LX62_INLINE {
                using V = decltype(lanes);
                const V m21 = load<V>(base[R.m21] + j);
                const V m23 = load<V>(base[R.m23] + j);
                const V m25 = load<V>(base[R.m25] + j);
                const V m27 = load<V>(base[R.m27] + j);
                const V sa = c[kSa0] * m25 + c[kSa1] * m23;
                const V sb = c[kSb0] * m21 + c[kSb1] * sa;
                const V sc = c[kSc0] * sb + c[kSc1] * m27;
                store(T.preD + j, c[kD0] * sc + c[kD1] * nextFrames(sc, walked));
                store(base[R.w24] + j, c[kW24a] * m25 + c[kW24b] * m23);
                store(base[R.w22] + j, c[kW22a] * m21 + c[kW22b] * sa);
                store(base[R.w26] + j, c[kW26a] * sb + c[kW26b] * m27);
            });

            // The tank's recursive filters: the terms of their inputs that do not feed back came
            // with the stages above, the feedback runs frame by frame.
            // With them, the input filters of the frames ahead and the output filters of the chunk
            // before.
            const int32_t ahead = std::min(frames, chunkStart + n + inputAhead) - filtered;
            const auto tankStep = [&](int32_t i) LX62_INLINE {
                const int32_t j = n - 1 - i;
                const Lanes q = Lanes{halves[0].preQ[j], halves[1].preQ[j]} + k[kQ2] * sq;
                sq = q;
                const Lanes f = Lanes{halves[0].preF[j], halves[1].preF[j]} + k[kF2] * sf;
                sf = f;
                const Lanes damped = Lanes{halves[0].preD[j], halves[1].preD[j]} + k[kD2] * sd;
                const Lanes shelved = k[kSh0] * damped + k[kSh1] * sd + k[kSh2] * ssh;
                sd = damped;
                ssh = shelved;
                for (int32_t half = 0; half < 2; ++half) {
                    halves[half].q[j] = q[half];
                    halves[half].f[j] = f[half];
                    halves[half].shelved[j] = shelved[half];
                }
            };
            takeNoise(filtered, ahead);
            // Each filter runs its frames in order; as many of them as can run in one loop with
            // another filter's, so that their waits for their previous frame overlap.
            int32_t inputDone = 0;
            int32_t tankDone = 0;
            int32_t outputDone = 0;
            if (behindFrames > 0) {
                tankDone = outputDone = std::min(n, behindFrames);
                inputDone = std::min(ahead, tankDone);
                for (int32_t i = 0; i < inputDone; ++i) {
                    inputStep(filtered + i);
                    outputStep(i);
                    tankStep(i);
                }
                for (int32_t i = inputDone; i < tankDone; ++i) {
                    outputStep(i);
                    tankStep(i);
                }
            } else {
                tankDone = inputDone = std::min(n, ahead);
                for (int32_t i = 0; i < tankDone; ++i) {
                    inputStep(filtered + i);
                    tankStep(i);
                }
            }
            for (int32_t i = inputDone; i < ahead; ++i) {
                inputStep(filtered + i);
            }
            for (int32_t i = outputDone; i < behindFrames; ++i) {
                outputStep(i);
            }
            for (int32_t i = tankDone; i < n; ++i) {
                tankStep(i);
            }

            mixBehind();

            // The late mixes, the writes that wait for the filters, and the output filters' terms
            // that do not feed back. The multi-tap line's taps 47 and 48 are read here, where they
            // are used, rather than handed on through work arrays.
            eachHalfWalking(so, [&](const HalfRegisters& R, const double* c, HalfChunk& T, int32_t j,
                                    auto lanes, Block& walked) LX62_INLINE {
                using V = decltype(lanes);
                const V q = load<V>(T.q + j);
                const V shelved = load<V>(T.shelved + j);
                const V m =
                    c[kMa] * (c[kMa0] * load<V>(base[R.mix[0]] + j) + c[kMa1] * load<V>(base[R.mix[1]] + j) +
                              c[kMa2] * load<V>(base[R.mix[2]] + j) + c[kMa3] * load<V>(base[R.mix[3]] + j)) +
                    c[kMb] * (c[kMb0] * q + c[kMb1] * load<V>(base[R.m47] + j) +
                              c[kMb2] * load<V>(base[R.m48] + j)) +
                    load<V>(T.lineMix + j) +
                    c[kMd] * (c[kMd0] * load<V>(base[R.mix[4]] + j) + c[kMd1] * load<V>(base[R.mix[5]] + j));
                store(base[R.w46] + j, c[kW46] * load<V>(T.f + j) + q);
                const V o = c[kOe] * load<V>(T.e1 + j) + c[kOm] * (c[kOmm] * m + c[kOms] * shelved);
                store(T.o + j, o);
                store(base[R.w20] + j, c[kW20m] * m + c[kW20s] * shelved);
                store(T.preR + j, c[kR0] * o + c[kR1] * nextFrames(o, walked));
            });
            filtered += ahead;
            behindStart = chunkStart;
            behindFrames = n;
            start += n;
        }
        frame += run;
        p = (p + words - static_cast<uint32_t>(run)) % words;
    }
    for (int32_t i = 0; i < behindFrames; ++i) {
        outputStep(i);
    }
    mixBehind();

    keepPairedStates(state_, {sx, sh, sg, sp, sq, sm, sf, ssc, sd, ssh, so, sr});
    pos_ = static_cast<int32_t>(p);
}
#pragma GCC diagnostic pop

LX62_REVERB_AVX512 void CEmuSReverb::processChunkedAvx512(const double* input, double* output, int32_t frames)
{
    processChunked<8>(input, output, frames);
}

LX62_REVERB_AVX2 void CEmuSReverb::processChunkedAvx2(const double* input, double* output, int32_t frames)
{
    processChunked<4>(input, output, frames);
}

void CEmuSReverb::processChunkedSse2(const double* input, double* output, int32_t frames)
{
    processChunked<2>(input, output, frames);
}

void CEmuSReverb::processInOrder(const double* input, double* output, int32_t frames)
{
    // Local copies keep the registers out of the way of the memory stores. This order-keeping form
    // serves registers that defeat the paired network (only tests write such), so its set-up
    // cost does not matter.
    const std::array<double, kCoefficientCount> c = coefficientRegisters_;
    // The network's factors of 2 and 4 folded into the coefficients: scaling by a power of two
    // is exact, so the results are bit for bit those of the formulas as written.
    std::array<double, kCoefficientCount> c2{};
    for (size_t n = 0; n < c2.size(); ++n) {
        c2[n] = 2.0 * c[n];
    }
    const double outputGainL = 4.0 * c[2];
    const double outputGainR = 4.0 * c[3];
    std::array<double, kStateWords> s = state_;
    const auto words = static_cast<uint32_t>(activeWords_);
    uint32_t p = static_cast<uint32_t>(pos_);
    // The word of each address register at the start of a run; it moves one word down per
    // sample, so within a run in which no register's word passes the start of the memory,
    // M(A[n]) is word[n][-i] without any wrapping arithmetic.
    std::array<double*, kAddressCount> word{};

    for (int32_t frame = 0; frame < frames;) {
        const int32_t run = placeWords(p, frames - frame, word);
        for (int32_t i = 0; i < run; ++i, ++frame) {
            const auto M = [&](size_t n) -> double { return word[n][-i]; };
            const auto W = [&](size_t n, double v) { word[n][-i] = v; };

            // 1. Input.
            const double xL = (input[2 * frame] + noise_.draw()) * c[0];
            const double xR = (input[2 * frame + 1] + noise_.draw()) * c[1];

            // 2. Left input filters.
            const double hL = c[4] * xL + c[5] * s[0] + c[6] * s[1];
            const double gL = c[7] * hL + c[8] * s[1] + c[9] * s[2];
            s[0] = xL;
            s[1] = hL;
            s[2] = gL;

            // 3. Left diffuser.
            {
                const double d1 = M(1);
                const double d2 = M(3);
                const double d3 = M(5);
                const double u1 = c2[48] * d1 + c2[46] * gL;
                const double u2 = c2[50] * u1 + c2[52] * d2;
                const double u3 = c2[57] * d3 + c2[55] * u2;
                W(0, c2[49] * d1 + c2[47] * gL);
                W(2, c2[51] * (c2[48] * d1 + c2[54] * gL) + c2[53] * d2);
                W(4, c2[58] * d3 + c2[56] * u2);
                W(36, c[121] * u3 + c[120] * gL);
            }

            // 4. Right input filters.
            const double hR = c[10] * xR + c[11] * s[3] + c[12] * s[4];
            const double gR = c[13] * hR + c[14] * s[4] + c[15] * s[5];
            s[3] = xR;
            s[4] = hR;
            s[5] = gR;

            // 5. Right diffuser.
            {
                const double d1 = M(7);
                const double d2 = M(9);
                const double d3 = M(11);
                const double u1 = c2[61] * d1 + c2[59] * gR;
                const double u2 = c2[63] * u1 + c2[65] * d2;
                const double u3 = c2[70] * d3 + c2[68] * u2;
                W(6, c2[62] * d1 + c2[60] * gR);
                W(8, c2[64] * (c2[61] * d1 + c2[67] * gR) + c2[66] * d2);
                W(10, c2[71] * d3 + c2[69] * u2);
                W(41, c[123] * u3 + c[122] * gR);
            }

            // 6. Left early taps and first tank stage.
            const double m40 = M(40);
            const double m39 = M(39);
            const double m37 = M(37);
            const double m38 = M(38);
            const double m13 = M(13);
            const double e1 = c[127] * m40 + c[126] * m39;
            const double eL = c[124] * m37 + c[125] * m38 + c[128] * e1;
            W(12, c2[75] * m13 + c2[73] * eL);
            const double pL = c2[74] * m13 + c2[72] * eL;
            const double qL = c[16] * pL + c[17] * s[6] + c[18] * s[7];
            s[6] = pL;
            s[7] = qL;

            // 7. Right early taps and first tank stage.
            const double m44 = M(44);
            const double m45 = M(45);
            const double m42 = M(42);
            const double m43 = M(43);
            const double m15 = M(15);
            const double e2 = c[131] * m44 + c[132] * m45;
            const double eR = c[129] * m42 + c[130] * m43 + c[133] * e2;
            W(14, c2[79] * m15 + c2[77] * eR);
            const double pR = c2[78] * m15 + c2[76] * eR;
            const double qR = c[16] * pR + c[17] * s[8] + c[18] * s[9];
            s[8] = pR;
            s[9] = qR;

            // 8. Left multi-tap line.
            const double m47 = M(47);
            const double m48 = M(48);
            const double m52 = M(52);
            const double m49 = M(49);
            const double m50 = M(50);
            const double m51 = M(51);
            const double m59 = M(59);
            const double m17 = M(17);
            const double tL = c[137] * m49 + c[138] * m50 + c[139] * m51 + c[140] * m52 + c[147] * m59;
            W(16, c2[83] * m17 + c2[81] * tL);
            const double fL = c[22] * m52 + c[23] * s[10] + c[24] * s[11];
            s[10] = m52;
            s[11] = fL;
            W(46, c[148] * fL + qL);

            // 9. Right multi-tap line.
            const double m70 = M(70);
            const double m69 = M(69);
            const double m71 = M(71);
            const double m72 = M(72);
            const double m67 = M(67);
            const double m68 = M(68);
            const double m61 = M(61);
            const double m62 = M(62);
            const double m66 = M(66);
            const double m63 = M(63);
            const double m64 = M(64);
            const double m65 = M(65);
            const double m73 = M(73);
            const double m19 = M(19);
            const double tR = c[152] * m63 + c[153] * m64 + c[154] * m65 + c[155] * m66 + c[162] * m73;
            W(18, c2[87] * m19 + c2[85] * tR);
            const double fR = c[25] * m66 + c[26] * s[12] + c[27] * s[13];
            s[12] = m66;
            s[13] = fR;
            W(60, c[163] * fR + qR);

            // 10. Left late chain.
            const double m56 = M(56);
            const double m55 = M(55);
            const double m57 = M(57);
            const double m58 = M(58);
            const double m53 = M(53);
            const double m54 = M(54);
            const double m21 = M(21);
            const double m23 = M(23);
            const double m25 = M(25);
            const double m27 = M(27);
            double oL = 0.0;
            {
                const double sa = c2[98] * m25 + c2[96] * m23;
                const double sb = c2[92] * m21 + c2[94] * sa;
                const double sc = c2[100] * sb + c2[102] * m27;
                const double damped = c[28] * sc + c[29] * s[14] + c[30] * s[15];
                const double shelved = c[31] * damped + c[32] * s[15] + c[33] * s[16];
                s[14] = sc;
                s[15] = damped;
                s[16] = shelved;
                const double mL = c[171] * (c[158] * m69 + c[159] * m70 + c[160] * m71 + c[161] * m72) +
                                  c[164] * (c[134] * qL + c[135] * m47 + c[136] * m48) +
                                  c[165] * (c2[82] * m17 + c2[80] * tL) +
                                  c[170] * (c[156] * m67 + c[157] * m68);
                oL = c2[172] * e1 + c2[173] * (c2[88] * mL + c2[90] * shelved);
                W(24, c2[99] * m25 + c2[97] * m23);
                W(22, c2[93] * m21 + c2[95] * sa);
                W(26, c2[101] * sb + c2[103] * m27);
                W(20, c2[89] * mL + c2[91] * shelved);
            }

            // 11. Right late chain.
            double oR = 0.0;
            {
                const double m29 = M(29);
                const double m31 = M(31);
                const double m33 = M(33);
                const double m35 = M(35);
                const double sa = c2[114] * m33 + c2[112] * m31;
                const double sb = c2[108] * m29 + c2[110] * sa;
                const double sc = c2[118] * m35 + c2[116] * sb;
                const double damped = c[37] * sc + c[38] * s[17] + c[39] * s[18];
                const double shelved = c[40] * damped + c[41] * s[18] + c[42] * s[19];
                s[17] = sc;
                s[18] = damped;
                s[19] = shelved;
                const double mR = c[167] * (c[143] * m55 + c[144] * m56 + c[145] * m57 + c[146] * m58) +
                                  c[168] * (c[149] * qR + c[150] * m61 + c[151] * m62) +
                                  c[169] * (c2[86] * m19 + c2[84] * tR) +
                                  c[166] * (c[141] * m53 + c[142] * m54);
                oR = c2[174] * e2 + c2[175] * (c2[104] * mR + c2[106] * shelved);
                W(32, c2[115] * m33 + c2[113] * m31);
                W(30, c2[109] * m29 + c2[111] * sa);
                W(34, c2[119] * m35 + c2[117] * sb);
                W(28, c2[107] * shelved + c2[105] * mR);
            }

            // 12. Output filters.
            const double rL = c[34] * oL + c[35] * s[20] + c[36] * s[21];
            const double rR = c[43] * oR + c[44] * s[22] + c[45] * s[23];
            s[20] = oL;
            s[21] = rL;
            s[22] = oR;
            s[23] = rR;

            // 13. Output.
            output[2 * frame] = (c[181] * (c[176] * rL + c[177] * oL) + c[180] * xL) * outputGainL;
            output[2 * frame + 1] = (c[183] * (c[178] * rR + c[179] * oR) + c[182] * xR) * outputGainR;
        }
        p = (p + words - static_cast<uint32_t>(run)) % words;
    }

    state_ = s;
    pos_ = static_cast<int32_t>(p);
}
