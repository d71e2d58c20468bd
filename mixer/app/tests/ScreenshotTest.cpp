// A screenshot of the main window as the X server shows it (under Xvfb), running on the emulated
// device through the real components, saved as a PNG for a person to look at.
#include "StartedWindow.h"
#include "mixer/app/binding/ComboBoxController.h"
#include "mixer/app/binding/DialController.h"
#include "mixer/app/binding/FaderController.h"
#include "mixer/app/binding/PopupMenuBoxController2.h"
#include "mixer/app/binding/PushButtonController.h"
#include "mixer/app/binding/SetupData.h"
#include "mixer/app/binding/ToggleButtonController.h"
#include "mixer/app/effects/EffectWindow.h"
#include "mixer/app/shell/AreaManager.h"
#include "mixer/app/shell/JapaneseTexts.h"
#include "mixer/app/shell/MainWindow.h"
#include "mixer/app/views/AboutView.h"
#include "mixer/app/views/ChStrip.h"
#include "mixer/app/views/EffectModule.h"
#include "mixer/app/views/MixerArea.h"
#include "mixer/app/views/ToolArea.h"
#include "mixer/app/widgets/IgnoreMouseWidget.h"
#include "mixer/app/widgets/MenuBox.h"
#include "mixer/app/widgets/MyMessageBox.h"
#include "mixer/scenes/effects/EffectManager.h"
#include "mixer/scenes/effects/IEffectHub.h"
#include "mixer/scenes/effects/MasterEffectManager.h"
#include "platform/com/ComApi.h"
#include "platform/com/InprocServer.h"
#include "platform/com/ServerRegistration.h"
#include "platform/kernel/tests/ChildProcess.h"
#include "standins/device/tests/DeviceProcess.h"
#include "testsupport/ShownOnScreen.h"
#include "testsupport/TestFolders.h"
#include <QLabel>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QImage>
#include <QLocale>
#include <QMenu>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTextLayout>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <memory>

namespace {

// The main window's tests run on the emulated device through the real components.
class MainWindowOnTheDevice : public testing::Test
{
protected:
    // Registers the components, starts the device on a socket of its own and initialises COM.
    void startDevice(const char* name)
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run under Xvfb";
        ASSERT_EQ(S_OK, lx62::com::registerServer(LX62_PARMLINK_MODULE));
        ASSERT_EQ(S_OK, lx62::com::registerServer(LX62_USBBULK_MODULE));
        const std::string socket = lx62::device::testing::testSocketPath(name);
        ::setenv("LX62_DEVICE_SOCKET", socket.c_str(), 1);
        ::setenv("LX62_HANDOVER_PREFIX", lx62::kernel::testing::uniqueName(name).c_str(), 1);
        ASSERT_TRUE(device.start(socket));
        CoInitialize(nullptr);
        comInitialized = true;
    }

    void TearDown() override
    {
        if (comInitialized) {
            CoUninitialize();
        }
    }

    // Starts and shows the window, and waits until it has the device and no mask.
    static void showConnected(MainWindow& window)
    {
        window.start(QString());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(lx62::mixer::testing::waitRunning(window, 10000));
    }

    lx62::device::testing::DeviceProcess device;
    bool comInitialized = false;
};

} // namespace

TEST_F(MainWindowOnTheDevice, ScreenshotsOfEveryViewPluggedAndUnplugged)
{
    ASSERT_NO_FATAL_FAILURE(startDevice("screenshot"));
    const QString folder = QString::fromStdString(lx62::testing::screenshotFolder().string());
    QDir().mkpath(folder);
    {
        MainWindow window;
        ASSERT_TRUE(window.hasDeviceComponent());
        ASSERT_NO_FATAL_FAILURE(showConnected(window));
        SetupData* data = window.areaManager()->setupData();
        const auto shoot = [&](int view, const QString& name) {
            data->setViewType(view);
            if (view == 2) {
                // The about view asks the device for its versions: it is settled once the answer
                // (or, unplugged, the request's time-out) has filled the rows.
                EXPECT_TRUE(QTest::qWaitFor(
                    [&window] {
                        auto* about = window.areaManager()->findChild<AboutView*>();
                        return about != nullptr && !about->valueLabel(0)->text().isEmpty() &&
                               !about->requestTimer().isActive();
                    },
                    AboutView::kRequestTimeoutMs + 5000))
                    << name.toStdString() << ": the version rows stay empty";
            }
            QImage shot;
            EXPECT_TRUE(lx62::testing::grabWhenDrawn(window, shot)) << name.toStdString() << ": not drawn";
            const QString path = folder + QStringLiteral("/") + name + QStringLiteral(".png");
            EXPECT_TRUE(shot.save(path));
            std::printf("screenshot: %s\n", path.toLocal8Bit().constData());
            return shot;
        };
        // The device's own state: a few values moved so that the strips show more than defaults.
        for (const char* command :
             {"set 12 0 90", "set 12 3 64", "set 15 1 8", "set 14 2 100", "set 40 0 1", "set 0 4 1"}) {
            device.control(command);
        }
        const QImage mixer = shoot(0, QStringLiteral("panorel-lx62"));
        EXPECT_EQ(mixer.size(), QSize(485, 504));
        EXPECT_NE(QColor(mixer.pixel(400, 200)), QColor(0x11, 0x11, 0x11)) << "not masked";
        // Each fader runs in a slot with a scale beside it, down to the bottom of its travel.
        FaderController* fader = window.areaManager()->mixerArea()->unit(0)->stripA()->fader();
        const QPoint faderTop = fader->mapTo(&window, QPoint(0, 0));
        const int centre = faderTop.x() + fader->knobWidth() / 2;
        const int lowest = faderTop.y() + fader->height() - fader->knobHeight() / 2 - 2;
        EXPECT_EQ(QColor(mixer.pixel(centre - 1, lowest)), QColor(0x0a, 0x0a, 0x0a)) << "the slot";
        EXPECT_EQ(QColor(mixer.pixel(centre + 2, lowest)), QColor(0x4a, 0x4a, 0x4a)) << "its lit edge";
        EXPECT_EQ(QColor(mixer.pixel(centre - 6, lowest + 1)), QColor(0x9a, 0x9a, 0x9a)) << "the scale's end mark";
        // "48V" is legible: its capitals are at least six pixels tall.
        const QImage phantom(QStringLiteral(":/images/lx_back_48v.png"));
        int textRows = 0;
        for (int y = 0; y < 10; ++y) {
            bool lit = false;
            for (int x = 0; x < phantom.width(); ++x) {
                lit = lit || qGray(phantom.pixel(x, y)) > 0x70;
            }
            textRows += lit ? 1 : 0;
        }
        EXPECT_GE(textRows, 6);

        // The whole X screen with a pop-up list open, as a person without a compositing manager sees it.
        PopupMenuBoxController2* type = window.areaManager()->mixerArea()->unit(0)->stripA()->effectModule()->typeBox();
        QTest::mouseClick(type, Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([type] { return type->popup() != nullptr && type->popup()->isVisible(); }, 5000));
        if (type->popup() != nullptr) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(type->popup()));
            QImage list;
            EXPECT_TRUE(lx62::testing::grabWhenDrawn(*type->popup(), list)) << "the pop-up list is not drawn";
            const QString screenPath = folder + QStringLiteral("/screen-with-popup.png");
            EXPECT_TRUE(window.screen()->grabWindow(0).save(screenPath));
            std::printf("screenshot: %s\n", screenPath.toLocal8Bit().constData());
            type->popup()->close();
        }

        const QImage setup = shoot(1, QStringLiteral("panorel-lx62-setup"));
        const QImage about = shoot(2, QStringLiteral("panorel-lx62-about"));
        EXPECT_NE(setup, mixer);
        EXPECT_NE(about, setup);
        if (auto* view = window.areaManager()->findChild<AboutView*>()) {
            EXPECT_TRUE(view->updateButton()->isEnabled()) << "the device answered: the update check is offered";
            EXPECT_GT(view->updateButton()->geometry().top(), view->valueLabel(2)->geometry().bottom())
                << "the update button lies below the third version row";
            EXPECT_FALSE(view->overlay()->geometry().intersects(view->valueLabel(2)->geometry()));
            // The credits spot is hidden: it looks like the background around it.
            const QPoint spot = view->mapTo(&window, QPoint(366, 341));
            EXPECT_EQ(QColor(about.pixel(spot)), QColor(about.pixel(spot - QPoint(30, 0))));
        } else {
            ADD_FAILURE() << "no about view";
        }

        device.mustControl("unplug");
        ASSERT_TRUE(
            QTest::qWaitFor([&window] { return window.areaManager()->maskWidget() != nullptr; }, 10000));
        const QImage unplugged = shoot(0, QStringLiteral("panorel-lx62-unplugged"));
        EXPECT_EQ(QColor(unplugged.pixel(240, 300)), QColor(0x11, 0x11, 0x11)) << "the no-device mask";
        // The scene field keeps its box; the file and store buttons look as disabled as they are.
        ToolArea* tools = window.areaManager()->toolArea();
        const QRect field(tools->sceneList()->mapTo(&window, QPoint(0, 0)), tools->sceneList()->size());
        EXPECT_EQ(QColor(unplugged.pixel(field.left() + 100, field.top() + 2)), QColor(Qt::black));
        for (QWidget* button : {static_cast<QWidget*>(tools->fileButton()), static_cast<QWidget*>(tools->storeButton())}) {
            const QRect area(button->mapTo(&window, QPoint(0, 0)), button->size());
            EXPECT_FALSE(button->isEnabled());
            EXPECT_NE(unplugged.copy(area), mixer.copy(area)) << "a disabled button looks disabled";
        }
        shoot(1, QStringLiteral("panorel-lx62-setup-unplugged"));
        shoot(2, QStringLiteral("panorel-lx62-about-unplugged"));
        device.mustControl("plug");
        ASSERT_TRUE(
            QTest::qWaitFor([&window] { return window.areaManager()->maskWidget() == nullptr; }, 10000));
    }
}

// The panel and the mouse reach each other: a knob turned on the emulated device's panel moves the
// control in the window, and a fader dragged with the pointer changes the device's value.
TEST_F(MainWindowOnTheDevice, PanelKnobsMoveControlsAndMouseDragsReachTheDevice)
{
    ASSERT_NO_FATAL_FAILURE(startDevice("panel"));
    {
        MainWindow window;
        ASSERT_NO_FATAL_FAILURE(showConnected(window));
        ChStrip* strip = window.areaManager()->mixerArea()->unit(1)->stripA(); // input 3
        device.mustControl("set 15 2 -9");
        EXPECT_TRUE(QTest::qWaitFor([strip] { return strip->panKnob()->value() == -9; }, 5000))
            << "the pan knob follows the panel";

        FaderController* fader = strip->fader();
        ASSERT_TRUE(QTest::qWaitFor([fader] { return fader->knobOffset() > 0; }, 5000));
        const QPoint grip(fader->width() / 2, fader->knobOffset() + fader->knobHeight() / 2);
        QTest::mousePress(fader, Qt::LeftButton, Qt::NoModifier, grip);
        for (int step = 1; step <= 8; ++step) {
            QTest::mouseMove(fader, grip - QPoint(0, 8 * step));
        }
        QTest::mouseRelease(fader, Qt::LeftButton, Qt::NoModifier, grip - QPoint(0, 64));
        const int shown = fader->value();
        EXPECT_GT(shown, 0);
        EXPECT_TRUE(QTest::qWaitFor(
            [this, shown] {
                const auto reply = device.control("get 12 2");
                return reply && reply->ok && reply->text == std::to_string(shown);
            },
            5000))
            << "the device holds the dragged level " << shown;
    }
}

// The three kinds of effect window, opened as the strips' and the master unit's buttons open them,
// with the project's panels: the channel strip, a guitar amp and the reverb.
TEST_F(MainWindowOnTheDevice, ScreenshotsOfEachKindOfEffectWindow)
{
    ASSERT_NO_FATAL_FAILURE(startDevice("fxshot"));
    EffectWindow::setPanelFolder(QStringLiteral(LX62_FX_PANEL_DIR));
    EffectWindows::setDefaultFactory(&EffectWindow::create);

    const QString folder = QString::fromStdString(lx62::testing::screenshotFolder().string());
    QDir().mkpath(folder);
    {
        MainWindow window;
        window.move(0, 0);
        ASSERT_NO_FATAL_FAILURE(showConnected(window));
        // A few values away from their defaults, as a session leaves them.
        for (const char* command : {"set 44 0 40", "set 47 0 3", "set 57 0 20", "set 59 0 -30", "set 66 0 70",
                                    "set 71 0 45", "set 122 0 90", "set 126 0 80"}) {
            device.control(command);
        }
        SetupData* data = window.areaManager()->setupData();
        EffectManager* effects = data->effectManager();
        const auto shoot = [&](IEffectWindow* effect, const QString& name) {
            auto* shown = dynamic_cast<EffectWindow*>(effect);
            EXPECT_NE(shown, nullptr) << name.toStdString();
            if (shown == nullptr) {
                return;
            }
            EXPECT_NE(shown->currentEditor(), nullptr) << name.toStdString() << ": no panel";
            shown->raiseWindow();
            EXPECT_TRUE(QTest::qWaitForWindowExposed(shown));
            QImage shot;
            EXPECT_TRUE(lx62::testing::grabWhenDrawn(*shown, shot)) << name.toStdString() << ": not drawn";
            const QString path = folder + QStringLiteral("/") + name + QStringLiteral(".png");
            EXPECT_TRUE(shot.save(path));
            EXPECT_EQ(shot.size(), shown->size());
            std::printf("screenshot: %s\n", path.toLocal8Bit().constData());
        };

        ASSERT_TRUE(effects->setEffectOn(0, true));
        ASSERT_TRUE(QTest::qWaitFor([effects] { return effects->isEffectInserted(0); }, 5000));
        effects->setEditState(0, 2);
        shoot(effects->effectWindow(0), QStringLiteral("effect-window-channel-strip"));
        // Unplugged and plugged again: the strip shows the device's effect, E opens its window again.
        device.mustControl("unplug");
        EXPECT_TRUE(QTest::qWaitFor([effects] { return effects->effectWindow(0) == nullptr; }, 10000));
        device.mustControl("plug");
        EXPECT_TRUE(QTest::qWaitFor([&window] { return window.areaManager()->maskWidget() == nullptr; }, 10000));
        EffectModule* slot = window.areaManager()->mixerArea()->unit(0)->stripA()->effectModule();
        EXPECT_TRUE(slot->onOffButton()->isChecked());
        QTest::mouseClick(slot->editButton(), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([effects] { return effects->effectWindow(0) != nullptr; }, 10000));
        if (auto* again = dynamic_cast<EffectWindow*>(effects->effectWindow(0))) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(again));
            QImage shown;
            EXPECT_TRUE(lx62::testing::grabWhenDrawn(*again, shown)) << "the effect window is not drawn";
            const QString screenPath = folder + QStringLiteral("/screen-replugged-effect-window.png");
            EXPECT_TRUE(window.screen()->grabWindow(0).save(screenPath));
            std::printf("screenshot: %s\n", screenPath.toLocal8Bit().constData());
        }
        effects->setEditState(0, 1);

        data->effectHub()->setChFxType(2, 2); // Crunch
        ASSERT_TRUE(effects->setEffectOn(2, true));
        ASSERT_TRUE(QTest::qWaitFor([effects] { return effects->isEffectInserted(2); }, 5000));
        effects->setEditState(2, 2);
        shoot(effects->effectWindow(2), QStringLiteral("effect-window-guitar-amp"));
        effects->setEditState(2, 1);

        MasterEffectManager* master = data->masterEffectManager();
        master->setWindowState(MasterEffectManager::kMasterChannel, 2);
        shoot(master->window(), QStringLiteral("effect-window-reverb"));
        master->setWindowState(MasterEffectManager::kMasterChannel, 1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

namespace {

// The texts of `text` that the font (with the fonts the system falls back on) has no glyph for:
// those a person would see as empty boxes.
QString withoutGlyphs(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    QString missing;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        for (const quint32 glyph : run.glyphIndexes()) {
            if (glyph == 0) {
                missing = text;
            }
        }
    }
    return missing;
}

} // namespace

// Under a Japanese locale (LANG=ja_JP.UTF-8) the program speaks Japanese: its file menu and a
// question box, each in Japanese glyphs of a font the system has (not the empty boxes of a missing
// one), saved as pictures.
TEST_F(MainWindowOnTheDevice, ScreenshotsUnderAJapaneseLocale)
{
    ASSERT_EQ(QLocale::system().language(), QLocale::Japanese) << "run with LANG=ja_JP.UTF-8";
    ASSERT_FALSE(QFontDatabase::families(QFontDatabase::Japanese).isEmpty())
        << "no font has Japanese glyphs: scripts/setup.sh installs fonts-ipafont-gothic";
    QTranslator qtTexts;
    QTranslator ownTexts;
    installJapaneseTranslations(qtTexts, ownTexts);
    ASSERT_FALSE(ownTexts.isEmpty()) << "the Japanese translation was not installed";
    ASSERT_NO_FATAL_FAILURE(startDevice("screenshot-ja"));
    const QString folder = QString::fromStdString(lx62::testing::screenshotFolder().string());
    QDir().mkpath(folder);
    MainWindow window;
    ASSERT_NO_FATAL_FAILURE(showConnected(window));
    ToolArea* tools = window.areaManager()->toolArea();

    // The file menu, as the File button opens it, on the whole screen.
    QStringList entries;
    QTimer::singleShot(0, [&] {
        ASSERT_TRUE(
            QTest::qWaitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }, 5000));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QImage drawn;
        EXPECT_TRUE(lx62::testing::grabWhenDrawn(*menu, drawn)) << "the menu is not drawn";
        const QString path = folder + QStringLiteral("/panorel-lx62-ja-file-menu.png");
        EXPECT_TRUE(window.screen()->grabWindow(0).save(path));
        std::printf("screenshot: %s\n", path.toLocal8Bit().constData());
        for (const QAction* action : menu->actions()) {
            if (!action->isSeparator()) {
                entries << action->text();
                EXPECT_EQ(withoutGlyphs(action->text(), menu->font()), QString());
            }
        }
        menu->close();
    });
    QTest::mouseClick(tools->fileButton(), Qt::LeftButton, Qt::NoModifier,
                      tools->fileButton()->rect().center());
    EXPECT_EQ(entries, (QStringList{QStringLiteral("開く(&O)"), QStringLiteral("保存(&S)"),
                                    QStringLiteral("シーンのインポート(&I)"),
                                    QStringLiteral("すべてのシーンを初期化(&A)")}));

    // The question before every scene is emptied, as the menu's last entry asks it; answered No.
    QString asked;
    MyMessageBox::setExecHook([&](MyMessageBox& box) {
        box.show();
        QImage drawn;
        EXPECT_TRUE(lx62::testing::grabWhenDrawn(box, drawn)) << "the box is not drawn";
        const QString path = folder + QStringLiteral("/panorel-lx62-ja-message-box.png");
        EXPECT_TRUE(drawn.save(path));
        std::printf("screenshot: %s\n", path.toLocal8Bit().constData());
        asked = box.text();
        EXPECT_EQ(withoutGlyphs(box.text(), box.font()), QString());
        for (const QAbstractButton* button : box.buttons()) {
            EXPECT_EQ(withoutGlyphs(button->text(), button->font()), QString());
        }
        box.hide();
        return int(QMessageBox::No);
    });
    QMetaObject::invokeMethod(tools, "slotInitializeScene");
    MyMessageBox::setExecHook({});
    EXPECT_EQ(asked, QStringLiteral("すべてのシーンを初期化しますか?"));
}

int main(int argc, char** argv)
{
    Q_INIT_RESOURCE(mixer_app_images);
    Q_INIT_RESOURCE(mixer_app_translations);
    const lx62::testing::WorkFolder work("lx62-shot");
    lx62::testing::isolateUserFolders(work);
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
