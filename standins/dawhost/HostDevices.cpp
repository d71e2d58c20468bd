#include "standins/dawhost/HostDevices.h"

#include "extension/base/FTaggedValue.h"
#include "interfaces/host/IViewBuilder.h"
#include "platform/text/Text.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace lx62::dawhost {

using namespace Korvat;

tresult AudioDriverInfo::queryInterface(const TUID iid, void** obj)
{
    if (obj && answerInterface<HostAudioDriverInfo>(this, iid, obj)) {
        return kResultOk;
    }
    return FObject::queryInterface(iid, obj);
}

const char16* AudioDriverInfo::getDriverName()
{
    log->add("driver asked: " + (name.empty() ? std::string("none") : lx62::text::utf16ToUtf8(name)));
    return name.empty() ? nullptr : name.c_str();
}

tresult MixerFolder::queryInterface(const TUID iid, void** obj)
{
    if (obj &&
        (answerInterface<HostMixerFolder>(this, iid, obj) || answerInterface<HostTreeNode>(this, iid, obj))) {
        return kResultOk;
    }
    return FObject::queryInterface(iid, obj);
}

HostMixerFolder* MixerFolder::getChild(int32 index)
{
    if (index < 0 || static_cast<size_t>(index) >= children.size()) {
        return nullptr;
    }
    return children[static_cast<size_t>(index)];
}

MixerChannel::MixerChannel(std::string name, bool input, std::shared_ptr<HostLog> log,
                           const std::vector<std::u16string>& portNames)
    : MixerFolder(std::move(name)), input(input), log(std::move(log))
{
    setPorts(portNames);
}

MixerChannel::~MixerChannel()
{
    dropView();
}

tresult MixerChannel::queryInterface(const TUID iid, void** obj)
{
    if (obj && (answerInterface<HostChannelInputs>(this, iid, obj) ||
                answerInterface<HostChannelCustomPane>(this, iid, obj))) {
        return kResultOk;
    }
    return MixerFolder::queryInterface(iid, obj);
}

tresult MixerChannel::fillPorts(HostPortList* list)
{
    auto* ownList = dynamic_cast<PortList*>(list);
    if (!ownList || ports.empty()) {
        return kResultFalse;
    }
    for (const IPtr<ChannelPort>& port : ports) {
        ownList->add(IPtr<HostPort>(port.get()));
    }
    return kResultOk;
}

void MixerChannel::setPorts(const std::vector<std::u16string>& portNames)
{
    for (const IPtr<ChannelPort>& port : ports) {
        port->disconnect();
    }
    ports.clear();
    for (const std::u16string& portName : portNames) {
        ports.push_back(owned(new ChannelPort(portName, static_cast<HostChannelInputs*>(this))));
    }
}

tresult MixerChannel::setPane(IPlugController* controller)
{
    if (!controller) {
        return kInvalidArgument;
    }
    dropView();
    pane = controller;
    if (log) {
        log->add("channel " + std::string(getName()) + " pane set");
    }
    // As the host shows the pane: its view comes from the controller's view builder.
    if (IPtr<IViewBuilder> builder = queryInterfaceAs<IViewBuilder>(controller)) {
        FUnknown* built = nullptr;
        if (builder->createView("HardwareCustomPane", static_cast<HostChannelInputs*>(this), &built) ==
                kResultOk &&
            built) {
            IPtr<FUnknown> held = owned(built);
            view = dynamic_cast<StandInView*>(held.get());
        }
    }
    if (log && !view) {
        log->add("channel " + std::string(getName()) + " pane without a view");
    }
    return kResultOk;
}

tresult MixerChannel::removePane()
{
    if (!pane) {
        return kResultFalse;
    }
    dropView();
    // Held until the log line is written: the controller may go with the last reference.
    IPtr<IPlugController> removed = std::move(pane);
    if (log) {
        log->add("channel " + std::string(getName()) + " pane removed");
    }
    return kResultOk;
}

void MixerChannel::dropView()
{
    if (view) {
        IPtr<StandInView> dropped = std::move(view);
        dropped->discard();
    }
}

DeviceRegistry::DeviceRegistry(std::shared_ptr<HostLog> log, ClassMaker maker)
    : log(std::move(log)), maker(std::move(maker)), mixerFolder(owned(new MixerFolder("VST Mixer")))
{
    mixerFolder->add(owned(new MixerFolder("Channels")));
}

tresult DeviceRegistry::queryInterface(const TUID iid, void** obj)
{
    if (obj && answerInterface<HostDeviceRegistry>(this, iid, obj)) {
        return kResultOk;
    }
    return FObject::queryInterface(iid, obj);
}

FUnknown* DeviceRegistry::findDevice(const char8* name, int32)
{
    if (!name) {
        return nullptr;
    }
    if (std::strcmp(name, mixerFolder->getName()) == 0) {
        return mixerFolder->asObject();
    }
    for (const Entry& entry : entries) {
        if (entry.name == name) {
            return entry.object;
        }
    }
    return nullptr;
}

tresult DeviceRegistry::addDevice(const TUID classId, int32, int32)
{
    std::string name;
    IPtr<FUnknown> object = maker ? maker(classId, name) : IPtr<FUnknown>();
    if (!object) {
        log->add("device add refused: no such class");
        return kResultFalse;
    }
    entries.push_back({name, object});
    log->add("device add \"" + name + "\"");
    return kResultOk;
}

tresult DeviceRegistry::removeDevice(FUnknown* device)
{
    auto found = std::find_if(entries.begin(), entries.end(),
                              [device](const Entry& entry) { return entry.object.get() == device; });
    if (!device || found == entries.end()) {
        log->add("device remove of a device not listed");
        return kResultFalse;
    }
    const std::string name = found->name;
    entries.erase(found);
    log->add("device remove \"" + name + "\"");
    return kResultOk;
}

MixerFolder& DeviceRegistry::channels()
{
    return *static_cast<MixerFolder*>(mixerFolder->getChild(0));
}

std::vector<std::string> DeviceRegistry::names() const
{
    std::vector<std::string> result{mixerFolder->getName()};
    for (const Entry& entry : entries) {
        result.push_back(entry.name);
    }
    return result;
}

void DeviceRegistry::clear()
{
    entries.clear();
}

tresult TakeOverHook::queryInterface(const TUID iid, void** obj)
{
    if (obj && answerInterface<HostTakeOverHook>(this, iid, obj)) {
        return kResultOk;
    }
    return FObject::queryInterface(iid, obj);
}

tresult TakeOverHook::run()
{
    log->add("take-over hook");
    return kResultOk;
}

tresult StandInWindow::queryInterface(const TUID iid, void** obj)
{
    if (obj && answerInterface<HostWindow>(this, iid, obj)) {
        return kResultOk;
    }
    return FObject::queryInterface(iid, obj);
}

tresult StandInWindow::show()
{
    if (!open) {
        return kResultFalse;
    }
    shown = true;
    log->add("window " + templateName + " shown");
    return kResultOk;
}

tresult StandInWindow::bringToFront(const char8*, const char8*, bool)
{
    log->add("window " + templateName + " to front");
    return open ? kResultOk : kResultFalse;
}

tresult StandInWindow::setTitle(const char8* text)
{
    title = text ? text : "";
    log->add("window " + templateName + " title \"" + title + "\"");
    return kResultOk;
}

tresult StandInWindow::close()
{
    if (!open) {
        return kResultFalse;
    }
    open = false;
    // Held while the notifications run: the last holder may let go of it in one of them.
    IPtr<StandInWindow> self(this);
    log->add("window " + templateName + " closed");
    const std::vector<IPtr<ICloseWindowNotification>> listening = notifications;
    for (const IPtr<ICloseWindowNotification>& notification : listening) {
        notification->windowClosed(this);
    }
    if (owner) {
        WindowList* list = owner;
        owner = nullptr;
        list->forget(this);
    }
    // The host lets the controller go with the window (and the controller its controls).
    controller = nullptr;
    return kResultOk;
}

tresult StandInWindow::addCloseNotification(ICloseWindowNotification* notification)
{
    if (!notification) {
        return kInvalidArgument;
    }
    notifications.emplace_back(notification);
    return kResultOk;
}

tresult StandInWindow::removeCloseNotification(ICloseWindowNotification* notification)
{
    auto found = std::find_if(notifications.begin(), notifications.end(),
                              [notification](const auto& held) { return held.get() == notification; });
    if (found == notifications.end()) {
        return kResultFalse;
    }
    notifications.erase(found);
    return kResultOk;
}

IPtr<StandInWindow> WindowList::open(const std::string& templateName, IPlugController* controller)
{
    IPtr<StandInWindow> window = owned(new StandInWindow(log, templateName, *this));
    window->setController(controller);
    windows.push_back(window);
    log->add("window " + templateName + " open");
    if (onOpen) {
        onOpen(*window);
    }
    return window;
}

void WindowList::forget(StandInWindow* window)
{
    windows.erase(std::remove_if(windows.begin(), windows.end(),
                                 [window](const IPtr<StandInWindow>& held) { return held.get() == window; }),
                  windows.end());
}

bool WindowList::closeByPerson(const std::string& templateName)
{
    for (const IPtr<StandInWindow>& window : current()) {
        if (window->getTemplate() == templateName && window->isOpen()) {
            window->close();
            return true;
        }
    }
    return false;
}

void WindowList::closeAll()
{
    for (const IPtr<StandInWindow>& window : current()) {
        window->close();
    }
}

tresult AttributeList::queryInterface(const TUID iid, void** obj)
{
    if (obj && answerInterface<HostAttributeList>(this, iid, obj)) {
        return kResultOk;
    }
    return FObject::queryInterface(iid, obj);
}

tresult AttributeList::set(const char8* name, const FTaggedValue& value)
{
    if (!name) {
        return kInvalidArgument;
    }
    // Objects and wide texts are not kept by this list.
    Value stored;
    const tresult result = storeTaggedValue(value, false, stored);
    if (result == kResultOk) {
        values[name] = std::move(stored);
    }
    return result;
}

tresult AttributeList::setBinary(const char8* name, const void* data, uint32 size, bool)
{
    if (!name || (!data && size)) {
        return kInvalidArgument;
    }
    Value stored;
    stored.kind = kBinaryKind;
    const auto* bytes = static_cast<const uint8_t*>(data);
    stored.bytes.assign(bytes, bytes + size);
    values[name] = std::move(stored);
    return kResultOk;
}

tresult AttributeList::get(const char8* name, FTaggedValue& value)
{
    value.empty();
    const auto found = name ? values.find(name) : values.end();
    return found == values.end() ? kResultFalse : loadTaggedValue(found->second, value);
}

tresult AttributeList::getBinary(const char8* name, void* buffer, uint32 size)
{
    auto found = name ? values.find(name) : values.end();
    if (found == values.end() || found->second.kind != kBinaryKind || !buffer ||
        size < found->second.bytes.size()) {
        return kResultFalse;
    }
    std::memcpy(buffer, found->second.bytes.data(), found->second.bytes.size());
    return kResultOk;
}

uint32 AttributeList::getBinarySize(const char8* name)
{
    auto found = name ? values.find(name) : values.end();
    return found == values.end() || found->second.kind != kBinaryKind
               ? 0
               : static_cast<uint32>(found->second.bytes.size());
}

void AttributeList::setText(const std::string& name, const std::string& text)
{
    Value stored;
    stored.kind = FTaggedValue::kText8;
    stored.text = text;
    values[name] = std::move(stored);
}

void AttributeList::remove(const std::string& name)
{
    values.erase(name);
}

} // namespace lx62::dawhost
