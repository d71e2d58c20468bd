// The DSP core layout every plug-in's core derives from: the older set-up operations.
#pragma once

#include "framework/core/effect/ZPluginCore.h"

class ZOldEffect;

// Threads as ZPluginCore. Plug-in cores implement the six older operations and processReplacing;
// the newer set-up operations are routed to them.
class ZOldPluginCore : public ZPluginCore
{
public:
    explicit ZOldPluginCore(ZEffect* effect);

    void setParameter(int32_t index, float plain) override { setParameterOld(index, plain); }
    void setProgram(int32_t index) override { setProgramOld(index); }
    void setSampleRate(double sampleRate) override { setSampleRateOld(sampleRate); }
    void setBlockSize(int32_t blockSize) override { setBlockSizeOld(blockSize); }
    void resume() override { resumeOld(); }
    void suspend() override { suspendOld(); }

    virtual void setParameterOld(int32_t, float) {}
    virtual void setProgramOld(int32_t) {}
    virtual void setSampleRateOld(double) {}
    virtual void setBlockSizeOld(int32_t) {}
    virtual void resumeOld() {}
    virtual void suspendOld() {}

    // The owning effect when it is a ZOldEffect, else null.
    ZOldEffect* getOldEffect() const { return oldEffect_; }

private:
    ZOldEffect* oldEffect_;
};
