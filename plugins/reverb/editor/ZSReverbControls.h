// The reverb editor's panel controls besides the graph: the zoom buttons and menu, the value
// fields, the sliding parameter box and the about picture. Every image of the type-aware ones holds
// the hall, room and plate looks stacked top to bottom; setType picks one. GUI thread only.
#pragma once

#include "framework/gui/controls/ZButton.h"
#include "framework/gui/controls/ZMatrixMenu.h"
#include "framework/gui/controls/ZPicture.h"
#include "framework/gui/draw/ZDrawAnim.h"
#include "framework/gui/text/ZTextEdit.h"

#include <cstdint>
#include <string>
#include <vector>

// A control that shows the look of one reverb type (0 hall, 1 room, 2 plate).
class ZSReverbType
{
public:
    virtual ~ZSReverbType() = default;
    // Marks the control dirty.
    virtual void setType(int32_t type) = 0;
};

// Fires at the press, again 500 ms later and then every 250 ms while held over it (the editor's
// idle moves count); the wheel and the arrow and page keys zoom in and out from either button.
class ZSReverbZoomButton : public ZControl, public ZDrawAnim, public ZSReverbType
{
public:
    static constexpr int32_t kZoomOutTag = 1001;
    static constexpr int32_t kZoomInTag = 1002;

    ZSReverbZoomButton(ZGuiEditor* owner, const ZRect& rect, int32_t tag);

    void setType(int32_t type) override;
    void onDraw(ZCanvas& canvas, uint32_t time) override;
    void onDrawDisabled(ZCanvas& canvas, uint32_t time) override;
    bool onMouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseMoved(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseUp(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseWheel(ZEvent& event, const ZPoint& point, int distance, uint32_t time) override;
    bool onKeyDown(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time) override;

    bool isPressed() const { return pressed_; }

private:
    bool pressed_ = false;
    uint32_t lastFiring_ = 0;
    uint32_t repeatDelay_ = 0;
};

// The zoom menu: one frame of its strip per item; the wheel turned down and the down keys move
// to the next item.
class ZSReverbMatrixMenu : public ZAnimMatrixMenu, public ZSReverbType
{
public:
    using ZAnimMatrixMenu::ZAnimMatrixMenu;

    void setType(int32_t type) override;
    bool onMouseWheel(ZEvent& event, const ZPoint& point, int distance, uint32_t time) override;
    bool onKeyDown(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time) override;
};

// A value field of the parameter box: its background is the part of the panel image under it.
class ZSReverbTextEdit : public ZFontTextEdit, public ZSReverbType
{
public:
    using ZFontTextEdit::ZFontTextEdit;

    void setType(int32_t type) override;
    virtual void setPanelBackground(ZBitmap* panel, const ZPoint& source, int32_t variantHeight);

private:
    ZPoint panelSource_;
    int32_t variantHeight_ = 0;
};

// The parameter box: a panel that slides down out of its header (2 pixels every 15 ms) and holds
// the value fields, which show only while it is fully open. Only its toggle takes the mouse.
class ZSReverbParaBox : public ZControl, public ZSReverbType
{
public:
    enum State : int32_t
    {
        kClosed,
        kOpening,
        kOpen,
        kClosing,
    };

    ZSReverbParaBox(ZGuiEditor* owner, const ZRect& rect, int32_t tag);

    virtual void addChild(ZControl* field);
    virtual void setPanel(const ZRect& rect, ZBitmap* open, ZBitmap* close, ZBitmap* move);
    virtual void setHeader(const ZRect& rect, ZBitmap* open, ZBitmap* close);
    virtual void setToggle(const ZRect& rect, ZBitmap* strip, int frameCount, int frameHeight);
    virtual void setOpen(bool open);
    virtual bool isOpen() const;
    virtual void setState(int32_t state);
    virtual void drawOpen(ZCanvas& canvas);
    virtual void drawClosed(ZCanvas& canvas);
    virtual void drawMoving(ZCanvas& canvas);
    virtual void toggle();
    virtual void wheelToggle(int distance);

    void setType(int32_t type) override;
    void onDraw(ZCanvas& canvas, uint32_t time) override;
    void onDrawDisabled(ZCanvas& canvas, uint32_t time) override;
    void onIdle(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseMoved(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseWheel(ZEvent& event, const ZPoint& point, int distance, uint32_t time) override;
    bool onKeyDown(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time) override;
    int onHitTest(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;

    int32_t getState() const { return state_; }
    int32_t getOffset() const { return offset_; }

private:
    struct Image
    {
        ZBitmap* bitmap = nullptr;
        ZPoint source;
    };
    void drawImage(ZCanvas& canvas, const Image& image, const ZRect& rect, int32_t raise = 0);
    // The rectangle in the parent's space: box rectangles are kept in the editor's coordinates.
    bool inToggle(const ZPoint& point) const;
    int32_t panelHeight() const { return panel_.height(); }

    std::vector<ZControl*> children_;
    ZRect panel_;
    Image panelOpen_, panelClose_, panelMove_;
    ZRect header_;
    Image headerOpen_, headerClose_;
    ZRect toggle_;
    Image toggleStrip_;
    int toggleFrames_ = 0;
    int toggleFrameHeight_ = 0;
    int32_t state_ = kOpen;
    int32_t offset_ = 0;
    uint32_t lastStep_ = 0;
};

// The about picture with two text lines over it.
class ZSReverbAboutPicture : public ZBitmapPicture
{
public:
    using ZBitmapPicture::ZBitmapPicture;

    virtual void setText(const char* text);
    // In the picture's own pixels.
    virtual void setTextRect(const ZRect& rect);
    virtual void setSecondText(const char* text);
    virtual void setSecondTextRect(const ZRect& rect);
    virtual void setFontSize(int32_t size);
    virtual void setTextColour(const ZColor& colour);

    void onDraw(ZCanvas& canvas, uint32_t time) override;
    void onDrawDisabled(ZCanvas& canvas, uint32_t time) override;

    const std::string& getText() const { return first_; }

private:
    std::string first_;
    ZRect firstRect_;
    std::string second_;
    ZRect secondRect_;
    int32_t fontSize_ = 9;
    ZColor colour_{255, 255, 255};
};

ZSReverbZoomButton* createReverbZoomButton(ZGuiEditor* editor, const ZRect& rect, int32_t tag, const char* image,
                                           int frameCount, int frameHeight);
ZSReverbMatrixMenu* createReverbMatrixMenu(ZGuiEditor* editor, const ZRect& rect, int32_t tag, const char* image,
                                           int frameCount, int frameHeight, const ZPoint& source,
                                           int32_t columnBreak, int32_t placement);
ZSReverbTextEdit* createReverbTextEdit(ZGuiEditor* editor, const ZRect& rect, int32_t tag, const char* fontImage,
                                       const char* glyphMap, int glyphWidth, int glyphHeight, int alignment,
                                       int32_t mode);
ZSReverbParaBox* createReverbParaBox(ZGuiEditor* editor, const ZRect& rect, int32_t tag, const ZRect& panel,
                                     const char* panelOpen, const char* panelClose, const char* panelMove,
                                     const ZRect& header, const char* headerOpen, const char* headerClose,
                                     const ZRect& toggle, const char* toggleStrip, int frameCount, int frameHeight);
ZSReverbAboutPicture* createReverbAboutPicture(ZGuiEditor* editor, const ZRect& rect, int32_t tag,
                                               const char* background, const char* first, const ZRect& firstRect,
                                               const char* second, const ZRect& secondRect, int32_t fontSize,
                                               const ZColor& colour);
// A framework click button that fires on the press.
ZClickButton* createReverbClickButton(ZGuiEditor* editor, const ZRect& rect, int32_t tag);
