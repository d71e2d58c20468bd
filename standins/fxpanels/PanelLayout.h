// What each stand-in panel shows: its sections and the device parameters of their controls.
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

namespace lx62::fxpanels {

enum class ControlKind
{
    Knob,   // a dial with the device's value text under it
    Switch, // an on/off button; inverted ones light while the device holds 0 (a bypass)
};

struct PanelControl
{
    uint16_t param;
    const char* label; // the plug-in's name of the parameter where a plug-in edits it
    ControlKind kind;
    bool inverted;
    const char* unit = ""; // what the value's text is read in, shown after it
};

struct PanelSection
{
    enum class Placement
    {
        NewRow,         // below the sections before, as wide as the panel
        BesidePrevious, // at the right end of the previous section's row, as wide as its controls
    };

    const char* title;
    std::vector<PanelControl> controls;
    Placement placement = Placement::NewRow;
};

struct PanelLayout
{
    QString title;    // "VELORA CHANNEL STRIP"
    QString subtitle; // the model or type
    uint32_t accent;  // 0xRRGGBB of the header and section titles
    std::vector<PanelSection> sections;

    // Every parameter in section order: the content of the panel's preset state.
    std::vector<uint16_t> params() const;
    bool hasParam(uint16_t param) const;
};

PanelLayout channelStripLayout();
// ampType 0 Clean, 1 Crunch, 2 Lead, 3 Drive; another value gives an empty layout.
PanelLayout guitarAmpLayout(int ampType);
// reverbType 0 Hall, 1 Room, 2 Plate; another value gives an empty layout.
PanelLayout sonarisLayout(int reverbType);

} // namespace lx62::fxpanels
