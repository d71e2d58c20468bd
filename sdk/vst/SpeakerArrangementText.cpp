#include "sdk/vst/SpeakerArrangementText.h"

namespace Korvat::Vst {

namespace {

struct ArrangementText
{
    SpeakerArrangement arrangement;
    const char8* text;
};

// Kept as the names have always been, including the two doubled top-front and top-side names.
constexpr ArrangementText kTexts[] = {
    {0x80000, "M"},
    {0x3, "L R"},
    {0x7, "L R C"},
    {0xC, "C LFE"},
    {0xF, "L R C LFE"},
    {0x30, "Ls Rs"},
    {0x33, "L R Ls Rs"},
    {0x37, "L R C Ls Rs"},
    {0x3B, "L R LFE Ls Rs"},
    {0x3F, "L R C LFE Ls Rs"},
    {0xC0, "Lc Rc"},
    {0xF7, "L R C Ls Rs Lc Rc"},
    {0xFF, "L R C LFE Ls Rs Lc Rc"},
    {0x103, "L R S"},
    {0x107, "L R C S"},
    {0x10B, "L R LFE S"},
    {0x10F, "L R C LFE S"},
    {0x137, "L R C Ls Rs Cs"},
    {0x13F, "L R C LFE Ls Rs Cs"},
    {0x1F7, "L R C Ls Rs Lc Rc Cs"},
    {0x1FF, "L R C LFE Ls Rs Lc Rc Cs"},
    {0x600, "Sl Sr"},
    {0x633, "L R Ls Rs Sl Sr"},
    {0x637, "L R C Ls Rs Sl Sr"},
    {0x63B, "L R LFE Ls Rs Sl Sr"},
    {0x63F, "L R C LFE Ls Rs Sl Sr"},
    {0x737, "L R C Ls Rs Cs Sl Sr"},
    {0x73F, "L R C LFE Ls Rs Cs Sl Sr"},
    {0x93F, "L R C LFE Ls Rs Cs Tm"},
    {0x213F, "L R C LFE Ls Rs Cs Tfc"},
    {0x503F, "L R C LFE Ls Rs Tfl Tfl"},
    {0x2D033, "L R Ls Rs Tfl Tfr Trl Trr"},
    {0x2D037, "L R C Ls Rs Tfl Tfr Trl Trr"},
    {0x2D03F, "L R C LFE Ls Rs Tfl Tfr Trl Trr"},
    {0x2D837, "L R C Ls Rs Tm Tfl Tfr Trl Trr"},
    {0x2D83F, "L R C LFE Ls Rs Tm Tfl Tfr Trl Trr"},
    {0x2F837, "L R C Ls Rs Tm Tfl Tfc Tfr Trl Trr"},
    {0x2F83F, "L R C LFE Ls Rs Tm Tfl Tfc Tfr Trl Trr"},
    {0x3F937, "L R C Ls Rs Cs Tm Tfl Tfc Tfr Trl Trc Trr"},
    {0x3F93F, "L R C LFE Ls Rs Cs Tm Tfl Tfc Tfr Trl Trc Trr"},
    {0x6F03F, "L R C LFE Ls Rs Tfl Tfc Tfr Trl Trr LFE2"},
    {0x6F0FF, "L R C LFE Ls Rs Lc Rc Tfl Tfc Tfr Trl Trr LFE2"},
    {0xF00000, "W X Y Z"},
    {0x300003F, "L R C LFE Ls Rs Tsl Tsl"},
    {0xC00003F, "L R C LFE Ls Rs Lcs Rcs"},
};

} // namespace

const char8* getSpeakerArrangementString(SpeakerArrangement arrangement)
{
    for (const ArrangementText& entry : kTexts) {
        if (entry.arrangement == arrangement) {
            return entry.text;
        }
    }
    return "";
}

} // namespace Korvat::Vst
