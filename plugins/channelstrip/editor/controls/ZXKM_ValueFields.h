// The value fields beside the strip's small knobs: a bitmap-font field that tells the editor
// when a press, wheel or key adjustment begins (code 2), continues (3) and ends (4); its entry is
// read by ZK2XTextAnalyzer, through the parameter storage. GUI thread only.
#pragma once

#include "framework/gui/text/ZK2XTextAnalyzer.h"
#include "framework/gui/text/ZTextEdit.h"

#include <cstdint>

class ZGuiEditor;

class ZXKM_FontTextEdit : public ZFontTextEdit
{
public:
    ZXKM_FontTextEdit(ZGuiEditor* owner, const ZRect& rect, int32_t tag, ZTextEditImp* field = nullptr);

    void onDraw(ZCanvas& canvas, uint32_t time) override;
    void onDrawDisabled(ZCanvas& canvas, uint32_t time) override;
    bool onMouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseMoved(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseUp(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onMouseWheel(ZEvent& event, const ZPoint& point, int distance, uint32_t time) override;
    bool onKeyDown(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time) override;
    bool onKeyRepeat(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time) override;
    bool onKeyUp(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time) override;
    // Only an editable field, and only for a left double-click.
    bool onOpenPopup(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;
    bool onClosePopup(bool commit) override;
    // Ends an adjustment when the mouse leaves the field, so no highlight stays on.
    void onMouseLeave(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override;

    virtual void showText();
    virtual void hideText();
    virtual void setColumns(int32_t normal, int32_t highlight);
    virtual uint32_t getLastActivity() const;
    virtual void setLastActivity(uint32_t time);
    // Ends an adjustment without a code.
    virtual void cancelPress();
    virtual void setHighlight(bool on, bool redraw);
    virtual bool isEditing() const;

    bool isPressed() const { return pressed_; }
    bool isTextShown() const { return textShown_; }

private:
    void drawLook(ZCanvas& canvas, bool disabled);
    void sendActivity(int32_t code);
    // Code 2 for the first step of an adjustment, 3 for the further ones.
    void adjust(uint32_t time);

    bool pressed_ = false;
    // The base's press runs the move hook at the press point: no code 3 for that one.
    bool inPress_ = false;
    bool textShown_ = true;
    uint32_t lastActivity_ = 0;
    int32_t normalColumn_ = 0;
    int32_t highlightColumn_ = 1;
};

// The normal font at the source offset, the disabled font at (glyph width x disabled column, 0).
ZXKM_FontTextEdit* createXKMFontTextEdit(ZGuiEditor* owner, const ZRect& rect, int32_t tag, ZBitmap* font,
                                         const char* glyphs, int glyphWidth, int glyphHeight, int alignment,
                                         const ZPoint& source, int32_t editMode, int32_t normalColumn,
                                         int32_t highlightColumn, int32_t disabledColumn,
                                         ZTextEditImp* field = nullptr);
