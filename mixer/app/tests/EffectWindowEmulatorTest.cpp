// The effect windows on the emulated device through the real device-memory component: the effect
// manager switches a channel strip on within the device's resources and opens its window, a dial
// of the panel reaches the device, and a preset saved and loaded puts the device's values back.
#include "EmulatorTest.h"
#include "TestEffectHub.h"

#include "mixer/app/effects/EffectWindow.h"
#include "mixer/app/widgets/MyMessageBox.h"
#include "mixer/scenes/effects/EffectManager.h"
#include "platform/com/ComPtr.h"
#include "protocol/ParamIds.h"
#include "protocol/ParamTable.h"

#include <QAbstractSlider>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <string>

using lx62::com::ComPtr;
namespace p = lx62::protocol::param;

namespace {

QAbstractSlider* dial(QWidget* editor, uint16_t param)
{
    QWidget* control =
        editor != nullptr ? editor->findChild<QWidget*>(QStringLiteral("dial%1").arg(param)) : nullptr;
    return control != nullptr ? control->findChild<QAbstractSlider*>() : nullptr;
}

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
        if (manager) {
            manager->deleteWindows();
        }
        manager.reset();
        hub.reset();
        QCoreApplication::sendPostedEvents();
        disconnect();
        stopDevice();
    }

    // Switches the channel strip on for `channel` and opens its window; the FX unit it got.
    EffectWindow* openChannelStrip(int channel, int& unit)
    {
        if (!manager->setEffectOn(channel, true) ||
            !QTest::qWaitFor([&] { return manager->isEffectInserted(channel); }, 5000)) {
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
        device.mustControl("set " + std::to_string(id) + " " + std::to_string(unit) + " " + std::to_string(value));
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

    std::unique_ptr<TestEffectHub> hub;
    std::unique_ptr<EffectManager> manager;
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

    QAbstractSlider* drive = dial(editor, p::FxCompDrive);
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
