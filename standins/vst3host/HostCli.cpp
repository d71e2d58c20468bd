#include "standins/vst3host/HostCli.h"

#include "standins/vst3host/EditorHost.h"

#include "platform/com/ComApi.h"
#include "platform/file/ReplacingFile.h"
#include "platform/text/Text.h"
#include "sdk/vst/IUnitInfo.h"
#include "standins/vst3host/AudioFile.h"
#include "standins/vst3host/DeviceLink.h"
#include "standins/vst3host/FindRequest.h"
#include "standins/vst3host/FreshEditor.h"
#include "standins/vst3host/PluginInstance.h"
#include "standins/vst3host/ProcessRunner.h"
#include "standins/vst3host/ZelvaneExtension.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <poll.h>
#include <unistd.h>

namespace lx62::vst3host {

using namespace Korvat;
using namespace Korvat::Vst;

namespace {

// COM initialised on this thread while it lives.
class ComApartment
{
public:
    ComApartment() : initialised(SUCCEEDED(CoInitialize(nullptr))) {}
    ~ComApartment()
    {
        if (initialised) {
            CoUninitialize();
        }
    }
    ComApartment(const ComApartment&) = delete;
    ComApartment& operator=(const ComApartment&) = delete;

private:
    bool initialised;
};

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kBadArguments = 2;
// A state file larger than this is not a plug-in state.
constexpr std::uintmax_t kMaxStateBytes = 64u << 20;
constexpr double kMaxSeconds = 3600.0;

class UsageError
{
public:
    explicit UsageError(std::string message) : message(std::move(message)) {}
    std::string message;
};

std::string fuidText(const TUID id)
{
    char8 text[FUID::kTextSize];
    FUID(id).toString(text);
    return text;
}

template <size_t N> std::string fieldText(const char8 (&field)[N])
{
    return std::string(field, strnlen(field, N));
}

template <size_t N> std::string fieldText(const char16 (&field)[N])
{
    size_t length = 0;
    while (length < N && field[length] != 0) {
        ++length;
    }
    return text::utf16ToUtf8(std::u16string_view(field, length));
}

std::string ansiText(const char8* field, size_t size)
{
    return text::utf16ToUtf8(text::ansiToUtf16(std::string_view(field, strnlen(field, size))));
}

double parseNumber(const std::string& value, const std::string& what)
{
    size_t consumed = 0;
    double number = text::parseDouble(std::string_view(value), &consumed);
    if (value.empty() || consumed != value.size() || !std::isfinite(number)) {
        throw UsageError("bad " + what + ": \"" + value + "\"");
    }
    return number;
}

int64_t parseInteger(const std::string& value, const std::string& what, int64_t low, int64_t high)
{
    size_t consumed = 0;
    long number = text::parseLong(std::string_view(value), &consumed, 0);
    if (value.empty() || consumed != value.size() || number < low || number > high) {
        throw UsageError("bad " + what + ": \"" + value + "\"");
    }
    return number;
}

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    size_t begin = 0;
    for (;;) {
        size_t end = text.find(separator, begin);
        parts.push_back(text.substr(begin, end == std::string::npos ? std::string::npos : end - begin));
        if (end == std::string::npos) {
            return parts;
        }
        begin = end + 1;
    }
}

// The arguments after the bundle: options with one value each (flags listed in `flags`).
class Options
{
public:
    Options(const std::vector<std::string>& args, size_t first, const std::vector<std::string>& known)
    {
        for (size_t i = first; i < args.size(); ++i) {
            const std::string& name = args[i];
            if (std::find(known.begin(), known.end(), name) == known.end()) {
                throw UsageError("unknown option " + name);
            }
            if (name == "--silence" || name == "--no-class-manager" || name == "--realtime" ||
                name == "--show" || name == "--calls" || name == "--values" || name == "--requests") {
                values.emplace_back(name, "");
                continue;
            }
            if (i + 1 >= args.size()) {
                throw UsageError(name + " needs a value");
            }
            values.emplace_back(name, args[++i]);
        }
    }
    std::optional<std::string> last(const std::string& name) const
    {
        std::optional<std::string> found;
        for (const auto& [key, value] : values) {
            if (key == name) {
                found = value;
            }
        }
        return found;
    }
    std::vector<std::string> all(const std::string& name) const
    {
        std::vector<std::string> found;
        for (const auto& [key, value] : values) {
            if (key == name) {
                found.push_back(value);
            }
        }
        return found;
    }
    bool has(const std::string& name) const { return last(name).has_value(); }

private:
    std::vector<std::pair<std::string, std::string>> values;
};

bool readStateFile(const std::string& path, std::vector<uint8_t>& state, std::string& error)
{
    std::error_code ec;
    auto size = std::filesystem::file_size(path, ec);
    if (ec) {
        error = "cannot read " + path + ": " + ec.message();
        return false;
    }
    if (size > kMaxStateBytes) {
        error = path + " is too large for a plug-in state";
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (!file || !file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(size))) {
        error = "cannot read " + path;
        return false;
    }
    state = std::move(bytes);
    return true;
}

// A failure leaves the old file as it was.
bool writeStateFile(const std::string& path, const std::vector<uint8_t>& state, std::string& error)
{
    const lx62::file::WriteError failed =
        lx62::file::replaceFile(path, {reinterpret_cast<const char*>(state.data()), state.size()});
    error = failed.text;
    return !failed;
}

std::string describeState(const std::vector<uint8_t>& state)
{
    std::string header;
    std::string bytes;
    for (size_t i = 0; i < state.size() && i < 16; ++i) {
        if (i < 4) {
            header += state[i] >= 0x20 && state[i] < 0x7F ? static_cast<char>(state[i]) : '.';
        }
        bytes += text::format("%s%02X", i ? " " : "", state[i]);
    }
    return text::format("%zu bytes, header \"%s\", begins %s", state.size(), header.c_str(), bytes.c_str());
}

std::shared_ptr<Vst3Module> loadModule(const std::string& bundle, std::ostream& out, std::ostream& err)
{
    std::string error;
    std::shared_ptr<Vst3Module> module = Vst3Module::load(bundle, error);
    if (!module) {
        err << "lx62-vst3host: " << error << "\n";
        return nullptr;
    }
    out << "module: " << module->getModulePath() << "\n";
    return module;
}

// What the host extension does for an effect it shows on the device: moves the plug-in onto a
// device memory on the device, at the effect's element, tells it so, and follows the device from
// the host's loop.
bool linkToDevice(PluginInstance& plugin, uint16_t element, DeviceLink& link, std::ostream& out,
                  std::ostream& err)
{
    bool connected = false;
    std::string error;
    if (!link.link(plugin, element, connected, error)) {
        err << "lx62-vst3host: --link: " << error << "\n";
        return false;
    }
    plugin.setIdleTask([&link] { link.follow(); });
    out << text::format("  link: element %u, device %s\n", element,
                        connected ? "connected" : "not connected");
    // A script steering the device waits for this line.
    out.flush();
    return true;
}

std::unique_ptr<PluginInstance> instantiate(const std::shared_ptr<Vst3Module>& module, const Options& options,
                                            DeviceLink& link, std::ostream& out, std::ostream& err)
{
    std::optional<uint16_t> element;
    if (auto value = options.last("--link")) {
        element = static_cast<uint16_t>(parseInteger(*value, "device element", 0, 0xFFFE));
    }
    std::string error;
    IPtr<HostApplication> host = owned(new HostApplication);
    // Device-linked plug-ins find the host extension's service through the class manager: the
    // extension module's own service getter. A plug-in that needs none runs without it.
    if (!options.has("--no-class-manager")) {
        const std::string extension = options.last("--extension").value_or(defaultExtensionModule());
        if (!offerZelvaneExtension(*host, extension, error)) {
            err << "lx62-vst3host: no host extension: " << error << "\n";
        }
    }
    std::unique_ptr<PluginInstance> plugin = PluginInstance::create(module, error, nullptr, host);
    if (!plugin) {
        err << "lx62-vst3host: " << error << "\n";
        return nullptr;
    }
    for (const std::string& step : plugin->getSetupLog()) {
        out << "  " << step << "\n";
    }
    if (element && !linkToDevice(*plugin, *element, link, out, err)) {
        return nullptr;
    }
    return plugin;
}

int listCommand(const std::string& bundle, std::ostream& out, std::ostream& err)
{
    std::shared_ptr<Vst3Module> module = loadModule(bundle, out, err);
    if (!module) {
        return kFailed;
    }
    if (module->hasFactoryInfo()) {
        const PFactoryInfo& info = module->getFactoryInfo();
        out << text::format("factory: vendor \"%s\" url \"%s\" email \"%s\" flags %d\n",
                            ansiText(info.vendor, sizeof(info.vendor)).c_str(),
                            ansiText(info.url, sizeof(info.url)).c_str(),
                            ansiText(info.email, sizeof(info.email)).c_str(), info.flags);
    }
    out << text::format("interfaces: IPluginFactory%s%s\n", module->getFactory2() ? " IPluginFactory2" : "",
                        module->getFactory3() ? " IPluginFactory3" : "");
    out << "classes: " << module->getClasses().size() << "\n";
    for (const Vst3Module::ClassRecord& record : module->getClasses()) {
        out << text::format("class %d: cid %s category \"%s\" name \"%s\" cardinality %d\n", record.index,
                            fuidText(record.info.cid).c_str(), fieldText(record.info.category).c_str(),
                            ansiText(record.info.name, sizeof(record.info.name)).c_str(),
                            record.info.cardinality);
        if (record.hasInfo2) {
            const PClassInfo2& info = record.info2;
            out << text::format(
                "  info2: flags %u subCategories \"%s\" vendor \"%s\" version \"%s\" sdk \"%s\"\n",
                info.classFlags, fieldText(info.subCategories).c_str(),
                ansiText(info.vendor, sizeof(info.vendor)).c_str(),
                ansiText(info.version, sizeof(info.version)).c_str(),
                ansiText(info.sdkVersion, sizeof(info.sdkVersion)).c_str());
        }
        if (record.hasInfoW) {
            const PClassInfoW& info = record.infoW;
            out << text::format("  infoW: name \"%s\" vendor \"%s\" version \"%s\" sdk \"%s\"\n",
                                fieldText(info.name).c_str(), fieldText(info.vendor).c_str(),
                                fieldText(info.version).c_str(), fieldText(info.sdkVersion).c_str());
        }
    }
    return kDone;
}

void printParameters(PluginInstance& plugin, std::ostream& out)
{
    IEditController* controller = plugin.getController();
    int32 count = controller->getParameterCount();
    out << "parameters: " << count << "\n";
    for (int32 i = 0; i < count; ++i) {
        ParameterInfo info{};
        if (controller->getParameterInfo(i, info) != kResultOk) {
            out << text::format("param %d: no information\n", i);
            continue;
        }
        ParamValue value = controller->getParamNormalized(info.id);
        String128 valueText{};
        String128 defaultText{};
        controller->getParamStringByValue(info.id, value, valueText);
        controller->getParamStringByValue(info.id, info.defaultNormalizedValue, defaultText);
        out << text::format(
            "param %d: id %u (0x%X) \"%s\" units \"%s\" steps %d default %f \"%s\" flags 0x%X "
            "unit %d value %f \"%s\" plain %g\n",
            i, info.id, info.id, fieldText(info.title).c_str(), fieldText(info.units).c_str(), info.stepCount,
            info.defaultNormalizedValue, fieldText(defaultText).c_str(), info.flags, info.unitId, value,
            fieldText(valueText).c_str(), controller->normalizedParamToPlain(info.id, value));
    }
    IPtr<IUnitInfo> units = queryInterfaceAs<IUnitInfo>(controller);
    if (!units) {
        return;
    }
    int32 unitCount = units->getUnitCount();
    out << "units: " << unitCount << "\n";
    for (int32 i = 0; i < unitCount; ++i) {
        UnitInfo info{};
        if (units->getUnitInfo(i, info) == kResultOk) {
            out << text::format("unit %d: id %d parent %d \"%s\" programList %d\n", i, info.id,
                                info.parentUnitId, fieldText(info.name).c_str(), info.programListId);
        }
    }
    out << "program lists: " << units->getProgramListCount() << "\n";
}

bool applyStateFile(PluginInstance& plugin, const std::string& path, std::ostream& out, std::ostream& err)
{
    std::vector<uint8_t> state;
    std::string error;
    if (!readStateFile(path, state, error) || !plugin.loadState(state, error)) {
        err << "lx62-vst3host: " << error << "\n";
        return false;
    }
    out << "state loaded from " << path << ": " << describeState(state) << "\n";
    return true;
}

bool saveStateFile(PluginInstance& plugin, const std::string& path, std::ostream& out, std::ostream& err)
{
    std::vector<uint8_t> state;
    std::string error;
    if (!plugin.saveState(state, error) || !writeStateFile(path, state, error)) {
        err << "lx62-vst3host: " << error << "\n";
        return false;
    }
    out << "state saved to " << path << ": " << describeState(state) << "\n";
    return true;
}

// Releases the plug-in; its handler outlives it, so that what the plug-in says while it is released
// (the end of a gesture it had open) is heard too.
IPtr<ComponentHandler> releasePlugin(std::unique_ptr<PluginInstance>& plugin)
{
    IPtr<ComponentHandler> handler(&plugin->getHandler());
    plugin.reset();
    return handler;
}

void printHandlerLog(const ComponentHandler& handler, std::ostream& out)
{
    const std::vector<std::string>& log = handler.log();
    out << "component handler: " << log.size() << " call(s)\n";
    // Every call: a gesture's end may come late in a long session.
    for (const std::string& call : log) {
        out << "  " << call << "\n";
    }
}

int paramsCommand(const std::string& bundle, const Options& options, std::ostream& out, std::ostream& err)
{
    std::shared_ptr<Vst3Module> module = loadModule(bundle, out, err);
    DeviceLink link;
    std::unique_ptr<PluginInstance> plugin = module ? instantiate(module, options, link, out, err) : nullptr;
    if (!plugin) {
        return kFailed;
    }
    if (auto path = options.last("--state-in"); path && !applyStateFile(*plugin, *path, out, err)) {
        return kFailed;
    }
    printParameters(*plugin, out);
    return kDone;
}

int stateCommand(const std::string& bundle, const Options& options, std::ostream& out, std::ostream& err)
{
    std::shared_ptr<Vst3Module> module = loadModule(bundle, out, err);
    DeviceLink link;
    std::unique_ptr<PluginInstance> plugin = module ? instantiate(module, options, link, out, err) : nullptr;
    if (!plugin) {
        return kFailed;
    }
    if (auto path = options.last("--load"); path && !applyStateFile(*plugin, *path, out, err)) {
        return kFailed;
    }
    if (auto path = options.last("--save")) {
        return saveStateFile(*plugin, *path, out, err) ? kDone : kFailed;
    }
    std::vector<uint8_t> state;
    std::string error;
    if (!plugin->saveState(state, error)) {
        err << "lx62-vst3host: " << error << "\n";
        return kFailed;
    }
    out << "state: " << describeState(state) << "\n";
    return kDone;
}

std::vector<float> peaks(const std::vector<std::vector<float>>& channels)
{
    std::vector<float> result;
    for (const auto& channel : channels) {
        float peak = 0.0f;
        for (float sample : channel) {
            peak = std::max(peak, std::fabs(sample));
        }
        result.push_back(peak);
    }
    return result;
}

std::string peakText(const std::vector<float>& values)
{
    std::string result;
    for (size_t i = 0; i < values.size(); ++i) {
        result += text::format(" ch%zu %.6f", i, values[i]);
    }
    return result.empty() ? " none" : result;
}

ProcessRunner::ScheduledEvent parseNote(const std::string& value, bool on)
{
    std::vector<std::string> parts = split(value, ':');
    if (parts.size() != 3) {
        throw UsageError("a note is SAMPLE:PITCH:VELOCITY, not \"" + value + "\"");
    }
    ProcessRunner::ScheduledEvent scheduled{};
    scheduled.sample = parseInteger(parts[0], "note sample", 0, INT64_MAX);
    Event& event = scheduled.event;
    event.type = on ? Event::kNoteOnEvent : Event::kNoteOffEvent;
    int16 pitch = static_cast<int16>(parseInteger(parts[1], "note pitch", 0, 127));
    float velocity = static_cast<float>(parseNumber(parts[2], "note velocity"));
    if (velocity < 0.0f || velocity > 1.0f) {
        throw UsageError("a note velocity lies in 0..1");
    }
    if (on) {
        event.noteOn = NoteOnEvent{0, pitch, 0.0f, velocity, 0, -1};
    } else {
        event.noteOff = NoteOffEvent{0, pitch, velocity, -1, 0.0f};
    }
    return scheduled;
}

int processCommand(const std::string& bundle, const Options& options, std::ostream& out, std::ostream& err)
{
    // Arguments first, so a mistake costs no plug-in start.
    double rate = options.has("--rate") ? parseNumber(*options.last("--rate"), "sample rate") : 44100.0;
    if (rate < 1000.0 || rate > 768000.0) {
        throw UsageError("the sample rate lies in 1000..768000");
    }
    int32 block = static_cast<int32>(
        options.has("--block") ? parseInteger(*options.last("--block"), "block size", 1, 8192) : 512);
    double seconds = options.has("--seconds") ? parseNumber(*options.last("--seconds"), "duration") : 1.0;
    if (seconds < 0.0 || seconds > kMaxSeconds) {
        throw UsageError("the duration lies in 0..3600 seconds");
    }
    int channels = static_cast<int>(
        options.has("--channels") ? parseInteger(*options.last("--channels"), "channel count", 1, 64) : 2);
    double tempo = options.has("--tempo") ? parseNumber(*options.last("--tempo"), "tempo") : 120.0;
    if (tempo <= 0.0) {
        throw UsageError("the tempo must be positive");
    }
    std::vector<ProcessRunner::ScheduledChange> changes;
    for (const std::string& value : options.all("--param")) {
        size_t equals = value.find('=');
        if (equals == std::string::npos) {
            throw UsageError("a parameter change is ID=VALUE[@SAMPLE], not \"" + value + "\"");
        }
        std::string rest = value.substr(equals + 1);
        size_t at = rest.find('@');
        ProcessRunner::ScheduledChange change{};
        change.id =
            static_cast<ParamID>(parseInteger(value.substr(0, equals), "parameter id", 0, UINT32_MAX));
        change.value = parseNumber(rest.substr(0, at), "parameter value");
        change.sample =
            at == std::string::npos ? 0 : parseInteger(rest.substr(at + 1), "sample", 0, INT64_MAX);
        if (change.value < 0.0 || change.value > 1.0) {
            throw UsageError("a normalized parameter value lies in 0..1");
        }
        changes.push_back(change);
    }
    std::stable_sort(changes.begin(), changes.end(),
                     [](const auto& a, const auto& b) { return a.sample < b.sample; });
    std::vector<ProcessRunner::ScheduledEvent> events;
    for (const std::string& value : options.all("--note-on")) {
        events.push_back(parseNote(value, true));
    }
    for (const std::string& value : options.all("--note-off")) {
        events.push_back(parseNote(value, false));
    }
    std::stable_sort(events.begin(), events.end(),
                     [](const auto& a, const auto& b) { return a.sample < b.sample; });

    AudioData input;
    std::string error;
    std::string source;
    if (auto path = options.last("--in")) {
        if (!readAudioFile(*path, input, error)) {
            err << "lx62-vst3host: " << error << "\n";
            return kFailed;
        }
        rate = input.sampleRate;
        channels = static_cast<int>(input.channels.size());
        source = "file " + *path;
    } else if (auto sine = options.last("--sine")) {
        std::vector<std::string> parts = split(*sine, ',');
        double frequency = parseNumber(parts[0], "sine frequency");
        double amplitude = parts.size() > 1 ? parseNumber(parts[1], "sine amplitude") : 0.5;
        if (parts.size() > 2 || frequency <= 0.0 || amplitude < 0.0 || amplitude > 1.0) {
            throw UsageError("a sine is HZ[,AMPLITUDE] with an amplitude in 0..1");
        }
        input = makeSine(frequency, amplitude, rate, static_cast<int64_t>(std::llround(seconds * rate)),
                         channels);
        source = text::format("sine %g Hz, amplitude %g", frequency, amplitude);
    } else {
        input = makeSilence(rate, static_cast<int64_t>(std::llround(seconds * rate)), channels);
        source = "silence";
    }
    out << text::format("input: %s: %d channel(s), %.0f Hz, %lld frames\n", source.c_str(), channels, rate,
                        static_cast<long long>(input.frames()));

    std::shared_ptr<Vst3Module> module = loadModule(bundle, out, err);
    DeviceLink link;
    std::unique_ptr<PluginInstance> plugin = module ? instantiate(module, options, link, out, err) : nullptr;
    if (!plugin) {
        return kFailed;
    }
    if (auto path = options.last("--state-in"); path && !applyStateFile(*plugin, *path, out, err)) {
        return kFailed;
    }
    if (!plugin->startProcessing(rate, block, channels, error)) {
        err << "lx62-vst3host: " << error << "\n";
        return kFailed;
    }
    const PluginInstance::BusLayout& layout = plugin->getBusLayout();
    out << text::format("buses: %d audio in (main %d ch), %d audio out (main %d ch), %d event in\n",
                        layout.audioInputBuses, layout.inputChannels, layout.audioOutputBuses,
                        layout.outputChannels, layout.eventInputBuses);
    // Whoever watches a real-time run learns here that processing starts.
    out.flush();

    ProcessRunner::Options runOptions;
    runOptions.blockSize = block;
    runOptions.sampleRate = rate;
    runOptions.tempo = tempo;
    runOptions.realtime = options.has("--realtime");
    ProcessRunner runner(*plugin, runOptions);
    ProcessRunner::Report report;
    std::vector<std::vector<float>> output =
        runner.run(input.channels, input.frames(), changes, events, report);
    plugin->stopProcessing();

    out << text::format("processed %d block(s) of up to %d samples: %d failed (last answer %d)\n",
                        report.blocks, block, report.failedBlocks, report.lastResult);
    out << text::format(
        "parameter changes in: %d passed, %d from the controller, %d dropped; events in: %d\n",
        report.changesPassed, report.controllerEditsPassed, report.changesDropped, report.eventsPassed);
    std::map<ParamID, std::pair<int, ParamValue>> outputs;
    for (const ProcessRunner::OutputChange& change : report.outputChanges) {
        auto& entry = outputs[change.id];
        ++entry.first;
        entry.second = change.value;
    }
    out << text::format("output parameter changes: %zu point(s), events out: %d\n",
                        report.outputChanges.size(), report.outputEvents);
    for (const auto& [id, entry] : outputs) {
        out << text::format("  id %u (0x%X): %d point(s), last %f\n", id, id, entry.first, entry.second);
    }
    out << "peak in:" << peakText(peaks(input.channels)) << "\n";
    out << "peak out:" << peakText(peaks(output)) << "\n";
    const bool stateSaved = !options.has("--state-out") || saveStateFile(*plugin, *options.last("--state-out"), out, err);
    printHandlerLog(*releasePlugin(plugin), out);

    int result = report.failedBlocks || !stateSaved ? kFailed : kDone;
    if (auto path = options.last("--out")) {
        AudioData written;
        written.sampleRate = rate;
        written.channels = std::move(output);
        if (!writeAudioFile(*path, written, error)) {
            err << "lx62-vst3host: " << error << "\n";
            return kFailed;
        }
        out << text::format("wrote %s: %zu channel(s), %lld frames\n", path->c_str(), written.channels.size(),
                            static_cast<long long>(written.frames()));
    }
    return result;
}

} // namespace

namespace {

// One scripted input step of the edit command.
struct InputStep
{
    std::string kind;
    std::vector<long> numbers;
    std::vector<std::string> paths; // drop
    std::string text;               // type
};

InputStep parseInputStep(const std::string& text)
{
    static const std::map<std::string, std::pair<size_t, size_t>> arity = {
        {"move", {2, 2}},    {"down", {2, 3}},  {"up", {2, 3}},    {"click", {2, 3}},
        {"rclick", {2, 2}},  {"drag", {4, 5}},  {"wheel", {3, 3}}, {"key", {1, 3}},
        {"keydown", {1, 3}}, {"keyup", {1, 3}}, {"wait", {1, 1}},
    };
    const size_t colon = text.find(':');
    InputStep step;
    step.kind = text.substr(0, colon);
    if (step.kind == "type" && colon != std::string::npos) {
        // type:TEXT: printable ASCII, each character a key of the keyboard.
        step.text = text.substr(colon + 1);
        if (step.text.empty() || step.text.size() > 255 ||
            std::any_of(step.text.begin(), step.text.end(), [](char c) { return c < 0x20 || c > 0x7E; })) {
            throw UsageError("bad input step \"" + text + "\"");
        }
        return step;
    }
    if (step.kind == "drop" && colon != std::string::npos) {
        // drop:X,Y,PATH[,PATH...]: the paths are the host's to check no further; the editor's
        // window layer takes only regular local files.
        std::vector<std::string> parts = split(text.substr(colon + 1), ',');
        if (parts.size() < 3 || parts.size() > 2 + 64) {
            throw UsageError("bad input step \"" + text + "\"");
        }
        step.numbers.push_back(parseInteger(parts[0], "input step value", -100000, 100000));
        step.numbers.push_back(parseInteger(parts[1], "input step value", -100000, 100000));
        for (size_t i = 2; i < parts.size(); ++i) {
            if (parts[i].empty() || parts[i].size() > 4096) {
                throw UsageError("bad input step \"" + text + "\"");
            }
            step.paths.push_back(parts[i]);
        }
        return step;
    }
    const auto found = arity.find(step.kind);
    if (found == arity.end() || colon == std::string::npos) {
        throw UsageError("bad input step \"" + text + "\"");
    }
    for (const std::string& part : split(text.substr(colon + 1), ',')) {
        step.numbers.push_back(parseInteger(part, "input step value", -100000, 100000));
    }
    if (step.numbers.size() < found->second.first || step.numbers.size() > found->second.second) {
        throw UsageError("bad input step \"" + text + "\"");
    }
    return step;
}

void runInputStep(EditorHost& editor, const InputStep& step, std::ostream& out)
{
    const auto& n = step.numbers;
    const int button = n.size() > 2 && step.kind != "drag" ? static_cast<int>(n[2]) : 1;
    const auto vkey = [&n] { return static_cast<int16_t>(n[0]); };
    const auto character = [&n] { return static_cast<char16_t>(n.size() > 1 ? n[1] : 0); };
    const auto modifiers = [&n] { return static_cast<int16_t>(n.size() > 2 ? n[2] : 0); };
    if (step.kind == "move") {
        editor.mouseMove(static_cast<int>(n[0]), static_cast<int>(n[1]));
    } else if (step.kind == "down") {
        editor.mouseDown(static_cast<int>(n[0]), static_cast<int>(n[1]), button);
    } else if (step.kind == "up") {
        editor.mouseUp(static_cast<int>(n[0]), static_cast<int>(n[1]), button);
    } else if (step.kind == "click" || step.kind == "rclick") {
        const int b = step.kind == "rclick" ? 2 : button;
        editor.mouseMove(static_cast<int>(n[0]), static_cast<int>(n[1]));
        editor.mouseDown(static_cast<int>(n[0]), static_cast<int>(n[1]), b);
        editor.mouseUp(static_cast<int>(n[0]), static_cast<int>(n[1]), b);
    } else if (step.kind == "drag") {
        editor.drag(static_cast<int>(n[0]), static_cast<int>(n[1]), static_cast<int>(n[2]),
                    static_cast<int>(n[3]), 8, n.size() > 4 ? static_cast<int>(n[4]) : 1);
    } else if (step.kind == "wheel") {
        // The editor finds the pane under the cursor at its idle poll, before the wheel turns.
        editor.mouseMove(static_cast<int>(n[0]), static_cast<int>(n[1]));
        editor.run(80);
        editor.wheel(static_cast<int>(n[0]), static_cast<int>(n[1]), static_cast<int>(n[2]));
    } else if (step.kind == "key" || step.kind == "keydown") {
        editor.keyboardDown(character(), vkey(), modifiers());
        if (step.kind == "key") {
            editor.run(30);
            editor.keyboardUp(character(), vkey(), modifiers());
        }
    } else if (step.kind == "keyup") {
        editor.keyboardUp(character(), vkey(), modifiers());
    } else if (step.kind == "type") {
        for (const char c : step.text) {
            editor.keyboardDown(static_cast<char16_t>(c), 0);
            editor.run(10);
            editor.keyboardUp(static_cast<char16_t>(c), 0);
            editor.run(10);
        }
    } else if (step.kind == "wait") {
        editor.run(static_cast<int>(std::max(0L, n[0])));
    } else if (step.kind == "drop") {
        editor.dropFiles(static_cast<int>(n[0]), static_cast<int>(n[1]), step.paths);
        editor.run(60);
        for (const bool taken : editor.takeDropResults()) {
            out << text::format("  drop at %ld,%ld: %s\n", n[0], n[1], taken ? "taken" : "refused");
        }
    }
    editor.run(40);
    // The keys that reached the host (headless, or its window holding the keyboard): what the
    // view answered. Keys the editor's own window took never pass the host.
    for (const EditorHost::ForwardedKey& key : editor.takeForwardedKeys()) {
        if (key.down) {
            out << text::format("  key down %d: %s\n", key.virtualKey,
                                key.result == kResultTrue ? "taken" : "not taken");
        }
    }
}

// The whole lines that have come on standard input, without waiting; `open` turns false at its end.
std::vector<std::string> takeInputLines(std::string& pending, bool& open)
{
    std::vector<std::string> lines;
    pollfd input{STDIN_FILENO, POLLIN, 0};
    while (open && ::poll(&input, 1, 0) > 0) {
        char chunk[256];
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (got <= 0) {
            open = false;
            break;
        }
        pending.append(chunk, static_cast<size_t>(got));
    }
    for (size_t end = pending.find('\n'); end != std::string::npos; end = pending.find('\n')) {
        lines.push_back(pending.substr(0, end));
        pending.erase(0, end + 1);
    }
    return lines;
}

int editCommand(const std::string& bundle, const Options& options, std::ostream& out, std::ostream& err)
{
    std::vector<InputStep> steps;
    for (const std::string& value : options.all("--input")) {
        steps.push_back(parseInputStep(value));
    }
    const int32 knobMode = static_cast<int32>(
        options.has("--knob-mode") ? parseInteger(*options.last("--knob-mode"), "knob mode", 0, 2) : 0);
    const double seconds =
        options.has("--seconds") ? parseNumber(*options.last("--seconds"), "duration") : 0.0;
    if (seconds < 0.0 || seconds > kMaxSeconds) {
        throw UsageError("the duration lies in 0..3600 seconds");
    }
    const bool show = options.has("--show");
    const bool liveCalls = options.has("--calls");
    const bool liveValues = options.has("--values");

    std::shared_ptr<Vst3Module> module = loadModule(bundle, out, err);
    if (!module) {
        return kFailed;
    }
    DeviceLink link;
    std::unique_ptr<PluginInstance> plugin = instantiate(module, options, link, out, err);
    if (!plugin) {
        return kFailed;
    }
    IPtr<IEditController2> knobs;
    if (plugin->getController()->queryInterface(IEditController2::iid, reinterpret_cast<void**>(&knobs)) ==
            kResultOk &&
        knobs) {
        knobs->setKnobMode(knobMode);
    }
    // The processor runs while the editor is open, at the pace of the clock.
    constexpr double kRate = 44100.0;
    constexpr int32 kBlock = 512;
    std::string error;
    if (!plugin->startProcessing(kRate, kBlock, 2, error)) {
        err << "lx62-vst3host: " << error << "\n";
        return kFailed;
    }
    ProcessRunner::Options runOptions;
    runOptions.blockSize = kBlock;
    runOptions.sampleRate = kRate;
    ProcessRunner runner(*plugin, runOptions);
    const auto started = std::chrono::steady_clock::now();
    int64 processed = 0;
    const std::vector<std::vector<float>> silence(2, std::vector<float>(kBlock, 0.0f));
    ProcessRunner::Report report;
    // The longest time between two turns of the loop: the blocks catch up with the clock after a
    // turn that was held up, so only this shows the hold-up.
    auto lastTurn = started;
    double longestGap = 0.0;
    // Runs the blocks that are due; answers the milliseconds until the next one is.
    const auto processDue = [&] {
        const auto now = std::chrono::steady_clock::now();
        longestGap = std::max(longestGap, std::chrono::duration<double>(now - lastTurn).count());
        lastTurn = now;
        const double elapsed = std::chrono::duration<double>(now - started).count();
        while (static_cast<double>(processed + kBlock) <= elapsed * kRate) {
            runner.run(silence, kBlock, {}, {}, report);
            processed += kBlock;
        }
        const double nextDue = static_cast<double>(processed + kBlock) / kRate - elapsed;
        return static_cast<int>(std::ceil(nextDue * 1000.0));
    };

    std::unique_ptr<EditorHost> editor =
        EditorHost::open(*plugin, show ? EditorHost::Parent::kX11 : EditorHost::Parent::kHeadless, error);
    if (!editor) {
        plugin->stopProcessing();
        err << "lx62-vst3host: " << error << "\n";
        return kFailed;
    }
    // --calls: the handler's calls as they come, for a program that follows the editor live; a
    // performed value also as the plug-in's plain value (a device-linked parameter's is the
    // device's own value).
    size_t callsPrinted = 0;
    // Read from the handler, which outlives the plug-in (releasePlugin).
    const IPtr<ComponentHandler> handler(&plugin->getHandler());
    // --values: each parameter's plain value as the controller holds it (what the editor shows),
    // all of them first, then each one that changed.
    std::map<ParamID, double> valuesPrinted;
    const auto printValues = [&] {
        IEditController* controller = plugin->getController();
        for (int32 i = 0, count = controller->getParameterCount(); liveValues && i < count; ++i) {
            ParameterInfo info{};
            if (controller->getParameterInfo(i, info) != kResultOk) {
                continue;
            }
            const double plain =
                controller->normalizedParamToPlain(info.id, controller->getParamNormalized(info.id));
            const auto printed = valuesPrinted.find(info.id);
            if (printed == valuesPrinted.end() || printed->second != plain) {
                valuesPrinted[info.id] = plain;
                out << text::format("value: %u %.9g\n", static_cast<unsigned int>(info.id), plain);
            }
        }
    };
    // Once the plug-in is released, only the calls.
    const auto printCalls = [&] {
        if (plugin) {
            printValues();
        }
        const std::vector<std::string>& log = handler->log();
        for (; liveCalls && callsPrinted < log.size(); ++callsPrinted) {
            unsigned int id = 0;
            double value = 0.0;
            out << "call: " << log[callsPrinted];
            if (plugin && std::sscanf(log[callsPrinted].c_str(), "performEdit %u %lf", &id, &value) == 2) {
                out << text::format(" plain %g", plugin->getController()->normalizedParamToPlain(id, value));
            }
            out << "\n";
        }
        out.flush();
    };
    // --requests: standard input, a request a line, while the editor is open. "fresh FILE": the
    // editor of a new instance at this one's values, as a PNG (FreshEditor.h).
    std::string pendingInput;
    bool inputOpen = options.has("--requests");
    const auto serveRequests = [&] {
        for (const std::string& line : takeInputLines(pendingInput, inputOpen)) {
            // "fresh-at X Y FILE": the same with the pointer over the new editor at (X, Y).
            std::optional<std::pair<int, int>> pointer;
            std::string path;
            int x = 0, y = 0, taken = 0;
            if (std::sscanf(line.c_str(), "fresh-at %d %d %n", &x, &y, &taken) == 2 && taken > 0) {
                pointer = std::make_pair(x, y);
                path = line.substr(static_cast<size_t>(taken));
            } else if (line.rfind("fresh ", 0) == 0) {
                path = line.substr(6);
            } else if (line.rfind("find ", 0) == 0) {
                std::string why;
                const std::optional<std::vector<ViewPoint>> points = findPoints(line.substr(5), why);
                if (!points) {
                    out << "request not understood: " << why << "\n";
                    continue;
                }
                out << foundAnswer(*points, [&](const ViewPoint& p) {
                    return parameterUnder(editor->view(), p.x, p.y);
                }) << "\n";
                continue;
            } else {
                out << "request not understood: " << line << "\n";
                continue;
            }
            const std::optional<bool> flag =
                options.has("--link") ? std::optional<bool>(link.deviceFlag()) : std::nullopt;
            std::string why;
            if (paintFreshEditor(*plugin, flag, path, why, pointer)) {
                out << "fresh: " << path << "\n";
            } else {
                out << "fresh failed: " << why << "\n";
            }
            // The loop was held up by the request, not by the editor.
            lastTurn = std::chrono::steady_clock::now();
        }
        out.flush();
    };
    out << text::format("editor: %d x %d\n", editor->width(), editor->height());
    // The editor and the processor for `duration`, a turn of the loop at a time.
    const auto runTurns = [&](std::chrono::duration<double> duration) {
        const auto until = std::chrono::steady_clock::now() + duration;
        while (std::chrono::steady_clock::now() < until) {
            editor->runOnce(10);
            processDue();
            serveRequests();
        }
    };
    // Measured from the editor's opening on.
    lastTurn = std::chrono::steady_clock::now();
    runTurns(std::chrono::milliseconds(100));
    for (const InputStep& step : steps) {
        runInputStep(*editor, step, out);
        // A step takes the person's time, not the loop's.
        lastTurn = std::chrono::steady_clock::now();
        processDue();
        printCalls();
    }
    if (!show) {
        runTurns(std::chrono::duration<double>(seconds));
    }
    editor->run(60);
    int result = kDone;
    if (auto path = options.last("--png")) {
        // With --show: what the display shows in the host's window.
        if (!editor->savePng(*path, error)) {
            err << "lx62-vst3host: " << error << "\n";
            result = kFailed;
        } else {
            out << "wrote " << *path << "\n";
        }
    }
    if (show) {
        // --seconds bounds a shown run (for scripts); without it the person closes the window.
        out << (options.has("--seconds") ? "showing the editor\n"
                                         : "showing the editor; close its window to end\n");
        out.flush();
        editor->runWindow(
            [&] {
                const int due = processDue();
                printCalls();
                serveRequests();
                return due;
            },
            options.has("--seconds") ? static_cast<int>(seconds * 1000.0) : -1);
    }
    editor.reset();
    // The calls made while the editor closed (a gesture it ends) reach a live follower too.
    printCalls();
    plugin->stopProcessing();
    releasePlugin(plugin);
    // And those made while the plug-in was released.
    printCalls();
    out << text::format("processed %d block(s) while the editor was open\n", report.blocks);
    out << text::format("longest gap between two turns of the loop: %d ms\n",
                        static_cast<int>(std::lround(longestGap * 1000.0)));
    printHandlerLog(*handler, out);
    return result;
}

} // namespace

std::string usage()
{
    return "usage:\n"
           "  lx62-vst3host list <bundle>\n"
           "  lx62-vst3host params <bundle> [--state-in FILE]\n"
           "  lx62-vst3host state <bundle> [--load FILE] [--save FILE]\n"
           "  lx62-vst3host edit <bundle> [--input STEP]... [--png FILE] [--show] [--seconds S]\n"
           "      [--knob-mode 0|1|2] [--calls] [--values]  opens the plug-in's editor (headless unless "
           "--show) "
           "with the\n"
           "      processor running; STEP: move:X,Y down:X,Y[,B] up:X,Y[,B] click:X,Y[,B] rclick:X,Y\n"
           "      drag:X1,Y1,X2,Y2[,B] wheel:X,Y,N key:VKEY[,CHAR[,MODS]] keydown:.. keyup:.. type:TEXT\n"
           "      wait:MS\n"
           "      drop:X,Y,PATH[,PATH...] (files dropped onto the editor)\n"
           "      --calls prints each call of the component handler as it comes (\"call: performEdit 2\n"
           "      0.5 plain 164\"); --values each parameter's plain value as the controller holds it, all\n"
           "      at the start and then each as it changes (\"value: 2 164\"); --requests reads requests\n"
           "      from standard input while the editor is open, one a line: fresh FILE writes the editor\n"
           "      of a new instance given this one's state as PNG FILE (answered \"fresh: FILE\"),\n"
           "      fresh-at X Y FILE the same with the pointer over it at X,Y; find X Y [X Y]... answers\n"
           "      \"found: TAG ...\", the parameter the view finds under each point (- for none)\n"
           "      (B: 1 left, 2 right, 4 middle; VKEY a VST3 virtual key, 12 up, 14 down)\n"
           "  lx62-vst3host process <bundle> [--in FILE | --sine HZ[,AMP] | --silence] [--seconds S]\n"
           "      [--rate HZ] [--channels N] [--block N] [--tempo BPM] [--out FILE]\n"
           "      [--param ID=VALUE[@SAMPLE]]... [--note-on SAMPLE:PITCH:VELOCITY]...\n"
           "      [--note-off SAMPLE:PITCH:VELOCITY]... [--state-in FILE] [--state-out FILE] [--realtime]\n"
           "      --realtime runs the blocks at the pace of the sample rate (a plug-in linked with --link "
           "then\n"
           "      hears the device's changes while it runs), instead of as fast as it can.\n"
           "Every command but list also takes:\n"
           "  --extension MODULE  the host extension whose service getter the class manager offers\n"
           "      device-linked plug-ins (default: LX62_EXTENSION_MODULE, else the build's lx62_extension)\n"
           "  --no-class-manager  the host offers no class manager (so no service for device-linked\n"
           "      plug-ins, which then fail to start)\n"
           "  --link ELEMENT      links a device-linked plug-in to a device memory on the device at ELEMENT\n"
           "      (its FX unit or channel), as the host extension does for the effects it shows; without it\n"
           "      the plug-in works on the device memory of its own the service gave it, off the device.\n"
           "<bundle> is a <Name>.vst3 folder or a module file; parameter values are normalized (0..1).\n";
}

int runHostCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    // As a Windows host does on its main thread, before any plug-in runs: the device-memory
    // component and the driver's component a device-linked plug-in creates live in this
    // apartment, and its last CoUninitialize frees the COM modules only after the plug-in is gone.
    const ComApartment apartment;
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
        out << usage();
        return kDone;
    }
    if (args.size() < 2) {
        err << usage();
        return kBadArguments;
    }
    const std::string& command = args[0];
    const std::string& bundle = args[1];
    try {
        if (command == "list") {
            Options options(args, 2, {});
            return listCommand(bundle, out, err);
        }
        if (command == "params") {
            return paramsCommand(
                bundle, Options(args, 2, {"--state-in", "--no-class-manager", "--extension", "--link"}), out,
                err);
        }
        if (command == "state") {
            return stateCommand(
                bundle, Options(args, 2, {"--load", "--save", "--no-class-manager", "--extension", "--link"}),
                out, err);
        }
        if (command == "edit") {
            return editCommand(
                bundle,
                Options(args, 2,
                        {"--input", "--png", "--show", "--seconds", "--knob-mode", "--calls", "--values",
                         "--requests", "--no-class-manager", "--extension", "--link"}),
                out, err);
        }
        if (command == "process") {
            Options options(args, 2,
                            {"--in", "--sine", "--silence", "--seconds", "--rate", "--channels", "--block",
                             "--tempo", "--out", "--param", "--note-on", "--note-off", "--state-in",
                             "--state-out", "--no-class-manager", "--extension", "--link", "--realtime"});
            return processCommand(bundle, options, out, err);
        }
        throw UsageError("unknown command " + command);
    } catch (const UsageError& error) {
        err << "lx62-vst3host: " << error.message << "\n" << usage();
        return kBadArguments;
    }
}

} // namespace lx62::vst3host
