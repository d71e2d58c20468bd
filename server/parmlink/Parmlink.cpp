#include "server/parmlink/Parmlink.h"

#include "platform/com/ComObject.h"
#include "platform/com/ModuleThread.h"
#include "platform/com/TaskMemory.h"
#include "protocol/ParamIds.h"
#include "protocol/ParamTable.h"
#include "server/link/BulkWriter.h"
#include "server/link/TraceHook.h"
#include "server/model/DefaultImage.h"
#include "server/model/EffectResources.h"
#include "server/model/SceneChunk.h"
#include "server/model/ValueTextConverter.h"
#include "server/parmlink/CallbackScope.h"
#include "server/parmlink/ModelService.h"
#include "server/parmlink/ModuleCounts.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace lx62::server {

using namespace lx62::protocol;

static_assert(parmlinkflag::Clamp == writeflag::Clamp && parmlinkflag::Relative == writeflag::Relative &&
              parmlinkflag::Force == writeflag::Force);
static_assert(kParmlinkAllElements == kAllElements);

using lx62::com::TaskMemory;
using lx62::kernel::CriticalSection;
using Guard = std::lock_guard<CriticalSection>;

// One image of the device memory with the model that reads and writes it.
struct ParmlinkImage
{
    std::array<uint8_t, kImageSize> bytes{};
    MemoryModel model{bytes.data()};
};

namespace {

constexpr const char* kCurrentSceneName = "CurrentScene";
constexpr const char* kMorphingTableName = "MorphingTable";
constexpr const char* kAllName = "All";

uint32_t observerKey(uint16_t param, uint16_t element)
{
    return (uint32_t{element} << 16) | param;
}

// A terminated copy in task memory; empty when it cannot be allocated.
TaskMemory<char16_t> taskMemoryText(const std::u16string& text)
{
    TaskMemory<char16_t> copy(static_cast<char16_t*>(CoTaskMemAlloc((text.size() + 1) * sizeof(char16_t))));
    if (copy) {
        std::memcpy(copy.get(), text.data(), text.size() * sizeof(char16_t));
        copy.get()[text.size()] = u'\0';
    }
    return copy;
}

bool isMorphControlled(uint16_t param)
{
    return std::find(kMorphControlledParams.begin(), kMorphControlledParams.end(), param) !=
           kMorphControlledParams.end();
}

// The reverb parameters that the reverb-type rule sets.
bool isSetByReverbType(uint16_t param)
{
    return (param >= param::FxRevTime && param <= param::FxRevDecay) || param == param::FxRevLowFreq;
}

bool isMorphRowParam(uint16_t param)
{
    return param >= param::MorphCompAttack && param <= param::MorphEqPeqGain;
}

// A change after which the device moves or overwrites its effect units: an effect assigned or
// released, a pairing or sample-rate rule, a whole scene.
bool movesEffectUnits(const SentChange& change)
{
    const auto ruleMoves = [](uint16_t param) {
        return param == param::ChPairOnf || param == param::SysFsCode;
    };
    if (const auto* value = std::get_if<ValueSent>(&change))
        return ruleMoves(value->param);
    if (const auto* all = std::get_if<AllElementsSent>(&change))
        return ruleMoves(all->param);
    if (const auto* chunk = std::get_if<ChunkSent>(&change))
        return chunk->name == kCurrentSceneName;
    return true;
}

} // namespace

Parmlink::Parmlink()
{
    traceHook("Parmlink::Parmlink() Constructor called - useCount: 1\n");
    ModuleCounts::objectCreated();
}

Parmlink::~Parmlink()
{
    ModuleCounts::objectDestroyed();
}

HRESULT Parmlink::QueryInterface(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_ILXParmlink) {
        *object = static_cast<ILXParmlink*>(this);
        AddRef();
        return S_OK;
    }
    if (ModelService* service = modelService())
        return service->queryOwn(iid, object);
    *object = nullptr;
    return E_NOINTERFACE;
}

ULONG Parmlink::AddRef()
{
    const long count = ++useCount_;
    traceHook("Parmlink:: AddRef() yields:%ld \n");
    return static_cast<ULONG>(count);
}

ULONG Parmlink::Release()
{
    const long count = --useCount_;
    traceHook("Parmlink::Release() yields:%ld \n");
    if (count == 0) {
        // Released from inside a callback on one of our own threads (or the driver's): tearing
        // down here would make that thread join itself, so another thread does it. That thread
        // keeps the module loaded until it has ended (DllCanUnloadNow asks).
        if (!CallbackScope::active() || !lx62::com::runOnModuleThread([this] { destroy(); }))
            destroy();
    }
    return static_cast<ULONG>(count);
}

void Parmlink::destroy()
{
    // Stops every worker thread; a pass in progress (which may still use this object) ends first.
    if (ModelService* service = modelService_.exchange(nullptr)) {
        service->ownerGone();
        service->Release();
    }
    {
        // A client call still inside the object ends before it goes.
        Guard guard(lock_);
        observers_.clear();
    }
    delete this;
}

HRESULT Parmlink::initialize()
{
    return initializeOver(std::nullopt);
}

HRESULT Parmlink::initializeWithComponent(IUsbBulk* root)
{
    return initializeOver(root);
}

HRESULT Parmlink::initializeOver(std::optional<IUsbBulk*> component)
{
    Guard guard(lock_);
    if (current_)
        return S_OK;
    try {
        auto current = std::make_unique<ParmlinkImage>();
        fillDefaultImage(current->bytes.data());
        auto initial = std::make_unique<ParmlinkImage>();
        initial->bytes = current->bytes;
        current_ = std::move(current);
        initial_ = std::move(initial);
        // Its first reference is this object's own, released in destroy().
        modelService_ = lx62::com::make<ModelService>(*this, *this, component).detach();
        if (!modelService_)
            throw std::bad_alloc();
    } catch (...) {
        current_.reset();
        initial_.reset();
        return E_FAIL;
    }
    return S_OK;
}

HRESULT Parmlink::getValue(uint16_t param, uint16_t element, int32_t* value, uint16_t index)
{
    Guard guard(lock_);
    if (!value || !current_ || param > kLastParamId)
        return E_FAIL;
    return succeeded(current_->model.read(param, element, index, *value)) ? S_OK : E_FAIL;
}

HRESULT Parmlink::getInitialValue(uint16_t param, uint16_t element, int32_t* value, uint16_t index)
{
    Guard guard(lock_);
    if (!value || !initial_ || param > kLastParamId)
        return E_FAIL;
    return succeeded(initial_->model.read(param, element, index, *value)) ? S_OK : E_FAIL;
}

HRESULT Parmlink::writeValue(uint16_t param, uint16_t element, int32_t value, uint16_t index, uint16_t flags,
                             int32_t& stored)
{
    if (!current_ || param > kLastParamId)
        return E_FAIL;
    const ModelResult result = current_->model.writeWithPartners(
        param, element, index, value, flags | writeflag::Clamp, writeoption::All, 0, &stored);
    return succeeded(result) ? S_OK : E_FAIL;
}

HRESULT Parmlink::queueChange(uint16_t param, uint16_t element, int32_t stored, uint16_t flags, bool batch)
{
    ModelService* service = modelService();
    // A relative write has been resolved: the device gets the value itself.
    const ParamChangeCommand change{param, element, stored,
                                    static_cast<uint16_t>(flags & ~writeflag::Relative)};
    return service &&
                   SUCCEEDED(service->queueCommand(ModelCommand::ParamChange, &change, sizeof change, batch))
               ? S_OK
               : kParmlinkNotSent;
}

HRESULT Parmlink::sendToDevice(ModelCommand type, const void* data, uint32_t length)
{
    ModelService* service = modelService();
    return service && SUCCEEDED(service->sendCommand(type, data, length)) ? S_OK : kParmlinkNotSent;
}

void Parmlink::noteSent(HRESULT sent, SentChange change)
{
    if (FAILED(sent))
        return;
    const bool moves = movesEffectUnits(change);
    sentChanges_.sent(std::move(change));
    if (moves)
        askDeviceMemory();
}

HRESULT Parmlink::askDeviceMemory()
{
    return sendToDevice(ModelCommand::DumpRequest3, nullptr, 0);
}

HRESULT Parmlink::askDeviceValue(uint16_t param, uint16_t element)
{
    ModelService* service = modelService();
    return service && SUCCEEDED(service->queueValueRead(param, element)) ? S_OK : kParmlinkNotSent;
}

void Parmlink::askAgain(uint32_t session)
{
    const SentChanges::AskAgain again = sentChanges_.takeAskAgain(session);
    if (again.ask == SentChanges::Report::Ask)
        askDeviceMemory();
    else if (again.ask == SentChanges::Report::AskValue)
        askDeviceValue(again.param, again.element);
}

bool Parmlink::queueRequest(const Request& request, uint32_t session, const std::function<bool()>& queue)
{
    Guard guard(lock_);
    if (!queue())
        return false;
    try {
        switch (request.kind) {
        case Request::Kind::Dump:
            sentChanges_.requested(request.address, session);
            break;
        case Request::Kind::Value:
            sentChanges_.requestedValue(request.param, request.element, session);
            break;
        case Request::Kind::Version:
            sentChanges_.requestedVersion(session);
            break;
        }
    } catch (...) {
        // Not kept: its answer is taken as it comes.
    }
    return true;
}

void Parmlink::take(uint32_t address, std::span<const uint8_t> chunk, uint32_t session)
{
    Guard guard(lock_);
    if (!current_)
        return;
    bool matched = false;
    try {
        const std::vector<SentChange> after = sentChanges_.answered(address, session, &matched);
        const char* name = address == kSceneAddress ? kCurrentSceneName : kAllName;
        if (FAILED(loadChunk(chunk.data(), static_cast<uint32_t>(chunk.size()), name,
                             SceneChunk::Source::Device)))
            return;
        // The device takes these after it answered, as the image took them.
        for (const SentChange& change : after)
            redoChange(current_->model, change);
    } catch (...) {
        // Out of memory: what was read stays marked and goes out with the next dispatch.
        return;
    }
    dispatchChanges();
    modified_ = false;
    // An answer to a request given up may lack the changes sent since: the next one holds them.
    if (!matched && sentChanges_.sentSinceLastRequest())
        askDeviceMemory();
    // A report crossed changes sent after this answer's request: the device is asked once more.
    askAgain(session);
}

bool Parmlink::takeVersionReply(uint32_t session)
{
    Guard guard(lock_);
    std::optional<SentChanges::ValueAnswer> answer;
    try {
        answer = sentChanges_.versionAnswered(session);
        if (!answer)
            return false;
        if (!answer->heard) {
            // The device refused the read: its memory tells.
            askDeviceMemory();
            return true;
        }
        // The value the device had after every change sent before the read; it takes the later
        // ones after it, as the image took them.
        const SentChanges::HeardValue& heard = *answer->heard;
        int32_t stored = 0;
        writeValue(heard.param, heard.element, heard.value, heard.index, heard.flags, stored);
        for (const SentChange& change : answer->after)
            redoChange(current_->model, change);
    } catch (...) {
        // Out of memory: what was written stays marked and goes out with the next dispatch.
        return true;
    }
    noteSceneChange(answer->param, dispatchChanges());
    askAgain(session);
    return true;
}

bool Parmlink::awaitsAnswer()
{
    Guard guard(lock_);
    return sentChanges_.awaitsAnswer();
}

void Parmlink::giveUpUnanswered()
{
    Guard guard(lock_);
    // The image still needs what the lost answer would have told.
    if (sentChanges_.giveUpUnanswered(SentChanges::Clock::now()))
        askDeviceMemory();
}

void Parmlink::takeReport(uint16_t param, uint16_t element, uint16_t index, int32_t value, uint16_t flags,
                          uint32_t session)
{
    Guard guard(lock_);
    switch (sentChanges_.reported({param, element, index, value, flags}, session)) {
    case SentChanges::Report::Take:
        break;
    case SentChanges::Report::Awaited:
    case SentChanges::Report::AskLater:
        // The answer holds whichever of the two the device took last.
        return;
    case SentChanges::Report::Ask:
        if (SUCCEEDED(askDeviceMemory()))
            return;
        // The device went: the next session's first dump replaces the image anyway.
        break;
    case SentChanges::Report::AskValue:
        if (SUCCEEDED(askDeviceValue(param, element)))
            return;
        break;
    }
    int32_t stored = 0;
    applyValue(param, element, value, index, flags, false, stored);
}

void Parmlink::noteSceneChange(uint16_t param, bool notified)
{
    // Only ever set here: a write that changes nothing leaves unsaved edits marked.
    if (notified && isInList(param, listbit::CurrentScene))
        modified_ = true;
}

HRESULT Parmlink::setValue(uint16_t param, uint16_t element, int32_t value, uint16_t index, uint16_t flags,
                           bool send)
{
    int32_t stored = 0;
    return applyValue(param, element, value, index, flags, send, stored);
}

HRESULT Parmlink::applyValue(uint16_t param, uint16_t element, int32_t value, uint16_t index, uint16_t flags,
                             bool send, int32_t& stored)
{
    Guard guard(lock_);
    // The image decides what the value is; only what it stored goes to the device.
    if (FAILED(writeValue(param, element, value, index, flags, stored)))
        return E_FAIL;
    const HRESULT sent = send ? queueChange(param, element, stored, flags) : S_OK;
    if (send)
        noteSent(sent, ValueSent{param, element, index, stored,
                                 static_cast<uint16_t>(flags & ~writeflag::Relative)});
    noteSceneChange(param, dispatchChanges());
    return sent;
}

bool Parmlink::dispatchChanges()
{
    const uint32_t blocks = current_->model.takeChangedBlocks();
    if (blocks == 0)
        return false;
    bool notified = false;
    for (uint16_t param = 0; param < kParamCount; ++param) {
        const ParamDescriptor& descriptor = kParamTable[param];
        if ((static_cast<uint32_t>(descriptor.blockMask) & blocks) == 0)
            continue;
        const uint16_t count = elementCount(descriptor);
        for (uint16_t element = 0; element < count; ++element) {
            if (!current_->model.pendingFlag(param, element))
                continue;
            notified = true;
            notifyObservers(param, element);
            // The reverb time's text depends on the room size.
            if (param == param::FxRevRoomSize)
                notifyObservers(param::FxRevTime, element);
        }
    }
    return notified;
}

void Parmlink::notifyObservers(uint16_t param, uint16_t element)
{
    const auto found = observers_.find(observerKey(param, element));
    if (found == observers_.end() || found->second.empty())
        return;
    int32_t value = 0;
    current_->model.read(param, element, 0, value);
    std::u16string text;
    if (param == param::MorphSystemName)
        text = ValueTextConverter::morphSystemName(current_->model, element);
    else if (ValueTextConverter::valueToText(current_->model, param, element, value, text) != TextResult::Ok)
        text.clear();
    // One text for every observer, freed after the last one returned.
    const TaskMemory<char16_t> shared = taskMemoryText(text);
    const char16_t* given = shared ? shared.get() : u"";
    // Lists are never erased from the map, so the reference survives observers changing it.
    found->second.notifyEach([&](IMemObserver* observer) { observer->notify(param, element, value, given); });
}

HRESULT Parmlink::getRange(uint16_t param, int32_t* minimum, int32_t* maximum, int32_t* isSigned)
{
    if (param > kLastParamId)
        return E_FAIL;
    if (!minimum || !maximum || !isSigned)
        return E_POINTER;
    const ParamDescriptor& descriptor = kParamTable[param];
    *minimum = descriptor.minimum;
    *maximum = descriptor.maximum;
    *isSigned = descriptor.paramKind() == ParamKind::Signed ? 1 : 0;
    return S_OK;
}

bool Parmlink::morphScratch(uint16_t unit, std::array<uint8_t, kImageSize>& scratch)
{
    int32_t position = 0;
    if (!succeeded(current_->model.read(param::FxMorphValue, unit, 0, position)))
        return false;
    scratch = current_->bytes;
    MemoryModel model(scratch.data());
    return succeeded(
        model.write(param::FxMorphValue, unit, 0, position, writeflag::Clamp | writeflag::Force, 0));
}

HRESULT Parmlink::getDefault(uint16_t param, int32_t* value, int32_t* isSigned, uint16_t element)
{
    if (param > kLastParamId)
        return E_FAIL;
    if (!value || !isSigned)
        return E_POINTER;
    const ParamDescriptor& descriptor = kParamTable[param];
    *value = descriptor.defaultValue;
    *isSigned = descriptor.paramKind() == ParamKind::Signed ? 1 : 0;
    try {
        if (isMorphControlled(param)) {
            // What the unit's current morph position gives.
            std::array<uint8_t, kImageSize> scratch;
            {
                Guard guard(lock_);
                if (!current_)
                    return S_OK;
                if (!morphScratch(element, scratch))
                    return E_FAIL;
            }
            *value = MemoryModel(scratch.data()).valueOf(param, element);
        } else if (isSetByReverbType(param)) {
            // What the current reverb type sets.
            int32_t type = 0;
            {
                Guard guard(lock_);
                if (!current_)
                    return S_OK;
                type = current_->model.valueOf(param::FxRevType);
            }
            std::array<uint8_t, kImageSize> scratch;
            fillDefaultImage(scratch.data());
            MemoryModel model(scratch.data());
            if (!succeeded(model.write(param::FxRevType, 0, 0, type, writeflag::Clamp | writeflag::Force, 0)))
                return E_FAIL;
            *value = model.valueOf(param);
        }
    } catch (...) {
        return E_FAIL;
    }
    return S_OK;
}

HRESULT Parmlink::isMorphEdited(uint16_t element)
{
    Guard guard(lock_);
    if (!current_)
        return E_FAIL;
    try {
        std::array<uint8_t, kImageSize> scratch;
        if (!morphScratch(element, scratch))
            return E_FAIL;
        const MemoryModel morphed(scratch.data());
        for (uint16_t param : kMorphControlledParams) {
            if (current_->model.valueOf(param, element) != morphed.valueOf(param, element))
                return S_OK;
        }
    } catch (...) {
        return E_FAIL;
    }
    return S_FALSE;
}

HRESULT Parmlink::valueToText(uint16_t param, uint16_t element, int32_t value, LPOLESTR* text)
{
    if (!text)
        return E_POINTER;
    *text = nullptr;
    Guard guard(lock_);
    if (!current_)
        return E_FAIL;
    try {
        std::u16string result;
        if (ValueTextConverter::valueToText(current_->model, param, element, value, result) != TextResult::Ok)
            return E_FAIL;
        *text = taskMemoryText(result).release();
    } catch (...) {
        return E_OUTOFMEMORY;
    }
    return *text ? S_OK : E_OUTOFMEMORY;
}

HRESULT Parmlink::textToValue(uint16_t param, uint16_t element, LPCOLESTR text, int32_t* value)
{
    if (!value || !text)
        return E_POINTER;
    Guard guard(lock_);
    if (!current_)
        return E_FAIL;
    try {
        int32_t result = 0;
        if (ValueTextConverter::textToValue(current_->model, param, element, std::u16string_view(text),
                                            result) != TextResult::Ok)
            return E_FAIL;
        *value = result;
    } catch (...) {
        return E_FAIL;
    }
    return S_OK;
}

HRESULT Parmlink::makeChunk(uint8_t** chunk, uint32_t* size, ParamList list, const char* name)
{
    if (!chunk || !size)
        return E_POINTER;
    *chunk = nullptr;
    *size = 0;
    Guard guard(lock_);
    if (!current_)
        return E_FAIL;
    const uint32_t bytes = SceneChunk::size(list);
    TaskMemory<uint8_t> buffer(static_cast<uint8_t*>(CoTaskMemAlloc(bytes)));
    if (!buffer)
        return E_OUTOFMEMORY;
    std::memset(buffer.get(), 0, bytes);
    if (SceneChunk::write(current_->model, std::span<uint8_t>(buffer.get(), bytes), name, list) !=
        ChunkResult::Ok)
        return E_FAIL;
    *chunk = buffer.release();
    *size = bytes;
    return S_OK;
}

HRESULT Parmlink::getCurrentScene(uint8_t** chunk, uint32_t* size, bool leaveOutMaster)
{
    try {
        if (!leaveOutMaster)
            return makeChunk(chunk, size, kCurrentSceneList, kCurrentSceneName);
        const std::vector<ParamListEntry> list =
            listWithout(kCurrentSceneList,
                        {param::MasterMixBus1Level, param::MasterMixBus2Level, param::MasterMixBus1Bal});
        return makeChunk(chunk, size, list, kCurrentSceneName);
    } catch (...) {
        return E_OUTOFMEMORY;
    }
}

HRESULT Parmlink::getChannelFxScene(uint8_t** chunk, uint32_t* size)
{
    return makeChunk(chunk, size, kChannelFxList, kCurrentSceneName);
}

HRESULT Parmlink::getMorphingTable(uint8_t** chunk, uint32_t* size)
{
    return makeChunk(chunk, size, kMorphingTableList, kMorphingTableName);
}

HRESULT Parmlink::loadChunk(const uint8_t* chunk, uint32_t size, const char* name, SceneChunk::Source source)
{
    if (!current_)
        return E_FAIL;
    if (!chunk)
        return E_POINTER;
    try {
        // A chunk that does not read to its end leaves the image as it was.
        return SceneChunk::read(current_->model, std::span<const uint8_t>(chunk, size), name, source) ==
                       ChunkResult::Ok
                   ? S_OK
                   : E_FAIL;
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT Parmlink::setCurrentScene(const uint8_t* chunk, uint32_t size, uint32_t sendMode)
{
    Guard guard(lock_);
    if (!current_)
        return E_FAIL;
    if (!chunk)
        return E_POINTER;
    // The device takes a scene in one bulk dump and has no way to take one over several: a
    // chunk that cannot be sent is refused before anything changes.
    if (sendMode != 0 && size > BulkWriter::kMaxDataSize)
        return E_FAIL;
    ChunkSent scene;
    try {
        if (sendMode != 0)
            scene = ChunkSent{kCurrentSceneName, std::vector<uint8_t>(chunk, chunk + size)};
    } catch (...) {
        return E_OUTOFMEMORY;
    }
    const HRESULT loaded = loadChunk(chunk, size, kCurrentSceneName);
    if (FAILED(loaded))
        return loaded;
    // Only a chunk the image took goes to the device, ahead of whatever observers send; the store
    // request only after the chunk, so that the device never stores a scene it did not get.
    HRESULT sent = S_OK;
    if (sendMode != 0) {
        sent = sendToDevice(ModelCommand::SceneBulkWrite, chunk, size);
        noteSent(sent, std::move(scene));
        if (SUCCEEDED(sent) && sendMode == 1)
            sent = sendToDevice(ModelCommand::StoreRequest1, nullptr, 0);
    }
    dispatchChanges();
    modified_ = false;
    return sent;
}

HRESULT Parmlink::setAll(const uint8_t* chunk, uint32_t size)
{
    Guard guard(lock_);
    const HRESULT loaded = loadChunk(chunk, size, kAllName);
    if (FAILED(loaded))
        return loaded;
    dispatchChanges();
    modified_ = false;
    return S_OK;
}

HRESULT Parmlink::setMorphingTable(const MorphTableRecord* records)
{
    if (!records)
        return E_POINTER;
    Guard guard(lock_);
    if (!current_)
        return E_FAIL;
    HRESULT sent = S_OK;
    try {
        // Written into a copy first: a record that does not write leaves image and device as they were.
        auto scratch = std::make_unique<ParmlinkImage>();
        scratch->model.assign(current_->model);
        const MorphTableRecord* record = records;
        for (; record->param != kMorphTableEnd; ++record) {
            if (record->param > kLastParamId)
                continue;
            if (!succeeded(scratch->model.writeWithPartners(record->param, record->element, record->index,
                                                            record->value, writeflag::Clamp,
                                                            writeoption::All)))
                return E_FAIL;
        }
        const bool notifyOnly = record->value != 0;
        std::vector<uint8_t> chunk(SceneChunk::size(kMorphingTableList));
        if (SceneChunk::write(scratch->model, chunk, kMorphingTableName, kMorphingTableList) !=
            ChunkResult::Ok)
            return E_FAIL;
        current_->model.assign(scratch->model);
        sent = sendToDevice(ModelCommand::MorphTableBulkWrite, chunk.data(),
                            static_cast<uint32_t>(chunk.size()));
        noteSent(sent, ChunkSent{kMorphingTableName, std::move(chunk)});

        // Re-applying the unit's morph position recomputes and sends its morph-controlled values.
        const uint16_t unit = isMorphRowParam(records->param)
                                  ? static_cast<uint16_t>(records->element / kMorphRowsPerUnit)
                                  : records->element;
        int32_t position = 0;
        if (notifyOnly || records->param == kMorphTableEnd ||
            !succeeded(current_->model.read(param::FxMorphValue, unit, 0, position)))
            dispatchChanges();
        else if (FAILED(setValue(param::FxMorphValue, unit, position, 0, writeflag::Force, true)))
            sent = kParmlinkNotSent;
    } catch (...) {
        return E_OUTOFMEMORY;
    }
    modified_ = true;
    return sent;
}

HRESULT Parmlink::reserved()
{
    return E_NOTIMPL;
}

HRESULT Parmlink::addMemObserver(uint16_t param, uint16_t element, IMemObserver* observer)
{
    if (!observer)
        return E_POINTER;
    Guard guard(lock_);
    try {
        observers_[observerKey(param, element)].add(observer);
    } catch (...) {
        return E_FAIL;
    }
    return S_OK;
}

HRESULT Parmlink::removeMemObserver(uint16_t param, uint16_t element, IMemObserver* observer)
{
    Guard guard(lock_);
    const auto found = observers_.find(observerKey(param, element));
    if (found == observers_.end())
        return E_FAIL;
    found->second.removeFirst(observer);
    return S_OK;
}

HRESULT Parmlink::isModified()
{
    Guard guard(lock_);
    return modified_ ? S_OK : S_FALSE;
}

HRESULT Parmlink::clearModified()
{
    modified_ = false;
    return S_OK;
}

HRESULT Parmlink::connect()
{
    ModelService* service = modelService();
    if (!service)
        return E_FAIL;
    // A failed open has ended the previous session too.
    return service->open();
}

HRESULT Parmlink::disconnect()
{
    ModelService* service = modelService();
    if (!service)
        return E_FAIL;
    return service->close();
}

HRESULT Parmlink::isConnected()
{
    // The session ends with a disconnect, and also when the device goes away.
    ModelService* service = modelService();
    return service && service->isOpen() ? S_OK : S_FALSE;
}

HRESULT Parmlink::setValueAllElements(uint16_t param, int32_t value, bool send)
{
    Guard guard(lock_);
    if (!current_ || param > kLastParamId)
        return E_FAIL;
    if (kParamTable[param].elementGroup == group::None)
        return E_FAIL;
    int32_t stored = 0;
    if (!succeeded(writeAllElements(current_->model, param, value, stored)))
        return E_FAIL;
    const HRESULT sent = send ? queueChange(param, kAllElements, stored, 0) : S_OK;
    if (send)
        noteSent(sent, AllElementsSent{param, stored});
    noteSceneChange(param, dispatchChanges());
    return sent;
}

HRESULT Parmlink::setValuePair(uint16_t param, uint16_t element, int32_t value, bool send)
{
    Guard guard(lock_);
    if (!current_ || param > kLastParamId)
        return E_FAIL;
    bool allWritten = true;
    HRESULT sent = S_OK;
    for (uint16_t i = 0; i < 2; ++i) {
        const auto which = static_cast<uint16_t>(param + i);
        int32_t stored = 0;
        if (FAILED(writeValue(which, element, value, 0, 0, stored))) {
            allWritten = false;
            continue;
        }
        if (!send)
            continue;
        const HRESULT queued = queueChange(which, element, stored, 0);
        noteSent(queued, ValueSent{which, element, 0, stored, 0});
        if (FAILED(queued))
            sent = kParmlinkNotSent;
    }
    noteSceneChange(param, dispatchChanges());
    return allWritten ? sent : E_FAIL;
}

HRESULT Parmlink::setValues(const ParamValueRecord* records, uint16_t count)
{
    if (!records)
        return E_POINTER;
    Guard guard(lock_);
    if (!current_)
        return E_FAIL;
    try {
        std::vector<ValueSent> written;
        written.reserve(count);
        for (uint16_t i = 0; i < count; ++i) {
            const ParamValueRecord& record = records[i];
            int32_t stored = 0;
            if (SUCCEEDED(applyValue(record.param, record.element, record.value, record.index, record.flags,
                                     false, stored)))
                written.push_back({record.param, record.element, record.index, stored,
                                   static_cast<uint16_t>(record.flags & ~writeflag::Relative)});
        }
        // One batch of what was written; its last command closes it even when the last record failed.
        HRESULT sent = S_OK;
        for (size_t i = 0; i < written.size(); ++i) {
            const ValueSent& change = written[i];
            const HRESULT queued =
                queueChange(change.param, change.element, change.value, change.flags, i + 1 < written.size());
            if (FAILED(queued))
                sent = kParmlinkNotSent;
            // A request for the device's memory waits for the batch's end.
            if (SUCCEEDED(queued))
                sentChanges_.sent(change);
        }
        if (SUCCEEDED(sent) && std::any_of(written.begin(), written.end(),
                                           [](const ValueSent& change) { return movesEffectUnits(change); }))
            askDeviceMemory();
        return sent;
    } catch (...) {
        return E_FAIL;
    }
}

HRESULT Parmlink::setValueImmediate(uint16_t param, uint16_t element, int32_t value, uint16_t index,
                                    uint16_t flags)
{
    Guard guard(lock_);
    int32_t stored = 0;
    if (FAILED(applyValue(param, element, value, index, flags, false, stored)))
        return E_FAIL;
    ModelService* service = modelService();
    const ParamChangeCommand change{param, element, stored,
                                    static_cast<uint16_t>(flags & ~writeflag::Relative)};
    const HRESULT sent =
        service && SUCCEEDED(service->sendNow(ModelCommand::ParamChange, &change, sizeof change))
            ? S_OK
            : kParmlinkNotSent;
    noteSent(sent, ValueSent{param, element, index, stored, change.flags});
    return sent;
}

HRESULT Parmlink::effectOperation(uint16_t kind, uint16_t element, uint8_t insertPoint, bool assign)
{
    Guard guard(lock_);
    if (!current_)
        return E_FAIL;
    EffectResources resources(current_->model);
    const EffectResult result =
        assign ? resources.assign(kind, element, insertPoint) : resources.release(kind, element);
    if (result != EffectResult::Success)
        return E_FAIL;
    current_->model.recordChangedBlocks(resources.changedBlocks(), writeoption::All);
    const ParamChangeCommand effect{0, element, kind, static_cast<uint16_t>(assign ? insertPoint : 0)};
    const HRESULT sent = sendToDevice(assign ? ModelCommand::EffectAssign : ModelCommand::EffectRelease,
                                      &effect, sizeof effect);
    noteSent(sent, EffectSent{assign, kind, element, assign ? insertPoint : uint8_t{0}});
    if (dispatchChanges())
        modified_ = true;
    return sent;
}

HRESULT Parmlink::assignEffect(uint16_t kind, uint16_t element, uint8_t insertPoint)
{
    return effectOperation(kind, element, insertPoint, true);
}

HRESULT Parmlink::releaseEffect(uint16_t kind, uint16_t element)
{
    return effectOperation(kind, element, 0, false);
}

HRESULT Parmlink::checkEffectResource(uint16_t kind, uint16_t element)
{
    Guard guard(lock_);
    if (!current_)
        return E_FAIL;
    const EffectResources resources(current_->model);
    return static_cast<HRESULT>(checkEffectResourceCode(resources.check(kind, element)));
}

} // namespace lx62::server
