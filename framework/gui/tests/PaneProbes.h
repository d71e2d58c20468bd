// A pane that writes down the hook calls it gets, and an editor that writes down what its panes
// ask of it.
#pragma once

#include "framework/gui/canvas/ZCanvas.h"
#include "framework/gui/panes/ZEvent.h"
#include "framework/gui/panes/ZGuiEditor.h"
#include "framework/gui/panes/ZPane.h"

#include <string>
#include <vector>

namespace lx62::gui::test {

struct HookCall
{
    HookCall(std::string h = {}, ZPoint p = {}, ZPoint o = {}, int b = 0, int m = 0, uint32_t t = 0)
        : hook(std::move(h)), point(p), offset(o), buttons(b), modifiers(m), time(t)
    {
    }

    std::string hook;
    ZPoint point;
    ZPoint offset; // the event's offset during the hook
    int buttons = 0;
    int modifiers = 0;
    uint32_t time = 0;
};

class ProbePane : public ZPane
{
public:
    explicit ProbePane(ZGuiEditor* owner, ZRect rect = {}, int32_t tag = kNoTag) : ZPane(owner)
    {
        setRect(rect);
        setTag(tag);
    }

    bool onMouseDown(ZEvent& e, const ZPoint& p, int b, int m, uint32_t t) override
    {
        return note("down", e, p, b, m, t);
    }
    bool onMouseMoved(ZEvent& e, const ZPoint& p, int b, int m, uint32_t t) override
    {
        return note("moved", e, p, b, m, t);
    }
    bool onMouseUp(ZEvent& e, const ZPoint& p, int b, int m, uint32_t t) override
    {
        return note("up", e, p, b, m, t);
    }
    bool onMouseWheel(ZEvent& e, const ZPoint& p, int distance, uint32_t t) override
    {
        return note("wheel", e, p, distance, 0, t);
    }
    bool onKeyDown(ZEvent& e, char c, int m, int k, uint32_t t) override
    {
        return note("keyDown", e, {}, c, m * 1000 + k, t);
    }
    bool onKeyRepeat(ZEvent& e, char c, int m, int k, uint32_t t) override
    {
        return note("keyRepeat", e, {}, c, m * 1000 + k, t);
    }
    bool onKeyUp(ZEvent& e, char c, int m, int k, uint32_t t) override
    {
        return note("keyUp", e, {}, c, m * 1000 + k, t);
    }
    bool onOpenPopup(ZEvent& e, const ZPoint& p, int b, int m, uint32_t t) override
    {
        note("openPopup", e, p, b, m, t);
        return opensPopup;
    }
    bool onClosePopup(bool commit) override
    {
        calls.push_back({commit ? "closePopup+" : "closePopup-"});
        return commit;
    }
    void onMouseEnter(ZEvent& e, const ZPoint& p, int b, int m, uint32_t t) override
    {
        note("enter", e, p, b, m, t);
    }
    void onMouseLeave(ZEvent& e, const ZPoint& p, int b, int m, uint32_t t) override
    {
        note("leave", e, p, b, m, t);
    }
    void onIdle(ZEvent& e, const ZPoint& p, int b, int m, uint32_t t) override
    {
        note("idle", e, p, b, m, t);
    }
    void onDraw(ZCanvas&, uint32_t t) override { calls.push_back({"draw", {}, {}, 0, 0, t}); }
    void onDrawDisabled(ZCanvas&, uint32_t t) override { calls.push_back({"drawDisabled", {}, {}, 0, 0, t}); }

    std::vector<std::string> hooks() const
    {
        std::vector<std::string> names;
        for (const HookCall& c : calls) {
            names.push_back(c.hook);
        }
        return names;
    }

    std::vector<HookCall> calls;
    bool answer = true;
    bool opensPopup = false;

private:
    bool note(const char* hook, ZEvent& e, const ZPoint& p, int b, int m, uint32_t t)
    {
        HookCall call{hook, p, {}, b, m, t};
        e.getOffset(call.offset);
        calls.push_back(call);
        return answer;
    }
};

class RecordingEditor : public ZGuiEditor
{
public:
    RecordingEditor() : ZGuiEditor(nullptr) {}
    void ensureTooltip() override { ++ensured; }
    void showTooltip(ZPane* pane) override
    {
        shown.push_back(pane);
        ZGuiEditor::showTooltip(pane);
    }
    void hideTooltip() override
    {
        ++hidden;
        ZGuiEditor::hideTooltip();
    }
    void hostHook() override { ++hooks; }

    int ensured = 0;
    int hidden = 0;
    int hooks = 0;
    std::vector<ZPane*> shown;
};

} // namespace lx62::gui::test
