// Morph data between the library, the device and the effect, as the editor applies it: the data
// chosen in the browser goes to the device first and into the effect only when the device took
// it; the device's morph name selects the library file of exactly that name. GUI thread only.
#pragma once

#include <cstdint>
#include <string>

namespace lx62::chstrip {

class VLRD_Data;
class VLRD_Manager;
class ZChannel_StripEffect;

// The library's current entry (a file chosen in the browser) to the device, then into the
// effect: table, name, and the morph applied again at `morphValue` (normalized). Answers the
// device side's result: 0 applied; 1 not a 512-byte block, 2 not a morph-data block, 3 the device
// refused, 4 no device. On anything but 0 the effect keeps its table and name and the library's
// current entry goes back to `loaded` (the entry before the choice), so nothing changes.
// Nothing is current or a folder is current: -1, nothing done.
int applyChosenMorphData(VLRD_Manager& manager, ZChannel_StripEffect& effect, VLRD_Data* loaded,
                         float morphValue);

// What a result of applyChosenMorphData means for morph data of that name; empty for 0 and -1.
std::string morphApplyMessage(int result, const std::string& name);
// The same in a few words, as the name button shows it; empty for 0 and -1.
std::string morphApplyNotice(int result);

// The library entry of the device's morph data becomes the current entry (the tree collapses
// when the device holds none), and its block and name go into the effect (null: none). Only a
// file of exactly the device's name counts; without one nothing is loaded into the effect.
void refreshMorphName(VLRD_Manager& manager, ZChannel_StripEffect* effect);

} // namespace lx62::chstrip
