// The mixer's device model hub: creates the device-memory component, keeps its two interfaces,
// owns the application's device-side objects (mute/solo logic, effect managers, scene memory) and
// the view settings that several widgets share, and knows the channel layout of the strips.
#pragma once

#include "interfaces/ILXParmlink.h"
#include "interfaces/IModelService.h"
#include "mixer/app/binding/ChannelFxStatus.h"
#include "mixer/app/binding/NotificationController.h"
#include "mixer/app/binding/SetupDataEffectHub.h"
#include "mixer/app/binding/StripLayout.h"
#include "platform/com/ComPtr.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class EffectManager;
class MasterEffectManager;
class MuteSolo;
class SceneMemory;

// GUI thread only.
class SetupData : public QObject
{
    Q_OBJECT

public:
    static constexpr int kInputChannelCount = StripLayout::kInputChannelCount;
    static constexpr int kStripCount = StripLayout::kStripCount;

    // Creates the device-memory component through COM. Without it (or without one of its two
    // interfaces) no model objects exist: see hasComponent.
    explicit SetupData(QObject* parent);
    ~SetupData() override;

    // How the component is created: CoCreateInstance of the Parmlink class unless a test set its
    // own. The factory gets the interface id asked for and the out pointer. GUI thread only.
    using ComponentFactory = std::function<HRESULT(REFIID iid, void** object)>;
    static void setComponentFactory(ComponentFactory factory);

    bool hasComponent() const { return m_muteSolo != nullptr; }
    // What creating the component answered: S_OK, the creation's failure, or E_NOINTERFACE when
    // one of the two interfaces is missing.
    HRESULT componentResult() const { return m_componentResult; }
    ILXParmlink* parmlink() const { return m_parmlink.get(); }
    IModelService* modelService() const { return m_modelService.get(); }
    MuteSolo* muteSolo() const { return m_muteSolo.get(); }
    EffectManager* effectManager() const { return m_effectManager.get(); }
    MasterEffectManager* masterEffectManager() const { return m_masterEffectManager.get(); }
    SceneMemory* sceneMemory() const { return m_sceneMemory.get(); }
    // The hub as the effect managers and windows see it.
    IEffectHub* effectHub() { return &m_effectHub; }
    const QString& editorVersion() const { return m_editorVersion; }

    int knobMouseControl() const { return m_knobMouseControl; }
    int sliderMouseControl() const { return m_sliderMouseControl; }
    int sampleRateIndex() const { return m_sampleRateIndex; }
    int viewType() const { return m_viewType; }
    int outputChannel() const { return m_outputChannel; }
    bool isBlind() const { return m_blind; }
    bool isBlindLocked() const { return m_blindLocked; }
    bool isReleased() const { return m_released; }

    // Values outside their ranges (view 0..2, sample rate 0..5, mouse controls 0..1, output
    // channel 0..1) are ignored.
    void setViewType(int type);
    void setSampleRateIndex(int index);
    void setKnobMouseControl(int control);
    void setSliderMouseControl(int control);
    // Selects the mix that the output unit and the meters follow and routes both meter patches to it.
    void setOutputChannel(int channel);
    void setBlind(bool blind);
    void setBlindLocked(bool locked) { m_blindLocked = locked; }
    void setReleased(bool released) { m_released = released; }

    void setHpfAll(int value);
    bool isPaired(int strip) const;
    // Copies mix `from` onto mix `to` (0 Mix 1, 1 Mix 2): strip, DAW and master settings and the
    // saved mute states.
    void copyMix(int from, int to);

    int inputChannelCount() const { return kInputChannelCount; }
    // One byte per input channel: the insert point.
    QByteArray fxInsPointStatus() const;
    // One byte per input channel: 0 without an effect, else the type index plus 1.
    QByteArray chFxTypeStatus() const;
    void appendFxInsPointStatus(QByteArray& bytes) const;
    void appendChFxTypeStatus(QByteArray& bytes) const;
    // data holds six bytes; with clear it may be null and every channel gets 0.
    void setFxInsPointStatus(const uint8_t* data, bool clear);
    void setChFxTypeStatus(const uint8_t* data, bool clear);
    void setChFxType(int channel, int type);
    // The amp type index of the channel (0..3).
    int chFxType(int channel) const;
    // The effect kind of the channel: 0 channel strip (or none), 1 guitar amp.
    int chFxKind(int channel) const;
    int fxInsPoint(int channel) const;

    // The strip layout (StripLayout): strips 0..5 analog inputs, 6 and 7 the DAW return, 8 and 9
    // the master.
    static uint16_t elementOf(int strip) { return StripLayout::elementOf(strip); }
    static int inputChannelOf(int strip) { return StripLayout::inputChannelOf(strip); }
    static QString stripName(int strip) { return StripLayout::stripName(strip); }
    static QString channelName(int strip, bool paired) { return StripLayout::channelName(strip, paired); }
    static bool hasPhaseSwitch(int strip) { return StripLayout::hasPhaseSwitch(strip); }
    static bool hasHpfSwitch(int strip) { return StripLayout::hasHpfSwitch(strip); }
    static int inputKind(int strip) { return StripLayout::inputKind(strip); }
    // The element of the +48V switch that the strip shows; false when it has none.
    static bool phantomGroup(int strip, int* group) { return StripLayout::phantomGroup(strip, group); }

public slots:
    void slotChGtrFxTypeChanged(UINT32 type);

signals:
    void viewTypeChanged(int type);
    void samplingFrequencyChanged(int index);
    void outputChannelChanged(int channel);
    void knobMouseControlChanged(int control);
    void sliderMouseControlChanged(int control);
    void blindEnabled(bool blind);
    void fxInsPointChanged(int channel, int insertPoint);
    void chFxTypeChanged(int channel, int type);
    // The input channels of the strips changed (the effect managers release what left).
    void digitalLayoutChanged();

private:
    void createComponent();
    void write(uint16_t param, uint16_t element, int32_t value);
    int32_t read(uint16_t param, uint16_t element) const;

    int m_knobMouseControl = 0;
    int m_sliderMouseControl = 0;
    int m_sampleRateIndex = 0;
    int m_viewType = 0;
    int m_outputChannel = 0;
    bool m_blindLocked = false;
    HRESULT m_componentResult = E_FAIL;
    lx62::com::ComPtr<ILXParmlink> m_parmlink;
    lx62::com::ComPtr<IModelService> m_modelService;
    std::unique_ptr<MuteSolo> m_muteSolo;
    std::unique_ptr<EffectManager> m_effectManager;
    std::unique_ptr<MasterEffectManager> m_masterEffectManager;
    std::unique_ptr<SceneMemory> m_sceneMemory;
    QString m_editorVersion;
    ChannelFxStatus m_fxStatus;
    SetupDataEffectHub m_effectHub{this};
    bool m_blind = false;
    bool m_released = false;
};
