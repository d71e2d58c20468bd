// The value box's text field over the window layer: an EDIT child of the frame window laid over
// the control while the user types. The subclassing form takes Return (commit), Escape and the
// loss of focus (cancel) from the field and hands them to the owner's closePopup.
//
// Keys reach the field two ways: from the display when the field's window holds the keyboard
// focus, and through the editor (the host's view key calls) as the framework's key records,
// which the field takes as the key and character messages the display would have sent.
#pragma once

#include "framework/gui/text/ZTextEdit.h"
#include "platform/window/Window.h"

class ZWinTextEditImp : public ZTextEditImp
{
public:
    static constexpr int kMinWidth = 28;
    static constexpr int kMinHeight = 14;
    static constexpr int kLimit = 255;
    // Room between the field's edges and its text, left and right.
    static constexpr int kTextMargin = 2;

    explicit ZWinTextEditImp(HWND frame);
    ~ZWinTextEditImp() override;
    ZWinTextEditImp(const ZWinTextEditImp&) = delete;
    ZWinTextEditImp& operator=(const ZWinTextEditImp&) = delete;

    // In the frame's coordinates; all zero while closed.
    void getRect(ZRect& out) override;
    // At most 255 bytes, cut on a character boundary.
    void setText(const char* text) override;
    void getText(char* buffer, int32_t length) override;
    // True when it made the field; false when one is open already.
    bool open(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    // With commit the field's text is taken first. Answers false.
    bool close(bool commit) override;
    bool isOpen() override;
    // While open, every key is the field's (answered handled), as the keyboard focus is.
    bool onKeyDown(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time) override;
    bool onKeyRepeat(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time) override;
    bool onKeyUp(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time) override;

    HWND getFieldWindow() const { return field_; }

protected:
    HWND getFrame() const { return frame_; }

private:
    bool typeKey(char character, int modifiers, int keyCode, bool repeat);

    HWND frame_;
    HWND field_ = nullptr;
    HFONT font_ = nullptr;
    char text_[256] = {};
};

class ZWinTextEditImpWithHandleEvent : public ZWinTextEditImp
{
public:
    using ZWinTextEditImp::ZWinTextEditImp;
    ~ZWinTextEditImpWithHandleEvent() override;

    bool open(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool close(bool commit) override;
    // The field's messages while it is open.
    virtual LRESULT handleEvent(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

private:
    static LRESULT procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void unsubclass();

    WNDPROC previous_ = nullptr;
};
