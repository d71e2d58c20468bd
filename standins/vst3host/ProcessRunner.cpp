#include "standins/vst3host/ProcessRunner.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace lx62::vst3host {

using namespace Korvat;
using namespace Korvat::Vst;

ProcessRunner::ProcessRunner(PluginInstance& plugin, const Options& options)
    : plugin(plugin), options(options),
      inputChanges(owned(new ParameterChanges(options.maxParameterQueues, options.maxPointsPerQueue))),
      outputChanges(owned(new ParameterChanges(options.maxParameterQueues, options.maxPointsPerQueue))),
      inputEvents(owned(new EventList(options.maxEvents))),
      outputEvents(owned(new EventList(options.maxEvents)))
{
    if (this->options.blockSize < 1) {
        this->options.blockSize = 1;
    }
    prepareBuses(kAudio, kInput, inputBuffers, inputRecords);
    prepareBuses(kAudio, kOutput, outputBuffers, outputRecords);
}

void ProcessRunner::prepareBuses(MediaType type, BusDirection dir, std::vector<BusBuffers>& buffers,
                                 std::vector<AudioBusBuffers>& records)
{
    IComponent* component = plugin.getComponent();
    int32 count = component->getBusCount(type, dir);
    buffers.resize(static_cast<size_t>(count));
    records.resize(static_cast<size_t>(count));
    for (int32 bus = 0; bus < count; ++bus) {
        BusInfo info{};
        int32 channels = component->getBusInfo(type, dir, bus, info) == kResultOk ? info.channelCount : 0;
        BusBuffers& target = buffers[static_cast<size_t>(bus)];
        target.channels.assign(static_cast<size_t>(std::max(channels, 0)),
                               std::vector<float>(static_cast<size_t>(options.blockSize), 0.0f));
        target.pointers.clear();
        for (auto& channel : target.channels) {
            target.pointers.push_back(channel.data());
        }
        AudioBusBuffers& record = records[static_cast<size_t>(bus)];
        record.numChannels = channels;
        record.silenceFlags = 0;
        record.channelBuffers32 = target.pointers.empty() ? nullptr : target.pointers.data();
    }
}

void ProcessRunner::fillContext(int64 position, int32)
{
    context = ProcessContext{};
    context.state = ProcessContext::kPlaying | ProcessContext::kSystemTimeValid |
                    ProcessContext::kProjectTimeMusicValid | ProcessContext::kTempoValid |
                    ProcessContext::kBarPositionValid | ProcessContext::kTimeSigValid;
    context.sampleRate = options.sampleRate;
    context.projectTimeSamples = position;
    context.systemTime = std::chrono::duration_cast<std::chrono::nanoseconds>(
                             std::chrono::steady_clock::now().time_since_epoch())
                             .count();
    context.tempo = options.tempo;
    context.projectTimeMusic = static_cast<double>(position) / options.sampleRate * options.tempo / 60.0;
    context.timeSigNumerator = 4;
    context.timeSigDenominator = 4;
    context.barPositionMusic = static_cast<double>(static_cast<int64>(context.projectTimeMusic / 4.0)) * 4.0;
}

std::vector<std::vector<float>> ProcessRunner::run(const std::vector<std::vector<float>>& input, int64 frames,
                                                   const std::vector<ScheduledChange>& changes,
                                                   const std::vector<ScheduledEvent>& events, Report& report)
{
    const size_t outputChannels = outputBuffers.empty() ? 0 : outputBuffers[0].channels.size();
    std::vector<std::vector<float>> output(outputChannels,
                                           std::vector<float>(static_cast<size_t>(frames), 0.0f));
    IAudioProcessor* processor = plugin.getProcessor();
    size_t nextChange = 0;
    size_t nextEvent = 0;
    while (nextChange < changes.size() && changes[nextChange].sample < 0) {
        ++nextChange;
    }
    while (nextEvent < events.size() && events[nextEvent].sample < 0) {
        ++nextEvent;
    }

    const auto began = std::chrono::steady_clock::now();
    for (int64 start = 0; start < frames; start += options.blockSize) {
        if (options.realtime) {
            std::this_thread::sleep_until(
                began + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                            std::chrono::duration<double>(static_cast<double>(start) / options.sampleRate)));
        }
        const int32 samples = static_cast<int32>(std::min<int64>(options.blockSize, frames - start));
        inputChanges->clear();
        outputChanges->clear();
        inputEvents->clear();
        outputEvents->clear();

        // What the controller performed since the last block comes first, at offset 0.
        for (const ComponentHandler::Edit& edit : plugin.getHandler().takePendingEdits()) {
            int32 index = 0;
            IParamValueQueue* queue = inputChanges->addParameterData(edit.id, index);
            if (queue && queue->addPoint(0, edit.value, index) == kResultOk) {
                ++report.controllerEditsPassed;
            } else {
                ++report.changesDropped;
            }
        }
        for (; nextChange < changes.size() && changes[nextChange].sample < start + samples; ++nextChange) {
            const ScheduledChange& change = changes[nextChange];
            int32 index = 0;
            IParamValueQueue* queue = inputChanges->addParameterData(change.id, index);
            if (queue && queue->addPoint(static_cast<int32>(change.sample - start), change.value, index) ==
                             kResultOk) {
                ++report.changesPassed;
            } else {
                ++report.changesDropped;
            }
        }
        for (; nextEvent < events.size() && events[nextEvent].sample < start + samples; ++nextEvent) {
            Event event = events[nextEvent].event;
            event.sampleOffset = static_cast<int32>(events[nextEvent].sample - start);
            if (inputEvents->addEvent(event) == kResultOk) {
                ++report.eventsPassed;
            }
        }

        for (size_t bus = 0; bus < inputBuffers.size(); ++bus) {
            BusBuffers& buffers = inputBuffers[bus];
            uint64 silence = 0;
            for (size_t c = 0; c < buffers.channels.size(); ++c) {
                float* target = buffers.channels[c].data();
                const std::vector<float>* source = nullptr;
                if (bus == 0 && !input.empty()) {
                    source = &input[std::min(c, input.size() - 1)];
                }
                bool silent = true;
                for (int32 i = 0; i < samples; ++i) {
                    size_t at = static_cast<size_t>(start + i);
                    target[i] = source && at < source->size() ? (*source)[at] : 0.0f;
                    silent = silent && target[i] == 0.0f;
                }
                if (silent && c < 64) {
                    silence |= uint64(1) << c;
                }
            }
            inputRecords[bus].silenceFlags = silence;
        }
        for (size_t bus = 0; bus < outputBuffers.size(); ++bus) {
            for (auto& channel : outputBuffers[bus].channels) {
                std::fill(channel.begin(), channel.begin() + samples, 0.0f);
            }
            outputRecords[bus].silenceFlags = 0;
        }
        fillContext(start, samples);

        ProcessData data{};
        data.processMode = kRealtime;
        data.symbolicSampleSize = kSample32;
        data.numSamples = samples;
        data.numInputs = static_cast<int32>(inputRecords.size());
        data.numOutputs = static_cast<int32>(outputRecords.size());
        data.inputs = inputRecords.empty() ? nullptr : inputRecords.data();
        data.outputs = outputRecords.empty() ? nullptr : outputRecords.data();
        data.inputParameterChanges = inputChanges;
        data.outputParameterChanges = outputChanges;
        data.inputEvents = inputEvents;
        data.outputEvents = outputEvents;
        data.processContext = &context;
        report.lastResult = processor->process(data);
        ++report.blocks;
        if (report.lastResult != kResultOk) {
            ++report.failedBlocks;
        }

        for (size_t c = 0; c < outputChannels; ++c) {
            std::copy_n(outputBuffers[0].channels[c].begin(), samples, output[c].begin() + start);
        }
        for (int32 q = 0; q < outputChanges->getParameterCount(); ++q) {
            IParamValueQueue* queue = outputChanges->getParameterData(q);
            for (int32 p = 0; queue && p < queue->getPointCount(); ++p) {
                int32 offset = 0;
                ParamValue value = 0.0;
                if (queue->getPoint(p, offset, value) == kResultOk) {
                    report.outputChanges.push_back({start, queue->getParameterId(), offset, value});
                    // As a host does: the controller (and through it the editor) gets the values.
                    plugin.passOutputToController(queue->getParameterId(), value);
                }
            }
        }
        // This host has no user-interface loop of its own: between blocks stands in for its timer.
        plugin.idle();
        report.outputEvents += outputEvents->getEventCount();
    }
    return output;
}

} // namespace lx62::vst3host
