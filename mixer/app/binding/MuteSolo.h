// The saved on/off states of the mute and solo logic of the two monitor mixes, in the form scenes
// carry them, and their use on a scene recall.
#pragma once

#include "interfaces/ILXParmlink.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <array>
#include <cstdint>

class ToggleButtonController;

// The mix rules behind the strips' mute and solo buttons. A button writes its own parameter in
// the shown mix first and then calls in here; the rules judge the solo state as it was before
// that click, so the first solo saves the on/off states and the last unsolo puts them back.
// GUI thread only.
class MuteSolo : public QObject
{
    Q_OBJECT

public:
    static constexpr int kStripCount = 8;
    static constexpr int kMixCount = 2;
    static constexpr int kMuteStatusSize = kStripCount * kMixCount;

    // Works on the device memory through the parmlink (the model hub's reference); null does nothing.
    explicit MuteSolo(ILXParmlink* parmlink, QObject* parent = nullptr);

    static int stripCount() { return kStripCount; }
    static int mixCount() { return kMixCount; }
    static int muteStatusSize() { return kMuteStatusSize; }

    // The scene form: byte mix * 8 + strip, 0xFF for "nothing saved".
    QByteArray muteStatus() const;
    void appendMuteStatus(QByteArray& bytes) const;
    // Takes the 16 bytes of the scene form; null is ignored.
    void setMuteStatus(const uint8_t* status);
    // Marks that the scene being recalled brought its own saved states.
    void setSoloMode(bool sceneStates) { m_sceneStates = sceneStates; }
    void copyMuteStatus(int fromMix, int toMix);
    // -1 (nothing saved), 0 or 1.
    int savedState(int mix, int strip) const;

    // The mix the strips show (the output channel), whose buttons write their own parameter.
    void setCurrentMix(int mix);
    int currentMix() const { return m_currentMix; }

    // A strip's mute button changed: on = the strip is now heard in the shown mix.
    void muteClicked(int strip, bool on);
    // A strip's solo button changed; the button is unchecked when Control+Alt clears every solo.
    void soloClicked(int strip, bool solo, ToggleButtonController* button);

public slots:
    void slotSceneRecall();

private:
    static uint16_t onOffParam(int strip, int mix);
    static uint16_t soloParam(int strip, int mix);
    int32_t read(uint16_t param, uint16_t element) const;
    // Writes only when the value differs.
    void change(uint16_t param, uint16_t element, int32_t value);
    int soloCount(int mix) const;
    void save(int mix);
    void restore(int strip, int mix);
    void restoreAll(int mix);
    // The other strip of a switched-on channel pair, the other DAW strip, or -1.
    int partner(int strip) const;
    // True when count solos mean that only the strip (with its partner) is soloed.
    bool isOnlySolo(int strip, int count) const;
    // The solo count of the mix before the strip's button wrote newSolo there.
    int soloCountBefore(int strip, int mix, bool newSolo) const;
    void switchOn(int strip, int mix);
    void switchOff(int strip, int mix);
    void soloOn(int strip, int mix);
    void soloOff(int strip, int mix);
    void clearAllSolos(ToggleButtonController* button);
    void muteAllStrips(bool on);
    void soloAllStrips(int strip, bool solo);

    std::array<std::array<int, kStripCount>, kMixCount> m_saved;
    ILXParmlink* const m_parmlink; // the model hub's reference
    bool m_sceneStates = false;
    int m_currentMix = 0;
};
