// The program's --link: what the host extension does for an effect it shows on the device. A device
// memory connected to the device and hand-shaken like the mixer's (so it holds the device's values),
// the plug-in attached to it at an element. It follows the device as the extension and the mixer do:
// while the device is away the plug-in's device flag is off (an editor with a detached look shows
// it); once the device is back the memory connects again and takes the device's values, which reach
// the plug-in as changes from the device, and the flag is set again. A device that stalls (its
// meters stop while it stays plugged in) is read again once its meters come back: what it changed
// meanwhile reaches the plug-in the same way. Once an editor asked for the meters (the host opened
// one), they start with every coming of the device, also when it was away as the editor opened, as
// the host extension and the mixer start them with every session.
#pragma once

#include "interfaces/ILXParmlink.h"
#include "interfaces/IZelvanePlugin.h"
#include "platform/com/ComPtr.h"
#include "sdk/base/FUnknown.h"
#include "sdk/base/IPtr.h"

#include <chrono>
#include <cstdint>
#include <string>

namespace lx62::vst3host {

class PluginInstance;

class DeviceLink
{
public:
    DeviceLink();
    ~DeviceLink();
    DeviceLink(const DeviceLink&) = delete;
    DeviceLink& operator=(const DeviceLink&) = delete;

    // Links the plug-in at `element`; it must outlive the link. False with a message in `error`;
    // `connected` tells whether the device was there.
    bool link(const PluginInstance& plugin, uint16_t element, bool& connected, std::string& error);

    // On the thread that uses the plug-in, from the host's loop: acts on the device's coming and
    // going since the last call, and on the device's answer once it is asked. Never waits: the
    // loop goes on drawing and processing while the device is asked.
    void follow();

    // The device flag the plug-in was last given: the device is there and has answered.
    bool deviceFlag() const { return flag_; }
    // The device's meters report, and their gaps are watched.
    bool watchesMeters() const;
    // The device's meters stopped while it stayed plugged in, as the last call saw.
    bool deviceSilent() const;

private:
    class StatusWatch;
    class MeterWatch;

    // Connects when not connected and asks for the device's values (their answer is due within a
    // few seconds); false when the request could not go out. Does not wait for the answer.
    bool ask();
    // A stall's end since the last call: the device is read again.
    void followMeters();

    lx62::com::ComPtr<ILXParmlink> memory_;
    lx62::com::ComPtr<StatusWatch> watch_;
    lx62::com::ComPtr<MeterWatch> meters_;
    Korvat::IPtr<IZelvanePlugin> plugin_;
    const PluginInstance* instance_ = nullptr;
    bool away_ = false;
    bool flag_ = false;
    // Asked, and the answer not here yet: the answers counted when asking, and when to ask again.
    bool waiting_ = false;
    int answersSeen_ = 0;
    std::chrono::steady_clock::time_point askedUntil_;
};

} // namespace lx62::vst3host
