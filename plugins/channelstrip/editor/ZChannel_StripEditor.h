// The channel strip's editor (both builds): a fixed 560 x 315 window drawn from the strip's
// artwork, with the compressor on the left, the EQ on the right, Morph and the section switches
// along the bottom, the two graphs, the meters, the morph-data name button that opens the browser
// and the about box. This part builds the layout, answers the editor properties and polls the
// parameters; the magnified guides, floating fields, browser and full-window pictures live in the
// background's hover sub-layer. GUI thread only.
#pragma once

#include "framework/gui/panes/ZOldGuiEditor.h"
#include "framework/gui/panes/ZTemplateObjectCollection.h"
#include "plugins/channelstrip/dsp/Channel_Strip.h"
#include "plugins/channelstrip/editor/graphs/ZXKM_GuideHost.h"

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

class ZBitmapPicture;
class ZControl;
class ZXKM_EqGraph;
class ZXKM_FontTextEdit;
class ZXKM_GuideLowerDial;
class ZXKM_GuideUpperDial;

namespace lx62::chstrip {
class VLRD_Data;
class VLRD_Manager;
class ZXKM_FileDialog;
class ZChannel_StripEffect;
} // namespace lx62::chstrip

class ZChannel_StripEditor : public ZOldHoverGuiEditor, public ZXKM_GuideHost
{
public:
    // Pane tags of the editor's own panes.
    enum Tag : int32_t
    {
        kFullWindowButton = 30000,
        kAboutButton = 30001,
        kCompBack = 30002,
        kEqBack = 30003,
        kEqBackLower = 30004,
        kMeterBack = 30005,
        kLedLow = 30006,
        kLedMid = 30007,
        kLedHigh = 30008,
        kCompGraph = 30009,
        kEqGraph = 30010,
        kNameButton = 30011,
        kBrowser = 30012,
        kAbout = 30013,
        kMorphLight = 30014,
        kCover = 30015,
    };

    ZChannel_StripEditor(ZEditorWrapper* host, ChannelStripLayout layout);
    ~ZChannel_StripEditor() override;

    // 10001 to 10003 ignored; 10004 redraws the name button; 20000 for the morph name refreshes it.
    bool setProperty(int32_t type, void* value) override;
    // The about button, the full-window button, the name button and the browser's close.
    void valueChanged(int32_t tag, float value) override;
    // Codes 0 and 1: a knob's activity; 2 to 4: a value field's.
    void valueChangedInt(int32_t code, intptr_t sender) override;
    // After the controls: the section states for the bypass switches, the edited look for the
    // parameters the morph moves (unless the morph itself wrote them).
    void setParameter(int32_t index, float value) override;
    // Morph (20) first, then every other changed parameter in index order.
    void pollParameters() override;
    void setSampleRate(double rate) override;
    // Mouse and keys exclude each other: a press while a key is held, or a key while the mouse is
    // busy, is ignored. A press or wheel step that a pane took hands the focus over.
    bool mouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool mouseMoved(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool mouseUp(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool mouseWheel(ZEvent& event, const ZPoint& point, int distance, uint32_t time) override;
    bool keyDown(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time) override;
    bool keyUp(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time) override;
    void onFocusGained() override;
    // Ends the activity of the focus pane.
    void onFocusLost() override;
    // Watches the device-attached flag: the cover blocks all input while detached.
    void onIdle(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    void onOpen() override;
    void onClose() override;
    bool anyGuideOpen() const override;

    virtual void showMeterLayout();
    virtual void setManager(lx62::chstrip::VLRD_Manager* manager);
    virtual void refreshMorphName();

    // Interaction.
    virtual void knobActivity(ZPane* sender, bool on);
    virtual void fieldActivity(ZPane* sender, int32_t code);
    virtual void highlight(int32_t tag, bool on);
    virtual void highlightCompressor(int32_t tag, bool on);
    virtual void highlightEqualizer(int32_t tag, bool on);
    virtual void compressorSectionState();
    virtual void equalizerSectionState();
    virtual void totalGainState();
    virtual void editedLook();
    virtual void mouseForAll(bool on);
    virtual void openBrowser();
    virtual void closeBrowser();
    // The name button's notice (empty: none), shown from the next idle for a few seconds.
    void showNotice(const std::string& notice);
    virtual void showAboutBox(bool on);
    virtual void focusHandOver(ZPane* next, ZPane* previous);
    virtual void deviceAttached(bool attached);

    ZTemplateObjectCollection<ZControl>& compKnobs() { return compKnobs_; }
    ZTemplateObjectCollection<ZControl>& eqKnobs() { return eqKnobs_; }
    ZTemplateObjectCollection<ZControl>& compGuides() { return compGuides_; }
    ZTemplateObjectCollection<ZControl>& eqGuides() { return eqGuides_; }
    ZTemplateObjectCollection<ZControl>& compFields() { return compFields_; }
    ZTemplateObjectCollection<ZControl>& eqFields() { return eqFields_; }
    ZTemplateObjectCollection<ZControl>& compFloatingFields() { return compFloating_; }
    ZTemplateObjectCollection<ZControl>& eqFloatingFields() { return eqFloating_; }
    ZXKM_EqGraph* getEqGraph() const { return eqGraph_; }
    const std::string& getBackgroundName() const { return backgroundName_; }

protected:
    // The builders of the layout, in the order of the layout table.
    virtual void buildCompressor();
    virtual void buildEqualizer();
    virtual void buildBottom();
    virtual void buildOverlays();

private:
    struct SmallKnob
    {
        int32_t tag;
        ZRect knob;
        bool centred;
        ZPoint field;
        int width;
    };
    ZXKM_GuideLowerDial* addSmallKnob(const SmallKnob& s, ZTemplateObjectCollection<ZControl>& list);
    void addGuide(ZXKM_GuideLowerDial* knob, const SmallKnob& s, ZTemplateObjectCollection<ZControl>& guides);
    ZXKM_FontTextEdit* addPanelField(int32_t tag, const ZRect& rect);
    void addFieldPair(const SmallKnob& s, ZTemplateObjectCollection<ZControl>& fields,
                      ZTemplateObjectCollection<ZControl>& floating, ZTemplateObjectCollection<ZControl>& guides);
    ZControl* control(int32_t tag) const;
    // The strip's effect hub (effect property 0), or null.
    lx62::chstrip::ZChannel_StripEffect* stripEffect();
    // The control of the tag in a list, or null.
    static ZControl* inList(ZTemplateObjectCollection<ZControl>& list, int32_t tag);
    bool bypassed(int32_t parameter) const;
    bool browserVisible() const;
    void redrawEverything();
    // The section state of one side: its back picture, then its lists (leaving out `except`).
    void sectionState(int32_t backTag, bool active, std::initializer_list<ZTemplateObjectCollection<ZControl>*> controls,
                      ZTemplateObjectCollection<ZControl>& guides, ZTemplateObjectCollection<ZControl>& floating,
                      int32_t except);
    void clearLists();

    const ChannelStripLayout layout_;
    bool mouseBusy_ = false;
    bool keyBusy_ = false;
    ZTemplateObjectCollection<ZControl> compKnobs_;
    ZTemplateObjectCollection<ZControl> eqKnobs_;
    ZTemplateObjectCollection<ZControl> compGuides_;
    ZTemplateObjectCollection<ZControl> eqGuides_;
    ZTemplateObjectCollection<ZControl> compFields_;
    ZTemplateObjectCollection<ZControl> eqFields_;
    ZTemplateObjectCollection<ZControl> compFloating_;
    ZTemplateObjectCollection<ZControl> eqFloating_;
    ZBitmapPicture* cover_ = nullptr;
    bool lastAttached_ = false;
    lx62::chstrip::VLRD_Manager* manager_ = nullptr;
    ZXKM_EqGraph* eqGraph_ = nullptr;
    lx62::chstrip::ZXKM_FileDialog* browser_ = nullptr;
    // The library entry loaded when the browser opened: a refused choice goes back to it.
    lx62::chstrip::VLRD_Data* loadedAtOpen_ = nullptr;
    // When the name button's notice of a refused choice was first shown (idle time); unset while
    // there is none or it has not been shown yet.
    std::optional<uint32_t> noticeShownAt_;
    std::string backgroundName_;
    std::vector<float> current_;
    std::vector<float> previous_;
};

// The editor of a build, as the plug-in factory makes it.
ZGuiEditor* createChannelStripEditor(ZEditorWrapper* host, ChannelStripLayout layout);
