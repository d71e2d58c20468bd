// The channel-strip modules in the stand-in host against the emulator: parameters and texts, the
// Morph knob moving the device's morph position and values (every position, from the host and from
// the panel, with the host, the device memory's image and the device agreeing), a morph-data file
// of the library applied as the editor applies it (to the device first; a broken file changes
// nothing), a restored state reaching the device (morph position, values, morph data), and a panel
// change coming back to the host as an edit.
#include "interfaces/IControllerTimer.h"
#include "interfaces/IEffectProperties.h"
#include "interfaces/ILXParmlink.h"
#include "interfaces/IZelvanePlugin.h"
#include "platform/com/Com.h"
#include "platform/com/ComObject.h"
#include "platform/com/ServerRegistration.h"
#include "platform/com/TaskMemory.h"
#include "plugins/channelstrip/chunks/ChStripChunkFile.h"
#include "plugins/channelstrip/dsp/ChannelStripLaws.h"
#include "plugins/channelstrip/dsp/ChannelStripParameters.h"
#include "plugins/channelstrip/editor/browser/ChStripMorphApply.h"
#include "plugins/channelstrip/library/VLRD_Library.h"
#include "plugins/channelstrip/plugin/ChStripParameters.h"
#include "plugins/channelstrip/plugin/ZChannel_StripEffect.h"
#include "plugins/channelstrip/plugin/ZChannel_StripStorage.h"
#include "protocol/MorphRule.h"
#include "standins/device/tests/DeviceProcess.h"
#include "standins/vst3host/HostApplication.h"
#include "standins/vst3host/PluginInstance.h"
#include "standins/vst3host/ZelvaneExtension.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

using namespace Korvat;
using namespace Korvat::Vst;
using namespace lx62::vst3host;
using namespace lx62::chstrip;
using lx62::com::ComPtr;
using lx62::device::testing::DeviceProcess;
using lx62::protocol::kMorphPositionMax;

constexpr auto kWait = std::chrono::seconds(10);

// Waits until the device memory reports a value. The server notifies with its lock held, so the
// waiter never calls the memory while holding its own lock.
class ValueWaiter : public lx62::com::ComObject<IMemObserver>
{
public:
    HRESULT STDMETHODCALLTYPE notify(uint16_t param, uint16_t element, int32_t value, LPCOLESTR) override
    {
        std::lock_guard<std::mutex> guard(lock);
        seen.emplace_back(param, element, value);
        changed.notify_all();
        return S_OK;
    }
    bool waitFor(ILXParmlink* memory, uint16_t param, uint16_t element, int32_t wanted)
    {
        int32_t value = -1;
        if (memory->getValue(param, element, &value, 0) == S_OK && value == wanted) {
            return true;
        }
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, kWait, [&] {
            return std::find(seen.begin(), seen.end(), std::make_tuple(param, element, wanted)) != seen.end();
        });
    }

private:
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::tuple<uint16_t, uint16_t, int32_t>> seen;
};

// The framework's state: "0000", the 22 normalized values big-endian, then the strip's CHST chunk.
std::vector<uint8_t> stateChunk(const float values[kChStripValueCount], const char* name,
                                const int16_t* table)
{
    std::vector<uint8_t> bytes{'0', '0', '0', '0'};
    for (int i = 0; i < kChStripValueCount; ++i) {
        uint32_t bits = 0;
        std::memcpy(&bits, &values[i], sizeof bits);
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<uint8_t>(bits >> shift));
    }
    std::vector<uint8_t> chunk(kChunkFileSize);
    char fullName[kMorphNameSize] = {};
    std::strncpy(fullName, name, kMorphNameSize - 1);
    ZMemoryStream stream(chunk.data(), kChunkFileSize);
    EXPECT_TRUE(writeChunkFile(byteOrderProbe(), stream, values, fullName, table));
    bytes.insert(bytes.end(), chunk.begin(), chunk.end());
    return bytes;
}

// The device ids of the morph table's 17 columns (parameters 1 to 17).
constexpr uint16_t kColumnDeviceIds[kMorphColumns] = {45, 46, 47, 48, 49, 50, 51, 52, 53,
                                                      56, 57, 58, 59, 60, 61, 62, 63};

// The device's morph law between two rows 15 steps apart (the plug-in's agrees on these rows).
int32_t morphed(const int16_t* table, int position, int column)
{
    const int row = position / 15;
    const double fraction = position / 15.0 - row;
    const int low = table[row * kMorphColumns + column];
    const int high = table[std::min(row + 1, 8) * kMorphColumns + column];
    return int32_t(low + (high - low) * fraction);
}

float normalized(int index, int step)
{
    const ChannelStripStepRange r = kChannelStripStepRanges[index];
    return float(step - r.minimum) / float(r.maximum - r.minimum);
}

class ChStripHostTest : public ::testing::TestWithParam<const char*>
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(S_OK, lx62::com::registerServer(LX62_PARMLINK_MODULE));
        ASSERT_EQ(S_OK, lx62::com::registerServer(LX62_USBBULK_MODULE));
    }

    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        const std::string socket = lx62::device::testing::testSocketPath("chstrip");
        ::setenv("LX62_DEVICE_SOCKET", socket.c_str(), 1);
        ASSERT_TRUE(device.start(socket)) << "lx62-device did not start";
        // The user's morph-data library, read when the plug-in builds its storage: one file
        // whose rows differ from the device's own, a copy of it, and the same rows without their
        // VLRD mark.
        documents =
            std::filesystem::temp_directory_path() /
            ("lx62_chstrip_host_" + std::to_string(::getpid()) + "_" + socket.substr(socket.rfind('/') + 1));
        std::filesystem::create_directories(documents / "Zelvane" / "VLRD");
        for (int i = 0; i < kMorphTableSize; ++i)
            warmTable[i] = kBasicMorphTable[i];
        for (int row = 0; row < kMorphBlockRows; ++row)
            warmTable[row * kMorphColumns] = int16_t(60 + 10 * row); // Attack
        uint8_t block[kMorphBlockSize] = {};
        writeMorphBlock(warmTable, block, kMorphBlockSize);
        std::ofstream(documents / "Zelvane" / "VLRD" / "Warm.vld", std::ios::binary)
            .write(reinterpret_cast<const char*>(block), kMorphBlockSize);
        std::ofstream(documents / "Zelvane" / "VLRD" / "Cool.vld", std::ios::binary) // the same rows
            .write(reinterpret_cast<const char*>(block), kMorphBlockSize);
        std::memcpy(block, "VLRX", 4);
        std::ofstream(documents / "Zelvane" / "VLRD" / "Broken.vld", std::ios::binary)
            .write(reinterpret_cast<const char*>(block), kMorphBlockSize);
        ::setenv("XDG_DOCUMENTS_DIR", documents.c_str(), 1);
        std::string error;
        module = Vst3Module::load(GetParam(), error);
        ASSERT_TRUE(module) << error;
        host = owned(new HostApplication);
        ASSERT_TRUE(offerZelvaneExtension(*host, defaultExtensionModule(), error)) << error;
        plugin = PluginInstance::create(module, error, nullptr, host);
        ASSERT_TRUE(plugin) << error;
        link = queryInterfaceAs<IZelvanePlugin>(plugin->getComponent());
        ASSERT_TRUE(link);
    }

    void TearDown() override
    {
        link.reset();
        plugin.reset();
        if (memory)
            memory->disconnect();
        memory.reset();
        module.reset();
        CoUninitialize();
        device.stop();
        ::unsetenv("XDG_DOCUMENTS_DIR");
        std::error_code ignored;
        std::filesystem::remove_all(documents, ignored);
    }

    void createMemory()
    {
        ASSERT_EQ(S_OK, CoCreateInstance(PARMLINK_CLSID, nullptr, CLSCTX_INPROC_SERVER, IID_ILXParmlink,
                                         memory.putVoid()));
        ASSERT_EQ(S_OK, memory->initialize());
        ASSERT_EQ(S_OK, memory->connect());
    }

    int32_t deviceValue(uint16_t param, uint16_t element, int index = 0)
    {
        return std::atoi(device
                             .mustControl("get " + std::to_string(param) + " " + std::to_string(element) +
                                          " " + std::to_string(index))
                             .c_str());
    }

    // The device takes messages in order: once a later write of the test has arrived, so has
    // everything the plug-in wrote before it.
    void syncDevice()
    {
        marker = marker % 100 + 1;
        ASSERT_EQ(S_OK, memory->setValue(kMarkerId, kMarkerElement, marker, 0, 0, true));
        for (int attempt = 0; attempt < 2000 && deviceValue(kMarkerId, kMarkerElement) != marker; ++attempt)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_EQ(marker, deviceValue(kMarkerId, kMarkerElement)) << "the device did not catch up";
    }

    std::string deviceMorphName(uint16_t unit)
    {
        std::string name;
        for (int i = 0; i < 256; ++i) {
            const int32_t byte = deviceValue(kMorphSystemName, unit, i) & 0xFF;
            if (byte == 0)
                break;
            name.push_back(char(byte));
        }
        return name;
    }

    // The strip's hub and morph-data library, as the editor asks the controller for them (effect
    // properties 0 and 10000); both live in the module, as does the controller's class.
    void reachTheHub(ZChannel_StripEffect*& strip, VLRD_Manager*& library)
    {
        IPtr<IEffectProperties> controller = queryInterfaceAs<IEffectProperties>(plugin->getController());
        ASSERT_TRUE(controller);
        ZEffect* hub = nullptr;
        ASSERT_TRUE(controller->getEffectProperty(kZPropertyEffect, &hub));
        ASSERT_NE(nullptr, hub);
        strip = static_cast<ZChannel_StripEffect*>(hub);
        library = nullptr;
        ASSERT_TRUE(controller->getEffectProperty(kPropertyMorphLibrary, &library));
        ASSERT_NE(nullptr, library);
    }

    bool isStereo() const { return std::string(GetParam()).find("ChStrip_s") != std::string::npos; }

    // A send level of an input the strip does not touch.
    static constexpr uint16_t kMarkerId = 12;
    static constexpr uint16_t kMarkerElement = 5;

    DeviceProcess device;
    std::filesystem::path documents;
    int16_t warmTable[kMorphTableSize] = {};
    int32_t marker = 0;
    std::shared_ptr<Vst3Module> module;
    IPtr<HostApplication> host;
    std::unique_ptr<PluginInstance> plugin;
    IPtr<IZelvanePlugin> link;
    ComPtr<ILXParmlink> memory;
};

std::string toUtf8(const char16_t* text)
{
    std::string out;
    for (; *text; ++text)
        out.push_back(char(*text));
    return out;
}

TEST_P(ChStripHostTest, ParametersAndTexts)
{
    EXPECT_EQ(isStereo() ? 1 : 0, link->getEffectNumber());
    IEditController* controller = plugin->getController();
    ASSERT_GE(controller->getParameterCount(), kCsParameterCount);
    // The controller lists the parameters in the order of the device map; each keeps its index as id.
    std::vector<std::string> titles(kCsParameterCount);
    for (int32 i = 0; i < controller->getParameterCount(); ++i) {
        ParameterInfo info{};
        ASSERT_EQ(kResultOk, controller->getParameterInfo(i, info));
        if (info.id < ParamID(kCsParameterCount))
            titles[info.id] = toUtf8(info.title);
        if (info.id == ParamID(kCsBypass)) {
            EXPECT_NE(0, info.flags & ParameterInfo::kIsBypass);
        }
    }
    const std::vector<std::string> expected = {"Drive",
                                               "Attack",
                                               "Release",
                                               "Ratio",
                                               "Knee",
                                               "",
                                               "",
                                               "Side Chain F",
                                               "Side Chain G",
                                               "Side Chain Q",
                                               "High F",
                                               "High G",
                                               "Mid F",
                                               "Mid G",
                                               "Mid Q",
                                               "Low F",
                                               "Low G",
                                               "Total Gain",
                                               "Equalizer Bypass",
                                               "Compressor Bypass",
                                               "Morph",
                                               "Bypass"};
    EXPECT_EQ(expected, titles);
    String128 text{};
    ASSERT_EQ(kResultOk, controller->getParamStringByValue(kCsKnee, 1.0, text));
    EXPECT_EQ("Hard", toUtf8(text));
}

// One table of release times: on every step the compressor runs with the time the device memory
// shows (and the mixer with it), and the plug-in's own text says the same.
TEST_P(ChStripHostTest, ReleaseTimesAreTheDevicesOnEveryStep)
{
    ComPtr<ILXParmlink> shown;
    ASSERT_EQ(S_OK, CoCreateInstance(PARMLINK_CLSID, nullptr, CLSCTX_INPROC_SERVER, IID_ILXParmlink,
                                     shown.putVoid()));
    ASSERT_EQ(S_OK, shown->initialize());
    constexpr uint16_t kFxCompRelease = 46;
    IEditController* controller = plugin->getController();
    const ChannelStripStepRange range = kChannelStripStepRanges[kCsRelease];
    int differing = 0;
    for (int step = range.minimum; step <= range.maximum; ++step) {
        lx62::com::TaskMemory<char16_t> text;
        ASSERT_EQ(S_OK, shown->valueToText(kFxCompRelease, 0, step, text.put())) << step;
        const std::string device = toUtf8(text.get());
        char ms[16] = {};
        std::snprintf(ms, sizeof ms, "%.1f", ChannelStripLaws::releaseFromIndex(step));
        String128 own{};
        ASSERT_EQ(kResultOk,
                  controller->getParamStringByValue(kCsRelease, normalized(kCsRelease, step), own));
        std::string plugin = toUtf8(own);
        plugin.erase(0, plugin.find_first_not_of(' '));
        if (device != ms || device != plugin) {
            ++differing;
            ADD_FAILURE() << "step " << step << ": device " << device << " ms, compressor " << ms
                          << " ms, plug-in text " << plugin;
        }
    }
    EXPECT_EQ(0, differing) << "of " << range.maximum - range.minimum + 1 << " steps";
}

TEST_P(ChStripHostTest, StateRoundTripWritesTheDeviceAndItsMorphData)
{
    createMemory();
    const uint16_t unit = 1;
    ASSERT_EQ(0, link->attachDeviceMemory(memory.get(), unit, 0));

    // Morph at row 1 (step 15) with the parameters of that row; Drive 150, both bypasses off.
    float values[kChStripValueCount];
    values[kCsDrive] = normalized(kCsDrive, 150);
    for (int k = 0; k < kMorphColumns; ++k)
        values[k + 1] = normalized(k + 1, kBasicMorphTable[kMorphColumns + k]);
    values[kCsEqualizerBypass] = 0.0f;
    values[kCsCompressorBypass] = 0.0f;
    values[kCsMorph] = normalized(kCsMorph, 15);
    values[kCsBypass] = 0.0f;
    int16_t table[kMorphTableSize];
    std::memcpy(table, kBasicMorphTable, sizeof table);
    table[0] = 200; // row 0 Attack: the morph data on the device must be this table
    std::string error;
    ASSERT_TRUE(plugin->loadState(stateChunk(values, "Test Morph", table), error)) << error;

    int32_t value = -1;
    ASSERT_EQ(S_OK, memory->getValue(54, unit, &value, 0));
    EXPECT_EQ(15, value);
    ASSERT_EQ(S_OK, memory->getValue(44, unit, &value, 0));
    EXPECT_EQ(150, value);
    ASSERT_EQ(S_OK, memory->getValue(45, unit, &value, 0));
    EXPECT_EQ(kBasicMorphTable[kMorphColumns], value);
    ASSERT_EQ(S_OK, memory->getValue(83, uint16_t(unit * 9), &value, 0));
    EXPECT_EQ(200, value);
    std::string name;
    for (uint16_t i = 0; i < 16; ++i) {
        ASSERT_EQ(S_OK, memory->getValue(82, unit, &value, i));
        if ((value & 0xFF) == 0)
            break;
        name.push_back(char(value & 0xFF));
    }
    EXPECT_EQ("Test Morph", name);

    // And the device itself has them.
    syncDevice();
    EXPECT_EQ(15, deviceValue(kFxMorphValue, unit));
    EXPECT_EQ(150, deviceValue(44, unit));
    EXPECT_EQ(0, deviceValue(kFxCompBypass, unit));
    EXPECT_EQ(0, deviceValue(kFxEqBypass, unit));
    for (int k = 0; k < kMorphColumns; ++k)
        EXPECT_EQ(kBasicMorphTable[kMorphColumns + k], deviceValue(kColumnDeviceIds[k], unit)) << k;
    EXPECT_EQ(200, deviceValue(kMorphTableFirst, uint16_t(unit * 9)));
    EXPECT_EQ(kBasicMorphTable[8 * kMorphColumns + 16],
              deviceValue(kMorphTableFirst + 16, uint16_t(unit * 9 + 8)));
    EXPECT_EQ("Test Morph", deviceMorphName(unit));

    // Saved again, the chunk carries what was restored.
    std::vector<uint8_t> saved;
    ASSERT_TRUE(plugin->saveState(saved, error)) << error;
    ASSERT_EQ(4u + 88u + kChunkFileSize, saved.size());
    ZMemoryStream stream(saved.data() + 92, kChunkFileSize, kChunkFileSize);
    ChStripReadError readError;
    ChStripChunkContent content;
    ASSERT_TRUE(readChunkFile(byteOrderProbe(), stream, readError, content)) << readError.text;
    EXPECT_STREQ("Test Morph", content.name);
    EXPECT_EQ(200, content.table[0]);
    EXPECT_NEAR(values[kCsDrive], content.values[kCsDrive], 1e-6);
    EXPECT_NEAR(values[kCsMorph], content.values[kCsMorph], 1e-6);
}

// The host moves the Morph knob: the device's morph position follows, the device recomputes its
// morph-controlled values from its table, and the plug-in's parameters 1 to 17 agree with them.
TEST_P(ChStripHostTest, MorphMovesTheDeviceMorphPositionAndValues)
{
    createMemory();
    const uint16_t unit = 1;
    ASSERT_EQ(0, link->attachDeviceMemory(memory.get(), unit, 0));
    IEditController* controller = plugin->getController();
    for (int position : {30, 7, 120}) {
        SCOPED_TRACE(position);
        ASSERT_EQ(kResultOk, controller->setParamNormalized(kCsMorph, normalized(kCsMorph, position)));
        syncDevice();
        EXPECT_EQ(position, deviceValue(kFxMorphValue, unit));
        for (int k = 0; k < kMorphColumns; ++k) {
            const int32_t expected = morphed(kBasicMorphTable, position, k);
            EXPECT_EQ(expected, deviceValue(kColumnDeviceIds[k], unit)) << "column " << k;
            EXPECT_NEAR(normalized(k + 1, expected), controller->getParamNormalized(ParamID(k + 1)), 1e-6)
                << "column " << k;
        }
    }
    // Morph 7 lies between rows 0 and 1: Attack 184 → 165 gives 175.
    ASSERT_EQ(kResultOk, controller->setParamNormalized(kCsMorph, normalized(kCsMorph, 7)));
    syncDevice();
    EXPECT_EQ(175, deviceValue(45, unit));
    // The host hears the morphed parameters as the plug-in's own edits.
    bool attackEdited = false;
    for (const std::string& call : plugin->getHandler().log())
        attackEdited = attackEdited || call.rfind("performEdit 1 ", 0) == 0;
    EXPECT_TRUE(attackEdited);
}

// Morph data of all 17 columns apart from the factory rows: each column climbs and falls over its
// whole range, so that most positions land between two steps.
void sweepTable(int16_t table[kMorphTableSize])
{
    for (int i = 0; i < kMorphTableSize; ++i)
        table[i] = -1;
    for (int row = 0; row < kMorphBlockRows; ++row)
        for (int k = 0; k < kMorphColumns; ++k) {
            const ChannelStripStepRange r = kChannelStripStepRanges[k + 1];
            table[row * kMorphColumns + k] =
                int16_t(r.minimum + (row * 37 + k * 53 + 11) % (r.maximum - r.minimum + 1));
        }
}

// Every Morph position, moved by the host and turned on the device's panel, with the factory rows
// and with morph data a restored state loaded: the 17 values it drives are the same in the host
// (shown, and last recorded as an edit), in the device memory's image and on the device.
TEST_P(ChStripHostTest, MorphFollowersAgreeInHostImageAndDeviceAtEveryPosition)
{
    createMemory();
    const uint16_t unit = 1;
    ASSERT_EQ(0, link->attachDeviceMemory(memory.get(), unit, 0));
    IEditController* controller = plugin->getController();
    IPtr<IControllerTimer> timer = queryInterfaceAs<IControllerTimer>(plugin->getController());
    ASSERT_TRUE(timer);
    const auto hostValue = [&](int k) {
        const ParamID id = ParamID(k + 1);
        return int32_t(
            std::lround(controller->normalizedParamToPlain(id, controller->getParamNormalized(id))));
    };
    const auto imageValue = [&](int k) {
        int32_t value = -1;
        EXPECT_EQ(S_OK, memory->getValue(kColumnDeviceIds[k], unit, &value, 0));
        return value;
    };
    const auto hostAgreesWithImage = [&](int position) {
        if (int32_t(std::lround(controller->normalizedParamToPlain(
                kCsMorph, controller->getParamNormalized(kCsMorph)))) != position)
            return false;
        for (int k = 0; k < kMorphColumns; ++k)
            if (hostValue(k) != imageValue(k))
                return false;
        return true;
    };
    // What the host's automation recorded last for each of them (-1: nothing yet).
    std::array<int32_t, kMorphColumns> recorded;
    recorded.fill(-1);
    size_t calls = 0;
    const auto readRecords = [&] {
        const std::vector<std::string>& log = plugin->getHandler().log();
        for (; calls < log.size(); ++calls) {
            unsigned id = 0;
            double value = 0;
            if (std::sscanf(log[calls].c_str(), "performEdit %u %lf", &id, &value) == 2 && id >= 1 &&
                id <= unsigned(kMorphColumns))
                recorded[id - 1] = int32_t(std::lround(controller->normalizedParamToPlain(id, value)));
        }
    };
    // A sweep stops after a few positions that disagree.
    constexpr int kEnough = 3;
    int mismatches = 0;
    const auto expectAgreement = [&](const char* how, int position) {
        readRecords();
        std::string differing;
        for (int k = 0; k < kMorphColumns; ++k) {
            const int32_t host = hostValue(k);
            const int32_t image = imageValue(k);
            const int32_t onDevice = deviceValue(kColumnDeviceIds[k], unit);
            if (host != image || image != onDevice || (recorded[k] != -1 && recorded[k] != onDevice))
                differing += " column " + std::to_string(k) + " host " + std::to_string(host) + " recorded " +
                             std::to_string(recorded[k]) + " image " + std::to_string(image) + " device " +
                             std::to_string(onDevice) + ";";
        }
        EXPECT_EQ("", differing) << how << ", Morph " << position;
        mismatches += differing.empty() ? 0 : 1;
    };

    int16_t loaded[kMorphTableSize];
    sweepTable(loaded);
    for (const bool restored : {false, true}) {
        SCOPED_TRACE(restored ? "morph data of a restored state" : "the factory rows");
        if (restored) {
            float values[kChStripValueCount] = {};
            for (int i = 0; i < kChStripValueCount; ++i)
                values[i] = normalized(i, kChannelStripStepRanges[i].minimum);
            values[kCsMorph] = normalized(kCsMorph, 60);
            std::string error;
            ASSERT_TRUE(plugin->loadState(stateChunk(values, "Sweep", loaded), error)) << error;
            syncDevice();
            ASSERT_EQ(loaded[8 * kMorphColumns + 16],
                      deviceValue(kMorphTableFirst + 16, uint16_t(unit * 9 + 8)));
        }
        mismatches = 0;
        for (int position = 0; position <= kMorphPositionMax && mismatches < kEnough; ++position) {
            ASSERT_EQ(kResultOk, controller->setParamNormalized(kCsMorph, normalized(kCsMorph, position)));
            syncDevice();
            ASSERT_EQ(position, deviceValue(kFxMorphValue, unit));
            expectAgreement("moved by the host", position);
        }
        // Every position once, in leaps both ways (7 and 121 have no common divisor).
        mismatches = 0;
        for (int turn = 1; turn <= kMorphPositionMax + 1 && mismatches < kEnough; ++turn) {
            const int position = turn * 7 % (kMorphPositionMax + 1);
            device.mustControl("set " + std::to_string(kFxMorphValue) + " " + std::to_string(unit) + " " +
                               std::to_string(position));
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
            while (!hostAgreesWithImage(position) && std::chrono::steady_clock::now() < deadline) {
                timer->onTimer();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            expectAgreement("turned on the panel", position);
        }
    }
}

// What the editor's browser does when the user picks a file and confirms: the library sends the
// file's block to the device, the hub takes block and name and morphs again. The device then
// holds the file's name and rows, and its morph-controlled values follow the new rows.
TEST_P(ChStripHostTest, ALibraryFileChosenGoesToTheDeviceFirst)
{
    createMemory();
    const uint16_t unit = 2;
    ASSERT_EQ(0, link->attachDeviceMemory(memory.get(), unit, 0));
    IEditController* controller = plugin->getController();
    ASSERT_EQ(kResultOk, controller->setParamNormalized(kCsMorph, normalized(kCsMorph, 30)));
    syncDevice();
    ASSERT_EQ(kBasicMorphTable[2 * kMorphColumns], deviceValue(45, unit));

    ZChannel_StripEffect* strip = nullptr;
    VLRD_Manager* library = nullptr;
    ASSERT_NO_FATAL_FAILURE(reachTheHub(strip, library));
    ASSERT_EQ(3u, library->getFlatList().size());
    VLRD_Data* chosen = library->findByName("Warm");
    ASSERT_NE(nullptr, chosen);
    library->setCurrent(chosen);
    ASSERT_EQ(kMorphBlockSize, int(chosen->getSize()));
    ASSERT_EQ(
        0, applyChosenMorphData(*library, *strip, nullptr, float(controller->getParamNormalized(kCsMorph))));

    syncDevice();
    EXPECT_EQ("Warm", deviceMorphName(unit));
    for (int row = 0; row < kMorphBlockRows; ++row)
        for (int k = 0; k < kMorphColumns; ++k)
            EXPECT_EQ(warmTable[row * kMorphColumns + k],
                      deviceValue(uint16_t(kMorphTableFirst + k), uint16_t(unit * 9 + row)))
                << "row " << row << " column " << k;
    EXPECT_EQ(30, deviceValue(kFxMorphValue, unit));
    EXPECT_EQ(warmTable[2 * kMorphColumns], deviceValue(45, unit));
    EXPECT_NEAR(normalized(kCsAttack, warmTable[2 * kMorphColumns]),
                controller->getParamNormalized(kCsAttack), 1e-6);

    // The plug-in's state now carries the file's name and rows.
    std::vector<uint8_t> saved;
    std::string error;
    ASSERT_TRUE(plugin->saveState(saved, error)) << error;
    ASSERT_EQ(4u + 88u + kChunkFileSize, saved.size());
    ZMemoryStream stream(saved.data() + 92, kChunkFileSize, kChunkFileSize);
    ChStripReadError readError;
    ChStripChunkContent content;
    ASSERT_TRUE(readChunkFile(byteOrderProbe(), stream, readError, content)) << readError.text;
    EXPECT_STREQ("Warm", content.name);
    EXPECT_EQ(warmTable[5 * kMorphColumns], content.table[5 * kMorphColumns]);

    // The broken file never reaches the device, and the strip keeps what it loaded.
    library->setCurrent(library->findByName("Broken"));
    EXPECT_EQ(kMorphBadMagic, applyChosenMorphData(*library, *strip, chosen, 0.0f));
    syncDevice();
    EXPECT_EQ("Warm", deviceMorphName(unit));
    EXPECT_STREQ("Warm", strip->getMorphName());
    EXPECT_EQ(chosen, library->getCurrent());
    EXPECT_EQ(30, deviceValue(kFxMorphValue, unit));
    EXPECT_EQ(warmTable[2 * kMorphColumns], deviceValue(45, unit));

    // With the device away the device memory still takes the data (and replays it when the device
    // is back): the strip loads it too, so the name it shows and the table it holds agree.
    device.mustControl("unplug");
    for (int attempt = 0; attempt < 2000 && memory->isConnected() == S_OK; ++attempt)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_EQ(S_FALSE, memory->isConnected());
    library->setCurrent(library->findByName("Cool"));
    EXPECT_EQ(kMorphSent, applyChosenMorphData(*library, *strip, chosen, 0.0f));
    EXPECT_STREQ("Cool", strip->getMorphName());
    std::string imageName;
    for (uint16_t i = 0; i < 255; ++i) {
        int32_t byte = 0;
        ASSERT_EQ(S_OK, memory->getValue(kMorphSystemName, unit, &byte, i));
        if ((byte & 0xFF) == 0)
            break;
        imageName.push_back(char(byte & 0xFF));
    }
    EXPECT_EQ("Cool", imageName);
}

TEST_P(ChStripHostTest, ABrokenStateChangesNothing)
{
    std::vector<uint8_t> before;
    std::string error;
    ASSERT_TRUE(plugin->saveState(before, error)) << error;
    std::vector<uint8_t> broken = before;
    broken[92 + 24] = 0xFF; // VLD size past the end
    EXPECT_FALSE(plugin->loadState(broken, error));
    std::vector<uint8_t> after;
    ASSERT_TRUE(plugin->saveState(after, error)) << error;
    EXPECT_EQ(before, after);
}

// A chunk of a CHST file: its id and what it holds.
struct FilePiece
{
    std::string id;
    std::vector<uint8_t> content;
};

void appendLittle(std::vector<uint8_t>& out, uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

void appendHeader(std::vector<uint8_t>& out, const std::string& id, size_t size, bool wide)
{
    if (wide)
        out.insert(out.end(), 4, 0);
    out.insert(out.end(), id.begin(), id.end());
    appendLittle(out, size, wide ? 8 : 4);
}

// A CHST file of `pieces`, with 8-byte or 16-byte chunk headers.
std::vector<uint8_t> chunkFile(const std::vector<FilePiece>& pieces, bool wide)
{
    std::vector<uint8_t> inside;
    for (const FilePiece& piece : pieces) {
        appendHeader(inside, piece.id, piece.content.size(), wide);
        inside.insert(inside.end(), piece.content.begin(), piece.content.end());
    }
    std::vector<uint8_t> file;
    appendHeader(file, "CHST", inside.size(), wide);
    file.insert(file.end(), inside.begin(), inside.end());
    return file;
}

// Every form of the strip's file the reader takes, given through the host's setState with the
// framework's header: each restores what the strip's own state holds. A state larger than any
// plug-in state is refused whole.
TEST_P(ChStripHostTest, EveryFormOfItsStateReadsToTheSameValues)
{
    std::string error;
    std::vector<uint8_t> fresh;
    ASSERT_TRUE(plugin->saveState(fresh, error)) << error;
    float values[kChStripValueCount];
    for (int i = 0; i < kChStripValueCount; ++i) {
        const ChannelStripStepRange range = kChannelStripStepRanges[i];
        values[i] = normalized(i, std::min(range.minimum + (i % 3) + 1, range.maximum));
    }
    int16_t table[kMorphTableSize];
    std::memcpy(table, kBasicMorphTable, sizeof table);
    table[5] = 77;
    ASSERT_TRUE(plugin->loadState(stateChunk(values, "Forms", table), error)) << error;
    std::vector<uint8_t> own;
    ASSERT_TRUE(plugin->saveState(own, error)) << error;
    ASSERT_NE(fresh, own);

    // The strip's own file: FINF at 8, VLD at 20, PRM at 624, after the header and 22 values.
    const size_t at = 4 + 4 * kChStripValueCount;
    ASSERT_EQ(at + kChunkFileSize, own.size());
    const std::vector<uint8_t> head(own.begin(), own.begin() + at);
    const auto content = [&](size_t from, size_t size) {
        return std::vector<uint8_t>(own.begin() + at + from, own.begin() + at + from + size);
    };
    const std::vector<uint8_t> version = content(16, 4);
    const FilePiece info{"FINF", version};
    const FilePiece morph{"VLD ", content(28, 596)};
    const FilePiece parameters{"PRM ", content(632, 88)};
    std::vector<uint8_t> wideVersion = version;
    wideVersion.insert(wideVersion.end(), 4, 0);
    FilePiece longerMorph = morph;
    longerMorph.content.insert(longerMorph.content.end(), 40, 0x5A);
    FilePiece longerParameters = parameters;
    appendLittle(longerParameters.content, 0x3F000000, 4);
    appendLittle(longerParameters.content, 0x3F800000, 4);
    std::vector<FilePiece> manyEmpty = {info};
    for (int i = 0; i < 300; ++i)
        manyEmpty.push_back({"NULL", {}});
    manyEmpty.insert(manyEmpty.end(), {morph, parameters});
    std::vector<uint8_t> trailing = chunkFile({info, morph, parameters}, false);
    trailing.insert(trailing.end(), 24, 0xEE);

    const struct
    {
        const char* name;
        std::vector<uint8_t> file;
    } forms[] = {
        {"the strip's own", chunkFile({info, morph, parameters}, false)},
        {"16-byte headers", chunkFile({{"FINF", wideVersion}, morph, parameters}, true)},
        {"unknown chunks between the known ones",
         chunkFile({info, {"XTRA", std::vector<uint8_t>(12, 0x11)}, morph, {"MORE", {1, 2, 3}}, parameters},
                   false)},
        {"many empty chunks", chunkFile(manyEmpty, false)},
        {"the known chunks in the other order", chunkFile({info, parameters, morph}, false)},
        {"longer parameter and morph chunks", chunkFile({info, longerMorph, longerParameters}, false)},
        {"bytes after the last chunk", trailing},
        {"an 8-byte FINF", chunkFile({{"FINF", wideVersion}, morph, parameters}, false)},
    };
    for (const auto& form : forms) {
        SCOPED_TRACE(form.name);
        ASSERT_TRUE(plugin->loadState(fresh, error)) << error;
        std::vector<uint8_t> state = head;
        state.insert(state.end(), form.file.begin(), form.file.end());
        EXPECT_TRUE(plugin->loadState(state, error)) << error;
        std::vector<uint8_t> saved;
        ASSERT_TRUE(plugin->saveState(saved, error)) << error;
        EXPECT_EQ(own, saved);
    }

    // More than a plug-in state holds, behind a good file: refused, and nothing changes.
    std::vector<uint8_t> huge = own;
    huge.resize(at + (2u << 20), 0xEE);
    EXPECT_FALSE(plugin->loadState(huge, error));
    std::vector<uint8_t> after;
    ASSERT_TRUE(plugin->saveState(after, error)) << error;
    EXPECT_EQ(own, after);
}

TEST_P(ChStripHostTest, APanelChangeReachesTheHostAsAnEdit)
{
    createMemory();
    ASSERT_EQ(0, link->attachDeviceMemory(memory.get(), 0, 0));
    device.mustControl("set 44 0 50"); // Drive
    IPtr<IControllerTimer> timer = queryInterfaceAs<IControllerTimer>(plugin->getController());
    ASSERT_TRUE(timer);
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    std::vector<std::string> edits;
    while (std::chrono::steady_clock::now() < deadline) {
        timer->onTimer();
        edits.clear();
        for (const std::string& call : plugin->getHandler().log())
            if (call.find("Edit 0") != std::string::npos)
                edits.push_back(call);
        if (edits.size() >= 3)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const std::vector<std::string> expected = {"beginEdit 0", "performEdit 0 0.250000", "endEdit 0"};
    EXPECT_EQ(expected, edits);
}

INSTANTIATE_TEST_SUITE_P(Builds, ChStripHostTest,
                         ::testing::Values(LX62_CHSTRIP_S_BUNDLE, LX62_CHSTRIP_M_BUNDLE));

} // namespace
