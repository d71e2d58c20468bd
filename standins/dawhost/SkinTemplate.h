// The layout of a skin ("skin.xml"): its bitmaps and templates, read and checked as the host
// does before it draws anything from them.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lx62::dawhost {

struct SkinRect
{
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    bool contains(int px, int py) const { return px >= x && py >= y && px < x + width && py < y + height; }
};

struct SkinBitmap
{
    std::string name;
    std::string file;
    int frames = 1; // stacked from top to bottom
};

// A part of a template: a control bound by name, or a view (of another template, or one the
// controller names).
struct SkinElement
{
    enum class Type
    {
        View,
        Control
    };
    Type type = Type::Control;
    // The control's name; for a view, the name of a view the controller builds (may be empty).
    std::string name;
    // A view's template (may be empty).
    std::string templateName;
    // A control's kind: "onoff", "stepped", "text", "list" or "matrix".
    std::string kind;
    // A control's rectangle; a view's origin in x and y.
    SkinRect rect;
    std::string bitmap;
    std::string title;
    // The host's own texts for a stepped control's values, from its minimum on ("a|b|c").
    std::vector<std::string> texts;
    // Shown only when the controller answers this feature name (IPlugController2).
    std::string feature;
    // Shown only while the template's "pageSelect" has this value; -1 on every page.
    int page = -1;
    bool hidden = false;
};

struct SkinTemplate
{
    std::string name;
    int width = 0;
    int height = 0;
    std::string background;
    std::string feature;
    std::vector<SkinElement> elements;
};

struct SkinDescription
{
    std::string name;
    std::map<std::string, SkinBitmap> bitmaps;
    std::vector<SkinTemplate> templates;

    // Null when the skin has no template of that name.
    const SkinTemplate* find(std::string_view templateName) const;
    const SkinBitmap* bitmap(std::string_view bitmapName) const;
};

// Limits of what a skin may ask for; anything beyond them is refused, not drawn.
inline constexpr size_t kMaxSkinSize = 1024 * 1024;
inline constexpr int kMaxSkinExtent = 4096;
inline constexpr int kMaxSkinFrames = 1024;
inline constexpr int kMaxSkinPage = 64;

// The skin described by `xml`, or nothing with the reason (and its line) in `error`. Refused:
// malformed XML, elements or attributes the format does not have, missing or repeated names,
// numbers out of range, views of unknown templates or templates that contain themselves, and
// references to unknown bitmaps.
std::optional<SkinDescription> parseSkin(std::string_view xml, std::string& error);

} // namespace lx62::dawhost
