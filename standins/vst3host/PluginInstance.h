// One plug-in as a host runs it: processor, controller, their connection, set-up and state.
#pragma once

#include "standins/vst3host/ComponentHandler.h"
#include "standins/vst3host/HostApplication.h"
#include "standins/vst3host/Vst3Module.h"
#include "sdk/base/IPlugView.h"
#include "sdk/vst/IAudioProcessor.h"
#include "sdk/vst/IComponent.h"
#include "sdk/vst/IConnectionPoint.h"
#include "sdk/vst/IEditController.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace lx62::vst3host {

// create() runs what a host does before processing: the processor class is made and
// initialised with the host context, its controller (the class it names, or the processor
// itself when it is its own controller) is made, initialised and given the component handler,
// processor and controller are connected to each other, and the controller receives the
// processor's state. Destruction stops processing, disconnects, terminates and releases both.
// Host main thread; process() (through ProcessRunner) on the thread that runs blocks, never at
// the same time as the other calls.
class PluginInstance
{
public:
    struct BusLayout
    {
        Korvat::int32 inputChannels = 0;  // of the main audio input (0: none)
        Korvat::int32 outputChannels = 0; // of the main audio output
        Korvat::int32 audioInputBuses = 0;
        Korvat::int32 audioOutputBuses = 0;
        Korvat::int32 eventInputBuses = 0;
    };

    // The first class whose category is not "Component Controller Class" and that answers
    // IComponent, unless `processorClass` names one. Null with a message in `error`.
    static std::unique_ptr<PluginInstance> create(std::shared_ptr<Vst3Module> module, std::string& error,
                                                  const Korvat::FUID* processorClass = nullptr,
                                                  Korvat::IPtr<HostApplication> host = {});
    ~PluginInstance();
    PluginInstance(const PluginInstance&) = delete;
    PluginInstance& operator=(const PluginInstance&) = delete;

    // Offers `channels` in and out (mono or stereo, else the first n speakers), activates the
    // main buses, sets up processing (32-bit float) and switches processing on. The plug-in may
    // keep another layout: getBusLayout tells what it took. False with a message in `error`.
    bool startProcessing(double sampleRate, Korvat::int32 maxBlockSize, Korvat::int32 channels,
                         std::string& error);
    // Switches processing off and deactivates; nothing when not started.
    void stopProcessing();
    bool isProcessing() const { return processing; }
    const BusLayout& getBusLayout() const { return layout; }

    // The processor's state (IComponent::getState).
    bool saveState(std::vector<uint8_t>& state, std::string& error);
    // IComponent::setState, then IEditController::setComponentState with the same bytes.
    bool loadState(const std::vector<uint8_t>& state, std::string& error);

    // What the host's user-interface timer does for the controller (about every 20 ms): its
    // IControllerTimer, when it offers one. Host main thread.
    void idle();
    // Runs at every idle() too: the host's own work on the user-interface thread.
    void setIdleTask(std::function<void()> task) { idleTask = std::move(task); }
    // The controller's editor view, as the host opens it (null when it offers none). A device-linked
    // editor asks for the device's meters as it opens: the host's link starts them again with every
    // return of the device once one was opened.
    Korvat::IPlugView* createEditorView();
    bool editorOpened() const { return editorOpened_; }
    // A value the processor reported as output parameter change, for the controller (meters).
    void passOutputToController(Korvat::Vst::ParamID id, Korvat::Vst::ParamValue value);

    Korvat::Vst::IComponent* getComponent() const { return component; }
    Korvat::Vst::IAudioProcessor* getProcessor() const { return processor; }
    Korvat::Vst::IEditController* getController() const { return controller; }
    HostApplication& getHost() const { return *host; }
    ComponentHandler& getHandler() const { return *handler; }
    bool isConnected() const { return connected; }
    const std::shared_ptr<Vst3Module>& getModule() const { return module; }
    const Korvat::FUID& getProcessorClass() const { return processorClass; }
    const Korvat::FUID& getControllerClass() const { return controllerClass; }
    // What create() did, step by step, for the host's report.
    const std::vector<std::string>& getSetupLog() const { return setupLog; }

    // A speaker arrangement of n channels: mono, stereo, else the lowest n speaker bits.
    static Korvat::Vst::SpeakerArrangement arrangementFor(Korvat::int32 channels);

private:
    PluginInstance() = default;
    bool connect(std::string& error);
    void readBusLayout();

    std::shared_ptr<Vst3Module> module;
    Korvat::IPtr<HostApplication> host;
    Korvat::IPtr<ComponentHandler> handler;
    Korvat::IPtr<Korvat::Vst::IComponent> component;
    Korvat::IPtr<Korvat::Vst::IAudioProcessor> processor;
    Korvat::IPtr<Korvat::Vst::IEditController> controller;
    Korvat::IPtr<Korvat::Vst::IConnectionPoint> componentConnection;
    Korvat::IPtr<Korvat::Vst::IConnectionPoint> controllerConnection;
    Korvat::FUID processorClass;
    Korvat::FUID controllerClass;
    std::function<void()> idleTask;
    bool componentInitialized = false;
    bool controllerInitialized = false;
    bool separateController = false;
    bool connected = false;
    bool active = false;
    bool processing = false;
    bool editorOpened_ = false;
    BusLayout layout;
    std::vector<std::string> setupLog;
};

} // namespace lx62::vst3host
