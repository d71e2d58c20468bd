// The effect windows on the emulated device through the real device-memory component: the effect
// manager switches a channel strip on within the device's resources and opens its window, a dial
// of the panel reaches the device, and a preset saved and loaded puts the device's values back.
#include "EmulatorTest.h"
#include "PanelDials.h"
#include "TestEffectHub.h"

#include "mixer/app/binding/TextSliderController.h"
#include "mixer/app/effects/EffectWindow.h"
#include "mixer/app/widgets/MyMessageBox.h"
#include "mixer/scenes/effects/EffectManager.h"
#include "mixer/scenes/effects/MasterEffectManager.h"
#include "platform/com/ComPtr.h"
#include "protocol/ParamIds.h"
#include "protocol/ParamTable.h"
#include "protocol/SysExMessages.h"
#include "standins/device/HexText.h"
#include "standins/fxpanels/PanelLayout.h"

#include <QAbstractSlider>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using lx62::com::ComPtr;
using lx62::mixer::testing::FieldText;
using lx62::mixer::testing::panelDial;
using lx62::mixer::testing::unlikeTheDefault;
namespace p = lx62::protocol::param;

namespace {

class EffectWindowOnDevice : public EmulatorTest
{
protected:
    void SetUp() override
    {
        EffectWindow::setPanelFolder(QStringLiteral(LX62_FX_PANEL_DIR));
        ASSERT_NO_FATAL_FAILURE(startDevice("fxwindow"));
        ASSERT_NO_FATAL_FAILURE(createLink());
        ASSERT_NO_FATAL_FAILURE(connectAsEditor());
        hub = std::make_unique<TestEffectHub>(link.get(), service.get());
        manager = std::make_unique<EffectManager>(hub.get());
        manager->setWindowFactory(&EffectWindow::create);
    }

    void TearDown() override
    {
        if (master) {
            master->deleteWindow();
        }
        master.reset();
        if (manager) {
            manager->deleteWindows();
        }
        manager.reset();
        hub.reset();
        QCoreApplication::sendPostedEvents();
        disconnect();
        stopDevice();
    }

    // Switches the channel strip on for `channel` and opens its window; the FX unit it got. The
    // device has taken the insert when it returns: it moves its units as it does, so a knob turned
    // on its panel before would land on a unit about to change.
    EffectWindow* openChannelStrip(int channel, int& unit)
    {
        if (!manager->setEffectOn(channel, true) ||
            !QTest::qWaitFor([&] { return manager->isEffectInserted(channel); }, 5000)) {
            return nullptr;
        }
        roundTrip();
        if (HasFatalFailure()) {
            return nullptr;
        }
        unit = manager->fxUnitOf(channel);
        manager->setEditState(channel, 2);
        return dynamic_cast<EffectWindow*>(manager->effectWindow(channel));
    }

    // Saves the window's preset to `path`; the messages it showed.
    static QStringList savePreset(EffectWindow* window, const QString& path)
    {
        EffectWindow::setFileChoosers(
            {}, [&](QWidget*, const QString&, const QString&, const QString&) { return path; });
        QStringList messages;
        MyMessageBox::setExecHook([&](MyMessageBox& box) {
            messages << box.text();
            return int(QMessageBox::Ok);
        });
        window->fileSave();
        EffectWindow::setFileChoosers({}, {});
        MyMessageBox::setExecHook({});
        return messages;
    }

    void deviceSet(uint16_t id, int unit, int value)
    {
        device.mustControl("set " + std::to_string(id) + " " + std::to_string(unit) + " " +
                           std::to_string(value));
    }

    // Waits until the device-memory component holds `value` at (id, element).
    bool linkHolds(uint16_t id, uint16_t element, int value)
    {
        return QTest::qWaitFor(
            [&] {
                int32_t held = 0;
                return link->getValue(id, element, &held, 0) == S_OK && held == value;
            },
            5000);
    }

    // The parameter writes the device took from the mixer until now, as "name element value".
    std::vector<std::string> deviceHeardWrites()
    {
        roundTrip(); // everything sent before has arrived
        std::vector<std::string> writes;
        for (const std::string& line : device.log()) {
            const auto bytes = lx62::device::parseHexText(line);
            const auto change = bytes ? lx62::protocol::sysex::readParamChange(*bytes) : std::nullopt;
            if (change) {
                writes.push_back(std::string(lx62::protocol::kParamTable[change->param].name) + " " +
                                 std::to_string(change->element) + " " + std::to_string(change->value));
            }
        }
        return writes;
    }

    // Every dial of the window's panel shows what the device holds for it at `element`; the
    // differences otherwise.
    std::vector<std::string> dialsUnlikeDevice(EffectWindow* window, uint16_t element)
    {
        return lx62::mixer::testing::dialsUnlikeDevice(window != nullptr ? window->currentEditor() : nullptr,
                                                       [&](uint16_t id) { return deviceValue(id, element); });
    }

    std::unique_ptr<TestEffectHub> hub;
    std::unique_ptr<EffectManager> manager;
    std::unique_ptr<MasterEffectManager> master;
};

} // namespace

TEST_F(EffectWindowOnDevice, PanelEditReachesTheDeviceAndPresetRestoresIt)
{
    constexpr int kChannel = 3;
    ASSERT_TRUE(manager->setEffectOn(kChannel, true)) << "the channel strip fits the device's resources";
    ASSERT_TRUE(QTest::qWaitFor([&] { return manager->isEffectInserted(kChannel); }, 5000));
    const int unit = manager->fxUnitOf(kChannel);
    manager->setEditState(kChannel, 2);
    auto* window = dynamic_cast<EffectWindow*>(manager->effectWindow(kChannel));
    ASSERT_NE(window, nullptr) << "the manager opened the window";
    ASSERT_NE(window->currentEditor(), nullptr) << "with the channel strip panel";
    QWidget* editor = window->currentEditor();

    QAbstractSlider* drive = panelDial(editor, p::FxCompDrive);
    ASSERT_NE(drive, nullptr);
    const int edited = drive->minimum() + (drive->maximum() - drive->minimum()) / 3;
    drive->setValue(edited);
    EXPECT_TRUE(deviceHolds(p::FxCompDrive, uint16_t(unit), edited)) << "the panel's edit reached the device";

    // Saved, changed at the device, loaded: the device holds the saved value again.
    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/OnDevice.vstpreset");
    const QStringList messages = savePreset(window, path);
    ASSERT_TRUE(messages.isEmpty()) << messages.join(';').toStdString();
    device.mustControl("set " + std::to_string(p::FxCompDrive) + " " + std::to_string(unit) + " " +
                       std::to_string(drive->minimum()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return drive->value() == drive->minimum(); }, 5000))
        << "the dial follows the device";
    ASSERT_TRUE(window->loadPresetFile(path));
    EXPECT_TRUE(deviceHolds(p::FxCompDrive, uint16_t(unit), edited)) << "the preset reached the device";
    EXPECT_TRUE(QTest::qWaitFor([&] { return drive->value() == edited; }, 5000));
}

// The device recomputes the 17 morph-driven parameters whenever the morph position is written; a
// preset holding values edited away from the morph rows must still come back whole.
TEST_F(EffectWindowOnDevice, PresetRestoresEveryValueTheMorphPositionDrives)
{
    int unit = 0;
    EffectWindow* window = openChannelStrip(2, unit);
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->currentEditor(), nullptr);
    const auto element = uint16_t(unit);

    constexpr int kSavedPosition = 45;
    deviceSet(p::FxMorphValue, unit, kSavedPosition);
    ASSERT_TRUE(linkHolds(p::FxMorphValue, element, kSavedPosition));
    std::map<uint16_t, int> saved{{p::FxMorphValue, kSavedPosition}};
    for (const uint16_t id : lx62::protocol::kMorphControlledParams) {
        const auto& descriptor = lx62::protocol::kParamTable[id];
        const int fromRows = deviceValue(id, element);
        const int span = descriptor.maximum - descriptor.minimum + 1;
        ASSERT_GE(span, 3) << descriptor.name;
        // A value the morph rows do not give at this position.
        saved[id] = descriptor.minimum + (fromRows - descriptor.minimum + span / 3) % span;
        deviceSet(id, unit, saved[id]);
    }
    for (const auto& [id, value] : saved) {
        ASSERT_TRUE(linkHolds(id, element, value)) << lx62::protocol::kParamTable[id].name;
    }
    QTemporaryDir folder;
    const QString path = folder.path() + QStringLiteral("/Edited.vstpreset");
    const QStringList messages = savePreset(window, path);
    ASSERT_TRUE(messages.isEmpty()) << messages.join(';').toStdString();

    // Another morph position moves every driven value away from the saved ones.
    deviceSet(p::FxMorphValue, unit, 0);
    ASSERT_TRUE(linkHolds(p::FxMorphValue, element, 0));
    ASSERT_TRUE(window->loadPresetFile(path));
    roundTrip();
    for (const auto& [id, value] : saved) {
        const char* name = lx62::protocol::kParamTable[id].name;
        EXPECT_TRUE(deviceHolds(id, element, value))
            << name << ": the device holds " << deviceValue(id, element) << ", the preset " << value;
        EXPECT_TRUE(linkHolds(id, element, value)) << name << " in the device-memory component";
    }
}

// Opening a window, or the panel a type change brings, is no turn of a knob: the device hears
// nothing, and every window shows the device's values from the start. The channel strip's window
// edits the FX unit of its channel (here the second) and never touches another.
TEST_F(EffectWindowOnDevice, OpeningEachWindowKindWritesNothingAndShowsTheDevice)
{
    namespace fx = lx62::fxpanels;
    constexpr int kStripChannel = 1; // on FX unit 2 (element 1); channel 0 holds unit 1
    constexpr int kAmpChannel = 3;
    constexpr int kAmpType = 2; // Lead
    master = std::make_unique<MasterEffectManager>(hub.get());
    master->setWindowFactory(&EffectWindow::create);

    // The device as a person left it: effects inserted, types chosen, every panel value moved.
    deviceSet(p::ChFxInsPrePatch, 0, 1);
    deviceSet(p::ChFxInsPrePatch, kStripChannel, 2);
    deviceSet(p::ChGtrFxInsPrePatch, kAmpChannel, 1);
    deviceSet(p::GtrFxType, 0, kAmpType);
    deviceSet(p::FxRevType, 0, 1);
    hub->setChFxType(kAmpChannel, 1 + kAmpType);
    struct Target
    {
        fx::PanelLayout layout;
        int element;
    };
    const std::vector<Target> targets{{fx::channelStripLayout(), 0},
                                      {fx::channelStripLayout(), 1},
                                      {fx::guitarAmpLayout(kAmpType), 0},
                                      {fx::sonarisLayout(1), 0},
                                      {fx::sonarisLayout(2), 0}};
    for (const Target& target : targets) {
        std::vector<uint16_t> ids = target.layout.params();
        // The morph position sets the values it drives: it goes first.
        std::stable_partition(ids.begin(), ids.end(), [](uint16_t id) { return id == p::FxMorphValue; });
        for (const uint16_t id : ids) {
            deviceSet(id, target.element, unlikeTheDefault(id, target.element));
        }
    }
    ASSERT_TRUE(linkHolds(p::FxRevType, 0, 1));
    for (const Target& target : targets) {
        for (const uint16_t id : target.layout.params()) {
            ASSERT_TRUE(linkHolds(id, uint16_t(target.element), deviceValue(id, uint16_t(target.element))))
                << lx62::protocol::kParamTable[id].name;
        }
    }
    device.mustControl("log clear");

    manager->setEditState(kStripChannel, 2);
    manager->setEditState(kAmpChannel, 2);
    master->setWindowState(8, 2);
    auto* strip = dynamic_cast<EffectWindow*>(manager->effectWindow(kStripChannel));
    auto* amp = dynamic_cast<EffectWindow*>(manager->effectWindow(kAmpChannel));
    auto* reverb = dynamic_cast<EffectWindow*>(master->window());
    ASSERT_TRUE(strip != nullptr && amp != nullptr && reverb != nullptr) << "every window opened";
    ASSERT_TRUE(strip->currentEditor() && amp->currentEditor() && reverb->currentEditor());
    EXPECT_EQ(dialsUnlikeDevice(strip, 1), std::vector<std::string>{}) << "the strip window";
    EXPECT_EQ(dialsUnlikeDevice(amp, 0), std::vector<std::string>{}) << "the amp window";
    EXPECT_EQ(dialsUnlikeDevice(reverb, 0), std::vector<std::string>{}) << "the reverb window";

    // The reverb type changed on the device: the window shows the new type's panel.
    deviceSet(p::FxRevType, 0, 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return reverb->reverbType() == 2; }, 5000));
    EXPECT_EQ(dialsUnlikeDevice(reverb, 0), std::vector<std::string>{}) << "the plate's panel";

    EXPECT_EQ(deviceHeardWrites(), std::vector<std::string>{}) << "the device heard no turn";
}

namespace {

// A device value and what the plug-in's own editor and tables read for it, units included.
struct ShownValue
{
    uint16_t param;
    int value;
    const char* text;
};

std::vector<FieldText> fieldTexts(const std::vector<ShownValue>& rows)
{
    std::vector<FieldText> texts;
    for (const ShownValue& row : rows) {
        texts.push_back({row.param, [row](int held) {
                             return held == row.value ? std::string(row.text)
                                                      : "(the device holds " + std::to_string(held) + ")";
                         }});
    }
    return texts;
}

} // namespace

// Each knob of the strip and amp windows reads its value as the plug-in does, in its unit and on
// its scale, under the plug-in's name, and the amps' knobs stand in their plug-in's order. The texts
// are worked out from the plug-ins' laws for values unlike the device's defaults.
TEST_F(EffectWindowOnDevice, EveryKnobReadsItsValueInThePluginsUnitAndOrder)
{
    constexpr int kStripChannel = 1; // FX unit 2
    constexpr int kStripUnit = 1;
    const std::vector<ShownValue> strip{
        {p::FxMorphValue, 45, "45"}, // first: the position sets the values it drives
        {p::FxCompDrive, 130, "6.50"},
        {p::FxCompThreshOfst, 40, "-12.00dB"}, // 0.2 x step - 20 dB
        {p::FxCompRatio, 87, "11.0"},
        {p::FxCompKnee, 2, "Hard"},
        {p::FxCompAttack, 83, "0.200ms"},
        {p::FxCompRelease, 200, "184.0ms"},
        {p::FxCompMakeupOfst, 150, "0.750"}, // the share of the gain reduction given back
        {p::FxCompScFreq, 84, "2.00kHz"},
        {p::FxCompScGain, 250, "7.0dB"},
        {p::FxCompScQual, 12, "1.00"},
        {p::FxEqLsvFreq, 40, "160.0Hz"},
        {p::FxEqLsvGain, 100, "-8.0dB"},
        {p::FxEqMidFreq, 112, "10.0kHz"},
        {p::FxEqMidGain, 360, "18.0dB"},
        {p::FxEqMidQual, 60, "16.00"},
        {p::FxEqHsvFreq, 124, "20.0kHz"},
        {p::FxEqHsvGain, 0, "-18.0dB"},
        {p::FxEqPeqGain, 190, "1.0dB"},
    };
    const std::vector<ShownValue> lead{
        {p::GtrFxLeadSensitivity, 1, "Low"}, {p::GtrFxLeadPreAmp, 73, "7.3"},
        {p::GtrFxLeadMaster, 20, "2.0"},     {p::GtrFxLeadTreble, 0, "0.0"},
        {p::GtrFxLeadMiddle, 100, "10.0"},   {p::GtrFxLeadBass, 55, "5.5"},
        {p::GtrFxLeadPresence, 35, "3.5"},
        {p::GtrFxLeadOutput, 80, "-8.0dB"}, // 40 log10(80 / 127)
    };
    // Row by row, left to right, as each plug-in's editor places them (the cabinet has no plug-in
    // knob and follows); the strip's side chain and morph under the plug-in's parameter names. The
    // strip's editor: its compressor column (Attack, Release, Ratio, Knee), Drive beside it, the side
    // chain's Q, F, G from the top, the equaliser's bands from the left with the mid's Q on top; the
    // threshold and make-up, which it has no knob for, come after its Drive.
    const std::vector<std::string> stripOrder{
        "ATTACK",       "RELEASE",      "RATIO",        "KNEE",   "DRIVE",     "THRESH", "MAKE-UP",
        "SIDE CHAIN Q", "SIDE CHAIN F", "SIDE CHAIN G", "MORPH",  "LOW F",     "LOW G",  "MID Q",
        "MID F",        "MID G",        "HIGH F",       "HIGH G", "TOTAL GAIN"};
    const std::vector<std::vector<std::string>> ampOrders{
        {"CHORUS", "SPEED", "DEPTH", "VOLUME", "DISTORTION", "TREBLE", "MIDDLE", "BASS", "PRESENCE", "BLEND",
         "OUTPUT", "SPEAKER", "AIR", "MIC"},
        {"TYPE", "GAIN", "TREBLE", "MIDDLE", "BASS", "PRESENCE", "OUTPUT", "SPEAKER", "AIR", "MIC"},
        {"TYPE", "GAIN", "MASTER", "TREBLE", "MIDDLE", "BASS", "PRESENCE", "OUTPUT", "SPEAKER", "AIR", "MIC"},
        {"AMP TYPE", "GAIN", "MASTER", "TREBLE", "MIDDLE", "BASS", "PRESENCE", "OUTPUT", "SPEAKER", "AIR", "MIC"},
    };

    deviceSet(p::ChFxInsPrePatch, 0, 1);
    deviceSet(p::ChFxInsPrePatch, kStripChannel, 2);
    for (const ShownValue& row : strip) {
        deviceSet(row.param, kStripUnit, row.value);
    }
    for (const ShownValue& row : lead) {
        deviceSet(row.param, 0, row.value);
    }
    for (const ShownValue& row : strip) {
        ASSERT_TRUE(linkHolds(row.param, kStripUnit, row.value)) << lx62::protocol::kParamTable[row.param].name;
    }
    for (const ShownValue& row : lead) {
        ASSERT_TRUE(linkHolds(row.param, 0, row.value)) << lx62::protocol::kParamTable[row.param].name;
    }

    manager->setEditState(kStripChannel, 2);
    auto* stripWindow = dynamic_cast<EffectWindow*>(manager->effectWindow(kStripChannel));
    ASSERT_TRUE(stripWindow != nullptr && stripWindow->currentEditor() != nullptr);
    EXPECT_EQ(lx62::mixer::testing::fieldsUnlike(stripWindow->currentEditor(), fieldTexts(strip),
                                                 [&](uint16_t id) { return deviceValue(id, kStripUnit); }),
              std::vector<std::string>{})
        << "the strip window";
    EXPECT_EQ(lx62::mixer::testing::knobNamesInReadingOrder(stripWindow->currentEditor()), stripOrder);

    // One channel of each amp model, each in its model's window.
    for (int ampType = 0; ampType < 4; ++ampType) {
        SCOPED_TRACE("amp type " + std::to_string(ampType));
        const int channel = 2 + ampType;
        deviceSet(p::ChGtrFxInsPrePatch, channel, 1);
        hub->setChFxType(channel, 1 + ampType);
        manager->setEditState(channel, 2);
        auto* amp = dynamic_cast<EffectWindow*>(manager->effectWindow(channel));
        ASSERT_TRUE(amp != nullptr && amp->currentEditor() != nullptr);
        EXPECT_EQ(lx62::mixer::testing::knobNamesInReadingOrder(amp->currentEditor()),
                  ampOrders[std::size_t(ampType)]);
        if (ampType == 2) {
            EXPECT_EQ(lx62::mixer::testing::fieldsUnlike(amp->currentEditor(), fieldTexts(lead),
                                                         [&](uint16_t id) { return deviceValue(id, 0); }),
                      std::vector<std::string>{})
                << "the lead amp's window";
        }
    }

    // The reverb's knobs in its plug-in's PARAMETERS box, column by column (its Mix, which the box
    // leaves out, closes the row), the returns after them, each level read in dB.
    const std::vector<ShownValue> reverbLevels{
        {p::FxRevBus1Level, 103, "0.00dB"},
        {p::FxRevBus2Level, 80, "-5.75dB"},
    };
    for (const ShownValue& row : reverbLevels) {
        deviceSet(row.param, 0, row.value);
        ASSERT_TRUE(linkHolds(row.param, 0, row.value)) << lx62::protocol::kParamTable[row.param].name;
    }
    master = std::make_unique<MasterEffectManager>(hub.get());
    master->setWindowFactory(&EffectWindow::create);
    master->setWindowState(8, 2);
    auto* reverb = dynamic_cast<EffectWindow*>(master->window());
    ASSERT_TRUE(reverb != nullptr && reverb->currentEditor() != nullptr);
    EXPECT_EQ(lx62::mixer::testing::knobNamesInReadingOrder(reverb->currentEditor()),
              (std::vector<std::string>{"REVERB TIME", "INITIAL DELAY", "DECAY", "ROOM SIZE", "DIFFUSION",
                                        "MIX", "HPF", "LPF", "HIGH RATIO", "LOW RATIO", "LOW FREQ", "LEVEL 1",
                                        "LEVEL 2"}));
    EXPECT_EQ(lx62::mixer::testing::fieldsUnlike(reverb->currentEditor(), fieldTexts(reverbLevels),
                                                 [&](uint16_t id) { return deviceValue(id, 0); }),
              std::vector<std::string>{})
        << "the reverb window";
}

// The reverb's low ratio runs on past 1.0 to 1.4: the device's 11 to 14 show as their tenths in the
// reverb window, and a ratio typed there reaches the device as its value.
TEST_F(EffectWindowOnDevice, ReverbLowRatioShowsItsTenthsUpTo14AndTakesThemTyped)
{
    master = std::make_unique<MasterEffectManager>(hub.get());
    master->setWindowFactory(&EffectWindow::create);
    deviceSet(p::FxRevType, 0, 1);      // room
    deviceSet(p::FxRevLowRatio, 0, 14); // the top of its range
    ASSERT_TRUE(linkHolds(p::FxRevLowRatio, 0, 14));
    master->setWindowState(8, 2);
    auto* reverb = dynamic_cast<EffectWindow*>(master->window());
    ASSERT_TRUE(reverb != nullptr && reverb->currentEditor() != nullptr);
    // The panel module carries its own copy of the controller classes: found by name, not by type.
    auto* found =
        reverb->currentEditor()->findChild<QWidget*>(QStringLiteral("field%1").arg(p::FxRevLowRatio));
    ASSERT_TRUE(found != nullptr &&
                QLatin1String(found->metaObject()->className()) == "TextSliderController");
    auto* field = static_cast<TextSliderController*>(found);
    const auto shows = [&](const char* text) {
        return QTest::qWaitFor([&] { return field->text() == QLatin1String(text); }, 5000);
    };
    EXPECT_TRUE(shows("1.4")) << field->text().toStdString();
    deviceSet(p::FxRevLowRatio, 0, 11);
    EXPECT_TRUE(shows("1.1")) << field->text().toStdString();

    device.mustControl("log clear");
    QTest::mouseDClick(field, Qt::LeftButton, Qt::NoModifier, field->rect().center());
    ASSERT_NE(field->editor(), nullptr);
    field->editor()->setText(QStringLiteral("1.3"));
    QTest::keyClick(field->editor(), Qt::Key_Return);
    EXPECT_TRUE(shows("1.3")) << field->text().toStdString();
    EXPECT_EQ(deviceHeardWrites(), std::vector<std::string>{"FxRevLowRatio 0 13"});
}
