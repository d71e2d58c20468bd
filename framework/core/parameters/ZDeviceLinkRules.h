// The device numbers of one plug-in's link, which the plug-in's storage supplies: the framework
// itself knows no device id, so it stays the same for every plug-in.
#pragma once

#include <cstdint>
#include <span>

// A parameter without a device parameter, and a rule that does not apply.
inline constexpr uint16_t kNoDeviceId = 0xFFFF;

// Read-only once the storage is built; any thread.
struct ZDeviceLinkRules
{
    // Device ids below it are the plug-in's device parameters: read, written and observed.
    uint16_t bound = 0;
    // The id the plug-in's map gives its own switch (bypass). It lies at or above the bound, so it
    // is never written; its text is "On" or "Off".
    uint16_t combinedSwitch = kNoDeviceId;
    // Two device switches whose AND the combined switch shows: a change of either sets the
    // combined switch, a change of the combined switch sets both.
    uint16_t linkedSwitchA = kNoDeviceId;
    uint16_t linkedSwitchB = kNoDeviceId;
    // A device id whose edit gestures open those of its followers too; a restored state reaches
    // the device with it first. The followers must outlive the record (a static table).
    uint16_t leadId = kNoDeviceId;
    std::span<const uint16_t> leadFollowers = {};
    // A meter value the host hands the controller goes to the controller's own meter buffer
    // (true) or to the connected effect's (false).
    bool metersToControllerBuffer = false;

    bool isDeviceParameter(uint16_t id) const { return id < bound; }
    bool hasLinkedSwitches() const
    {
        return combinedSwitch != kNoDeviceId && linkedSwitchA != kNoDeviceId && linkedSwitchB != kNoDeviceId;
    }
    bool hasLead() const { return leadId != kNoDeviceId; }
};
