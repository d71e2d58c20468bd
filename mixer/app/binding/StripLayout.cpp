#include "mixer/app/binding/StripLayout.h"

#include <array>

namespace StripLayout {

namespace {

struct Strip
{
    const char* name;
    const char* pairedName;
    bool phaseSwitch;
    bool hpfSwitch;
    int inputKind;
    int phantomGroup; // -1: none
};

constexpr std::array<Strip, kStripCount> kStrips{{
    {"ANLG 1", "ANLG1 + ANLG2", true, true, 0, 0},
    {"ANLG 2", "ANLG1 + ANLG2", true, true, 0, 0},
    {"ANLG 3", "ANLG3 + ANLG4", true, true, 0, 1},
    {"ANLG 4", "ANLG3 + ANLG4", true, true, 0, 1},
    {"ANLG 5", "ANLG5 + ANLG6", true, false, 1, -1},
    {"ANLG 6", "ANLG5 + ANLG6", true, false, 1, -1},
    {"DAW", "DAW", false, false, -1, -1},
    {"DAW", "DAW", false, false, -1, -1},
    {"MASTER", "MASTER", false, false, -1, -1},
    {"MASTER", "MASTER", false, false, -1, -1},
}};

const Strip* stripAt(int strip)
{
    if (strip < 0 || strip >= kStripCount) {
        return nullptr;
    }
    return &kStrips[static_cast<size_t>(strip)];
}

} // namespace

bool isInputChannel(int channel)
{
    return channel >= 0 && channel < kInputChannelCount;
}

uint16_t elementOf(int strip)
{
    return isInputChannel(strip) ? static_cast<uint16_t>(strip) : 0;
}

int inputChannelOf(int strip)
{
    return isInputChannel(strip) ? strip : -1;
}

QString stripName(int strip)
{
    const Strip* layout = stripAt(strip);
    return layout != nullptr ? QString::fromLatin1(layout->name) : QString();
}

QString channelName(int strip, bool paired)
{
    const Strip* layout = stripAt(strip);
    if (layout == nullptr) {
        return {};
    }
    return QString::fromLatin1(paired ? layout->pairedName : layout->name);
}

bool hasPhaseSwitch(int strip)
{
    const Strip* layout = stripAt(strip);
    return layout != nullptr && layout->phaseSwitch;
}

bool hasHpfSwitch(int strip)
{
    const Strip* layout = stripAt(strip);
    return layout != nullptr && layout->hpfSwitch;
}

int inputKind(int strip)
{
    const Strip* layout = stripAt(strip);
    return layout != nullptr ? layout->inputKind : -1;
}

bool phantomGroup(int strip, int* group)
{
    const Strip* layout = stripAt(strip);
    if (layout == nullptr || layout->phantomGroup < 0) {
        return false;
    }
    if (group != nullptr) {
        *group = layout->phantomGroup;
    }
    return true;
}

} // namespace StripLayout
