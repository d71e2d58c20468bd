#include "standins/dawhost/SkinRegistry.h"

#include "standins/dawhost/ModuleResourceReader.h"

#include <algorithm>

namespace lx62::dawhost {

using namespace Korvat;

std::vector<std::string> skinTemplates(const std::string& skinXml)
{
    std::vector<std::string> names;
    const std::string open = "<Template name=\"";
    for (size_t at = skinXml.find(open); at != std::string::npos; at = skinXml.find(open, at + 1)) {
        const size_t start = at + open.size();
        const size_t end = skinXml.find('"', start);
        if (end == std::string::npos) {
            break;
        }
        names.push_back(skinXml.substr(start, end - start));
    }
    return names;
}

SkinRegistry::SkinRegistry(std::shared_ptr<HostLog> log)
    : log(log), windowList(log), viewList(log), preparation(owned(new ViewPreparation(log)))
{
}

tresult SkinRegistry::queryInterface(const TUID iid, void** obj)
{
    if (obj && answerInterface<HostSkinRegistry>(this, iid, obj)) {
        return kResultOk;
    }
    if (obj && iidEqual(iid, HostViewPreparation::iid)) {
        return preparation->queryInterface(iid, obj);
    }
    return FObject::queryInterface(iid, obj);
}

tresult SkinRegistry::registerSkin(void* module, const char16* fileName)
{
    const std::optional<std::string> name = resourceName(fileName);
    if (!name) {
        log->add("skin refused: no file name");
        return kInvalidArgument;
    }
    const std::optional<std::vector<uint8_t>> bytes = readModuleResource(module, *name);
    if (!bytes) {
        log->add("skin " + *name + " refused: the module has no such resource");
        return kResultFalse;
    }
    Skin skin;
    std::string error;
    if (!skin.archive.read(*bytes, error)) {
        log->add("skin " + *name + " refused: " + error);
        return kResultFalse;
    }
    const KrfArchive::Item* description = skin.archive.find("skin.xml");
    if (!description) {
        log->add("skin " + *name + " refused: no skin.xml");
        return kResultFalse;
    }
    skin.templates = skinTemplates(std::string(description->data.begin(), description->data.end()));
    log->add("skin " + *name + " items=" + std::to_string(skin.archive.getItems().size()) +
             " templates=" + std::to_string(skin.templates.size()));
    std::vector<std::string> warnings;
    skin.art = SkinArt::load(skin.archive, error, &warnings);
    if (!skin.art) {
        log->add("skin " + *name + " cannot be drawn: " + error);
    }
    for (const std::string& warning : warnings) {
        log->add("skin " + *name + " " + warning);
    }
    skins[*name] = std::move(skin);
    return kResultOk;
}

tresult SkinRegistry::createWindow(const char8* templateName, IPlugController* controller,
                                   HostWindow** window)
{
    if (!window || !templateName) {
        return kInvalidArgument;
    }
    *window = nullptr;
    for (const auto& [name, skin] : skins) {
        if (std::find(skin.templates.begin(), skin.templates.end(), templateName) != skin.templates.end()) {
            IPtr<StandInWindow> created = windowList.open(templateName, controller);
            *window = created;
            created->addRef();
            return kResultOk;
        }
    }
    log->add(std::string("skin createWindow ") + templateName + " refused: no such template");
    return kResultFalse;
}

tresult SkinRegistry::createView(const char8* templateName, IPlugController* controller, FUnknown** view)
{
    if (!view || !templateName) {
        return kInvalidArgument;
    }
    *view = nullptr;
    if (!hasTemplate(templateName)) {
        log->add(std::string("skin createView ") + templateName + " refused: no such template");
        return kResultFalse;
    }
    IPtr<StandInView> created = viewList.make(templateName, controller);
    created->addRef();
    *view = created.get();
    return kResultOk;
}

bool SkinRegistry::hasTemplate(const std::string& templateName) const
{
    for (const auto& [name, skin] : skins) {
        if (std::find(skin.templates.begin(), skin.templates.end(), templateName) != skin.templates.end()) {
            return true;
        }
    }
    return false;
}

const Skin* SkinRegistry::find(const std::string& fileName) const
{
    auto found = skins.find(fileName);
    return found == skins.end() ? nullptr : &found->second;
}

std::shared_ptr<const SkinArt> SkinRegistry::artFor(const std::string& templateName) const
{
    for (const auto& [name, skin] : skins) {
        if (skin.art && skin.art->description().find(templateName)) {
            return skin.art;
        }
    }
    return nullptr;
}

} // namespace lx62::dawhost
