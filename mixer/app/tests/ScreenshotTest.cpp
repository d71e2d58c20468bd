// A screenshot of the main window as the X server shows it (under Xvfb), running on the emulated
// device through the real components, saved as a PNG for a person to look at.
#include "mixer/app/shell/AreaManager.h"
#include "mixer/app/shell/MainWindow.h"
#include "platform/com/ComApi.h"
#include "platform/com/InprocServer.h"
#include "platform/com/ServerRegistration.h"
#include "platform/kernel/tests/ChildProcess.h"
#include "standins/device/tests/DeviceProcess.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <dlfcn.h>
#include <memory>

TEST(MainWindowScreenshot, ShowsTheMixerOnTheDevice)
{
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run under Xvfb";
    ASSERT_EQ(S_OK, lx62::com::registerServer(LX62_PARMLINK_MODULE));
    ASSERT_EQ(S_OK, lx62::com::registerServer(LX62_USBBULK_MODULE));
    lx62::device::testing::DeviceProcess device;
    const std::string socket = lx62::device::testing::testSocketPath("screenshot");
    ::setenv("LX62_DEVICE_SOCKET", socket.c_str(), 1);
    ::setenv("LX62_HANDOVER_PREFIX", lx62::kernel::testing::uniqueName("screenshot").c_str(), 1);
    ASSERT_TRUE(device.start(socket));

    CoInitialize(nullptr);
    QImage shot;
    {
        MainWindow window;
        ASSERT_TRUE(window.hasDeviceComponent());
        window.start(QString());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_TRUE(QTest::qWaitFor(
            [&window] { return !window.isReleased() && window.areaManager()->maskWidget() == nullptr; },
            10000));
        QTest::qWait(200);
        shot = window.screen()->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    }
    CoUninitialize();

    const QString folder = QStringLiteral(LX62_SCREENSHOT_DIR);
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/panorel-lx62.png");
    ASSERT_TRUE(shot.save(path));
    std::printf("screenshot: %s\n", path.toLocal8Bit().constData());

    EXPECT_EQ(shot.size(), QSize(485, 504));
    // Unmasked: the mixer area shows the background artwork, and the DAW/master area is black.
    EXPECT_EQ(QColor(shot.pixel(50, 100)), QColor(0x26, 0x26, 0x26));
    EXPECT_EQ(QColor(shot.pixel(400, 200)), QColor(Qt::black));
}

int main(int argc, char** argv)
{
    Q_INIT_RESOURCE(mixer_app_images);
    // Private home, settings and runtime folders: nothing of the user's is touched.
    const char* work = std::getenv("LX62_TEST_WORK");
    const QString root =
        (work != nullptr && *work != '\0' ? QString::fromLocal8Bit(work)
                                          : QDir::tempPath() + QStringLiteral("/lx62-shot")) +
        QStringLiteral("/isolated");
    QDir(root).removeRecursively();
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"}) {
        const QString path = root + QLatin1Char('/') + QString::fromLatin1(name);
        QDir().mkpath(path);
        qputenv(name, path.toLocal8Bit());
    }
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
