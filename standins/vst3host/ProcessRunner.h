// Runs audio through a plug-in's processor block by block.
#pragma once

#include "standins/vst3host/ComponentHandler.h"
#include "standins/vst3host/EventList.h"
#include "standins/vst3host/ParameterChanges.h"
#include "standins/vst3host/PluginInstance.h"

#include <vector>

namespace lx62::vst3host {

// Everything a block needs (buffers, channel pointers, parameter-change queues, event lists,
// process context) is allocated at construction; a block allocates nothing but the record of
// the output changes, which grows on the host side between calls. One thread.
class ProcessRunner
{
public:
    struct Options
    {
        Korvat::int32 blockSize = 512;
        double sampleRate = 44100.0;
        double tempo = 120.0;
        Korvat::int32 maxParameterQueues = 64;
        Korvat::int32 maxPointsPerQueue = 64;
        Korvat::int32 maxEvents = 256;
        // Blocks at the pace of the sample rate, as a host's audio thread runs them, so that the
        // device and the user-interface timer have the time they would have.
        bool realtime = false;
    };
    // A normalized value for a parameter at an absolute sample position.
    struct ScheduledChange
    {
        Korvat::int64 sample;
        Korvat::Vst::ParamID id;
        Korvat::Vst::ParamValue value;
    };
    // An event at an absolute sample position (its sampleOffset is set per block).
    struct ScheduledEvent
    {
        Korvat::int64 sample;
        Korvat::Vst::Event event;
    };
    struct OutputChange
    {
        Korvat::int64 blockStart;
        Korvat::Vst::ParamID id;
        Korvat::int32 sampleOffset;
        Korvat::Vst::ParamValue value;
    };
    struct Report
    {
        Korvat::int32 blocks = 0;
        Korvat::int32 failedBlocks = 0;
        Korvat::tresult lastResult = Korvat::kResultOk;
        Korvat::int32 changesPassed = 0;
        Korvat::int32 changesDropped = 0;
        Korvat::int32 controllerEditsPassed = 0;
        Korvat::int32 eventsPassed = 0;
        Korvat::int32 outputEvents = 0;
        std::vector<OutputChange> outputChanges;
    };

    // The plug-in must be processing (PluginInstance::startProcessing) with the same block size
    // and rate.
    ProcessRunner(PluginInstance& plugin, const Options& options);

    // Runs `frames` samples of `input` (one vector per channel; shorter channels read as silence;
    // an input channel the plug-in has beyond them repeats the last one) and returns the main
    // output, one vector per output channel. Changes and events must be sorted by sample; those
    // outside the run are ignored. Values the controller performed (through the component
    // handler) go to the processor at the start of the next block; the processor's output
    // changes go to the controller after each block, followed by the controller's idle call
    // (PluginInstance::idle), which stands in for the host's user-interface timer. In real time a
    // block starts no earlier than its samples would play.
    std::vector<std::vector<float>> run(const std::vector<std::vector<float>>& input, Korvat::int64 frames,
                                        const std::vector<ScheduledChange>& changes,
                                        const std::vector<ScheduledEvent>& events, Report& report);

private:
    struct BusBuffers
    {
        std::vector<std::vector<float>> channels;
        std::vector<float*> pointers;
    };

    void prepareBuses(Korvat::Vst::MediaType type, Korvat::Vst::BusDirection dir,
                      std::vector<BusBuffers>& buffers, std::vector<Korvat::Vst::AudioBusBuffers>& records);
    void fillContext(Korvat::int64 position, Korvat::int32 samples);

    PluginInstance& plugin;
    Options options;
    std::vector<BusBuffers> inputBuffers;
    std::vector<BusBuffers> outputBuffers;
    std::vector<Korvat::Vst::AudioBusBuffers> inputRecords;
    std::vector<Korvat::Vst::AudioBusBuffers> outputRecords;
    Korvat::IPtr<ParameterChanges> inputChanges;
    Korvat::IPtr<ParameterChanges> outputChanges;
    Korvat::IPtr<EventList> inputEvents;
    Korvat::IPtr<EventList> outputEvents;
    Korvat::Vst::ProcessContext context{};
};

} // namespace lx62::vst3host
