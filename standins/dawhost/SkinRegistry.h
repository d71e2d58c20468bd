// The host's skins, read from the skin containers of the modules that register them.
#pragma once

#include "interfaces/host/HostSkinRegistry.h"
#include "interfaces/host/HostSlots.h"
#include "sdk/base/FObject.h"
#include "standins/dawhost/HostChannels.h"
#include "standins/dawhost/HostDevices.h"
#include "standins/dawhost/HostLog.h"
#include "standins/dawhost/KrfArchive.h"
#include "standins/dawhost/SkinArt.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lx62::dawhost {

// A registered skin: its container and the templates its "skin.xml" defines.
struct Skin
{
    KrfArchive archive;
    std::vector<std::string> templates;
    // Its layout and bitmaps to draw from; null when its skin.xml was refused (logged).
    std::shared_ptr<const SkinArt> art;
};

// The names of the templates of a skin description, in order.
std::vector<std::string> skinTemplates(const std::string& skinXml);

// Host main thread. Windows and pane views are made from the templates of the registered skins.
// Asked for HostViewPreparation, it answers its view preparation.
class SkinRegistry : public Korvat::FObject, public HostSkinRegistry
{
public:
    explicit SkinRegistry(std::shared_ptr<HostLog> log);

    Korvat::tresult queryInterface(const Korvat::TUID iid, void** obj) override;
    KORVAT_REFCOUNT_FROM(Korvat::FObject)
    KORVAT_CLASS_NAME("SkinRegistry", Korvat::FObject)

    LX62_HOST_SLOT_UNUSED(3)
    LX62_HOST_SLOT_UNUSED(4)
    // kResultOk when the module holds a readable container with a "skin.xml" under that name.
    Korvat::tresult registerSkin(void* module, const Korvat::char16* fileName) override;
    LX62_HOST_SLOT_UNUSED(6)
    LX62_HOST_SLOT_UNUSED(7)
    // A window of a template of a registered skin, kept in the host's window list: kResultOk with
    // one reference in *window; kResultFalse for a template no skin defines.
    Korvat::tresult createWindow(const Korvat::char8* templateName, IPlugController* controller,
                                 HostWindow** window) override;
    LX62_HOST_SLOT_UNUSED(9)
    // A view of a template of a registered skin for a pane, talking to `controller` (held by the
    // view) and kept in the host's view list: kResultOk with one reference in *view; kResultFalse
    // for a template no skin defines.
    Korvat::tresult createView(const Korvat::char8* templateName, IPlugController* controller,
                               Korvat::FUnknown** view) override;

    // Null when no skin of that file name was registered.
    const Skin* find(const std::string& fileName) const;
    // What to draw a template from: the art of the skin that defines it, or null.
    std::shared_ptr<const SkinArt> artFor(const std::string& templateName) const;
    WindowList& windows() { return windowList; }
    ViewList& views() { return viewList; }
    const ViewPreparation& viewPreparation() const { return *preparation; }

private:
    std::shared_ptr<HostLog> log;
    std::map<std::string, Skin> skins;
    WindowList windowList;
    ViewList viewList;
    Korvat::IPtr<ViewPreparation> preparation;
    // Whether a registered skin defines the template.
    bool hasTemplate(const std::string& templateName) const;
};

} // namespace lx62::dawhost
