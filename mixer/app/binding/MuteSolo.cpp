#include "mixer/app/binding/MuteSolo.h"

#include "mixer/app/binding/StripLayout.h"
#include "mixer/app/binding/ToggleButtonController.h"
#include "mixer/app/widgets/LXUtilities.h"

#include "protocol/ParamIds.h"

#include <QSignalBlocker>

namespace param = lx62::protocol::param;

namespace {

constexpr int kAlt = Qt::AltModifier;
constexpr int kControlShift = Qt::ControlModifier | Qt::ShiftModifier;
constexpr int kControlAlt = Qt::ControlModifier | Qt::AltModifier;

} // namespace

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

void MuteSolo::setCurrentMix(int mix)
{
    if (mix >= 0 && mix < kMixCount) {
        m_currentMix = mix;
    }
}

int MuteSolo::partner(int strip) const
{
    if (strip >= StripLayout::kInputChannelCount) {
        return strip == kStripCount - 1 ? kStripCount - 2 : kStripCount - 1;
    }
    return read(param::ChPairOnf, StripLayout::elementOf(strip)) != 0 ? strip ^ 1 : -1;
}

bool MuteSolo::isOnlySolo(int strip, int count) const
{
    return count == (partner(strip) >= 0 ? 2 : 1);
}

int MuteSolo::soloCountBefore(int strip, int mix, bool newSolo) const
{
    const int now = soloCount(mix);
    if (mix != m_currentMix || (read(soloParam(strip, mix), StripLayout::elementOf(strip)) != 0) != newSolo) {
        return now;
    }
    // The button's write counts once for a channel, twice for the DAW (both strips read it), and
    // once more when the pair rule carried it to the partner channel.
    int written = strip >= StripLayout::kInputChannelCount ? 2 : 1;
    const int other = partner(strip);
    if (strip < StripLayout::kInputChannelCount && other >= 0 &&
        (read(soloParam(other, mix), StripLayout::elementOf(other)) != 0) == newSolo) {
        ++written;
    }
    return newSolo ? now - written : now + written;
}

void MuteSolo::muteClicked(int strip, bool on)
{
    if (m_parmlink == nullptr || strip < 0 || strip >= kStripCount) {
        return;
    }
    const int modifiers = NS_LXUtilities::keyboardModifiers();
    if (modifiers == kAlt) {
        for (int mix = 0; mix < kMixCount; ++mix) {
            // The shown mix held the opposite before the button wrote it.
            const int before =
                mix == m_currentMix ? int(!on) : read(onOffParam(strip, mix), StripLayout::elementOf(strip));
            if (on && before == 0) {
                switchOn(strip, mix);
            } else if (!on && before == 1) {
                switchOff(strip, mix);
            }
        }
    } else if (modifiers == kControlShift) {
        muteAllStrips(on);
    } else if (on) {
        switchOn(strip, m_currentMix);
    } else {
        switchOff(strip, m_currentMix);
    }
}

void MuteSolo::switchOn(int strip, int mix)
{
    const uint16_t element = StripLayout::elementOf(strip);
    if (soloCount(mix) > 0) {
        change(soloParam(strip, mix), element, 1);
    }
    if (mix != m_currentMix) {
        change(onOffParam(strip, mix), element, 1);
    }
}

void MuteSolo::switchOff(int strip, int mix)
{
    const uint16_t element = StripLayout::elementOf(strip);
    const int count = soloCount(mix);
    if (isOnlySolo(strip, count)) {
        change(soloParam(strip, mix), element, 0);
        for (int other = kStripCount - 1; other >= 0; --other) {
            if (other != strip) {
                restore(other, mix);
            }
        }
    } else if (count > 0) {
        change(soloParam(strip, mix), element, 0);
    } else {
        m_saved[size_t(mix)][size_t(strip)] = -1;
        const int other = partner(strip);
        if (other >= 0) {
            m_saved[size_t(mix)][size_t(other)] = -1;
        }
    }
    if (mix != m_currentMix) {
        change(onOffParam(strip, mix), element, 0);
    }
}

void MuteSolo::soloClicked(int strip, bool solo, ToggleButtonController* button)
{
    if (m_parmlink == nullptr || strip < 0 || strip >= kStripCount) {
        return;
    }
    const int modifiers = NS_LXUtilities::keyboardModifiers();
    if (modifiers == kAlt) {
        for (int mix = 0; mix < kMixCount; ++mix) {
            if (solo) {
                soloOn(strip, mix);
            } else {
                soloOff(strip, mix);
            }
        }
    } else if (modifiers == kControlAlt) {
        clearAllSolos(button);
    } else if (modifiers == kControlShift) {
        soloAllStrips(strip, solo);
    } else if (solo) {
        soloOn(strip, m_currentMix);
    } else {
        soloOff(strip, m_currentMix);
    }
}

void MuteSolo::soloOn(int strip, int mix)
{
    if (soloCountBefore(strip, mix, true) == 0) {
        save(mix);
    }
    change(onOffParam(strip, mix), StripLayout::elementOf(strip), 1);
    const int other = partner(strip);
    for (int s = 0; s < kStripCount; ++s) {
        if (s == strip || s == other) {
            continue;
        }
        const uint16_t element = StripLayout::elementOf(s);
        if (read(soloParam(s, mix), element) == 0) {
            change(onOffParam(s, mix), element, 0);
        }
    }
    if (mix != m_currentMix) {
        change(soloParam(strip, mix), StripLayout::elementOf(strip), 1);
    }
}

void MuteSolo::soloOff(int strip, int mix)
{
    const uint16_t element = StripLayout::elementOf(strip);
    const int countBefore = soloCountBefore(strip, mix, false);
    // In the shown mix the button has already cleared the flag it had.
    const bool wasSoloed = mix == m_currentMix || read(soloParam(strip, mix), element) != 0;
    if (wasSoloed && isOnlySolo(strip, countBefore)) {
        restoreAll(mix);
    } else if (countBefore > 0) {
        change(onOffParam(strip, mix), element, 0);
    }
    if (mix != m_currentMix) {
        change(soloParam(strip, mix), element, 0);
    }
}

void MuteSolo::clearAllSolos(ToggleButtonController* button)
{
    if (button != nullptr) {
        const QSignalBlocker blocker(button);
        button->setChecked(false);
    }
    for (int mix = 0; mix < kMixCount; ++mix) {
        for (int strip = 0; strip < kStripCount; ++strip) {
            change(soloParam(strip, mix), StripLayout::elementOf(strip), 0);
        }
        restoreAll(mix);
    }
}

void MuteSolo::muteAllStrips(bool on)
{
    const int mix = m_currentMix;
    const auto channelSolo = uint16_t(param::ChSendMixBus1SoloOnf + mix);
    const auto dawSolo = uint16_t(param::DawSendMixBus1SoloOnf + mix);
    if (!on) {
        m_parmlink->setValueAllElements(channelSolo, 0, true);
        change(dawSolo, 0, 0);
        m_saved[size_t(mix)].fill(-1);
    } else if (soloCount(mix) > 0) {
        m_parmlink->setValueAllElements(channelSolo, 1, true);
        change(dawSolo, 0, 1);
    }
    m_parmlink->setValueAllElements(uint16_t(param::ChSendMixBus1Onf + mix), on ? 1 : 0, true);
    change(uint16_t(param::DawSendMixBus1Onf + mix), 0, on ? 1 : 0);
}

void MuteSolo::soloAllStrips(int strip, bool solo)
{
    const int mix = m_currentMix;
    if (solo) {
        if (soloCountBefore(strip, mix, true) == 0) {
            save(mix);
        }
        m_parmlink->setValueAllElements(uint16_t(param::ChSendMixBus1Onf + mix), 1, true);
        change(uint16_t(param::DawSendMixBus1Onf + mix), 0, 1);
    } else {
        restoreAll(mix);
    }
    m_parmlink->setValueAllElements(uint16_t(param::ChSendMixBus1SoloOnf + mix), solo ? 1 : 0, true);
    change(uint16_t(param::DawSendMixBus1SoloOnf + mix), 0, solo ? 1 : 0);
}
