// The layered editors every plug-in editor derives from. ZOldGuiEditor has a background layer
// and a second layer, each a view cached offscreen with a full-size bitmap picture at the
// bottom; one of them shows at a time. ZOldHoverGuiEditor makes its layers hover views (panes of
// the hover sub-layer show only while the mouse is over the editor) and shows a text pane keyed
// by the control under the mouse.
#pragma once

#include "framework/gui/panes/ZGuiEditor.h"

class ZBitmapPicture;
class ZHoverView;
class ZMultiTextView;

class ZOldGuiEditor : public ZGuiEditor
{
public:
    explicit ZOldGuiEditor(ZEditorWrapper* wrapper);

    // The base, then the layer views and pictures keep their top-left corner and take the size.
    void setSize(int32_t width, int32_t height) override;
    // The base, then the layers are forgotten (the pane list deleted them).
    void close() override;
    // The base; a type it does not know goes to onCustomProperty(type - 10000), answering false.
    bool setProperty(int32_t type, void* value) override;
    // A layer whose picture is dirty is drawn again whole, then the base.
    void draw(ZCanvas& canvas, uint32_t time, const ZRect& update) override;
    // Kind 1 as a meter of the background with its own tag, anything else as a background control.
    void addBuiltControl(const ControlDescriptor& descriptor, ZControl* control) override;

    // Makes the layer of the named bitmap's size with the bitmap as its picture (normal and
    // disabled); the editor takes the background's size when it opens.
    virtual void setBackground(const char* name);
    virtual void setSecondLayer(const char* name);
    // A new picture (and size) for an existing layer; without one, as setBackground.
    virtual void changeBackground(const char* name);
    virtual void changeBackgroundDisabled(const char* name);
    virtual void changeSecondLayer(const char* name);
    virtual void changeSecondLayerDisabled(const char* name);
    virtual void showBackgroundLayer();
    virtual void showSecondLayer();
    virtual void addControlToBackground(ZControl* control);
    virtual void addPaneToBackground(ZPane* pane);
    // The meter gets `tag` first.
    virtual void addMeterToBackground(ZControl* meter, int32_t tag);
    virtual void addControlToSecondLayer(ZControl* control);
    virtual void addPaneToSecondLayer(ZPane* pane);
    virtual void addMeterToSecondLayer(ZControl* meter, int32_t tag);
    // The effect's own properties (numbered from 10000, here from 0); nothing in the base.
    virtual void onCustomProperty(int32_t type, void* value);

    ZView* getBackgroundLayer() const { return backgroundLayer_; }
    ZBitmapPicture* getBackgroundPicture() const { return backgroundPicture_; }
    ZView* getSecondLayer() const { return secondLayer_; }
    ZBitmapPicture* getSecondLayerPicture() const { return secondPicture_; }

protected:
    // Type 0 sets the background and makes no control.
    ZControl* createBackground(const ControlDescriptor& descriptor) override;
    // An offscreen view here, a hover view in ZOldHoverGuiEditor.
    virtual ZView* createLayerView(const ZRect& rect);
    // The view that takes a layer's panes: the layer itself here, its normal sub-layer in
    // ZOldHoverGuiEditor.
    virtual ZView* layerTarget(ZView* layer) const;

private:
    void makeLayer(const char* name, bool second);
    void changeLayer(const char* name, bool second, bool disabled);

    ZView* backgroundLayer_ = nullptr;
    ZBitmapPicture* backgroundPicture_ = nullptr;
    ZView* secondLayer_ = nullptr;
    ZBitmapPicture* secondPicture_ = nullptr;
};

class ZOldHoverGuiEditor : public ZOldGuiEditor
{
public:
    explicit ZOldHoverGuiEditor(ZEditorWrapper* wrapper);

    void close() override;
    // As ZOldGuiEditor, and kind 2: a text pane for the multi-text view (made on the first one,
    // the background's size, in the background's hover sub-layer).
    void addBuiltControl(const ControlDescriptor& descriptor, ZControl* control) override;

    virtual void addControlToBackgroundHover(ZControl* control);
    virtual void addPaneToBackgroundHover(ZPane* pane);
    virtual void addControlToSecondLayerHover(ZControl* control);
    virtual void addPaneToSecondLayerHover(ZPane* pane);

    ZMultiTextView* getMultiTextView() const { return multiText_; }

protected:
    ZView* createLayerView(const ZRect& rect) override;
    ZView* layerTarget(ZView* layer) const override;

private:
    ZView* hoverTarget(ZView* layer) const;

    ZMultiTextView* multiText_ = nullptr;
};
