// The whole main window on the emulated device under the X server, through the real components:
// what the strips' effect slots and the effect windows show when the device goes and comes back.
#include "MainWindowOnDevice.h"
#include "PanelDials.h"
#include "PresetFiles.h"
#include "StartedWindow.h"
#include "mixer/app/binding/ComboBoxController.h"
#include "mixer/app/binding/CustomComboBoxController.h"
#include "mixer/app/binding/PopupMenuBoxController2.h"
#include "mixer/app/binding/PushButtonController.h"
#include "mixer/app/binding/SetupData.h"
#include "mixer/app/binding/ToggleButtonController.h"
#include "mixer/app/effects/EffectWindow.h"
#include "mixer/app/neighbours/SceneMemory.h"
#include "mixer/app/settings/MySettings.h"
#include "mixer/app/shell/AreaManager.h"
#include "mixer/app/shell/MainWindow.h"
#include "mixer/app/views/BaseArea.h"
#include "mixer/app/views/ChStrip.h"
#include "mixer/app/views/DawMasterArea.h"
#include "mixer/app/views/EffectModule.h"
#include "mixer/app/views/MasterUnit.h"
#include "mixer/app/views/MixerArea.h"
#include "mixer/app/views/OutputUnit.h"
#include "mixer/app/views/ToolArea.h"
#include "mixer/app/widgets/CMenuStyle.h"
#include "mixer/app/widgets/MaskWidget.h"
#include "mixer/app/widgets/MenuBox.h"
#include "mixer/app/widgets/MyMessageBox.h"
#include "mixer/app/widgets/ScreenColormap.h"
#include "mixer/scenes/effects/EffectManager.h"
#include "mixer/scenes/effects/IEffectWindow.h"
#include "mixer/scenes/effects/MasterEffectManager.h"
#include "platform/com/ComApi.h"
#include "platform/com/ServerRegistration.h"
#include "platform/kernel/tests/ChildProcess.h"
#include "protocol/ParamIds.h"
#include "protocol/ParamTable.h"
#include "protocol/SysExMessages.h"
#include "standins/device/HexText.h"
#include "standins/device/tests/DeviceProcess.h"
#include "standins/fxpanels/PanelLayout.h"
#include "testsupport/Eventually.h"
#include "testsupport/TestFolders.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

// After Qt: Xlib's macros (None, Bool, CursorShape) would break Qt's headers.
#include "testsupport/WindowManager.h"
#include "testsupport/XTestPerson.h"

QImage captureWholeScreen();

namespace {

constexpr int kWaitMs = 10000;
// A program of its own starting and taking the device, on a busy machine.
constexpr int kProgramStartMs = 60000;
// How long a click or a raise is given before the person asks again: a window manager drops clicks
// while it is busy.
constexpr std::chrono::milliseconds kAskAgainAfter(2000);
// What only a real hang outlasts, however busy the machine and the window manager are.
constexpr std::chrono::milliseconds kHangLimit(30000);

// Asks until `done` holds, again whenever `kAskAgainAfter` passed without it, with the event loop
// turning.
bool askUntil(const std::function<void()>& ask, const std::function<bool()>& done)
{
    return lx62::testing::askUntil(
        ask, done,
        [](const std::function<bool()>& condition, std::chrono::milliseconds most) {
            return QTest::qWaitFor(condition, int(most.count()));
        },
        kAskAgainAfter, kHangLimit);
}

// What an effect slot shows: ON lit, E usable, E lit, and whether its window shows the channel.
struct Shown
{
    bool on;
    bool editEnabled;
    bool edit;
    bool window;
    bool operator==(const Shown&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Shown& shown)
{
    return out << "{on " << shown.on << ", E enabled " << shown.editEnabled << ", E " << shown.edit
               << ", window " << shown.window << "}";
}

// Tells of every mouse press the application takes, with the widget it went to.
class PressWatch : public QObject
{
public:
    explicit PressWatch(std::function<void(QWidget*)> seen) : seen_(std::move(seen))
    {
        qApp->installEventFilter(this);
    }
    ~PressWatch() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
            seen_(static_cast<QWidget*>(watched));
        }
        return false;
    }

private:
    std::function<void(QWidget*)> seen_;
};

class DeviceSession : public MainWindowOnDevice
{
protected:
    DeviceSession() : MainWindowOnDevice("session") {}

    bool running() { return lx62::mixer::testing::waitRunning(*window, kWaitMs); }

    // Waits (up to `waitMs`) until the device reports an effect inserted on the channel.
    bool deviceInserted(int channel, int waitMs = kWaitMs)
    {
        return QTest::qWaitFor(
            [&] {
                for (const int patch : {5, 6, 175, 176}) {
                    const auto reply =
                        device.control("get " + std::to_string(patch) + " " + std::to_string(channel));
                    if (reply && reply->ok && reply->text != "0") {
                        return true;
                    }
                }
                return false;
            },
            waitMs);
    }

    QWidget* reverbWindow()
    {
        auto* reverb =
            dynamic_cast<EffectWindow*>(window->areaManager()->setupData()->masterEffectManager()->window());
        return reverb != nullptr && reverb->isVisible() ? reverb : nullptr;
    }

    EffectWindow* shownWindow(int channel)
    {
        auto* shown = dynamic_cast<EffectWindow*>(effects()->effectWindow(channel));
        return shown != nullptr && shown->isVisible() && shown->channel() == channel ? shown : nullptr;
    }

    Shown shown(int channel)
    {
        EffectModule* module = slot(channel);
        return {module->onOffButton()->isChecked(), module->editButton()->isEnabled(),
                module->editButton()->isChecked(), shownWindow(channel) != nullptr};
    }

    // Pressed and released by the person with the real pointer at the widget's middle.
    void clickAsPerson(QWidget* widget)
    {
        const QPoint at = widget->mapTo(widget->window(), widget->rect().center());
        const ::Window target = ::Window(widget->window()->winId());
        person.moveTo(target, at.x(), at.y());
        // A window manager places a new effect window where it likes, over the main window's
        // controls too: the person brings the control's window to the front before clicking.
        EXPECT_TRUE(askUntil(
            [&] {
                widget->window()->activateWindow();
                widget->window()->raise();
            },
            [&] { return pointerOver(target); }))
            << "the control's window came to the front";
        person.click();
    }

    // Clicks until the click reaches the widget's window, then waits for `done`: openbox takes no
    // click while it animates a window going to or coming back from minimised, nor while it is
    // taking up a window just mapped. A click taken is never repeated: a second one on a toggle
    // would undo the first.
    bool clickUntil(QWidget* widget, const std::function<bool()>& done)
    {
        const QPointer<QWidget> target = widget->window();
        bool taken = false;
        const PressWatch watch([&](QWidget* pressed) { taken = taken || pressed->window() == target; });
        static_cast<void>(askUntil(
            [&] {
                // Brought to the front first, as the person would.
                target->activateWindow();
                target->raise();
                clickAsPerson(widget);
            },
            [&] { return taken || done(); }));
        return QTest::qWaitFor(done, int(kHangLimit.count()));
    }

    // Whether the pointer is over `window` (or a window inside it) as the X server stacks them.
    bool pointerOver(::Window window) const
    {
        Display* display = person.display();
        ::Window under = DefaultRootWindow(display);
        for (;;) {
            ::Window root = 0;
            ::Window child = 0;
            int rootX = 0;
            int rootY = 0;
            int x = 0;
            int y = 0;
            unsigned int mask = 0;
            if (!XQueryPointer(display, under, &root, &child, &rootX, &rootY, &x, &y, &mask) || child == 0) {
                return false;
            }
            if (child == window) {
                return true;
            }
            under = child;
        }
    }

    // The writes the device took from the mixer since the log was last cleared, up to a version
    // request sent now (once the device has that, it has taken everything sent before): parameter
    // changes "set <name> <element> <value>", effects placed and released, bulk writes with their
    // address and store requests. Requests for the device's values and state are no writes.
    std::vector<std::string> writesHeard()
    {
        namespace sysex = lx62::protocol::sysex;
        const std::string request = lx62::device::toHexText(sysex::versionRequest());
        std::vector<std::string> log = device.log();
        const auto requestsBefore = std::count(log.begin(), log.end(), request);
        EXPECT_EQ(S_OK, window->areaManager()->setupData()->modelService()->sendCommand(
                            ModelCommand::VersionRequest, nullptr, 0));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                log = device.log();
                return std::count(log.begin(), log.end(), request) > requestsBefore;
            },
            kWaitMs))
            << "no round trip";
        log.erase(std::find(log.rbegin(), log.rend(), request).base() - 1, log.end());
        std::map<std::string, std::string> effectWrites;
        for (uint8_t kind = 0; kind < 2; ++kind) {
            for (uint16_t channel = 0; channel < 6; ++channel) {
                const std::string at = std::to_string(kind) + " " + std::to_string(channel);
                effectWrites[lx62::device::toHexText(*sysex::effectRelease(kind, channel))] = "release " + at;
                for (uint8_t point = 0; point < 2; ++point) {
                    effectWrites[lx62::device::toHexText(*sysex::effectAssign(kind, channel, point))] =
                        "assign " + at + " " + std::to_string(point);
                }
            }
        }
        for (uint16_t number = 0; number < 128; ++number) {
            effectWrites[lx62::device::toHexText(sysex::storeRequest(number))] =
                "store " + std::to_string(number);
        }
        std::vector<std::string> writes;
        for (const std::string& line : log) {
            const auto bytes = lx62::device::parseHexText(line);
            if (!bytes) {
                continue;
            }
            if (const auto change = sysex::readParamChange(*bytes)) {
                writes.push_back("set " + std::string(lx62::protocol::kParamTable[change->param].name) + " " +
                                 std::to_string(change->element) + " " + std::to_string(change->value));
            } else if (const auto bulk = sysex::readBulkDump(*bytes)) {
                writes.push_back("bulk " + std::to_string(bulk->address));
            } else if (const auto named = effectWrites.find(line); named != effectWrites.end()) {
                writes.push_back(named->second);
            }
        }
        return writes;
    }

    // The person switches the channel's effect on with its ON and opens its window with its E.
    QPointer<QWidget> openChannelWindow(int channel)
    {
        EXPECT_TRUE(clickUntil(slot(channel)->onOffButton(), [&] { return effects()->isEffectInserted(channel); }))
            << channel;
        EXPECT_TRUE(clickUntil(slot(channel)->editButton(), [&] { return shownWindow(channel) != nullptr; }))
            << channel;
        // Taken up by the window manager, where there is one, before the person clicks on.
        if (QWidget* shown = shownWindow(channel)) {
            EXPECT_TRUE(QTest::qWaitForWindowExposed(shown, kWaitMs)) << channel;
        }
        return shownWindow(channel);
    }

    QPointer<QWidget> openReverbWindow()
    {
        EXPECT_TRUE(clickUntil(window->areaManager()->dawMasterArea()->masterUnit()->reverbEditButton(),
                               [&] { return reverbWindow() != nullptr; }));
        return reverbWindow();
    }

    // A channel strip, an amp and the reverb, opened one after the other.
    std::vector<QPointer<QWidget>> openStripAmpAndReverb(int strip = 1, int amp = 4)
    {
        window->areaManager()->setupData()->effectHub()->setChFxType(amp, 2); // Crunch
        return {openChannelWindow(strip), openChannelWindow(amp), openReverbWindow()};
    }

    // The window's outer rectangle as the X server has it: the top-level window that holds it (a
    // window manager's frame, with its border) where there is one.
    QRect outerOnServer(const QWidget* shown) const { return outerOnServer(topOnServer(shown)); }

    // The root's child that holds the widget's window: a window manager's frame where there is one.
    ::Window topOnServer(const QWidget* shown) const { return topOnServer(::Window(shown->winId())); }

    // Brings a window to the front as a person does: under a window manager with a click into what
    // shows of it; without one nothing raises a window on a click, so it is raised as one would.
    void bringToFront(::Window shown, QSize size)
    {
        if (!person.windowManaged()) {
            XRaiseWindow(person.display(), topOnServer(shown));
            XSync(person.display(), False);
            return;
        }
        EXPECT_TRUE(askUntil(
            [&] {
                if (const std::optional<QPoint> spot = spotToClick(shown, size)) {
                    person.moveTo(DefaultRootWindow(person.display()), spot->x(), spot->y());
                    person.click();
                }
            },
            [&] {
                const QRegion parts = shownParts(shown);
                return parts == QRegion(outerOnServer(topOnServer(shown)));
            }))
            << "the window did not come to the front";
    }

    // The same for a window of another program, as the server has it now: a window manager takes a
    // new window into its frame a while after it is shown.
    ::Window topOnServer(::Window top) const
    {
        Display* display = person.display();
        for (;;) {
            ::Window root = 0;
            ::Window parent = 0;
            ::Window* children = nullptr;
            unsigned int count = 0;
            if (XQueryTree(display, top, &root, &parent, &children, &count) == 0) {
                return {};
            }
            if (children != nullptr) {
                XFree(children);
            }
            if (parent == root || parent == 0) {
                return top;
            }
            top = parent;
        }
    }

    QRect outerOnServer(::Window top) const
    {
        Display* display = person.display();
        ::Window root = 0;
        int x = 0;
        int y = 0;
        unsigned int width = 0;
        unsigned int height = 0;
        unsigned int border = 0;
        unsigned int depth = 0;
        if (XGetGeometry(display, top, &root, &x, &y, &width, &height, &border, &depth) == 0) {
            return {};
        }
        return {x, y, static_cast<int>(width + 2 * border), static_cast<int>(height + 2 * border)};
    }

    static std::string pointText(QPoint at) { return std::to_string(at.x()) + "," + std::to_string(at.y()); }

    static std::string rectText(const QRect& r)
    {
        return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "x" +
               std::to_string(r.height());
    }

    // An effect window's rows of close, minimise, file menu and pull-downs, and the columns of the
    // first three.
    static constexpr int kToolBarRows = 30;
    static constexpr int kButtonsWidth = 87;

    // Each window wholly on the screen, none on another nor on the main window, as the X server
    // shows them; the screen's picture is saved under `picture`.
    void expectWhollyVisibleAndClear(const std::vector<QPointer<QWidget>>& opened, const QString& picture)
    {
        std::vector<std::pair<std::string, QRect>> outer;
        for (const QPointer<QWidget>& shown : opened) {
            ASSERT_TRUE(shown != nullptr && QTest::qWaitForWindowExposed(shown));
            outer.emplace_back(shown->windowTitle().toStdString(), outerOnServer(shown));
        }
        const QRect screen = window->screen()->availableGeometry();
        const QRect main = outerOnServer(window.get());
        for (size_t i = 0; i < outer.size(); ++i) {
            const auto& [name, at] = outer[i];
            EXPECT_TRUE(screen.contains(at)) << name << " at " << rectText(at) << " reaches off the screen";
            EXPECT_FALSE(at.intersects(main))
                << name << " at " << rectText(at) << " lies on the main window at " << rectText(main);
            for (size_t j = i + 1; j < outer.size(); ++j) {
                EXPECT_FALSE(at.intersects(outer[j].second))
                    << name << " at " << rectText(at) << " and " << outer[j].first << " at "
                    << rectText(outer[j].second) << " overlap";
            }
        }
        const QString folder = QString::fromStdString(lx62::testing::screenshotFolder().string());
        QDir().mkpath(folder);
        captureWholeScreen().save(folder + QLatin1Char('/') + picture + QStringLiteral(".png"));
    }

    // The root's child the X server shows at a point of the screen: the topmost one there.
    ::Window shownAt(QPoint at) const
    {
        Display* display = person.display();
        int x = 0;
        int y = 0;
        ::Window child = 0;
        XTranslateCoordinates(display, DefaultRootWindow(display), DefaultRootWindow(display), at.x(), at.y(),
                              &x, &y, &child);
        return child;
    }

    // The screen point of a point of the widget's window, as the X server has the window now.
    QPoint screenPointOf(const QWidget* shown, QPoint local) const
    {
        int x = 0;
        int y = 0;
        ::Window child = 0;
        XTranslateCoordinates(person.display(), ::Window(shown->winId()), DefaultRootWindow(person.display()),
                              local.x(), local.y(), &x, &y, &child);
        return {x, y};
    }

    // What of the window shows on the screen: its outer rectangle less every mapped top-level window
    // the X server stacks above it.
    QRegion shownParts(const QWidget* shown) const { return shownParts(::Window(shown->winId())); }

    // The top-level windows as the X server stacks them, bottom to top.
    std::vector<::Window> stackingOrder() const
    {
        Display* display = person.display();
        ::Window root = 0;
        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) {
            return {};
        }
        std::vector<::Window> order(children, children + count);
        if (children != nullptr) {
            XFree(children);
        }
        return order;
    }

    QRegion shownParts(::Window shown) const
    {
        Display* display = person.display();
        const std::vector<::Window> order = stackingOrder();
        const ::Window top = topOnServer(shown);
        QRegion parts(outerOnServer(top));
        for (auto above = std::find(order.begin(), order.end(), top); above != order.end(); ++above) {
            XWindowAttributes attributes{};
            if (*above != top && XGetWindowAttributes(display, *above, &attributes) != 0 &&
                attributes.map_state == IsViewable) {
                parts -= outerOnServer(*above);
            }
        }
        return parts;
    }

    // A point of the window a click can find, with an edge's width and height around it showing: in
    // the tool bar's gaps, or on the window's own black margin around the panel (left, right and
    // bottom), where a click moves and opens nothing.
    std::optional<QPoint> spotToClick(const QWidget* shown) const
    {
        return spotToClick(::Window(shown->winId()), shown->size());
    }

    std::optional<QPoint> spotToClick(::Window shown, QSize size) const
    {
        constexpr int kEdge = 8;
        const QRegion parts = shownParts(shown);
        int x = 0;
        int y = 0;
        ::Window child = 0;
        XTranslateCoordinates(person.display(), shown, DefaultRootWindow(person.display()), 0, 0, &x, &y, &child);
        const QPoint origin(x, y);
        const int w = size.width();
        const int h = size.height();
        // Each click point with the square around it that must show.
        std::vector<std::pair<QPoint, QRect>> candidates;
        for (const int x : {55, 219, w - 6}) {
            candidates.emplace_back(QPoint(x, 15), QRect(x - kEdge / 2, 11, kEdge, kEdge));
        }
        for (int y = 0; y + kEdge <= h; y += kEdge) {
            candidates.emplace_back(QPoint(1, y + kEdge / 2), QRect(0, y, kEdge, kEdge));
            candidates.emplace_back(QPoint(w - 2, y + kEdge / 2), QRect(w - kEdge, y, kEdge, kEdge));
        }
        for (int x = 0; x + kEdge <= w; x += kEdge) {
            candidates.emplace_back(QPoint(x + kEdge / 2, h - 2), QRect(x, h - kEdge, kEdge, kEdge));
        }
        for (const auto& [at, around] : candidates) {
            if (QRegion(around.translated(origin)).subtracted(parts).isEmpty()) {
                return origin + at;
            }
        }
        return std::nullopt;
    }

    // The person brings each window in turn to the front (`bringToFront`), and the main window last,
    // `rounds` times over: after each, the main window and every effect window still show a part to
    // click, as the X server stacks them.
    void expectEveryWindowKeepsAnEdgeToClick(const std::vector<QPointer<QWidget>>& opened, int rounds)
    {
        const auto expectEdges = [&](const std::string& raised) {
            std::string places = "the main window at " + rectText(outerOnServer(window.get()));
            for (const QPointer<QWidget>& other : opened) {
                places += ", " + other->windowTitle().toStdString() + " at " + rectText(outerOnServer(other));
            }
            EXPECT_TRUE(freeSpotOfMain().has_value())
                << "bringing " << raised << " to the front hid the main window wholly (" << places << ")";
            for (const QPointer<QWidget>& other : opened) {
                EXPECT_TRUE(spotToClick(other).has_value())
                    << "bringing " << raised << " to the front hid " << other->windowTitle().toStdString()
                    << " wholly (" << places << ")";
            }
        };
        for (int round = 0; round < rounds; ++round) {
            for (const QPointer<QWidget>& shown : opened) {
                ASSERT_TRUE(spotToClick(shown))
                    << shown->windowTitle().toStdString() << " at " << rectText(outerOnServer(shown))
                    << " shows nothing to click";
                bringToFront(::Window(shown->winId()), shown->size());
                expectEdges(shown->windowTitle().toStdString());
            }
            bringMainToFront(opened);
            expectEdges("the main window");
        }
    }

    // The main window is stacked above every one of the windows.
    bool mainOnTop(const std::vector<QPointer<QWidget>>& opened) const
    {
        const std::vector<::Window> order = stackingOrder();
        if (order.empty()) {
            return false;
        }
        const auto at = [&](::Window w) { return std::find(order.begin(), order.end(), w) - order.begin(); };
        const auto mainAt = at(topOnServer(window.get()));
        return std::all_of(opened.begin(), opened.end(), [&](const QPointer<QWidget>& shown) {
            return shown == nullptr || at(topOnServer(shown)) < mainAt;
        });
    }

    // A point of the main window that shows it and holds none of its controls, in its coordinates.
    std::optional<QPoint> freeSpotOfMain() const
    {
        const ::Window main = topOnServer(window.get());
        for (int y = 1; y < window->height(); y += 8) {
            for (int x = 1; x < window->width(); x += 8) {
                const QWidget* under = window->childAt(x, y);
                const bool free = under == nullptr || under == window->areaManager() ||
                                  (qobject_cast<const BaseArea*>(under) != nullptr);
                if (free && shownAt(screenPointOf(window.get(), QPoint(x, y))) == main) {
                    return QPoint(x, y);
                }
            }
        }
        return std::nullopt;
    }

    // The main window comes to the front as a click on it brings it there: under a window manager
    // the person clicks it where it shows; without one nothing raises a window on a click, so it is
    // raised as a window manager would.
    void bringMainToFront(const std::vector<QPointer<QWidget>>& opened)
    {
        bool spotless = false;
        // Clicked again while it stays behind: openbox takes no click while it is busy with a window
        // just shown.
        const auto clickOrRaise = [&] {
            if (!person.windowManaged()) {
                window->raise();
                return;
            }
            const std::optional<QPoint> spot = freeSpotOfMain();
            spotless = !spot;
            if (spot) {
                person.moveTo(::Window(window->winId()), spot->x(), spot->y());
                person.click();
            }
        };
        ASSERT_TRUE(askUntil(clickOrRaise, [&] { return mainOnTop(opened); }))
            << "the main window did not come to the front"
            << (spotless ? ": no spot of it shows to click" : "");
    }

    // A click of the person on the main window's control, after one that brought the window to the
    // front (the effect windows opened before may lie over the control).
    void clickOnMain(QWidget* control, const std::vector<QPointer<QWidget>>& opened)
    {
        // Without a window manager nothing raises the main window over a bar the person needs: only
        // a control under another window brings it to the front.
        if (person.windowManaged() ||
            shownAt(screenPointOf(control, control->rect().center())) != topOnServer(window.get())) {
            bringMainToFront(opened);
        }
        clickAsPerson(control);
    }

    // The windows a person opens: the strip on ANLG 1, the amp on ANLG 4, the reverb. There is one
    // window for the strips (a second strip's E shows it for that channel), the device runs one
    // amp: these are all the effect windows that can be open at once.
    enum class Effect
    {
        Strip,
        Amp,
        Reverb
    };
    static constexpr int kStrip = 0;
    static constexpr int kAmp = 3;

    static std::string nameOf(const std::vector<Effect>& order)
    {
        std::string names;
        for (const Effect effect : order) {
            names += effect == Effect::Strip ? " strip" : effect == Effect::Amp ? " amp" : " reverb";
        }
        return names;
    }

    // The person opens the windows in `order`, each with its E (and the channel's ON first where the
    // effect is off) on the main window; a control that lies under a window opened before is
    // reached as a person reaches it (`clickOnMain`).
    std::vector<QPointer<QWidget>> openAsAtAFirstStart(const std::vector<Effect>& order)
    {
        window->areaManager()->setupData()->effectHub()->setChFxType(kAmp, ampType);
        std::vector<QPointer<QWidget>> opened;
        for (const Effect effect : order) {
            if (effect == Effect::Reverb) {
                clickOnMain(window->areaManager()->dawMasterArea()->masterUnit()->reverbEditButton(), opened);
                EXPECT_TRUE(QTest::qWaitFor([&] { return reverbWindow() != nullptr; }, kWaitMs));
                opened.emplace_back(reverbWindow());
                continue;
            }
            const int channel = effect == Effect::Strip ? kStrip : kAmp;
            if (!effects()->isEffectInserted(channel)) {
                clickOnMain(slot(channel)->onOffButton(), opened);
                EXPECT_TRUE(QTest::qWaitFor([&] { return effects()->isEffectInserted(channel); }, kWaitMs))
                    << channel;
            }
            clickOnMain(slot(channel)->editButton(), opened);
            EXPECT_TRUE(QTest::qWaitFor([&] { return shownWindow(channel) != nullptr; }, kWaitMs))
                << channel << " " << shown(channel);
            opened.emplace_back(shownWindow(channel));
        }
        return opened;
    }

    // Each window opened first, second and last once.
    static std::vector<std::vector<Effect>> rotations()
    {
        return {{Effect::Strip, Effect::Amp, Effect::Reverb},
                {Effect::Amp, Effect::Reverb, Effect::Strip},
                {Effect::Reverb, Effect::Strip, Effect::Amp}};
    }

    // Every effect window closed, and no place of one remembered: as at a first start again.
    void closeEveryEffectWindowAndForgetThePlaces()
    {
        effects()->closeWindows();
        window->areaManager()->setupData()->masterEffectManager()->closeWindow();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return reverbWindow() == nullptr && shownWindow(kStrip) == nullptr &&
                       shownWindow(kAmp) == nullptr;
            },
            kWaitMs));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MySettings().clear();
    }

    // After the windows have opened in each of the orders (as at a first start each time) none lies
    // over the main window's own controls; the tool bar of each is there to be clicked: no part of it
    // lies under another effect window, nor, under a window manager, its close, minimise and file
    // menu under the main window (which a click on it brings to the front) where the screen has a
    // place for that, and a real click on it reaches the window; and each window, the main one too,
    // keeps an edge to click whichever is brought to the front. The screen's picture of each order,
    // as the windows opened, is saved under `picture`.
    void expectEveryToolBarInReach(const QString& picture, const std::vector<std::vector<Effect>>& orders)
    {
        for (const std::vector<Effect>& order : orders) {
            SCOPED_TRACE("opened in the order" + nameOf(order));
            expectEveryToolBarInReach(picture + QString::fromStdString(nameOf(order)).replace(' ', '-'),
                                      order);
            closeEveryEffectWindowAndForgetThePlaces();
        }
    }

    void expectEveryToolBarInReach(const QString& picture, const std::vector<Effect>& order)
    {
        const std::vector<QPointer<QWidget>> opened = openAsAtAFirstStart(order);
        for (const QPointer<QWidget>& shown : opened) {
            ASSERT_TRUE(shown != nullptr && QTest::qWaitForWindowExposed(shown));
        }
        QGuiApplication::sync();
        const QString folder = QString::fromStdString(lx62::testing::screenshotFolder().string());
        QDir().mkpath(folder);
        captureWholeScreen().save(folder + QLatin1Char('/') + picture + QStringLiteral(".png"));
        expectTheMainWindowsControlsClear(opened);
        if (person.windowManaged()) {
            bringMainToFront(opened);
        }

        std::map<::Window, std::string> names{{topOnServer(window.get()), "the main window"}};
        for (const QPointer<QWidget>& shown : opened) {
            names[topOnServer(shown)] = shown->windowTitle().toStdString();
        }
        const auto nameOf = [&](::Window w) {
            const auto found = names.find(w);
            return found != names.end() ? found->second : std::string("the screen's background");
        };
        const QRect main = outerOnServer(window.get());
        const QRect mainBar(screenPointOf(window.get(), QPoint(0, 0)),
                            QSize(window->width(), AreaManager::kMaskTop));
        const auto controls = mainWindowsControls();
        for (const QPointer<QWidget>& shown : opened) {
            const std::string name = shown->windowTitle().toStdString();
            const QRect bar(screenPointOf(shown, QPoint(0, 0)), QSize(shown->width(), kToolBarRows));
            const QRect buttons(bar.topLeft(), QSize(kButtonsWidth, kToolBarRows));
            const auto buttonsOffMain = [&](const QRect& at) {
                return clearOf(controls, at) && !QRect(at.topLeft(), buttons.size()).intersects(main);
            };
            const bool buttonsHaveAPlaceOffMain =
                somePlaceOnTheScreen(outerOnServer(shown).size(), buttonsOffMain);
            if (person.windowManaged() && buttonsHaveAPlaceOffMain) {
                EXPECT_FALSE(buttons.intersects(main))
                    << name << "'s close, minimise and file menu at " << rectText(buttons)
                    << " lie under the main window at " << rectText(main)
                    << ", where a click on the main window covers them";
            } else {
                EXPECT_FALSE(bar.intersects(mainBar))
                    << name << "'s tool bar at " << rectText(bar) << " lies on the main window's tool bar at "
                    << rectText(mainBar);
            }
            // Close, minimise and the file menu, then the pull-downs: these may lie under the main
            // window raised over them, which a click on the window's buttons (or on any of it that
            // shows) brings back under it.
            for (const int x : {12, 36, 76, 150, 320, 405}) {
                const QPoint at = screenPointOf(shown, QPoint(x, 15));
                const ::Window over = shownAt(at);
                if ((x >= kButtonsWidth || !buttonsHaveAPlaceOffMain) && over == topOnServer(window.get())) {
                    continue;
                }
                EXPECT_EQ(over, topOnServer(shown))
                    << name << "'s tool bar at " << at.x() << "," << at.y() << " lies under " << nameOf(over);
            }
        }
        // No window lies wholly inside another: a click into the larger, raising it, would hide the
        // other wholly, with nothing on the screen left to click.
        for (size_t i = 0; i < opened.size(); ++i) {
            for (size_t j = i + 1; j < opened.size(); ++j) {
                const QRect a = outerOnServer(opened[i]);
                const QRect b = outerOnServer(opened[j]);
                EXPECT_FALSE(a.contains(b) || b.contains(a))
                    << opened[i]->windowTitle().toStdString() << " at " << rectText(a) << " and "
                    << opened[j]->windowTitle().toStdString() << " at " << rectText(b)
                    << ": one wholly inside the other";
            }
        }
        // Newest first: a window a click brings to the front was opened over the older ones' bars.
        for (auto shown = opened.rbegin(); shown != opened.rend(); ++shown) {
            QPointer<QWidget> pressed;
            PressWatch watch([&](QWidget* widget) { pressed = widget->window(); });
            const QPoint at = screenPointOf(*shown, QPoint(55, 15));
            person.moveTo(DefaultRootWindow(person.display()), at.x(), at.y());
            person.click();
            EXPECT_TRUE(QTest::qWaitFor([&] { return pressed == shown->data(); }, kWaitMs / 2))
                << "a click on " << (*shown)->windowTitle().toStdString() << "'s tool bar reached "
                << (pressed != nullptr ? pressed->windowTitle().toStdString()
                                       : std::string("no window of the mixer"));
        }
        expectEveryWindowKeepsAnEdgeToClick(opened, 1);
    }

    // The main window's close, minimise, file menu and scene list, and its MIX 1 and MIX 2, in
    // screen coordinates as the X server has the window.
    std::vector<std::pair<std::string, QRect>> mainWindowsControls() const
    {
        const ToolArea* tools = window->areaManager()->toolArea();
        const OutputUnit* output = window->areaManager()->dawMasterArea()->outputUnit();
        const std::pair<std::string, const QWidget*> controls[] = {
            {"close", tools->closeButton()},    {"minimise", tools->minimizeButton()},
            {"file menu", tools->fileButton()}, {"scene list", tools->sceneList()},
            {"MIX 1", output->tab(0)},          {"MIX 2", output->tab(1)}};
        std::vector<std::pair<std::string, QRect>> places;
        for (const auto& [name, control] : controls) {
            places.emplace_back(name, QRect(screenPointOf(control, QPoint(0, 0)), control->size()));
        }
        return places;
    }

    static bool clearOf(const std::vector<std::pair<std::string, QRect>>& controls, const QRect& at)
    {
        return std::none_of(controls.begin(), controls.end(),
                            [&](const auto& control) { return at.intersects(control.second); });
    }

    // Whether a window of `size` has some place wholly on the screen where `fits` holds.
    bool somePlaceOnTheScreen(QSize size, const std::function<bool(const QRect&)>& fits) const
    {
        const QRect screen = window->screen()->availableGeometry();
        for (int y = screen.top(); y + size.height() <= screen.bottom() + 1; ++y) {
            for (int x = screen.left(); x + size.width() <= screen.right() + 1; ++x) {
                if (fits(QRect(QPoint(x, y), size))) {
                    return true;
                }
            }
        }
        return false;
    }

    // No effect window lies over the main window's own controls where the screen has a place for it
    // clear of them: without a window manager nothing brings them back to the front.
    void expectTheMainWindowsControlsClear(const std::vector<QPointer<QWidget>>& opened) const
    {
        const auto controls = mainWindowsControls();
        for (const QPointer<QWidget>& shown : opened) {
            const QRect at = outerOnServer(shown);
            if (!somePlaceOnTheScreen(at.size(),
                                      [&](const QRect& place) { return clearOf(controls, place); })) {
                continue;
            }
            for (const auto& [name, on] : controls) {
                EXPECT_FALSE(at.intersects(on))
                    << shown->windowTitle().toStdString() << " at " << rectText(at)
                    << " lies over the main window's " << name << " at " << rectText(on);
            }
        }
    }

    // The person drags the window by its tool bar (between its buttons) until its top-left corner
    // stands at `to`, with the real pointer; `at` reads where the X server has the window.
    void dragAsPerson(::Window shown, QPoint to, const std::function<QPoint()>& at)
    {
        const QPoint grip(55, 15);
        const ::Window root = DefaultRootWindow(person.display());
        const QPoint from = at() + grip;
        person.moveTo(root, from.x(), from.y());
        person.press();
        constexpr int kSteps = 6;
        for (int step = 1; step <= kSteps; ++step) {
            const QPoint pointer = from + (to + grip - from) * step / kSteps;
            person.moveTo(root, pointer.x(), pointer.y());
            EXPECT_TRUE(QTest::qWaitFor([&] { return at() == pointer - grip; }, kWaitMs))
                << "window " << shown << " at " << at().x() << "," << at().y()
                << ", not under the pointer at " << pointer.x() << "," << pointer.y();
        }
        person.release();
    }

    // Places over the main window the person puts the windows at, each wholly on the screen: the
    // program's own placement would never choose them. Each reaches past the main window's right
    // edge where the screen has room (a click on the main window, raising it, would hide one
    // wholly inside it), lies lower than the one before and reaches further right, so that whichever
    // is in front the top-right corner of each tool bar shows: neither the main window nor one
    // before (its edge further left) nor one after (lower) covers it. Each `run` moves them a little.
    static std::vector<QPoint> placesOverTheMainWindow(const QRect& main, const std::vector<QSize>& sizes,
                                                       int run = 0)
    {
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        const QPoint step(60, 50); // from one right edge and top to the next
        const QPoint mostMoved(18, 10);
        const int count = int(sizes.size());
        // The first window's right edge and top.
        QPoint first(main.right() + 1 + 40, main.top() + 60);
        first.rx() = std::min(first.x(), screen.right() + 1 - mostMoved.x() - step.x() * (count - 1));
        for (int i = 0; i < count; ++i) {
            const QSize size = sizes[size_t(i)];
            first.ry() = std::min(first.y(), screen.bottom() + 1 - mostMoved.y() - step.y() * i - size.height());
            first.rx() = std::max(first.x(), screen.left() + size.width() - step.x() * i);
        }
        first = QPoint(first.x(), std::max(first.y(), screen.top())) + QPoint(6 * (run % 4), 5 * (run % 3));
        std::vector<QPoint> places;
        for (int i = 0; i < count; ++i) {
            places.push_back(first + step * i - QPoint(sizes[size_t(i)].width(), 0));
        }
        return places;
    }

    // Clicked again where a window manager busy with the window just closed took no click.
    void closeWithItsButton(const QPointer<QWidget>& shown)
    {
        if (shown != nullptr && shown->isVisible()) {
            static_cast<void>(clickUntil(shown->childAt(QPoint(12, 10)),
                                         [&] { return shown == nullptr || !shown->isVisible(); }));
        }
    }

    // The reverb window opened alone where the program puts it and closed with its close button
    // keeps no place: opened again after the strip and amp windows, it is placed among them as at a
    // first start, every tool bar in reach, and not where the program had put it alone.
    void expectEveryToolBarInReachAfterAPlaceTheProgramChoseWasClosed(const QString& picture)
    {
        MySettings().clear();
        const std::vector<QPointer<QWidget>> alone = openAsAtAFirstStart({Effect::Reverb});
        ASSERT_TRUE(alone[0] != nullptr && QTest::qWaitForWindowExposed(alone[0]));
        closeWithItsButton(alone[0]);
        ASSERT_TRUE(QTest::qWaitFor([&] { return reverbWindow() == nullptr; }, kWaitMs));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_FALSE(MySettings().contains(QStringLiteral("FX/SONARIS/x")))
            << "the place the program chose was kept as if the person had chosen it";
        expectEveryToolBarInReach(picture, std::vector<Effect>{Effect::Strip, Effect::Amp, Effect::Reverb});
        closeEveryEffectWindowAndForgetThePlaces();
    }

    // The first effect window of each kind, opened alone as at a first start, leaves the main
    // window's own controls clear, as the X server has the windows.
    void expectFirstWindowsLeaveTheMainWindowsControlsClear(const QString& picture)
    {
        MySettings().clear();
        const QString folder = QString::fromStdString(lx62::testing::screenshotFolder().string());
        QDir().mkpath(folder);
        for (const Effect effect : {Effect::Strip, Effect::Amp, Effect::Reverb}) {
            const std::vector<QPointer<QWidget>> opened = openAsAtAFirstStart({effect});
            ASSERT_TRUE(opened.size() == 1 && opened[0] != nullptr &&
                        QTest::qWaitForWindowExposed(opened[0]));
            expectTheMainWindowsControlsClear(opened);
            captureWholeScreen().save(folder + QLatin1Char('/') + picture +
                                      QString::fromStdString(nameOf({effect})).replace(' ', '-') +
                                      QStringLiteral(".png"));
            closeEveryEffectWindowAndForgetThePlaces();
        }
    }

    // The person drags the strip, amp and reverb windows over the main window, closes them (the
    // strip and the reverb with their close buttons, the amp with its E) and opens them again with
    // their E: each comes back where the person put it, as the X server shows it.
    void expectWindowsComeBackWhereThePersonPutThem()
    {
        MySettings().clear();
        const std::vector<Effect> order{Effect::Strip, Effect::Amp, Effect::Reverb};
        std::vector<QPointer<QWidget>> opened = openAsAtAFirstStart(order);
        std::vector<QSize> sizes;
        for (const QPointer<QWidget>& shown : opened) {
            ASSERT_TRUE(shown != nullptr && QTest::qWaitForWindowExposed(shown));
            sizes.push_back(shown->size());
        }
        const std::vector<QPoint> places = placesOverTheMainWindow(outerOnServer(window.get()), sizes);
        for (size_t i = 0; i < opened.size(); ++i) {
            QWidget* shown = opened[i];
            dragAsPerson(::Window(shown->winId()), places[i],
                         [&] { return screenPointOf(shown, QPoint(0, 0)); });
        }
        closeWithItsButton(opened[0]);
        closeWithItsButton(opened[2]);
        clickOnMain(slot(3)->editButton(), {opened[1]});
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return shownWindow(0) == nullptr && shownWindow(3) == nullptr && reverbWindow() == nullptr;
            },
            kWaitMs))
            << "open: strip " << (shownWindow(0) != nullptr) << ", amp " << (shownWindow(3) != nullptr)
            << ", reverb " << (reverbWindow() != nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        opened = openAsAtAFirstStart(order);
        for (size_t i = 0; i < opened.size(); ++i) {
            ASSERT_TRUE(opened[i] != nullptr && QTest::qWaitForWindowExposed(opened[i]));
            const std::string name = opened[i]->windowTitle().toStdString();
            EXPECT_TRUE(QTest::qWaitFor([&] { return screenPointOf(opened[i], QPoint(0, 0)) == places[i]; },
                                        kWaitMs / 4))
                << name << " put at " << places[i].x() << "," << places[i].y() << " came back at "
                << screenPointOf(opened[i], QPoint(0, 0)).x() << ","
                << screenPointOf(opened[i], QPoint(0, 0)).y();
        }
    }

    // How the program ends.
    enum class End
    {
        CloseButton, // the main window's own close button
        CloseKey,    // Alt+F4 under a window manager (its close request without one)
        Term,        // a log-out, a shutdown
        Hangup,      // its terminal gone
        DisplayLost, // its X connection cut, as when a desktop session ends
    };

    static std::string nameOf(End end)
    {
        static const char* const names[] = {"close button", "Alt+F4", "TERM", "HUP", "X connection cut"};
        return names[int(end)];
    }

    // The program itself on this X server, with the same device and folders: the person makes an
    // input's effect a guitar amp in its type list, drags the strip, amp and reverb windows, closes
    // the reverb or the other two with their close buttons and leaves the rest open, and the program
    // ends by each way in turn. Its settings store then holds the place of each where the person
    // left it, the settings file names the same places (none of an earlier run), and started again
    // the program opens them there.
    void expectEveryEndKeepsTheEffectWindowsPlaces()
    {
        constexpr int kStrip = 1;
        constexpr int kAmp = 3;
        constexpr int kCrunch = 2; // in the effect type list
        // Where the person clicks in the program's main window: it is made as this one is.
        const auto middle = [&](const QWidget* control) {
            return control->mapTo(window.get(), control->rect().center());
        };
        const QPoint on = middle(slot(kStrip)->onOffButton());
        const QPoint edit = middle(slot(kStrip)->editButton());
        const QPoint ampOn = middle(slot(kAmp)->onOffButton());
        const QPoint ampEdit = middle(slot(kAmp)->editButton());
        const QPoint ampTypes = middle(slot(kAmp)->typeBox());
        // Where Crunch lies in the type list the box opens, as this window's list has it.
        PopupMenuBoxController2* types = slot(kAmp)->typeBox();
        QTest::mouseClick(types, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return types->popup() != nullptr; }, kWaitMs));
        ASSERT_EQ(types->popup()->item(kCrunch)->text, QStringLiteral("Crunch"));
        const QPoint crunch = types->popup()->item(kCrunch)->entryRect.center();
        types->popup()->close();
        const QPoint reverbEdit =
            middle(window->areaManager()->dawMasterArea()->masterUnit()->reverbEditButton());
        const QPoint closeButton = middle(window->areaManager()->toolArea()->closeButton());
        // The program takes the device; it starts as at a first start.
        window.reset();
        MySettings().clear();
        const QString settingsPath =
            QString::fromLocal8Bit(qgetenv("XDG_CONFIG_HOME")) + QStringLiteral("/Zelvane/Panorel LX62.conf");
        ASSERT_FALSE(QFile(settingsPath).exists() && QFile(settingsPath).size() > 0)
            << settingsPath.toStdString();

        QProcess program;
        program.setProcessChannelMode(QProcess::MergedChannels);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("LX62_TRACE_SHELL"), QStringLiteral("1"));
        program.setProcessEnvironment(environment);
        QByteArray said;
        ::Window main = 0;
        const auto start = [&] {
            said.clear();
            program.start(QStringLiteral(LX62_PANOREL_PROGRAM), {});
            ASSERT_TRUE(program.waitForStarted(kWaitMs));
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    said += program.readAll();
                    return said.contains("mask none");
                },
                kProgramStartMs))
                << said.toStdString();
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return (main = person.topLevel("Panorel LX62")) != 0; }, kWaitMs));
        };
        const auto terminate = [&] {
            ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
            ASSERT_TRUE(program.waitForFinished(kWaitMs * 2)) << said.toStdString();
            said += program.readAll();
            EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
            EXPECT_EQ(program.exitCode(), 0) << said.toStdString();
        };
        const auto endsBy = [&](End end) {
            switch (end) {
            case End::CloseButton:
                break; // clicked below, where the main window shows
            case End::CloseKey:
                // On the main window, which the person clicks first: the key goes to the window
                // that has the focus.
                bringToFront(main, outerOnServer(main).size());
                EXPECT_TRUE(QTest::qWaitFor([&] { return person.holdsFocus(main); }, kWaitMs));
                person.closeWindow(main);
                break;
            case End::Term:
            case End::Hangup:
                ::kill(static_cast<pid_t>(program.processId()), end == End::Term ? SIGTERM : SIGHUP);
                break;
            case End::DisplayLost:
                XKillClient(person.display(), main);
                XSync(person.display(), False);
                break;
            }
        };
        // Clicked where it shows it, as the person brings it to the front; without a window manager
        // it is raised as one would.
        const auto clickInMain = [&](QPoint at) {
            ::Window child = 0;
            // Where the window is now: a window manager may still be placing it.
            const auto shown = [&] {
                int x = 0;
                int y = 0;
                XTranslateCoordinates(person.display(), main, DefaultRootWindow(person.display()), at.x(),
                                      at.y(), &x, &y, &child);
                return shownAt(QPoint(x, y)) == topOnServer(main);
            };
            // Clicked on its edge where that shows, again while it stays behind: openbox takes no
            // click while it is still busy with a window just shown.
            const auto clickOrRaise = [&] {
                if (!person.windowManaged()) {
                    XRaiseWindow(person.display(), main);
                    XSync(person.display(), False);
                    return;
                }
                for (int edgeY = 0; edgeY < AreaManager::kHeight; edgeY += 8) {
                    int edgeRootX = 0;
                    int edgeRootY = 0;
                    XTranslateCoordinates(person.display(), main, DefaultRootWindow(person.display()), 1, edgeY,
                                          &edgeRootX, &edgeRootY, &child);
                    if (shownAt(QPoint(edgeRootX, edgeRootY)) == topOnServer(main)) {
                        person.moveTo(main, 1, edgeY);
                        person.click();
                        return;
                    }
                }
            };
            EXPECT_TRUE(askUntil(clickOrRaise, shown))
                << "the main window's control at " << at.x() << "," << at.y() << " stays covered";
            person.moveTo(main, at.x(), at.y());
            person.click();
        };
        const auto screenPoint = [&](::Window shown) {
            int x = 0;
            int y = 0;
            ::Window child = 0;
            XTranslateCoordinates(person.display(), shown, DefaultRootWindow(person.display()), 0, 0, &x, &y,
                                  &child);
            return QPoint(x, y);
        };
        const auto placeOf = [&](::Window shown) {
            // Shown and placed: where it stays once the window manager is done with it.
            QPoint at;
            QPoint before(-1, -1);
            const bool settled = QTest::qWaitFor(
                [&] {
                    before = at;
                    at = screenPoint(shown);
                    return at == before;
                },
                kWaitMs);
            EXPECT_TRUE(settled) << "the window kept moving";
            return at;
        };
        // Each E clicked again while its window does not come: a busy window manager drops clicks.
        const auto openWindows = [&] {
            ::Window strip = 0;
            EXPECT_TRUE(askUntil([&] { clickInMain(edit); },
                                 [&] { return (strip = person.shownTopLevel("Velora")) != 0; }));
            ::Window amp = 0;
            EXPECT_TRUE(askUntil([&] { clickInMain(ampEdit); },
                                 [&] { return (amp = person.shownTopLevel("Vintora")) != 0; }));
            ::Window reverb = 0;
            EXPECT_TRUE(askUntil([&] { clickInMain(reverbEdit); },
                                 [&] { return (reverb = person.shownTopLevel("Sonaris")) != 0; }));
            return std::tuple{strip, amp, reverb};
        };
        // Crunch chosen in the input's type list, and the amp turned on: what the device keeps for
        // the later starts.
        const auto makeTheAmp = [&] {
            ::Window list = 0;
            EXPECT_TRUE(askUntil([&] { clickInMain(ampTypes); }, [&] { return (list = person.popup()) != 0; }));
            person.moveTo(list, crunch.x(), crunch.y());
            person.click();
            EXPECT_TRUE(QTest::qWaitFor([&] { return person.popup() == 0; }, kWaitMs)) << "the list stayed open";
            if (!deviceInserted(kAmp, 0)) {
                clickInMain(ampOn);
                EXPECT_TRUE(deviceInserted(kAmp));
            }
        };

        const auto keptPlace = [&](const char* group) {
            MySettings store;
            store.beginGroup(QStringLiteral("FX/") + QLatin1String(group));
            return pointText(QPoint(store.value(QStringLiteral("x"), -1).toInt(), store.value(QStringLiteral("y"), -1).toInt()));
        };
        const auto placeInSettingsFile = [&](const char* element) {
            QFile file(QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + QStringLiteral("/Zelvane/LX Editor/lx62_setting.xml"));
            if (!file.open(QIODevice::ReadOnly)) {
                return std::string("no settings file");
            }
            const QString text = QString::fromUtf8(file.readAll());
            const QRegularExpression place(QStringLiteral("<%1 x=\"(-?\\d+)\" y=\"(-?\\d+)\"/>").arg(QLatin1String(element)));
            const QRegularExpressionMatch found = place.match(text);
            return found.hasMatch() ? (found.captured(1) + QLatin1Char(',') + found.captured(2)).toStdString()
                                    : std::string("none");
        };

        std::vector<End> ends{End::CloseButton, End::Term, End::Hangup, End::DisplayLost};
        if (person.windowManaged()) {
            ends.insert(ends.begin() + 1, End::CloseKey);
        }
        int run = 0;
        for (const End end : ends) {
            for (const bool reverbClosed : {true, false}) {
                SCOPED_TRACE("ended by " + nameOf(end) +
                             (reverbClosed ? ", the strip and amp windows left open, the reverb closed"
                                           : ", the reverb window left open, the strip and amp closed"));
                start();
                if (HasFatalFailure()) {
                    return;
                }
                if (!deviceInserted(kStrip, 0)) {
                    clickInMain(on);
                    ASSERT_TRUE(deviceInserted(kStrip));
                }
                if (run == 0) {
                    makeTheAmp();
                }
                const auto [strip, amp, reverb] = openWindows();
                ASSERT_TRUE(strip != 0 && amp != 0 && reverb != 0);
                const auto sizeOf = [&](::Window shown) { return outerOnServer(shown).size(); };
                // Another place each run: one kept from a run before is no answer.
                const std::vector<QPoint> places = placesOverTheMainWindow(
                    outerOnServer(topOnServer(main)),
                    {sizeOf(strip), sizeOf(amp), sizeOf(reverb)}, run);
                ++run;
                // A window back at its kept place may lie under the main window: brought to the
                // front first (a window manager brings it with the press).
                const auto dragTo = [&](::Window shown, QPoint to) {
                    placeOf(shown);
                    bringToFront(shown, outerOnServer(shown).size());
                    dragAsPerson(shown, to, [&] { return screenPoint(shown); });
                };
                dragTo(strip, places[0]);
                dragTo(amp, places[1]);
                dragTo(reverb, places[2]);
                const QPoint stripAt = placeOf(strip);
                const QPoint ampAt = placeOf(amp);
                const QPoint reverbAt = placeOf(reverb);
                EXPECT_EQ(pointText(stripAt), pointText(places[0]));
                EXPECT_EQ(pointText(ampAt), pointText(places[1]));
                EXPECT_EQ(pointText(reverbAt), pointText(places[2]));
                // The others closed with their close buttons.
                for (const ::Window closed : reverbClosed ? std::vector<::Window>{reverb}
                                                          : std::vector<::Window>{strip, amp}) {
                    bringToFront(closed, outerOnServer(closed).size());
                    person.moveTo(closed, 12, 10);
                    person.click();
                    EXPECT_TRUE(QTest::qWaitFor(
                        [&] {
                            XWindowAttributes attributes{};
                            return XGetWindowAttributes(person.display(), closed, &attributes) == 0 ||
                                   attributes.map_state != IsViewable;
                        },
                        kWaitMs))
                        << "the close button did not close the window";
                }

                if (end == End::CloseButton) {
                    clickInMain(closeButton);
                } else {
                    endsBy(end);
                }
                ASSERT_TRUE(program.waitForFinished(kWaitMs * 2)) << said.toStdString();
                said += program.readAll();
                if (end != End::DisplayLost) {
                    EXPECT_EQ(program.exitCode(), 0) << said.toStdString();
                }
                EXPECT_EQ(keptPlace("FX0"), pointText(stripAt)) << said.toStdString();
                EXPECT_EQ(keptPlace("FX1"), pointText(ampAt)) << said.toStdString();
                EXPECT_EQ(keptPlace("SONARIS"), pointText(reverbAt)) << said.toStdString();
                EXPECT_EQ(placeInSettingsFile("FX0"), pointText(stripAt));
                EXPECT_EQ(placeInSettingsFile("FX1"), pointText(ampAt));
                EXPECT_EQ(placeInSettingsFile("Sonaris"), pointText(reverbAt));

                // Started again, the program opens them where the person put them (once: the same
                // reading of the same store every time).
                if (run > 1) {
                    continue;
                }
                start();
                if (HasFatalFailure()) {
                    return;
                }
                const auto [stripAgain, ampAgain, reverbAgain] = openWindows();
                ASSERT_TRUE(stripAgain != 0 && ampAgain != 0 && reverbAgain != 0);
                // Where a busy window manager has not yet taken up the program's move, the window
                // stands still elsewhere for a while: waited for until it stands there.
                for (const auto& [name, shown, at] :
                     {std::tuple{"strip", stripAgain, stripAt}, std::tuple{"amp", ampAgain, ampAt},
                      std::tuple{"reverb", reverbAgain, reverbAt}}) {
                    EXPECT_TRUE(QTest::qWaitFor([&] { return screenPoint(shown) == at; }, int(kHangLimit.count())))
                        << "the " << name << " window after a restart stands at " << pointText(screenPoint(shown))
                        << ", not at " << pointText(at);
                }
                terminate();
            }
        }
    }

    // With the device unplugged the "No device found." mask covers the window's content below the
    // tool bar and nothing else: as wide as the tool bar and the areas, not over the window's black
    // edge, as the whole screen shows it.
    void expectNoDeviceMaskCoversExactlyTheContent()
    {
        device.mustControl("unplug");
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const QWidget* mask = window->areaManager()->maskWidget();
                return mask != nullptr && mask->isVisible();
            },
            kWaitMs));
        const QWidget* mask = window->areaManager()->maskWidget();
        const auto inWindow = [&](const QWidget* widget) {
            return QRect(widget->mapTo(window.get(), QPoint(0, 0)), widget->size());
        };
        // The picture the tool bar and the areas are laid on.
        const QRect shown = inWindow(window->areaManager()->toolArea()->parentWidget());
        const QRect toolBar = inWindow(window->areaManager()->toolArea());
        const QRect content(QPoint(shown.left(), toolBar.bottom() + 1), shown.bottomRight());
        EXPECT_EQ(rectText(mask->geometry()), rectText(content));

        // Rows of the mask's top, middle and bottom, at its edges and just outside them.
        QImage screen;
        const QColor maskColour(17, 17, 17);
        const QPoint origin = screenPointOf(window.get(), QPoint(0, 0));
        const auto colourAt = [&](int x, int y) { return screen.pixelColor(origin + QPoint(x, y)); };
        const auto coversExactly = [&] {
            screen = captureWholeScreen();
            if (screen.isNull()) {
                return false;
            }
            for (const int y : {content.top(), content.center().y() + 40, content.bottom()}) {
                if (colourAt(content.left(), y) != maskColour || colourAt(content.right(), y) != maskColour ||
                    colourAt(content.left() - 1, y) == maskColour ||
                    colourAt(content.right() + 1, y) == maskColour) {
                    return false;
                }
            }
            return colourAt(content.center().x() - 100, content.bottom() + 1) != maskColour;
        };
        const bool exactly = QTest::qWaitFor(coversExactly, kWaitMs);
        const QString folder = QString::fromStdString(lx62::testing::screenshotFolder().string());
        QDir().mkpath(folder);
        screen.save(folder + QStringLiteral("/no-device-mask.png"));
        EXPECT_TRUE(exactly) << "the mask on the screen is not the window's content " << rectText(content)
                             << " (see no-device-mask.png)";
        device.mustControl("plug");
        EXPECT_TRUE(running());
    }

    lx62::xtest::Person person;
    // The amp model of the amp window `openAsAtAFirstStart` opens (effect type 1..4, 2 Crunch).
    int ampType = 2;
};

} // namespace

// Unplugged, the windows close and stay closed, also those about to reopen after the device's late
// report of the amp type; plugged again, every slot shows what the device holds (the effects are
// still inserted, no window is open) and E opens the window again.
TEST_F(DeviceSession, EffectSlotsFollowTheDeviceAcrossUnplugAndPlug)
{
    constexpr int kAmp = 3;
    constexpr int kPair = 0;
    window->areaManager()->setupData()->effectHub()->setChFxType(kAmp, 2); // Crunch
    QTest::mouseClick(window->areaManager()->mixerArea()->unit(kPair / 2)->linkButton(), Qt::LeftButton);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return window->areaManager()->setupData()->isPaired(kPair + 1); }, kWaitMs));
    const std::vector<int> channels{kPair, kAmp};
    for (const int channel : channels) {
        QTest::mouseClick(slot(channel)->onOffButton(), Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return effects()->isEffectInserted(channel); }, kWaitMs))
            << channel;
        // E at once, before the device has reported the effect (and the amp's type) back.
        QTest::mouseClick(slot(channel)->editButton(), Qt::LeftButton);
        ASSERT_NE(shownWindow(channel), nullptr);
    }
    MasterUnit* master = window->areaManager()->dawMasterArea()->masterUnit();
    QTest::mouseClick(master->reverbEditButton(), Qt::LeftButton);
    ASSERT_NE(reverbWindow(), nullptr);

    // Unplugged while the device's reports of the clicks above are still to be handled.
    device.mustControl("unplug");
    ILXParmlink* link = window->areaManager()->setupData()->parmlink();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kWaitMs);
    while (link->isConnected() == S_OK && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->areaManager()->maskWidget() != nullptr; }, kWaitMs));
    for (const int channel : channels) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return effects()->effectWindow(channel) == nullptr; }, kWaitMs))
            << "channel " << channel << ": the window closes with the device gone";
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return reverbWindow() == nullptr; }, kWaitMs));
    device.mustControl("plug");
    ASSERT_TRUE(running());
    for (const int channel : channels) {
        ASSERT_TRUE(QTest::qWaitFor([&] { return effects()->isEffectInserted(channel); }, kWaitMs))
            << "the device kept the effect of channel " << channel;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return shown(channel) == Shown{true, true, false, false};
            },
            kWaitMs))
            << "channel " << channel << " shows " << shown(channel);
    }
    EXPECT_FALSE(master->reverbEditButton()->isChecked());
    for (const int channel : channels) {
        QTest::mouseClick(slot(channel)->editButton(), Qt::LeftButton);
        EXPECT_TRUE(QTest::qWaitFor([&] { return shownWindow(channel) != nullptr; }, kWaitMs))
            << "E opens the window of channel " << channel << " again";
        EXPECT_EQ(shown(channel), (Shown{true, true, true, true}));
    }
    QTest::mouseClick(master->reverbEditButton(), Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return reverbWindow() != nullptr; }, kWaitMs));
}

// The person's effect windows over device values unlike the defaults: opened (a channel strip on the
// second FX unit beside one on the first, an amp, the reverb), a scene recalled, the reverb type
// turned on the device, the device unplugged and plugged again with the windows open. The device
// hears nothing but what the recall itself sends (each channel's effects released, the scene, its
// store request), and every window shows the device's values at each step.
TEST_F(DeviceSession, EffectWindowsWriteNothingThePersonDidNotDo)
{
    namespace fx = lx62::fxpanels;
    namespace p = lx62::protocol::param;
    using lx62::mixer::testing::unlikeTheDefault;
    constexpr int kStripChannel = 1; // its strip on FX unit 2 (element 1); channel 0's on unit 1
    constexpr int kAmpChannel = 3;
    constexpr int kAmpType = 2; // Lead
    constexpr int kScene = 1;
    SetupData* setup = window->areaManager()->setupData();
    ILXParmlink* link = setup->parmlink();
    MasterUnit* master = window->areaManager()->dawMasterArea()->masterUnit();

    // What the panels show, and where: the FX units of both strips, the amp, the reverb types.
    struct Target
    {
        fx::PanelLayout layout;
        uint16_t element;
    };
    const std::vector<Target> targets{{fx::channelStripLayout(), 0},
                                      {fx::channelStripLayout(), 1},
                                      {fx::guitarAmpLayout(kAmpType), 0},
                                      {fx::sonarisLayout(1), 0},
                                      {fx::sonarisLayout(2), 0}};
    // Turned on the device (by the person) and waited for in the mixer; `shift` gives other values.
    const auto turnOnDevice = [&](int shift) {
        for (const Target& target : targets) {
            std::vector<uint16_t> ids = target.layout.params();
            // The morph position sets the values it drives: it goes first.
            std::stable_partition(ids.begin(), ids.end(), [](uint16_t id) { return id == p::FxMorphValue; });
            for (const uint16_t id : ids) {
                const int value = unlikeTheDefault(id, target.element + shift);
                device.mustControl("set " + std::to_string(id) + " " + std::to_string(target.element) + " " +
                                   std::to_string(value));
            }
        }
        for (const Target& target : targets) {
            for (const uint16_t id : target.layout.params()) {
                const int held = device.value(id, target.element);
                EXPECT_TRUE(QTest::qWaitFor(
                    [&] {
                        int32_t value = 0;
                        return link->getValue(id, target.element, &value, 0) == S_OK && value == held;
                    },
                    kWaitMs))
                    << lx62::protocol::kParamTable[id].name << " reached the mixer";
            }
        }
    };
    struct Watched
    {
        const char* name;
        std::function<QWidget*()> editor;
        uint16_t element;
    };
    const auto editorOf = [](QWidget* shown) {
        auto* effect = dynamic_cast<EffectWindow*>(shown);
        return effect != nullptr ? effect->currentEditor() : nullptr;
    };
    const std::vector<Watched> windows{
        {"the strip window", [&] { return editorOf(shownWindow(kStripChannel)); }, 1},
        {"the amp window", [&] { return editorOf(shownWindow(kAmpChannel)); }, 0},
        {"the reverb window", [&] { return editorOf(reverbWindow()); }, 0}};
    // Each window shows what the device holds: at once when it has just opened (its first
    // picture), else once it has handled the device's reports of the change.
    const auto showTheDevice = [&](const char* when, bool justOpened) {
        for (const Watched& shown : windows) {
            std::vector<std::string> unlike;
            const auto same = [&] {
                unlike = lx62::mixer::testing::dialsUnlikeDevice(
                    shown.editor(), [&](uint16_t id) { return device.value(id, shown.element); });
                return unlike.empty();
            };
            EXPECT_TRUE(justOpened ? same() : QTest::qWaitFor(same, kWaitMs / 2))
                << shown.name << " " << when << ": " << testing::PrintToString(unlike);
        }
    };
    const auto openWindows = [&] {
        clickAsPerson(slot(kStripChannel)->editButton());
        clickAsPerson(slot(kAmpChannel)->editButton());
        clickAsPerson(master->reverbEditButton());
        for (const Watched& shown : windows) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return shown.editor() != nullptr; }, kWaitMs)) << shown.name;
        }
    };

    // The device as the person left it: strips on FX units 1 and 2, the lead amp, the room reverb,
    // every panel value moved; a scene stored of it.
    for (const std::string& set :
         {std::string("set 5 0 1"), std::string("set 5 1 2"), std::string("set 175 3 1"),
          "set 102 0 " + std::to_string(kAmpType), std::string("set 65 0 1")}) {
        device.mustControl(set);
    }
    setup->effectHub()->setChFxType(kAmpChannel, 1 + kAmpType);
    turnOnDevice(0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return effects()->isEffectInserted(kAmpChannel); }, kWaitMs));
    ASSERT_TRUE(setup->sceneMemory()->storeScene(kScene, QStringLiteral("Unlike")));
    std::map<std::pair<uint16_t, uint16_t>, int> stored;
    for (const Target& target : targets) {
        for (const uint16_t id : target.layout.params()) {
            stored[{id, target.element}] = device.value(id, target.element);
        }
    }
    writesHeard();
    device.mustControl("log clear");

    openWindows();
    showTheDevice("at its opening", true);
    EXPECT_EQ(writesHeard(), std::vector<std::string>{}) << "opening the windows";

    // Turned away on the device, then the stored scene recalled from the scene list.
    turnOnDevice(3);
    writesHeard();
    device.mustControl("log clear");
    ComboBoxController* scenes = window->areaManager()->toolArea()->sceneList();
    clickAsPerson(scenes);
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return scenes->popup() != nullptr && scenes->popup()->isVisible(); }, kWaitMs));
    MenuBox* list = scenes->popup();
    const QPoint entry = list->mapTo(list->window(), list->item(kScene)->entryRect.center());
    person.moveTo(::Window(list->window()->winId()), entry.x(), entry.y());
    person.click();
    std::vector<std::string> notBack;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            notBack.clear();
            for (const auto& [at, value] : stored) {
                if (device.value(at.first, at.second) != value) {
                    notBack.push_back(std::string(lx62::protocol::kParamTable[at.first].name) + " " +
                                      std::to_string(at.second));
                }
            }
            return notBack.empty();
        },
        kWaitMs))
        << "not back from the scene: " << testing::PrintToString(notBack);
    // The recall releases the effects the device holds (channels in order, strip before amp), then
    // sends the scene and asks the device to store it (store request 1).
    const std::vector<std::string> recall{
        "release 0 0", "release 0 1", "release 1 3",
        "bulk " + std::to_string(lx62::protocol::sysex::address::CurrentScene), "store 1"};
    for (const Watched& shown : windows) {
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown.editor() != nullptr; }, kWaitMs)) << shown.name;
    }
    showTheDevice("after the recall", false);
    EXPECT_EQ(writesHeard(), recall) << "the recall";

    // The reverb type turned on the device: the plate's panel.
    device.mustControl("log clear");
    device.mustControl("set 65 0 2");
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            auto* reverb = dynamic_cast<EffectWindow*>(reverbWindow());
            return reverb != nullptr && reverb->reverbType() == 2;
        },
        kWaitMs));
    showTheDevice("after the type change", false);
    EXPECT_EQ(writesHeard(), std::vector<std::string>{}) << "the type change";

    // Unplugged and plugged again: the windows close with the device and open again with their E.
    // The device hears the hand-shake's meter choice again, nothing else.
    device.mustControl("log clear");
    device.mustControl("unplug");
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->areaManager()->maskWidget() != nullptr; }, kWaitMs));
    device.mustControl("plug");
    ASSERT_TRUE(running());
    openWindows();
    showTheDevice("after the device came back", true);
    const std::string output = " 0 " + std::to_string(setup->outputChannel());
    EXPECT_EQ(writesHeard(),
              (std::vector<std::string>{"set PatchMasterMeter" + output, "set PatchDawMeter" + output}))
        << "the replug";
}

// The device goes away while the person names a preset in the save dialog: the window closes with
// the device, and the person is told that the preset was not saved.
TEST_F(DeviceSession, PresetSavedAsTheDeviceGoesAwayIsReportedNotSaved)
{
    MasterUnit* master = window->areaManager()->dawMasterArea()->masterUnit();
    QTest::mouseClick(master->reverbEditButton(), Qt::LeftButton);
    const QPointer<EffectWindow> reverb(dynamic_cast<EffectWindow*>(reverbWindow()));
    ASSERT_NE(reverb, nullptr);
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Gone.vstpreset"));
    EffectWindow::setFileChoosers({}, [&](QWidget*, const QString&, const QString&, const QString&) {
        device.mustControl("unplug");
        // The mixer lets the device go and closes its effect windows while the dialog is open.
        EXPECT_TRUE(QTest::qWaitFor([&] { return window->areaManager()->maskWidget() != nullptr; }, kWaitMs));
        QCoreApplication::sendPostedEvents();
        return path;
    });
    reverb->fileSave();
    EffectWindow::setFileChoosers({}, {});
    EXPECT_FALSE(QFileInfo::exists(path));
    EXPECT_EQ(messages.join(QLatin1Char('|')).toStdString(), "Failed to save preset file.");
    messages.clear();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(reverb.isNull()) << "the window closed with the device";
}

// The share of pixels that differ clearly between two pictures of one size (a focus frame or the
// default button's glow may differ between a pop-up's own drawing and the screen).
double differingShare(const QImage& a, const QImage& b)
{
    qsizetype differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            differing += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y))) > 48 ? 1 : 0;
        }
    }
    return a.isNull() ? 1.0 : double(differing) / double(qsizetype(a.width()) * a.height());
}

// The whole X screen as a screen-capture tool outside the program reads it: `xwd -root`, whose
// true- or direct-colour dump (the latter with an identity colour ramp) is read here. A null image
// when the capture fails.
QImage captureWholeScreen()
{
    QProcess xwd;
    xwd.start(QStringLiteral("xwd"), {QStringLiteral("-root"), QStringLiteral("-silent")});
    if (!xwd.waitForFinished(kWaitMs) || xwd.exitStatus() != QProcess::NormalExit || xwd.exitCode() != 0) {
        ADD_FAILURE() << "xwd -root: " << xwd.readAllStandardError().toStdString();
        return {};
    }
    const QByteArray dump = xwd.readAllStandardOutput();
    constexpr qsizetype kHeaderWords = 25;
    constexpr qsizetype kColorSize = 12;
    const auto word = [&](qsizetype index) { return qFromBigEndian<quint32>(dump.constData() + index * 4); };
    if (dump.size() < kHeaderWords * 4) {
        return {};
    }
    const int width = int(word(4));
    const int height = int(word(5));
    const bool msbFirst = word(7) != 0;
    const qsizetype bytesPerPixel = word(11) / 8;
    const qsizetype bytesPerLine = word(12);
    const quint32 masks[3] = {word(14), word(15), word(16)};
    const qsizetype data = qsizetype(word(0)) + qsizetype(word(19)) * kColorSize;
    const quint32 visualClass = word(13);
    if ((visualClass != 4 /* TrueColor */ && visualClass != 5 /* DirectColor */) ||
        (bytesPerPixel != 3 && bytesPerPixel != 4) || dump.size() < data + bytesPerLine * height) {
        ADD_FAILURE() << "unexpected xwd dump";
        return {};
    }
    const auto channel = [](quint32 pixel, quint32 mask) {
        const int shift = std::countr_zero(mask);
        return int(((pixel & mask) >> shift) * 255 / (mask >> shift));
    };
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        const auto* line = reinterpret_cast<const uchar*>(dump.constData() + data + y * bytesPerLine);
        for (int x = 0; x < width; ++x) {
            quint32 pixel = 0;
            for (qsizetype i = 0; i < bytesPerPixel; ++i) {
                const qsizetype at = msbFirst ? i : bytesPerPixel - 1 - i;
                pixel = pixel << 8 | line[x * bytesPerPixel + at];
            }
            image.setPixel(
                x, y, qRgb(channel(pixel, masks[0]), channel(pixel, masks[1]), channel(pixel, masks[2])));
        }
    }
    return image;
}

// A pop-up as a person sees it on an X server without a compositing manager: a capture of the whole
// screen from outside the program shows at its place what the pop-up draws itself.
bool looksOnScreenAsItDraws(QWidget* shown, const char* name)
{
    const QPointer<QWidget> popup(shown); // a tooltip may hide itself meanwhile
    if (!QTest::qWaitForWindowExposed(popup)) {
        ADD_FAILURE() << name << " never showed";
        return false;
    }
    const QRect area(popup->mapToGlobal(QPoint(0, 0)), popup->size());
    QImage own;
    QImage screen;
    // The server shows the pop-up once it has been painted and flushed.
    const bool same = QTest::qWaitFor(
        [&] {
            if (popup == nullptr) {
                return false;
            }
            own = popup->grab().toImage().convertToFormat(QImage::Format_RGB32);
            screen = captureWholeScreen();
            return !screen.isNull() && own.size() == area.size() &&
                   differingShare(own, screen.copy(area)) < 0.03;
        },
        kWaitMs);
    const QString folder = QString::fromStdString(lx62::testing::screenshotFolder().string());
    QDir().mkpath(folder);
    screen.save(folder + QStringLiteral("/screen-with-%1.png").arg(QLatin1String(name)));
    if (!same) {
        own.save(folder + QStringLiteral("/popup-own-%1.png").arg(QLatin1String(name)));
        ADD_FAILURE() << name << ": the whole screen shows something else than the pop-up draws";
    }
    return same;
}

TEST_F(DeviceSession, PopUpsLookOnTheWholeScreenAsTheyDrawThemselves)
{
    PopupMenuBoxController2* type = slot(0)->typeBox();
    QTest::mouseClick(type, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return type->popup() != nullptr; }, kWaitMs));
    looksOnScreenAsItDraws(type->popup(), "type-list");
    type->popup()->close();

    ComboBoxController* scenes = window->areaManager()->toolArea()->sceneList();
    scenes->slotOpenPopup();
    ASSERT_TRUE(QTest::qWaitFor([&] { return scenes->popup() != nullptr; }, kWaitMs));
    looksOnScreenAsItDraws(scenes->popup(), "scene-list");
    scenes->popup()->close();

    CMenuStyle style;
    QMenu menu;
    menu.setStyle(&style);
    menu.addAction(QStringLiteral("&Open"));
    menu.addAction(QStringLiteral("&Save"));
    menu.popup(window->mapToGlobal(QPoint(54, 25)));
    looksOnScreenAsItDraws(&menu, "menu");
    menu.close();

    EffectModule* module = slot(0);
    QToolTip::showText(module->onOffButton()->mapToGlobal(QPoint(4, 4)), module->onOffButton()->toolTip(),
                       module->onOffButton());
    QWidget* tip = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (QWidget* top : QApplication::topLevelWidgets()) {
                if (top->inherits("QTipLabel") && top->isVisible()) {
                    tip = top;
                }
            }
            return tip != nullptr;
        },
        kWaitMs));
    looksOnScreenAsItDraws(tip, "tooltip");
    QToolTip::hideText();

    MyMessageBox question(nullptr, QMessageBox::Question,
                          QStringLiteral("Copy Mix 1 settings to Mix 2 settings?"),
                          MyMessageBox::Yes | MyMessageBox::No, MyMessageBox::Yes);
    question.show();
    looksOnScreenAsItDraws(&question, "copy-mix-question");
}

// Under openbox, as on a person's desktop (a screen of 1024 rows), from a first start.
class EffectWindowsUnderWindowManager : public DeviceSession
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb")) << "run under Xvfb";
        std::string error;
        ASSERT_TRUE(windowManager.start(error)) << error;
        ASSERT_TRUE(person.ready());
        // A first start: no place of any window is remembered.
        MySettings().clear();
        placedByWindowManager = true;
        DeviceSession::SetUp();
    }


    // Where the X server has the window now (Qt knows of a move before the window manager made it).
    QPoint onServer(QWidget* shown) const
    {
        int x = 0;
        int y = 0;
        ::Window child = 0;
        XTranslateCoordinates(person.display(), ::Window(shown->winId()), DefaultRootWindow(person.display()),
                              0, 0, &x, &y, &child);
        return {x, y};
    }

    static std::string text(QPoint at) { return std::to_string(at.x()) + "," + std::to_string(at.y()); }

    // The window's place once the window manager has shown it.
    static bool placed(QWidget* shown) { return shown != nullptr && QTest::qWaitForWindowExposed(shown); }

    // The person switches the channel strip on for kChannel and opens its window and the reverb's.
    std::pair<QPointer<QWidget>, QPointer<QWidget>> openStripAndReverb()
    {
        QPointer<QWidget> strip = openChannelWindow(kChannel);
        return {strip, openReverbWindow()};
    }

    static constexpr int kChannel = 2;
    // An effect window's minimise button.
    static constexpr QPoint kMinimizeButton{33, 10};

    lx62::xtest::WindowManager windowManager;
};

TEST_F(EffectWindowsUnderWindowManager, WindowsOpenBesideTheMainWindowAndComeBackWithTheirE)
{
    // The person has put the main window low on the screen: there is no room below it.
    window->move(0, 600);
    ASSERT_TRUE(QTest::qWaitFor([&] { return onServer(window.get()) == QPoint(0, 600); }, kWaitMs));
    const auto [strip, reverb] = openStripAndReverb();
    ASSERT_TRUE(placed(strip) && placed(reverb));
    const QRect screen = window->screen()->availableGeometry();
    const QRect main = window->frameGeometry();
    for (const QWidget* effect : {strip.data(), reverb.data()}) {
        const QRect at = effect->frameGeometry();
        EXPECT_TRUE(screen.contains(at)) << effect->windowTitle().toStdString() << " reaches off the screen";
        EXPECT_FALSE(at.intersects(main))
            << effect->windowTitle().toStdString() << " lies over the main window";
    }

    // Minimised with its own button, an effect window comes back with its E; it is not closed.
    MasterUnit* master = window->areaManager()->dawMasterArea()->masterUnit();
    struct Edit
    {
        QPointer<QWidget> shown;
        ToggleButtonController* button;
    };
    // The strip first: it lies over the reverb window.
    const Edit edits[] = {{strip, slot(kChannel)->editButton()}, {reverb, master->reverbEditButton()}};
    for (const Edit& edit : edits) {
        ASSERT_TRUE(clickUntil(edit.shown->childAt(kMinimizeButton), [&] {
            return edit.shown->isMinimized();
        })) << edit.shown->windowTitle().toStdString();
    }
    for (const Edit& edit : edits) {
        const std::string name = edit.shown->windowTitle().toStdString();
        EXPECT_TRUE(clickUntil(
            edit.button,
            [&] { return edit.shown != nullptr && edit.shown->isVisible() && !edit.shown->isMinimized(); }))
            << name << " is back";
        EXPECT_TRUE(edit.button->isChecked()) << name;
    }
}

// Where the main window leaves no room for a whole effect window beside it (where openbox puts it
// at a first start), the windows stay on the screen with their tool bars off the main window, and
// keep their place when the main window, moved meanwhile, comes back from minimised.
TEST_F(EffectWindowsUnderWindowManager, WindowsKeepTheirPlaceWhenTheMainWindowIsRestored)
{
    const auto [strip, reverb] = openStripAndReverb();
    ASSERT_TRUE(placed(strip) && placed(reverb));
    const QString folder = QString::fromStdString(lx62::testing::screenshotFolder().string());
    QDir().mkpath(folder);
    captureWholeScreen().save(folder + QStringLiteral("/effect-windows-under-openbox.png"));
    const QRect screen = window->screen()->availableGeometry();
    for (const QWidget* effect : {strip.data(), reverb.data()}) {
        const QRect at = effect->frameGeometry();
        const QRect buttons(at.topLeft(), QSize(kButtonsWidth, kToolBarRows));
        EXPECT_TRUE(screen.contains(at)) << effect->windowTitle().toStdString() << " reaches off the screen";
        EXPECT_FALSE(buttons.intersects(window->frameGeometry()))
            << effect->windowTitle().toStdString()
            << "'s close, minimise and file menu lie under the main window";
    }

    // The person moves the main window, minimises it with its own button and brings it back as a
    // task bar does. Openbox places a window shown again anew unless the program placed it: with the
    // main window elsewhere now, it would pick other places than at first.
    const QPoint stripAt = onServer(strip);
    const QPoint reverbAt = onServer(reverb);
    window->move(0, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return onServer(window.get()) == QPoint(0, 0); }, kWaitMs));
    // The effect windows may lie over the main window's tool bar: a click on it brings it to the front.
    clickOnMain(window->areaManager()->toolArea()->minimizeButton(), {strip, reverb});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !strip->isVisible() && !reverb->isVisible(); }, kWaitMs));
    lx62::xtest::askToActivate(person.display(), ::Window(window->winId()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return strip->isVisible() && reverb->isVisible(); }, kWaitMs));
    ASSERT_TRUE(placed(strip) && placed(reverb));
    EXPECT_TRUE(QTest::qWaitFor([&] { return onServer(strip) == stripAt; }, kWaitMs / 4))
        << "the strip window moved from " << text(stripAt) << " to " << text(onServer(strip));
    EXPECT_TRUE(QTest::qWaitFor([&] { return onServer(reverb) == reverbAt; }, kWaitMs / 4))
        << "the reverb window moved from " << text(reverbAt) << " to " << text(onServer(reverb));
}

// With the main window in the corner of a 1024-row screen there is room to its right and below it:
// each new effect window opens wholly on the screen, off the main window and off the windows opened
// before.
class EffectWindowPlacement : public DeviceSession
{
};

TEST_F(EffectWindowPlacement, NewWindowsOpenClearOfTheMainWindowInTheCornerAndOfEachOther)
{
    expectWhollyVisibleAndClear(openStripAmpAndReverb(), QStringLiteral("new-effect-windows-corner"));
}

TEST_F(EffectWindowsUnderWindowManager, NewWindowsOpenClearOfTheMainWindowInTheCornerAndOfEachOther)
{
    window->move(0, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return onServer(window.get()) == QPoint(0, 0); }, kWaitMs));
    expectWhollyVisibleAndClear(openStripAmpAndReverb(), QStringLiteral("new-effect-windows-corner-openbox"));
}

// At a first start the strip window on ANLG 1, the amp window on ANLG 4 and the reverb window
// open one after the other, each E a click that brings the main window to the front: on a screen
// of 1024 rows as on one of 768, every tool bar stays in reach of the next click.
TEST_F(EffectWindowPlacement, EveryToolBarStaysInReachAroundTheMainWindowWhereOpenboxPutsIt)
{
    MySettings().clear();
    const QRect screen = window->screen()->availableGeometry();
    const QPoint middle((screen.width() - window->width()) / 2, (screen.height() - window->height()) / 2);
    window->move(middle);
    ASSERT_TRUE(QTest::qWaitFor([&] { return outerOnServer(window.get()).topLeft() == middle; }, kWaitMs));
    expectEveryToolBarInReach(
        QStringLiteral("effect-tool-bars-in-reach-%1x%2").arg(screen.width()).arg(screen.height()),
        rotations());
}

// Without a window manager a first start puts the main window in the corner; on a screen of 768
// rows the strip window is wider than the room beside it.
TEST_F(EffectWindowPlacement, EveryToolBarStaysInReachAtAFirstStart)
{
    MySettings().clear();
    const QRect screen = window->screen()->availableGeometry();
    expectEveryToolBarInReach(QStringLiteral("effect-tool-bars-in-reach-first-start-%1x%2")
                                  .arg(screen.width())
                                  .arg(screen.height()),
                              rotations());
}

TEST_F(EffectWindowsUnderWindowManager, EveryToolBarStaysInReachAtAFirstStart)
{
    const QRect screen = window->screen()->availableGeometry();
    expectEveryToolBarInReach(
        QStringLiteral("effect-tool-bars-in-reach-openbox-%1x%2").arg(screen.width()).arg(screen.height()),
        rotations());
}

// The main window where the program puts it without a window manager: in the corner.
TEST_F(EffectWindowsUnderWindowManager, EveryToolBarStaysInReachWithTheMainWindowInTheCorner)
{
    window->move(0, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return onServer(window.get()) == QPoint(0, 0); }, kWaitMs));
    const QRect screen = window->screen()->availableGeometry();
    expectEveryToolBarInReach(QStringLiteral("effect-tool-bars-in-reach-openbox-corner-%1x%2")
                                  .arg(screen.width())
                                  .arg(screen.height()),
                              rotations());
}

// Under openbox, whatever the amp model (its window's size) and the reverb type, and in whichever
// order the person opens the strip, amp and reverb windows, a click into any of them never hides
// another wholly under the others together: each keeps an edge to click.
TEST_F(EffectWindowsUnderWindowManager, EveryWindowKeepsAnEdgeToClickWhateverAmpReverbAndOrder)
{
    std::vector<Effect> order{Effect::Amp, Effect::Reverb, Effect::Strip};
    std::sort(order.begin(), order.end());
    std::vector<std::vector<Effect>> orders;
    do {
        orders.push_back(order);
    } while (std::next_permutation(order.begin(), order.end()));
    ILXParmlink* link = window->areaManager()->setupData()->parmlink();
    for (int reverbType = 0; reverbType < 3; ++reverbType) {
        device.mustControl("set 65 0 " + std::to_string(reverbType));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                int32_t type = -1;
                return link->getValue(lx62::protocol::param::FxRevType, 0, &type, 0) == S_OK && type == reverbType;
            },
            kWaitMs));
        for (ampType = 1; ampType <= 4; ++ampType) {
            for (const std::vector<Effect>& opening : orders) {
                SCOPED_TRACE("reverb type " + std::to_string(reverbType) + ", amp model " +
                             std::to_string(ampType) + ", opened in the order" + nameOf(opening));
                // Each E clicked until its window shows (a window manager busy with the window
                // before drops clicks).
                std::vector<QPointer<QWidget>> opened;
                for (const Effect effect : opening) {
                    if (effect == Effect::Amp) {
                        window->areaManager()->setupData()->effectHub()->setChFxType(3, ampType);
                    }
                    opened.push_back(effect == Effect::Reverb ? openReverbWindow()
                                                              : openChannelWindow(effect == Effect::Strip ? 0 : 3));
                }
                for (const QPointer<QWidget>& shown : opened) {
                    ASSERT_TRUE(shown != nullptr && QTest::qWaitForWindowExposed(shown));
                }
                expectEveryWindowKeepsAnEdgeToClick(opened, 1);
                closeEveryEffectWindowAndForgetThePlaces();
                if (HasFailure()) {
                    return;
                }
            }
        }
    }
}

TEST_F(EffectWindowPlacement, EveryToolBarStaysInReachAfterAPlaceTheProgramChoseWasClosed)
{
    const QRect screen = window->screen()->availableGeometry();
    expectEveryToolBarInReachAfterAPlaceTheProgramChoseWasClosed(
        QStringLiteral("effect-tool-bars-after-a-program-place-%1x%2")
            .arg(screen.width())
            .arg(screen.height()));
}

// With the main window in the middle of the screen no effect window finds room beside it: the first
// of each kind leaves the main window's own controls clear all the same.
TEST_F(EffectWindowPlacement, FirstWindowsLeaveTheMainWindowsControlsClearAroundTheMainWindowInTheMiddle)
{
    const QRect screen = window->screen()->availableGeometry();
    const QPoint middle((screen.width() - window->width()) / 2, (screen.height() - window->height()) / 2);
    window->move(middle);
    ASSERT_TRUE(QTest::qWaitFor([&] { return outerOnServer(window.get()).topLeft() == middle; }, kWaitMs));
    expectFirstWindowsLeaveTheMainWindowsControlsClear(QStringLiteral("first-effect-windows-middle"));
}

// Where openbox puts the main window at a first start: in the middle.
TEST_F(EffectWindowsUnderWindowManager, FirstWindowsLeaveTheMainWindowsControlsClear)
{
    expectFirstWindowsLeaveTheMainWindowsControlsClear(QStringLiteral("first-effect-windows-openbox"));
}

TEST_F(EffectWindowsUnderWindowManager, EveryToolBarStaysInReachAfterAPlaceTheProgramChoseWasClosed)
{
    const QRect screen = window->screen()->availableGeometry();
    expectEveryToolBarInReachAfterAPlaceTheProgramChoseWasClosed(
        QStringLiteral("effect-tool-bars-after-a-program-place-openbox-%1x%2")
            .arg(screen.width())
            .arg(screen.height()));
}

TEST_F(DeviceSession, NoDeviceMaskCoversExactlyTheWindowsContent)
{
    expectNoDeviceMaskCoversExactlyTheContent();
}

TEST_F(EffectWindowsUnderWindowManager, NoDeviceMaskCoversExactlyTheWindowsContent)
{
    expectNoDeviceMaskCoversExactlyTheContent();
}

// The places the person gave the effect windows by dragging them are theirs: over the main window
// and each other, they come back there when opened again.
TEST_F(EffectWindowPlacement, WindowsComeBackWhereThePersonPutThem)
{
    expectWindowsComeBackWhereThePersonPutThem();
}

TEST_F(EffectWindowsUnderWindowManager, WindowsComeBackWhereThePersonPutThem)
{
    expectWindowsComeBackWhereThePersonPutThem();
}

// Whichever way the program ends, the effect windows keep the places the person gave them.
TEST_F(EffectWindowPlacement, EveryEndKeepsTheEffectWindowsPlacesInTheSettings)
{
    expectEveryEndKeepsTheEffectWindowsPlaces();
}

TEST_F(EffectWindowsUnderWindowManager, EveryEndKeepsTheEffectWindowsPlacesInTheSettings)
{
    expectEveryEndKeepsTheEffectWindowsPlaces();
}

namespace {

// A preset whose values lie outside their parameters' ranges is damaged: the person opens it in
// each effect window with Ctrl+O and is told "Failed to load preset file."; the device's whole
// memory stays as it was, the device hears nothing, and the preset box keeps showing the preset
// loaded before. Without a window manager and under openbox.
template <class World> class DamagedPresets : public World
{
protected:
    void expectRefusedOnCtrlO()
    {
        namespace fx = lx62::fxpanels;
        namespace p = lx62::protocol::param;
        const std::vector<QPointer<QWidget>> opened = this->openStripAmpAndReverb();
        QTemporaryDir folder;
        struct Case
        {
            const char* what;
            QPointer<QWidget> shown;
            std::map<uint16_t, int32_t> values;
        };
        const auto outside = [](const fx::PanelLayout& layout) {
            const std::vector<uint16_t> ids = layout.params();
            const auto& first = lx62::protocol::kParamTable[ids.front()];
            const auto& last = lx62::protocol::kParamTable[ids.back()];
            return std::map<uint16_t, int32_t>{{ids.front(), first.maximum + 1},
                                               {ids.back(), last.minimum - 1000}};
        };
        const std::vector<Case> cases{
            {"the channel strip: DRIVE 99999, RATIO -500", opened[0], {{p::FxCompDrive, 99999}, {p::FxCompRatio, -500}}},
            {"the crunch amp", opened[1], outside(fx::guitarAmpLayout(1))},
            {"the reverb", opened[2], outside(fx::sonarisLayout(0))},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            auto* shown = qobject_cast<EffectWindow*>(c.shown.data());
            ASSERT_NE(shown, nullptr);
            // A good preset loaded first: the box shows it.
            const QString kept = folder.filePath(QStringLiteral("Kept %1.vstpreset").arg(shown->channel()));
            const QString damaged = folder.filePath(QStringLiteral("Damaged.vstpreset"));
            EffectWindow::setFileChoosers({}, [&](QWidget*, const QString&, const QString&, const QString&) {
                return kept;
            });
            shown->fileSave();
            ASSERT_TRUE(lx62::mixer::testing::writePresetWithValues(kept, damaged, c.values));
            const QString boxBefore = shown->presetList()->boxText();
            ASSERT_EQ(boxBefore, QFileInfo(kept).completeBaseName());
            ASSERT_TRUE(this->messages.isEmpty()) << this->messages.join(QLatin1Char('|')).toStdString();

            // What opening the windows and saving sent is on the device before its memory is read:
            // the link may still carry it on a busy machine.
            (void)this->writesHeard();
            const auto before = this->device.memory();
            this->device.mustControl("log clear");
            int chosen = 0;
            EffectWindow::setFileChoosers(
                [&](QWidget*, const QString&, const QString&, const QString&) {
                    ++chosen;
                    return damaged;
                },
                {});
            shown->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(shown, kWaitMs));
            // The keys go where the X server has the keyboard's focus: a window manager behind with
            // the focus changes asked before still has it in another effect window after Qt saw
            // this one active.
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return this->person.holdsFocus(::Window(shown->winId())); }, kWaitMs));
            const QPoint middle = shown->rect().center();
            this->person.moveTo(::Window(shown->winId()), middle.x(), middle.y());
            this->person.keyDown(XK_Control_L);
            this->person.key(XK_o);
            this->person.keyUp(XK_Control_L);
            EXPECT_TRUE(QTest::qWaitFor([&] { return !this->messages.isEmpty(); }, kWaitMs)) << "no box";
            EffectWindow::setFileChoosers({}, {});
            EXPECT_EQ(chosen, 1) << "Ctrl+O opened the file dialog once";
            EXPECT_EQ(this->messages.join(QLatin1Char('|')).toStdString(), "Failed to load preset file.");
            this->messages.clear();
            EXPECT_EQ(this->writesHeard(), std::vector<std::string>{}) << "the device heard nothing";
            EXPECT_EQ(lx62::device::testing::memoryDifferences(before, this->device.memory()),
                      std::vector<std::string>{});
            EXPECT_EQ(shown->presetList()->boxText().toStdString(), boxBefore.toStdString())
                << "the preset box is unchanged";
        }
    }
};

using DamagedPresetsWithoutWindowManager = DamagedPresets<DeviceSession>;
using DamagedPresetsUnderWindowManager = DamagedPresets<EffectWindowsUnderWindowManager>;

} // namespace

TEST_F(DamagedPresetsWithoutWindowManager, ValuesNoControlHoldsAreRefusedOnCtrlO)
{
    expectRefusedOnCtrlO();
}

TEST_F(DamagedPresetsUnderWindowManager, ValuesNoControlHoldsAreRefusedOnCtrlO)
{
    expectRefusedOnCtrlO();
}

int main(int argc, char** argv)
{
    Q_INIT_RESOURCE(mixer_app_images);
    const lx62::testing::WorkFolder work("lx62-session");
    lx62::testing::isolateUserFolders(work);
    QApplication application(argc, argv);
    NS_LXUtilities::useScreenColormap(application);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
