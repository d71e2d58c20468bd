#include "plugins/guitaramp/editor/VintoraEditors.h"

#include "plugins/guitaramp/editor/AmpEditorControls.h"
#include "plugins/guitaramp/editor/AmpTextAnalyzers.h"

#include <new>

namespace {

// Shared by every model.
constexpr const char* kKnobImage = "lx_knb_51.png";
constexpr int32_t kKnobWidth = 69;
constexpr int32_t kKnobHeight = 74;
constexpr int32_t kKnobFrames = 51;
constexpr int32_t kKnobStart = 30;
constexpr int32_t kKnobEnd = 330;
constexpr int32_t kCentreX = 31;
constexpr int32_t kCentreY = 30;
constexpr ZRect kMarginsA{5, 4, 13, 0};
constexpr ZRect kMarginsB{-21, 14, -21, 0};
constexpr const char* kLampImage = "lx_led.png";
constexpr int32_t kLampWidth = 22;
constexpr int32_t kLampHeight = 24;
constexpr int32_t kLampFrames = 2;
constexpr const char* kStripImage = "lx_lmt.png";
constexpr int32_t kStripWidth = 72;
constexpr int32_t kStripHeight = 3;
constexpr int32_t kStripFrames = 35;
constexpr const char* kLabelImage = "lx_txt_dsp.png";
constexpr int32_t kLabelWidth = 36;
constexpr int32_t kLabelHeight = 18;
constexpr const char* kFontImage = "lx_txt.png";
// A typed value shows as the box does: the font's amber on the box's near-black.
constexpr ZTextEditColours kValueBoxColours{ZColor{15, 13, 11}, ZColor{255, 200, 112}};
constexpr int32_t kGlyphWidth = 7;
constexpr int32_t kGlyphHeight = 9;
constexpr const char* kGlyphMap = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz.,=/-+{} ";
constexpr int32_t kBoxAlignment = 18; // centred both ways
constexpr int32_t kBoxHeight = 11;

using enum AmpBoxText;

// tag, knob x, knob y, box x, box y, analyzer; selectors' boxes have no knob.
constexpr AmpKnobRow kLeadRows[] = {
    {0, 52, 75, 57, 142, kNone, false}, // TYPE
    {1, 127, 75, 132, 142, kTimesTen},  // GAIN
    {2, 202, 75, 207, 142, kTimesTen},  // MASTER
    {3, 277, 75, 282, 142, kTimesTen},  // TREBLE
    {4, 352, 75, 357, 142, kTimesTen},  // MIDDLE
    {5, 427, 75, 432, 142, kTimesTen},  // BASS
    {6, 502, 75, 507, 142, kTimesTen},  // PRESENCE
    {7, 577, 75, 582, 142, kOutput},    // OUTPUT
};

constexpr AmpKnobRow kCrunchRows[] = {
    {0, 52, 75, 57, 142, kNone, false}, // TYPE
    {1, 127, 75, 132, 142, kTimesTen},  // GAIN
    {2, 277, 75, 282, 142, kTimesTen},  // TREBLE
    {3, 352, 75, 357, 142, kTimesTen},  // MIDDLE
    {4, 427, 75, 432, 142, kTimesTen},  // BASS
    {5, 502, 75, 507, 142, kTimesTen},  // PRESENCE
    {6, 577, 75, 582, 142, kOutput},    // OUTPUT
};

constexpr AmpKnobRow kDriveRows[] = {
    {0, 52, 75, 54, 142, kNone, false, 58, "lx_box2.png"}, // AMP TYPE
    {1, 127, 75, 132, 142, kTimesTen},                     // GAIN
    {2, 202, 75, 207, 142, kTimesTen},                     // MASTER
    {3, 277, 75, 282, 142, kTimesTen},                     // TREBLE
    {4, 352, 75, 357, 142, kTimesTen},                     // MIDDLE
    {5, 427, 75, 432, 142, kTimesTen},                     // BASS
    {6, 502, 75, 507, 142, kTimesTen},                     // PRESENCE
    {7, 577, 75, 582, 142, kOutput},                       // OUTPUT
};

// Lower row (knobs at y 134, boxes at 201), then the upper row's column (y 36, boxes at 103).
constexpr AmpKnobRow kCleanRows[] = {
    {0, 52, 134, 57, 201, kTimesTen},          // VOLUME
    {1, 127, 134, 132, 201, kTimesTenOrOff},   // DISTORTION
    {2, 202, 134, 207, 201, kTimesTen},        // TREBLE
    {3, 277, 134, 282, 201, kTimesTen},        // MIDDLE
    {4, 352, 134, 357, 201, kTimesTen},        // BASS
    {8, 352, 36, 357, 103, kNone, false},      // CHORUS (selector)
    {5, 427, 134, 432, 201, kTimesTen},        // PRESENCE
    {9, 427, 36, 432, 103, kTimesTen},         // SPEED
    {7, 502, 134, 507, 201, kTimesTen},        // BLEND
    {10, 502, 36, 507, 103, kTimesTen},        // DEPTH
    {6, 577, 134, 582, 201, kOutput},          // OUTPUT
};

// TYPE of lead and crunch: two positions near the top, picked by the zones left and right.
constexpr AmpSelectorRow kTypeSelector{
    0, "lx_knb_2.png", 52, 75, 2, 165, 195, 2, {{7, -4, 23, 12}, {37, -4, 53, 12}}};

// AMP TYPE: Raw1 to Modern2 around the knob from the lower left over the top to the lower right.
constexpr AmpSelectorRow kAmpTypeSelector{0,
                                          "lx_knb_6.png",
                                          52,
                                          75,
                                          6,
                                          30,
                                          330,
                                          6,
                                          {{6, 47, 22, 63},
                                           {-8, 22, 8, 38},
                                           {6, -5, 22, 11},
                                           {37, -5, 53, 11},
                                           {52, 22, 68, 38},
                                           {37, 47, 53, 63}}};

// CHORUS: "Cho", "Off", "Vib".
constexpr AmpSelectorRow kChorusSelector{
    8, "lx_knb_3.png", 352, 36, 3, 135, 225, 3, {{-3, 7, 13, 23}, {23, -9, 39, 7}, {49, 7, 65, 23}}};

template <size_t N> constexpr int32_t count(const AmpKnobRow (&)[N])
{
    return static_cast<int32_t>(N);
}

const AmpEditorLayout kLayouts[kVintoraModelCount] = {
    {691, 190, "lx_bak_lead.png", "lx_about_lead.png", 8, {18, 156}, {18, 168}, kLeadRows, count(kLeadRows),
     kTypeSelector, {597, 20}, {{243, 171}, {243, 176}, {378, 171}, {378, 176}}, {646, 167}},
    {691, 190, "lx_bak_crunch.png", "lx_about_crunch.png", 7, {18, 156}, {18, 168}, kCrunchRows,
     count(kCrunchRows), kTypeSelector, {597, 20}, {{243, 171}, {243, 176}, {378, 171}, {378, 176}}, {646, 167}},
    {691, 250, "lx_bak_clean.png", "lx_about_clean.png", 11, {18, 216}, {18, 228}, kCleanRows, count(kCleanRows),
     kChorusSelector, {597, 55}, {{243, 231}, {243, 236}, {378, 231}, {378, 236}}, {646, 227}},
    {691, 190, "lx_bak_drive.png", "lx_about_drive.png", 8, {18, 156}, {18, 168}, kDriveRows, count(kDriveRows),
     kAmpTypeSelector, {597, 20}, {{243, 171}, {243, 176}, {378, 171}, {378, 176}}, {646, 167}},
};

ZTextAnalyzer* makeAnalyzer(AmpBoxText text)
{
    switch (text) {
    case kTimesTen:
        return new ZTextAnalyzerX10();
    case kOutput:
        return new ZTextAnalyzerOutput();
    case kTimesTenOrOff:
        return new ZTextAnalyzerX10AndOff();
    case kNone:
        break;
    }
    return nullptr;
}

} // namespace

const AmpEditorLayout& ampEditorLayout(VintoraModelId model)
{
    return kLayouts[model];
}

ZVintoraModelEditor::ZVintoraModelEditor(ZEditorWrapper* wrapper, const AmpEditorLayout& layout)
    : ZAmpSimCommonEditor(wrapper), layout_(layout)
{
    setSize(layout.width, layout.height);
    setBackgroundName(layout.background);
    setBypassTag(layout.bypassTag);
}

void ZVintoraModelEditor::createValueBoxes()
{
    ZHalcyraMultiTextView* view = addTextView();
    for (int32_t i = 0; i < layout_.rowCount; ++i) {
        const AmpKnobRow& row = layout_.rows[i];
        ZPluginFontTextEditControl* box =
            addValueBox(view, row.tag, kFontImage, row.boxImage, kGlyphWidth, kGlyphHeight, kGlyphMap,
                        kBoxAlignment, row.boxX, row.boxY, row.boxWidth, kBoxHeight, makeAnalyzer(row.text));
        box->setFieldColours(kValueBoxColours);
    }
}

void ZVintoraModelEditor::createKnobs()
{
    for (int32_t i = 0; i < layout_.rowCount; ++i) {
        const AmpKnobRow& row = layout_.rows[i];
        if (row.knob) {
            addKnob(row.tag, kKnobImage, layout_.background, row.knobX, row.knobY, kKnobWidth, kKnobHeight,
                    kKnobFrames, kKnobStart, kKnobEnd, kCentreX, kCentreY, kMarginsA, kMarginsB);
        }
    }
}

void ZVintoraModelEditor::createSelector()
{
    const AmpSelectorRow& s = layout_.selector;
    addSelector(s.tag, s.image, layout_.background, s.x, s.y, kKnobWidth, kKnobHeight, s.positions, s.startAngle,
                s.endAngle, kCentreX, kCentreY, s.zoneCount, s.zones);
}

void ZVintoraModelEditor::createBypassLed()
{
    addLed(layout_.bypassTag, kLampImage, layout_.background, layout_.lamp.x, layout_.lamp.y, kLampWidth,
           kLampHeight, kLampFrames);
}

void ZVintoraModelEditor::createLevelMeters()
{
    for (int32_t meter = 0; meter < 4; ++meter) {
        addLevelStrip(meter, kStripImage, layout_.background, layout_.strips[meter].x, layout_.strips[meter].y,
                      kStripWidth, kStripHeight, kStripFrames);
    }
}

void ZVintoraModelEditor::createDspLabel()
{
    addPicture(kLabelImage, layout_.label.x, layout_.label.y, kLabelWidth, kLabelHeight);
}

void ZVintoraModelEditor::createAboutBox()
{
    addAboutBox(layout_.about, layout_.aboutText1.x, layout_.aboutText1.y, layout_.aboutText2.x,
                layout_.aboutText2.y);
}

ZVintoraLeadEditor::ZVintoraLeadEditor(ZEditorWrapper* wrapper)
    : ZVintoraModelEditor(wrapper, ampEditorLayout(kVintoraLead))
{
}

ZVintoraCrunchEditor::ZVintoraCrunchEditor(ZEditorWrapper* wrapper)
    : ZVintoraModelEditor(wrapper, ampEditorLayout(kVintoraCrunch))
{
}

ZVintoraCleanEditor::ZVintoraCleanEditor(ZEditorWrapper* wrapper)
    : ZVintoraModelEditor(wrapper, ampEditorLayout(kVintoraClean))
{
}

ZVintoraDriveEditor::ZVintoraDriveEditor(ZEditorWrapper* wrapper)
    : ZVintoraModelEditor(wrapper, ampEditorLayout(kVintoraDrive))
{
}

ZAmpSimCommonEditor* createVintoraEditor(VintoraModelId model, ZEditorWrapper* wrapper)
{
    switch (model) {
    case kVintoraLead:
        return new (std::nothrow) ZVintoraLeadEditor(wrapper);
    case kVintoraCrunch:
        return new (std::nothrow) ZVintoraCrunchEditor(wrapper);
    case kVintoraClean:
        return new (std::nothrow) ZVintoraCleanEditor(wrapper);
    case kVintoraDrive:
        return new (std::nothrow) ZVintoraDriveEditor(wrapper);
    case kVintoraModelCount:
        break;
    }
    return nullptr;
}
