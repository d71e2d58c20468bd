// The editor the four amp models share: the order the controls are built in, the factory
// operations that make each kind of control with its settings, the about box, the bypass lamp and
// the value boxes. A model's editor (VintoraEditors.h) supplies sizes, positions, images and tags.
// The control view is the background's cached layer; the overlay view (the value boxes' text
// view and the about box) its live layer, drawn above. GUI thread only.
#pragma once

#include "framework/gui/panes/ZOldGuiEditor.h"

#include <string>
#include <vector>

class ZAnimPicture;
class ZAnimOnOffButton;
class ZAnimRotarySwitch;
class ZBitmapPicture;
class ZCustomAnimDial;
class ZHalcyraMultiTextView;
class ZPluginFontTextEditControl;
class ZTextAnalyzer;

class ZAmpSimCommonEditor : public ZOldHoverGuiEditor
{
public:
    static constexpr int32_t kAboutBoxTag = 30000;
    static constexpr int32_t kAboutButtonTag = 30001;
    static constexpr int32_t kPictureTag = -2;
    static constexpr int32_t kNoBypass = -2;

    explicit ZAmpSimCommonEditor(ZEditorWrapper* wrapper);
    ~ZAmpSimCommonEditor() override;

    // The base; then the about button shows the about box and a click on the box hides it.
    void valueChanged(int32_t tag, float value) override;
    // The base; a BYPASS value reaches the lamp as the processing state allows (setAudioActive).
    void setParameter(int32_t index, float value) override;
    // The base; then the lamp shows 0 while audio runs and BYPASS is 0, else 1.
    int32_t setAudioActive(bool active) override;
    // The background, then buildAmpControls, then createAboutBox.
    void onOpen() override;
    // Forgets the value boxes (the text view deletes them).
    void onClose() override;
    // The base; then the device link: see showLinkedDeviceAway.
    void onIdle(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    // While the device the plug-in is linked to is away, every value box says so; once it is
    // back, the boxes show the values again.
    void showLinkedDeviceAway(bool away) override;

    // The value boxes first (the knobs link to them), then knobs, selector, lamp, level strips
    // and label.
    virtual void buildAmpControls();
    virtual void createAboutBox();
    virtual void createKnobs();
    virtual void createSelector();
    virtual void createBypassLed();
    virtual void createValueBoxes();
    virtual void createLevelMeters();
    virtual void createDspLabel();

    int32_t getBypassTag() const { return bypassTag_; }
    const std::string& getBackgroundName() const { return backgroundName_; }
    // The value box of a tag; null when none.
    ZPluginFontTextEditControl* findValueBox(int32_t tag) const;
    const std::vector<ZPluginFontTextEditControl*>& getValueBoxes() const { return valueBoxes_; }

protected:
    void setBackgroundName(const char* name) { backgroundName_ = name; }
    void setBypassTag(int32_t tag) { bypassTag_ = tag; }

    // Positions are the control's top-left corner in editor pixels. The knobs, selectors, lamps
    // and level strips draw the piece of `background` under them before their frame.
    ZCustomAnimDial* addKnob(int32_t tag, const char* knob, const char* background, int32_t x, int32_t y,
                             int32_t width, int32_t height, int32_t frames, int32_t startAngle, int32_t endAngle,
                             int32_t centreX, int32_t centreY, const ZRect& marginsA, const ZRect& marginsB);
    ZAnimRotarySwitch* addSelector(int32_t tag, const char* image, const char* background, int32_t x, int32_t y,
                                   int32_t width, int32_t height, int32_t positions, int32_t startAngle,
                                   int32_t endAngle, int32_t centreX, int32_t centreY, int32_t zoneCount,
                                   const ZRect* zones);
    ZAnimOnOffButton* addLed(int32_t tag, const char* image, const char* background, int32_t x, int32_t y,
                             int32_t width, int32_t height, int32_t frames);
    // Takes the analyzer (null: the box's default).
    ZPluginFontTextEditControl* addValueBox(ZHalcyraMultiTextView* view, int32_t tag, const char* font,
                                            const char* box, int32_t glyphWidth, int32_t glyphHeight,
                                            const char* glyphMap, int32_t alignment, int32_t x, int32_t y,
                                            int32_t width, int32_t height, ZTextAnalyzer* analyzer);
    ZAnimPicture* addLevelStrip(int32_t meter, const char* image, const char* background, int32_t x, int32_t y,
                                int32_t width, int32_t height, int32_t frames);
    ZBitmapPicture* addPicture(const char* image, int32_t x, int32_t y, int32_t width, int32_t height);
    // The about button at (34, 8) to (146, 38) and the hidden about box over the whole editor.
    void addAboutBox(const char* image, int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    // The text view over the whole editor, in the overlay view.
    ZHalcyraMultiTextView* addTextView();

private:
    void showLamp();

    std::string backgroundName_;
    int32_t bypassTag_ = kNoBypass;
    std::vector<ZPluginFontTextEditControl*> valueBoxes_;
    ZHalcyraMultiTextView* textView_ = nullptr;
    bool audioActive_ = true;
    // BYPASS as the editor was last given it.
    bool bypassed_ = false;
};
