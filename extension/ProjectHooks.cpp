// The service object's project hooks: the host's projects keep the device's scene and the
// extension's window states; a project that becomes active gets them back in the idle call.
#include "extension/ProjectHooks.h"

#include "extension/DeviceMemory.h"
#include "extension/HostService.h"
#include "extension/LX_HXP.h"
#include "extension/WindowStates.h"
#include "extension/base/FTaggedValue.h"
#include "interfaces/host/HostAttributeList.h"
#include "interfaces/host/HostMessageBox.h"
#include "interfaces/host/HostProjectAttributes.h"

using namespace Korvat;
using lx62::com::ComPtr;
using lx62::com::TaskMemory;
using lx62::extension::hostService;

namespace lx62::extension {

bool readParmlinkAttribute(HostAttributeList* list, TaskMemory<uint8_t>& scene, uint32_t& size)
{
    scene.reset();
    size = 0;
    if (!list) {
        return false;
    }
    const uint32_t stored = list->getBinarySize(kSceneAttributeName);
    if (stored == 0 || stored > kMaxStoredSceneSize) {
        return false;
    }
    TaskMemory<uint8_t> buffer(static_cast<uint8_t*>(CoTaskMemAlloc(stored)));
    if (!buffer || list->getBinary(kSceneAttributeName, buffer.get(), stored) != kResultOk) {
        return false;
    }
    scene = std::move(buffer);
    size = stored;
    return true;
}

} // namespace lx62::extension

namespace {

constexpr int kSetupPageControl = 2000;
constexpr int32_t kReleaseEffect = 0;
constexpr int32_t kChannelStripKind = 0;
constexpr int32_t kAmpKind = 1;
constexpr int32_t kInputCount = 6;
// The project's scene goes to the image and the device, without a store.
constexpr uint32_t kSceneToDevice = 2;

// Whether the device memory would send `scene`: tried in a fresh, unconnected one with the send
// the restore makes, so that the trial makes every check the send makes (the scene reads whole
// and fits one bulk write). A scene that would be refused thus changes nothing, not even the
// effects released before the restore.
bool sceneWouldSend(const uint8_t* scene, uint32_t size)
{
    if (!scene || size == 0) {
        return false;
    }
    ComPtr<ILXParmlink> scratch;
    if (!lx62::extension::createParmlink(scratch.put())) {
        return false;
    }
    // Unconnected, it has no device to hand the scene to: every check before that passed.
    const HRESULT tried = scratch->setCurrentScene(scene, size, kSceneToDevice);
    return tried == S_OK || tried == kParmlinkNotSent;
}

constexpr const char16_t* kSceneNotRestored =
    u"The LX62 mixer settings stored in this project could not be restored: the stored scene is "
    u"damaged or is not one the LX62 takes. The LX62 keeps its present settings.";

} // namespace

LX_HXP::ProjectEntry& LX_HXP::projectEntry(HostProject* project)
{
    return projectEntries[project];
}

void LX_HXP::refreshProjectEntry(HostProject* project)
{
    captureEntry(projectEntry(project));
}

void LX_HXP::captureEntry(ProjectEntry& entry)
{
    entry.size = 0;
    if (FAILED(parmlink->getCurrentScene(entry.scene.put(), &entry.size, false)) || !entry.scene) {
        entry.scene.reset();
        entry.size = 0;
    }
    for (int i = 0; i < kWindowCount; ++i) {
        entry.windowFlags[static_cast<size_t>(i)] = isWindowOpen(i) ? 1 : 0;
    }
    entry.setupTab = setupTab;
}

void LX_HXP::leaveProject(HostProject* project)
{
    if (!parmlink || !project || project != currentProject.get()) {
        return;
    }
    refreshProjectEntry(project);
    closeAllWindows();
    project->removeStorageNotification(static_cast<IProjectStorageNotification*>(this));
    currentProject.reset();
    flags_.projectActive = false;
    flags_.projectSaved = false;
}

void LX_HXP::forgetProjects()
{
    if (currentProject) {
        currentProject->removeStorageNotification(static_cast<IProjectStorageNotification*>(this));
    }
    currentProject.reset();
    loadingProject.reset();
    projectEntries.clear();
}

void LX_HXP::projectActivated(HostProject* project)
{
    if (!project) {
        return;
    }
    // Registered once per project; a project the host did not deactivate lets go of it first.
    if (project != currentProject.get()) {
        if (currentProject) {
            currentProject->removeStorageNotification(static_cast<IProjectStorageNotification*>(this));
        }
        project->addStorageNotification(static_cast<IProjectStorageNotification*>(this));
        currentProject = project;
    }
    flags_.projectActive = true;
}

void LX_HXP::projectDeactivated(HostProject* project, int32)
{
    leaveProject(project);
}

void LX_HXP::projectLoading(HostProject* project)
{
    loadingProject = project;
    flags_.projectLoading = true;
}

void LX_HXP::projectClosed(HostProject* project, int32)
{
    // Held until the end: the hooks may hold the last reference.
    IPtr<HostProject> held = project;
    leaveProject(project);
    projectEntries.erase(project);
    if (project && project == loadingProject.get()) {
        loadingProject.reset();
        flags_.projectLoading = false;
    }
}

tresult LX_HXP::projectNotification7(HostProject*)
{
    return kResultOk;
}

void LX_HXP::projectNotification8(HostProject*) {}

void LX_HXP::projectStoring(HostProject* project)
{
    if (!parmlink) {
        return;
    }
    if (project && project == currentProject.get()) {
        IPtr<HostAttributeList> list = hostService<HostAttributeList>(hostServices);
        IPtr<HostProjectAttributes> attributes = queryInterfaceAs<HostProjectAttributes>(project);
        if (list && attributes) {
            refreshProjectEntry(project);
            const ProjectEntry& entry = projectEntry(project);
            if (entry.scene && entry.size != 0 &&
                list->setBinary(lx62::extension::kSceneAttributeName, entry.scene.get(), entry.size, true) ==
                    kResultOk &&
                lx62::extension::writeWindowStates(entry.windowFlags, entry.setupTab, list)) {
                // The project takes its own reference to the list.
                FTaggedValue value;
                value.kind = FTaggedValue::kObject;
                value.object = list.get();
                attributes->setAttribute(lx62::extension::kProjectAttributeName, value, 1);
                value.empty();
            }
        }
    }
    flags_.projectSaved = true;
}

void LX_HXP::loadProjectEntry()
{
    IPtr<HostProject> project = std::move(loadingProject);
    if (!project) {
        return;
    }
    const bool created = projectEntries.find(project.get()) == projectEntries.end();
    ProjectEntry& entry = projectEntry(project.get());
    bool stored = false;
    if (IPtr<HostProjectAttributes> attributes = queryInterfaceAs<HostProjectAttributes>(project)) {
        FTaggedValue value;
        if (attributes->getAttribute(lx62::extension::kProjectAttributeName, value) == kResultOk &&
            value.type() == FTaggedValue::kObject && value.object) {
            if (IPtr<HostAttributeList> list = queryInterfaceAs<HostAttributeList>(value.object)) {
                stored = true;
                lx62::extension::readParmlinkAttribute(list, entry.scene, entry.size);
                int32_t count = 0;
                lx62::extension::readWindowStates(list, entry.windowFlags, count, entry.setupTab);
            }
        }
        value.empty();
    }
    if (!stored && created) {
        // A project made without the extension: the device's defaults, every window closed.
        ComPtr<ILXParmlink> defaults;
        if (lx62::extension::createParmlink(defaults.put()) &&
            FAILED(defaults->getCurrentScene(entry.scene.put(), &entry.size, false))) {
            entry.scene.reset();
            entry.size = 0;
        }
        entry.windowFlags.fill(0);
        entry.setupTab = 0;
    }
}

LX_HXP::SceneRestore LX_HXP::restoreScene(const ProjectEntry& entry)
{
    // Nothing changes unless the scene will be sent.
    if (!sceneWouldSend(entry.scene.get(), entry.size)) {
        return SceneRestore::Refused;
    }
    int32_t result = 0;
    for (int32_t input = 0; input < kInputCount; ++input) {
        lx62::extension::applyEffect(parmlink.get(), kReleaseEffect, kChannelStripKind, result, input);
        lx62::extension::applyEffect(parmlink.get(), kReleaseEffect, kAmpKind, result, input);
    }
    // Only a device gone meanwhile refuses it now.
    const bool sent = parmlink->setCurrentScene(entry.scene.get(), entry.size, kSceneToDevice) == S_OK;
    if (flags_.olderHostBuild) {
        for (int32_t input = 0; input < kInputCount; ++input) {
            lx62::extension::applyEffect(parmlink.get(), kReleaseEffect, kAmpKind, result, input);
        }
    }
    return sent ? SceneRestore::Sent : SceneRestore::DeviceGone;
}

void LX_HXP::warnPerson(const char16_t* text)
{
    if (IPtr<HostMessageBox> box = hostService<HostMessageBox>(hostServices)) {
        box->warn(text);
    }
}

LX_HXP::SceneRestore LX_HXP::restoreEntry(const ProjectEntry& entry, bool fromProject)
{
    const SceneRestore restored = parmlink ? restoreScene(entry) : SceneRestore::DeviceGone;
    // A device that went again meanwhile is no damaged scene: its return restores it again.
    if (restored == SceneRestore::Refused && fromProject) {
        warnPerson(kSceneNotRestored);
    }
    for (int i = 0; i < kWindowCount; ++i) {
        if (isWindowOpen(i) == (entry.windowFlags[static_cast<size_t>(i)] != 0)) {
            continue;
        }
        if (i == 0) {
            flags_.toggleSetupWindow = true;
        } else if (i == 1) {
            flags_.toggleReverbWindow = true;
        } else {
            flags_.toggleInsertWindow[static_cast<size_t>(i - 2)] = true;
        }
    }
    setupTab = entry.setupTab;
    lx62::extension::setTaggedControl(routerWindows.setupControls(), kSetupPageControl, setupTab, true);
    flags_.deviceIdentified = false;
    if (modelService) {
        modelService->sendCommand(ModelCommand::VersionRequest, nullptr, 0);
    }
    // The scene's inserts reach the router before the device answered, when no wrapper is linked.
    insertsRelinkDue = true;
    return restored;
}

void LX_HXP::activateProjectEntry()
{
    const auto found = currentProject ? projectEntries.find(currentProject.get()) : projectEntries.end();
    if (found != projectEntries.end()) {
        restoreEntry(found->second, true);
        imageHoldsState = true;
        flags_.projectSaved = true;
    }
    flags_.panesRefreshDue = true;
}
