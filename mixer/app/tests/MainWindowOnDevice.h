#pragma once
// The whole main window on the device emulator under the X server, with the real effect windows:
// shown, running on the device, every box it brings up noted (and answered OK), none expected at
// the end. The fixtures of the session and every-control tests derive from this.
#include "MixerOnDevice.h"
#include "StartedWindow.h"
#include "mixer/app/binding/SetupData.h"
#include "mixer/app/effects/EffectWindow.h"
#include "mixer/app/shell/AreaManager.h"
#include "mixer/app/shell/MainWindow.h"
#include "mixer/app/views/ChStrip.h"
#include "mixer/app/views/EffectModule.h"
#include "mixer/app/views/MixerArea.h"
#include "mixer/app/widgets/MyMessageBox.h"
#include "mixer/scenes/effects/EffectManager.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

class MainWindowOnDevice : public MixerOnDevice
{
protected:
    explicit MainWindowOnDevice(std::string tag) : MixerOnDevice(std::move(tag)) {}

    static void SetUpTestSuite()
    {
        MixerOnDevice::SetUpTestSuite();
        EffectWindow::setPanelFolder(QStringLiteral(LX62_FX_PANEL_DIR));
        EffectWindows::setDefaultFactory(&EffectWindow::create);
    }

    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run under Xvfb";
        MixerOnDevice::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        beforeTheWindow();
        MyMessageBox::setExecHook([this](MyMessageBox& box) {
            messages.append(box.text());
            return int(QMessageBox::Ok);
        });
        window = std::make_unique<MainWindow>();
        ASSERT_TRUE(window->hasDeviceComponent());
        if (!placedByWindowManager) {
            window->move(0, 0);
        }
        window->start(QString());
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        ASSERT_TRUE(lx62::mixer::testing::waitRunning(*window, kWindowWaitMs));
    }

    void TearDown() override
    {
        window.reset();
        MyMessageBox::setExecHook({});
        EXPECT_TRUE(messages.isEmpty()) << messages.join(QLatin1Char('|')).toStdString();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // What the device holds before the window starts.
    virtual void beforeTheWindow() {}

    EffectManager* effects() { return window->areaManager()->setupData()->effectManager(); }

    // The effect slot of an input channel's strip.
    EffectModule* slot(int channel)
    {
        MixerArea* mixer = window->areaManager()->mixerArea();
        ChStrip* strip =
            channel % 2 == 0 ? mixer->unit(channel / 2)->stripA() : mixer->unit(channel / 2)->stripB();
        return strip->effectModule();
    }

    static constexpr int kWindowWaitMs = 10000;

    std::unique_ptr<MainWindow> window;
    QStringList messages;
    // The main window goes where the window manager puts it, as at a first start.
    bool placedByWindowManager = false;
};
