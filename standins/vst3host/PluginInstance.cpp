#include "standins/vst3host/PluginInstance.h"

#include "interfaces/IControllerTimer.h"
#include "platform/text/Text.h"
#include "standins/vst3host/MemoryStream.h"

#include <cstring>

namespace lx62::vst3host {

using namespace Korvat;
using namespace Korvat::Vst;

namespace {

constexpr const char* kControllerCategory = "Component Controller Class";

std::string classIdText(const FUID& id)
{
    char8 text[FUID::kTextSize];
    id.toString(text);
    return text;
}

std::string resultText(tresult result)
{
    return text::format("%d", result);
}

} // namespace

SpeakerArrangement PluginInstance::arrangementFor(int32 channels)
{
    if (channels <= 0) {
        return SpeakerArr::kEmpty;
    }
    if (channels == 1) {
        return SpeakerArr::kMono;
    }
    if (channels >= 64) {
        return ~SpeakerArrangement(0);
    }
    return (SpeakerArrangement(1) << channels) - 1;
}

std::unique_ptr<PluginInstance> PluginInstance::create(std::shared_ptr<Vst3Module> module, std::string& error,
                                                       const FUID* processorClass, IPtr<HostApplication> host)
{
    if (!module) {
        error = "no module";
        return nullptr;
    }
    std::unique_ptr<PluginInstance> instance(new PluginInstance);
    instance->module = module;
    instance->host = host ? host : owned(new HostApplication);
    instance->handler = owned(new ComponentHandler);
    FUnknown* context = static_cast<IHostApplication*>(instance->host.get());

    for (const Vst3Module::ClassRecord& record : module->getClasses()) {
        FUID cid(record.info.cid);
        if (processorClass ? !(cid == *processorClass)
                           : std::strncmp(record.info.category, kControllerCategory, 32) == 0) {
            continue;
        }
        instance->component = owned(static_cast<IComponent*>(module->createInstance(cid, IComponent::iid)));
        if (instance->component) {
            instance->processorClass = cid;
            instance->setupLog.push_back(
                text::format("created processor %s \"%.64s\"", classIdText(cid).c_str(), record.info.name));
            break;
        }
    }
    if (!instance->component) {
        error = processorClass ? "class " + classIdText(*processorClass) + " makes no IComponent"
                               : "the module offers no processor class";
        return nullptr;
    }

    tresult result = instance->component->initialize(context);
    if (result != kResultOk) {
        error = "the processor's initialize answered " + resultText(result);
        return nullptr;
    }
    instance->componentInitialized = true;
    instance->setupLog.push_back("initialized processor");
    instance->processor = queryInterfaceAs<IAudioProcessor>(instance->component);
    if (!instance->processor) {
        error = "the processor answers no IAudioProcessor";
        return nullptr;
    }

    // A component may be its own controller; otherwise it names the controller's class.
    instance->controller = queryInterfaceAs<IEditController>(instance->component);
    if (!instance->controller) {
        TUID cid{};
        if (instance->component->getControllerClassId(cid) != kResultOk) {
            error = "the processor names no controller class";
            return nullptr;
        }
        instance->controllerClass = FUID(cid);
        instance->controller =
            owned(static_cast<IEditController*>(module->createInstance(cid, IEditController::iid)));
        if (!instance->controller) {
            error = "the controller class " + classIdText(instance->controllerClass) + " cannot be created";
            return nullptr;
        }
        instance->separateController = true;
        instance->setupLog.push_back("created controller " + classIdText(instance->controllerClass));
        result = instance->controller->initialize(context);
        if (result != kResultOk) {
            error = "the controller's initialize answered " + resultText(result);
            return nullptr;
        }
        instance->controllerInitialized = true;
        instance->setupLog.push_back("initialized controller");
    } else {
        instance->controllerClass = instance->processorClass;
        instance->setupLog.push_back("the processor is its own controller");
    }
    instance->controller->setComponentHandler(instance->handler);

    if (instance->separateController && !instance->connect(error)) {
        return nullptr;
    }

    // The controller starts from the processor's state, as after loading a project.
    std::vector<uint8_t> state;
    std::string stateError;
    if (instance->saveState(state, stateError)) {
        IPtr<MemoryStream> stream = owned(new MemoryStream(state));
        result = instance->controller->setComponentState(stream);
        instance->setupLog.push_back(
            text::format("passed %zu state bytes to the controller (answer %d)", state.size(), result));
    }
    instance->readBusLayout();
    return instance;
}

bool PluginInstance::connect(std::string& error)
{
    componentConnection = queryInterfaceAs<IConnectionPoint>(component);
    controllerConnection = queryInterfaceAs<IConnectionPoint>(controller);
    if (!componentConnection || !controllerConnection) {
        setupLog.push_back("processor and controller offer no connection points");
        return true;
    }
    tresult toController = componentConnection->connect(controllerConnection);
    tresult toProcessor = controllerConnection->connect(componentConnection);
    setupLog.push_back(text::format("connected processor and controller (answers %d, %d, %d messages so far)",
                                    toController, toProcessor, host->getMessagesCreated()));
    if (toController != kResultOk && toController != kResultFalse) {
        error = "connecting the processor answered " + resultText(toController);
        return false;
    }
    connected = true;
    return true;
}

void PluginInstance::readBusLayout()
{
    layout = BusLayout{};
    layout.audioInputBuses = component->getBusCount(kAudio, kInput);
    layout.audioOutputBuses = component->getBusCount(kAudio, kOutput);
    layout.eventInputBuses = component->getBusCount(kEvent, kInput);
    BusInfo info{};
    if (layout.audioInputBuses > 0 && component->getBusInfo(kAudio, kInput, 0, info) == kResultOk) {
        layout.inputChannels = info.channelCount;
    }
    if (layout.audioOutputBuses > 0 && component->getBusInfo(kAudio, kOutput, 0, info) == kResultOk) {
        layout.outputChannels = info.channelCount;
    }
}

bool PluginInstance::startProcessing(double sampleRate, int32 maxBlockSize, int32 channels,
                                     std::string& error)
{
    if (processing) {
        return true;
    }
    readBusLayout();
    SpeakerArrangement arrangement = arrangementFor(channels);
    int32 inputs = layout.audioInputBuses > 0 ? 1 : 0;
    int32 outputs = layout.audioOutputBuses > 0 ? 1 : 0;
    tresult result = processor->setBusArrangements(&arrangement, inputs, &arrangement, outputs);
    setupLog.push_back(text::format("offered %d channel(s): answer %d", channels, result));
    readBusLayout();

    if (inputs) {
        component->activateBus(kAudio, kInput, 0, true);
    }
    if (outputs) {
        component->activateBus(kAudio, kOutput, 0, true);
    }
    if (layout.eventInputBuses > 0) {
        component->activateBus(kEvent, kInput, 0, true);
    }
    ProcessSetup setup{kRealtime, kSample32, maxBlockSize, sampleRate};
    result = processor->setupProcessing(setup);
    if (result != kResultOk) {
        error = "setupProcessing answered " + resultText(result);
        return false;
    }
    result = component->setActive(true);
    if (result != kResultOk) {
        error = "setActive answered " + resultText(result);
        return false;
    }
    active = true;
    // Hosts go on when setProcessing is not implemented.
    result = processor->setProcessing(true);
    setupLog.push_back(text::format("processing %.0f Hz, blocks of %d samples (setProcessing %d)", sampleRate,
                                    maxBlockSize, result));
    processing = true;
    return true;
}

void PluginInstance::stopProcessing()
{
    if (processing) {
        processor->setProcessing(false);
        processing = false;
    }
    if (active) {
        component->setActive(false);
        active = false;
    }
}

bool PluginInstance::saveState(std::vector<uint8_t>& state, std::string& error)
{
    IPtr<MemoryStream> stream = owned(new MemoryStream);
    tresult result = component->getState(stream);
    if (result != kResultOk) {
        error = "getState answered " + resultText(result);
        return false;
    }
    state = stream->content();
    return true;
}

IPlugView* PluginInstance::createEditorView()
{
    IPlugView* view = controller ? controller->createView("editor") : nullptr;
    editorOpened_ = editorOpened_ || view != nullptr;
    return view;
}

void PluginInstance::idle()
{
    if (idleTask) {
        idleTask();
    }
    if (!controller) {
        return;
    }
    void* face = nullptr;
    if (controller->queryInterface(IControllerTimer::iid, &face) == kResultOk && face != nullptr) {
        auto* timer = static_cast<IControllerTimer*>(face);
        timer->onTimer();
        timer->release();
    }
}

void PluginInstance::passOutputToController(ParamID id, ParamValue value)
{
    if (controller) {
        controller->setParamNormalized(id, value);
    }
}

bool PluginInstance::loadState(const std::vector<uint8_t>& state, std::string& error)
{
    IPtr<MemoryStream> stream = owned(new MemoryStream(state));
    tresult result = component->setState(stream);
    if (result != kResultOk) {
        error = "setState answered " + resultText(result);
        return false;
    }
    stream->rewind();
    result = controller->setComponentState(stream);
    if (result != kResultOk && result != kNotImplemented) {
        error = "setComponentState answered " + resultText(result);
        return false;
    }
    return true;
}

PluginInstance::~PluginInstance()
{
    stopProcessing();
    if (connected) {
        componentConnection->disconnect(controllerConnection);
        controllerConnection->disconnect(componentConnection);
    }
    componentConnection = nullptr;
    controllerConnection = nullptr;
    if (controller) {
        controller->setComponentHandler(nullptr);
    }
    if (controllerInitialized) {
        controller->terminate();
    }
    if (componentInitialized) {
        component->terminate();
    }
    controller = nullptr;
    processor = nullptr;
    component = nullptr;
    handler = nullptr;
    host = nullptr;
}

} // namespace lx62::vst3host
