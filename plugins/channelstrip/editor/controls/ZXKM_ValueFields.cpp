#include "plugins/channelstrip/editor/controls/ZXKM_ValueFields.h"

#include "framework/gui/panes/ZGuiEditor.h"
#include "plugins/channelstrip/editor/controls/ZXKM_Activity.h"

namespace {
constexpr int kLeftDoubleClick = 9;
} // namespace

// --- ZXKM_FontTextEdit ---------------------------------------------------------------------------

ZXKM_FontTextEdit::ZXKM_FontTextEdit(ZGuiEditor* owner, const ZRect& rect, int32_t tag, ZTextEditImp* field)
    : ZFontTextEdit(owner, rect, tag, field)
{
}

void ZXKM_FontTextEdit::sendActivity(int32_t code)
{
    broadcastInt(code, reinterpret_cast<intptr_t>(this));
}

void ZXKM_FontTextEdit::adjust(uint32_t time)
{
    lastActivity_ = time;
    if (!pressed_) {
        pressed_ = true;
        sendActivity(ChStripActivity::kFieldBegan);
    } else {
        sendActivity(ChStripActivity::kFieldContinues);
    }
}

void ZXKM_FontTextEdit::drawLook(ZCanvas& canvas, bool disabled)
{
    DrawLayout l;
    getDrawLayout(l);
    // A field that cannot be edited is only the text: the panel field it floats over has the box.
    const bool editable = (getEditMode() & kOpenOnDoubleClick) != 0;
    if (editable) {
        if (disabled) {
            drawDisabledBack(canvas, l.box);
        } else {
            drawBack(canvas, l.box);
        }
    }
    if (!editable || textShown_) {
        if (disabled) {
            drawDisabledFontText(canvas, l.text, l.chars);
        } else {
            drawFontText(canvas, l.text, l.chars);
        }
    }
}

void ZXKM_FontTextEdit::onDraw(ZCanvas& canvas, uint32_t)
{
    drawLook(canvas, false);
}

void ZXKM_FontTextEdit::onDrawDisabled(ZCanvas& canvas, uint32_t)
{
    drawLook(canvas, true);
}

bool ZXKM_FontTextEdit::onMouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    lastActivity_ = time;
    if (buttons == ZPane::kLeftButton && !pressed_) {
        pressed_ = true;
        sendActivity(ChStripActivity::kFieldBegan);
    }
    inPress_ = true;
    const bool taken = ZTextEdit::onMouseDown(event, point, buttons, modifiers, time);
    inPress_ = false;
    return taken;
}

bool ZXKM_FontTextEdit::onMouseMoved(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    if (pressed_ && !inPress_) {
        lastActivity_ = time;
        sendActivity(ChStripActivity::kFieldContinues);
    }
    return ZTextEdit::onMouseMoved(event, point, buttons, modifiers, time);
}

bool ZXKM_FontTextEdit::onMouseUp(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    lastActivity_ = time;
    if (pressed_) {
        pressed_ = false;
        sendActivity(ChStripActivity::kFieldEnded);
    }
    return ZTextEdit::onMouseUp(event, point, buttons, modifiers, time);
}

bool ZXKM_FontTextEdit::onOpenPopup(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    if (!(getEditMode() & kOpenOnDoubleClick) || buttons != kLeftDoubleClick) {
        return false;
    }
    sendActivity(ChStripActivity::kFieldBegan);
    return ZTextEdit::onOpenPopup(event, point, buttons, modifiers, time);
}

bool ZXKM_FontTextEdit::onClosePopup(bool commit)
{
    sendActivity(ChStripActivity::kFieldEnded);
    return ZTextEdit::onClosePopup(commit);
}

bool ZXKM_FontTextEdit::onMouseWheel(ZEvent& event, const ZPoint& point, int distance, uint32_t time)
{
    if (isEditing()) {
        return false;
    }
    adjust(time);
    ZTextEdit::onMouseWheel(event, point, distance, time);
    return true;
}

bool ZXKM_FontTextEdit::onKeyDown(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time)
{
    if (!isEditing() && ChStripActivity::isValueKey(keyCode)) {
        adjust(time);
    }
    return ZTextEdit::onKeyDown(event, character, modifiers, keyCode, time);
}

bool ZXKM_FontTextEdit::onKeyRepeat(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time)
{
    lastActivity_ = time;
    return ZTextEdit::onKeyRepeat(event, character, modifiers, keyCode, time);
}

bool ZXKM_FontTextEdit::onKeyUp(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time)
{
    if (!isEditing() && ChStripActivity::isValueKey(keyCode)) {
        lastActivity_ = time;
        if (pressed_) {
            pressed_ = false;
            sendActivity(ChStripActivity::kFieldEnded);
        }
    }
    return ZTextEdit::onKeyUp(event, character, modifiers, keyCode, time);
}

void ZXKM_FontTextEdit::onMouseLeave(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    ZRect r;
    getRect(r);
    if (pressed_ && !r.contains(point.x, point.y)) {
        pressed_ = false;
        lastActivity_ = time;
        sendActivity(ChStripActivity::kFieldEnded);
    }
    ZTextEdit::onMouseLeave(event, point, buttons, modifiers, time);
}

void ZXKM_FontTextEdit::showText()
{
    textShown_ = true;
    setDirty(true);
}

void ZXKM_FontTextEdit::hideText()
{
    textShown_ = false;
    setDirty(true);
}

void ZXKM_FontTextEdit::setColumns(int32_t normal, int32_t highlight)
{
    normalColumn_ = normal;
    highlightColumn_ = highlight;
}

uint32_t ZXKM_FontTextEdit::getLastActivity() const
{
    return lastActivity_;
}

void ZXKM_FontTextEdit::setLastActivity(uint32_t time)
{
    lastActivity_ = time;
}

void ZXKM_FontTextEdit::cancelPress()
{
    pressed_ = false;
}

void ZXKM_FontTextEdit::setHighlight(bool on, bool redraw)
{
    ZFontStyle style;
    getFontStyle(style);
    style.source.x = (on ? highlightColumn_ : normalColumn_) * style.glyphWidth;
    setFontStyle(style);
    if (redraw) {
        setDirty(true);
    }
}

bool ZXKM_FontTextEdit::isEditing() const
{
    return getField() && getField()->isOpen();
}

ZXKM_FontTextEdit* createXKMFontTextEdit(ZGuiEditor* owner, const ZRect& rect, int32_t tag, ZBitmap* font,
                                         const char* glyphs, int glyphWidth, int glyphHeight, int alignment,
                                         const ZPoint& source, int32_t editMode, int32_t normalColumn,
                                         int32_t highlightColumn, int32_t disabledColumn, ZTextEditImp* field)
{
    auto* edit = new ZXKM_FontTextEdit(owner, rect, tag, field);
    edit->setEditMode(editMode);
    edit->setColumns(normalColumn, highlightColumn);
    edit->setFontBitmap(font, glyphs, glyphWidth, glyphHeight, alignment, source);
    edit->setDisabledFontBitmap(font, glyphs, glyphWidth, glyphHeight, alignment,
                                ZPoint{glyphWidth * disabledColumn, 0});
    return edit;
}
