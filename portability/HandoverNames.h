// Names of the device hand-over's kernel objects. The mixer application and the host extension
// must use the same prefix: this header is the one place it is written.
#pragma once

#include <string>
#include <string_view>

// Reverse-domain prefix shared by the three objects.
inline constexpr char kDeviceHandoverPrefix[] = "com.zelvane";

inline constexpr char kDeviceHandoverEventSuffix[] = ".lx62.event";   // DeviceHandoverEvent, auto-reset
inline constexpr char kDeviceHandoverMutexSuffix[] = ".lx62.async";   // DeviceHandoverMutex
inline constexpr char kDeviceReleaseEventSuffix[] = ".lx62.asyncevt"; // DeviceReleaseEvent, auto-reset

inline std::string handoverObjectName(std::string_view prefix, std::string_view suffix)
{
    std::string name(prefix);
    name += suffix;
    return name;
}
