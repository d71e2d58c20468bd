#include "standins/dawhost/DawHostCli.h"

#include "interfaces/IZelvanePlugin.h"
#include "platform/com/Com.h"
#include "platform/com/ServerRegistration.h"
#include "platform/file/ReplacingFile.h"
#include "platform/text/Text.h"
#include "standins/dawhost/DawHost.h"
#include "standins/dawhost/HostControls.h"
#include "standins/dawhost/HostScreens.h"
#include "standins/dawhost/TemplateRenderer.h"
#include "standins/vst3host/FindRequest.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <utility>

#include <poll.h>
#include <unistd.h>

namespace lx62::dawhost {

using namespace Korvat;

namespace {

constexpr int kDone = 0;
constexpr int kFailed = 1;
constexpr int kBadArguments = 2;

constexpr const char* kUsage =
    "usage: lx62-dawhost [options] <extension module>\n"
    "  Loads the extension as the brand's host does, initialises it, runs idle calls, terminates\n"
    "  and releases it, and prints what the extension registered.\n"
    "options:\n"
    "  --name TEXT            the host's name (default Tavorin)\n"
    "  --version TEXT         the host's version text (default \"Version 7.0.3\")\n"
    "  --without SERVICE      do not offer a service: localisation, skin, idle, action, update, port,\n"
    "                         project, state, classes, message (repeatable)\n"
    "  --refuse-terminate N   the application state refuses termination N times\n"
    "  --register MODULE      register an in-process COM server first (Parmlink_LX62, lx62_usbbulk)\n"
    "  --idle N               idle calls while the extension runs (default 1)\n"
    "  --action               run the menu action \"Devices\" / \"Audio Hardware Setup   \"\n"
    "  --port NAME            announce an audio port of that name, then notify the port registry\n"
    "  --rescan               notify the port registry with message 100 (the driver changed)\n"
    "  --plugin BUNDLE        load a plug-in with this host's context and report its device link\n"
    "  --effect-module BUNDLE offer the classes of a plug-in module to the extension (as the host's\n"
    "                         plug-in folders do), before the extension starts (repeatable)\n"
    "  --extract-skin DIR     write the items of the registered skin lx62.krf into DIR\n"
    "  --translate LANG TEXT  print TEXT from the registered table \"Custompane\" in language LANG\n"
    "  --driver NAME          the ASIO driver the host uses (default \"Zelvane Korvat USB ASIO\";\n"
    "                         \"\" for none)\n"
    "  --run-for MS           after the steps above, keep running for MS ms (0: until SIGTERM or\n"
    "                         SIGINT), with an idle call every --idle-interval ms. The timed steps\n"
    "                         (--...-at MS) keep their order: a step is taken at MS ms, but not\n"
    "                         before the steps before it were taken and what it needs is there (a\n"
    "                         click's, drag's or text's template shown, a control's window or pane;\n"
    "                         given up, logged, after 60 s); a step that came late moves the steps\n"
    "                         after it and the end by as much. The run ends once every step was\n"
    "                         taken, not before MS ms (or the last step's time) moved so\n"
    "  --idle-interval MS     the time between two idle calls while running (default 20)\n"
    "  --action-at MS         while running: the menu action at MS ms (repeatable)\n"
    "  --close-at MS TEMPLATE while running: the person closes the window of TEMPLATE at MS ms\n"
    "  --driver-at MS NAME    while running: the host switches to driver NAME at MS ms\n"
    "  --set-at MS TEMPLATE CONTROL VALUE\n"
    "                         while running: the person sets the control of the open window of\n"
    "                         TEMPLATE (or of the pane of the mixer channel of that name, e.g.\n"
    "                         \"Audio 1\") to VALUE (a matrix: selects row VALUE), once the window\n"
    "                         or pane holds the control (as --type-at and --show-at)\n"
    "  --type-at MS TEMPLATE CONTROL TEXT\n"
    "                         while running: the person types TEXT into the control (a matrix:\n"
    "                         \"ROW:TEXT\" into the row's value)\n"
    "  --show-at MS TEMPLATE CONTROL\n"
    "                         while running: log what the control shows (a matrix: its rows;\n"
    "                         a pane's control its view does not lay out: \"not shown\")\n"
    "  --follow               print the host's log as it is written, not at the end\n"
    "  --steps-from-input     while running: each line of standard input is a timed option with\n"
    "                         its arguments, separated by tabs, its time counted from when the line\n"
    "                         is read (\"--set-at<TAB>0<TAB>Audio 1<TAB>insertMode<TAB>1\")\n"
    "  --channel PORTS        an input channel of the host mixer (\"Audio 1\", \"Audio 2\", ...) fed by\n"
    "                         the ports named in PORTS, separated by commas (repeatable)\n"
    "  --project-new NAME     a new project NAME, made active after the extension started\n"
    "  --project-load FILE    a project read from FILE (loading, then activated) after the start\n"
    "  --project-store-at MS FILE    while running: the active project is stored into FILE at MS ms\n"
    "  --project-close-at MS  while running: the active project closes at MS ms\n"
    "  --project-load-at MS FILE     while running: the project of FILE is loaded and activated\n"
    "                         at MS ms (a damaged file is refused with a message, changing nothing)\n"
    "  --png DIR              at the end, draw every open window and pane view from its skin\n"
    "                         template into DIR/<template>.png, and every message box not\n"
    "                         answered into DIR/message.png\n"
    "  --png-at MS DIR        while running: the same at MS ms, after the steps given before it\n"
    "  --click-at MS TEMPLATE X Y\n"
    "                         while running: the person clicks at (X, Y) in the window or view of\n"
    "                         TEMPLATE at MS ms, or once it is shown\n"
    "  --enter-at MS TEMPLATE X Y TEXT\n"
    "                         the same, but the person types TEXT into the value at (X, Y) and\n"
    "                         presses Return (as button 3 and the keys do on the display); in a\n"
    "                         plug-in editor the window shows: a double click, the keys and Return\n"
    "  --drag-at MS TEMPLATE X1 Y1 X2 Y2\n"
    "                         the same, but the person drags from (X1, Y1) to (X2, Y2) (in a\n"
    "                         plug-in editor the window shows)\n"
    "  --find-at MS TEMPLATE \"X Y [X Y]...\"\n"
    "                         while running: log \"found: TAG ...\", the parameter the plug-in\n"
    "                         editor finds under each point of the window of TEMPLATE (- for none),\n"
    "                         as a host asks for the control under its pointer\n"
    "  --fresh-at MS TEMPLATE X,Y|- PNG\n"
    "                         while running: log \"fresh: PNG\" once a NEW editor of the plug-in\n"
    "                         the window of TEMPLATE shows, asked of the window's controller as\n"
    "                         its own was, is painted headless into PNG (the pointer at X,Y of the\n"
    "                         editor, or none), or \"fresh failed: WHY\"\n"
    "  --show                 show the windows and pane views on the X display, where a person\n"
    "                         operates them with the mouse (runs until SIGTERM or SIGINT unless\n"
    "                         --run-for is given)\n";

// A step the host takes at a time while it runs.
struct TimedStep
{
    int atMs = 0;
    enum Kind
    {
        kAction,
        kClose,
        kDriver,
        kSet,
        kType,
        kShow,
        kProjectStore,
        kProjectClose,
        kProjectLoad,
        kPng,
        kClick,
        kEnter,
        kDrag,
        kFind,
        kFresh
    } kind = kAction;
    std::string argument;
    // A control step: the control's name and the value or text.
    std::string control;
    // A step at a place of a shown template (a drag: to the second place).
    int x = 0;
    int y = 0;
    int toX = 0;
    int toY = 0;
    std::string text;
    // A find step's points.
    std::vector<lx62::vst3host::ViewPoint> points;
    // A fresh step's pointer over the editor.
    std::optional<std::pair<int, int>> pointer;
};

struct Options
{
    DawHostOptions host;
    std::vector<std::string> registrations;
    int idleCalls = 1;
    bool action = false;
    std::vector<std::string> ports;
    bool rescan = false;
    std::vector<std::string> plugins;
    std::vector<std::string> effectModules;
    std::string skinFolder;
    std::vector<std::pair<std::string, std::string>> translations;
    std::string extension;
    int runForMs = -1;
    int idleIntervalMs = 20;
    bool follow = false;
    bool stepsFromInput = false;
    std::vector<TimedStep> timeline;
    std::string pngFolder;
    bool show = false;
    std::vector<std::vector<std::u16string>> channels;
    std::string newProject;
    std::string loadProject;
};

std::optional<Options> parse(const std::vector<std::string>& args, std::ostream& err)
{
    Options options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) {
                err << "lx62-dawhost: " << arg << " needs a value\n";
                return false;
            }
            into = args[++i];
            return true;
        };
        auto number = [&](int& into) {
            std::string text;
            if (!value(text)) {
                return false;
            }
            try {
                size_t used = 0;
                into = std::stoi(text, &used);
                if (used != text.size() || into < 0 || into > 1000000) {
                    throw std::invalid_argument(text);
                }
            } catch (const std::exception&) {
                err << "lx62-dawhost: " << arg << " takes a number from 0 to 1000000, not \"" << text
                    << "\"\n";
                return false;
            }
            return true;
        };
        std::string text;
        if (arg == "--help" || arg == "-h") {
            return std::nullopt;
        } else if (arg == "--name") {
            if (!value(options.host.name)) {
                return std::nullopt;
            }
        } else if (arg == "--version") {
            if (!value(options.host.version)) {
                return std::nullopt;
            }
        } else if (arg == "--without") {
            if (!value(text)) {
                return std::nullopt;
            }
            options.host.withheld.push_back(text);
        } else if (arg == "--refuse-terminate") {
            if (!number(options.host.terminationRefusals)) {
                return std::nullopt;
            }
        } else if (arg == "--register") {
            if (!value(text)) {
                return std::nullopt;
            }
            options.registrations.push_back(text);
        } else if (arg == "--idle") {
            if (!number(options.idleCalls)) {
                return std::nullopt;
            }
        } else if (arg == "--action") {
            options.action = true;
        } else if (arg == "--port") {
            if (!value(text)) {
                return std::nullopt;
            }
            options.ports.push_back(text);
        } else if (arg == "--rescan") {
            options.rescan = true;
        } else if (arg == "--plugin") {
            if (!value(text)) {
                return std::nullopt;
            }
            options.plugins.push_back(text);
        } else if (arg == "--effect-module") {
            if (!value(text)) {
                return std::nullopt;
            }
            options.effectModules.push_back(text);
        } else if (arg == "--extract-skin") {
            if (!value(options.skinFolder)) {
                return std::nullopt;
            }
        } else if (arg == "--translate") {
            std::string language;
            if (!value(language) || !value(text)) {
                return std::nullopt;
            }
            options.translations.emplace_back(language, text);
        } else if (arg == "--driver") {
            if (!value(options.host.driver)) {
                return std::nullopt;
            }
        } else if (arg == "--run-for") {
            if (!number(options.runForMs)) {
                return std::nullopt;
            }
        } else if (arg == "--idle-interval") {
            if (!number(options.idleIntervalMs)) {
                return std::nullopt;
            }
            if (options.idleIntervalMs == 0) {
                err << "lx62-dawhost: --idle-interval takes at least 1 ms\n";
                return std::nullopt;
            }
        } else if (arg == "--action-at" || arg == "--close-at" || arg == "--driver-at") {
            TimedStep step;
            if (!number(step.atMs)) {
                return std::nullopt;
            }
            step.kind = arg == "--action-at"  ? TimedStep::kAction
                        : arg == "--close-at" ? TimedStep::kClose
                                              : TimedStep::kDriver;
            if (step.kind != TimedStep::kAction && !value(step.argument)) {
                return std::nullopt;
            }
            options.timeline.push_back(step);
        } else if (arg == "--channel") {
            if (!value(text)) {
                return std::nullopt;
            }
            std::vector<std::u16string> ports;
            for (size_t start = 0; start <= text.size();) {
                const size_t comma = std::min(text.find(',', start), text.size());
                if (comma > start) {
                    ports.push_back(text::utf8ToUtf16(text.substr(start, comma - start)));
                }
                start = comma + 1;
            }
            if (ports.empty()) {
                err << "lx62-dawhost: --channel needs at least one port name\n";
                return std::nullopt;
            }
            options.channels.push_back(std::move(ports));
        } else if (arg == "--set-at" || arg == "--type-at" || arg == "--show-at") {
            TimedStep step;
            step.kind = arg == "--set-at" ? TimedStep::kSet
                                          : (arg == "--type-at" ? TimedStep::kType : TimedStep::kShow);
            if (!number(step.atMs) || !value(step.argument) || !value(step.control) ||
                (step.kind != TimedStep::kShow && !value(step.text))) {
                return std::nullopt;
            }
            if (step.kind == TimedStep::kSet) {
                int parsedValue = 0;
                const auto [end, error] =
                    std::from_chars(step.text.data(), step.text.data() + step.text.size(), parsedValue);
                if (error != std::errc() || end != step.text.data() + step.text.size()) {
                    err << "lx62-dawhost: --set-at takes a whole number, not \"" << step.text << "\"\n";
                    return std::nullopt;
                }
            }
            options.timeline.push_back(step);
        } else if (arg == "--project-new") {
            if (!value(options.newProject)) {
                return std::nullopt;
            }
        } else if (arg == "--project-load") {
            if (!value(options.loadProject)) {
                return std::nullopt;
            }
        } else if (arg == "--project-store-at" || arg == "--project-close-at" || arg == "--project-load-at") {
            TimedStep step;
            if (!number(step.atMs)) {
                return std::nullopt;
            }
            step.kind = arg == "--project-store-at" ? TimedStep::kProjectStore
                                                    : (arg == "--project-close-at" ? TimedStep::kProjectClose
                                                                                   : TimedStep::kProjectLoad);
            if (step.kind != TimedStep::kProjectClose && !value(step.argument)) {
                return std::nullopt;
            }
            options.timeline.push_back(step);
        } else if (arg == "--follow") {
            options.follow = true;
        } else if (arg == "--steps-from-input") {
            options.stepsFromInput = true;
        } else if (arg == "--png") {
            if (!value(options.pngFolder)) {
                return std::nullopt;
            }
        } else if (arg == "--png-at" || arg == "--click-at" || arg == "--enter-at" || arg == "--drag-at") {
            TimedStep step;
            step.kind = arg == "--png-at"     ? TimedStep::kPng
                        : arg == "--click-at" ? TimedStep::kClick
                        : arg == "--enter-at" ? TimedStep::kEnter
                                              : TimedStep::kDrag;
            if (!number(step.atMs) || !value(step.argument)) {
                return std::nullopt;
            }
            if (step.kind != TimedStep::kPng && (!number(step.x) || !number(step.y))) {
                return std::nullopt;
            }
            if (step.kind == TimedStep::kEnter && !value(step.text)) {
                return std::nullopt;
            }
            if (step.kind == TimedStep::kDrag && (!number(step.toX) || !number(step.toY))) {
                return std::nullopt;
            }
            options.timeline.push_back(step);
        } else if (arg == "--find-at") {
            TimedStep step;
            step.kind = TimedStep::kFind;
            if (!number(step.atMs) || !value(step.argument) || !value(text)) {
                return std::nullopt;
            }
            std::string why;
            std::optional<std::vector<lx62::vst3host::ViewPoint>> points = lx62::vst3host::findPoints(text, why);
            if (!points) {
                err << "lx62-dawhost: --find-at: " << why << "\n";
                return std::nullopt;
            }
            step.points = std::move(*points);
            options.timeline.push_back(step);
        } else if (arg == "--fresh-at") {
            TimedStep step;
            step.kind = TimedStep::kFresh;
            int x = 0;
            int y = 0;
            char end = 0;
            if (!number(step.atMs) || !value(step.argument) || !value(text) || !value(step.text)) {
                return std::nullopt;
            }
            if (text != "-" && std::sscanf(text.c_str(), "%d,%d%c", &x, &y, &end) != 2) {
                err << "lx62-dawhost: --fresh-at: the pointer is X,Y or -, not " << text << "\n";
                return std::nullopt;
            }
            if (text != "-") {
                step.pointer = std::make_pair(x, y);
            }
            options.timeline.push_back(step);
        } else if (arg == "--show") {
            options.show = true;
        } else if (!arg.empty() && arg[0] == '-') {
            err << "lx62-dawhost: unknown option " << arg << "\n";
            return std::nullopt;
        } else if (options.extension.empty()) {
            options.extension = arg;
        } else {
            err << "lx62-dawhost: more than one extension module\n";
            return std::nullopt;
        }
    }
    if (options.extension.empty()) {
        err << "lx62-dawhost: no extension module\n";
        return std::nullopt;
    }
    if (options.show && options.runForMs < 0) {
        options.runForMs = 0;
    }
    if ((!options.timeline.empty() || options.stepsFromInput) && options.runForMs < 0) {
        err << "lx62-dawhost: --action-at, --close-at, --driver-at, --set-at, --type-at, --show-at, "
               "--png-at, --click-at, --enter-at, --drag-at, --find-at, --fresh-at, --project-...-at and "
               "--steps-from-input need --run-for\n";
        return std::nullopt;
    }
    std::stable_sort(options.timeline.begin(), options.timeline.end(),
                     [](const TimedStep& a, const TimedStep& b) { return a.atMs < b.atMs; });
    return options;
}

bool extractSkin(const Skin& skin, const std::string& folder, std::ostream& err)
{
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    for (const KrfArchive::Item& item : skin.archive.getItems()) {
        // Item names are plain file names; anything else stays inside the archive.
        if (item.name.find('/') != std::string::npos || item.name == "." || item.name == "..") {
            err << "lx62-dawhost: skipping item \"" << item.name << "\"\n";
            continue;
        }
        if (const lx62::file::WriteError failed =
                lx62::file::replaceFile(std::filesystem::path(folder) / item.name,
                                        {reinterpret_cast<const char*>(item.data.data()), item.data.size()})) {
            err << "lx62-dawhost: " << failed.text << "\n";
            return false;
        }
    }
    return true;
}

void reportPlugin(lx62::vst3host::PluginInstance& plugin, std::ostream& out)
{
    IPtr<IZelvanePlugin> link = queryInterfaceAs<IZelvanePlugin>(plugin.getComponent());
    if (!link) {
        out << "plugin: not device-linked\n";
        return;
    }
    // A device-linked processor saves its state only with a device memory.
    std::vector<uint8_t> state;
    std::string error;
    const bool memory = plugin.saveState(state, error);
    out << "plugin: effect number " << link->getEffectNumber() << ", device memory "
        << (memory ? "from the extension's service" : "missing") << "\n";
}

// The text in `language` from the table "Custompane"; English is the key itself.
std::string translate(DawHost& host, const std::string& language, const std::string& text)
{
    const TranslationTable* table = host.localisation().find("Custompane");
    if (!table) {
        return "(no table \"Custompane\")";
    }
    const auto entry = table->texts.find(text);
    if (entry == table->texts.end()) {
        return "(not in the table)";
    }
    const auto translated = entry->second.find(language);
    return translated == entry->second.end() ? text : translated->second;
}

volatile std::sig_atomic_t stopRequested = 0;

void requestStop(int)
{
    stopRequested = 1;
}

// While the host runs, SIGTERM and SIGINT end the run: the host then closes as usual. Installed
// before the extension starts, so that a signal during its start is not fatal.
class StopSignals
{
public:
    StopSignals()
    {
        stopRequested = 0;
        struct sigaction action
        {
        };
        action.sa_handler = requestStop;
        sigemptyset(&action.sa_mask);
        sigaction(SIGTERM, &action, &oldTerm);
        sigaction(SIGINT, &action, &oldInt);
    }
    ~StopSignals()
    {
        sigaction(SIGTERM, &oldTerm, nullptr);
        sigaction(SIGINT, &oldInt, nullptr);
    }
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

private:
    struct sigaction oldTerm
    {
    };
    struct sigaction oldInt
    {
    };
};

// What the host shows now: its open windows and its pane views.
std::vector<HostScreens::Shown> shownNow(DawHost& host)
{
    std::vector<HostScreens::Shown> shown;
    for (const IPtr<StandInWindow>& window : host.windows().current()) {
        if (window->isOpen()) {
            shown.push_back(
                {window.get(), window->getTemplate(), window->getController(), window->getTitle(), true, -1});
        }
    }
    // A pane's window is titled with its channel's name, as a mixer labels its strips, and stands
    // at its channel's place in the row.
    struct Channel
    {
        std::string name;
        int slot;
    };
    std::map<const StandInView*, Channel> channelOf;
    MixerFolder& channels = host.devices().channels();
    for (int32 i = 0; i < channels.countChildren(); ++i) {
        if (auto* channel = dynamic_cast<MixerChannel*>(channels.getChild(i));
            channel && channel->paneView()) {
            channelOf[channel->paneView()] = {channel->getName(), static_cast<int>(i)};
        }
    }
    for (const IPtr<StandInView>& view : host.views().current()) {
        if (view->isShown()) {
            const auto channel = channelOf.find(view.get());
            const bool ofChannel = channel != channelOf.end();
            shown.push_back({view.get(), view->getTemplate(), view->controller(),
                             ofChannel ? channel->second.name : view->getTemplate(), false,
                             ofChannel ? channel->second.slot : -1});
        }
    }
    return shown;
}

bool writePngs(DawHost& host, HostScreens& screens, const std::string& folder)
{
    screens.sync(host.skins(), shownNow(host));
    screens.followMessages(host.messageBox().texts());
    std::vector<std::string> written;
    std::string error;
    const bool done = screens.writePngs(folder, written, error);
    for (const std::string& path : written) {
        host.log().add("png " + path);
    }
    if (!done) {
        host.log().add("png failed: " + error);
    }
    return done;
}

bool operateControl(DawHost& host, const TimedStep& step);

// A project step: false with a message on `err` when it could not be done (nothing changed then).
bool projectStep(DawHost& host, TimedStep::Kind kind, const std::string& file, std::ostream& err)
{
    ProjectList& projects = host.hostProjects();
    std::string error;
    switch (kind) {
    case TimedStep::kProjectStore:
        if (!projects.active()) {
            err << "lx62-dawhost: no active project to store\n";
            return false;
        }
        if (!projects.store(projects.active(), file, error)) {
            host.log().add("project store failed: " + error);
            err << "lx62-dawhost: cannot store the project: " << error << "\n";
            return false;
        }
        return true;
    case TimedStep::kProjectClose:
        if (!projects.active()) {
            err << "lx62-dawhost: no active project to close\n";
            return false;
        }
        projects.close(projects.active());
        return true;
    case TimedStep::kProjectLoad:
        if (!projects.load(file, error)) {
            host.log().add("project load refused: " + error);
            err << "lx62-dawhost: cannot load the project " << error << "\n";
            return false;
        }
        return true;
    default:
        return true;
    }
}

using Clock = std::chrono::steady_clock;

// The steps that arrive on standard input while the host runs (--steps-from-input).
class InputSteps
{
public:
    explicit InputSteps(bool active) : open_(active) {}

    // Standard input for the wait, while it is open.
    void addSource(std::vector<pollfd>& fds) const
    {
        if (open_) {
            fds.push_back({STDIN_FILENO, POLLIN, 0});
        }
    }

    // The steps of the lines read since the last call, their times counted from `nowMs`; a line
    // that is no timed option is logged and skipped.
    std::vector<TimedStep> take(const Options& options, int nowMs, DawHost& host, std::ostream& err)
    {
        std::vector<TimedStep> steps;
        pollfd input{STDIN_FILENO, POLLIN, 0};
        while (open_ && ::poll(&input, 1, 0) > 0) {
            char buffer[4096];
            const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                open_ = false;
                break;
            }
            pending_.append(buffer, static_cast<size_t>(n));
        }
        for (size_t end = pending_.find('\n'); end != std::string::npos; end = pending_.find('\n')) {
            const std::string line = pending_.substr(0, end);
            pending_.erase(0, end + 1);
            std::vector<std::string> args;
            for (size_t start = 0; start <= line.size();) {
                const size_t tab = std::min(line.find('\t', start), line.size());
                args.push_back(line.substr(start, tab - start));
                start = tab + 1;
            }
            // Parsed as the command line is: the same options and checks.
            args.insert(args.end(), {"--run-for", "0", options.extension});
            const std::optional<Options> parsed = parse(args, err);
            if (!parsed || parsed->timeline.empty()) {
                host.log().add("input step refused: " + line);
                continue;
            }
            for (TimedStep step : parsed->timeline) {
                step.atMs += nowMs;
                steps.push_back(std::move(step));
            }
        }
        return steps;
    }

private:
    bool open_;
    std::string pending_;
};

// An editor timer falls due this long before the host's next idle call at most to wait for it and
// share its wake-up (a loop that slept the idle interval between turns made it wait as long).
constexpr std::chrono::milliseconds kTimerSlack{20};

// Sleeps until the display or an editor has input, the host's next idle call or timed step
// (`due`), or an editor timer that cannot wait for that idle call.
void waitForWork(const HostScreens& screens, const InputSteps& input, Clock::time_point due,
                 Clock::time_point idleDue)
{
    std::vector<pollfd> fds;
    const Clock::time_point timer = screens.waitSources(fds);
    input.addSource(fds);
    if (timer < idleDue - kTimerSlack) {
        due = std::min(due, timer);
    }
    const auto now = Clock::now();
    const auto waitMs = due <= now ? 0 : std::chrono::ceil<std::chrono::milliseconds>(due - now).count();
    // A stop signal ends the wait (EINTR) or is seen at the next idle call.
    ::poll(fds.data(), fds.size(), static_cast<int>(std::min<int64_t>(waitMs, INT32_MAX)));
}

// A step that waits for what it needs (its window shown, its control there) is given up after
// this long and the steps after it go on: a generous bound for a host that hangs or a window that
// never comes.
constexpr std::chrono::seconds kStepPatience{60};

// What the log tells of a step given up (a click or drag: the template was never shown).
std::string givenUp(const TimedStep& step)
{
    if (step.kind == TimedStep::kSet || step.kind == TimedStep::kType || step.kind == TimedStep::kShow) {
        return "no control " + step.control + " of " + step.argument;
    }
    return "no shown " + step.argument +
           (step.kind == TimedStep::kEnter   ? " to type into"
            : step.kind == TimedStep::kDrag  ? " to drag in"
            : step.kind == TimedStep::kFind  ? " to find in"
            : step.kind == TimedStep::kFresh ? " to paint a new editor of"
                                             : " to click");
}

// Takes one timed step; false while what it needs is not there yet (nothing is done then).
// `done` turns false when a project step failed.
bool takeStep(DawHost& host, HostScreens& screens, const TimedStep& step, bool& done, std::ostream& err)
{
    switch (step.kind) {
    case TimedStep::kAction:
        host.runSetupAction();
        return true;
    case TimedStep::kClose:
        if (!host.windows().closeByPerson(step.argument)) {
            host.log().add("no open window " + step.argument + " to close");
        }
        return true;
    case TimedStep::kDriver:
        host.selectDriver(step.argument);
        return true;
    case TimedStep::kSet:
    case TimedStep::kType:
    case TimedStep::kShow:
        return operateControl(host, step);
    case TimedStep::kPng:
        writePngs(host, screens, step.argument);
        return true;
    case TimedStep::kFind: {
        screens.sync(host.skins(), shownNow(host));
        std::string line;
        if (!screens.find(step.argument, step.points, line)) {
            return false;
        }
        host.log().add(line);
        return true;
    }
    case TimedStep::kFresh: {
        screens.sync(host.skins(), shownNow(host));
        std::string line;
        if (!screens.paintNewEditor(step.argument, step.text, step.pointer, line)) {
            return false;
        }
        host.log().add(line);
        return true;
    }
    case TimedStep::kClick:
    case TimedStep::kEnter:
    case TimedStep::kDrag: {
        // The template's window or view may still be coming (the device may still be answering).
        screens.sync(host.skins(), shownNow(host));
        std::string line;
        const bool shown = step.kind == TimedStep::kEnter
                               ? screens.enter(step.argument, step.x, step.y, step.text, line)
                           : step.kind == TimedStep::kDrag
                               ? screens.drag(step.argument, step.x, step.y, step.toX, step.toY, line)
                               : screens.click(step.argument, step.x, step.y, line);
        if (shown) {
            host.log().add(line);
        }
        return shown;
    }
    default:
        if (!projectStep(host, step.kind, step.argument, err)) {
            done = false;
        }
        return true;
    }
}

// Idles at its interval and takes the timed steps in their order: a step is taken at its time,
// but not before the steps before it were taken and what it needs is there; one that came late
// moves the steps after it, and the end, by as much, so that they keep their distances. The run
// ends `runForMs` after the start (or after its last step's time, if later) moved so, once every
// step was taken (0: at a stop signal only). Between turns it sleeps until there is something to
// do. False when a project step failed.
bool run(DawHost& host, const Options& options, HostScreens& screens, std::ostream& err)
{
    using std::chrono::milliseconds;
    bool done = true;
    const Clock::time_point start = Clock::now();
    const auto idleInterval = milliseconds(options.idleIntervalMs);
    Clock::time_point idleDue = start;
    size_t next = 0;
    std::vector<TimedStep> timeline = options.timeline;
    InputSteps input(options.stepsFromInput);
    // How far the timeline runs behind the clock.
    milliseconds behind{0};
    const auto dueOf = [&](int atMs) { return start + milliseconds(atMs) + behind; };
    const auto endDue = [&] {
        return dueOf(std::max(options.runForMs, timeline.empty() ? 0 : timeline.back().atMs));
    };
    while (!stopRequested && (options.runForMs == 0 || next < timeline.size() || Clock::now() < endDue())) {
        const int nowMs =
            static_cast<int>(std::chrono::duration_cast<milliseconds>(Clock::now() - start - behind).count());
        for (TimedStep& step : input.take(options, nowMs, host, err)) {
            // After the steps due at the same time: the steps keep their order.
            const auto place =
                std::upper_bound(timeline.begin() + static_cast<std::ptrdiff_t>(next), timeline.end(), step,
                                 [](const TimedStep& a, const TimedStep& b) { return a.atMs < b.atMs; });
            timeline.insert(place, std::move(step));
        }
        while (next < timeline.size()) {
            const TimedStep& step = timeline[next];
            const Clock::time_point due = dueOf(step.atMs);
            if (Clock::now() < due) {
                break;
            }
            if (!takeStep(host, screens, step, done, err)) {
                if (Clock::now() - due < kStepPatience) {
                    break;
                }
                host.log().add(givenUp(step));
            }
            behind += std::chrono::duration_cast<milliseconds>(Clock::now() - due);
            ++next;
        }
        if (Clock::now() >= idleDue) {
            host.idle();
            idleDue = Clock::now() + idleInterval;
        }
        screens.followMessages(host.messageBox().texts());
        // The drawn views follow what the host shows, so none keeps a closed window's controller.
        screens.sync(host.skins(), shownNow(host));
        screens.idle();
        if (screens.hasDisplay()) {
            screens.pump(
                [&host](const std::string& templateName) { host.windows().closeByPerson(templateName); });
        }
        // A step that waits for what it needs looks again after the next idle call.
        Clock::time_point due = idleDue;
        if (next < timeline.size()) {
            if (const Clock::time_point stepDue = dueOf(timeline[next].atMs); stepDue > Clock::now()) {
                due = std::min(due, stepDue);
            }
        } else if (options.runForMs != 0) {
            due = std::min(due, endDue());
        }
        waitForWork(screens, input, due, idleDue);
    }
    for (; next < timeline.size(); ++next) {
        const TimedStep::Kind kind = timeline[next].kind;
        if (kind == TimedStep::kClick || kind == TimedStep::kEnter || kind == TimedStep::kDrag ||
            kind == TimedStep::kFind || kind == TimedStep::kFresh) {
            host.log().add(givenUp(timeline[next]));
        }
    }
    host.log().add(stopRequested ? "run stopped by a signal" : "run ended");
    return done;
}

// The person at a control of an open window or pane: sets it, types into it or reads it, logged;
// false while there is no such control (yet).
bool operateControl(DawHost& host, const TimedStep& step)
{
    const std::string what = step.control + " of " + step.argument;
    IPlugController* controller = nullptr;
    for (const IPtr<StandInWindow>& window : host.windows().current()) {
        if (window->isOpen() && window->getTemplate() == step.argument) {
            controller = window->getController();
            break;
        }
    }
    // Else the pane of the mixer channel of that name.
    const StandInView* paneView = nullptr;
    if (MixerChannel* channel = controller ? nullptr : host.mixerChannel(step.argument)) {
        controller = channel->getPane();
        paneView = channel->paneView();
    }
    FUnknown* found = nullptr;
    HostControl* control = nullptr;
    if (controller && controller->findControl(step.control.c_str(), &found) == kResultOk) {
        control = HostControl::from(found);
    }
    if (!control) {
        return false;
    }
    if (step.kind == TimedStep::kSet) {
        int value = 0;
        std::from_chars(step.text.data(), step.text.data() + step.text.size(), value);
        const tresult answer = control->kind() == ControlKind::Matrix ? control->userSelectRow(value)
                                                                      : control->userSetValue(value);
        host.log().add("person sets " + what + " to " + step.text + ": answer " + std::to_string(answer));
    } else if (step.kind == TimedStep::kType) {
        tresult answer = kResultFalse;
        const size_t colon = step.text.find(':');
        if (control->kind() == ControlKind::Matrix) {
            int row = -1;
            const auto [end, error] = std::from_chars(step.text.data(), step.text.data() + colon, row);
            if (colon != std::string::npos && error == std::errc() && end == step.text.data() + colon) {
                answer = control->userTypeRowText(row, text::utf8ToUtf16(step.text.substr(colon + 1)));
            }
        } else {
            answer = control->userTypeText(text::utf8ToUtf16(step.text));
        }
        host.log().add("person types \"" + step.text + "\" into " + what + ": answer " +
                       std::to_string(answer));
    }
    if (control->kind() == ControlKind::Matrix) {
        const std::vector<MatrixRow> rows = control->matrixRows();
        for (size_t row = 0; row < rows.size(); ++row) {
            host.log().add("control " + what + " row " + std::to_string(row) + " \"" +
                           text::utf16ToUtf8(rows[row].name) + "\" \"" + text::utf16ToUtf8(rows[row].value) +
                           "\"" + (rows[row].selected ? " selected" : ""));
        }
        return true;
    }
    // A pane's control its view does not lay out now (its feature is off) is not seen.
    bool seen = true;
    if (paneView) {
        const TemplateView view(host.skins().artFor(paneView->getTemplate()), paneView->getTemplate(),
                                paneView->controller());
        seen = view.layout().find(step.control) != nullptr;
    }
    host.log().add("control " + what + " " + controlKindName(control->kind()) + " value " +
                   std::to_string(control->value()) + " \"" + text::utf16ToUtf8(control->displayText()) +
                   "\"" + (seen ? "" : " not shown"));
    return true;
}

} // namespace

int runDawHostCli(const std::vector<std::string>& args, std::ostream& out, std::ostream& err)
{
    const std::optional<Options> parsed = parse(args, err);
    if (!parsed) {
        err << kUsage;
        return kBadArguments;
    }
    const Options& options = *parsed;
    for (const std::string& module : options.registrations) {
        if (FAILED(lx62::com::registerServer(module.c_str()))) {
            err << "lx62-dawhost: cannot register " << module << "\n";
            return kFailed;
        }
    }
    CoInitialize(nullptr);
    int status = kDone;
    std::optional<StopSignals> signals;
    if (options.runForMs >= 0) {
        signals.emplace();
    }
    {
        DawHost host(options.host);
        if (options.follow) {
            host.log().setEcho([&out](const std::string& line) { out << line << std::endl; });
        }
        for (size_t i = 0; i < options.channels.size(); ++i) {
            host.addInputChannel("Audio " + std::to_string(i + 1), options.channels[i]);
        }
        std::string error;
        for (const std::string& bundle : options.effectModules) {
            if (!host.loadPluginModule(bundle, error)) {
                err << "lx62-dawhost: " << error << "\n";
                CoUninitialize();
                return kFailed;
            }
        }
        if (!host.loadExtension(options.extension, error)) {
            err << "lx62-dawhost: " << error << "\n";
            CoUninitialize();
            return kFailed;
        }
        const tresult started = host.startExtension(error);
        if (started == kInternalError) {
            err << "lx62-dawhost: " << error << "\n";
            status = kFailed;
        }
        host.idle(options.idleCalls);
        if (options.action) {
            host.runSetupAction();
        }
        for (const std::string& port : options.ports) {
            host.announcePort(text::utf8ToUtf16(port));
            host.notifyPortRegistry(1);
        }
        if (options.rescan) {
            host.notifyPortRegistry(100);
        }
        for (const std::string& bundle : options.plugins) {
            std::unique_ptr<lx62::vst3host::PluginInstance> plugin = host.loadPlugin(bundle, error);
            if (!plugin) {
                err << "lx62-dawhost: " << error << "\n";
                status = kFailed;
                continue;
            }
            reportPlugin(*plugin, out);
        }
        for (const auto& [language, text] : options.translations) {
            out << "translate \"" << text << "\" " << language << ": " << translate(host, language, text)
                << "\n";
        }
        if (!options.skinFolder.empty()) {
            const Skin* skin = host.skins().find("lx62.krf");
            if (!skin) {
                err << "lx62-dawhost: no skin lx62.krf was registered\n";
                status = kFailed;
            } else if (!extractSkin(*skin, options.skinFolder, err)) {
                status = kFailed;
            }
        }
        if (!options.newProject.empty()) {
            host.hostProjects().create(options.newProject);
        }
        if (!options.loadProject.empty() &&
            !projectStep(host, TimedStep::kProjectLoad, options.loadProject, err)) {
            status = kFailed;
        }
        HostScreens screens(host.logShared());
        // Without the display a shown run has nothing to show: the host closes at once.
        bool showing = true;
        if (options.show && !screens.openDisplay(error)) {
            err << "lx62-dawhost: " << error << "\n";
            status = kFailed;
            showing = false;
        }
        if (options.runForMs >= 0 && showing && !run(host, options, screens, err)) {
            status = kFailed;
        }
        if (!options.pngFolder.empty() && !writePngs(host, screens, options.pngFolder)) {
            status = kFailed;
        }
        // The extension's controllers go before the extension does.
        screens.sync(host.skins(), {});
        host.stopExtension();
        host.releaseExtension();
        // The person had to be told that something the host asked for was not done.
        if (host.messageBox().warnings() > 0) {
            status = kFailed;
        }
        if (const Skin* skin = host.skins().find("lx62.krf")) {
            std::string templates;
            for (const std::string& name : skin->templates) {
                templates += (templates.empty() ? "" : " ") + name;
            }
            host.log().add("skin templates: " + templates);
        }
        if (!options.follow) {
            for (const std::string& line : host.log().lines()) {
                out << line << "\n";
            }
        }
    }
    CoUninitialize();
    return status;
}

} // namespace lx62::dawhost
