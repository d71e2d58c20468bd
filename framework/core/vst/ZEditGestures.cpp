#include "framework/core/vst/ZEditGestures.h"

#include <algorithm>
#include <chrono>

namespace Korvat::Vst {

namespace {

bool contains(const std::vector<uint32_t>& ids, uint32_t id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Wraps with the tick count; 0 stands for "none pending", so a begin never records it.
uint32_t nonZero(uint32_t tick)
{
    return tick != 0 ? tick : 1;
}

// Elapsed time in modular arithmetic, so a tick count that wraps closes nothing early.
bool idleTooLong(uint32_t last, uint32_t now)
{
    return last != 0 && static_cast<uint32_t>(now - last) > ZEditGestures::kIdleCloseMs;
}

} // namespace

ZEditGestures::ZEditGestures(Sink& sink, std::function<uint32_t()> clock)
    : sink(sink), clock(std::move(clock))
{
}

uint32_t ZEditGestures::steadyTicks()
{
    using namespace std::chrono;
    return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void ZEditGestures::beginGuiEdit(uint32_t id)
{
    std::erase(expectedGuiEdits, id);
    if (!contains(guiEdits, id)) {
        // The controller's gesture of the id (a change from the device) ends before the user's
        // begins: a host records the user's touch apart from what the device did.
        endAutoEdit(id);
        guiEdits.push_back(id);
        sink.beginEdit(id);
    }
    lastGuiEditTick = nonZero(clock());
}

void ZEditGestures::expectGuiEdit(uint32_t id)
{
    if (!contains(guiEdits, id) && !contains(expectedGuiEdits, id)) {
        expectedGuiEdits.push_back(id);
    }
}

void ZEditGestures::endGuiEdit(uint32_t id)
{
    std::erase(expectedGuiEdits, id);
    if (contains(guiEdits, id)) {
        sink.endEdit(id);
        std::erase(guiEdits, id);
    }
    std::erase(autoEdits, id);
}

bool ZEditGestures::hasGuiEdit(uint32_t id) const
{
    return contains(guiEdits, id);
}

void ZEditGestures::endAllGuiEdits()
{
    expectedGuiEdits.clear();
    while (!guiEdits.empty()) {
        endGuiEdit(guiEdits.back());
    }
}

void ZEditGestures::beginAutoEdit(uint32_t id)
{
    if (contains(expectedGuiEdits, id)) {
        // Moved along with the user's gesture: it ends with it.
        std::erase(expectedGuiEdits, id);
        beginGuiEdit(id);
        return;
    }
    if (!contains(autoEdits, id) && !contains(guiEdits, id)) {
        autoEdits.push_back(id);
        sink.beginEdit(id);
    }
    lastAutoEditTick = nonZero(clock());
}

void ZEditGestures::endAutoEdit(uint32_t id)
{
    if (!contains(autoEdits, id)) {
        return;
    }
    std::erase(autoEdits, id);
    if (!contains(guiEdits, id)) {
        sink.endEdit(id);
    }
}

void ZEditGestures::endAllAutoEdits()
{
    while (!autoEdits.empty()) {
        endAutoEdit(autoEdits.back());
    }
}

void ZEditGestures::onTimer()
{
    const uint32_t now = clock();
    if (!guiHeld && idleTooLong(lastGuiEditTick, now)) {
        endAllGuiEdits();
        lastGuiEditTick = 0;
    }
    if (idleTooLong(lastAutoEditTick, now)) {
        endAllAutoEdits();
        lastAutoEditTick = 0;
    }
}

} // namespace Korvat::Vst
