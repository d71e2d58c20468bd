// The project hooks in process: the stand-in brand host's projects with the service object, the
// real device memory and the emulator. A project keeps the device's scene and the windows that
// were open; activated again it gives both back, also when the scene's write went into an unplug
// or the emulator's end; a later effect change marks it changed once.
#include "extension/ProjectHooks.h"
#include "extension/base/FTaggedValue.h"
#include "extension/tests/DeviceHostFixture.h"
#include "protocol/SysExLayout.h"
#include "standins/dawhost/HostControls.h"
#include "standins/dawhost/HostProjects.h"
#include "standins/dawhost/tests/ProjectFiles.h"
#include "standins/device/wire/ControlClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Korvat;
using lx62::dawhost::AttributeList;
using lx62::dawhost::HostLog;
using lx62::dawhost::ProjectList;
using lx62::dawhost::StandInProject;
using lx62::dawhost::testing::projectWithScene;
using lx62::dawhost::testing::writeProjectWithScene;

using Bytes = std::vector<uint8_t>;

constexpr uint16_t kChPhaseOnf = 2;
constexpr uint16_t kChSendFxBusLevel = 14;
constexpr uint16_t kFxRevTime = 66;
constexpr uint16_t kChFxInsPrePatch = 5;
constexpr uint16_t kChFxInsPostPatch = 6;
constexpr uint16_t kChGtrFxInsPrePatch = 175;
constexpr uint16_t kChGtrFxInsPostPatch = 176;
constexpr int kReverbSlot = 1;

class ProjectHooksTest : public lx62::extension::testing::DeviceHostFixture
{
protected:
    ProjectHooksTest()
        : DeviceHostFixture("projecthooks", {LX62_HALL_BUNDLE, LX62_ROOM_BUNDLE, LX62_PLATE_BUNDLE})
    {
    }

    void SetUp() override
    {
        DeviceHostFixture::SetUp();
        ASSERT_NE(nullptr, service->wrappers().at(0)) << "the hall reverb is bound";
        ASSERT_NE(nullptr, service->wrappers().at(1)) << "the room reverb is bound";
        folder = std::filesystem::path(::testing::TempDir()) /
                 ("projecthooks-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override
    {
        DeviceHostFixture::TearDown();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    ProjectList& projects() { return host->hostProjects(); }
    std::string file(const std::string& name) const { return (folder / name).string(); }

    std::vector<IPtr<lx62::dawhost::StandInWindow>> reverbWindows()
    {
        return windowsTitled("Korvat LX62 Sonaris");
    }
    void setOnDevice(uint16_t param, uint16_t element, int value)
    {
        device.mustControl("set " + std::to_string(param) + " " + std::to_string(element) + " " +
                           std::to_string(value));
    }
    int imageValue(uint16_t param, uint16_t element)
    {
        int32_t value = -1;
        EXPECT_EQ(S_OK, service->getParmlink()->getValue(param, element, &value, 0));
        return value;
    }
    // A change made on the device's panel has reached the image and the idle call.
    bool idleUntilImage(uint16_t param, uint16_t element, int value)
    {
        const bool reached = idleUntil([&] { return imageValue(param, element) == value; });
        host->idle(3);
        return reached;
    }
    Bytes currentScene()
    {
        lx62::com::TaskMemory<uint8_t> chunk;
        uint32_t size = 0;
        EXPECT_EQ(S_OK, service->getParmlink()->getCurrentScene(chunk.put(), &size, false));
        return Bytes(chunk.get(), chunk.get() + size);
    }
    // The activation restores in the idle call, then waits for the device to answer again; the
    // windows follow in the calls after. What the device holds is read only once it took the
    // restore.
    void idleThroughActivation()
    {
        host->idle();
        ASSERT_FALSE(service->flags().projectActive.load());
        ASSERT_TRUE(idleUntil([&] { return service->flags().deviceIdentified.load(); }));
        host->idle(3);
        ASSERT_TRUE(deviceTookWhatWasSent());
    }
    void openReverbEditor()
    {
        service->flags().toggleReverbWindow = true;
        host->idle();
        ASSERT_TRUE(service->isWindowOpen(kReverbSlot));
    }
    // The "LX62" list the extension stored in the project, or null.
    static AttributeList* storedList(StandInProject& project)
    {
        const auto found = project.attributes().find("LX62");
        if (found == project.attributes().end() || found->second.kind != FTaggedValue::kObject) {
            return nullptr;
        }
        return dynamic_cast<AttributeList*>(FObject::fromUnknown(found->second.object));
    }
    static int64 integer(AttributeList& list, const char* name)
    {
        FTaggedValue value;
        EXPECT_EQ(kResultOk, list.get(name, value)) << name;
        const int64 read = value.type() == FTaggedValue::kInteger ? value.intValue : -1;
        value.empty();
        return read;
    }
    static Bytes binary(AttributeList& list, const char* name)
    {
        Bytes bytes(list.getBinarySize(name));
        EXPECT_EQ(kResultOk, list.getBinary(name, bytes.data(), static_cast<uint32>(bytes.size())));
        return bytes;
    }
    std::filesystem::path folder;
};

TEST_F(ProjectHooksTest, StoringWritesTheDeviceSceneAndTheOpenWindows)
{
    IPtr<StandInProject> project = projects().create("song");
    idleThroughActivation();
    EXPECT_EQ(1u, project->storageNotificationCount());
    setOnDevice(kChSendFxBusLevel, 3, 77);
    ASSERT_TRUE(idleUntilImage(kChSendFxBusLevel, 3, 77));
    openReverbEditor();

    std::string error;
    ASSERT_TRUE(projects().store(project, file("song.lx62p"), error)) << error;
    AttributeList* list = storedList(*project);
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(currentScene(), binary(*list, "Parmlink"));
    EXPECT_EQ(11, integer(*list, "WindowState-Size"));
    EXPECT_EQ(1, integer(*list, "WindowState-1")) << "the reverb editor is open";
    EXPECT_EQ(0, integer(*list, "WindowState-0"));
    EXPECT_EQ(0, integer(*list, "WindowHWSetupTab"));
    EXPECT_TRUE(service->flags().projectSaved.load());

    // The file holds the same.
    IPtr<StandInProject> reread = projects().load(file("song.lx62p"), error);
    ASSERT_TRUE(reread) << error;
    AttributeList* rereadList = storedList(*reread);
    ASSERT_NE(nullptr, rereadList);
    EXPECT_EQ(binary(*list, "Parmlink"), binary(*rereadList, "Parmlink"));
    EXPECT_EQ(1, integer(*rereadList, "WindowState-1"));
}

TEST_F(ProjectHooksTest, AProjectStoredClosedAndLoadedRestoresTheSceneAndTheWindows)
{
    IPtr<StandInProject> project = projects().create("song");
    idleThroughActivation();
    setOnDevice(kChSendFxBusLevel, 0, 90);
    setOnDevice(kFxRevTime, 0, 40);
    ASSERT_TRUE(idleUntilImage(kFxRevTime, 0, 40));
    openReverbEditor();
    std::string error;
    ASSERT_TRUE(projects().store(project, file("open.lx62p"), error)) << error;

    projects().close(project);
    EXPECT_FALSE(service->isWindowOpen(kReverbSlot)) << "a deactivated project's windows close";
    EXPECT_EQ(0u, project->storageNotificationCount());
    project.reset();

    // Meanwhile, on the device.
    setOnDevice(kChSendFxBusLevel, 0, 10);
    setOnDevice(kFxRevTime, 0, 5);
    ASSERT_TRUE(idleUntilImage(kFxRevTime, 0, 5));

    IPtr<StandInProject> loaded = projects().load(file("open.lx62p"), error);
    ASSERT_TRUE(loaded) << error;
    idleThroughActivation();
    EXPECT_EQ(90, device.value(kChSendFxBusLevel, 0));
    EXPECT_EQ(40, device.value(kFxRevTime, 0));
    EXPECT_EQ(90, imageValue(kChSendFxBusLevel, 0));
    EXPECT_TRUE(service->isWindowOpen(kReverbSlot)) << "open when stored: opened again";
    EXPECT_EQ(0, host->messageBox().warnings()) << "restored: nothing to tell";

    // A project stored with the editor closed closes an editor opened before it became active.
    service->flags().toggleReverbWindow = true;
    host->idle();
    ASSERT_FALSE(service->isWindowOpen(kReverbSlot));
    ASSERT_TRUE(projects().store(loaded, file("closed.lx62p"), error)) << error;
    projects().close(loaded);
    openReverbEditor();
    ASSERT_TRUE(projects().load(file("closed.lx62p"), error)) << error;
    idleThroughActivation();
    EXPECT_FALSE(service->isWindowOpen(kReverbSlot)) << "closed when stored: closed";
}

TEST_F(ProjectHooksTest, AnEffectChangeAfterStoringMarksTheProjectChangedOnceAPhaseChangeDoesNot)
{
    IPtr<StandInProject> project = projects().create("song");
    idleThroughActivation();
    std::string error;
    ASSERT_TRUE(projects().store(project, file("song.lx62p"), error)) << error;

    setOnDevice(kChPhaseOnf, 1, 1);
    ASSERT_TRUE(idleUntilImage(kChPhaseOnf, 1, 1));
    EXPECT_EQ(0, project->changeMarks()) << "the phase is no effect parameter";

    setOnDevice(kFxRevTime, 0, 33);
    ASSERT_TRUE(idleUntil([&] { return project->changeMarks() > 0; }));
    EXPECT_FALSE(service->flags().projectSaved.load());
    // A report the server recorded while the idle call marked the project asks once more.
    service->flags().deviceChangedSinceSave = true;
    host->idle();
    EXPECT_EQ(1, project->changeMarks());
    setOnDevice(kFxRevTime, 0, 34);
    ASSERT_TRUE(idleUntilImage(kFxRevTime, 0, 34));
    EXPECT_EQ(1, project->changeMarks()) << "marked once until stored again";

    ASSERT_TRUE(projects().store(project, file("song.lx62p"), error)) << error;
    setOnDevice(kFxRevTime, 0, 35);
    ASSERT_TRUE(idleUntil([&] { return project->changeMarks() == 2; })) << "stored again: marked again";
}

// A scene of another size than the device's (here behind a section of another program) is
// another scene: an effect change after restoring it marks the project changed.
TEST_F(ProjectHooksTest, AStoredSceneOfAnotherSizeCountsAsChanged)
{
    const Bytes scene = currentScene();
    constexpr size_t kForeignSection = 32 + 16;
    Bytes padded(kForeignSection + scene.size(), 0);
    std::memcpy(padded.data(), "Foreign", 7);
    padded[28] = 16;
    std::copy(scene.begin(), scene.end(), padded.begin() + kForeignSection);
    IPtr<StandInProject> project = projectWithScene("other", padded);
    projects().reopen(project);
    idleThroughActivation();
    ASSERT_TRUE(service->flags().projectSaved.load());

    setOnDevice(kFxRevTime, 0, 21);
    ASSERT_TRUE(idleUntil([&] { return project->changeMarks() == 1; }));
}

TEST_F(ProjectHooksTest, ClosingFreesTheEntryAndReopeningReadsTheProjectAnew)
{
    IPtr<StandInProject> project = projects().create("song");
    idleThroughActivation();
    const int defaultLevel = device.value(kChSendFxBusLevel, 2);
    setOnDevice(kChSendFxBusLevel, 2, defaultLevel == 55 ? 56 : 55);
    ASSERT_TRUE(idleUntilImage(kChSendFxBusLevel, 2, defaultLevel == 55 ? 56 : 55));
    std::string error;
    ASSERT_TRUE(projects().store(project, file("song.lx62p"), error)) << error;
    projects().close(project);

    // The same project, now without the extension's record: a new entry takes the defaults. An
    // entry kept from before would bring the stored level back.
    project->removeAttribute("LX62");
    projects().reopen(project);
    idleThroughActivation();
    EXPECT_EQ(defaultLevel, device.value(kChSendFxBusLevel, 2));
}

TEST_F(ProjectHooksTest, WithAnOlderHostBuildNoAmpRemainsAssignedAfterTheRestore)
{
    int32_t patch = 0;
    ASSERT_TRUE(lx62::extension::applyEffect(service->getParmlink(), 2, 1, patch, 0)) << "an amp on input 1";
    ASSERT_NE(0, imageValue(kChGtrFxInsPrePatch, 0));
    const Bytes withAmp = currentScene();

    for (const bool older : {false, true}) {
        SCOPED_TRACE(older ? "older host build" : "current host build");
        service->flags().olderHostBuild = older;
        ASSERT_TRUE(lx62::extension::applyEffect(service->getParmlink(), 0, 1, patch, 0));
        ASSERT_EQ(0, imageValue(kChGtrFxInsPrePatch, 0));
        IPtr<StandInProject> project = projectWithScene("amp", withAmp);
        projects().reopen(project);
        idleThroughActivation();
        bool anyAmp = false;
        for (uint16_t input = 0; input < 6; ++input) {
            anyAmp = anyAmp || imageValue(kChGtrFxInsPrePatch, input) != 0 ||
                     imageValue(kChGtrFxInsPostPatch, input) != 0 ||
                     device.value(kChGtrFxInsPrePatch, input) != 0 ||
                     device.value(kChGtrFxInsPostPatch, input) != 0;
        }
        EXPECT_EQ(!older, anyAmp);
        projects().close(project);
    }
}

// The scene of a project file is tried in full, with every check its send makes, before anything
// reaches the device: one that would be refused changes neither the device nor the image, nor
// releases an effect, and the person is told that the mixer state was not restored.
TEST_F(ProjectHooksTest, AStoredSceneTheDeviceWouldNotTakeChangesNothingAndThePersonIsTold)
{
    int32_t patch = 0;
    ASSERT_TRUE(lx62::extension::applyEffect(service->getParmlink(), 2, 0, patch, 1)) << "a strip on input 2";
    setOnDevice(kChSendFxBusLevel, 4, 66);
    ASSERT_TRUE(idleUntilImage(kChSendFxBusLevel, 4, 66));
    const Bytes scene = currentScene();
    const int stripPre = imageValue(kChFxInsPrePatch, 1);
    const int stripPost = imageValue(kChFxInsPostPatch, 1);
    ASSERT_NE(0, stripPre + stripPost);

    Bytes garbage(scene.size());
    for (size_t i = 0; i < garbage.size(); ++i) {
        garbage[i] = static_cast<uint8_t>(i * 131 + 7);
    }
    Bytes cutData = scene;
    cutData.resize(scene.size() - 40);
    // Whole scenes, read past their end by nobody, but too large for the device's one bulk write.
    const auto padded = [&](size_t size) {
        Bytes bytes = scene;
        bytes.resize(size, 0);
        return bytes;
    };
    const size_t bulkLimit = lx62::protocol::sysex::bulk::kMaxDataSize;
    ASSERT_LT(scene.size(), bulkLimit);
    const struct
    {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"cut in half", Bytes(scene.begin(), scene.begin() + static_cast<std::ptrdiff_t>(scene.size() / 2))},
        {"end of its data cut", cutData},
        {"bytes of no scene", garbage},
        {"one byte more than one bulk write", padded(bulkLimit + 1)},
        {"as large as a stored scene may be", padded(lx62::extension::kMaxStoredSceneSize)},
        {"larger than any scene", padded(lx62::extension::kMaxStoredSceneSize + 1)},
        {"empty", Bytes{}},
    };
    int warnings = host->messageBox().warnings();
    for (const auto& damaged : cases) {
        SCOPED_TRACE(damaged.what);
        const std::string path = file("damaged.lx62p");
        writeProjectWithScene(path, "damaged", damaged.bytes);
        std::string error;
        IPtr<StandInProject> project = projects().load(path, error);
        ASSERT_TRUE(project) << error;
        idleThroughActivation();
        EXPECT_EQ(66, device.value(kChSendFxBusLevel, 4));
        EXPECT_EQ(66, imageValue(kChSendFxBusLevel, 4));
        EXPECT_EQ(scene, currentScene());
        EXPECT_EQ(stripPre, device.value(kChFxInsPrePatch, 1)) << "the strip is not released";
        EXPECT_EQ(stripPost, device.value(kChFxInsPostPatch, 1));
        EXPECT_EQ(stripPre, imageValue(kChFxInsPrePatch, 1));
        EXPECT_EQ(++warnings, host->messageBox().warnings()) << "the person is told once";
        projects().close(project);
    }
    EXPECT_EQ(static_cast<size_t>(warnings),
              host->log().count("person warned: The LX62 mixer settings stored "
                                "in this project could not be restored"));
}

// The setup window's page comes back with the project; a page the window does not have opens it
// on the first page, not empty.
TEST_F(ProjectHooksTest, AStoredSetupPageOutsideTheWindowOpensTheFirstPage)
{
    IPtr<StandInProject> project = projects().create("song");
    idleThroughActivation();
    std::string error;
    ASSERT_TRUE(projects().store(project, file("song.lx62p"), error)) << error;
    projects().close(project);
    AttributeList* list = storedList(*project);
    ASSERT_NE(nullptr, list);
    const auto setInteger = [&](const char* name, int64 value) {
        FTaggedValue tagged;
        tagged.kind = FTaggedValue::kInteger;
        tagged.intValue = value;
        list->set(name, tagged);
    };
    setInteger("WindowState-0", 1);

    for (const int64 stored : {1, 2, 7, -1, 3}) {
        SCOPED_TRACE("stored page " + std::to_string(stored));
        setInteger("WindowHWSetupTab", stored);
        const std::string path = file("page.lx62p");
        ASSERT_TRUE(lx62::dawhost::writeProjectFile(*project, path, error)) << error;
        IPtr<StandInProject> loaded = projects().load(path, error);
        ASSERT_TRUE(loaded) << error;
        idleThroughActivation();
        ASSERT_TRUE(idleUntil([&] { return service->isWindowOpen(0); })) << "open when stored";
        const auto windows = windowsTitled("Korvat LX62 Hardware Setup");
        ASSERT_EQ(1u, windows.size());
        const int32 shown = stored >= 0 && stored < 3 ? static_cast<int32>(stored) : 0;
        const auto control = [&](const char* name) -> int32 {
            FUnknown* found = nullptr;
            if (windows[0]->getController()->findControl(name, &found) != kResultOk) {
                return -1;
            }
            return lx62::dawhost::HostControl::from(found)->value();
        };
        EXPECT_EQ(shown, control("pageSelect"));
        EXPECT_EQ(1, control(("pageSelect" + std::to_string(shown)).c_str())) << "its button is lit";
        projects().close(loaded);
        ASSERT_TRUE(idleUntil([&] { return !service->isWindowOpen(0); }));
    }
}

TEST(ParmlinkAttribute, IsReadOnlyWhenPresentWhole)
{
    IPtr<AttributeList> list = owned(new AttributeList);
    lx62::com::TaskMemory<uint8_t> scene;
    uint32_t size = 7;
    EXPECT_FALSE(lx62::extension::readParmlinkAttribute(list, scene, size)) << "missing";
    EXPECT_EQ(nullptr, scene.get());
    EXPECT_EQ(0u, size);

    const Bytes bytes = {1, 2, 3, 4, 5};
    list->setBinary("Parmlink", bytes.data(), 5, true);
    ASSERT_TRUE(lx62::extension::readParmlinkAttribute(list, scene, size));
    EXPECT_EQ(bytes, Bytes(scene.get(), scene.get() + size));

    const Bytes large(lx62::extension::kMaxStoredSceneSize + 1, 9);
    list->setBinary("Parmlink", large.data(), static_cast<uint32>(large.size()), true);
    EXPECT_FALSE(lx62::extension::readParmlinkAttribute(list, scene, size));
    EXPECT_EQ(nullptr, scene.get());
    EXPECT_EQ(0u, size);
    EXPECT_FALSE(lx62::extension::readParmlinkAttribute(nullptr, scene, size));
}

// A project's scene whose bulk write goes into an unplug, or into the emulator's end and a new
// emulator: the device holds it whole once it is back, and the person is told nothing. The write is
// made to land in the loss: the emulator is stopped while the host writes, and an unplug sent
// meanwhile on a control connection that came before the host's is taken first.
enum class Loss
{
    Unplugged,
    EmulatorEnded,
};

class SceneIntoALoss : public ProjectHooksTest, public ::testing::WithParamInterface<Loss>
{
protected:
    void deviceStarted(const std::string& socket) override
    {
        socket_ = socket;
        ASSERT_TRUE(panel.open(socket));
    }
    bool idleUntilLetGo()
    {
        return idleUntil([&] { return !service->isConnected(); });
    }
    // The mix to be sent (unlike the defaults) on the device, in an active project; the device's
    // whole memory then.
    lx62::device::testing::DeviceMemoryValues holdMix(IPtr<StandInProject>& project)
    {
        project = projects().create("song");
        idleThroughActivation();
        setMix(90, 40, 1);
        EXPECT_TRUE(idleUntilImage(kChPhaseOnf, 3, 1));
        return device.memory();
    }
    void setMix(int level, int reverbTime, int phase)
    {
        setOnDevice(kChSendFxBusLevel, 0, level);
        setOnDevice(kFxRevTime, 0, reverbTime);
        setOnDevice(kChPhaseOnf, 3, phase);
    }
    // The write that waits in the stopped emulator goes into the panel's unplug; then the device is
    // plugged in again.
    void unplugBeforeTheWrite(const lx62::device::testing::DeviceMemoryValues& sent)
    {
        ASSERT_TRUE(panel.send("unplug"));
        ::kill(device.pid(), SIGCONT);
        ASSERT_TRUE(panel.reply(10000));
        ASSERT_TRUE(idleUntilLetGo());
        ASSERT_NE(lx62::device::testing::memoryDifferences(sent, device.memory()), std::vector<std::string>{})
            << "the write went into the unplug";
        ASSERT_TRUE(panel.send("plug") && panel.reply(10000));
    }
    // The device comes to hold `sent` whole, and the person is told nothing.
    void expectDeviceHolds(const lx62::device::testing::DeviceMemoryValues& sent)
    {
        const bool whole = idleUntil([&] {
            return service->flags().deviceIdentified.load() && deviceTookWhatWasSent() &&
                   lx62::device::testing::memoryDifferences(sent, device.memory()).empty();
        });
        EXPECT_TRUE(whole) << "the device's memory against what was sent:\n"
                           << ::testing::PrintToString(lx62::device::testing::memoryDifferences(sent, device.memory()));
        EXPECT_EQ(0, host->messageBox().warnings()) << "sent whole: nothing to tell";
    }
    std::string socket_;
    lx62::device::wire::ControlSession panel;
};

TEST_P(SceneIntoALoss, TheProjectsSceneReachesTheDeviceWholeOnceItIsBack)
{
    IPtr<StandInProject> project;
    const lx62::device::testing::DeviceMemoryValues stored = holdMix(project);
    std::string error;
    ASSERT_TRUE(projects().store(project, file("song.lx62p"), error)) << error;
    projects().close(project);
    // Meanwhile, on the device.
    setMix(10, 5, 0);
    ASSERT_TRUE(idleUntilImage(kChPhaseOnf, 3, 0));
    project = projects().load(file("song.lx62p"), error);
    ASSERT_TRUE(project) << error;

    // The scene's write waits in the stopped emulator behind the panel's unplug, or ends with it.
    ::kill(device.pid(), SIGSTOP);
    host->idle();
    ASSERT_FALSE(service->flags().deviceIdentified.load()) << "the scene went";
    if (GetParam() == Loss::Unplugged) {
        ASSERT_NO_FATAL_FAILURE(unplugBeforeTheWrite(stored));
    } else {
        device.kill();
        ASSERT_TRUE(idleUntilLetGo());
        ASSERT_TRUE(device.start(socket_));
    }
    expectDeviceHolds(stored);
}

// The state a replug writes back, sent into a second unplug: the device holds it once it is back.
TEST_F(SceneIntoALoss, TheStateAReplugWritesBackReachesTheDeviceWholeOnceItIsBack)
{
    IPtr<StandInProject> project;
    const lx62::device::testing::DeviceMemoryValues held = holdMix(project);
    device.mustControl("unplug");
    ASSERT_TRUE(idleUntilLetGo());
    // Meanwhile, on the device.
    setMix(10, 5, 0);
    // Taken over while the emulator is stopped, so that its answer comes between two idle calls:
    // the next one writes the kept state back.
    ASSERT_TRUE(panel.send("plug") && panel.reply(10000));
    ::kill(device.pid(), SIGSTOP);
    ASSERT_TRUE(idleUntil([&] { return service->isConnected(); }));
    ::kill(device.pid(), SIGCONT);
    const auto end = std::chrono::steady_clock::now() + kPatience;
    while (!service->flags().deviceIdentified.load() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(service->flags().deviceIdentified.load());

    // The write-back waits in the stopped emulator behind the panel's unplug.
    ::kill(device.pid(), SIGSTOP);
    host->idle();
    ASSERT_FALSE(service->flags().deviceIdentified.load()) << "the kept state went";
    ASSERT_NO_FATAL_FAILURE(unplugBeforeTheWrite(held));
    expectDeviceHolds(held);
}

INSTANTIATE_TEST_SUITE_P(Losses, SceneIntoALoss, ::testing::Values(Loss::Unplugged, Loss::EmulatorEnded),
                         [](const ::testing::TestParamInfo<Loss>& info) {
                             return info.param == Loss::Unplugged ? "Unplugged" : "EmulatorEnded";
                         });

} // namespace
