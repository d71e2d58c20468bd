#include "standins/dawhost/TemplateRenderer.h"

#include "interfaces/host/IPlugController2.h"
#include "interfaces/host/IPlugController3.h"
#include "platform/text/Text.h"
#include "standins/dawhost/HostControls.h"
#include "standins/dawhost/HostLook.h"

#include <algorithm>
#include <cmath>

namespace lx62::dawhost {

using namespace Korvat;

namespace {

constexpr int kPopupRow = 16;
constexpr int kMatrixRow = 20;

// Part (sx, sy, sw, sh) of an image scaled into (dx, dy, dw, dh).
void drawPart(cairo_t* cr, cairo_surface_t* image, double sx, double sy, double sw, double sh, double dx,
              double dy, double dw, double dh)
{
    if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) {
        return;
    }
    cairo_save(cr);
    cairo_rectangle(cr, dx, dy, dw, dh);
    cairo_clip(cr);
    cairo_translate(cr, dx, dy);
    cairo_scale(cr, dw / sw, dh / sh);
    cairo_set_source_surface(cr, image, -sx, -sy);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_paint(cr);
    cairo_restore(cr);
}

// A panel bitmap stretched over a rectangle with its corners and border kept (nine parts).
void drawStretched(cairo_t* cr, cairo_surface_t* image, const SkinRect& to)
{
    const double iw = cairo_image_surface_get_width(image);
    const double ih = cairo_image_surface_get_height(image);
    if (iw == to.width && ih == to.height) {
        drawPart(cr, image, 0, 0, iw, ih, to.x, to.y, to.width, to.height);
        return;
    }
    const double c = std::floor(std::min({6.0, iw / 3, ih / 3, to.width / 3.0, to.height / 3.0}));
    const double sx[3] = {0, c, iw - c};
    const double sw[3] = {c, iw - 2 * c, c};
    const double sy[3] = {0, c, ih - c};
    const double sh[3] = {c, ih - 2 * c, c};
    const double dx[3] = {double(to.x), to.x + c, to.x + to.width - c};
    const double dw[3] = {c, to.width - 2 * c, c};
    const double dy[3] = {double(to.y), to.y + c, to.y + to.height - c};
    const double dh[3] = {c, to.height - 2 * c, c};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            drawPart(cr, image, sx[col], sy[row], sw[col], sh[row], dx[col], dy[row], dw[col], dh[row]);
        }
    }
}

// Frame `frame` of a strip of `frames` stacked frames, centred in the rectangle.
void drawFrame(cairo_t* cr, cairo_surface_t* image, int frames, int frame, const SkinRect& to)
{
    const int iw = cairo_image_surface_get_width(image);
    const int fh = cairo_image_surface_get_height(image) / std::max(1, frames);
    frame = std::clamp(frame, 0, std::max(1, frames) - 1);
    const double scale = std::min({1.0, double(to.width) / iw, double(to.height) / std::max(1, fh)});
    const double w = iw * scale;
    const double h = fh * scale;
    drawPart(cr, image, 0, double(frame) * fh, iw, fh, to.x + (to.width - w) / 2, to.y + (to.height - h) / 2,
             w, h);
}

// The range a person moves a control in: a list's texts, else minimum to maximum.
std::pair<int32, int32> range(HostControl& control)
{
    if (control.kind() == ControlKind::List && !control.texts().empty()) {
        return {0, static_cast<int32>(control.texts().size()) - 1};
    }
    return {control.minimum(), std::max(control.minimum(), control.maximum())};
}

std::string display(HostControl& control)
{
    return text::utf16ToUtf8(control.displayText());
}

bool featureShown(IPlugController* controller, const std::string& feature)
{
    if (feature.empty() || !controller) {
        return true;
    }
    IPlugController2* features = nullptr;
    if (controller->queryInterface(IPlugController2::iid.toTUID(), reinterpret_cast<void**>(&features)) !=
            kResultOk ||
        !features) {
        return true;
    }
    const bool shown = features->isFeatureShown(feature.c_str()) == kResultOk;
    features->release();
    return shown;
}

HostControl* bind(IPlugController* controller, const std::string& name)
{
    if (!controller || name.empty()) {
        return nullptr;
    }
    FUnknown* object = nullptr;
    if (controller->findControl(name.c_str(), &object) != kResultOk) {
        return nullptr;
    }
    return HostControl::from(object);
}

constexpr int kMaxViewDepth = 16;

void walk(const SkinDescription& skin, const SkinTemplate& part, int ox, int oy, IPlugController* controller,
          TemplateLayout& out, int depth)
{
    if (depth > kMaxViewDepth || !featureShown(controller, part.feature)) {
        return;
    }
    out.panels.push_back({&part, {ox, oy, part.width, part.height}});
    // Views of a page show while "pageSelect" has its number; without one, the first page shows.
    HostControl* pageSelect = bind(controller, "pageSelect");
    const int32 page = pageSelect ? pageSelect->value() : 0;
    for (const SkinElement& element : part.elements) {
        if (!featureShown(controller, element.feature) || (element.page >= 0 && element.page != page)) {
            continue;
        }
        if (element.type == SkinElement::Type::View) {
            IPlugController* inner = controller;
            if (controller && element.name.starts_with("hardware")) {
                IPlugController3* parts = nullptr;
                if (controller->queryInterface(IPlugController3::iid.toTUID(),
                                               reinterpret_cast<void**>(&parts)) == kResultOk &&
                    parts) {
                    IPlugController* sub = nullptr;
                    if (parts->getSubController(element.name.c_str(), &sub) == kResultOk && sub) {
                        out.subControllers.emplace_back(sub, false);
                        inner = sub;
                    }
                    parts->release();
                }
            }
            if (const SkinTemplate* view = skin.find(element.templateName)) {
                walk(skin, *view, ox + element.rect.x, oy + element.rect.y, inner, out, depth + 1);
            }
            continue;
        }
        if (element.hidden) {
            continue;
        }
        SkinRect rect = element.rect;
        rect.x += ox;
        rect.y += oy;
        out.controls.push_back({&element, rect, controller, bind(controller, element.name)});
    }
}

// The caption of a control above its rectangle.
void drawCaption(cairo_t* cr, const TemplateLayout::Placed& placed)
{
    const std::string& title = placed.element->title;
    // An on/off control carries its title on its face (or beside it).
    if (title.empty() || placed.element->kind == "onoff") {
        return;
    }
    const SkinRect& r = placed.rect;
    const bool centred = placed.element->kind == "list" && !placed.element->bitmap.empty();
    drawText(cr, title, centred ? r.x - 8 : r.x, r.y - 11, centred ? r.width + 16 : r.width + 60, 10, 8,
             kCaption, centred ? Align::Centre : Align::Left);
}

void drawField(cairo_t* cr, const SkinRect& r, bool enabled)
{
    roundedRect(cr, r.x + 0.5, r.y + 0.5, r.width - 1, r.height - 1, 2);
    setColour(cr, kField, enabled ? 1.0 : 0.5);
    cairo_fill_preserve(cr);
    setColour(cr, kBorder);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
}

void drawArrow(cairo_t* cr, double cx, double cy, double size, int direction, Colour colour)
{
    // direction: 0 down, -1 left, 1 right
    if (direction == 0) {
        cairo_move_to(cr, cx - size, cy - size / 2);
        cairo_line_to(cr, cx + size, cy - size / 2);
        cairo_line_to(cr, cx, cy + size / 2);
    } else {
        cairo_move_to(cr, cx + direction * size / 2, cy);
        cairo_line_to(cr, cx - direction * size / 2, cy - size);
        cairo_line_to(cr, cx - direction * size / 2, cy + size);
    }
    cairo_close_path(cr);
    setColour(cr, colour);
    cairo_fill(cr);
}

// A control no host control is bound to: its place, dashed, with its name.
void drawUnbound(cairo_t* cr, const TemplateLayout::Placed& placed)
{
    const SkinRect& r = placed.rect;
    cairo_save(cr);
    const double dash[] = {3, 2};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_set_line_width(cr, 1);
    setColour(cr, kDim, 0.8);
    cairo_rectangle(cr, r.x + 0.5, r.y + 0.5, r.width - 1, r.height - 1);
    cairo_stroke(cr);
    cairo_restore(cr);
    drawText(cr, placed.element->name, r.x + 2, r.y, r.width - 4, std::min(r.height, 14), 7, kDim,
             Align::Left);
}

} // namespace

const TemplateLayout::Placed* TemplateLayout::find(const std::string& name) const
{
    for (const Placed& placed : controls) {
        if (placed.element->name == name) {
            return &placed;
        }
    }
    return nullptr;
}

TemplateView::TemplateView(std::shared_ptr<const SkinArt> art, std::string templateName,
                           IPlugController* controller)
    : art(std::move(art)), name(std::move(templateName)), owner(controller)
{
    part = this->art ? this->art->description().find(name) : nullptr;
}

int TemplateView::width() const
{
    return part ? part->width : 0;
}

int TemplateView::height() const
{
    return part ? part->height : 0;
}

TemplateLayout TemplateView::layout() const
{
    TemplateLayout out;
    if (part) {
        walk(art->description(), *part, 0, 0, owner.get(), out, 0);
    }
    return out;
}

void TemplateView::drawControl(cairo_t* cr, const TemplateLayout::Placed& placed) const
{
    const SkinElement& element = *placed.element;
    const SkinRect& r = placed.rect;
    HostControl* control = placed.control;
    cairo_surface_t* bitmap = element.bitmap.empty() ? nullptr : art->image(element.bitmap);
    const int frames = element.bitmap.empty() ? 1 : art->frames(element.bitmap);
    if (!control) {
        if (bitmap && frames >= 4) {
            drawFrame(cr, bitmap, frames, 3, r); // the disabled face
        } else if (bitmap) {
            drawFrame(cr, bitmap, frames, 0, r);
        }
        drawUnbound(cr, placed);
        return;
    }
    drawCaption(cr, placed);
    const auto [low, high] = range(*control);
    const int32 value = control->value();
    const std::string shown = display(*control);

    if (element.kind == "onoff") {
        const bool on = value != 0;
        if (bitmap) {
            drawFrame(cr, bitmap, frames, on && frames > 1 ? 1 : 0, r);
            return;
        }
        roundedRect(cr, r.x + 0.5, r.y + 0.5, r.width - 1, r.height - 1, 3);
        cairo_pattern_t* face = cairo_pattern_create_linear(0, r.y, 0, r.y + r.height);
        const Colour base = on ? kAccent : kFace;
        cairo_pattern_add_color_stop_rgb(face, 0, base.r * 1.15, base.g * 1.15, base.b * 1.15);
        cairo_pattern_add_color_stop_rgb(face, 1, base.r * 0.8, base.g * 0.8, base.b * 0.8);
        cairo_set_source(cr, face);
        cairo_fill_preserve(cr);
        cairo_pattern_destroy(face);
        setColour(cr, {0.08, 0.08, 0.08});
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        double size = std::min(11.0, r.height - 6.0);
        // A title too wide for the face in any readable size goes beside the button.
        while (!element.title.empty() && size > 7 && textWidth(cr, element.title, size) > r.width - 3) {
            size -= 0.5;
        }
        if (!element.title.empty() && textWidth(cr, element.title, size) <= r.width - 3) {
            drawText(cr, element.title, r.x, r.y, r.width, r.height, size, on ? Colour{1, 1, 1} : kInk,
                     Align::Centre, on);
        } else {
            drawText(cr, element.title, r.x + r.width + 5, r.y, 140, r.height, 10, kCaption, Align::Left);
            // A small light: lit while on.
            const double d = std::min(r.width, r.height) * 0.36;
            cairo_arc(cr, r.x + r.width / 2.0, r.y + r.height / 2.0, d / 2, 0, 2 * M_PI);
            setColour(cr, on ? Colour{0.75, 0.95, 1.0} : Colour{0.16, 0.16, 0.16});
            cairo_fill(cr);
        }
        return;
    }
    if (element.kind == "list" && bitmap) {
        // A knob: the frame of the value's place in the range, the value's text below it.
        const int frame = high > low
                              ? static_cast<int>(std::lround(double(std::clamp(value, low, high) - low) *
                                                             (frames - 1) / double(high - low)))
                              : 0;
        drawFrame(cr, bitmap, frames, frame, r);
        drawText(cr, shown, r.x - 10, r.y + r.height, r.width + 20, 11, 8, kInk, Align::Centre);
        return;
    }
    if (element.kind == "list") {
        drawField(cr, r, true);
        drawText(cr, shown, r.x + 5, r.y, r.width - 20, r.height, std::min(11.0, r.height - 6.0), kInk,
                 Align::Left);
        if (!control->texts().empty()) {
            drawArrow(cr, r.x + r.width - 9, r.y + r.height / 2.0, 3.5, 0, kCaption);
        }
        return;
    }
    if (element.kind == "stepped") {
        const std::string text = value >= low && value - low < int32(element.texts.size())
                                     ? element.texts[size_t(value - low)]
                                     : shown;
        drawField(cr, r, true);
        drawArrow(cr, r.x + 8, r.y + r.height / 2.0, 4, -1, value > low ? kCaption : kBorder);
        drawArrow(cr, r.x + r.width - 8, r.y + r.height / 2.0, 4, 1, value < high ? kCaption : kBorder);
        drawText(cr, text, r.x + 16, r.y, r.width - 32, r.height, std::min(11.0, r.height - 6.0), kInk,
                 Align::Centre);
        return;
    }
    if (element.kind == "text") {
        drawText(cr, shown, r.x + 2, r.y, r.width - 4, r.height, std::min(11.0, r.height - 6.0), kInk,
                 Align::Left);
        setColour(cr, kBorder);
        cairo_rectangle(cr, r.x, r.y + r.height - 1, r.width, 1);
        cairo_fill(cr);
        return;
    }
    if (element.kind == "matrix") {
        drawField(cr, r, true);
        const std::vector<MatrixRow> rows = control->matrixRows();
        const int rowHeight = rows.empty() ? kMatrixRow : std::min(kMatrixRow, r.height / int(rows.size()));
        for (size_t i = 0; i < rows.size() && rowHeight > 0; ++i) {
            const MatrixRow& row = rows[i];
            const int top = r.y + int(i) * rowHeight;
            if (i > 0) {
                setColour(cr, kBorder, 0.6);
                cairo_rectangle(cr, r.x + 1, top, r.width - 2, 1);
                cairo_fill(cr);
            }
            if (row.selected) {
                setColour(cr, kAccent, 0.25);
                cairo_rectangle(cr, r.x + 1, top + 1, r.width - 2, rowHeight - 1);
                cairo_fill(cr);
            }
            // The selection: a round mark, filled on the selected row.
            const double cx = r.x + 10;
            const double cy = top + rowHeight / 2.0;
            cairo_arc(cr, cx, cy, 4.5, 0, 2 * M_PI);
            setColour(cr, kCaption);
            cairo_set_line_width(cr, 1);
            cairo_stroke(cr);
            if (row.selected) {
                cairo_arc(cr, cx, cy, 2.5, 0, 2 * M_PI);
                setColour(cr, kAccent);
                cairo_fill(cr);
            }
            const double size = std::min(10.0, rowHeight - 6.0);
            drawText(cr, text::utf16ToUtf8(row.name), r.x + 20, top, r.width * 0.55 - 20, rowHeight, size,
                     kInk, Align::Left);
            drawText(cr, text::utf16ToUtf8(row.value), r.x + r.width * 0.55, top, r.width * 0.45 - 6,
                     rowHeight, size, kInk, Align::Right);
        }
        if (rows.empty()) {
            drawText(cr, "(no rows)", r.x + 6, r.y, r.width - 12, std::min(r.height, kMatrixRow), 9, kDim,
                     Align::Left);
        }
    }
}

TemplateView::PopupBox TemplateView::popupBox(const TemplateLayout::Placed& placed, int count) const
{
    const SkinRect& r = placed.rect;
    const int fits = std::max(1, (height() - 2) / kPopupRow);
    const int rows = std::min(count, fits);
    const int h = rows * kPopupRow + 2;
    const int w = std::max(r.width, 90);
    int y = r.y + r.height;
    if (y + h > height()) {
        y = std::max(0, r.y - h);
    }
    if (y + h > height()) {
        y = std::max(0, height() - h);
    }
    const int x = std::clamp(r.x, 0, std::max(0, width() - w));
    return {{x, y, w, h}, rows};
}

void TemplateView::drawPopup(cairo_t* cr, const TemplateLayout& layout) const
{
    const TemplateLayout::Placed* placed = layout.find(popup.name);
    if (!placed || !placed->control) {
        return;
    }
    const std::vector<std::u16string>& texts = placed->control->texts();
    const PopupBox box = popupBox(*placed, static_cast<int>(texts.size()));
    const SkinRect& r = box.rect;
    cairo_rectangle(cr, r.x + 2, r.y + 2, r.width, r.height);
    cairo_set_source_rgba(cr, 0, 0, 0, 0.4);
    cairo_fill(cr);
    cairo_rectangle(cr, r.x + 0.5, r.y + 0.5, r.width - 1, r.height - 1);
    setColour(cr, {0.16, 0.16, 0.16});
    cairo_fill_preserve(cr);
    setColour(cr, {0.45, 0.45, 0.45});
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    for (int row = 0; row < box.rows; ++row) {
        const int index = popup.first + row;
        if (index >= static_cast<int>(texts.size())) {
            break;
        }
        const int top = r.y + 1 + row * kPopupRow;
        if (index == popup.marked) {
            setColour(cr, kAccent);
            cairo_rectangle(cr, r.x + 1, top, r.width - 2, kPopupRow);
            cairo_fill(cr);
        }
        drawText(cr, text::utf16ToUtf8(texts[size_t(index)]), r.x + 6, top, r.width - 12, kPopupRow, 10,
                 index == popup.marked ? Colour{1, 1, 1} : kInk, Align::Left);
    }
}

std::string TemplateView::appearance() const
{
    std::string out = popup.name + '\n' + std::to_string(popup.first) + ' ' + std::to_string(popup.marked) +
                      '\n' + entry.name + '\n' +
                      std::to_string(entry.row) + '\n' + entry.text + '\n' + (entry.refused ? "refused\n" : "");
    if (!part) {
        return out;
    }
    const auto add = [&out](const void* pointer, const SkinRect& r) {
        out += std::to_string(reinterpret_cast<uintptr_t>(pointer)) + ' ' + std::to_string(r.x) + ' ' +
               std::to_string(r.y) + ' ' + std::to_string(r.width) + ' ' + std::to_string(r.height) + '\n';
    };
    const TemplateLayout shown = layout();
    for (const TemplateLayout::Panel& panel : shown.panels) {
        add(panel.part, panel.rect);
    }
    for (const TemplateLayout::Placed& placed : shown.controls) {
        add(placed.element, placed.rect);
        HostControl* control = placed.control;
        if (!control) {
            continue;
        }
        const auto [low, high] = range(*control);
        out += std::to_string(control->value()) + ' ' + std::to_string(low) + ' ' + std::to_string(high) +
               ' ' + std::to_string(control->texts().size()) + ' ' + display(*control) + '\n';
        if (placed.element->kind == "matrix") {
            for (const MatrixRow& row : control->matrixRows()) {
                out += text::utf16ToUtf8(row.name) + '\t' + text::utf16ToUtf8(row.value) + '\t' +
                       (row.selected ? '1' : '0') + '\n';
            }
        }
    }
    if (!popup.name.empty()) {
        if (const TemplateLayout::Placed* placed = shown.find(popup.name); placed && placed->control) {
            for (const std::u16string& text : placed->control->texts()) {
                out += text::utf16ToUtf8(text) + '\n';
            }
        }
    }
    return out;
}

Surface TemplateView::render(int atLeastWidth, int atLeastHeight) const
{
    const int w = std::max({1, width(), atLeastWidth});
    const int h = std::max({1, height(), atLeastHeight});
    Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h), cairo_surface_destroy);
    cairo_t* cr = cairo_create(surface.get());
    setColour(cr, kWindow);
    cairo_paint(cr);
    if (part) {
        const TemplateLayout shown = layout();
        for (const TemplateLayout::Panel& panel : shown.panels) {
            if (cairo_surface_t* background =
                    panel.part->background.empty() ? nullptr : art->image(panel.part->background)) {
                drawStretched(cr, background, panel.rect);
            }
        }
        for (size_t i = 0; i < shown.controls.size(); ++i) {
            // A control a later one covers exactly is not seen (the skin stacks alternatives).
            const SkinRect& r = shown.controls[i].rect;
            const bool covered = std::any_of(shown.controls.begin() + long(i) + 1, shown.controls.end(),
                                             [&](const TemplateLayout::Placed& later) {
                                                 return later.rect.x == r.x && later.rect.y == r.y &&
                                                        later.rect.width == r.width &&
                                                        later.rect.height == r.height;
                                             });
            if (!covered) {
                drawControl(cr, shown.controls[i]);
            }
        }
        if (!popup.name.empty()) {
            drawPopup(cr, shown);
        }
        if (!entry.name.empty()) {
            drawEntry(cr, shown);
        }
    }
    cairo_destroy(cr);
    cairo_surface_flush(surface.get());
    return surface;
}

bool TemplateView::writePng(const std::string& path, std::string& error) const
{
    return writeImagePng(render().get(), path, error);
}

bool TemplateView::pressControl(const TemplateLayout::Placed& placed, int x, int y, int button)
{
    HostControl& control = *placed.control;
    const SkinElement& element = *placed.element;
    const SkinRect& r = placed.rect;
    const auto [low, high] = range(control);
    const int32 value = control.value();
    const int step = button == 4 ? 1 : (button == 5 ? -1 : 0);
    if (button == 3) {
        int row = -1;
        if (element.kind == "matrix") {
            const int32 rows = control.getRowCount();
            const int rowHeight = rows > 0 ? std::min(kMatrixRow, r.height / int(rows)) : 0;
            row = rowHeight > 0 ? (y - r.y) / rowHeight : -1;
            if (row < 0 || row >= rows) {
                return false;
            }
        } else if (element.kind != "list" && element.kind != "stepped") {
            return false;
        }
        popup = Popup{};
        entry = Entry{element.name, row, {}};
        return true;
    }
    if (element.kind == "onoff") {
        if (button == 1) {
            control.userSetValue(value ? 0 : 1);
        }
        return button == 1;
    }
    if (element.kind == "matrix") {
        const int32 rows = control.getRowCount();
        if (button != 1 || rows <= 0) {
            return false;
        }
        const int rowHeight = std::min(kMatrixRow, r.height / int(rows));
        const int row = rowHeight > 0 ? (y - r.y) / rowHeight : -1;
        if (row < 0 || row >= rows) {
            return false;
        }
        control.userSelectRow(row);
        return true;
    }
    if (element.kind == "text") {
        return false;
    }
    if (step != 0) {
        control.userSetValue(std::clamp(value + step, low, high));
        return true;
    }
    if (button != 1) {
        return false;
    }
    if (element.kind == "list" && element.bitmap.empty()) {
        if (!control.texts().empty()) {
            const int count = static_cast<int>(control.texts().size());
            const int rows = popupBox(placed, count).rows;
            popup.name = element.name;
            popup.first = std::clamp(value - rows / 2, 0, std::max(0, count - rows));
            popup.marked = std::clamp(value, 0, count - 1);
        } else {
            control.userSetValue(value >= high ? low : value + 1);
        }
        return true;
    }
    // Steppers and knobs: the left half steps down, the right half up.
    control.userSetValue(std::clamp(x < r.x + r.width / 2 ? value - 1 : value + 1, low, high));
    return true;
}

bool TemplateView::press(int x, int y, int button)
{
    const TemplateLayout shown = layout();
    if (!entry.name.empty()) {
        // A press elsewhere gives up the typing.
        entry = Entry{};
        return true;
    }
    if (!popup.name.empty()) {
        const TemplateLayout::Placed* placed = shown.find(popup.name);
        if (placed && placed->control) {
            const int count = static_cast<int>(placed->control->texts().size());
            const PopupBox box = popupBox(*placed, count);
            if (box.rect.contains(x, y)) {
                if (button == 4 || button == 5) {
                    popup.first =
                        std::clamp(popup.first + (button == 4 ? -3 : 3), 0, std::max(0, count - box.rows));
                    return true;
                }
                const int index = popup.first + (y - box.rect.y - 1) / kPopupRow;
                if (button == 1 && index >= 0 && index < count) {
                    HostControl* control = placed->control;
                    popup.name.clear();
                    control->userSetValue(index);
                    return true;
                }
            }
        }
        // A press outside the list closes it.
        popup.name.clear();
        return true;
    }
    for (auto it = shown.controls.rbegin(); it != shown.controls.rend(); ++it) {
        if (it->control && it->rect.contains(x, y)) {
            return pressControl(*it, x, y, button);
        }
    }
    return false;
}

SkinRect TemplateView::entryRect(const TemplateLayout::Placed& placed, int row)
{
    const SkinRect& r = placed.rect;
    if (row >= 0) {
        const int32 rows = placed.control ? placed.control->getRowCount() : 0;
        const int rowHeight = rows > 0 ? std::min(kMatrixRow, r.height / int(rows)) : kMatrixRow;
        const int x = r.x + r.width * 55 / 100;
        return {x, r.y + row * rowHeight, r.x + r.width - x, rowHeight};
    }
    if (r.height > 24) {
        // A knob: the entry sits where its value text is.
        return {r.x - 10, r.y + r.height - 4, r.width + 20, 16};
    }
    return r;
}

void TemplateView::drawEntry(cairo_t* cr, const TemplateLayout& layout) const
{
    const TemplateLayout::Placed* placed = layout.find(entry.name);
    if (!placed || !placed->control) {
        return;
    }
    const SkinRect r = entryRect(*placed, entry.row);
    cairo_rectangle(cr, r.x + 0.5, r.y + 0.5, r.width - 1, r.height - 1);
    setColour(cr, {0.02, 0.02, 0.02});
    cairo_fill_preserve(cr);
    // Text the control refused shows red until the person changes it.
    const Colour refused{0.95, 0.3, 0.25};
    setColour(cr, entry.refused ? refused : kAccent);
    cairo_set_line_width(cr, 1);
    cairo_stroke(cr);
    const double size = std::min(11.0, r.height - 6.0);
    drawText(cr, entry.text, r.x + 4, r.y, r.width - 8, r.height, size, entry.refused ? refused : Colour{1, 1, 1},
             Align::Left);
    // The caret after the text.
    const double caret = std::min(r.x + 4 + textWidth(cr, entry.text, size) + 1, r.x + r.width - 3.0);
    cairo_rectangle(cr, std::round(caret), r.y + 3, 1, r.height - 6);
    setColour(cr, {1, 1, 1});
    cairo_fill(cr);
}

bool TemplateView::typeText(const std::string& text)
{
    if (entry.name.empty()) {
        return false;
    }
    // A value's text is short; anything beyond a line is not kept.
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x20 && entry.text.size() < 64) {
            entry.text.push_back(c);
            entry.refused = false;
        }
    }
    return true;
}

bool TemplateView::listKey(Key key)
{
    if (popup.name.empty()) {
        return false;
    }
    if (key == Key::Escape) {
        return closeList();
    }
    const TemplateLayout shown = layout();
    const TemplateLayout::Placed* placed = shown.find(popup.name);
    if (!placed || !placed->control) {
        return closeList(); // its control is no longer shown
    }
    const int count = static_cast<int>(placed->control->texts().size());
    if (key == Key::Up || key == Key::Down) {
        popup.marked = std::clamp(popup.marked + (key == Key::Down ? 1 : -1), 0, std::max(0, count - 1));
        // The marked text stays in sight.
        const int rows = popupBox(*placed, count).rows;
        popup.first = std::clamp(popup.first, std::max(0, popup.marked - rows + 1), popup.marked);
        return true;
    }
    if (key == Key::Enter) {
        HostControl* control = placed->control;
        const int chosen = popup.marked;
        popup = Popup{};
        if (chosen >= 0 && chosen < count) {
            control->userSetValue(chosen);
        }
        return true;
    }
    return false;
}

bool TemplateView::closeList()
{
    const bool open = !popup.name.empty();
    popup = Popup{};
    return open;
}

std::optional<TemplateView::Typed> TemplateView::typeKey(Key key)
{
    // The arrows mean nothing to an entry (it has no caret to move).
    if (entry.name.empty() || key == Key::Up || key == Key::Down) {
        return std::nullopt;
    }
    if (key == Key::Backspace) {
        // Whole UTF-8 characters go.
        while (!entry.text.empty() && (static_cast<unsigned char>(entry.text.back()) & 0xC0) == 0x80) {
            entry.text.pop_back();
        }
        if (!entry.text.empty()) {
            entry.text.pop_back();
        }
        entry.refused = false;
        return std::nullopt;
    }
    if (key == Key::Escape) {
        entry = Entry{};
        return std::nullopt;
    }
    Typed result{entry.name, entry.row, entry.text, false};
    const TemplateLayout shown = layout();
    const TemplateLayout::Placed* placed = shown.find(entry.name);
    if (placed && placed->control) {
        const std::u16string text = text::utf8ToUtf16(entry.text);
        result.accepted = (entry.row >= 0 ? placed->control->userTypeRowText(entry.row, text)
                                          : placed->control->userTypeText(text)) == kResultOk;
    }
    if (result.accepted || !placed || !placed->control) {
        entry = Entry{};
    } else {
        // Text the control does not take stays in the entry, marked, for the person to mend or
        // give up (Escape, a press elsewhere).
        entry.refused = true;
    }
    return result;
}

} // namespace lx62::dawhost
