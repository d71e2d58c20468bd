#include "sdk/kvp/ZOldMidiEvent.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Korvat;

namespace {

std::vector<int> heldList(const ZMidiEvent& midi)
{
    std::vector<int> notes;
    for (int i = 0; i < midi.heldCount(); ++i) {
        notes.push_back(midi.heldNote(i));
    }
    return notes;
}

} // namespace

TEST(ZMidiEvent, StartsEmpty)
{
    ZMidiEvent midi;
    EXPECT_EQ(midi.heldCount(), 0);
    EXPECT_EQ(midi.lastNote(), 255);
    EXPECT_EQ(midi.heldNote(0), 255);
    EXPECT_EQ(midi.controller(7), 0);
    EXPECT_EQ(midi.pitchBend(), 8192);
}

TEST(ZMidiEvent, HeldListKeepsPressOrder)
{
    ZMidiEvent midi;
    midi.dispatch(0x90, 60, 100, 0);
    midi.dispatch(0x91, 64, 90, 10);
    midi.dispatch(0x92, 67, 80, 20);
    midi.dispatch(0x80, 64, 0, 30);
    midi.beginBlock();
    EXPECT_EQ(heldList(midi), (std::vector<int>{60, 67}));
    EXPECT_EQ(midi.lastNote(), 67);
    EXPECT_EQ(midi.velocity(67), 80);
    EXPECT_FALSE(midi.isOn(64));
    EXPECT_EQ(midi.heldNote(2), 255);
    midi.endBlock();

    midi.dispatch(0x80, 60, 0, 0);
    midi.dispatch(0x80, 67, 0, 0);
    midi.beginBlock();
    EXPECT_EQ(midi.heldCount(), 0);
    EXPECT_EQ(midi.lastNote(), 255);
}

TEST(ZMidiEvent, NoteOnWithVelocityZeroIsNoteOff)
{
    ZMidiEvent viaOff;
    ZMidiEvent viaZero;
    for (ZMidiEvent* midi : {&viaOff, &viaZero}) {
        midi->dispatch(0x90, 60, 100, 0);
        midi->dispatch(0x90, 62, 100, 0);
    }
    viaOff.dispatch(0x80, 60, 64, 5);
    viaZero.dispatch(0x90, 60, 0, 5);
    viaOff.beginBlock();
    viaZero.beginBlock();
    EXPECT_EQ(heldList(viaOff), heldList(viaZero));
    EXPECT_EQ(viaZero.velocity(60), 0);
    EXPECT_EQ(heldList(viaZero), (std::vector<int>{62}));
}

TEST(ZMidiEvent, RepressedNoteMovesToTheEnd)
{
    ZMidiEvent midi;
    midi.dispatch(0x90, 60, 100, 0);
    midi.dispatch(0x90, 62, 100, 0);
    midi.dispatch(0x90, 60, 50, 0);
    midi.beginBlock();
    EXPECT_EQ(heldList(midi), (std::vector<int>{62, 60}));
    EXPECT_EQ(midi.velocity(60), 50);
}

TEST(ZMidiEvent, StatesAtSampleOffsetsWithinTheBlock)
{
    ZMidiEvent midi;
    midi.dispatch(0x90, 60, 100, 64);
    midi.dispatch(0xB0, 7, 99, 32);
    midi.dispatch(0x80, 60, 0, 128);
    EXPECT_FALSE(midi.isOnAt(60, 100)); // not published before the block starts
    midi.beginBlock();
    EXPECT_FALSE(midi.isOnAt(60, 63));
    EXPECT_TRUE(midi.isOnAt(60, 64));
    EXPECT_EQ(midi.velocityAt(60, 127), 100);
    EXPECT_FALSE(midi.isOnAt(60, 128));
    EXPECT_EQ(midi.heldCountAt(100), 1);
    EXPECT_EQ(midi.lastNoteAt(100), 60);
    EXPECT_EQ(midi.controllerAt(7, 31), 0);
    EXPECT_EQ(midi.controllerAt(7, 32), 99);
    midi.endBlock();

    midi.beginBlock(); // nothing new: the previous block's end state holds throughout
    EXPECT_FALSE(midi.isOnAt(60, 0));
    EXPECT_EQ(midi.controllerAt(7, 0), 99);
}

TEST(ZMidiEvent, PitchBendCombinesSevenBitHalves)
{
    struct Case
    {
        int32 lsb;
        int32 msb;
        int16 value;
    };
    const Case cases[] = {
        {0x7F, 0x7F, 16383}, {0, 0x40, 8192}, {0, 0, 0}, {0x7F, 0x3F, 8191}, {0xFF, 0xFF, 16383}};
    for (const Case& c : cases) {
        ZMidiEvent midi;
        midi.dispatch(0xE3, c.lsb, c.msb, 0);
        midi.beginBlock();
        EXPECT_EQ(midi.pitchBend(), c.value) << c.lsb << "/" << c.msb;
    }
}

TEST(ZMidiEvent, ControllerNumber123EndsAllNotes)
{
    ZMidiEvent allOff;
    allOff.dispatch(0x90, 60, 100, 0);
    allOff.dispatch(0x90, 61, 100, 0);
    allOff.dispatch(0xBF, 123, 0, 10); // any channel
    allOff.beginBlock();
    EXPECT_EQ(allOff.heldCountAt(9), 2);
    EXPECT_EQ(allOff.heldCountAt(10), 0);
    EXPECT_FALSE(allOff.isOn(60));

    ZMidiEvent valueOnly;
    valueOnly.dispatch(0x90, 60, 100, 0);
    valueOnly.dispatch(0xB0, 7, 123, 10); // value 123 on another controller
    valueOnly.beginBlock();
    EXPECT_EQ(valueOnly.heldCount(), 1);
    EXPECT_EQ(valueOnly.controller(7), 123);
}

TEST(ZMidiEvent, OutOfRangeDataIsIgnored)
{
    ZMidiEvent midi;
    midi.dispatch(0x90, 200, 100, 0);
    midi.dispatch(0x90, -1, 100, 0);
    midi.dispatch(0xB0, 128, 5, 0);
    midi.dispatch(0x90, 61, 300, 0); // velocity limited to 127
    midi.dispatch(0xB0, 1, 999, 0);  // controller value limited to 127
    midi.dispatch(0xA0, 60, 100, 0); // other status bytes are ignored
    midi.beginBlock();
    EXPECT_EQ(heldList(midi), (std::vector<int>{61}));
    EXPECT_EQ(midi.velocity(61), 127);
    EXPECT_EQ(midi.controller(1), 127);
    EXPECT_EQ(midi.velocity(200), 0);
    EXPECT_EQ(midi.controllerAt(-3, 0), 0);
}

TEST(ZMidiEvent, HasChangedComparesWithTheLastPoll)
{
    ZMidiEvent midi;
    midi.dispatch(0x90, 60, 100, 16);
    midi.beginBlock();
    EXPECT_FALSE(midi.hasChanged(0));
    EXPECT_TRUE(midi.hasChanged(16));
    EXPECT_FALSE(midi.hasChanged(20));
}

TEST(ZMidiEvent, TheHeldListStopsAt127Notes)
{
    ZMidiEvent midi;
    for (int note = 0; note < 128; ++note) {
        midi.dispatch(0x90, note, 1, 0);
        if (note % 100 == 99) {
            midi.beginBlock();
            midi.endBlock();
        }
    }
    midi.beginBlock();
    EXPECT_EQ(midi.heldCount(), 127);
    EXPECT_TRUE(midi.isOn(127)); // velocity set, not listed
    EXPECT_EQ(midi.lastNote(), 126);
}

TEST(ZTemplateMidiBufferInfo, PublishesWhatWasWrittenSinceTheLastBlock)
{
    ZTemplateMidiBufferInfo<int16, 256> ring(1);
    ring.write(2, 10);
    ring.write(3, 40);
    EXPECT_EQ(ring.pendingCount(), 0);
    EXPECT_EQ(ring.latestState(), 3);
    ring.beginBlock();
    EXPECT_EQ(ring.pendingCount(), 2);
    EXPECT_EQ(ring.startState(), 1);
    EXPECT_EQ(ring.endState(), 3);
    EXPECT_EQ(ring.nextTime(0), 10);
    EXPECT_EQ(ring.nextTime(10), 40);
    EXPECT_EQ(ring.nextTime(40), -1);
    int16 out = 0;
    ring.stateAt(out, 39);
    EXPECT_EQ(out, 2);
    ring.copyStart(out);
    EXPECT_EQ(out, 1);
    ring.endBlock();
    EXPECT_EQ(ring.pendingCount(), 0);
    ring.beginBlock();
    EXPECT_EQ(ring.startState(), 3);
}

TEST(ZOldMidiEvent, RemembersTimeAndController)
{
    ZOldMidiEvent midi;
    midi.dispatch(0x90, 67, 100, 0);
    midi.dispatch(0x90, 60, 100, 8);
    midi.dispatch(0xB0, 74, 42, 8);
    midi.beginBlock();
    uint8 notes[128];
    EXPECT_EQ(midi.listNotesAt(8, notes), 2);
    EXPECT_EQ(notes[0], 60);
    EXPECT_EQ(notes[1], 67);
    EXPECT_EQ(midi.heldNoteAtRemembered(1), 60); // the time remembered by listNotesAt
    EXPECT_EQ(midi.noteCountAt(0), 1);
    EXPECT_EQ(midi.heldNoteAtRemembered(1), 255);
    EXPECT_EQ(midi.listNotes(notes), 2);
    EXPECT_EQ(midi.lastNoteAtValue(8), 60);
    midi.setControllerNumber(74);
    EXPECT_EQ(midi.rememberedControllerAt(7), 0);
    EXPECT_EQ(midi.rememberedControllerAt(8), 42);
    EXPECT_EQ(midi.controllerValueAt(74, 8), 42);
    EXPECT_TRUE(midi.hasChangedAt(8));
}
