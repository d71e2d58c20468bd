// The setup view, the tool area and the about view on a fake device memory: the setup pull-downs
// and the control panel, scene recall and the store wait, the file questions, and the firmware
// versions with their time-out, the update entry and closing while a reply arrives.
#include "SceneChunks.h"
#include "mixer/app/binding/ComboBoxController.h"
#include "mixer/app/binding/DialController.h"
#include "mixer/app/binding/LabelController.h"
#include "mixer/app/binding/PushButtonController.h"
#include "mixer/app/binding/SetupData.h"
#include "mixer/app/binding/ToggleButtonController.h"
#include "mixer/app/neighbours/SceneMemory.h"
#include "mixer/app/views/AboutView.h"
#include "mixer/app/views/ChStrip.h"
#include "mixer/app/views/SetupView.h"
#include "mixer/app/views/ToolArea.h"
#include "mixer/app/widgets/CDial.h"
#include "mixer/app/widgets/IgnoreMouseWidget.h"
#include "mixer/app/widgets/MyMessageBox.h"
#include "mixer/update/ConfirmUpdate.h"
#include "mixer/update/SignatureCheck.h"
#include "mixer/update/UpdateServices.h"
#include "mixer/update/UpdateSettings.h"
#include "mixer/update/tests/support/LocalHttpServer.h"
#include "mixer/update/tests/support/TestSigning.h"
#include "mixer/update/tests/support/UiRecorder.h"
#include "mixer/update/tests/support/ZipFixture.h"
#include "testsupport/FakeParmlink.h"

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "protocol/ParamIds.h"

#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using lx62::com::ComPtr;
using lx62::testsupport::FakeParmlink;
namespace param = lx62::protocol::param;

namespace {

using Write = FakeParmlink::Write;

using lx62::mixer::testing::sceneChunk;

class Views : public testing::Test
{
protected:
    Views() : fake(lx62::com::make<FakeParmlink>())
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, system.path());
        SetupData::setComponentFactory(
            [this](REFIID iid, void** object) { return fake->QueryInterface(iid, object); });
        MyMessageBox::setExecHook([this](MyMessageBox& box) {
            boxes.push_back({box.icon(), box.text()});
            box.button(answer)->click();
            return box.result();
        });
        fake->setSceneChunk(sceneChunk(0xA0));
        data = std::make_unique<SetupData>(nullptr);
    }
    ~Views() override
    {
        data.reset();
        MyMessageBox::setExecHook({});
        SetupData::setComponentFactory({});
        SetupView::setLauncher({});
        ToolArea::setDialogRunner({});
    }

    static void settle() { QCoreApplication::processEvents(); }
    std::vector<QString> texts() const
    {
        std::vector<QString> result;
        for (const auto& box : boxes) {
            result.push_back(box.second);
        }
        return result;
    }

    QTemporaryDir system;
    ComPtr<FakeParmlink> fake;
    QMessageBox::StandardButton answer = QMessageBox::Ok;
    std::vector<std::pair<QMessageBox::Icon, QString>> boxes;
    std::unique_ptr<SetupData> data;
};

} // namespace

// --- Setup view ----------------------------------------------------------------------------------

TEST_F(Views, SetupPullDownsWriteTheDeviceAndTheMouseChoices)
{
    SetupView view(nullptr, data.get(), nullptr);
    ChStrip strip(nullptr, 0, data.get());
    settle();
    EXPECT_EQ(view.size(), QSize(481, 474));
    struct Row
    {
        SetupView::PullDown which;
        QPoint at;
        QStringList items;
    };
    const Row rows[] = {
        {SetupView::HpfFrequency, {28, 163}, {"40Hz", "60Hz", "80Hz", "100Hz", "120Hz"}},
        {SetupView::KnobMouseControl, {28, 362}, {"Circular", "Linear"}},
        {SetupView::SliderMouseControl, {28, 413}, {"Touch", "Jump"}},
        {SetupView::Input34Level, {28, 112}, {"+4dBu", "-10dBV"}},
    };
    for (const Row& row : rows) {
        ComboBoxController* box = view.pullDown(row.which);
        EXPECT_EQ(box->geometry(), QRect(row.at, QSize(143, 20)));
        QStringList items;
        for (int index = 0; index < box->count(); ++index) {
            items << box->itemText(index);
        }
        EXPECT_EQ(items, row.items);
    }
    EXPECT_EQ(view.controlPanelButton()->pos(), QPoint(28, 52));
    EXPECT_EQ(view.loopbackButton()->param(), param::PatchLoopbackMode);

    fake->clearLog();
    view.pullDown(SetupView::HpfFrequency)->slotItemSelected(3);
    for (uint16_t element = 0; element < 6; ++element) {
        EXPECT_EQ(fake->peek(param::ChHpfFreq, element), 3) << element;
    }
    fake->deviceChange(param::ChHpfFreq, 0, 1);
    settle();
    EXPECT_EQ(view.pullDown(SetupView::HpfFrequency)->currentIndex(), 1) << "the box follows element 0";

    view.pullDown(SetupView::Input34Level)->slotItemSelected(1);
    EXPECT_EQ(fake->peek(param::HaInputGain, 2), 1);

    ASSERT_EQ(strip.panKnob()->dial()->dragMode(), CDial::AbsoluteAngle);
    view.pullDown(SetupView::KnobMouseControl)->slotItemSelected(1);
    EXPECT_EQ(data->knobMouseControl(), 1);
    EXPECT_EQ(strip.panKnob()->dial()->dragMode(), CDial::Linear);
    EXPECT_EQ(strip.sendModule()->knob()->dial()->dragMode(), CDial::Linear);
    view.pullDown(SetupView::SliderMouseControl)->slotItemSelected(1);
    EXPECT_EQ(data->sliderMouseControl(), 1);

    SetupView again(nullptr, data.get(), nullptr);
    EXPECT_EQ(again.pullDown(SetupView::KnobMouseControl)->currentIndex(), 1);
    EXPECT_EQ(again.pullDown(SetupView::SliderMouseControl)->currentIndex(), 1);
}

TEST_F(Views, TheControlPanelStartsOnlyFromAnAbsoluteConfiguredPath)
{
    std::vector<QString> started;
    SetupView::setLauncher([&started](const QString& program) {
        started.push_back(program);
        return true;
    });
    SetupView view(nullptr, data.get(), nullptr);
    QSettings driver(QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("Zelvane"),
                     QStringLiteral("Zelvane Korvat USB Driver"));
    const QString folder = system.path() + QStringLiteral("/driver/");
    QDir().mkpath(folder);
    QFile program(folder + QStringLiteral("zkusb_cp.exe"));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.write("#!/bin/sh\n");
    program.close();

    struct Case
    {
        const char* what;
        QString path;
        bool executable;
        bool starts;
    };
    const Case cases[] = {
        {"no driver settings", QString(), true, false},
        {"a relative folder", QStringLiteral("driver/"), true, false},
        {"not executable", folder, false, false},
        {"configured", folder, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.path.isNull()) {
            driver.remove(QStringLiteral("Path"));
        } else {
            driver.setValue(QStringLiteral("Path"), c.path);
        }
        driver.sync();
        program.setPermissions(c.executable ? QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                            : QFile::ReadOwner | QFile::WriteOwner);
        started.clear();
        boxes.clear();
        QTest::mouseClick(view.controlPanelButton(), Qt::LeftButton);
        if (c.starts) {
            EXPECT_EQ(started, std::vector<QString>{folder + QStringLiteral("zkusb_cp.exe")});
            EXPECT_TRUE(boxes.empty());
        } else {
            EXPECT_TRUE(started.empty());
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].first, QMessageBox::Critical);
            EXPECT_EQ(boxes[0].second, QStringLiteral("Could not start Control Panel."));
        }
    }
    SetupView::setLauncher([](const QString&) { return false; });
    boxes.clear();
    QTest::mouseClick(view.controlPanelButton(), Qt::LeftButton);
    EXPECT_EQ(texts(), std::vector<QString>{QStringLiteral("Could not start Control Panel.")})
        << "a failed start";
}

// --- Tool area -----------------------------------------------------------------------------------

TEST_F(Views, ToolBarLayoutAndTheManualButtonKeepsToTheRightEdge)
{
    ToolArea tool(nullptr, data.get());
    EXPECT_EQ(tool.size(), QSize(481, 27));
    EXPECT_EQ(tool.sceneList()->geometry(), QRect(QPoint(104, 3), QPoint(252, 22)));
    EXPECT_EQ(tool.sceneList()->count(), 21);
    EXPECT_EQ(tool.sceneNumber()->geometry(), QRect(QPoint(74, 3), QPoint(103, 22)));
    EXPECT_EQ(tool.sceneNumber()->text(), QStringLiteral("1"));
    EXPECT_EQ(tool.storeButton()->pos(), QPoint(253, 3));
    EXPECT_EQ(tool.viewButton(2)->pos(), QPoint(394, 6));
    EXPECT_TRUE(tool.viewButton(0)->isChecked());
    EXPECT_EQ(tool.manualButton()->pos(), QPoint(455, 3));
    tool.show();
    EXPECT_EQ(tool.manualButton()->pos(), QPoint(454, 3));
    tool.setFixedSize(600, 27);
    EXPECT_EQ(tool.manualButton()->pos(), QPoint(573, 3));
}

TEST_F(Views, RecallingAFilledSceneWaitsForTheDeviceAndAnEmptyOneSendsNothing)
{
    SceneMemory* scenes = data->sceneMemory();
    ASSERT_TRUE(scenes->storeScene(4, QStringLiteral("Drums")));
    ToolArea tool(nullptr, data.get());
    tool.slotUpdateSceneList();
    EXPECT_EQ(tool.sceneList()->itemText(4), QStringLiteral("Drums"));

    fake->clearLog();
    tool.sceneList()->slotItemSelected(7);
    EXPECT_TRUE(fake->calls().empty()) << "an empty memory becomes current without traffic";
    EXPECT_EQ(scenes->currentSceneNumber(), 7);
    EXPECT_FALSE(tool.sceneList()->editable);
    EXPECT_FALSE(tool.isWaitingForStore());

    tool.sceneList()->slotItemSelected(4);
    EXPECT_EQ(scenes->currentSceneNumber(), 4);
    EXPECT_TRUE(tool.sceneList()->editable);
    EXPECT_EQ(tool.sceneNumber()->text(), QStringLiteral("4"));
    EXPECT_TRUE(tool.isWaitingForStore());
    EXPECT_EQ(tool.storeTimer().interval(), 10000);
    EXPECT_FALSE(tool.sceneList()->isEnabled());
    EXPECT_FALSE(tool.storeButton()->isEnabled());
    // Greyed, they say why.
    for (QWidget* greyed : std::initializer_list<QWidget*>{tool.sceneList(), tool.storeButton()}) {
        EXPECT_EQ(greyed->toolTip(), QStringLiteral("Waiting for the device to confirm the scene store."));
    }
    tool.finishStore(); // the device's confirmation (event 1007)
    EXPECT_TRUE(tool.sceneList()->isEnabled());
    EXPECT_TRUE(tool.storeButton()->isEnabled());
    EXPECT_TRUE(tool.storeButton()->toolTip().isEmpty());
    EXPECT_TRUE(tool.sceneList()->toolTip().isEmpty());

    // Without a confirmation the wait ends by itself.
    tool.storeTimer().setInterval(30);
    tool.sceneList()->slotItemSelected(4);
    EXPECT_FALSE(tool.sceneList()->isEnabled());
    EXPECT_TRUE(QTest::qWaitFor([&tool] { return tool.sceneList()->isEnabled(); }, 2000));

    // A recall the device memory refuses: the warning, and the list back on the current scene.
    ASSERT_TRUE(scenes->storeScene(9, QStringLiteral("Keys")));
    scenes->setCurrentSceneNumber(4);
    tool.slotUpdateSceneList();
    fake->setSceneLoadResult(E_FAIL);
    boxes.clear();
    tool.sceneList()->slotItemSelected(9);
    EXPECT_EQ(texts(), std::vector<QString>{QStringLiteral("Failed to recall scene")});
    EXPECT_EQ(boxes.at(0).first, QMessageBox::Warning);
    EXPECT_EQ(scenes->currentSceneNumber(), 4);
    EXPECT_EQ(tool.sceneList()->currentIndex(), 4);
    EXPECT_EQ(tool.sceneNumber()->text(), QStringLiteral("4"));
}

TEST_F(Views, TheStoreWaitNeverReenablesControlsWhileTheWindowIsMasked)
{
    ToolArea tool(nullptr, data.get());
    tool.slotSendStoreSceneCommand();
    data->setBlind(true); // the device went away during the wait
    tool.finishStore();
    EXPECT_FALSE(tool.sceneList()->isEnabled());
    EXPECT_FALSE(tool.storeButton()->isEnabled());
    EXPECT_FALSE(tool.fileButton()->isEnabled());
    data->setBlind(false);
    EXPECT_TRUE(tool.sceneList()->isEnabled());
    EXPECT_TRUE(tool.storeButton()->isEnabled());

    tool.slotSendStoreSceneCommand();
    data->setBlind(true);
    data->setBlind(false); // lifted while the store still waits
    EXPECT_FALSE(tool.sceneList()->isEnabled());
    EXPECT_FALSE(tool.storeButton()->isEnabled());
    EXPECT_TRUE(tool.fileButton()->isEnabled());
    EXPECT_TRUE(tool.closeButton()->isEnabled());
    tool.finishStore();
    EXPECT_TRUE(tool.sceneList()->isEnabled());
}

TEST_F(Views, ViewKeysActOnlyWhileTheBarIsUsable)
{
    ToolArea tool(nullptr, data.get());
    data->setBlind(true);
    tool.slotSetupViewSelected();
    EXPECT_EQ(data->viewType(), 0);
    data->setBlind(false);
    tool.slotSetupViewSelected();
    EXPECT_EQ(data->viewType(), 1);
    EXPECT_TRUE(tool.viewButton(1)->isChecked());
    tool.slotAboutViewSelected();
    EXPECT_EQ(data->viewType(), 2);
    data->setViewType(0);
    EXPECT_TRUE(tool.viewButton(0)->isChecked());
    EXPECT_FALSE(tool.viewButton(2)->isChecked());
}

TEST_F(Views, StoreDialogRunsModallyAndItsRequestStartsTheWait)
{
    ToolArea tool(nullptr, data.get());
    QDialog* seen = nullptr;
    ToolArea::setDialogRunner([&](QDialog* dialog) {
        seen = dialog;
        EXPECT_EQ(tool.storeDialog(), dialog);
        QMetaObject::invokeMethod(dialog, "sendStoreSceneCommand");
        dialog->close();
        return 0;
    });
    tool.slotSceneStoreButtonClicked();
    EXPECT_NE(seen, nullptr);
    EXPECT_EQ(tool.storeDialog(), nullptr);
    EXPECT_TRUE(tool.isWaitingForStore());
    seen = nullptr;
    tool.slotSceneStoreButtonClicked();
    EXPECT_EQ(seen, nullptr) << "no second store while the list waits";
}

TEST_F(Views, OpeningAFileOverUnsavedScenesAsksFirst)
{
    SceneMemory* scenes = data->sceneMemory();
    int chooserCalls = 0;
    scenes->chooseOpenPath = [&chooserCalls](QWidget*, const QString&, const QString&) {
        ++chooserCalls;
        return QString();
    };
    ToolArea tool(nullptr, data.get());
    fake->setModified(true);
    answer = QMessageBox::Cancel;
    tool.slotFileOpen();
    EXPECT_EQ(texts(), std::vector<QString>{QStringLiteral("Save changes to Untitled")});
    EXPECT_EQ(chooserCalls, 0) << "Cancel aborts the open";
    answer = QMessageBox::No;
    tool.slotFileOpen();
    EXPECT_EQ(chooserCalls, 1);

    answer = QMessageBox::No;
    boxes.clear();
    tool.slotInitializeScene();
    EXPECT_EQ(texts(), std::vector<QString>{QStringLiteral("Initialize all scenes?")});
}

// --- About view ----------------------------------------------------------------------------------

TEST(AboutVersions, FirmwareAndDriverVersionsPackIntoTheUpdateRecord)
{
    const std::pair<QString, uint32_t> firmware[] = {
        {QStringLiteral("V1.02"), 0x01020000u},  {QStringLiteral("Main V2.10b"), 0x020A0000u},
        {QStringLiteral("1.5"), 0x01050000u},    {QStringLiteral("V3.x"), 0u},
        {QStringLiteral("garbage"), 0u},         {QString(), 0u},
        {QStringLiteral("V1.2.3"), 0x01020000u},
    };
    for (const auto& [text, packed] : firmware) {
        EXPECT_EQ(AboutView::parseFirmwareVersion(text), packed) << text.toStdString();
    }
    EXPECT_EQ(AboutView::parseThreePartVersion(QStringLiteral("1.9.8")), 0x01090800u);
    EXPECT_EQ(AboutView::parseThreePartVersion(QStringLiteral("2.1")), 0x02010000u);
    EXPECT_EQ(AboutView::parseThreePartVersion(QStringLiteral("1.999.1")), 0x01E70100u)
        << "each number keeps to its byte";
}

TEST_F(Views, AboutViewShowsTheRepliedVersionsAndTheirTimeOut)
{
    AboutView view(nullptr, data.get(), nullptr);
    EXPECT_EQ(view.size(), QSize(481, 474));
    EXPECT_EQ(view.titleLabel()->text(), QStringLiteral("Panorel LX62 V2.1.1"));
    EXPECT_EQ(view.valueLabel(2)->geometry(), QRect(QPoint(60, 147), QPoint(179, 161)));
    EXPECT_FALSE(view.updateButton()->isEnabled());
    view.requestTimer().setInterval(50);
    EXPECT_TRUE(QTest::qWaitFor(
        [this] {
            const std::vector<std::string> calls = fake->calls();
            return std::find(calls.begin(), calls.end(), "command 9 0 ") != calls.end();
        },
        5000))
        << "the version request";

    ASSERT_TRUE(
        QTest::qWaitFor([&view] { return view.valueLabel(0)->text() == "cannot get version."; }, 2000));
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(view.valueLabel(row)->text(), QStringLiteral("cannot get version."));
    }
    EXPECT_EQ(view.nameLabel(1)->text(), QStringLiteral("Main"));
    EXPECT_FALSE(view.updateButton()->isEnabled());

    // A late reply without the Main text replaces the rows and leaves Main's slot empty.
    fake->reportVersions(u"V1.00", nullptr, u"V1.04");
    settle();
    EXPECT_EQ(view.nameLabel(0)->text(), QStringLiteral("Boot"));
    EXPECT_EQ(view.valueLabel(0)->text(), QStringLiteral("V1.00"));
    EXPECT_EQ(view.nameLabel(1)->text(), QStringLiteral("Sub"));
    EXPECT_EQ(view.valueLabel(1)->text(), QStringLiteral("V1.04"));
    EXPECT_TRUE(view.valueLabel(2)->text().isEmpty());
    EXPECT_TRUE(view.updateButton()->isEnabled());

    QSettings(QSettings::NativeFormat, QSettings::SystemScope, QStringLiteral("Zelvane"),
              QStringLiteral("Zelvane Korvat USB Driver/env"))
        .setValue(QStringLiteral("version"), QStringLiteral("1.9.8"));
    const std::array<uint32_t, 5> installed = view.installedVersions();
    EXPECT_EQ(installed, (std::array<uint32_t, 5>{0x01000000u, 0u, 0x01040000u, 0x01090800u, 0u}))
        << "fixed slots: the Sub version stays Sub's";
}

TEST_F(Views, ClosingTheAboutViewDuringVersionRepliesDoesNotHang)
{
    std::atomic<bool> stop{false};
    std::thread device([this, &stop] {
        while (!stop) {
            fake->reportVersions(u"V1.00", u"V1.02", u"V1.04");
        }
    });
    for (int round = 0; round < 200; ++round) {
        auto view = std::make_unique<AboutView>(nullptr, data.get(), nullptr);
        if (round % 10 == 0) {
            settle();
        }
    }
    stop = true;
    device.join();
    EXPECT_EQ(fake->statusObserverCount(), 0);
}

TEST_F(Views, TheUpdateEntryAsksTheUpdateServerAndUnblocksWhenItEnds)
{
    lx62::update::testing::LocalHttpServer http;
    const QString list = QStringLiteral("/shared/xml/LX62.xml");
    http.setRoute(list, lx62::update::testing::HttpResponse::ok(
                            "<?xml version=\"1.0\"?><update><os type=\"linux64\"></os></update>"));
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Zelvane"),
              QStringLiteral("LX Editor"))
        .setValue(QStringLiteral("updateURL62"), http.url(list));
    lx62::update::testing::UiRecorder ui;

    AboutView view(nullptr, data.get(), nullptr);
    fake->reportVersions(u"V1.00", u"V1.02", u"V1.04");
    settle();
    ASSERT_TRUE(view.updateButton()->isEnabled());
    QSignalSpy finished(view.confirmUpdate(), &ConfirmUpdate::finish);
    QTest::mouseClick(view.updateButton(), Qt::LeftButton);
    EXPECT_TRUE(data->isBlind());
    EXPECT_TRUE(data->isBlindLocked());
    EXPECT_FALSE(view.overlay()->isHidden());
    EXPECT_EQ(view.confirmUpdate()->installedVersions()[1], 0x01020000u);
    data->setBlind(false);
    EXPECT_TRUE(data->isBlind()) << "nothing else lifts the blind during the check";

    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(http.hits(list), 1);
    EXPECT_FALSE(data->isBlindLocked());
    EXPECT_FALSE(data->isBlind());
    EXPECT_TRUE(view.overlay()->isHidden());
    EXPECT_FALSE(view.updateButton()->isChecked());
    EXPECT_TRUE(UpdateServices::current().isDeviceConnected() == (fake->isConnected() == S_OK));

    // While the device is handed over the blind stays after the check.
    data->setReleased(true);
    QTest::mouseClick(view.updateButton(), Qt::LeftButton);
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_TRUE(data->isBlind());
}

TEST_F(Views, TheUpdateEntryInstallsANewerSignedPackageFromTheServer)
{
    using namespace lx62::update::testing;
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    const TestKeys keys = TestKeys::generate();
    keys.install();
    UpdateSettings::setDownloadFolder(work.path());
    const QString script = work.path() + QStringLiteral("/script");
    const QString record = work.path() + QStringLiteral("/started.txt");
    ASSERT_TRUE(writeRecordingScript(script, record, 0));
    QFile scriptFile(script);
    ASSERT_TRUE(scriptFile.open(QIODevice::ReadOnly));
    const QByteArray installer = scriptFile.readAll();
    const QString zip = work.path() + QStringLiteral("/package.zip");
    ASSERT_TRUE(writeZip(zip, {fileEntry("setup.run", installer),
                               fileEntry("setup.run.sig", SignatureCheck::sign(installer, keys.secretKey))}));
    QFile zipFile(zip);
    ASSERT_TRUE(zipFile.open(QIODevice::ReadOnly));

    LocalHttpServer http;
    const QString list = QStringLiteral("/shared/xml/LX62.xml");
    http.setRoute(QStringLiteral("/pkg/LX62Tools.zip"), HttpResponse::ok(zipFile.readAll()));
    http.setRoute(
        list,
        HttpResponse::ok(
            "<?xml version=\"1.0\"?><update><os type=\"linux64\">"
            "<updater type=\"software\" key=\"Tools\" ver=\"09000000\" ver1=\"09000000\" ver2=\"09000000\" "
            "name=\"LX62 Tools\"><file>" +
            http.url(QStringLiteral("/pkg/LX62Tools.zip")).toUtf8() + "</file></updater></os></update>"));
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Zelvane"),
              QStringLiteral("LX Editor"))
        .setValue(QStringLiteral("updateURL62"), http.url(list));
    UiRecorder ui;

    // Starting the installer asks the application to close, which deletes the view.
    QPointer<AboutView> view = new AboutView(nullptr, data.get(), nullptr);
    ASSERT_EQ(S_OK, fake->connect()) << "the update goes on only with the device there";
    fake->reportVersions(u"V1.00", u"V1.02", u"V1.04");
    settle();
    ASSERT_TRUE(view->updateButton()->isEnabled());
    QTest::mouseClick(view->updateButton(), Qt::LeftButton);
    ASSERT_TRUE(waitForRecord(record, 30000));
    QFile started(record);
    ASSERT_TRUE(started.open(QIODevice::ReadOnly));
    EXPECT_TRUE(
        started.readAll().startsWith((work.path() + QStringLiteral("/LX62Tools/setup.run")).toUtf8()));
    delete view.data();
}

TEST_F(Views, TheCreditsOpenFromTheHotSpotAndAnyPressClosesThem)
{
    AboutView view(nullptr, data.get(), nullptr);
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(100, 300));
    EXPECT_EQ(view.easterEgg(), nullptr);
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(365, 340));
    ASSERT_NE(view.easterEgg(), nullptr);
    EXPECT_EQ(view.easterEgg()->geometry(), QRect(200, 80, 300, 250));
    const std::vector<EasterEgg::Line> lines = view.easterEgg()->lines();
    ASSERT_EQ(lines.size(), 16u);
    EXPECT_EQ(lines[0].position, 255);
    EXPECT_EQ(lines[1].position, 280);
    EXPECT_EQ(lines[15].position - lines[14].position, 15);
    EXPECT_EQ(lines[14].position - lines[13].position, 40);
    view.easterEgg()->updateEgg();
    EXPECT_EQ(view.easterEgg()->lines()[0].position, 254);
    EXPECT_EQ(view.easterEgg()->lines()[0].colour.alpha(), 0) << "the fade starts below 250";

    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(365, 340));
    EXPECT_EQ(view.easterEgg(), nullptr) << "a press on the hot spot closes, it does not reopen";
    QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier, QPoint(365, 340));
    ASSERT_NE(view.easterEgg(), nullptr);
    EXPECT_EQ(EasterEgg::credits(QStringLiteral("LX354")).size(), 14);
    EXPECT_EQ(EasterEgg::credits(QStringLiteral("LX99")).size(), 15);
}
