#include "mixer/app/binding/MuteSolo.h"

#include "mixer/app/binding/StripLayout.h"

#include "protocol/ParamIds.h"

namespace param = lx62::protocol::param;

MuteSolo::MuteSolo(ILXParmlink* parmlink, QObject* parent) : QObject(parent), m_parmlink(parmlink)
{
    for (auto& mix : m_saved) {
        mix.fill(-1);
    }
}

QByteArray MuteSolo::muteStatus() const
{
    QByteArray bytes;
    appendMuteStatus(bytes);
    return bytes;
}

void MuteSolo::appendMuteStatus(QByteArray& bytes) const
{
    for (const auto& mix : m_saved) {
        for (const int state : mix) {
            bytes.append(static_cast<char>(state));
        }
    }
}

void MuteSolo::setMuteStatus(const uint8_t* status)
{
    if (status == nullptr) {
        return;
    }
    for (int mix = 0; mix < kMixCount; ++mix) {
        for (int strip = 0; strip < kStripCount; ++strip) {
            const uint8_t byte = status[mix * kStripCount + strip];
            m_saved[static_cast<size_t>(mix)][static_cast<size_t>(strip)] = byte == 0xFF ? -1 : byte;
        }
    }
}

void MuteSolo::copyMuteStatus(int fromMix, int toMix)
{
    if (fromMix < 0 || fromMix >= kMixCount || toMix < 0 || toMix >= kMixCount) {
        return;
    }
    m_saved[static_cast<size_t>(toMix)] = m_saved[static_cast<size_t>(fromMix)];
}

int MuteSolo::savedState(int mix, int strip) const
{
    if (mix < 0 || mix >= kMixCount || strip < 0 || strip >= kStripCount) {
        return -1;
    }
    return m_saved[static_cast<size_t>(mix)][static_cast<size_t>(strip)];
}

uint16_t MuteSolo::onOffParam(int strip, int mix)
{
    return static_cast<uint16_t>(
        (strip < StripLayout::kInputChannelCount ? param::ChSendMixBus1Onf : param::DawSendMixBus1Onf) + mix);
}

uint16_t MuteSolo::soloParam(int strip, int mix)
{
    return static_cast<uint16_t>((strip < StripLayout::kInputChannelCount ? param::ChSendMixBus1SoloOnf
                                                                          : param::DawSendMixBus1SoloOnf) +
                                 mix);
}

int32_t MuteSolo::read(uint16_t paramId, uint16_t element) const
{
    int32_t value = 0;
    m_parmlink->getValue(paramId, element, &value, 0);
    return value;
}

void MuteSolo::change(uint16_t paramId, uint16_t element, int32_t value)
{
    if (read(paramId, element) != value) {
        m_parmlink->setValue(paramId, element, value, 0, 0, true);
    }
}

int MuteSolo::soloCount(int mix) const
{
    // Strips 6 and 7 read the same DAW flag, so a DAW solo counts twice.
    int count = 0;
    for (int strip = 0; strip < kStripCount; ++strip) {
        if (read(soloParam(strip, mix), StripLayout::elementOf(strip)) != 0) {
            ++count;
        }
    }
    return count;
}

void MuteSolo::save(int mix)
{
    for (int strip = 0; strip < kStripCount; ++strip) {
        m_saved[static_cast<size_t>(mix)][static_cast<size_t>(strip)] =
            read(onOffParam(strip, mix), StripLayout::elementOf(strip));
    }
}

void MuteSolo::restore(int strip, int mix)
{
    int& saved = m_saved[static_cast<size_t>(mix)][static_cast<size_t>(strip)];
    if (saved == -1) {
        return;
    }
    change(onOffParam(strip, mix), StripLayout::elementOf(strip), saved);
    saved = -1;
}

void MuteSolo::restoreAll(int mix)
{
    for (int strip = kStripCount - 1; strip >= 0; --strip) {
        restore(strip, mix);
    }
}

void MuteSolo::slotSceneRecall()
{
    if (m_parmlink != nullptr) {
        for (int mix = 0; mix < kMixCount; ++mix) {
            if (!m_sceneStates) {
                save(mix);
            }
            if (soloCount(mix) == 0) {
                restoreAll(mix);
                continue;
            }
            for (int strip = 0; strip < kStripCount; ++strip) {
                const uint16_t element = StripLayout::elementOf(strip);
                change(onOffParam(strip, mix), element, read(soloParam(strip, mix), element) == 1 ? 1 : 0);
            }
        }
    }
    m_sceneStates = false;
}
