// Audio files the host reads and writes (through libsndfile), and generated test signals.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lx62::vst3host {

// Non-interleaved 32-bit float audio.
struct AudioData
{
    double sampleRate = 44100.0;
    std::vector<std::vector<float>> channels;

    int64_t frames() const { return channels.empty() ? 0 : static_cast<int64_t>(channels[0].size()); }
};

// Any format libsndfile reads. False with a message in `error` (the data is then unchanged).
bool readAudioFile(const std::string& path, AudioData& data, std::string& error);
// A 32-bit float WAV file. Written beside the target and renamed over it, so a failure leaves
// no half-written file and an existing file unchanged.
bool writeAudioFile(const std::string& path, const AudioData& data, std::string& error);

// `frames` samples of a sine of `frequency` Hz and peak `amplitude` on every channel.
AudioData makeSine(double frequency, double amplitude, double sampleRate, int64_t frames, int channels);
AudioData makeSilence(double sampleRate, int64_t frames, int channels);

} // namespace lx62::vst3host
