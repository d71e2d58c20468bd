// The device-bound controls: the fader's travel and drag rules, the knob's controller, the buttons;
// each bound to a parameter of the fake device: a device change moves it without writing back,
// its own change reaches the device once.
#include "mixer/app/binding/DialController.h"
#include "mixer/app/binding/FaderController.h"
#include "mixer/app/binding/LabelController.h"
#include "mixer/app/binding/PushButtonController.h"
#include "mixer/app/binding/TextSliderController.h"
#include "mixer/app/binding/ToggleButtonController.h"
#include "mixer/app/widgets/CDial.h"
#include "mixer/app/widgets/CustomLineEdit.h"
#include "mixer/app/widgets/LXUtilities.h"

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "testsupport/FakeParmlink.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

using lx62::com::ComPtr;
using lx62::testsupport::FakeParmlink;

static void loadArtwork()
{
    Q_INIT_RESOURCE(mixer_app_images);
}

namespace {

constexpr uint16_t kLevel = 12; // mix-1 level of a channel: the fader-link rule applies
constexpr uint16_t kFaderLink = 1;
constexpr uint16_t kPan = 15;
constexpr uint16_t kOnOff = 9;

class Controllers : public testing::Test
{
protected:
    Controllers() : fake(lx62::com::make<FakeParmlink>())
    {
        loadArtwork();
        NS_LXUtilities::setModifierReader([this] { return modifiers; });
        fake->setRange(kLevel, 0, 127, false);
        fake->setRange(kPan, 0, 32, false);
        fake->setRange(kOnOff, 0, 1, false);
        fake->poke(kFaderLink, 0, 1);
    }
    ~Controllers() override { NS_LXUtilities::setModifierReader({}); }

    void deliver() { QCoreApplication::sendPostedEvents(); }
    // Writes to one parameter since the last clearLog.
    int writesTo(uint16_t param) const
    {
        int count = 0;
        for (const auto& write : fake->writes()) {
            count += write.param == param ? 1 : 0;
        }
        return count;
    }

    static void mouse(QWidget* widget, QEvent::Type type, QPoint point)
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, point, widget->mapToGlobal(point),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
        QApplication::sendEvent(widget, &event);
    }
    static void wheel(QWidget* widget, int delta)
    {
        const QPoint inside(2, 2);
        QWheelEvent event(inside, widget->mapToGlobal(inside), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(widget, &event);
    }

    // A 163-pixel fader with the 13-pixel cap: 150 pixels of travel, bound to the level of channel 0.
    std::unique_ptr<FaderController> boundFader(int value)
    {
        fake->poke(kLevel, 0, value);
        auto fader = std::make_unique<FaderController>(nullptr, QRect(0, 0, 16, 163), QString(),
                                                       QStringLiteral(":/images/lx_fdr_silver.png"));
        fader->bind(kLevel, 0, fake.get());
        deliver();
        fake->clearLog();
        return fader;
    }

    ComPtr<FakeParmlink> fake;
    int modifiers = 0;
};

TEST_F(Controllers, FaderTravelMapsTheRangeTopToBottom)
{
    auto fader = boundFader(127);
    EXPECT_EQ(fader->travel(), 150);
    EXPECT_EQ(fader->knobOffset(), 0);
    fake->deviceChange(kLevel, 0, 0);
    deliver();
    EXPECT_EQ(fader->knobOffset(), 150);

    struct Case
    {
        int value;
        int position; // of the value itself, for 0..127 over 150
    };
    for (const Case c : {Case{0, 0}, Case{1, 1}, Case{64, 76}, Case{126, 149}, Case{127, 150}, Case{-5, 0},
                         Case{200, 150}}) {
        EXPECT_EQ(FaderController::positionOf(c.value, 0, 127, 150), c.position) << c.value;
    }
    for (int value = 0; value <= 127; ++value) {
        EXPECT_EQ(FaderController::valueOf(FaderController::positionOf(value, 0, 127, 150), 0, 127, 150),
                  value);
    }
    // A range longer than the travel, and one beyond the 19-bit limit.
    EXPECT_EQ(FaderController::positionOf(500, 0, 1000, 150), 75);
    EXPECT_EQ(FaderController::valueOf(75, 0, 1000, 150), 500);
    EXPECT_EQ(FaderController::positionOf(1 << 20, 0, 1 << 21, 150), 75);
}

TEST_F(Controllers, FaderDragBeyondTheEndsClampsAndWritesOnce)
{
    auto fader = boundFader(64);
    QSignalSpy changed(fader.get(), &FaderController::valueChanged);
    const int grab = fader->knobOffset() + 5;
    mouse(fader.get(), QEvent::MouseButtonPress, QPoint(5, grab));
    mouse(fader.get(), QEvent::MouseMove, QPoint(5, -20 + 5)); // knob top to -20
    deliver();
    EXPECT_EQ(fader->value(), 127);
    EXPECT_EQ(fader->knobOffset(), 0);
    mouse(fader.get(), QEvent::MouseMove, QPoint(5, -40)); // further up: same value, nothing written
    mouse(fader.get(), QEvent::MouseMove, QPoint(5, 200 + 5));
    mouse(fader.get(), QEvent::MouseButtonRelease, QPoint(5, 205));
    deliver();
    EXPECT_EQ(fader->value(), 0);
    EXPECT_EQ(fader->knobOffset(), 150);
    EXPECT_EQ(writesTo(kLevel), 2);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(fake->peek(kLevel, 0), 0);
}

TEST_F(Controllers, FaderLevelSwitchesTheFaderLinkOnFirst)
{
    fake->poke(kFaderLink, 0, 0);
    auto fader = boundFader(10);
    fader->setValue(20, true);
    const auto writes = fake->writes();
    ASSERT_EQ(writes.size(), 2u);
    EXPECT_EQ(writes[0].param, kFaderLink);
    EXPECT_EQ(writes[0].value, 1);
    EXPECT_EQ(writes[1].param, kLevel);
    EXPECT_EQ(writes[1].value, 20);
}

TEST_F(Controllers, FaderTouchIgnoresAPressBesideTheKnobJumpCentresIt)
{
    auto fader = boundFader(127); // knob at 0..13
    mouse(fader.get(), QEvent::MouseButtonPress, QPoint(5, 100));
    mouse(fader.get(), QEvent::MouseMove, QPoint(5, 120));
    EXPECT_EQ(writesTo(kLevel), 0);

    fader->setMouseControl(FaderController::Jump);
    mouse(fader.get(), QEvent::MouseButtonPress, QPoint(5, 100)); // knob top to 94
    deliver();
    EXPECT_EQ(fader->value(), 47);
    EXPECT_EQ(fader->knobOffset(), 94);
    EXPECT_EQ(writesTo(kLevel), 1);
}

TEST_F(Controllers, FaderShiftDragRunsAtHalfSpeedAndWaitsBeyondTheEnd)
{
    auto fader = boundFader(100); // knob top at 32
    modifiers = Qt::ShiftModifier;
    mouse(fader.get(), QEvent::MouseButtonPress, QPoint(5, 35));
    mouse(fader.get(), QEvent::MouseMove, QPoint(5, 35)); // anchors
    mouse(fader.get(), QEvent::MouseMove, QPoint(5, 15)); // 20 pixels: 8.47 values, not 17
    EXPECT_EQ(fader->value(), 108);
    mouse(fader.get(), QEvent::MouseMove, QPoint(5, -60)); // past the top: 127, limit at y -28
    EXPECT_EQ(fader->value(), 127);
    mouse(fader.get(), QEvent::MouseMove, QPoint(5, -100));
    mouse(fader.get(), QEvent::MouseMove, QPoint(5, -50)); // coming back, still beyond the limit
    EXPECT_EQ(fader->value(), 127);
    mouse(fader.get(), QEvent::MouseMove, QPoint(5, -20)); // 8 pixels below the limit
    EXPECT_EQ(fader->value(), 123);
}

TEST_F(Controllers, ControlClickWritesTheDefault)
{
    auto fader = boundFader(90);
    modifiers = Qt::ControlModifier;
    mouse(fader.get(), QEvent::MouseButtonPress, QPoint(5, fader->knobOffset() + 2));
    mouse(fader.get(), QEvent::MouseMove, QPoint(5, 100)); // the drag ended with the press
    EXPECT_EQ(fake->peek(kLevel, 0), 0);                   // the fake's default is the minimum
    EXPECT_EQ(writesTo(kLevel), 1);
}

TEST_F(Controllers, FaderWheelAndKeysStepTheValue)
{
    auto fader = boundFader(50);
    wheel(fader.get(), 60);
    EXPECT_EQ(writesTo(kLevel), 0);
    wheel(fader.get(), 60);
    EXPECT_EQ(fader->value(), 51);
    QKeyEvent pageUp(QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier);
    QApplication::sendEvent(fader.get(), &pageUp);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QApplication::sendEvent(fader.get(), &down);
    EXPECT_EQ(fader->value(), 60);
    fader->setValue(127, true);
    QApplication::sendEvent(fader.get(), &pageUp);
    EXPECT_EQ(fader->value(), 127);
    EXPECT_EQ(fake->peek(kLevel, 0), 127);
}

TEST_F(Controllers, DeviceChangesMoveEachControlWithoutWritingBack)
{
    auto fader = boundFader(10);
    QSignalSpy faderChanged(fader.get(), &FaderController::valueChanged);
    fake->poke(kPan, 0, 16);
    DialController dial(nullptr, QRect(0, 0, 28, 28), QStringLiteral(":/images/lx_knob_wh.png"));
    dial.dial()->setRange(0, 32);
    dial.dial()->setNSubImages(121);
    dial.bind(kPan, 0, fake.get());
    QSignalSpy dialChanged(&dial, &DialController::valueChanged);
    ToggleButtonController toggle(nullptr, QPoint(0, 0), QStringLiteral(":/images/lx_btn_mute.png"), false);
    toggle.bind(kOnOff, 0, fake.get());
    QSignalSpy toggled(&toggle, &ToggleButtonController::toggled);
    deliver();
    EXPECT_EQ(toggle.size(), QSize(20, 22));
    EXPECT_EQ(dial.value(), 16);
    EXPECT_EQ(dial.dial()->value(), 16);

    fake->clearLog();
    fake->deviceChange(kLevel, 0, 90);
    fake->deviceChange(kPan, 0, 30);
    fake->deviceChange(kOnOff, 0, 1);
    deliver();
    EXPECT_EQ(fader->value(), 90);
    EXPECT_EQ(fader->knobOffset(), FaderController::positionOf(37, 0, 127, 150));
    EXPECT_EQ(dial.dial()->value(), 30);
    EXPECT_TRUE(toggle.isChecked());
    EXPECT_TRUE(fake->writes().empty());
    EXPECT_EQ(faderChanged.count(), 0);
    EXPECT_EQ(dialChanged.count(), 0);
    EXPECT_EQ(toggled.count(), 0);
}

TEST_F(Controllers, OwnChangesReachTheDeviceOnce)
{
    fake->poke(kPan, 0, 16);
    DialController dial(nullptr, QRect(0, 0, 28, 28), QStringLiteral(":/images/lx_knob_wh.png"));
    dial.dial()->setRange(0, 32);
    dial.bind(kPan, 0, fake.get());
    deliver();
    fake->clearLog();
    wheel(dial.dial(), 120);
    deliver(); // the write comes back as an event: nothing more is written
    EXPECT_EQ(fake->peek(kPan, 0), 17);
    EXPECT_EQ(writesTo(kPan), 1);

    // Control-click: the default (the fake's minimum) once; the knob follows.
    modifiers = Qt::ControlModifier;
    mouse(dial.dial(), QEvent::MouseButtonPress, QPoint(14, 14));
    deliver();
    EXPECT_EQ(fake->peek(kPan, 0), 0);
    EXPECT_EQ(dial.dial()->value(), 0);
    EXPECT_EQ(writesTo(kPan), 2);
    modifiers = 0;

    ToggleButtonController toggle(nullptr, QPoint(0, 0), QStringLiteral(":/images/lx_btn_mute.png"), false);
    toggle.bind(kOnOff, 0, fake.get());
    deliver();
    QSignalSpy toggled(&toggle, &ToggleButtonController::toggled);
    mouse(&toggle, QEvent::MouseButtonPress, QPoint(3, 3));
    EXPECT_EQ(writesTo(kOnOff), 0); // a press alone writes nothing
    mouse(&toggle, QEvent::MouseButtonRelease, QPoint(3, 3));
    deliver();
    EXPECT_EQ(writesTo(kOnOff), 1);
    EXPECT_EQ(fake->peek(kOnOff, 0), 1);
    EXPECT_EQ(toggled.count(), 1);

    // A press that leaves before the release does not toggle.
    mouse(&toggle, QEvent::MouseButtonPress, QPoint(3, 3));
    mouse(&toggle, QEvent::MouseMove, QPoint(40, 3));
    mouse(&toggle, QEvent::MouseButtonRelease, QPoint(40, 3));
    EXPECT_EQ(writesTo(kOnOff), 1);

    toggle.setInverted(true);
    mouse(&toggle, QEvent::MouseButtonPress, QPoint(3, 3));
    mouse(&toggle, QEvent::MouseButtonRelease, QPoint(3, 3));
    EXPECT_FALSE(toggle.isChecked());
    EXPECT_EQ(fake->peek(kOnOff, 0), 1); // inverted: off is 1
}

TEST_F(Controllers, SimpleToggleFlipsOnEveryPressSoADoubleClickReturns)
{
    SimpleToggleButtonController toggle(nullptr, QPoint(0, 0), QStringLiteral(":/images/lx_btn_square.png"),
                                        false);
    toggle.bind(kOnOff, 0, fake.get());
    deliver();
    fake->clearLog();
    mouse(&toggle, QEvent::MouseButtonPress, QPoint(3, 3));
    mouse(&toggle, QEvent::MouseButtonRelease, QPoint(3, 3));
    mouse(&toggle, QEvent::MouseButtonDblClick, QPoint(3, 3));
    mouse(&toggle, QEvent::MouseButtonRelease, QPoint(3, 3));
    EXPECT_FALSE(toggle.isChecked());
    EXPECT_EQ(writesTo(kOnOff), 2);
    EXPECT_EQ(fake->peek(kOnOff, 0), 0);
}

TEST_F(Controllers, PushButtonClicksOnlyWhenReleasedInside)
{
    PushButtonController button(nullptr, QPoint(0, 0), QStringLiteral(":/images/lx_btn_close.png"), true);
    EXPECT_EQ(button.size(), QSize(17, 20));
    QSignalSpy clicked(&button, qOverload<>(&PushButtonController::clicked));
    mouse(&button, QEvent::MouseButtonPress, QPoint(3, 3));
    mouse(&button, QEvent::MouseButtonRelease, QPoint(3, 3));
    mouse(&button, QEvent::MouseButtonPress, QPoint(3, 3));
    mouse(&button, QEvent::MouseMove, QPoint(30, 3));
    mouse(&button, QEvent::MouseMove, QPoint(3, 3)); // back inside: not pressed again
    mouse(&button, QEvent::MouseButtonRelease, QPoint(3, 3));
    EXPECT_EQ(clicked.count(), 1);
}

// A pan field: -16..16 on the device, shown as the device's own text.
class TextSliders : public Controllers
{
protected:
    TextSliders()
    {
        fake->setRange(kPan, -16, 16, true);
        fake->setText(kPan, 0, u"C");
        fake->setTextPrefix(u"P");
    }

    std::unique_ptr<TextSliderController> boundSlider(uint16_t param, int value)
    {
        fake->poke(param, 0, value);
        auto slider = std::make_unique<TextSliderController>(nullptr, QRect(0, 0, 40, 14));
        slider->bind(param, 0, fake.get());
        deliver();
        fake->clearLog();
        return slider;
    }

    // Types the text into the open editor and presses Return.
    static void type(TextSliderController* slider, const QString& text)
    {
        NS_LXUtilities::CustomLineEdit* editor = slider->editor();
        ASSERT_NE(editor, nullptr);
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

TEST_F(TextSliders, DragFollowsThePointerClampsAndIsQuarterSpeedWithShift)
{
    auto slider = boundSlider(kPan, 0);
    EXPECT_EQ(slider->text(), QStringLiteral("C"));
    QSignalSpy changed(slider.get(), &TextSliderController::valueChanged);
    mouse(slider.get(), QEvent::MouseButtonPress, QPoint(5, 7));
    EXPECT_TRUE(slider->isDragging());
    EXPECT_EQ(slider->cursor().shape(), Qt::BlankCursor);
    // The pointer is put back after every move, so each move counts from the press point.
    mouse(slider.get(), QEvent::MouseMove, QPoint(5, 2)); // 5 up
    mouse(slider.get(), QEvent::MouseMove, QPoint(5, 4)); // 3 up
    deliver();
    EXPECT_EQ(slider->value(), 8);
    EXPECT_EQ(slider->text(), QStringLiteral("P8"));
    mouse(slider.get(), QEvent::MouseMove, QPoint(5, -100)); // far beyond the top: 16
    mouse(slider.get(), QEvent::MouseMove, QPoint(5, 9));    // and 2 down from there
    EXPECT_EQ(slider->value(), 14);
    modifiers = Qt::ShiftModifier;
    for (int i = 0; i < 6; ++i) {
        mouse(slider.get(), QEvent::MouseMove, QPoint(5, 8)); // 1 down, a quarter step each
    }
    EXPECT_EQ(slider->value(), 12); // 14 - 1.5, truncated toward the start
    modifiers = 0;
    mouse(slider.get(), QEvent::MouseButtonRelease, QPoint(5, 8));
    EXPECT_FALSE(slider->isDragging());
    EXPECT_EQ(slider->cursor().shape(), Qt::ArrowCursor);
    deliver();
    EXPECT_EQ(fake->peek(kPan, 0), 12);
    EXPECT_EQ(writesTo(kPan), changed.count()); // each change written once
}

TEST_F(TextSliders, TypedTextGoesThroughTheServersConversions)
{
    auto slider = boundSlider(kPan, 3);
    mouse(slider.get(), QEvent::MouseButtonDblClick, QPoint(5, 7));
    type(slider.get(), QStringLiteral("abc")); // not a value of this parameter
    EXPECT_EQ(slider->value(), 3);
    EXPECT_EQ(slider->text(), QStringLiteral("P3"));
    EXPECT_EQ(writesTo(kPan), 0);
    EXPECT_EQ(slider->editor(), nullptr);

    mouse(slider.get(), QEvent::MouseButtonDblClick, QPoint(5, 7));
    ASSERT_NE(slider->editor(), nullptr);
    EXPECT_EQ(slider->editor()->maxLength(), 6);
    type(slider.get(), QStringLiteral("C"));
    EXPECT_EQ(slider->value(), 0);
    EXPECT_EQ(slider->text(), QStringLiteral("C"));
    EXPECT_EQ(fake->peek(kPan, 0), 0);
    EXPECT_EQ(writesTo(kPan), 1);

    // Unbound: numbers only.
    TextSliderController loose(nullptr, QRect(0, 0, 40, 14));
    mouse(&loose, QEvent::MouseButtonDblClick, QPoint(5, 7));
    type(&loose, QStringLiteral("x1"));
    EXPECT_EQ(loose.value(), 0);
    mouse(&loose, QEvent::MouseButtonDblClick, QPoint(5, 7));
    type(&loose, QStringLiteral("42.9"));
    EXPECT_EQ(loose.value(), 42);
}

TEST_F(TextSliders, LevelFieldSwitchesTheFaderLinkOnAndControlClickWritesTheDefault)
{
    fake->poke(kFaderLink, 0, 0);
    fake->setDefault(kLevel, 0, 103);
    auto slider = boundSlider(kLevel, 50);
    wheel(slider.get(), 60);
    EXPECT_TRUE(fake->writes().empty());
    wheel(slider.get(), 60);
    QKeyEvent pageDown(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    QApplication::sendEvent(slider.get(), &pageDown);
    EXPECT_EQ(slider->value(), 41);
    modifiers = Qt::ControlModifier;
    mouse(slider.get(), QEvent::MouseButtonPress, QPoint(5, 7));
    EXPECT_FALSE(slider->isDragging());
    const std::vector<FakeParmlink::Write> expected = {
        {kFaderLink, 0, 1}, {kLevel, 0, 51}, {kLevel, 0, 41}, {kLevel, 0, 103}};
    EXPECT_EQ(fake->writes(), expected);
}

TEST_F(Controllers, LabelShowsTheDeviceTextAndEditsWithoutWriting)
{
    fake->setTextPrefix(u"");
    fake->poke(kPan, 0, 7);
    QWidget dialog;
    LabelController label(&dialog, QRect(0, 0, 80, 16));
    label.bind(kPan, 0, fake.get());
    deliver();
    EXPECT_EQ(label.text(), QStringLiteral("7"));
    fake->deviceChange(kPan, 0, 9);
    deliver();
    EXPECT_EQ(label.text(), QStringLiteral("9"));
    EXPECT_EQ(label.value(), 9);

    mouse(&label, QEvent::MouseButtonDblClick, QPoint(5, 5));
    EXPECT_EQ(label.editor(), nullptr); // not editable
    label.setEditable(true);
    mouse(&label, QEvent::MouseButtonDblClick, QPoint(5, 5));
    ASSERT_NE(label.editor(), nullptr);
    EXPECT_EQ(label.editor()->maxLength(), 16);
    label.editor()->setText(QStringLiteral("Scene A"));
    QTest::keyClick(label.editor(), Qt::Key_Return);
    EXPECT_EQ(label.text(), QStringLiteral("Scene A"));
    EXPECT_TRUE(label.editor()->isHidden()); // kept for the next edit
    EXPECT_TRUE(fake->writes().empty());

    // An image label is as large as its image, or half of it.
    LabelController half(&dialog, QPoint(3, 4), QStringLiteral(":/images/lx_btn_mute.png"), true);
    const QPixmap image(QStringLiteral(":/images/lx_btn_mute.png"));
    EXPECT_EQ(half.geometry(), QRect(3, 4, image.width(), image.height() / 2));
    LabelController none(&dialog, QPoint(3, 4), static_cast<const QPixmap*>(nullptr), false);
    EXPECT_TRUE(none.size().isEmpty());
}

} // namespace
