#include "standins/vst3host/AudioFile.h"

#include "platform/file/ReplacingFile.h"

#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <numbers>

namespace lx62::vst3host {

namespace {

// Files beyond this many samples (all channels) are refused rather than read into memory.
constexpr int64_t kMaxSamples = int64_t(1) << 30;
constexpr sf_count_t kChunkFrames = 4096;

class SndFile
{
public:
    SndFile(const std::string& path, int mode, SF_INFO& info) : file(sf_open(path.c_str(), mode, &info)) {}
    // Over a descriptor that stays its owner's.
    SndFile(int fd, int mode, SF_INFO& info) : file(sf_open_fd(fd, mode, &info, SF_FALSE)) {}
    ~SndFile()
    {
        if (file) {
            sf_close(file);
        }
    }
    SndFile(const SndFile&) = delete;
    SndFile& operator=(const SndFile&) = delete;

    SNDFILE* get() const { return file; }
    bool close()
    {
        int result = file ? sf_close(file) : 0;
        file = nullptr;
        return result == 0;
    }

private:
    SNDFILE* file;
};

} // namespace

bool readAudioFile(const std::string& path, AudioData& data, std::string& error)
{
    SF_INFO info{};
    SndFile file(path, SFM_READ, info);
    if (!file.get()) {
        error = "cannot read " + path + ": " + sf_strerror(nullptr);
        return false;
    }
    if (info.channels < 1 || info.channels > 64 || info.samplerate <= 0 || info.frames < 0 ||
        info.frames > kMaxSamples / info.channels) {
        error = path + ": unsupported layout (" + std::to_string(info.channels) + " channels, " +
                std::to_string(info.frames) + " frames)";
        return false;
    }
    AudioData read;
    read.sampleRate = info.samplerate;
    read.channels.assign(static_cast<size_t>(info.channels), std::vector<float>());
    for (auto& channel : read.channels) {
        channel.reserve(static_cast<size_t>(info.frames));
    }
    std::vector<float> chunk(static_cast<size_t>(kChunkFrames * info.channels));
    for (;;) {
        sf_count_t got = sf_readf_float(file.get(), chunk.data(), kChunkFrames);
        if (got <= 0) {
            break;
        }
        for (sf_count_t f = 0; f < got; ++f) {
            for (int c = 0; c < info.channels; ++c) {
                read.channels[static_cast<size_t>(c)].push_back(
                    chunk[static_cast<size_t>(f * info.channels + c)]);
            }
        }
    }
    if (sf_error(file.get()) != SF_ERR_NO_ERROR) {
        error = "cannot read " + path + ": " + sf_strerror(file.get());
        return false;
    }
    data = std::move(read);
    return true;
}

bool writeAudioFile(const std::string& path, const AudioData& data, std::string& error)
{
    const int channels = static_cast<int>(data.channels.size());
    if (channels < 1 || data.sampleRate <= 0) {
        error = "nothing to write to " + path;
        return false;
    }
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = static_cast<int>(std::lround(data.sampleRate));
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    bool written = false;
    // Only a whole file replaces the old one.
    lx62::file::ReplacingFile target(path);
    if (!target.isOpen()) {
        error = target.error().text;
        return false;
    }
    {
        SndFile file(target.descriptor(), SFM_WRITE, info);
        if (!file.get()) {
            error = "cannot write " + path + ": " + sf_strerror(nullptr);
            return false;
        }
        const int64_t frames = data.frames();
        std::vector<float> chunk(static_cast<size_t>(kChunkFrames * channels));
        written = true;
        for (int64_t start = 0; start < frames && written; start += kChunkFrames) {
            sf_count_t count = static_cast<sf_count_t>(std::min<int64_t>(kChunkFrames, frames - start));
            for (sf_count_t f = 0; f < count; ++f) {
                for (int c = 0; c < channels; ++c) {
                    const auto& channel = data.channels[static_cast<size_t>(c)];
                    size_t at = static_cast<size_t>(start + f);
                    chunk[static_cast<size_t>(f * channels + c)] = at < channel.size() ? channel[at] : 0.0f;
                }
            }
            written = sf_writef_float(file.get(), chunk.data(), count) == count;
        }
        if (!written) {
            error = "cannot write " + path + ": " + sf_strerror(file.get());
        }
        if (!file.close() && written) {
            written = false;
            error = "cannot finish " + path;
        }
    }
    if (written && !target.commit()) {
        written = false;
        error = target.error().text;
    }
    return written;
}

AudioData makeSine(double frequency, double amplitude, double sampleRate, int64_t frames, int channels)
{
    AudioData data = makeSilence(sampleRate, frames, channels);
    for (auto& channel : data.channels) {
        for (int64_t i = 0; i < frames; ++i) {
            channel[static_cast<size_t>(i)] =
                static_cast<float>(amplitude * std::sin(2.0 * std::numbers::pi * frequency *
                                                        static_cast<double>(i) / sampleRate));
        }
    }
    return data;
}

AudioData makeSilence(double sampleRate, int64_t frames, int channels)
{
    AudioData data;
    data.sampleRate = sampleRate;
    data.channels.assign(static_cast<size_t>(std::max(channels, 0)),
                         std::vector<float>(static_cast<size_t>(std::max<int64_t>(frames, 0)), 0.0f));
    return data;
}

} // namespace lx62::vst3host
