#include "plugins/channelstrip/plugin/ZChannel_StripEffect.h"

#include "framework/core/parameters/ZParameterStorageBase.h"
#include "plugins/channelstrip/dsp/ChannelStripParameters.h"
#include "plugins/channelstrip/plugin/ChStripParameters.h"
#include "plugins/channelstrip/plugin/ZChannel_StripStorage.h"
#include "protocol/MorphRule.h"

#include <cmath>
#include <cstring>

namespace lx62::chstrip {

namespace {
constexpr int32_t kRefused = 999;
}

ZChannel_StripEffect::ZChannel_StripEffect(ZEffectWrapper* host) : ZOldEffect(host)
{
    std::memcpy(table_, kBasicMorphTable, sizeof table_);
    std::strncpy(morphName_, kBasicMorphName, kMorphNameSize - 1);
}

ZChannel_StripStorage* ZChannel_StripEffect::stripStorage() const
{
    return dynamic_cast<ZChannel_StripStorage*>(getParameterStorage());
}

bool ZChannel_StripEffect::isRowDefined(int row) const
{
    if (row < 0 || row >= kMorphRows)
        return false;
    for (int k = 0; k < kMorphColumns; ++k)
        if (table_[row * kMorphColumns + k] == -1)
            return false;
    return true;
}

int16_t ZChannel_StripEffect::getTableValue(int row, int column) const
{
    if (row < 0 || row >= kMorphRows || column < 0 || column >= kMorphColumns)
        return -1;
    return table_[row * kMorphColumns + column];
}

int ZChannel_StripEffect::getColumnParameter(int row, int column) const
{
    if (row < 0 || row >= kMorphRows || column < 0 || column >= kMorphColumns)
        return -2;
    return column + 1;
}

int ZChannel_StripEffect::setMorphName(const char* name)
{
    std::memset(morphName_, 0, sizeof morphName_);
    if (name)
        std::strncpy(morphName_, name, kMorphNameSize - 1);
    return 0;
}

void ZChannel_StripEffect::applyValue(int column, int value)
{
    ZParameterStorageBase* storage = getParameterStorage();
    if (!storage)
        return;
    const int p = column + 1;
    const float n = std::clamp(storage->toNormalized(p, float(clampMorphValue(column, value))), 0.0f, 1.0f);
    morphing_ = true;
    setParameterNormalized(p, n);
    storage->setLoadedNormalized(p, n);
    announceParameter(p);
}

void ZChannel_StripEffect::applyRow(int row)
{
    for (int k = 0; k < kMorphColumns; ++k)
        applyValue(k, table_[row * kMorphColumns + k]);
}

bool ZChannel_StripEffect::takeHeldFollowers(int32_t index, float normalized)
{
    ZParameterStorageBase* storage = getParameterStorage();
    ZChannel_StripStorage* strip = stripStorage();
    if (!storage || !strip)
        return false;
    // The device stands at this position already (its own change, or the image took the write):
    // its values are the ones it plays, also where its panel turned one after the morph.
    const int32_t position = plainToDeviceValue(storage->fromNormalized(index, normalized));
    std::array<int32_t, lx62::protocol::kMorphParamCount> held{};
    if (!strip->readDeviceFollowersAt(position, held))
        return false;
    for (int k = 0; k < kMorphColumns; ++k)
        applyValue(k, held[size_t(k)]);
    return true;
}

void ZChannel_StripEffect::morph(int32_t index, float normalized)
{
    ZParameterStorageBase* storage = getParameterStorage();
    if (!storage)
        return;
    // The position as the device takes it, and the device's own rule: the followers the host
    // shows are the ones the device plays.
    const int32_t position = plainToDeviceValue(storage->fromNormalized(index, normalized));
    // Linked, the rows are those the device memory holds, whoever put them there (a file whose
    // undefined rows the device holds as its maxima, a restored scene, the device's panel).
    lx62::protocol::MorphRows deviceRows;
    ZChannel_StripStorage* strip = stripStorage();
    if (strip && strip->readDeviceMorphRows(deviceRows)) {
        const auto values = lx62::protocol::morphFollowers(deviceRows, position);
        for (int k = 0; k < kMorphColumns; ++k)
            applyValue(k, values[size_t(k)]);
        return;
    }
    const lx62::protocol::MorphSpan span = lx62::protocol::morphSpan(position);
    const int d = span.low;
    const double t = span.fraction;
    int a = -1;
    for (int r = d; r >= 0; --r)
        if (isRowDefined(r)) {
            a = r;
            break;
        }
    int b = 9;
    for (int r = d + 1; r <= 8; ++r)
        if (isRowDefined(r)) {
            b = r;
            break;
        }
    if (isRowDefined(a) && isRowDefined(b) && t != 0.0) {
        for (int k = 0; k < kMorphColumns; ++k)
            applyValue(k, lx62::protocol::morphStep(table_[a * kMorphColumns + k],
                                                    table_[b * kMorphColumns + k], t));
    } else if (isRowDefined(a)) {
        applyRow(a);
    } else if (isRowDefined(b)) {
        applyRow(b);
    }
}

void ZChannel_StripEffect::updateParameter(int32_t index, float value)
{
    ZOldEffect::updateParameter(index, value);
    ZParameterStorageBase* storage = getParameterStorage();
    if (!storage)
        return;
    if (index == kCsEqualizerBypass || index == kCsCompressorBypass) {
        const bool both = storage->getNormalized(kCsEqualizerBypass) >= 0.5f &&
                          storage->getNormalized(kCsCompressorBypass) >= 0.5f;
        setParameterSwitch(kCsBypass, both);
    } else if (index == kCsMorph) {
        if (!takeHeldFollowers(index, value))
            morph(index, value);
    } else if (index == kCsBypass) {
        const bool on = value >= 0.5f;
        setParameterSwitch(kCsEqualizerBypass, on);
        setParameterSwitch(kCsCompressorBypass, on);
    }
}

bool ZChannel_StripEffect::getProperty(int32_t type, void* out)
{
    if (type == kPropertyMorphLibrary && out) {
        if (ZChannel_StripStorage* strip = stripStorage()) {
            *static_cast<VLRD_Manager**>(out) = strip->getLibrary();
            return true;
        }
    }
    return ZOldEffect::getProperty(type, out);
}

int32_t ZChannel_StripEffect::getState(Korvat::ZStream* stream)
{
    ZParameterStorageBase* storage = getParameterStorage();
    if (!stream || !storage)
        return kRefused;
    notifyProperty(kNotifyBeforeGetState, nullptr);
    float values[kCsParameterCount];
    for (int i = 0; i < kCsParameterCount; ++i)
        values[i] = storage->getNormalized(i);
    const bool written = writeChunkFile(byteOrderProbe(), *stream, values, morphName_, table_);
    notifyProperty(kNotifyAfterGetState, nullptr);
    return written ? 0 : kRefused;
}

int32_t ZChannel_StripEffect::checkState(Korvat::ZStream* stream)
{
    if (!stream)
        return kRefused;
    ChStripReadError error;
    ChStripChunkContent content;
    return readChunkFile(byteOrderProbe(), *stream, error, content) ? 0 : kRefused;
}

int32_t ZChannel_StripEffect::setState(Korvat::ZStream* stream)
{
    ZParameterStorageBase* storage = getParameterStorage();
    if (!stream || !storage)
        return kRefused;
    notifyProperty(kNotifyBeforeSetState, nullptr);
    float values[kCsParameterCount];
    for (int i = 0; i < kCsParameterCount; ++i)
        values[i] = storage->getNormalized(i);
    char name[kMorphNameSize];
    std::memcpy(name, morphName_, sizeof name);
    int16_t table[kMorphTableSize];
    std::memcpy(table, table_, sizeof table);
    if (!readChunkFile(byteOrderProbe(), *stream, lastError_, values, name, table))
        return kRefused;
    std::memcpy(table_, table, sizeof table_);

    updateParameter(kCsMorph, values[kCsMorph]);
    for (int i = 0; i < kCsMorph; ++i)
        updateParameter(i, values[i]);
    std::memcpy(morphName_, name, sizeof morphName_);

    ZChannel_StripStorage* strip = stripStorage();
    if (strip) {
        VLRD_Manager* library = strip->getLibrary();
        if (VLRD_Data* entry = library->findByName(morphName_))
            library->setCurrent(entry);
        uint8_t block[kMorphBlockSize] = {};
        writeMorphBlock(block, kMorphBlockSize);
        library->sendToDevice(morphName_, block, kMorphBlockSize); // a failed send is not the restore's
    }
    notifyProperty(kNotifyAfterSetState, nullptr);
    if (strip && strip->getProvider()) {
        strip->writeDeviceValue(kFxMorphValue, int32_t(strip->getPlain(kCsMorph)));
        for (int i = 0; i < kCsMorph; ++i) {
            const int16_t id = strip->indexToDeviceId(i);
            if (id >= 0)
                strip->writeDeviceValue(uint16_t(id), int32_t(strip->getPlain(i)));
        }
    }
    return 0;
}

void ZChannel_StripEffect::readMorphBlock(const uint8_t* block, int size)
{
    lx62::chstrip::readMorphBlock(block, size, table_);
}

void ZChannel_StripEffect::writeMorphBlock(uint8_t* block, int size) const
{
    lx62::chstrip::writeMorphBlock(table_, block, size);
}

} // namespace lx62::chstrip
