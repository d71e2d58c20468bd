// The four amp models' editors: pure layout data over the common amp editor. Each model's table
// (VintoraEditors.cpp) lists its value boxes, knobs, selector, lamp, level strips, label and
// about box in the order they are built. GUI thread only.
#pragma once

#include "framework/gui/canvas/ZTypes.h"
#include "plugins/guitaramp/editor/ZAmpSimCommonEditor.h"
#include "plugins/guitaramp/plugin/VintoraModels.h"

enum class AmpBoxText
{
    kNone,     // a selector's box: no typed values but the default analyzer's
    kTimesTen, // knobs: "4.9" is 49
    kOutput,   // OUTPUT: decibels or "-INF"
    kTimesTenOrOff,
};

// A value box and, unless it is a selector's, the knob above it.
struct AmpKnobRow
{
    int32_t tag;
    int32_t knobX;
    int32_t knobY;
    int32_t boxX;
    int32_t boxY;
    AmpBoxText text;
    bool knob = true;
    int32_t boxWidth = 51;
    const char* boxImage = "lx_box.png";
};

struct AmpSelectorRow
{
    int32_t tag;
    const char* image;
    int32_t x;
    int32_t y;
    int32_t positions;
    int32_t startAngle;
    int32_t endAngle;
    int32_t zoneCount;
    ZRect zones[6];
};

struct AmpEditorLayout
{
    int32_t width;
    int32_t height;
    const char* background;
    const char* about;
    int32_t bypassTag;
    ZPoint aboutText1;
    ZPoint aboutText2;
    const AmpKnobRow* rows;
    int32_t rowCount;
    AmpSelectorRow selector;
    ZPoint lamp;
    ZPoint strips[4]; // meter channels 0 to 3
    ZPoint label;
};

const AmpEditorLayout& ampEditorLayout(VintoraModelId model);

// A model's editor: the common editor's create operations over the model's layout.
class ZVintoraModelEditor : public ZAmpSimCommonEditor
{
public:
    ZVintoraModelEditor(ZEditorWrapper* wrapper, const AmpEditorLayout& layout);

    void createAboutBox() override;
    void createKnobs() override;
    void createSelector() override;
    void createBypassLed() override;
    void createValueBoxes() override;
    void createLevelMeters() override;
    void createDspLabel() override;

    const AmpEditorLayout& layout() const { return layout_; }

private:
    const AmpEditorLayout& layout_;
};

class ZVintoraLeadEditor final : public ZVintoraModelEditor
{
public:
    explicit ZVintoraLeadEditor(ZEditorWrapper* wrapper);
};

class ZVintoraCrunchEditor final : public ZVintoraModelEditor
{
public:
    explicit ZVintoraCrunchEditor(ZEditorWrapper* wrapper);
};

class ZVintoraCleanEditor final : public ZVintoraModelEditor
{
public:
    explicit ZVintoraCleanEditor(ZEditorWrapper* wrapper);
};

class ZVintoraDriveEditor final : public ZVintoraModelEditor
{
public:
    explicit ZVintoraDriveEditor(ZEditorWrapper* wrapper);
};

// The editor of a model; null for an unknown model.
ZAmpSimCommonEditor* createVintoraEditor(VintoraModelId model, ZEditorWrapper* wrapper);
