// A device effect shown through its own plug-in: the host's instance of the plug-in (processor
// and controller as a pair), set up for offline processing with zero samples, so that edits in
// its editor reach the processor and the processor's output changes reach the controller.
#pragma once

#include "extension/HostClassInstance.h"
#include "extension/base/ParameterChanges.h"
#include "interfaces/host/HostMediaAttributes.h"
#include "interfaces/host/HostMediaItem.h"
#include "interfaces/host/HostPresetBrowser.h"
#include "interfaces/host/HostSkinRegistry.h"
#include "interfaces/host/HostWindow.h"
#include "interfaces/host/IIdleHandler.h"
#include "interfaces/host/IMediaCreateClient.h"
#include "interfaces/host/IMediaSelectClient.h"
#include "interfaces/host/IPlugController.h"
#include "interfaces/host/IViewBuilder.h"
#include "sdk/base/FLock.h"
#include "sdk/base/FUID.h"
#include "sdk/base/IBStream.h"
#include "sdk/base/IPtr.h"
#include "sdk/vst/IAudioProcessor.h"
#include "sdk/vst/IComponent.h"
#include "sdk/vst/IConnectionPoint.h"
#include "sdk/vst/IEditController.h"

#include <atomic>
#include <cstdint>

namespace lx62::extension {

// Host main (GUI) thread: binding, teardown, the handler's edits and idle flush, the edit
// controller and the preset operations. Nothing here is called from the server's threads.
class CustomPaneVstPlugin : public Korvat::FUnknown
{
public:
    // The mark of a wrapper not linked to the device memory, and of one linked as the reverb.
    static constexpr int32_t kMarkFree = -1;
    static constexpr int32_t kMarkReverb = 255;

    // The component handler given to the plug-in's controller: queues the editor's edits and,
    // at every host idle call, hands them to the processor with a process call of zero samples.
    class Handler final : public Korvat::Vst::IComponentHandler, public IIdleHandler
    {
    public:
        // Registers itself with the host's idle registry of `context`.
        Handler(CustomPaneVstPlugin& owner, Korvat::FUnknown* context);
        Handler(const Handler&) = delete;
        Handler& operator=(const Handler&) = delete;

        Korvat::tresult queryInterface(const Korvat::TUID iid, void** obj) override;
        Korvat::uint32 addRef() override;
        Korvat::uint32 release() override;

        // IComponentHandler
        Korvat::tresult beginEdit(Korvat::Vst::ParamID id) override;
        Korvat::tresult performEdit(Korvat::Vst::ParamID id, Korvat::Vst::ParamValue value) override;
        Korvat::tresult endEdit(Korvat::Vst::ParamID id) override;
        Korvat::tresult restartComponent(Korvat::int32 flags) override;
        // IIdleHandler: the flush.
        void onIdle() override;

        // Leaves the idle registry and forgets the wrapper (teardown), so that an idle call the
        // registry still makes, or a late edit, touches nothing.
        void detach();
        void setSampleRate(double rate);
        // Queued edits (tests).
        Korvat::int32 queuedCount();

    private:
        ~Handler();

        std::atomic<Korvat::uint32> refCount{1};
        CustomPaneVstPlugin* owner;
        Korvat::IPtr<Korvat::FUnknown> idleRegistry;
        Korvat::Vst::ParameterChanges inputChanges;
        Korvat::Vst::ParameterChanges outputChanges;
        Korvat::Vst::ProcessContext processContext{};
        Korvat::Vst::ProcessData processData{};
        Korvat::FLock parameterChangesLock{"parameterChangesLock"};
    };

    CustomPaneVstPlugin();
    CustomPaneVstPlugin(const CustomPaneVstPlugin&) = delete;
    CustomPaneVstPlugin& operator=(const CustomPaneVstPlugin&) = delete;

    // FUnknown only.
    Korvat::tresult queryInterface(const Korvat::TUID iid, void** obj) override;
    Korvat::uint32 addRef() override;
    Korvat::uint32 release() override;

    // Creates the host's instance of the plug-in whose processor has `processorClassId`, sets it
    // up for offline processing at 48000 Hz, creates and connects its controller (when it has
    // one) and gives the controller the component's state. False when the component cannot be
    // created or the wrapper is already bound; a missing processor or controller still binds.
    bool bind(const Korvat::FUID& processorClassId, const Korvat::FUID& vst2ClassId,
              Korvat::FUnknown* context);
    // The processor set up again for `rate` (offline, 32-bit, 64 samples per block).
    void setSampleRate(double rate);

    // The host window template of the plug-in's editor ("ZelvaneVstEditor" or
    // "ZelvaneVstEditor55" by the host's name and version); null without HostVersionInfo, name or
    // version.
    const char* editorTemplateName() const;

    // Preset operations of the editor window's preset browser. Loading accepts only preset files
    // carrying the VST2-compatible class id.
    bool loadPresetFromMedia(HostMediaItem* item);
    bool savePresetToMedia(HostMediaItem* item);
    bool takeSnapshot();
    bool restoreSnapshot();
    // A new reference to the current preset item, or null.
    HostMediaItem* currentPresetItem() const;
    void dropCurrentPresetItem();

    Korvat::Vst::IComponent* component() const { return componentInstance.as<Korvat::Vst::IComponent>(); }
    Korvat::Vst::IEditController* controller() const
    {
        return controllerInstance.as<Korvat::Vst::IEditController>();
    }
    Korvat::Vst::IAudioProcessor* processor() const { return audioProcessor.get(); }
    Handler* handler() const { return componentHandler.get(); }
    Korvat::FUnknown* hostContext() const { return context.get(); }
    const Korvat::FUID& processorClassId() const { return processorId; }
    const Korvat::FUID& vst2ClassId() const { return vst2Id; }

    int32_t mark() const { return mark_; }
    void setMark(int32_t mark) { mark_ = mark; }
    const char* vendor() const { return vendor_; }
    const char* displayName() const { return displayName_; }
    void setNames(const char* vendor, const char* displayName)
    {
        vendor_ = vendor;
        displayName_ = displayName;
    }

protected:
    virtual ~CustomPaneVstPlugin();

private:
    friend class Handler;
    // A new empty host memory stream (IBStream), or null.
    Korvat::IPtr<Korvat::IBStream> newMemoryStream() const;

    std::atomic<Korvat::uint32> refCount{1};
    Korvat::IPtr<Korvat::FUnknown> context;
    HostClassInstance componentInstance;
    HostClassInstance controllerInstance;
    Korvat::IPtr<Korvat::Vst::IAudioProcessor> audioProcessor;
    Korvat::IPtr<Korvat::Vst::IConnectionPoint> componentConnection;
    Korvat::IPtr<Korvat::Vst::IConnectionPoint> controllerConnection;
    Korvat::IPtr<Handler> componentHandler;
    Korvat::FUID processorId;
    Korvat::FUID vst2Id;
    Korvat::IPtr<HostMediaItem> presetItem;
    Korvat::IPtr<Korvat::FUnknown> snapshotStream;
    Korvat::IPtr<HostMediaItem> snapshotItem;
    const char* vendor_ = "";
    const char* displayName_ = "";
    int32_t mark_ = kMarkFree;
};

// The class the extension instantiates; it adds nothing.
class CustomPaneVstPlugin2 final : public CustomPaneVstPlugin
{
};

// The host-facing controller of one editor window: builds the "editor" view from the plug-in's
// controller and the "presets" view from the host's preset browser. Host main thread.
class CustomPanePluginEditController final : public IPlugController,
                                             public IViewBuilder,
                                             public KvMedia::IMediaSelectClient,
                                             public KvMedia::IMediaCreateClient
{
public:
    // The wrapper is not held; the window lives shorter than the wrappers (its close comes first).
    CustomPanePluginEditController(Korvat::FUnknown* context, CustomPaneVstPlugin* wrapper);
    CustomPanePluginEditController(const CustomPanePluginEditController&) = delete;
    CustomPanePluginEditController& operator=(const CustomPanePluginEditController&) = delete;

    Korvat::tresult queryInterface(const Korvat::TUID iid, void** obj) override;
    Korvat::uint32 addRef() override;
    Korvat::uint32 release() override;

    // IPlugController: the window has no controls of its own.
    Korvat::tresult findControl(const Korvat::char8* name, Korvat::FUnknown** control) override;
    Korvat::tresult controlChanged(HostParameter* control, Korvat::int32 tag) override;
    // IViewBuilder: "editor" (kResultFalse when the plug-in has no view) and "presets".
    Korvat::tresult createView(const Korvat::char8* name, Korvat::FUnknown* parent,
                               Korvat::FUnknown** view) override;
    // KvMedia::IMediaSelectClient
    HostMediaItem* getCurrentItem() override;
    Korvat::tresult takeSnapshot() override;
    Korvat::tresult selectItem(HostMediaItem* item) override;
    Korvat::tresult restoreSnapshot() override;
    // KvMedia::IMediaCreateClient
    Korvat::tresult createItem(HostMediaItem* item, HostMediaAttributes* attributes) override;

private:
    ~CustomPanePluginEditController();

    std::atomic<Korvat::uint32> refCount{1};
    Korvat::IPtr<Korvat::FUnknown> context;
    CustomPaneVstPlugin* wrapper;
    Korvat::IPtr<HostPresetBrowser> presetBrowser;
};

// The editor window of a wrapper's plug-in, made by the host from the editor template and
// talking to a new CustomPanePluginEditController; one reference for the caller, or null when
// there is no template or the host makes no window. Host main thread.
Korvat::IPtr<HostWindow> createEffectEditorWindow(CustomPaneVstPlugin* wrapper, HostSkinRegistry* skins);

} // namespace lx62::extension
