// The editor as its panes see it: the listener its controls broadcast to, the popup pane, the
// tooltip requests and the host hook. The editor core (opening and closing, idle polling, input
// routing, drawing, the element lists and the tooltip window) is built on this class.
#pragma once

#include "framework/core/parameters/ZParameterStorageBase.h"
#include "framework/gui/canvas/ZBitmap.h"
#include "framework/gui/canvas/ZTypes.h"
#include "framework/gui/panes/ControlDescriptor.h"
#include "framework/gui/panes/ZListener.h"
#include "framework/gui/panes/ZPane.h"
#include "framework/gui/panes/ZTemplateObjectCollection.h"

#include <cstdint>
#include <vector>

class ZEditorWrapper;
class ZCanvas;
class ZControl;
class ZEvent;
class ZView;
namespace Korvat {
class ZVuBuffer;
}
class ZTooltip;

class ZGuiEditor : public ZListener
{
public:
    // The host binding is not owned.
    explicit ZGuiEditor(ZEditorWrapper* wrapper);
    ~ZGuiEditor() override;

    virtual ZEditorWrapper* getEditorWrapper() const;
    // Controls broadcast the user's edits here; they go on to setParameterFromGui.
    void valueChanged(int32_t tag, float value) override;

    // Id 5000 writes the editor itself; any other id or a null out answers false.
    virtual bool getInterface(int32_t id, void** out);
    // The effect's property changes (types 1 to 10, 12, 13); false for other types and for a
    // null value of a type whose value is read.
    virtual bool setProperty(int32_t type, void* value);
    // Passed to the host binding; false without one.
    virtual bool setEffectProperty(int32_t type, void* value);
    virtual bool getEffectProperty(int32_t type, void* value);
    virtual bool isOpen() const;
    // Takes the storage and meter source from the host, makes the root view, lets onOpen build
    // the panes, sizes the root to them at `point`, shows every parameter and reads the host's
    // sample rate, block size, bypass and process mode. Nothing when already open.
    virtual void open(const ZPoint& point);
    // Deletes every pane and bitmap and forgets the roles; nothing when not open.
    virtual void close();
    virtual void setPosition(const ZPoint& point);
    virtual void getPosition(ZPoint& out) const;
    virtual void setSize(int32_t width, int32_t height);
    virtual void getSize(int32_t& width, int32_t& height) const;
    // Meters, parameter poll, popup closed after a value push, hover tracking, onIdle, and every
    // pane's idle.
    virtual void idle(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time);
    // Copies the storage's values and gives the controls only those that changed.
    virtual void pollParameters();
    // One fade step, then every meter gets each channel's level times the fade; a meter shows
    // the channel of its tag.
    virtual void refreshMeters();
    virtual bool needsRedraw() const;
    // What the next draw will cover, in the editor's coordinates: the bounds of the dirty
    // visible panes and of the panes hidden since the last ask (the whole root when it is dirty).
    // False when nothing is dirty.
    bool getRedrawArea(ZRect& area);
    // Dirty panes; with a popup on screen the root goes through an offscreen picture of which
    // only the four bands around the popup are copied, so the popup does not flicker.
    virtual void draw(ZCanvas& canvas, uint32_t time, const ZRect& update);
    virtual void redrawAll(ZCanvas& canvas, uint32_t time);
    virtual ZPane* paneAt(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time);

    // Input. Mouse calls are dropped while busy and set the flag around their own work, so a
    // nested message loop cannot re-enter them.
    virtual bool mouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time);
    virtual bool mouseMoved(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time);
    virtual bool mouseUp(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time);
    virtual bool mouseWheel(ZEvent& event, const ZPoint& point, int distance, uint32_t time);
    virtual bool keyDown(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time);
    virtual bool keyRepeat(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time);
    virtual bool keyUp(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time);
    virtual void focusGained();
    virtual void focusLost();
    virtual void setFocusPane(ZPane* pane);
    virtual ZPane* getFocusPane() const;
    // The presses on all panes, counted together into double clicks.
    ZClickCounter& clickCounter() { return clicks_; }

    // Every control of the control list, by the tag forms of the panes (-1: every control).
    virtual void setControlsParameter(int32_t tag, float value);
    virtual void showControls(int32_t tag);
    virtual void hideControls(int32_t tag);
    virtual void setControlsDirty(int32_t tag, bool dirty);
    virtual void setControlsEnabled(int32_t tag, bool enabled);
    virtual void setControlsMouseEnabled(int32_t tag, bool enabled);
    virtual void setDialMode(int32_t mode);
    virtual void setSliderMode(int32_t mode);

    // Hooks for the editors.
    virtual void onOpen();
    virtual void onClose();
    virtual void onIdle(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time);
    virtual bool onMouseWheel(ZEvent& event, const ZPoint& point, int distance, uint32_t time);
    virtual bool onKeyDown(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time);
    virtual bool onKeyRepeat(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time);
    virtual bool onKeyUp(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time);
    virtual void onFocusGained();
    virtual void onFocusLost();

    // Building, normally inside onOpen. A control added to a view gets the storage, the editor as
    // its listener and a place in the control list; a meter takes no mouse input and goes to the
    // meter list; every pane joins its view as the last child and the pane list, which owns it.
    // Adding the same element again changes nothing but the storage it is given.
    virtual void addControlTo(ZView* view, ZControl* control);
    virtual void addControl(ZControl* control);
    virtual void addPaneTo(ZView* view, ZPane* pane);
    virtual void addPane(ZPane* pane);
    virtual void addMeterTo(ZView* view, ZControl* meter);
    virtual void addMeter(ZControl* meter);
    // With the delete flag the element is deleted; without it the caller gets it back, out of
    // its view. Either way the editor forgets any role the pane held (popup, capture, hover,
    // focus, tooltip), so no role points at a deleted pane.
    virtual void removeControl(ZControl* control, bool deleteIt);
    virtual void removePane(ZPane* pane, bool deleteIt);
    virtual void removeMeter(ZControl* meter, bool deleteIt);
    virtual void attachPane(ZView* view, ZPane* pane);
    virtual void detachPane(ZPane* pane, bool deleteIt);
    // The bitmap of that name, made over the host binding's platform bitmap the first time and
    // kept (owned) until the editor closes; null without a host binding or platform bitmap.
    virtual ZBitmap* getBitmap(const char* name);

    // The descriptor builder: for each descriptor in order, createControl, then addBuiltControl.
    virtual void buildControls(const ControlDescriptor* descriptors, int32_t count);
    // The new control with the descriptor's settings; null for a type outside 0..17. Type 12
    // answers the radio group (an existing one of the tag, or a new one) the button went into.
    virtual ZControl* createControl(const ControlDescriptor& descriptor);
    // Nothing for null; kind 1 as a meter, anything else as a control of the root view.
    virtual void addBuiltControl(const ControlDescriptor& descriptor, ZControl* control);

    // The lists: every pane (owned while open, the root view first), the bitmaps (owned), and
    // the controls and meters among the panes.
    ZTemplatePaneCollection<ZPane>& getPaneList() { return panes_; }
    ZTemplateBitmapCollection<ZBitmap>& getBitmapList() { return bitmaps_; }
    ZTemplateObjectCollection<ZControl>& getControlList() { return controls_; }
    ZTemplateObjectCollection<ZControl>& getMeterList() { return meters_; }
    ZView* getRootView() const { return root_; }

    // The user's edit: clamped to 0..1 (NaN gives 0) and sent to the host when the index is a
    // parameter of the storage, then given to the controls (unclamped when it is not).
    virtual void setParameterFromGui(int32_t index, float value);
    // A value for the controls showing the parameter.
    virtual void setParameter(int32_t index, float value);

    // Closes the host's edit gestures the user's last edits opened; for the edits that no mouse
    // or key release follows (a wheel step, a value typed into a popup, a knob's jump sent once
    // the double-click time has passed).
    void endEdits();

    virtual void setBusy(bool busy);
    virtual bool isBusy() const;

    // Meter fade-out when audio processing stops while the editor is open.
    virtual int32_t setAudioActive(bool active);
    virtual void stepMeterFade();
    virtual float getMeterFade() const;
    virtual void startMeterFadeOut();
    virtual void resetMeterFade();
    virtual void getChannelCount(int32_t& count) const;

    // Property receivers, in the order of the property types.
    virtual void onCoreChanged(void* core);
    virtual void setParameterStorage(ZParameterStorageBase* storage);
    virtual void setMeterSource(Korvat::ZVuBuffer* source);
    virtual void onMidiChanged(void* midi);
    virtual void setSampleRate(double rate);
    virtual void setBlockSize(int32_t size);
    virtual void onProperty7();
    virtual void onProperty8();
    virtual void setBypass(uint8_t bypass);
    virtual void setProcessMode(int32_t mode);
    virtual void parameterChanged(int32_t index);
    virtual void setChannelCount(int32_t count);
    ZParameterStorageBase* getParameterStorage() const { return storage_; }
    Korvat::ZVuBuffer* getMeterSource() const { return meterSource_; }
    // Passes its arguments to the host binding's hook; a binding that has none ignores it.
    virtual void hostHook();
    // Marks the root view dirty, so that the next draw covers everything; nothing while closed.
    virtual void setDirty(bool dirty);
    virtual void setPopupPane(ZPane* pane);
    virtual ZPane* getPopupPane() const;
    // The pane that took the mouse with a press, and the pane under the mouse; null when none.
    virtual void setCapturePane(ZPane* pane);
    virtual ZPane* getCapturePane() const;
    virtual void setHoverPane(ZPane* pane);
    virtual ZPane* getHoverPane() const;
    // A pane asks for these when it gets a tooltip text, and when the mouse enters and leaves it.
    virtual void ensureTooltip();
    virtual void showTooltip(ZPane* pane);
    virtual void hideTooltip();
    // The pane whose tooltip is asked for, null when none.
    virtual ZPane* getTooltipPane() const;
    // Made by the first tooltip text, kept until the editor goes; null before.
    ZTooltip* getTooltip() const;

protected:
    // The factories of the descriptor types, in type order; each creates the control with the
    // descriptor's rectangle and tag and applies its settings.
    virtual ZControl* createPicture(const ControlDescriptor& descriptor);
    virtual ZControl* createAnimPicture(const ControlDescriptor& descriptor);
    virtual ZControl* createClickButton(const ControlDescriptor& descriptor);
    virtual ZControl* createAnimClickButton(const ControlDescriptor& descriptor);
    virtual ZControl* createAnimOnOffButton(const ControlDescriptor& descriptor);
    virtual ZControl* createAnimDial(const ControlDescriptor& descriptor);
    virtual ZControl* createAnimRotarySwitch(const ControlDescriptor& descriptor);
    virtual ZControl* createKnobSlider(const ControlDescriptor& descriptor);
    virtual ZControl* createAnimSlider(const ControlDescriptor& descriptor);
    virtual ZControl* createAnimSlideSwitch(const ControlDescriptor& descriptor);
    virtual ZControl* createAnimToggleSwitch(const ControlDescriptor& descriptor);
    virtual ZControl* createMultiButton(const ControlDescriptor& descriptor);
    virtual ZControl* createAsciiFontTextEdit(const ControlDescriptor& descriptor);
    virtual ZControl* createDrawTextEdit(const ControlDescriptor& descriptor);
    virtual ZControl* createAnimMatrixMenu(const ControlDescriptor& descriptor);
    virtual ZControl* createDrawMatrixMenu(const ControlDescriptor& descriptor);
    // The type-0 factory; a picture here, the background layer in ZOldGuiEditor.
    virtual ZControl* createBackground(const ControlDescriptor& descriptor);
    // Whether the controls were last given `value` for the parameter: a person's edit gives them
    // the value the pointer chose, which the storage may hold on a step of its own (a linked
    // device's), and a poll must then give them the storage's.
    bool showsValue(size_t index, float value) const;

    // The root view takes mouse, wheel and key input, or none: then an open value field or a held
    // control ends unsent, so nothing reaches the host that a device could not play.
    void takeInput(bool take);
    // For editors that say themselves that the device a host linked the plug-in to is away (see
    // ZK2XParameterStorage::isLinkedDeviceAway): called as the editor opens and on each idle; a
    // change takes or stops the input and tells showLinkedDeviceAway.
    void followLinkedDevice(bool opening);
    // The editor's own way of saying it; nothing by default.
    virtual void showLinkedDeviceAway(bool away);

private:
    bool linkedDeviceAway_ = false;
    // Takes (or gives back) the reference to the storage the editor shows.
    void holdStorage(bool hold);
    void forgetRoles(ZPane* pane);
    void trackHover(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time);
    void dropPopup(bool commit);
    // A key that closes a shown control closed by keys (see ZControl::setClosedByKeys).
    bool closeByKey(int keyCode);
    template <class Call>
    bool routeKey(Call call, bool (ZGuiEditor::*hook)(ZEvent&, char, int, int, uint32_t), ZEvent& event,
                  char character, int modifiers, int keyCode, uint32_t time);

    ZEditorWrapper* wrapper_;
    ZPane* popupPane_ = nullptr;
    ZPane* capturePane_ = nullptr;
    ZPane* hoverPane_ = nullptr;
    ZPane* tooltipPane_ = nullptr;
    ZTooltip* tooltip_ = nullptr;
    ZParameterStorageBase* storage_ = nullptr;
    // A reference to storage_ while the editor is open: the effect may replace or drop its storage
    // meanwhile, and the editor still reads it until it closes.
    ZParameterStorageHolder shownStorage_;
    bool holdsStorage_ = false;
    Korvat::ZVuBuffer* meterSource_ = nullptr;
    ZTemplatePaneCollection<ZPane> panes_;
    ZTemplateBitmapCollection<ZBitmap> bitmaps_;
    ZTemplateObjectCollection<ZControl> controls_;
    ZTemplateObjectCollection<ZControl> meters_;
    ZView* root_ = nullptr;
    ZPane* focusPane_ = nullptr;
    ZClickCounter clicks_;
    std::vector<float> current_;
    std::vector<float> pushed_;
    int32_t width_ = 0;
    int32_t height_ = 0;
    bool valuesPushed_ = false;
    bool open_ = false;
    bool busy_ = false;
    bool fading_ = false;
    bool audioActive_ = true;
    float fadeTarget_ = 1.0f;
    float fadeLevel_ = 0.0f;
    int32_t channelCount_ = 0;
};
