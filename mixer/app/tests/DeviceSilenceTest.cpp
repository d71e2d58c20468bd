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
#include "mixer/app/shell/AreaManager.h"
#include "mixer/app/shell/MainWindow.h"
#include "mixer/app/widgets/MyMessageBox.h"
#include "platform/com/ComApi.h"
#include "platform/com/ServerRegistration.h"
#include "platform/kernel/tests/ChildProcess.h"
#include "server/link/SysExEncoder.h"
#include "standins/device/HexText.h"
#include "standins/device/tests/DeviceProcess.h"

#include <QAbstractButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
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
        EXPECT_TRUE(
            QTest::qWaitFor([&] { return input->levelSegments() == 0 && input->peakSegments() == 0; }, kWaitMs))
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
