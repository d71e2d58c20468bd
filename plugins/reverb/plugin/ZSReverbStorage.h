// The reverb's parameter storage: the device-linked storage with the reverb's map, the editor's
// view state, and the reverb type the device is switched to when the plug-in links.
#pragma once

#include "framework/core/parameters/ZK2XParameterStorage.h"
#include "plugins/reverb/plugin/ReverbPlugin.h"

// Threads as ZK2XParameterStorage; the view state is the editor's (its UI thread).
class ZSReverbStorage : public ZK2XParameterStorage
{
public:
    explicit ZSReverbStorage(const reverb::ReverbBuild& build);

    int32_t getEffectType() const override { return build_.effectNumber; }
    // Switches the device's reverb to this build's type first, even when it already holds it.
    void setFallbackProvider(ILXParmlink* provider) override;
    // FxRevType, then 64 and 66..76. A value that cannot be read is not written.
    void copyDeviceValues(ILXParmlink* fromProvider, uint16_t fromChannel, ILXParmlink* toProvider,
                          uint16_t toChannel, uint8_t flag) override;
    // Linked: the device's text with the parameter's unit; else the converter's text.
    void valueToText(int32_t index, float plain, char* buffer, int32_t length) override;

    virtual void setZoomIndex(int32_t index) { zoomIndex_ = index; }
    virtual int32_t getZoomIndex() const { return zoomIndex_; }
    virtual void setParameterBoxOpen(bool open) { parameterBoxOpen_ = open; }
    virtual bool isParameterBoxOpen() const { return parameterBoxOpen_; }

    const reverb::ReverbBuild& getBuild() const { return build_; }

private:
    const reverb::ReverbBuild build_;
    int32_t zoomIndex_ = 4;
    bool parameterBoxOpen_ = true;
};
