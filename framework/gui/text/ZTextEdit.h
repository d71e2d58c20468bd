// A value box: shows its parameter's value as text, changes it when dragged vertically, and on
// a double-click opens a platform text field over itself. Typed text reaches the value only as a
// broadcast, after the analyzer accepted it. Edit mode bits: 1 double-click opens the field,
// 2 vertical drag; 0 takes no mouse input.
#pragma once

#include "framework/gui/controls/ZControl.h"
#include "framework/gui/draw/ZDrawAsciiFont.h"
#include "framework/gui/draw/ZDrawBack.h"
#include "framework/gui/draw/ZDrawFont.h"
#include "framework/gui/draw/ZDrawText.h"

#include <memory>
#include <optional>

class ZTextAnalyzer;
class ZTextEdit;

// The colours an open field is drawn in, so that it takes the look of the box it edits; the
// selection is a tint of the text colour over the face.
struct ZTextEditColours
{
    ZColor face;
    ZColor text;
};

// The platform text field. While open it takes the control's mouse and key input.
class ZTextEditImp
{
public:
    virtual ~ZTextEditImp() = default;
    virtual void setOwner(ZTextEdit* owner) { owner_ = owner; }
    // In window coordinates.
    virtual void getRect(ZRect& out) = 0;
    virtual void setText(const char* text) = 0;
    // At most length bytes and a terminator at buffer[length].
    virtual void getText(char* buffer, int32_t length) = 0;
    virtual bool open(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) = 0;
    virtual bool close(bool commit) = 0;
    virtual bool isOpen() { return false; }
    virtual void draw(ZCanvas&, uint32_t) {}
    virtual void drawDisabled(ZCanvas&, uint32_t) {}
    virtual bool onMouseDown(ZEvent&, const ZPoint&, int, int, uint32_t) { return false; }
    virtual bool onMouseMoved(ZEvent&, const ZPoint&, int, int, uint32_t) { return false; }
    virtual bool onMouseUp(ZEvent&, const ZPoint&, int, int, uint32_t) { return false; }
    virtual bool onKeyDown(ZEvent&, char, int, int, uint32_t) { return false; }
    virtual bool onKeyRepeat(ZEvent&, char, int, int, uint32_t) { return false; }
    virtual bool onKeyUp(ZEvent&, char, int, int, uint32_t) { return false; }
    virtual void onIdle(ZEvent&, const ZPoint&, int, int, uint32_t) {}
    // Unset, the field has the platform's look. Taken when the field opens.
    virtual void setColours(const ZTextEditColours& colours) { colours_ = colours; }
    const std::optional<ZTextEditColours>& getColours() const { return colours_; }

protected:
    ZTextEdit* getOwner() const { return owner_; }

private:
    ZTextEdit* owner_ = nullptr;
    std::optional<ZTextEditColours> colours_;
};

class ZTextEdit : public ZControl
{
public:
    static constexpr int32_t kOpenOnDoubleClick = 1;
    static constexpr int32_t kVerticalDrag = 2;
    static constexpr float kFineFactor = 0.25f;
    using ValueToTextCallback = void (*)(float plain, char* text);

    // Takes the field (null: no field; the box then only drags).
    ZTextEdit(ZGuiEditor* owner, const ZRect& rect, int32_t tag, ZTextEditImp* field = nullptr);
    ~ZTextEdit() override;

    // While the field is open the control draws only the field, and its draw and hit rectangles
    // are the field's.
    void redraw(ZCanvas& canvas, uint32_t time) override;
    void getDrawRect(ZRect& out) const override;
    void getHitRect(ZRect& out) const override;
    bool isMouseEnabled() const override;
    bool onMouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseMoved(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseUp(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseWheel(ZEvent& event, const ZPoint& point, int distance, uint32_t time) override;
    bool onKeyDown(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time) override;
    bool onKeyRepeat(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time) override;
    bool onKeyUp(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time) override;
    bool onOpenPopup(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onClosePopup(bool commit) override;
    void onIdle(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;

    virtual void setEditMode(int32_t mode);
    virtual int32_t getEditMode() const;
    virtual void setText(const char* text);
    virtual void getText(char* buffer, int32_t length) const;
    virtual void updateText();
    // The shown text follows at once.
    void setValueUnknownText(const char* text) override;
    // Takes ownership; null returns to the default analyzer.
    virtual void setAnalyzer(ZTextAnalyzer* analyzer);
    virtual void setValueToTextCallback(ValueToTextCallback callback);
    // The colours the open field is drawn in (none without a field).
    void setFieldColours(const ZTextEditColours& colours);
    virtual void setDragSensitivity(float sensitivity);
    virtual float getDragSensitivity() const;
    virtual void setTextRect(const ZRect& rect);
    virtual void getTextRect(ZRect& out) const;
    virtual float computeDragValue(ZEvent& event, const ZPoint& point, int buttons, int modifiers,
                                   uint32_t time);
    virtual bool isValidText(char* text);
    virtual float textToValue(const char* text);
    virtual void normalizedToEditText(float value, char* buffer, int32_t length) const;
    virtual void valueToEditText(float plain, char* buffer, int32_t length) const;

    ZTextEditImp* getField() const { return field_.get(); }

protected:
    // Where the text goes: the text rectangle moved by the control's top-left corner, or the
    // draw rectangle when none is set.
    void getTextLayoutRect(ZRect& out) const;

    // What every drawing form reads before it draws: the box, where the text goes, and the text.
    struct DrawLayout
    {
        ZRect box;
        ZRect text;
        char chars[256] = {};
    };
    void getDrawLayout(DrawLayout& out) const;

private:
    bool fieldOpen() const { return field_ && field_->isOpen(); }
    // The field's rectangle in the coordinates of the control's own rectangle.
    void fieldRect(ZRect& out) const;
    ZTextAnalyzer& analyzer();
    // The normalized value of a typed plain value, limited to the range's nearer end.
    float typedToNormalized(float plain) const;
    // A normalized value within the range, on the parameter's step when bound.
    float limitedOnStep(float normalized) const;

    std::unique_ptr<ZTextEditImp> field_;
    std::unique_ptr<ZTextAnalyzer> analyzer_;
    ValueToTextCallback callback_ = nullptr;
    int32_t editMode_ = kOpenOnDoubleClick | kVerticalDrag;
    char text_[256] = {};
    // What the field showed when it opened: committed unchanged, it sends nothing.
    char openedText_[256] = {};
    bool fine_ = false;
    float startValue_ = 0.0f;
    ZPoint lastPoint_;
    int32_t accumulated_ = 0;
    float dragSensitivity_ = 1.0f;
    ZPoint pressPoint_;
    ZRect textRect_;
};

// Value boxes that draw a background and their text with the system font, a bitmap font with a
// character map, or a bitmap font in a 16-row grid.
class ZDrawTextEdit : public ZTextEdit, public ZDrawBack, public ZDrawText
{
public:
    using ZTextEdit::ZTextEdit;
    void onDraw(ZCanvas& canvas, uint32_t time) override;
    void onDrawDisabled(ZCanvas& canvas, uint32_t time) override;
};

class ZFontTextEdit : public ZTextEdit, public ZDrawBack, public ZDrawFont
{
public:
    using ZTextEdit::ZTextEdit;
    void onDraw(ZCanvas& canvas, uint32_t time) override;
    void onDrawDisabled(ZCanvas& canvas, uint32_t time) override;
};

class ZAsciiFontTextEdit : public ZTextEdit, public ZDrawBack, public ZDrawAsciiFont
{
public:
    using ZTextEdit::ZTextEdit;
    void onDraw(ZCanvas& canvas, uint32_t time) override;
    void onDrawDisabled(ZCanvas& canvas, uint32_t time) override;
};
