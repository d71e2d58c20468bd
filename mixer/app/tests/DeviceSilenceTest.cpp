// The mixer on the device emulator through the real device-memory and USB bulk components while
// the device stays plugged in but answers nothing a while ("silent"): the meters fall dark, a knob
// turned on the device meanwhile shows once the device answers again, and the device hears nothing
// from the mixer but the request for its state; such a change is one the person is asked to save
// before another scene replaces it, as is one the device reported at once.
#include "MixerOnDevice.h"
#include "StartedWindow.h"
#include "mixer/app/binding/FaderController.h"
#include "mixer/app/binding/MeterController.h"
#include "mixer/app/binding/SetupData.h"
#include "mixer/app/binding/TextSliderController.h"
#include "mixer/app/neighbours/SceneMemory.h"
#include "mixer/app/settings/SettingsFile.h"
#include "mixer/app/shell/AreaManager.h"
#include "mixer/app/shell/MainWindow.h"
#include "mixer/app/widgets/MyMessageBox.h"
#include "platform/com/ComApi.h"
#include "platform/com/ServerRegistration.h"
#include "platform/kernel/tests/ChildProcess.h"
#include "server/link/SysExEncoder.h"
#include "standins/device/HexText.h"
#include "standins/device/tests/DeviceProcess.h"
#include "standins/device/wire/ControlClient.h"

#include <QAbstractButton>
#include <QFile>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWaitMs = 10000;
// ANLG 1's mix-1 level.
constexpr uint16_t kLevel = 12;
constexpr uint16_t kChannel = 0;

class SilentDevice : public MixerOnDevice
{
protected:
    SilentDevice() : MixerOnDevice("silence") {}
    ~SilentDevice() override { MyMessageBox::setExecHook({}); }
    void SetUp() override
    {
        MixerOnDevice::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // Each case starts as a first run: the scene memories an earlier case stored are in the
        // settings file as soon as they are made.
        QFile::remove(SettingsFile::defaultPath());
    }

    // The controls of ANLG 1 that show its level, and its meter.
    template <typename Control> static std::vector<Control*> levelControls(MainWindow& window)
    {
        std::vector<Control*> found;
        for (Control* control : window.findChildren<Control*>()) {
            if (control->isBound() && control->param() == kLevel && control->element() == kChannel)
                found.push_back(control);
        }
        return found;
    }

    static bool showsLevel(MainWindow& window, int value)
    {
        const auto faders = levelControls<FaderController>(window);
        const auto fields = levelControls<TextSliderController>(window);
        if (faders.empty() || fields.empty())
            return false;
        for (FaderController* fader : faders)
            if (fader->value() != value)
                return false;
        for (TextSliderController* field : fields)
            if (field->value() != value)
                return false;
        return true;
    }

    static MeterController* meter(MainWindow& window)
    {
        for (MeterController* meter : window.findChildren<MeterController*>())
            if (meter->meterChannel() == kChannel)
                return meter;
        return nullptr;
    }

    // A level unlike the default and a steady signal on the input, shown by the mixer, whose meter
    // of that input comes back in `input`; with `awayAtTheStart` the device, unplugged as the mixer
    // starts, is plugged in once the mixer shows that.
    void startShowingLevel(MainWindow& window, MeterController*& input, bool awayAtTheStart = false)
    {
        device.mustControl("set 12 0 77");
        device.mustControl("input 0 -10");
        ASSERT_TRUE(window.hasDeviceComponent());
        window.start(QString());
        window.show();
        if (awayAtTheStart) {
            lx62::mixer::testing::enterStartReleasedState(window);
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    return !window.isReleased() && window.areaManager()->maskWidget() != nullptr &&
                           window.areaManager()->maskKind();
                },
                kWaitMs));
            ASSERT_NE(device.mustControl("status").find("meters off"), std::string::npos);
            device.mustControl("plug");
        }
        ASSERT_TRUE(lx62::mixer::testing::waitRunning(window, kWaitMs));
        input = meter(window);
        ASSERT_NE(input, nullptr);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return showsLevel(window, 77) && input->levelSegments() > 0; }, kWaitMs));
    }

    // The device silent while its panel turns the level, answering again: the meter falls dark and
    // lights again, the mixer shows the new level and the device hears only the read of its state.
    void expectAStallIsRead(MainWindow& window, MeterController* input)
    {
        const int lit = input->levelSegments();

        device.mustControl("log clear");
        device.mustControl("silent on");
        EXPECT_TRUE(QTest::qWaitFor([&] { return input->levelSegments() == 0 && input->peakSegments() == 0; },
                                    kWaitMs))
            << "the meter still shows " << input->levelSegments() << " segments of a device that sends none";

        device.mustControl("set 12 0 30"); // on the panel: the device does not tell
        device.mustControl("silent off");
        EXPECT_TRUE(QTest::qWaitFor([&] { return input->levelSegments() == lit; }, kWaitMs))
            << "the meter moves again with the next report";
        EXPECT_TRUE(QTest::qWaitFor([&] { return showsLevel(window, 30); }, kWaitMs))
            << "the mixer shows what the device holds";
        EXPECT_EQ(device.value(12, 0), 30);
        EXPECT_EQ(device.log(), std::vector<std::string>{message(ModelCommand::DumpRequest3)})
            << "the device hears only the request for its state";
    }

    static ILXParmlink& link(MainWindow& window) { return *window.areaManager()->setupData()->parmlink(); }

    static int32_t levelImage(MainWindow& window)
    {
        int32_t image = -1;
        link(window).getValue(kLevel, kChannel, &image, 0);
        return image;
    }

    // The mixer's picture of the level (its faders and fields), its image in the device-memory
    // server and the device agree on `value`.
    bool agreeOn(MainWindow& window, int value)
    {
        return QTest::qWaitFor(
            [&] {
                return showsLevel(window, value) && levelImage(window) == value &&
                       device.value(kLevel, kChannel) == value;
            },
            kWaitMs);
    }

    std::string apart(MainWindow& window) const
    {
        const auto faders = levelControls<FaderController>(window);
        return "the mixer's fader shows " + std::to_string(faders.empty() ? -1 : faders.front()->value()) +
               ", its image " + std::to_string(levelImage(window)) + ", the device holds " +
               std::to_string(device.value(kLevel, kChannel));
    }

    // As the mixer's controls write the level; the device has it.
    void personSets(MainWindow& window, int value)
    {
        ASSERT_EQ(S_OK, link(window).setValue(kLevel, kChannel, value, 0, 0, true));
        ASSERT_TRUE(device.waitForValue(kLevel, kChannel, value, std::chrono::milliseconds(kWaitMs)));
    }

    size_t readsReceived() const
    {
        return lx62::device::testing::memoryReadsIn(device.log(), kLevel, kChannel);
    }

    // Waits until the mixer's read of the device has reached it since `before` reads.
    void waitForARead(size_t before)
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return readsReceived() > before; }, kWaitMs))
            << "the mixer's read never reached the device";
    }

    // The mixer has taken all the device sent and the device all the mixer sent: a panel turn of
    // the marker is shown, and a change the mixer writes after it reached the device.
    void settle(MainWindow& window, int mark)
    {
        device.mustControl("set " + std::to_string(kMarker.param) + " " + std::to_string(kMarker.element) +
                           " " + std::to_string(mark));
        int32_t image = -1;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                link(window).getValue(kMarker.param, kMarker.element, &image, 0);
                return image == mark;
            },
            kWaitMs))
            << "the panel's " << mark << " on the marker; the mixer holds " << image << ", the device "
            << device.value(kMarker.param, kMarker.element);
        ASSERT_EQ(S_OK, link(window).setValue(kMarker.param, kMarker.element, mark + 1, 0, 0, true));
        ASSERT_TRUE(device.waitForValue(kMarker.param, kMarker.element, mark + 1,
                                        std::chrono::milliseconds(kWaitMs)));
    }

    // A scene stored, the device unplugged and plugged in again, the scene recalled: the device's
    // whole memory stays as it was, the marker aside.
    void expectReplugAndSceneChangeNothing(MainWindow& window)
    {
        ASSERT_NO_FATAL_FAILURE(settle(window, 10));
        const lx62::device::testing::DeviceMemoryValues before = device.memory();
        SceneMemory& scenes = *window.areaManager()->setupData()->sceneMemory();
        ASSERT_TRUE(scenes.storeScene(5, QStringLiteral("Stalled")));
        device.mustControl("unplug");
        ASSERT_TRUE(QTest::qWaitFor([&] { return window.areaManager()->maskWidget() != nullptr; }, kWaitMs));
        device.mustControl("plug");
        ASSERT_TRUE(lx62::mixer::testing::waitRunning(window, kWaitMs));
        ASSERT_NO_FATAL_FAILURE(settle(window, 20));
        ASSERT_TRUE(scenes.recallScene(5));
        ASSERT_TRUE(
            device.waitForValue(kMarker.param, kMarker.element, 11, std::chrono::milliseconds(kWaitMs)))
            << "the scene's marker";
        ASSERT_NO_FATAL_FAILURE(settle(window, 30));
        for (const std::string& difference :
             lx62::device::testing::memoryDifferences(before, device.memory(), {kMarker})) {
            ADD_FAILURE() << "after a replug and the scene's store and recall: " << difference;
        }
    }

    // ANLG 2's mix-1 level: a value the device and the mixer pass to show they took all before it.
    static constexpr lx62::device::testing::MemoryAddress kMarker{kLevel, 1, 0};

    static std::string message(ModelCommand type)
    {
        std::vector<uint8_t> bytes;
        lx62::server::SysExEncoder::build(type, nullptr, 0, bytes);
        return lx62::device::toHexText(bytes);
    }
};

} // namespace

// Also with the device unplugged as the mixer starts: its meters run once it is plugged in.
TEST_F(SilentDevice, MetersFallDarkAndWhatTheDeviceChangedShowsWhenItAnswersAgain)
{
    // Nothing failed, so no box: one would be answered here and named, not wait for a person.
    QStringList boxes;
    MyMessageBox::setExecHook([&boxes](MyMessageBox& box) {
        boxes.append(box.text());
        return 0;
    });
    for (const bool awayAtTheStart : {false, true}) {
        SCOPED_TRACE(awayAtTheStart ? "unplugged as the mixer started" : "plugged in all along");
        if (awayAtTheStart) {
            device.mustControl("unplug");
        }
        MainWindow window;
        MeterController* input = nullptr;
        ASSERT_NO_FATAL_FAILURE(startShowingLevel(window, input, awayAtTheStart));
        ASSERT_NE(device.mustControl("status").find("meters on"), std::string::npos);
        expectAStallIsRead(window, input);
        window.closeQuietly();
    }
    EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('|')).toStdString();
}

// The device hangs (it takes what it is sent and answers nothing) right after its panel's report
// of the level, which crosses the mixer's change, has left it: the server's read reaches a device
// that answers nothing. During the hang the person and the panel change the level again. The read
// is given up and the mixer ends where the device is, follows its panel after it, and a replug and
// a scene's store and recall leave the device's memory as it was.
TEST_F(SilentDevice, AReadLostInAHangIsGivenUpAndTheMixerEndsWhereTheDeviceIs)
{
    MainWindow window;
    MeterController* input = nullptr;
    ASSERT_NO_FATAL_FAILURE(startShowingLevel(window, input));
    ASSERT_NO_FATAL_FAILURE(personSets(window, 60));
    const size_t readsBefore = readsReceived();

    // The panel's turn and the hang in one go, before the mixer's read can arrive.
    lx62::device::wire::ControlSession panel;
    ASSERT_TRUE(panel.open(device.socketPath()));
    ASSERT_TRUE(panel.send({"set 12 0 30", "silent on"}));
    ASSERT_TRUE(panel.reply(kWaitMs));
    ASSERT_TRUE(panel.reply(kWaitMs));
    ASSERT_NO_FATAL_FAILURE(waitForARead(readsBefore));
    ASSERT_NO_FATAL_FAILURE(personSets(window, 50));
    device.mustControl("set 12 0 90");
    device.mustControl("silent off");

    EXPECT_TRUE(agreeOn(window, 90)) << apart(window);
    device.mustControl("set 12 0 70");
    EXPECT_TRUE(agreeOn(window, 70)) << "a later panel turn: " << apart(window);
    expectReplugAndSceneChangeNothing(window);
    window.closeQuietly();
}

// The device stalls again and again with nothing done, each time just after the mixer's read of it
// reached it (the read's answer held back and lost in the next stall): its memory stays as it was
// and the mixer shows what it holds.
TEST_F(SilentDevice, RepeatedStallsLosingTheReadsChangeNothing)
{
    MainWindow window;
    MeterController* input = nullptr;
    ASSERT_NO_FATAL_FAILURE(startShowingLevel(window, input));
    ASSERT_NO_FATAL_FAILURE(personSets(window, 71));
    ASSERT_NO_FATAL_FAILURE(settle(window, 10));
    const lx62::device::testing::DeviceMemoryValues before = device.memory();

    ASSERT_NO_FATAL_FAILURE(device.stallLosingReads(
        3, kLevel, kChannel, [&] { return input->levelSegments() == 0; },
        [](const std::function<bool()>& done) { return QTest::qWaitFor(done, kWaitMs); }));

    ASSERT_NO_FATAL_FAILURE(settle(window, 10));
    EXPECT_TRUE(agreeOn(window, 71)) << apart(window);
    for (const std::string& difference :
         lx62::device::testing::memoryDifferences(before, device.memory(), {})) {
        ADD_FAILURE() << "after the stalls: " << difference;
    }
    window.closeQuietly();
}

namespace {

// A knob turned on the device while it answers or while it is silent, or a silence with nothing
// turned.
struct TurnCase
{
    const char* label;
    bool silent;
    bool turned;
};

class TurnedOnTheDevice : public SilentDevice, public testing::WithParamInterface<TurnCase>
{
};

} // namespace

TEST_P(TurnedOnTheDevice, OpeningAnotherSceneAsksToSaveWhatTheDeviceChanged)
{
    const TurnCase& turn = GetParam();
    MainWindow window;
    MeterController* input = nullptr;
    ASSERT_NO_FATAL_FAILURE(startShowingLevel(window, input));
    SceneMemory* const scenes = window.areaManager()->setupData()->sceneMemory();
    ASSERT_NE(scenes, nullptr);
    int opened = 0;
    scenes->chooseOpenPath = [&opened](QWidget*, const QString&, const QString&) {
        ++opened;
        return QString();
    };
    QStringList boxes;
    MyMessageBox::setExecHook([&boxes](MyMessageBox& box) {
        boxes.append(box.text());
        if (QAbstractButton* button = box.button(QMessageBox::Cancel))
            button->click();
        return 0;
    });

    if (turn.silent) {
        device.mustControl("log clear");
        device.mustControl("silent on");
        ASSERT_TRUE(QTest::qWaitFor([&] { return input->levelSegments() == 0; }, kWaitMs));
    }
    const int level = turn.turned ? 30 : 77;
    device.mustControl("set 12 0 " + std::to_string(level));
    if (turn.silent) {
        device.mustControl("silent off");
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return device.log() == std::vector<std::string>{message(ModelCommand::DumpRequest3)}; },
            kWaitMs));
        QTest::qWait(500); // for the device's answer, which shows nothing when nothing changed
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return showsLevel(window, level); }, kWaitMs));

    // The person opens another scene file with Ctrl+O.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
    if (turn.turned) {
        EXPECT_EQ(boxes.join(QLatin1Char('|')).toStdString(), "Save changes to Untitled");
        EXPECT_EQ(opened, 0) << "cancelled in the question";
    } else {
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(QLatin1Char('|')).toStdString();
        EXPECT_EQ(opened, 1) << "nothing to save: the open dialog comes at once";
    }
    window.closeQuietly();
}

INSTANTIATE_TEST_SUITE_P(Cases, TurnedOnTheDevice,
                         testing::Values(TurnCase{"WhileItAnswers", false, true},
                                         TurnCase{"WhileItIsSilent", true, true},
                                         TurnCase{"NothingWhileItIsSilent", true, false}),
                         [](const testing::TestParamInfo<TurnCase>& info) { return info.param.label; });
