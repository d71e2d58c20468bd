// The LX62 as the host sees it over its bulk port: answers every system-exclusive message of the
// protocol the way the device does, keeps its parameter memory, and offers what a person can do
// at the device itself (turn a knob, change the sample rate). No I/O: DeviceServer moves the bytes.
#pragma once

#include "standins/device/DeviceMemory.h"
#include "standins/device/MeterGenerator.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace lx62::device {

using Bytes = std::vector<uint8_t>;

// What the device did with one message from the host.
struct MessageOutcome
{
    bool accepted = false;
    std::string note;           // why the message was dropped; empty when accepted
    std::vector<Bytes> replies; // messages the device sends in answer, in order
};

// The result of a change made at the device.
struct PanelChange
{
    bool ok = false;
    std::string error;
    int32_t stored = 0; // the value kept, after clamping
    Bytes message;      // the change the device reports to the host
};

// Not thread-safe: DeviceServer calls it from its one loop thread.
class DeviceEmulator
{
public:
    static constexpr uint32_t kDefaultSampleRate = 48000;
    static constexpr std::array<const char*, 3> kVersionLabels{"BOOT", "MAIN", "SUB"};
    static constexpr std::array<const char*, 3> kVersionTexts{"V1.00", "V1.10", "V1.01"};

    explicit DeviceEmulator(uint32_t sampleRate = kDefaultSampleRate);

    MessageOutcome handleMessage(std::span<const uint8_t> message);

    // A knob turned or a switch pressed at the device: stored as a host change would be, and
    // reported as a parameter change (sub 02 for an entry of an array parameter).
    PanelChange turnKnob(uint16_t param, uint16_t element, uint16_t index, int32_t value);
    std::optional<int32_t> value(uint16_t param, uint16_t element, uint16_t index = 0) const;

    uint32_t sampleRate() const { return sampleRate_; }
    // Changes the clock. A rate with a sample-rate code (44.1k to 192k) also sets SysFsCode (38),
    // with its rules; the change of the code is returned for the device to report. Other rates
    // leave the code as it was.
    std::optional<Bytes> setSampleRate(uint32_t hertz);

    bool metersRunning() const { return metersRunning_; }
    void stopMeters() { metersRunning_ = false; }
    // The next meter report, `setMeterInterval` (default 50 ms) after the last.
    Bytes meterMessage();
    void setMeterInterval(std::chrono::milliseconds interval) { meters_.setReportInterval(interval); }
    // A steady signal of `reading` (13-bit) at an input, or (nullopt) its moving test signal again.
    void holdInput(size_t input, std::optional<int32_t> reading) { meters_.holdInput(input, reading); }
    const MeterGenerator& meters() const { return meters_; }

    // What the host told the device.
    std::optional<uint8_t> hostMode() const { return hostMode_; }
    std::optional<std::string> editorInfo() const { return editorInfo_; }
    const std::vector<std::string>& effectHistory() const { return effectHistory_; }
    uint32_t storeCount() const { return storeCount_; }

    const DeviceMemory& memory() const { return memory_; }
    // The whole memory as the device dumps it ("All").
    std::vector<uint8_t> memoryChunk() const;
    // Takes a whole memory the device dumped before; the clock stays the one it runs at. False,
    // with the memory as it was, for a chunk that cannot be read whole.
    bool restoreMemory(std::span<const uint8_t> chunk);

private:
    MessageOutcome handleChange(std::span<const uint8_t> message);
    MessageOutcome handleRequest(std::span<const uint8_t> message);
    MessageOutcome handleDumpRequest(std::span<const uint8_t> message);
    MessageOutcome handleBulkDump(std::span<const uint8_t> message);
    MessageOutcome storeValue(uint16_t param, uint16_t element, uint16_t index, int32_t value, bool force);
    MessageOutcome handleEffect(std::span<const uint8_t> message);

    DeviceMemory memory_;
    MeterGenerator meters_;
    uint32_t sampleRate_;
    bool metersRunning_ = false;
    std::optional<uint8_t> hostMode_;
    std::optional<std::string> editorInfo_;
    std::vector<std::string> effectHistory_;
    uint32_t storeCount_ = 0;
};

// The sample-rate code (0-5) of a rate, or nullopt for a rate without one.
std::optional<int32_t> sampleRateCode(uint32_t hertz);

} // namespace lx62::device
