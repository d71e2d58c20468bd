// The host's preset browser (HostPresetBrowser, a new one for every ask of the host's services):
// it keeps the preset folder and key an effect editor window's controller tells it and, as the
// window's "presets" view, the host draws it as the strip above the plug-in's editor: the current
// preset and whose presets they are. It holds no reference to the controller's clients (the
// controller holds the browser). This host keeps no media items, so no preset is ever loaded
// through it. Host main thread.
#pragma once

#include "interfaces/host/HostPresetBrowser.h"
#include "sdk/base/FObject.h"
#include "standins/dawhost/HostLog.h"

#include <cairo.h>

#include <memory>
#include <string>

namespace lx62::dawhost {

class PresetBrowser : public Korvat::FObject, public HostPresetBrowser
{
public:
    explicit PresetBrowser(std::shared_ptr<HostLog> log) : log(std::move(log)) {}

    Korvat::tresult queryInterface(const Korvat::TUID iid, void** obj) override;
    KORVAT_REFCOUNT_FROM(Korvat::FObject)
    KORVAT_CLASS_NAME("PresetBrowser", Korvat::FObject)

    // The view is the browser itself (one reference in *view); the host draws it.
    Korvat::tresult createView(const Korvat::char8* name, Korvat::FUnknown* parent,
                               Korvat::FUnknown** view) override;
    Korvat::tresult setCreateClient(KvMedia::IMediaCreateClient* client) override;
    Korvat::tresult setSelectClient(KvMedia::IMediaSelectClient* client) override;
    Korvat::tresult setFolder(const Korvat::char16* folder) override;
    Korvat::tresult setKey(const Korvat::char8* key) override;

    // The browser a built view is, or null for any other view.
    static PresetBrowser* of(Korvat::FUnknown* view);
    const std::string& folder() const { return folder_; }
    // The strip in the box (x, y, w, h): the caption, that this host offers no presets and, at
    // the right, the plug-in the presets are for (the folder's last two names).
    void draw(cairo_t* cr, int x, int y, int w, int h) const;

private:
    std::shared_ptr<HostLog> log;
    std::string folder_;
    std::string key;
};

} // namespace lx62::dawhost
