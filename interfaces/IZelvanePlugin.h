// The device-linked processor's face towards the host extension: the extension moves the plug-in
// onto the device memory and element of its effect slot and back.
#pragma once

#include "interfaces/ILXParmlink.h"
#include "interfaces/IZelvanePluginController.h"
#include "sdk/base/FUnknown.h"

#include <cstdint>

// Host main thread.
class IZelvanePlugin : public Korvat::FUnknown
{
public:
    // The device effect the plug-in controls; -1 before the plug-in has its storage.
    virtual int32_t getEffectNumber() = 0;
    // 1.
    virtual int32_t isSupported() = 0;
    // Stores the flag the editors show (1 attached by the extension, 0 detached); 0, or 1 before
    // the plug-in has its storage.
    virtual int32_t setDeviceFlag(bool flag) = 0;
    // Switches to `memory` and `element` (null: the plug-in's own device memory, element 0),
    // refreshes every parameter from there and tells the DSP core and the editor; 0, or 1 before
    // the plug-in has its storage. The extension keeps its own reference to `memory`.
    virtual int32_t attachDeviceMemory(ILXParmlink* memory, uint16_t element, uint8_t flag) = 0;
    // The peer controller's component handler (no reference added); null without a controller.
    virtual Korvat::Vst::IComponentHandler* queryController() = 0;

    static constexpr Korvat::FUID iid{0x6F2BFACA, 0xD6FA42DE, 0xACA3F73F, 0x6B317EB2};

protected:
    ~IZelvanePlugin() = default;
};
