// Every kind of control bound to a parameter of the real device-memory component, with a real
// lx62-device process playing the LX62: a change made at the device moves the control and is not
// sent back; a change made with the control reaches the device once.
#include "EmulatorTest.h"

#include "mixer/app/binding/ComboBoxController.h"
#include "mixer/app/binding/CustomComboBoxController.h"
#include "mixer/app/binding/DialController.h"
#include "mixer/app/binding/FaderController.h"
#include "mixer/app/binding/LabelController.h"
#include "mixer/app/binding/PopupMenuBoxController2.h"
#include "mixer/app/binding/TextSliderController.h"
#include "mixer/app/binding/ToggleButtonController.h"
#include "mixer/app/widgets/CDial.h"

#include "platform/com/ComPtr.h"
#include "protocol/ParamIds.h"
#include "server/link/SysExEncoder.h"
#include "standins/device/HexText.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

using lx62::com::ComPtr;
namespace param = lx62::protocol::param;

static void loadArtwork()
{
    Q_INIT_RESOURCE(mixer_app_images);
}

namespace {

std::string paramChange(uint16_t id, uint16_t element, int32_t value)
{
    const ParamChangeCommand change{id, element, value, 0};
    std::vector<uint8_t> bytes;
    lx62::server::SysExEncoder::build(ModelCommand::ParamChange, &change, sizeof change, bytes);
    return lx62::device::toHexText(bytes);
}

std::string memoryRequest()
{
    std::vector<uint8_t> bytes;
    lx62::server::SysExEncoder::build(ModelCommand::DumpRequest3, nullptr, 0, bytes);
    return lx62::device::toHexText(bytes);
}

void key(QWidget* widget, int code)
{
    QKeyEvent event(QEvent::KeyPress, code, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

class EmulatorBinding : public EmulatorTest
{
protected:
    static void SetUpTestSuite()
    {
        loadArtwork();
        EmulatorTest::SetUpTestSuite();
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(startDevice("binding"));
        ASSERT_NO_FATAL_FAILURE(createLink());
        ASSERT_NO_FATAL_FAILURE(connectAsEditor());
        window.resize(400, 300);
        window.show();
    }

    void TearDown() override
    {
        // The controls let go of the component before it goes.
        qDeleteAll(window.findChildren<AbstractController*>(Qt::FindDirectChildrenOnly));
        QCoreApplication::sendPostedEvents();
        disconnect();
        stopDevice();
    }

    int sent(const std::string& message)
    {
        const auto log = device.log();
        return int(std::count(log.begin(), log.end(), message));
    }

    int32_t maximumOf(uint16_t id)
    {
        int32_t low = 0;
        int32_t high = 0;
        int32_t isSigned = 0;
        EXPECT_EQ(S_OK, link->getRange(id, &low, &high, &isSigned));
        return high;
    }

    // Turns (id, element) to `value` at the device's panel; true once `shows` says the control
    // follows. Then nothing went back to the device.
    void changeAtDevice(uint16_t id, uint16_t element, int32_t value, const std::function<bool()>& shows,
                        const char* control)
    {
        device.mustControl("log clear");
        device.mustControl("set " + std::to_string(id) + " " + std::to_string(element) + " " +
                           std::to_string(value));
        EXPECT_TRUE(QTest::qWaitFor(shows, 10000)) << control << " did not follow the device";
        // The change's events are handled: anything the control sends back goes before the round trip.
        QCoreApplication::sendPostedEvents();
        roundTrip();
        // Besides the round trip's request the device may be asked for its memory, once: the
        // panel's change of a value the component wrote may have crossed that write.
        auto log = device.log();
        const auto asked = std::remove(log.begin(), log.end(), memoryRequest());
        EXPECT_LE(log.end() - asked, 1) << control << " asked for the memory more than once";
        log.erase(asked, log.end());
        EXPECT_EQ(log.size(), 1u) << control << " sent something back; first: " << log.front();
    }

    // Runs an edit with the control; once the device has it, it got exactly one message for it.
    void editWithControl(uint16_t id, uint16_t element, int32_t value, const std::function<void()>& edit,
                         const char* control)
    {
        device.mustControl("log clear");
        edit();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                int32_t held = 0;
                return link->getValue(id, element, &held, 0) == S_OK && held == value;
            },
            5000))
            << control << " did not write the change";
        // The change returns from the component as an event; whatever its handling sends goes before
        // the round trip.
        QCoreApplication::sendPostedEvents();
        roundTrip();
        EXPECT_EQ(deviceValue(id, element), value) << control;
        EXPECT_EQ(sent(paramChange(id, element, value)), 1) << control;
    }

    QWidget window;
};

TEST_F(EmulatorBinding, ValueControlsFollowTheDeviceAndWriteTheirOwnChangesOnce)
{
    // A level fader (its fader link switched on first), a pan knob, a pan field and a label.
    link->setValue(param::ChFaderLinkOnf, 2, 1, 0, 0, true);
    auto* fader = new FaderController(&window, QRect(0, 0, 16, 163), QString(),
                                      QStringLiteral(":/images/lx_fdr_silver.png"));
    fader->bind(param::ChSendMixBus1Level, 2, link.get());
    auto* dial = new DialController(&window, QRect(30, 0, 28, 28), QStringLiteral(":/images/lx_knob_wh.png"));
    int32_t panLow = 0;
    int32_t panHigh = 0;
    int32_t panSigned = 0;
    ASSERT_EQ(S_OK, link->getRange(param::ChSendMixBus1Pan, &panLow, &panHigh, &panSigned));
    dial->dial()->setRange(panLow, panHigh);
    dial->dial()->setNSubImages(121);
    dial->bind(param::ChSendMixBus1Pan, 1, link.get());
    auto* field = new TextSliderController(&window, QRect(30, 40, 40, 14));
    field->bind(param::ChSendMixBus2Pan, 1, link.get());
    auto* label = new LabelController(&window, QRect(30, 60, 80, 14));
    label->bind(param::ChSendMixBus2Level, 0, link.get());
    roundTrip();
    QCoreApplication::sendPostedEvents();

    changeAtDevice(
        param::ChSendMixBus1Level, 2, 50, [&] { return fader->value() == 50; }, "fader");
    EXPECT_EQ(fader->knobOffset(),
              FaderController::positionOf(maximumOf(param::ChSendMixBus1Level) - 50, 0,
                                          maximumOf(param::ChSendMixBus1Level), fader->travel()));
    changeAtDevice(
        param::ChSendMixBus1Pan, 1, panLow + 3, [&] { return dial->dial()->value() == panLow + 3; }, "knob");
    changeAtDevice(
        param::ChSendMixBus2Pan, 1, panLow + 5, [&] { return field->value() == panLow + 5; }, "field");
    EXPECT_FALSE(field->text().isEmpty());
    changeAtDevice(
        param::ChSendMixBus2Level, 0, 77, [&] { return label->value() == 77; }, "label");
    EXPECT_FALSE(label->text().isEmpty()) << "the device's text for the value";

    editWithControl(
        param::ChSendMixBus1Level, 2, 51, [&] { key(fader, Qt::Key_Up); }, "fader");
    editWithControl(
        param::ChSendMixBus1Pan, 1, panLow + 4,
        [&] {
            QWheelEvent wheel(QPointF(5, 5), dial->dial()->mapToGlobal(QPointF(5, 5)), QPoint(),
                              QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(dial->dial(), &wheel);
        },
        "knob");
    editWithControl(
        param::ChSendMixBus2Pan, 1, panLow + 15, [&] { key(field, Qt::Key_PageUp); }, "field");
}

TEST_F(EmulatorBinding, ButtonsAndPullDownsFollowTheDeviceAndWriteTheirOwnChangesOnce)
{
    auto* toggle =
        new ToggleButtonController(&window, QPoint(0, 0), QStringLiteral(":/images/lx_btn_mute.png"), false);
    toggle->bind(param::ChSendMixBus1Onf, 3, link.get());

    // Pull-downs offering every value of their parameter.
    const int32_t hpfChoices = maximumOf(param::ChHpfFreq) + 1;
    const int32_t fxSendChoices = maximumOf(param::PatchFxSend) + 1;
    ASSERT_GE(hpfChoices, 3);
    ASSERT_GE(fxSendChoices, 2);
    auto* combo = new ComboBoxController(&window, QRect(40, 0, 80, 17), QPoint(61, 0),
                                         QStringLiteral(":/images/lx_btn_pulldown.png"), 15, 1, true);
    for (int i = 0; i < hpfChoices; ++i) {
        combo->addItem(QStringLiteral("HPF %1").arg(i));
    }
    combo->bind(param::ChHpfFreq, 1, link.get());
    auto* strip = new PopupMenuBoxController2(&window, QRect(40, 30, 60, 14), 13, 0);
    for (int i = 0; i < fxSendChoices; ++i) {
        strip->addItem(QStringLiteral("Send %1").arg(i));
    }
    strip->bind(param::PatchFxSend, 0, link.get());
    auto* presets = new CustomComboBoxController(&window, QRect(40, 60, 120, 17), QPoint(101, 0),
                                                 QStringLiteral(":/images/lx_btn_pulldown.png"), 15, 1, true);
    for (int i = 0; i < hpfChoices; ++i) {
        presets->addItem(QStringLiteral("%1 Hz").arg(i));
    }
    presets->bind(param::ChHpfFreq, 4, link.get());
    roundTrip();
    QCoreApplication::sendPostedEvents();

    const bool wasOn = deviceValue(param::ChSendMixBus1Onf, 3) != 0;
    changeAtDevice(
        param::ChSendMixBus1Onf, 3, wasOn ? 0 : 1, [&] { return toggle->isChecked() != wasOn; }, "toggle");
    changeAtDevice(
        param::ChHpfFreq, 1, 2, [&] { return combo->currentIndex() == 2; }, "combo box");
    changeAtDevice(
        param::PatchFxSend, 0, 1, [&] { return strip->currentIndex() == 1; }, "strip box");
    changeAtDevice(
        param::ChHpfFreq, 4, hpfChoices - 1, [&] { return presets->currentIndex() == hpfChoices - 1; },
        "scrolling list");

    editWithControl(
        param::ChSendMixBus1Onf, 3, wasOn ? 1 : 0, [&] { click(toggle); }, "toggle");
    // Each list opens on the device's value; Up and Return choose the entry above it.
    editWithControl(
        param::ChHpfFreq, 1, 1,
        [&] {
            combo->slotOpenPopup();
            ASSERT_NE(combo->popup(), nullptr);
            key(combo->popup(), Qt::Key_Up);
            key(combo->popup(), Qt::Key_Return);
        },
        "combo box");
    editWithControl(
        param::PatchFxSend, 0, 0,
        [&] {
            strip->slotOpenPopup();
            ASSERT_NE(strip->popup(), nullptr);
            key(strip->popup(), Qt::Key_Up);
            key(strip->popup(), Qt::Key_Return);
        },
        "strip box");
    editWithControl(
        param::ChHpfFreq, 4, hpfChoices - 2,
        [&] {
            presets->slotOpenPopup();
            ASSERT_NE(presets->popup(), nullptr);
            key(presets->popup(), Qt::Key_Up);
            key(presets->popup(), Qt::Key_Return);
        },
        "scrolling list");
    EXPECT_EQ(presets->currentIndex(), hpfChoices - 2);
}

} // namespace
