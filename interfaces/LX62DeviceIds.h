// USB identity of the LX62, shared by the server, the host extension and the device emulator.
#pragma once

#include <cstdint>

inline constexpr uint16_t kLx62UsbVendorId = 0x2E62;
// The device enumerates with either product id (the second is the later hardware revision).
inline constexpr uint16_t kLx62UsbProductId1 = 0x0062;
inline constexpr uint16_t kLx62UsbProductId2 = 0x0162;

constexpr bool isLx62UsbDevice(uint16_t vendorId, uint16_t productId)
{
    return vendorId == kLx62UsbVendorId &&
           (productId == kLx62UsbProductId1 || productId == kLx62UsbProductId2);
}
