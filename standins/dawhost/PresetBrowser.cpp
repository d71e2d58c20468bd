#include "standins/dawhost/PresetBrowser.h"

#include "platform/text/Text.h"
#include "standins/dawhost/HostLook.h"

namespace lx62::dawhost {

using namespace Korvat;

namespace {

constexpr double kCaptionSize = 9;
constexpr double kTextSize = 11;
constexpr int kFieldLeft = 62;
constexpr int kTextWidth = 220;
constexpr int kMargin = 8;

// "Presets/VST Presets/Korvat Media Technologies/Sonaris Hall" shows as "Korvat Media
// Technologies · Sonaris Hall".
std::string ownerOf(const std::string& folder)
{
    const size_t last = folder.rfind('/');
    if (last == std::string::npos) {
        return folder;
    }
    const size_t before = last == 0 ? std::string::npos : folder.rfind('/', last - 1);
    const std::string vendor = folder.substr(before == std::string::npos ? 0 : before + 1, last - before - 1);
    return vendor.empty() ? folder.substr(last + 1) : vendor + " \u00b7 " + folder.substr(last + 1);
}

} // namespace

tresult PresetBrowser::queryInterface(const TUID iid, void** obj)
{
    if (obj && answerInterface<HostPresetBrowser>(this, iid, obj)) {
        return kResultOk;
    }
    return FObject::queryInterface(iid, obj);
}

tresult PresetBrowser::createView(const char8* name, FUnknown*, FUnknown** view)
{
    if (!view) {
        return kInvalidArgument;
    }
    addRef();
    *view = static_cast<HostPresetBrowser*>(this);
    log->add(std::string("preset browser view ") + (name ? name : "") + " for " + folder_);
    return kResultOk;
}

// This host keeps no media items: no client is ever asked to create or select one.
tresult PresetBrowser::setCreateClient(KvMedia::IMediaCreateClient*)
{
    return kResultOk;
}

tresult PresetBrowser::setSelectClient(KvMedia::IMediaSelectClient*)
{
    return kResultOk;
}

tresult PresetBrowser::setFolder(const char16* folder)
{
    folder_ = folder ? text::utf16ToUtf8(folder) : std::string();
    return kResultOk;
}

tresult PresetBrowser::setKey(const char8* value)
{
    key = value ? value : "";
    return kResultOk;
}

PresetBrowser* PresetBrowser::of(FUnknown* view)
{
    void* asked = nullptr;
    if (!view || view->queryInterface(HostPresetBrowser::iid, &asked) != kResultOk || !asked) {
        return nullptr;
    }
    auto* browser = static_cast<HostPresetBrowser*>(asked);
    PresetBrowser* ours = dynamic_cast<PresetBrowser*>(browser);
    browser->release();
    return ours;
}

void PresetBrowser::draw(cairo_t* cr, int x, int y, int w, int h) const
{
    cairo_save(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    drawText(cr, "PRESETS", x + kMargin, y, kFieldLeft - kMargin, h, kCaptionSize, kCaption, Align::Left,
             true);
    // This host keeps no preset files, so there is nothing to pick: the strip says so as plain
    // text, not as a field that looks as if a click would open something.
    drawText(cr, "none in this host", x + kFieldLeft, y, kTextWidth, h, kTextSize, kDim, Align::Left);
    const int right = kFieldLeft + kTextWidth + kMargin;
    drawText(cr, ownerOf(folder_), x + right, y, w - right - kMargin, h, kCaptionSize, kDim, Align::Right);
    cairo_restore(cr);
}

} // namespace lx62::dawhost
