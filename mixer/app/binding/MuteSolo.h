// The saved on/off states of the mute and solo logic of the two monitor mixes, in the form scenes
// carry them, and their use on a scene recall.
#pragma once

#include "interfaces/ILXParmlink.h"

#include <QByteArray>
#include <QObject>

#include <array>
#include <cstdint>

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

    std::array<std::array<int, kStripCount>, kMixCount> m_saved;
    ILXParmlink* const m_parmlink; // the model hub's reference
    bool m_sceneStates = false;
};
