// The service object's idle steps of the input panes: the host mixer's input channels get the pane
// of the input-table entry their ports match, and the insert editors of the panes open and close.
#include "extension/CustomPane.h"
#include "extension/DeviceMemory.h"
#include "extension/HostService.h"
#include "extension/LX_HXP.h"
#include "interfaces/host/HostChannelCustomPane.h"
#include "interfaces/host/HostChannelInputs.h"
#include "interfaces/host/HostMixerFolder.h"
#include "interfaces/host/HostPort.h"
#include "interfaces/host/HostPortList.h"

#include <array>
#include <string>
#include <vector>

using namespace Korvat;
using lx62::extension::hostService;
using lx62::extension::InputEntry;
using lx62::extension::kInputTable;
using lx62::extension::kPaneCount;
using lx62::extension::ZCustomPaneController;

namespace {

constexpr int kInputCount = 6;
constexpr int kFirstInsertSlot = 3;
constexpr int kLastInsertSlot = 12;

// The editor title's effect name of wrapper slot 3 to 12.
const char* effectName(int slot)
{
    switch (slot) {
    case 9:
        return "Vintora - CLEAN";
    case 10:
        return "Vintora - CRUNCH";
    case 11:
        return "Vintora - LEAD";
    case 12:
        return "Vintora - DRIVE";
    default:
        return "Channel Strip";
    }
}

// An input channel of the host mixer that can show a custom pane.
struct InputChannel
{
    IPtr<HostChannelInputs> inputs;
    IPtr<HostChannelCustomPane> pane;
    // Its pane controller when it is one of ours, else null (not held: the channel holds it).
    ZCustomPaneController* controller = nullptr;
};

// The input channels of the host mixer's "Channels", in order.
std::vector<InputChannel> inputChannels(FUnknown* mixerObject)
{
    std::vector<InputChannel> found;
    IPtr<HostMixerFolder> mixer = mixerObject ? queryInterfaceAs<HostMixerFolder>(mixerObject) : nullptr;
    HostMixerFolder* channels = mixer ? lx62::extension::findChildByName(mixer, "Channels", 0) : nullptr;
    if (!channels) {
        return found;
    }
    const int32 count = channels->countChildren();
    for (int32 i = 0; i < count; ++i) {
        HostMixerFolder* child = channels->getChild(i);
        InputChannel channel;
        channel.inputs = child ? queryInterfaceAs<HostChannelInputs>(child) : nullptr;
        if (!channel.inputs || !channel.inputs->isInputChannel()) {
            continue;
        }
        channel.pane = queryInterfaceAs<HostChannelCustomPane>(child);
        if (!channel.pane) {
            continue;
        }
        channel.controller = ZCustomPaneController::from(channel.pane->getPane());
        found.push_back(std::move(channel));
    }
    return found;
}

// The first input-table entry whose inputs' port names are those of the list, in order, each port
// connected; -1 when none.
int matchEntry(HostPortList& ports)
{
    const int32 count = ports.countPorts();
    for (int p = 0; p < kPaneCount; ++p) {
        const InputEntry& entry = kInputTable[static_cast<size_t>(p)];
        if (entry.kind != count) {
            continue;
        }
        bool matches = true;
        for (int32 k = 0; k < count && matches; ++k) {
            HostPort* port = ports.getPort(k);
            const char16* name = port ? port->getName() : nullptr;
            const char16_t* wanted = lx62::extension::inputPortName(k == 0 ? entry.first : entry.second);
            matches = name && wanted && std::u16string(name) == wanted && port->getConnection() != nullptr;
        }
        if (matches) {
            return p;
        }
    }
    return -1;
}

} // namespace

HostWindow* LX_HXP::paneWindow(int slot)
{
    return slot >= 0 && slot < kWindowCount ? windows[static_cast<size_t>(slot)].get() : nullptr;
}

void LX_HXP::rebuildPanes()
{
    for (InputChannel& channel : inputChannels(mixerObject)) {
        if (!channel.controller) {
            continue;
        }
        const int32 index = channel.controller->paneIndex();
        channel.pane->removePane();
        IPtr<ZCustomPaneController> fresh = owned(new ZCustomPaneController(hostServices, this, index));
        channel.pane->setPane(static_cast<IPlugController*>(fresh.get()));
    }
}

void LX_HXP::removePanes()
{
    for (InputChannel& channel : inputChannels(mixerObject)) {
        if (channel.controller) {
            channel.pane->removePane();
        }
    }
    forgetPanes();
}

void LX_HXP::createPanes()
{
    struct Change
    {
        int pane;
        IPtr<HostChannelCustomPane> channel;
    };
    std::vector<Change> removals;
    std::vector<Change> creations;
    // Channels that hold one of our panes but match no entry any more (or another channel has
    // their entry): they lose the pane.
    std::vector<IPtr<HostChannelCustomPane>> strays;
    std::array<bool, kPaneCount> matched{};
    std::array<int, kInputCount> usedBy{};
    usedBy.fill(-1);

    for (InputChannel& channel : inputChannels(mixerObject)) {
        IPtr<HostPortList> ports = hostService<HostPortList>(hostServices);
        int p = -1;
        if (ports && channel.inputs->fillPorts(ports) == kResultOk) {
            p = matchEntry(*ports);
        }
        bool free = p >= 0 && !matched[static_cast<size_t>(p)];
        if (free) {
            const InputEntry& entry = kInputTable[static_cast<size_t>(p)];
            for (int k = 0; k < entry.kind; ++k) {
                const int used = usedBy[static_cast<size_t>(k == 0 ? entry.first : entry.second)];
                free = free && (used < 0 || used == p);
            }
        }
        if (!free) {
            if (channel.controller) {
                strays.push_back(channel.pane);
            }
            continue;
        }
        const InputEntry& entry = kInputTable[static_cast<size_t>(p)];
        for (int k = 0; k < entry.kind; ++k) {
            usedBy[static_cast<size_t>(k == 0 ? entry.first : entry.second)] = p;
        }
        const bool known = paneContainer(p) != nullptr;
        ZCustomPaneController* c = channel.controller;
        if (known != (c != nullptr)) {
            removals.push_back({p, channel.pane});
        }
        if (c && c->paneIndex() != p) {
            removals.push_back({p, nullptr});
            removals.push_back({c->paneIndex(), channel.pane});
        }
        creations.push_back({p, channel.pane});
        matched[static_cast<size_t>(p)] = true;
    }
    for (int p = 0; p < kPaneCount; ++p) {
        if (!matched[static_cast<size_t>(p)] && paneContainer(p)) {
            removals.push_back({p, nullptr});
        }
    }

    // Resets first: a pane removed from its channel below is forgotten with its controller.
    for (const Change& removal : removals) {
        if (paneContainer(removal.pane)) {
            // The input that lost its pane goes back to plain: phase, high-pass and send off, no
            // effects.
            if (parmlink && removal.pane >= 0 && removal.pane < kPaneCount) {
                lx62::extension::resetChannel(parmlink.get(),
                                              kInputTable[static_cast<size_t>(removal.pane)].first);
            }
            forgetPane(removal.pane);
        }
    }
    for (const Change& removal : removals) {
        if (removal.channel && ZCustomPaneController::from(removal.channel->getPane())) {
            removal.channel->removePane();
        }
    }
    for (const IPtr<HostChannelCustomPane>& stray : strays) {
        if (ZCustomPaneController::from(stray->getPane())) {
            stray->removePane();
        }
    }
    for (const Change& creation : creations) {
        if (paneContainer(creation.pane)) {
            continue;
        }
        const InputEntry& entry = kInputTable[static_cast<size_t>(creation.pane)];
        if (parmlink) {
            const int32_t pair = entry.kind == 2 ? 1 : 0;
            const auto first = static_cast<uint16_t>(entry.first);
            lx62::extension::writeIfChanged(parmlink.get(), lx62::extension::kChPairOnf, first, pair);
            lx62::extension::writeIfChanged(parmlink.get(), lx62::extension::kChFaderLinkOnf, first, pair);
        }
        IPtr<ZCustomPaneController> controller =
            owned(new ZCustomPaneController(hostServices, this, creation.pane));
        creation.channel->setPane(static_cast<IPlugController*>(controller.get()));
    }
}

void LX_HXP::toggleInsertWindow(int pane)
{
    if (pane < 0 || pane >= kPaneCount) {
        return;
    }
    const int slot = 2 + pane;
    if (windows[static_cast<size_t>(slot)]) {
        closeWindow(slot);
        return;
    }
    lx62::extension::PValueContainer* controls = paneContainer(pane);
    if (!controls) {
        return;
    }
    for (int wrapperSlot = kFirstInsertSlot; wrapperSlot <= kLastInsertSlot; ++wrapperSlot) {
        lx62::extension::CustomPaneVstPlugin* wrapper = wrappers_.at(wrapperSlot);
        if (!wrapper || wrapper->mark() != pane) {
            continue;
        }
        IPtr<HostWindow> window = lx62::extension::createEffectEditorWindow(wrapper, skinRegistry);
        if (!window) {
            return;
        }
        const InputEntry& entry = kInputTable[static_cast<size_t>(pane)];
        // The effect's name and the input numbers go into the format; the product name is its %s.
        std::string format =
            std::string("%s ") + effectName(wrapperSlot) + " " + std::to_string(entry.first + 1);
        if (entry.kind == 2) {
            format += "-" + std::to_string(entry.second + 1);
        }
        openWindow(slot, window, format.c_str(), true);
        lx62::extension::setTaggedControl(controls, lx62::extension::kPaneEditInsert, 1, false);
        return;
    }
}

void LX_HXP::setPaneControls(int32 tag, int32 value)
{
    for (int p = 0; p < kPaneCount; ++p) {
        lx62::extension::setTaggedControl(paneContainer(p), tag, value, false);
    }
}
