// Every control of the main window (both mixes and the setup view) and of every kind of effect
// window (a strip on the second FX unit beside another strip, each amp type, each reverb type) on
// the emulated device, acted on by a person through the X server: the wheel, a drag, a click, and
// the device's own text typed where a control takes text. After each gesture the device's whole
// memory differs from before only at that control's own value and where the device's rules follow
// it (a morph position's 17 values, a solo's summary, a type's preset, a linked partner). Every
// value starts unlike its default and unlike its neighbours', so a write to another channel, unit
// or parameter shows.
#include "MainWindowOnDevice.h"
#include "PanelDials.h"
#include "StartedWindow.h"
#include "mixer/app/binding/AbstractController.h"
#include "mixer/app/binding/DialController.h"
#include "mixer/app/binding/FaderController.h"
#include "mixer/app/binding/SetupData.h"
#include "mixer/app/binding/TextSliderController.h"
#include "mixer/app/binding/ToggleButtonController.h"
#include "mixer/app/effects/EffectWindow.h"
#include "mixer/app/shell/AreaManager.h"
#include "mixer/app/shell/MainWindow.h"
#include "mixer/app/views/ChStrip.h"
#include "mixer/app/views/DawMasterArea.h"
#include "mixer/app/views/EffectModule.h"
#include "mixer/app/views/MasterUnit.h"
#include "mixer/app/views/MixerArea.h"
#include "mixer/app/widgets/MyMessageBox.h"
#include "mixer/app/widgets/ScreenColormap.h"
#include "mixer/scenes/effects/EffectManager.h"
#include "mixer/scenes/effects/MasterEffectManager.h"
#include "protocol/ParamIds.h"
#include "protocol/ParamTable.h"
#include "protocol/SysExMessages.h"
#include "standins/device/HexText.h"
#include "standins/fxpanels/PanelLayout.h"
#include "testsupport/TestFolders.h"

#include <QApplication>
#include <QCursor>
#include <QPointer>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

// After Qt and the project's headers: Xlib's macros (None, Bool, Relative) would break them.
#include "PersonAtWidgets.h"

namespace {

namespace p = lx62::protocol::param;
using lx62::device::testing::MemoryAddress;

constexpr int kWaitMs = 10000;
constexpr int kStripChannel = 1; // its strip on the second FX unit; channel 0's on the first
constexpr int kAmpChannel = 3;

// What a person does to a control.
enum class Gesture
{
    Wheel,
    Drag,
    Click,
    Typed,
};

const char* nameOf(Gesture gesture)
{
    switch (gesture) {
    case Gesture::Wheel:
        return "the wheel";
    case Gesture::Drag:
        return "a drag";
    case Gesture::Click:
        return "a click";
    case Gesture::Typed:
        return "typed text";
    }
    return "";
}

// A control a person changes the device with: a widget of the main window, or of an effect
// panel (built in a module of its own, so known by its name: dial, field or switch and the
// parameter).
struct Control
{
    enum class Kind
    {
        Dial,
        Fader,
        Field,
        Switch,
    };
    QPointer<QWidget> widget;
    Kind kind;
    uint16_t param;
    uint16_t element;

    // Where the person takes it, in the widget: a fader by its knob, which moves with the value.
    QPoint grip() const
    {
        if (auto* fader = qobject_cast<FaderController*>(widget.data())) {
            return {fader->knobWidth() / 2, fader->knobOffset() + fader->knobHeight() / 2};
        }
        return widget->rect().center();
    }
};

// Parameters that lay the mixer out or place effects: set by the test's own steps, never to a
// value of their own at the start.
bool laysOut(uint16_t id)
{
    static const std::set<uint16_t> layout = {p::ChPairOnf,         p::ChFaderLinkOnf,     p::ChFxInsPrePatch,
                                              p::ChFxInsPostPatch,  p::ChGtrFxInsPrePatch, p::ChGtrFxInsPostPatch,
                                              p::SysFsCode,         p::SysSoloOnf,         p::FxStereoLinkOnf,
                                              p::GtrFxType,         p::FxRevType,          p::PatchDawMeter,
                                              p::PatchMasterMeter,  p::MorphSystemId,      p::MorphSystemName,
                                              p::ChSendMixBus1SoloOnf, p::ChSendMixBus2SoloOnf,
                                              p::DawSendMixBus1SoloOnf, p::DawSendMixBus2SoloOnf};
    return layout.count(id) != 0 || (id >= p::MorphCompAttack && id <= p::MorphEqPeqGain);
}

class EveryControl : public MainWindowOnDevice
{
protected:
    EveryControl() : MainWindowOnDevice("everycontrol") {}

    void beforeTheWindow() override { startUnlikeDefaults(); }

    // Every value a control can show, between its ends and unlike its default, each element
    // another one; switches alternate.
    void startUnlikeDefaults()
    {
        for (const lx62::protocol::ParamDescriptor& descriptor : lx62::protocol::kParamTable) {
            if (laysOut(descriptor.id) || descriptor.isArray()) {
                continue;
            }
            const int span = descriptor.maximum - descriptor.minimum;
            for (uint16_t element = 0; element < lx62::protocol::elementCount(descriptor); ++element) {
                int value = span <= 1 ? descriptor.minimum + (element + descriptor.id) % 2
                                      : descriptor.minimum + span * (5 + (element + descriptor.id) % 7) / 16;
                if (span > 1 && value == descriptor.defaultValue) {
                    ++value;
                }
                device.mustControl("set " + std::to_string(descriptor.id) + " " + std::to_string(element) + " " +
                                   std::to_string(value));
            }
        }
    }

    SetupData* setup() { return window->areaManager()->setupData(); }
    // The device has taken everything the mixer sent before now: a version request sent now has
    // come back.
    void roundTrip()
    {
        const std::string request = lx62::device::toHexText(lx62::protocol::sysex::versionRequest());
        const auto requests = [&] {
            const std::vector<std::string> log = device.log();
            return std::count(log.begin(), log.end(), request);
        };
        const auto before = requests();
        ASSERT_EQ(S_OK, setup()->modelService()->sendCommand(ModelCommand::VersionRequest, nullptr, 0));
        ASSERT_TRUE(QTest::qWaitFor([&] { return requests() > before; }, kWaitMs)) << "no round trip";
    }

    // The person clicks a control to switch or open something, until it is done.
    void clickUntil(QWidget* widget, const std::function<bool()>& done)
    {
        if (!done()) {
            ASSERT_TRUE(person.click(widget, widget->rect().center()));
        }
        ASSERT_TRUE(QTest::qWaitFor(done, kWaitMs));
    }

    // The addresses the device's own rules change with a write of `at`, besides `at` itself.
    std::vector<MemoryAddress> followers(MemoryAddress at)
    {
        const lx62::protocol::ParamDescriptor& descriptor = lx62::protocol::kParamTable[at.param];
        std::vector<MemoryAddress> followed = {at};
        if (at.param == p::FxMorphValue) {
            for (const uint16_t follower : lx62::protocol::kMorphControlledParams) {
                followed.push_back({follower, at.element, 0});
            }
        }
        if (descriptor.ruleSelector > 0 && (descriptor.ruleSelector & lx62::protocol::rule::SoloSummary) != 0) {
            followed.push_back({p::SysSoloOnf, 0, 0});
        }
        // A solo switches the other strips of its mix off, or back as they were.
        const bool firstMix = at.param == p::ChSendMixBus1SoloOnf || at.param == p::DawSendMixBus1SoloOnf;
        if (firstMix || at.param == p::ChSendMixBus2SoloOnf || at.param == p::DawSendMixBus2SoloOnf) {
            for (uint16_t channel = 0; channel < lx62::protocol::kChannelCount; ++channel) {
                followed.push_back({firstMix ? p::ChSendMixBus1Onf : p::ChSendMixBus2Onf, channel, 0});
            }
            followed.push_back({firstMix ? p::DawSendMixBus1Onf : p::DawSendMixBus2Onf, 0, 0});
            followed.push_back({firstMix ? p::MasterMixBus1Onf : p::MasterMixBus2Onf, 0, 0});
        }
        // A mix level switches the channel's fader link on first.
        if (at.param == p::ChSendMixBus1Level || at.param == p::ChSendMixBus2Level) {
            followed.push_back({p::ChFaderLinkOnf, at.element, 0});
            followed.push_back({p::ChFaderLinkOnf, static_cast<uint16_t>(at.element ^ 1u), 0});
        }
        const size_t own = followed.size();
        for (size_t i = 0; i < own; ++i) {
            const MemoryAddress address = followed[i];
            const uint16_t group = lx62::protocol::kParamTable[address.param].elementGroup;
            const bool linked =
                (group == lx62::protocol::group::Channel && device.value(p::ChPairOnf, address.element) != 0) ||
                (group == lx62::protocol::group::FxUnit && device.value(p::FxStereoLinkOnf, address.element) != 0);
            if (linked) {
                followed.push_back({address.param, static_cast<uint16_t>(address.element ^ 1u), 0});
            }
        }
        return followed;
    }

    // The device's text of a value, as a person reads it.
    std::string textFor(const Control& control, int32_t value)
    {
        LPOLESTR text = nullptr;
        std::string result;
        if (SUCCEEDED(setup()->parmlink()->valueToText(control.param, control.element, value, &text)) &&
            text != nullptr) {
            result = QString::fromUtf16(reinterpret_cast<const char16_t*>(text)).trimmed().toStdString();
        }
        CoTaskMemFree(text);
        return result;
    }

    // The pointer at a point of the widget, taken by the application; from a pixel beside it when
    // it stands there already (a move to where it is makes no event).
    bool pointAt(QWidget* widget, QPoint at)
    {
        const QPoint global = widget->mapToGlobal(at);
        if (QCursor::pos() == global) {
            person.moveTo(widget, at + QPoint(1, 0));
        }
        // Where the application holds the pointer (a drag's value field keeps it in place) the
        // move may reach no window of it: the server's pointer is then where it should be.
        const bool ok = person.moveTo(widget, at) || QCursor::pos() == global;
        return ok;
    }

    // Whether the device's texts of the control's values are numbers, which a person types (names of
    // speakers and types are chosen, not typed).
    bool takesTypedNumbers(const Control& control)
    {
        bool number = false;
        QString::fromStdString(textFor(control, device.value(control.param, control.element)))
            .section(QLatin1Char(' '), 0, 0)
            .toDouble(&number);
        return number;
    }

    // The person's gesture on the control, up (`up`) or down where it turns; false when the
    // application never took it.
    bool perform(const Control& control, Gesture gesture, bool up, const std::string& typed)
    {
        QWidget* widget = control.widget;
        const QPoint at = control.grip();
        lx62::xtest::Person& hand = person.person();
        switch (gesture) {
        case Gesture::Wheel:
            if (!pointAt(widget, at)) {
                return false;
            }
            hand.wheel(up ? 1 : -1);
            return true;
        case Gesture::Drag: {
            if (!pointAt(widget, at)) {
                return false;
            }
            using lx62::mixer::testing::WindowEventCounter;
            WindowEventCounter pressed({QEvent::MouseButtonPress});
            WindowEventCounter moved({lx62::mixer::testing::kPointerMoved});
            WindowEventCounter released({lx62::mixer::testing::kButtonReleased});
            hand.press();
            if (!QTest::qWaitFor([&] { return pressed.count() > 0; }, kWaitMs)) {
                hand.release();
                return false;
            }
            // A control that holds the pointer where the drag began takes each move from there.
            const QPoint inWindow = widget->mapTo(widget->window(), at);
            for (int step = 1; step <= 4; ++step) {
                const int seen = moved.count();
                hand.moveTo(::Window(widget->window()->winId()), inWindow.x(), inWindow.y() + (up ? -6 : 6) * step);
                static_cast<void>(QTest::qWaitFor([&] { return moved.count() > seen; }, kWaitMs));
            }
            hand.release();
            return QTest::qWaitFor([&] { return released.count() > 0; }, kWaitMs);
        }
        case Gesture::Click:
            return pointAt(widget, at) && person.click(widget, at);
        case Gesture::Typed: {
            if (!pointAt(widget, at)) {
                return false;
            }
            hand.doubleClick();
            if (!QTest::qWaitFor(
                    [&] {
                        return QApplication::focusWidget() != nullptr &&
                               widget->isAncestorOf(QApplication::focusWidget());
                    },
                    kWaitMs)) {
                return false;
            }
            return person.type(typed) && person.key(XK_Return);
        }
        }
        return false;
    }

    // The gestures a person uses on a control of its kind.
    static std::vector<Gesture> gesturesFor(Control::Kind kind)
    {
        switch (kind) {
        case Control::Kind::Field:
            return {Gesture::Wheel, Gesture::Drag, Gesture::Typed};
        case Control::Kind::Dial:
        case Control::Kind::Fader:
            return {Gesture::Wheel, Gesture::Drag};
        case Control::Kind::Switch:
            return {Gesture::Click, Gesture::Click};
        }
        return {};
    }

    // One gesture on the control, against the device's whole memory before and after it.
    void actsOnlyThere(const Control& control, Gesture gesture)
    {
        const MemoryAddress at{control.param, control.element, 0};
        const lx62::protocol::ParamDescriptor& descriptor = lx62::protocol::kParamTable[at.param];
        const int32_t start = device.value(at.param, at.element);
        // Towards the middle of the range, so that there is room to turn.
        const int span = descriptor.maximum - descriptor.minimum;
        const bool up = start - descriptor.minimum < span / 2 + span % 2;
        int32_t typedValue = start;
        std::string typed;
        if (gesture == Gesture::Typed) {
            typedValue = up ? start + std::max(1, span / 4) : start - std::max(1, span / 4);
            typed = textFor(control, typedValue);
            ASSERT_FALSE(typed.empty()) << descriptor.name << " has no text for " << typedValue;
        }
        const std::string what = std::string(nameOf(gesture)) + (typed.empty() ? "" : " \"" + typed + "\"") +
                                 " on the " +
                                 (control.widget->objectName().isEmpty()
                                      ? std::string(control.widget->metaObject()->className())
                                      : control.widget->objectName().toStdString()) +
                                 " of " +
                                 descriptor.name + " " + std::to_string(at.element) + " (" +
                                 control.widget->toolTip().toStdString() + ")";
        SCOPED_TRACE(what);
        // Whatever the control sent before has arrived.
        ASSERT_NO_FATAL_FAILURE(roundTrip());
        const lx62::device::testing::DeviceMemoryValues before = device.memory();
        ASSERT_TRUE(perform(control, gesture, up, typed)) << "the application never took " << what;
        if (gesture == Gesture::Typed) {
            ASSERT_TRUE(device.waitForValue(at.param, at.element, typedValue)) << "typed \"" << typed << "\"";
        } else {
            ASSERT_TRUE(QTest::qWaitFor([&] { return device.value(at.param, at.element) != start; }, kWaitMs))
                << "the device still holds " << start;
        }
        ASSERT_NO_FATAL_FAILURE(roundTrip());
        EXPECT_EQ(std::vector<std::string>{},
                  lx62::device::testing::memoryDifferences(before, device.memory(), followers(at)))
            << what;
    }

    // Whether a person reaches the widget at its grip: nothing lies over it there.
    static bool reachable(QWidget* widget, QPoint grip)
    {
        QWidget* under = QApplication::widgetAt(widget->mapToGlobal(grip));
        return under != nullptr && (under == widget || widget->isAncestorOf(under));
    }

    // The controls of a main window's part that change the device.
    std::vector<Control> mainWindowControls(QWidget* top, const std::set<uint16_t>& leftOut)
    {
        std::vector<Control> found;
        for (AbstractController* control : top->findChildren<AbstractController*>()) {
            if (!control->isBound() || leftOut.count(control->param()) != 0) {
                continue;
            }
            Control made{control, Control::Kind::Switch, control->param(), control->element()};
            if (dynamic_cast<FaderController*>(control) != nullptr) {
                made.kind = Control::Kind::Fader;
            } else if (dynamic_cast<DialController*>(control) != nullptr) {
                made.kind = Control::Kind::Dial;
            } else if (dynamic_cast<TextSliderController*>(control) != nullptr) {
                made.kind = Control::Kind::Field;
            } else if (dynamic_cast<ToggleButtonController*>(control) == nullptr) {
                continue;
            }
            found.push_back(made);
        }
        return found;
    }

    // The controls of an effect window's panel, at the FX unit (or amp, or reverb) `element`.
    static std::vector<Control> panelControls(QWidget* window, uint16_t element)
    {
        std::vector<Control> found;
        for (QWidget* widget : window->findChildren<QWidget*>()) {
            const QString name = widget->objectName();
            for (const auto& [prefix, kind] : {std::pair{QStringLiteral("dial"), Control::Kind::Dial},
                                               std::pair{QStringLiteral("field"), Control::Kind::Field},
                                               std::pair{QStringLiteral("switch"), Control::Kind::Switch}}) {
                bool number = false;
                const int param = name.startsWith(prefix) ? name.mid(prefix.size()).toInt(&number) : 0;
                if (number) {
                    found.push_back({widget, kind, static_cast<uint16_t>(param), element});
                }
            }
        }
        return found;
    }

    // Every control given that is shown, in every gesture of its kind, where a person reaches it.
    // `everyOneInReach`: every control shown must be in reach (a panel; the main window masks the
    // reverb sends of the mix the reverb does not listen to).
    void everyControlActsOnlyThere(const std::vector<Control>& controls, bool everyOneInReach)
    {
        size_t shown = 0;
        size_t reached = 0;
        for (const Control& control : controls) {
            ASSERT_FALSE(control.widget.isNull()) << "a control went away";
            if (!control.widget->isVisible()) {
                continue;
            }
            ++shown;
            if (!control.widget->isEnabled() || !reachable(control.widget, control.grip())) {
                continue;
            }
            ++reached;
            for (const Gesture gesture : gesturesFor(control.kind)) {
                if (gesture == Gesture::Typed && !takesTypedNumbers(control)) {
                    continue;
                }
                // A value tip of the gesture before may still stand over it.
                ASSERT_TRUE(QTest::qWaitFor([&] { return reachable(control.widget, control.grip()); }, kWaitMs))
                    << control.widget->objectName().toStdString() << " stays covered";
                ASSERT_NO_FATAL_FAILURE(actsOnlyThere(control, gesture));
            }
        }
        EXPECT_GT(reached, 0u) << "no control in reach";
        EXPECT_TRUE(!everyOneInReach || reached == shown) << reached << " of the " << shown << " shown in reach";
    }

    // The person switches the channel's effect on with its ON and opens its window with its E.
    QWidget* openChannelWindow(int channel)
    {
        clickUntil(slot(channel)->onOffButton(), [&] { return effects()->isEffectInserted(channel); });
        clickUntil(slot(channel)->editButton(), [&] { return shownWindow(channel) != nullptr; });
        QWidget* shown = shownWindow(channel);
        EXPECT_TRUE(shown != nullptr && QTest::qWaitForWindowExposed(shown, kWaitMs)) << channel;
        return shown;
    }

    QWidget* shownWindow(int channel)
    {
        auto* shown = dynamic_cast<EffectWindow*>(effects()->effectWindow(channel));
        return shown != nullptr && shown->isVisible() && shown->channel() == channel ? shown : nullptr;
    }

    QWidget* reverbWindow()
    {
        auto* reverb = dynamic_cast<EffectWindow*>(setup()->masterEffectManager()->window());
        return reverb != nullptr && reverb->isVisible() ? reverb : nullptr;
    }

    lx62::mixer::testing::PersonAtWidgets person;
};

// The sample rate releases every effect where the DSP cannot run them; the pair switch copies one
// input over the other: their own tests follow those rules.
const std::set<uint16_t> kRearranging = {p::SysFsCode, p::ChPairOnf};

TEST_F(EveryControl, OfTheMainWindowInBothMixesAndTheSetupViewChangeOnlyTheirOwnValue)
{
    everyControlActsOnlyThere(mainWindowControls(window.get(), kRearranging), false);
    // The second mix: the same controls bound to its values.
    setup()->setOutputChannel(1);
    everyControlActsOnlyThere(mainWindowControls(window.get(), kRearranging), false);
    setup()->setViewType(1);
    QWidget* setupView = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QWidget* child : window->areaManager()->findChildren<QWidget*>()) {
                if (child->metaObject()->className() == QByteArray("SetupView") && child->isVisible()) {
                    setupView = child;
                }
            }
            return setupView != nullptr;
        },
        kWaitMs));
    everyControlActsOnlyThere(mainWindowControls(setupView, kRearranging), false);
}

TEST_F(EveryControl, OfAStripOnTheSecondUnitBesideAnotherStripChangeOnlyItsUnit)
{
    // Both strips switched on, then the window of the one on the second FX unit opened.
    const int channels[] = {0, kStripChannel};
    for (const int channel : channels) {
        clickUntil(slot(channel)->onOffButton(), [&] { return effects()->isEffectInserted(channel); });
    }
    const int onSecond = effects()->fxUnitOf(channels[0]) == 1 ? channels[0] : channels[1];
    ASSERT_EQ(1, effects()->fxUnitOf(onSecond)) << "a strip is on the second FX unit";
    ASSERT_EQ(0, effects()->fxUnitOf(onSecond == channels[0] ? channels[1] : channels[0]));
    clickUntil(slot(onSecond)->editButton(), [&] { return shownWindow(onSecond) != nullptr; });
    ASSERT_TRUE(QTest::qWaitForWindowExposed(shownWindow(onSecond), kWaitMs));
    everyControlActsOnlyThere(panelControls(shownWindow(onSecond), 1), true);
}

TEST_F(EveryControl, OfEveryAmpTypeChangeOnlyTheirOwnValue)
{
    setup()->effectHub()->setChFxType(kAmpChannel, 1);
    openChannelWindow(kAmpChannel);
    for (int type = 0; type < 4; ++type) {
        SCOPED_TRACE("amp type " + std::to_string(type));
        device.mustControl("set " + std::to_string(p::GtrFxType) + " 0 " + std::to_string(type));
        const lx62::fxpanels::PanelLayout layout = lx62::fxpanels::guitarAmpLayout(type);
        QWidget* amp = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                auto* shown = dynamic_cast<EffectWindow*>(shownWindow(kAmpChannel));
                QWidget* editor = shown != nullptr ? shown->currentEditor() : nullptr;
                const std::vector<Control> controls = editor != nullptr ? panelControls(editor, 0)
                                                                        : std::vector<Control>{};
                amp = !controls.empty() && std::all_of(controls.begin(), controls.end(), [&](const Control& c) {
                    return layout.hasParam(c.param);
                }) ? shown : nullptr;
                return amp != nullptr;
            },
            kWaitMs))
            << "the window shows the amp of type " << type;
        everyControlActsOnlyThere(panelControls(amp, 0), true);
    }
}

TEST_F(EveryControl, OfEveryReverbTypeChangeOnlyTheirOwnValue)
{
    clickUntil(window->areaManager()->dawMasterArea()->masterUnit()->reverbEditButton(),
               [&] { return reverbWindow() != nullptr; });
    for (int type = 0; type < 3; ++type) {
        SCOPED_TRACE("reverb type " + std::to_string(type));
        device.mustControl("set " + std::to_string(p::FxRevType) + " 0 " + std::to_string(type));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                auto* reverb = dynamic_cast<EffectWindow*>(reverbWindow());
                return reverb != nullptr && reverb->reverbType() == type;
            },
            kWaitMs));
        everyControlActsOnlyThere(panelControls(reverbWindow(), 0), true);
    }
}

} // namespace

int main(int argc, char** argv)
{
    Q_INIT_RESOURCE(mixer_app_images);
    const lx62::testing::WorkFolder work("lx62-every-control");
    lx62::testing::isolateUserFolders(work);
    QApplication application(argc, argv);
    NS_LXUtilities::useScreenColormap(application);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
