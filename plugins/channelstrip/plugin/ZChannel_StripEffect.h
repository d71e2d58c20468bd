// The channel strip's effect hub: morph table and name, morphing of parameters 1 to 17, the
// coupled bypass switches, and the state as a CHST chunk.
#pragma once

#include "framework/core/effect/ZOldEffect.h"
#include "plugins/channelstrip/chunks/ChStripChunkFile.h"

#include <atomic>
#include <cstdint>

namespace lx62::chstrip {

class ZChannel_StripStorage;

// Custom notifications (10000 + n reach the editor) around state writes and reads.
inline constexpr int32_t kNotifyBeforeGetState = 10001;
inline constexpr int32_t kNotifyAfterGetState = 10002;
inline constexpr int32_t kNotifyBeforeSetState = 10003;
inline constexpr int32_t kNotifyAfterSetState = 10004;
inline constexpr int32_t kPropertyMorphLibrary = 10000;

// Threads as ZEffect: state, morph and coupling run on the thread the framework calls them on.
class ZChannel_StripEffect : public ZOldEffect
{
public:
    explicit ZChannel_StripEffect(ZEffectWrapper* host);

    int32_t getStateSize() override { return kChunkFileSize; }
    int32_t getState(Korvat::ZStream* stream) override;
    // 0 when the whole chunk read and was applied; 999 (nothing changed) otherwise.
    int32_t setState(Korvat::ZStream* stream) override;
    int32_t checkState(Korvat::ZStream* stream) override;
    void updateParameter(int32_t index, float value) override;
    // 10000 answers the storage's morph-data library (VLRD_Manager*).
    bool getProperty(int32_t type, void* out) override;

    // The strip's own operations are virtual, so that whoever holds the hub as the effect
    // property 0 (the editor, a host-side test) runs the module's code.
    virtual void morph(int32_t index, float normalized);
    virtual void readMorphBlock(const uint8_t* block, int size);
    virtual void writeMorphBlock(uint8_t* block, int size) const;
    virtual const char* getMorphName() const { return morphName_; }
    virtual int setMorphName(const char* name);

    bool isRowDefined(int row) const;
    int16_t getTableValue(int row, int column) const;
    int getColumnParameter(int row, int column) const;
    // Set whenever the morph writes a parameter; the editor reads and clears it.
    bool takeMorphingFlag() { return morphing_.exchange(false); }
    // The last restore's error text (empty after a good one).
    const char* lastStateError() const { return lastError_.text; }

private:
    void applyValue(int column, int value);
    // A Morph change where the device already stands at that position: takes the followers as the
    // device holds them (new morph data, whose rows the device has not applied yet, never does).
    bool takeHeldFollowers(int32_t index, float normalized);
    void applyRow(int row);
    ZChannel_StripStorage* stripStorage() const;

    int16_t table_[kMorphTableSize];
    char morphName_[kMorphNameSize] = {};
    std::atomic<bool> morphing_{false};
    ChStripReadError lastError_;
};

} // namespace lx62::chstrip
