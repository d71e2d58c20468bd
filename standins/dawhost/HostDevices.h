// The stand-in brand host's audio driver information, device list with its mixer, the take-over
// hook, the windows it makes from skin templates and its attribute lists.
#pragma once

#include "interfaces/host/HostAttributeList.h"
#include "interfaces/host/HostAudioDriverInfo.h"
#include "interfaces/host/HostChannelCustomPane.h"
#include "interfaces/host/HostChannelInputs.h"
#include "interfaces/host/HostDeviceRegistry.h"
#include "interfaces/host/HostMixerFolder.h"
#include "interfaces/host/HostSlots.h"
#include "interfaces/host/HostTakeOverHook.h"
#include "interfaces/host/HostTreeNode.h"
#include "interfaces/host/HostWindow.h"
#include "interfaces/host/IPlugController.h"
#include "sdk/base/FObject.h"
#include "sdk/base/IPtr.h"
#include "standins/dawhost/HostChannels.h"
#include "standins/dawhost/HostLog.h"
#include "standins/dawhost/StoredValue.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lx62::dawhost {

// The ASIO driver the host uses (empty: none selected). Host main thread.
class AudioDriverInfo : public Korvat::FObject, public HostAudioDriverInfo
{
public:
    AudioDriverInfo(std::shared_ptr<HostLog> log, std::u16string name)
        : log(std::move(log)), name(std::move(name))
    {
    }

    Korvat::tresult queryInterface(const Korvat::TUID iid, void** obj) override;
    KORVAT_REFCOUNT_FROM(Korvat::FObject)
    KORVAT_CLASS_NAME("AudioDriverInfo", Korvat::FObject)

    LX62_HOST_SLOT_UNUSED(3)
    const Korvat::char16* getDriverName() override;

    void setName(std::u16string driver) { name = std::move(driver); }

private:
    std::shared_ptr<HostLog> log;
    std::u16string name;
};

// A node of the host mixer's tree with named children. Host main thread.
class MixerFolder : public Korvat::FObject, public HostMixerFolder, public HostTreeNode
{
public:
    explicit MixerFolder(std::string name) : name(std::move(name)) {}

    Korvat::tresult queryInterface(const Korvat::TUID iid, void** obj) override;
    KORVAT_REFCOUNT_FROM(Korvat::FObject)
    KORVAT_CLASS_NAME("MixerFolder", Korvat::FObject)

    const Korvat::char8* getName() override { return name.c_str(); }
    LX62_HOST_SLOT_UNUSED(4)
    LX62_HOST_SLOT_UNUSED(5)
    LX62_HOST_SLOT_UNUSED(6)
    LX62_HOST_SLOT_UNUSED(7)
    LX62_HOST_SLOT_UNUSED(8)
    LX62_HOST_SLOT_UNUSED(9)
    Korvat::int32 countChildren() override { return static_cast<Korvat::int32>(children.size()); }
    HostMixerFolder* getChild(Korvat::int32 index) override;

    void add(Korvat::IPtr<MixerFolder> child) { children.push_back(std::move(child)); }
    // The face dependents are registered on.
    Korvat::FUnknown* asObject() { return static_cast<HostMixerFolder*>(this); }

private:
    std::string name;
    std::vector<Korvat::IPtr<MixerFolder>> children;
};

// A channel of the host mixer: an input channel or another kind, fed by ports (connected to it),
// showing a custom pane: a controller set by an extension, whose view the channel asks of the
// controller's IViewBuilder ("HardwareCustomPane"). Host main thread.
class MixerChannel : public MixerFolder, public HostChannelInputs, public HostChannelCustomPane
{
public:
    MixerChannel(std::string name, bool input, std::shared_ptr<HostLog> log = {},
                 const std::vector<std::u16string>& portNames = {});
    ~MixerChannel() override;

    Korvat::tresult queryInterface(const Korvat::TUID iid, void** obj) override;
    KORVAT_REFCOUNT_FROM(Korvat::FObject)

    bool isInputChannel() override { return input; }
    // kResultOk with the channel's ports added to a list the host made; kResultFalse without ports.
    Korvat::tresult fillPorts(HostPortList* list) override;

    Korvat::tresult setPane(IPlugController* controller) override;
    Korvat::tresult removePane() override;
    IPlugController* getPane() override { return pane.get(); }

    // The person feeds the channel from other ports (none: it has no ports).
    void setPorts(const std::vector<std::u16string>& portNames);
    // The view the pane shows, or null.
    StandInView* paneView() const { return view.get(); }

private:
    void dropView();

    bool input;
    std::shared_ptr<HostLog> log;
    std::vector<Korvat::IPtr<ChannelPort>> ports;
    Korvat::IPtr<IPlugController> pane;
    Korvat::IPtr<StandInView> view;
};

// The host's devices: the mixer ("VST Mixer", with its "Channels") and the entries modules add
// from their classes. Host main thread.
class DeviceRegistry : public Korvat::FObject, public HostDeviceRegistry
{
public:
    // Makes a device entry of a loaded module's class; null when there is no such class. `name`
    // receives the class's name.
    using ClassMaker = std::function<Korvat::IPtr<Korvat::FUnknown>(const Korvat::TUID, std::string& name)>;

    DeviceRegistry(std::shared_ptr<HostLog> log, ClassMaker maker);

    Korvat::tresult queryInterface(const Korvat::TUID iid, void** obj) override;
    KORVAT_REFCOUNT_FROM(Korvat::FObject)
    KORVAT_CLASS_NAME("DeviceRegistry", Korvat::FObject)

    LX62_HOST_SLOT_UNUSED(3)
    LX62_HOST_SLOT_UNUSED(4)
    LX62_HOST_SLOT_UNUSED(5)
    Korvat::FUnknown* findDevice(const Korvat::char8* name, Korvat::int32 flags) override;
    Korvat::tresult addDevice(const Korvat::TUID classId, Korvat::int32 flags,
                              Korvat::int32 options) override;
    LX62_HOST_SLOT_UNUSED(8)
    Korvat::tresult removeDevice(Korvat::FUnknown* device) override;

    MixerFolder& mixer() { return *mixerFolder; }
    // The mixer's "Channels".
    MixerFolder& channels();
    // The names of the devices in the list, in order.
    std::vector<std::string> names() const;
    void clear();

private:
    struct Entry
    {
        std::string name;
        Korvat::IPtr<Korvat::FUnknown> object;
    };
    std::shared_ptr<HostLog> log;
    ClassMaker maker;
    Korvat::IPtr<MixerFolder> mixerFolder;
    std::vector<Entry> entries;
};

// Host main thread.
class TakeOverHook : public Korvat::FObject, public HostTakeOverHook
{
public:
    explicit TakeOverHook(std::shared_ptr<HostLog> log) : log(std::move(log)) {}

    Korvat::tresult queryInterface(const Korvat::TUID iid, void** obj) override;
    KORVAT_REFCOUNT_FROM(Korvat::FObject)
    KORVAT_CLASS_NAME("TakeOverHook", Korvat::FObject)

    Korvat::tresult run() override;

private:
    std::shared_ptr<HostLog> log;
};

class WindowList;

// A window made from a skin template: it tells its close notifications when it closes, whether
// the extension or the person closes it. Host main thread.
class StandInWindow : public Korvat::FObject, public HostWindow
{
public:
    StandInWindow(std::shared_ptr<HostLog> log, std::string templateName, WindowList& owner)
        : log(std::move(log)), templateName(std::move(templateName)), owner(&owner)
    {
    }

    Korvat::tresult queryInterface(const Korvat::TUID iid, void** obj) override;
    KORVAT_REFCOUNT_FROM(Korvat::FObject)
    KORVAT_CLASS_NAME("StandInWindow", Korvat::FObject)

    Korvat::tresult show() override;
    LX62_HOST_SLOT_UNUSED(4)
    LX62_HOST_SLOT_UNUSED(5)
    LX62_HOST_SLOT_UNUSED(6)
    Korvat::tresult bringToFront(const Korvat::char8* category, const Korvat::char8* name,
                                 bool queryOnly) override;
    LX62_HOST_SLOT_UNUSED(8)
    Korvat::tresult setTitle(const Korvat::char8* title) override;
    Korvat::tresult close() override;
    LX62_HOST_SLOT_UNUSED(11)
    Korvat::tresult addCloseNotification(ICloseWindowNotification* notification) override;
    Korvat::tresult removeCloseNotification(ICloseWindowNotification* notification) override;

    const std::string& getTemplate() const { return templateName; }
    const std::string& getTitle() const { return title; }
    bool isOpen() const { return open; }
    bool isShown() const { return shown; }
    // The window's controller (held while the window is open; let go when it closes), or null.
    IPlugController* getController() const { return controller.get(); }
    void setController(IPlugController* held) { controller = held; }

private:
    std::shared_ptr<HostLog> log;
    std::string templateName;
    Korvat::IPtr<IPlugController> controller;
    std::string title;
    WindowList* owner;
    bool open = true;
    bool shown = false;
    std::vector<Korvat::IPtr<ICloseWindowNotification>> notifications;
};

// The open windows. Host main thread.
class WindowList
{
public:
    explicit WindowList(std::shared_ptr<HostLog> log) : log(std::move(log)) {}

    // A new window of the template, with its controller held (may be null).
    Korvat::IPtr<StandInWindow> open(const std::string& templateName, IPlugController* controller = nullptr);
    void forget(StandInWindow* window);
    // The person closes the first open window of that template: false when none is open.
    bool closeByPerson(const std::string& templateName);
    // Every window still open closes (the host ends).
    void closeAll();
    std::vector<Korvat::IPtr<StandInWindow>> current() const { return windows; }
    // Called with every window as it opens (tests play a person acting at that moment).
    void setOnOpen(std::function<void(StandInWindow&)> function) { onOpen = std::move(function); }

private:
    std::shared_ptr<HostLog> log;
    std::vector<Korvat::IPtr<StandInWindow>> windows;
    std::function<void(StandInWindow&)> onOpen;
};

// A list of named values (integers, floats, texts, binary blocks). Host main thread.
class AttributeList : public Korvat::FObject, public HostAttributeList
{
public:
    Korvat::tresult queryInterface(const Korvat::TUID iid, void** obj) override;
    KORVAT_REFCOUNT_FROM(Korvat::FObject)
    KORVAT_CLASS_NAME("AttributeList", Korvat::FObject)

    Korvat::tresult set(const Korvat::char8* name, const Korvat::FTaggedValue& value) override;
    LX62_HOST_SLOT_UNUSED(4)
    Korvat::tresult setBinary(const Korvat::char8* name, const void* data, Korvat::uint32 size,
                              bool copy) override;
    Korvat::tresult get(const Korvat::char8* name, Korvat::FTaggedValue& value) override;
    LX62_HOST_SLOT_UNUSED(7)
    LX62_HOST_SLOT_UNUSED(8)
    LX62_HOST_SLOT_UNUSED(9)
    LX62_HOST_SLOT_UNUSED(10)
    Korvat::tresult getBinary(const Korvat::char8* name, void* buffer, Korvat::uint32 size) override;
    Korvat::uint32 getBinarySize(const Korvat::char8* name) override;

    // A value of another type (a text, for tests of readers).
    void setText(const std::string& name, const std::string& text);
    void remove(const std::string& name);
    size_t size() const { return values.size(); }

    static constexpr Korvat::uint16 kBinaryKind = StoredValue::kBinaryKind;
    using Value = StoredValue;
    // Every value by name (a project file is written from them).
    const std::map<std::string, Value>& entries() const { return values; }
    void put(const std::string& name, Value value) { values[name] = std::move(value); }

private:
    std::map<std::string, Value> values;
};

} // namespace lx62::dawhost
