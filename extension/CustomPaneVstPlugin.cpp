#include "extension/CustomPaneVstPlugin.h"

#include "extension/base/FTaggedValue.h"
#include "interfaces/host/HostIdleRegistry.h"
#include "interfaces/host/HostMediaFileService.h"
#include "interfaces/host/HostMemoryStream.h"
#include "interfaces/host/HostServices.h"
#include "interfaces/host/HostVersionInfo.h"
#include "sdk/base/IPlugView.h"
#include "sdk/vst/PresetFile.h"

#include <cstdlib>
#include <mutex>
#include <string>

namespace lx62::extension {

using namespace Korvat;
using namespace Korvat::Vst;

namespace {

constexpr int32 kOfflineMode = 2;
constexpr int32 kSample32 = 0;
constexpr int32 kMaxSamplesPerBlock = 64;
constexpr double kDefaultSampleRate = 48000.0;

// A service of the host context's HostServices (slot 3), with one reference; null when none.
template <class I> IPtr<I> hostService(FUnknown* context, const TUID iid)
{
    IPtr<HostServices> services = queryInterfaceAs<HostServices>(context);
    void* object = nullptr;
    if (!services || services->getClassManager(iid, &object) != kResultOk || !object) {
        return {};
    }
    return owned(static_cast<I*>(object));
}

void setupProcessor(IAudioProcessor* processor, double rate)
{
    ProcessSetup setup{kOfflineMode, kSample32, kMaxSamplesPerBlock, rate};
    processor->setupProcessing(setup);
    processor->setProcessing(false);
}

std::string narrow(const char16* text)
{
    std::string result;
    for (; text && *text; ++text) {
        result.push_back(*text < 0x80 ? static_cast<char>(*text) : '?');
    }
    return result;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Handler

CustomPaneVstPlugin::Handler::Handler(CustomPaneVstPlugin& owner, FUnknown* context) : owner(&owner)
{
    processContext.sampleRate = kDefaultSampleRate;
    processData.processMode = kOfflineMode;
    processData.symbolicSampleSize = kSample32;
    processData.inputParameterChanges = &inputChanges;
    processData.outputParameterChanges = &outputChanges;
    processData.processContext = &processContext;
    if (IPtr<HostIdleRegistry> registry = hostService<HostIdleRegistry>(context, HostIdleRegistry::iid)) {
        if (registry->addIdleHandler(this) == kResultOk) {
            idleRegistry = registry;
        }
    }
}

CustomPaneVstPlugin::Handler::~Handler()
{
    detach();
}

tresult CustomPaneVstPlugin::Handler::queryInterface(const TUID iid, void** obj)
{
    if (!obj) {
        return kInvalidArgument;
    }
    if (iidEqual(iid, FUnknown::iid) || iidEqual(iid, IComponentHandler::iid)) {
        *obj = static_cast<IComponentHandler*>(this);
        addRef();
        return kResultOk;
    }
    if (iidEqual(iid, IIdleHandler::iid)) {
        *obj = static_cast<IIdleHandler*>(this);
        addRef();
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

uint32 CustomPaneVstPlugin::Handler::addRef()
{
    return refCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint32 CustomPaneVstPlugin::Handler::release()
{
    const uint32 left = refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) {
        delete this;
    }
    return left;
}

tresult CustomPaneVstPlugin::Handler::beginEdit(ParamID)
{
    return kResultOk;
}

tresult CustomPaneVstPlugin::Handler::endEdit(ParamID)
{
    return kResultOk;
}

tresult CustomPaneVstPlugin::Handler::restartComponent(int32)
{
    return kResultOk;
}

tresult CustomPaneVstPlugin::Handler::performEdit(ParamID id, ParamValue value)
{
    std::lock_guard guard(parameterChangesLock);
    if (owner && (owner->processor() || owner->controller())) {
        int32 index = -1;
        if (IParamValueQueue* queue = inputChanges.addParameterData(id, index)) {
            int32 point = -1;
            queue->addPoint(0, value, point);
        }
    }
    return kResultOk;
}

void CustomPaneVstPlugin::Handler::onIdle()
{
    std::lock_guard guard(parameterChangesLock);
    if (owner) {
        if (IAudioProcessor* processor = owner->processor()) {
            processor->process(processData);
        }
        IEditController* controller = owner->controller();
        for (int32 i = 0; controller && i < outputChanges.getParameterCount(); ++i) {
            IParamValueQueue* queue = outputChanges.getParameterData(i);
            const int32 points = queue ? queue->getPointCount() : 0;
            if (points <= 0) {
                continue;
            }
            int32 offset = 0;
            ParamValue value = 0.0;
            if (queue->getPoint(points - 1, offset, value) == kResultOk) {
                controller->setParamNormalized(queue->getParameterId(), value);
            }
        }
    }
    inputChanges.clear();
    outputChanges.clear();
}

void CustomPaneVstPlugin::Handler::detach()
{
    {
        std::lock_guard guard(parameterChangesLock);
        owner = nullptr;
        inputChanges.clear();
        outputChanges.clear();
    }
    // The wrapper calls this while it still holds the handler, so leaving the registry (which
    // drops the registry's reference) is never this object's end.
    IPtr<FUnknown> held = std::move(idleRegistry);
    if (held) {
        static_cast<HostIdleRegistry*>(held.get())->removeIdleHandler(this);
    }
}

void CustomPaneVstPlugin::Handler::setSampleRate(double rate)
{
    std::lock_guard guard(parameterChangesLock);
    processContext.sampleRate = rate;
}

int32 CustomPaneVstPlugin::Handler::queuedCount()
{
    std::lock_guard guard(parameterChangesLock);
    return inputChanges.getParameterCount();
}

// ---------------------------------------------------------------------------------------------
// Wrapper

CustomPaneVstPlugin::CustomPaneVstPlugin() = default;

CustomPaneVstPlugin::~CustomPaneVstPlugin()
{
    if (componentConnection && controllerConnection) {
        componentConnection->disconnect(controllerConnection.get());
        controllerConnection->disconnect(componentConnection.get());
    }
    componentConnection.reset();
    controllerConnection.reset();
    if (IEditController* edit = controller()) {
        edit->setComponentHandler(nullptr);
    }
    if (componentHandler) {
        // Out of the idle registry now: it would otherwise keep the handler, and its idle calls,
        // beyond this wrapper.
        componentHandler->detach();
        componentHandler.reset();
    }
    if (audioProcessor) {
        audioProcessor->setProcessing(false);
    }
    if (IComponent* plugin = component()) {
        plugin->setActive(false);
    }
    audioProcessor.reset();
    context.reset();
    presetItem.reset();
    snapshotStream.reset();
    snapshotItem.reset();
    processorId = FUID();
    vst2Id = FUID();
    controllerInstance.release();
    componentInstance.release();
}

tresult CustomPaneVstPlugin::queryInterface(const TUID iid, void** obj)
{
    if (!obj) {
        return kInvalidArgument;
    }
    if (iidEqual(iid, FUnknown::iid)) {
        *obj = static_cast<FUnknown*>(this);
        addRef();
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

uint32 CustomPaneVstPlugin::addRef()
{
    return refCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint32 CustomPaneVstPlugin::release()
{
    const uint32 left = refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) {
        delete this;
    }
    return left;
}

bool CustomPaneVstPlugin::bind(const FUID& processorClassId, const FUID& vst2ClassId, FUnknown* hostContext)
{
    context = hostContext;
    if (componentInstance || !componentInstance.find(hostContext, processorClassId, IComponent::iid)) {
        return false;
    }
    processorId = processorClassId;
    vst2Id = vst2ClassId;
    IComponent* plugin = component();
    plugin->setActive(true);
    audioProcessor = queryInterfaceAs<IAudioProcessor>(plugin);
    if (audioProcessor) {
        setupProcessor(audioProcessor.get(), kDefaultSampleRate);
    }
    TUID controllerId{};
    if (plugin->getControllerClassId(controllerId) == kResultOk && !controllerInstance) {
        controllerInstance.find(hostContext, FUID(controllerId), IEditController::iid);
    }
    if (IEditController* edit = controller()) {
        componentHandler = owned(new Handler(*this, hostContext));
        edit->setComponentHandler(componentHandler.get());
        componentConnection = queryInterfaceAs<IConnectionPoint>(plugin);
        controllerConnection = queryInterfaceAs<IConnectionPoint>(edit);
        if (componentConnection && controllerConnection) {
            componentConnection->connect(controllerConnection.get());
            controllerConnection->connect(componentConnection.get());
        }
        if (IPtr<IBStream> stream = newMemoryStream()) {
            if (plugin->getState(stream.get()) == kResultOk) {
                stream->seek(0, IBStream::kIBSeekSet, nullptr);
                edit->setComponentState(stream.get());
            }
        }
    }
    return true;
}

void CustomPaneVstPlugin::setSampleRate(double rate)
{
    if (audioProcessor) {
        setupProcessor(audioProcessor.get(), rate);
    }
    if (componentHandler) {
        componentHandler->setSampleRate(rate);
    }
}

IPtr<IBStream> CustomPaneVstPlugin::newMemoryStream() const
{
    IPtr<FUnknown> object = hostService<FUnknown>(context.get(), kHostMemoryStreamClassId);
    return object ? queryInterfaceAs<IBStream>(object.get()) : IPtr<IBStream>();
}

const char* CustomPaneVstPlugin::editorTemplateName() const
{
    IPtr<HostVersionInfo> info = queryInterfaceAs<HostVersionInfo>(context.get());
    if (!info) {
        return nullptr;
    }
    const char16* name = info->getName();
    const char16* versionText = info->getVersion();
    if (!name || !versionText) {
        return nullptr;
    }
    const std::string version = narrow(versionText);
    const size_t blank = version.rfind(' ');
    const double number =
        blank == std::string::npos ? 0.0 : std::strtod(version.c_str() + blank + 1, nullptr);
    const double newer = narrow(name) == "Quillon" ? 5.0 : 5.5;
    return number < newer ? "ZelvaneVstEditor" : "ZelvaneVstEditor55";
}

HostMediaItem* CustomPaneVstPlugin::currentPresetItem() const
{
    return presetItem ? presetItem->newReference() : nullptr;
}

void CustomPaneVstPlugin::dropCurrentPresetItem()
{
    presetItem.reset();
}

bool CustomPaneVstPlugin::savePresetToMedia(HostMediaItem* item)
{
    IPtr<HostMediaFileService> files =
        hostService<HostMediaFileService>(context.get(), HostMediaFileService::iid);
    if (!item || !files) {
        return false;
    }
    IBStream* opened = nullptr;
    if (files->openStream(item, 2, &opened) != kResultOk || !opened) {
        return false;
    }
    IPtr<IBStream> stream = owned(opened);
    const bool saved = PresetFile::saveToStream(stream.get(), vst2Id, component(), controller());
    if (saved) {
        presetItem = owned(item->newReference());
    }
    files->closeStream(stream.get());
    return saved;
}

bool CustomPaneVstPlugin::loadPresetFromMedia(HostMediaItem* item)
{
    IPtr<HostMediaFileService> files =
        hostService<HostMediaFileService>(context.get(), HostMediaFileService::iid);
    if (!item || !files) {
        return false;
    }
    IBStream* opened = nullptr;
    if (files->openStream(item, 1, &opened) != kResultOk || !opened) {
        return false;
    }
    IPtr<IBStream> stream = owned(opened);
    const bool loaded = PresetFile::loadFromStream(stream.get(), vst2Id, component(), controller());
    if (loaded) {
        presetItem = owned(item->newReference());
    }
    files->closeStream(stream.get());
    return loaded;
}

bool CustomPaneVstPlugin::takeSnapshot()
{
    snapshotStream.reset();
    IPtr<IBStream> stream = newMemoryStream();
    if (!stream || !PresetFile::saveToStream(stream.get(), processorId, component(), controller())) {
        return false;
    }
    snapshotStream = stream;
    snapshotItem = presetItem ? owned(presetItem->newReference()) : IPtr<HostMediaItem>();
    return true;
}

bool CustomPaneVstPlugin::restoreSnapshot()
{
    // No snapshot taken (or the last one failed): nothing to restore.
    IPtr<IBStream> stream =
        snapshotStream ? queryInterfaceAs<IBStream>(snapshotStream.get()) : IPtr<IBStream>();
    if (!stream || stream->seek(0, IBStream::kIBSeekSet, nullptr) != kResultOk ||
        !PresetFile::loadFromStream(stream.get(), processorId, component(), controller())) {
        return false;
    }
    presetItem = snapshotItem ? owned(snapshotItem->newReference()) : IPtr<HostMediaItem>();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Edit controller of an editor window

CustomPanePluginEditController::CustomPanePluginEditController(FUnknown* hostContext,
                                                               CustomPaneVstPlugin* wrapper)
    : context(hostContext), wrapper(wrapper)
{
}

CustomPanePluginEditController::~CustomPanePluginEditController() = default;

tresult CustomPanePluginEditController::queryInterface(const TUID iid, void** obj)
{
    if (!obj) {
        return kInvalidArgument;
    }
    if (iidEqual(iid, FUnknown::iid) || iidEqual(iid, IPlugController::iid)) {
        *obj = static_cast<IPlugController*>(this);
        addRef();
        return kResultOk;
    }
    if (iidEqual(iid, IViewBuilder::iid)) {
        *obj = static_cast<IViewBuilder*>(this);
        addRef();
        return kResultOk;
    }
    *obj = nullptr;
    return kNoInterface;
}

uint32 CustomPanePluginEditController::addRef()
{
    return refCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

uint32 CustomPanePluginEditController::release()
{
    const uint32 left = refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
    if (left == 0) {
        delete this;
    }
    return left;
}

tresult CustomPanePluginEditController::findControl(const char8*, FUnknown** control)
{
    if (control) {
        *control = nullptr;
    }
    return kResultFalse;
}

tresult CustomPanePluginEditController::controlChanged(HostParameter*, int32)
{
    return kResultFalse;
}

tresult CustomPanePluginEditController::createView(const char8* name, FUnknown* parent, FUnknown** view)
{
    if (!name || !view) {
        return kResultFalse;
    }
    *view = nullptr;
    if (std::string(name) == "editor") {
        IEditController* edit = wrapper ? wrapper->controller() : nullptr;
        IPlugView* editor = edit ? edit->createView("editor") : nullptr;
        if (!editor) {
            return kResultFalse;
        }
        *view = editor;
        return kResultOk;
    }
    if (std::string(name) != "presets" || !wrapper) {
        return kResultFalse;
    }
    if (!presetBrowser) {
        presetBrowser = hostService<HostPresetBrowser>(context.get(), HostPresetBrowser::iid);
        if (!presetBrowser) {
            return kResultFalse;
        }
        presetBrowser->setCreateClient(this);
        presetBrowser->setSelectClient(this);
        const std::string place = std::string(wrapper->vendor()) + "/" + wrapper->displayName();
        const std::string folder = "Presets/VST Presets/" + place;
        presetBrowser->setFolder(std::u16string(folder.begin(), folder.end()).c_str());
        presetBrowser->setKey(("KT508HardwarePane" + place).c_str());
    }
    return presetBrowser->createView(name, parent, view);
}

HostMediaItem* CustomPanePluginEditController::getCurrentItem()
{
    return wrapper ? wrapper->currentPresetItem() : nullptr;
}

tresult CustomPanePluginEditController::takeSnapshot()
{
    return wrapper && wrapper->takeSnapshot() ? kResultOk : kResultFalse;
}

tresult CustomPanePluginEditController::selectItem(HostMediaItem* item)
{
    return wrapper && wrapper->loadPresetFromMedia(item) ? kResultOk : kResultFalse;
}

tresult CustomPanePluginEditController::restoreSnapshot()
{
    return wrapper && wrapper->restoreSnapshot() ? kResultOk : kResultFalse;
}

tresult CustomPanePluginEditController::createItem(HostMediaItem* item, HostMediaAttributes* attributes)
{
    if (!wrapper) {
        return kResultFalse;
    }
    if (attributes) {
        auto setText = [attributes](const char8* key, const char8* text) {
            FTaggedValue value;
            value.kind = FTaggedValue::kText8;
            value.text8 = text;
            attributes->setValue(key, value, 2);
            // Not owned: the kind goes back to empty before the value is dropped.
            value.kind = FTaggedValue::kEmpty;
            value.raw = 0;
        };
        setText("Fx|KT508|OnlyRT|External|DSPBased", "");
        setText("PlugInName", wrapper->displayName());
        setText("PlugInVendor", wrapper->vendor());
    }
    return wrapper->savePresetToMedia(item) ? kResultOk : kResultFalse;
}

IPtr<HostWindow> createEffectEditorWindow(CustomPaneVstPlugin* wrapper, HostSkinRegistry* skins)
{
    if (!wrapper || !skins) {
        return {};
    }
    const char* templateName = wrapper->editorTemplateName();
    if (!templateName) {
        return {};
    }
    IPtr<CustomPanePluginEditController> controller =
        owned(new CustomPanePluginEditController(wrapper->hostContext(), wrapper));
    HostWindow* window = nullptr;
    if (skins->createWindow(templateName, controller.get(), &window) != kResultOk || !window) {
        return {};
    }
    return owned(window);
}

} // namespace lx62::extension
