// A skin template bound to an extension's controller: laid out, drawn with cairo, and operated
// by a person's mouse.
#pragma once

#include "interfaces/host/IPlugController.h"
#include "sdk/base/IPtr.h"
#include "standins/dawhost/SkinArt.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lx62::dawhost {

class HostControl;

// The template's parts as shown now: which views and controls the controller's features and the
// selected page let through, each control with the host control its name binds to (or none).
struct TemplateLayout
{
    struct Panel
    {
        const SkinTemplate* part = nullptr;
        SkinRect rect;
    };
    struct Placed
    {
        const SkinElement* element = nullptr;
        SkinRect rect;
        IPlugController* controller = nullptr;
        HostControl* control = nullptr; // null: not bound
    };
    std::vector<Panel> panels;
    std::vector<Placed> controls;
    // Controllers of parts ("hardware..." views), kept while the layout lives.
    std::vector<Korvat::IPtr<IPlugController>> subControllers;

    // The shown control of that name, or null.
    const Placed* find(const std::string& name) const;
};

// Host main thread: the controller is called, and the host controls are changed, from here.
class TemplateView
{
public:
    // Without a controller the template is drawn alone: every part shown, no control bound.
    TemplateView(std::shared_ptr<const SkinArt> art, std::string templateName, IPlugController* controller);

    const std::string& templateName() const { return name; }
    IPlugController* controller() const { return owner.get(); }
    // False when the skin has no such template (then nothing is drawn).
    bool valid() const { return part != nullptr; }
    int width() const;
    int height() const;

    TemplateLayout layout() const;
    // The template as it looks now (an open list included), on a surface of at least the given
    // size (the rest in the window's colour).
    Surface render(int atLeastWidth = 0, int atLeastHeight = 0) const;
    bool writePng(const std::string& path, std::string& error) const;
    // Everything render draws from, as a text: equal texts draw the same picture, so a host
    // draws its window again only when this changed. Cheap next to a render.
    std::string appearance() const;

    // A person's mouse at (x, y): button 1 clicks (an on/off control toggles, a list pops its
    // texts or steps, a stepper or knob steps down on its left half and up on its right, a matrix
    // row is selected), 4 and 5 turn the wheel (up, down). True when the press changed something
    // to be drawn again.
    bool press(int x, int y, int button);
    // The list whose texts are popped up, or empty.
    const std::string& openList() const { return popup.name; }

    // Typing a value as text: button 3 on a list, a stepper or a knob, or on a matrix row, opens
    // an entry over it; the host's text parser (the control's representation, or the matrix's
    // definition for a row) decides what the typed text means.
    enum class Key
    {
        Backspace,
        Enter,
        Escape,
        Up,
        Down
    };
    struct Typed
    {
        std::string control;
        int row = -1;
        std::string text;
        bool accepted = false;
    };
    bool entryOpen() const { return !entry.name.empty(); }
    // Appends UTF-8 text to the open entry; false when none is open.
    bool typeText(const std::string& text);
    // Enter hands the text over and tells what became of it (the entry closes once the text is
    // taken; refused text stays in it, marked); Escape closes the entry.
    std::optional<Typed> typeKey(Key key);
    // The keyboard on an open list: Up and Down mark the text above or below, Enter chooses the
    // marked one, Escape closes the list without a choice. False when no list is open or the key
    // means nothing to it.
    bool listKey(Key key);
    // Closes an open list without a choice (its window was minimised); false when none was open.
    bool closeList();

private:
    struct Popup
    {
        std::string name;
        int first = 0;
        int marked = 0; // the text Enter would choose: the list's value when it opens
    };
    struct Entry
    {
        std::string name;
        int row = -1;
        std::string text;
        bool refused = false; // the control did not take the text as it stands
    };
    struct PopupBox
    {
        SkinRect rect;
        int rows = 0;
    };

    std::shared_ptr<const SkinArt> art;
    std::string name;
    Korvat::IPtr<IPlugController> owner;
    const SkinTemplate* part = nullptr;
    Popup popup;
    Entry entry;

    PopupBox popupBox(const TemplateLayout::Placed& placed, int count) const;
    void drawControl(cairo_t* cr, const TemplateLayout::Placed& placed) const;
    void drawPopup(cairo_t* cr, const TemplateLayout& layout) const;
    void drawEntry(cairo_t* cr, const TemplateLayout& layout) const;
    // Where the entry of a control (or of a matrix row) is drawn.
    static SkinRect entryRect(const TemplateLayout::Placed& placed, int row);
    bool pressControl(const TemplateLayout::Placed& placed, int x, int y, int button);
};

} // namespace lx62::dawhost
