// The effect windows on the emulated device through the real device-memory component: the effect
// manager switches a channel strip on within the device's resources and opens its window, a dial
// of the panel reaches the device, and a preset saved and loaded puts the device's values back.
#include "TestEffectHub.h"

#include "interfaces/ILXParmlink.h"
#include "interfaces/IModelService.h"
#include "interfaces/ModelCommand.h"
#include "mixer/app/effects/EffectWindow.h"
#include "mixer/app/widgets/MyMessageBox.h"
#include "mixer/scenes/effects/EffectManager.h"
#include "platform/com/ComApi.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ServerRegistration.h"
#include "protocol/ParamIds.h"
#include "standins/device/tests/DeviceProcess.h"
#include "testsupport/RecordingObservers.h"

#include <QAbstractSlider>
#include <QApplication>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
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

class EffectWindowOnDevice : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(S_OK, lx62::com::registerServer(LX62_PARMLINK_MODULE));
        ASSERT_EQ(S_OK, lx62::com::registerServer(LX62_USBBULK_MODULE));
    }

    void SetUp() override
    {
        EffectWindow::setPanelFolder(QStringLiteral(LX62_FX_PANEL_DIR));
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        const std::string socket = lx62::device::testing::testSocketPath("fxwindow");
        ::setenv("LX62_DEVICE_SOCKET", socket.c_str(), 1);
        ASSERT_TRUE(device.start(socket)) << "lx62-device did not start";
        ASSERT_EQ(S_OK, CoCreateInstance(PARMLINK_CLSID, nullptr, CLSCTX_INPROC_SERVER, IID_ILXParmlink,
                                         link.putVoid()));
        ASSERT_EQ(S_OK, link->initialize());
        ASSERT_EQ(S_OK, link.as(service));
        ASSERT_EQ(S_OK, service->addStatusObserver(status.get()));
        ASSERT_EQ(S_OK, link->connect());
        static const char kEditor[] = "EDITOR\n2.1.1";
        ASSERT_EQ(S_OK, service->sendCommand(ModelCommand::HostMode, nullptr, 0));
        ASSERT_EQ(S_OK, service->sendCommand(ModelCommand::EditorInfo, kEditor, sizeof kEditor));
        ASSERT_EQ(S_OK, service->sendCommand(ModelCommand::DumpRequest3, nullptr, 0));
        roundTrip();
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
        if (service) {
            service->removeStatusObserver(status.get());
        }
        if (link) {
            link->disconnect();
        }
        service.reset();
        link.reset();
        CoUninitialize();
        device.stop();
    }

    void roundTrip()
    {
        ASSERT_EQ(S_OK, service->sendCommand(ModelCommand::VersionRequest, nullptr, 0));
        ++versionRequests;
        ASSERT_TRUE(status->calls.waitForMatches(
            [](const lx62::testsupport::StatusCall& call) {
                return call.kind == static_cast<uint32_t>(StatusKind::VersionInfo);
            },
            versionRequests))
            << "no version reply";
    }

    bool deviceHolds(uint16_t id, uint16_t element, int value)
    {
        return QTest::qWaitFor(
            [&] {
                const auto reply =
                    device.control("get " + std::to_string(id) + " " + std::to_string(element));
                return reply && reply->ok && reply->text == std::to_string(value);
            },
            5000);
    }

    lx62::device::testing::DeviceProcess device;
    ComPtr<ILXParmlink> link;
    ComPtr<IModelService> service;
    ComPtr<lx62::testsupport::RecordingStatusObserver> status =
        lx62::com::make<lx62::testsupport::RecordingStatusObserver>();
    int versionRequests = 0;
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
    EffectWindow::setFileChoosers(
        {}, [&](QWidget*, const QString&, const QString&, const QString&) { return path; });
    QStringList messages;
    MyMessageBox::setExecHook([&](MyMessageBox& box) {
        messages << box.text();
        return int(QMessageBox::Ok);
    });
    window->fileSave();
    EffectWindow::setFileChoosers({}, {});
    ASSERT_TRUE(messages.isEmpty()) << messages.join(';').toStdString();
    device.mustControl("set " + std::to_string(p::FxCompDrive) + " " + std::to_string(unit) + " " +
                       std::to_string(drive->minimum()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return drive->value() == drive->minimum(); }, 5000))
        << "the dial follows the device";
    ASSERT_TRUE(window->loadPresetFile(path));
    EXPECT_TRUE(deviceHolds(p::FxCompDrive, uint16_t(unit), edited)) << "the preset reached the device";
    EXPECT_TRUE(QTest::qWaitFor([&] { return drive->value() == edited; }, 5000));
    MyMessageBox::setExecHook({});
}

int main(int argc, char** argv)
{
    Q_INIT_RESOURCE(mixer_app_images);
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
