// The edit controller of the framework's plug-ins: publishes the processor's parameter storage
// and meters to the host, turns every change into host edit gestures and answers the host's
// MIDI-mapping and representation queries.
#pragma once

#include "framework/core/vst/ZEditGestures.h"
#include "interfaces/IControllerTimer.h"
#include "interfaces/IEffectProperties.h"
#include "sdk/vst/EditControllerEx1.h"
#include "sdk/vst/IMidiMapping.h"
#include "sdk/vst/IXmlRepresentationController.h"
#include "sdk/vst/vstgui/CBaseObject.h"
#include "sdk/vst/vstgui/EditorTimer.h"

#include <functional>
#include <memory>
#include <vector>

class ZEffect;
class ZEffectEditor;
class ZKvpFactory;
class ZParameterStorageBase;

namespace Korvat {
class ZVuBuffer;
}

namespace Korvat::Vst {

// Host user-interface thread only: the host's calls, the editor's and the 20 ms timer (the GUI
// framework's timer, or the host's IControllerTimer calls). The effect and its storage belong
// to the processor; the controller uses them between "ConnectEffectPointer" and
// "DisconnectEffectPointer".
class ZVst3ControllerWrapper : public EditControllerEx1,
                               public IMidiMapping,
                               public IXmlRepresentationController,
                               public IControllerTimer,
                               public IEffectProperties,
                               public VSTGUI::CBaseObject
{
public:
    static constexpr int32 kTimerPeriodMs = 20;

    // Makes the view createView("editor") answers (with one reference), or null. The GUI
    // framework's editor views install it; without one the controller offers no view.
    using EditorViewMaker = IPlugView* (*)(ZVst3ControllerWrapper& controller);
    static void setEditorViewMaker(EditorViewMaker maker);
    // Runs at every host timer call (IControllerTimer) before the controller's own work: the GUI
    // framework lets the editor windows of a host without a run loop work there, on the host's
    // user-interface thread.
    using HostTimerHook = void (*)();
    static void setHostTimerHook(HostTimerHook hook);

    // The clock answers milliseconds (the gestures' idle close); tests inject their own.
    explicit ZVst3ControllerWrapper(std::function<uint32_t()> clock = ZEditGestures::steadyTicks);
    ~ZVst3ControllerWrapper() override;

    tresult queryInterface(const TUID iid, void** obj) override;
    KORVAT_REFCOUNT_FROM(EditControllerEx1)

    tresult initialize(FUnknown* context) override;
    tresult terminate() override;

    // IEditController
    tresult setComponentState(IBStream* state) override;
    tresult setState(IBStream* state) override;
    tresult getState(IBStream* state) override;
    // NaN answers kResultFalse and changes nothing; other values are limited to 0 .. 1.
    tresult setParamNormalized(ParamID id, ParamValue value) override;
    IPlugView* createView(FIDString name) override;
    // A handler that goes (a host closing the plug-in lets go of it first) hears the end of every
    // gesture it heard begin.
    tresult setComponentHandler(IComponentHandler* handler) override;

    // IConnectionPoint
    tresult notify(IMessage* message) override;

    // IMidiMapping
    tresult getMidiControllerAssignment(int32 busIndex, int16 channel, CtrlNumber midiControllerNumber,
                                        ParamID& id) override;
    // IXmlRepresentationController
    tresult getXmlRepresentationStream(RepresentationInfo& info, IBStream* stream) override;

    // IControllerTimer and the GUI framework's timer ("timer fired").
    void onTimer() override;
    VSTGUI::CMessageResult notify(VSTGUI::CBaseObject* sender, const char* message) override;

    void viewAttached(EditorView* view) override;
    void viewRemoved(EditorView* view) override;

    // The editor side.
    virtual tresult sendBinaryMessage(FIDString messageId, FIDString attributeId, const void* data,
                                      uint32 size);
    // `editor` is the view's editor, told of device changes; no references held.
    virtual void registerView(EditorView* view, ZEffectEditor* editor = nullptr);
    virtual void unregisterView(EditorView* view);
    virtual void publishUnits(ZParameterStorageBase* storage);
    virtual void refreshParameters(ZParameterStorageBase* storage);
    virtual void buildParameters(ZParameterStorageBase* storage);
    // This controller's setParamNormalized, then performEdit: the performEdit result.
    virtual tresult applyGuiValue(ParamID id, ParamValue value);
    virtual void setEffect(ZEffect* effect);
    virtual void attachStorage(ZParameterStorageBase* storage);
    virtual void beginGuiEdit(ParamID id);
    virtual void endGuiEdit(ParamID id);
    virtual void endAllGuiEdits();
    // The editor tells whether the user holds a control: the user's gestures last as long.
    void holdGuiEdits(bool held) { gestures.setGuiHeld(held); }
    // Whether the user's gesture on `id` is open.
    bool hasGuiEdit(ParamID id) const { return gestures.hasGuiEdit(id); }
    virtual void beginAutoEdit(ParamID id);
    virtual void endAutoEdit(ParamID id);
    virtual void endAllAutoEdits();
    virtual void setProcessingActive(uint8 active);
    virtual uint8 isProcessingActive() const;
    // -1: every parameter whose object differs from the storage.
    virtual void pushToHost(int32 id);
    virtual bool putEffectProperty(int32 type, void* value);
    bool getEffectProperty(int32 type, void* out) override;

    ZEffect* getEffect() const { return effect; }
    ZParameterStorageBase* getStorage() const { return storage; }
    Korvat::ZVuBuffer* getMeterBuffer() const { return meterBuffer.get(); }
    int32 getChannelCount() const { return channelCount; }

protected:
    // A parameter that joins the user's open gesture if it moves with it (see ZEditGestures).
    void expectGuiEdit(ParamID id);
    struct RegisteredView
    {
        EditorView* view;
        ZEffectEditor* editor;
    };

    // A host value is a normalized number: false for NaN (dropped), anything else limited to
    // 0 .. 1 before it reaches the storage, the effect or the device.
    static bool limitHostValue(ParamValue& value);
    // The generic storage-parameter step of setParamNormalized, without the device.
    tresult setParamNormalizedGeneric(ParamID id, ParamValue value);
    // The storage of a layout message's effect; false (nothing changed) for an unknown effect.
    bool storageOfEffect(IMessage* message, ZParameterStorageBase** out);
    // An index of the storage (0 .. count - 1).
    bool isStorageIndex(ParamID id) const;

    std::vector<RegisteredView> views;

private:
    class GestureSink : public ZEditGestures::Sink
    {
    public:
        explicit GestureSink(ZVst3ControllerWrapper& owner) : owner(owner) {}
        void beginEdit(uint32_t id) override { owner.beginEdit(id); }
        void endEdit(uint32_t id) override { owner.endEdit(id); }

    private:
        ZVst3ControllerWrapper& owner;
    };

    ZKvpFactory* factory = nullptr;
    std::unique_ptr<Korvat::ZVuBuffer> meterBuffer;
    ZEffect* effect = nullptr;
    ZParameterStorageBase* storage = nullptr;
    std::unique_ptr<VSTGUI::EditorTimer> editTimer;
    bool inFrameworkTimer = false;
    int32 channelCount = 1;
    uint8 inSetParam = 0;
    std::vector<float> snapshot;
    GestureSink gestureSink{*this};
    ZEditGestures gestures;
    EditorView* attachedView = nullptr;
    uint8 active = 1;
};

} // namespace Korvat::Vst
