// The mixer's strips and what each shows: strips 0..5 the analog inputs 1 to 6 (device elements
// 0..5), 6 and 7 the DAW return, 8 and 9 the master (element 0). The model hub and the objects it
// owns read the layout here, so none of them needs the hub for it.
#pragma once

#include <QString>

#include <cstdint>

namespace StripLayout {

inline constexpr int kInputChannelCount = 6;
inline constexpr int kStripCount = 10;

bool isInputChannel(int channel);
uint16_t elementOf(int strip);
// The input channel of the strip; -1 for the DAW and master strips.
int inputChannelOf(int strip);
QString stripName(int strip);
QString channelName(int strip, bool paired);
bool hasPhaseSwitch(int strip);
bool hasHpfSwitch(int strip);
// The input icon of the strip: 0 analog, 1 line, -1 none.
int inputKind(int strip);
// The element of the +48V switch that the strip shows; false when it has none.
bool phantomGroup(int strip, int* group);

} // namespace StripLayout
