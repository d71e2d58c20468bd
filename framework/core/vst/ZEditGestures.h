// The host edit gestures of a controller: beginEdit/endEdit kept balanced per id, gestures the
// user opened in the editor told apart from those the controller opened for changes it made
// itself, and both closed lazily 2000 ms after the last begin of their kind, but never a user's
// gesture while the user holds the control. A user's gesture is a gesture of its own: one that
// begins on a parameter the controller's gesture still holds ends that one first.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace Korvat::Vst {

// Host UI thread only (the editor, the host's calls and the controller's 20 ms timer).
class ZEditGestures
{
public:
    class Sink
    {
    public:
        virtual ~Sink() = default;
        virtual void beginEdit(uint32_t id) = 0;
        virtual void endEdit(uint32_t id) = 0;
    };

    static constexpr uint32_t kIdleCloseMs = 2000;

    // The clock answers milliseconds; the default is a steady clock taken as uint32.
    explicit ZEditGestures(Sink& sink, std::function<uint32_t()> clock = steadyTicks);

    void beginGuiEdit(uint32_t id);
    // A parameter that may move along with the user's gesture (a linked one): its gesture
    // begins as part of the user's only when the controller changes it (beginAutoEdit), so the
    // host never sees a gesture without a value.
    void expectGuiEdit(uint32_t id);
    void endGuiEdit(uint32_t id);
    void endAllGuiEdits();
    void beginAutoEdit(uint32_t id);
    void endAutoEdit(uint32_t id);
    void endAllAutoEdits();
    // Whether the user holds a control (a button or key down): the timer leaves the user's
    // gestures open meanwhile, however long since their last begin.
    void setGuiHeld(bool held) { guiHeld = held; }
    // The 20 ms timer: ends every gesture of a kind whose last begin lies over 2000 ms back.
    void onTimer();

    bool hasOpenEdits() const { return !guiEdits.empty() || !autoEdits.empty(); }
    bool hasGuiEdit(uint32_t id) const;
    static uint32_t steadyTicks();

private:
    Sink& sink;
    std::function<uint32_t()> clock;
    std::vector<uint32_t> guiEdits;
    std::vector<uint32_t> autoEdits;
    std::vector<uint32_t> expectedGuiEdits;
    uint32_t lastGuiEditTick = 0; // 0: none pending
    uint32_t lastAutoEditTick = 0;
    bool guiHeld = false;
};

} // namespace Korvat::Vst
