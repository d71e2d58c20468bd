#pragma once
// A real lx62-device process and the real device-memory component speaking to it, as the emulator-backed
// mixer tests set them up: the fixtures derive from this and add their widgets.
#include "interfaces/ILXParmlink.h"
#include "interfaces/IModelService.h"
#include "interfaces/ModelCommand.h"
#include "platform/com/ComApi.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ServerRegistration.h"
#include "standins/device/tests/DeviceProcess.h"
#include "testsupport/RecordingObservers.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

class EmulatorTest : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(S_OK, lx62::com::registerServer(LX62_PARMLINK_MODULE));
        ASSERT_EQ(S_OK, lx62::com::registerServer(LX62_USBBULK_MODULE));
    }

    // Starts the emulator on a socket of its own and points the component's USB layer at it.
    void startDevice(const std::string& tag)
    {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        const std::string socket = lx62::device::testing::testSocketPath(tag);
        ::setenv("LX62_DEVICE_SOCKET", socket.c_str(), 1);
        ASSERT_TRUE(device.start(socket)) << "lx62-device did not start";
    }

    void createLink()
    {
        ASSERT_EQ(S_OK, CoCreateInstance(PARMLINK_CLSID, nullptr, CLSCTX_INPROC_SERVER, IID_ILXParmlink,
                                         link.putVoid()));
        ASSERT_EQ(S_OK, link->initialize());
        ASSERT_EQ(S_OK, link.as(service));
    }

    // Connects as the editor does and waits until the component's image holds the device's memory.
    void connectAsEditor()
    {
        ASSERT_EQ(S_OK, service->addStatusObserver(status.get()));
        ASSERT_EQ(S_OK, link->connect());
        static const char kEditor[] = "EDITOR\n2.1.1";
        ASSERT_EQ(S_OK, service->sendCommand(ModelCommand::HostMode, nullptr, 0));
        ASSERT_EQ(S_OK, service->sendCommand(ModelCommand::EditorInfo, kEditor, sizeof kEditor));
        ASSERT_EQ(S_OK, service->sendCommand(ModelCommand::DumpRequest3, nullptr, 0));
        roundTrip(); // the dump came before the reply
    }

    // Lets go of the component; whoever created it may then release it.
    void disconnect()
    {
        if (service) {
            service->removeStatusObserver(status.get());
        }
        if (link) {
            link->disconnect();
        }
        service.reset();
        link.reset();
    }

    void stopDevice()
    {
        CoUninitialize();
        device.stop();
    }

    // Once the device answers this version request it has taken everything sent before.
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

    int deviceValue(uint16_t id, uint16_t element)
    {
        return std::stoi(device.mustControl("get " + std::to_string(id) + " " + std::to_string(element)));
    }

    // Waits until the device holds `value` at (id, element).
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

    // A left click at (3, 3) of the widget, as a person gives it.
    static void click(QWidget* widget)
    {
        const QPoint point(3, 3);
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent event(type, point, widget->mapToGlobal(point), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier);
            QApplication::sendEvent(widget, &event);
        }
    }

    lx62::device::testing::DeviceProcess device;
    lx62::com::ComPtr<ILXParmlink> link;
    lx62::com::ComPtr<IModelService> service;
    const lx62::com::ComPtr<lx62::testsupport::RecordingStatusObserver> status =
        lx62::com::make<lx62::testsupport::RecordingStatusObserver>();
    size_t versionRequests = 0;
};
