// The application shell against a fake device component and the real hand-over objects: the
// start in the released state, the hand-shake, masks, giving the device to the host extension and
// taking it back, unplugging, the settings file, scene paths and drops.
#include "mixer/app/shell/MainWindow.h"
#include "SceneChunks.h"
#include "StartedWindow.h"
#include "mixer/app/binding/AppEvents.h"
#include "mixer/app/binding/SetupData.h"
#include "mixer/app/neighbours/SceneMemory.h"
#include "mixer/app/settings/MySettings.h"
#include "mixer/app/settings/SettingsFile.h"
#include "mixer/app/shell/AreaManager.h"
#include "mixer/app/shell/SceneNameChannel.h"
#include "mixer/app/shell/SceneNameReceiver.h"
#include "mixer/app/shell/SingleInstanceLock.h"
#include "mixer/app/views/ToolArea.h"
#include "mixer/app/binding/ComboBoxController.h"
#include "mixer/app/binding/LabelController.h"
#include "mixer/app/views/SceneStoreDlg.h"
#include "mixer/app/widgets/ApplicationFonts.h"
#include "mixer/app/widgets/MaskWidget.h"
#include "mixer/app/widgets/MyMessageBox.h"
#include "testsupport/FakeParmlink.h"
#include "platform/file/tests/FileSizeLimit.h"

#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "portability/CPJEvent.h"
#include "portability/CPJMutex.h"
#include "portability/HandoverNames.h"

#include <QAbstractButton>
#include <QDir>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFontInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMimeData>
#include <QPixmap>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QUrl>
#include <QXmlStreamWriter>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <cstring>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

using lx62::com::ComPtr;
using lx62::testsupport::FakeParmlink;

namespace {

constexpr int kWaitMs = 5000;

constexpr const char* kEditorInfoHex = "454449544f520a322e312e3100";

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A ".lx62" file that is not a scene file: loading it brings up "Invalid file.".
QString writeInvalidSceneFile(const QTemporaryDir& folder)
{
    const QString path = folder.filePath(QStringLiteral("notes.lx62"));
    writeFile(path, "<Notes/>\n");
    return path;
}

// The host extension's side of the hand-over, on a thread of its own (the mutex is thread-owned).
class ExtensionPeer
{
public:
    explicit ExtensionPeer(const std::string& prefix) : m_thread([this, prefix] { run(prefix); }) {}
    ~ExtensionPeer()
    {
        letGo();
        m_thread.join();
    }

    // Takes the device: signals the request, then waits up to 3000 ms for the mutex.
    void take() { command(Command::Take); }
    // Holds the mutex from the start, without asking.
    void hold() { command(Command::Hold); }
    void letGo() { command(Command::LetGo); }
    // The wait result once known, -1 before.
    int result() const { return m_result; }

private:
    enum class Command
    {
        None,
        Take,
        Hold,
        LetGo
    };

    void command(Command command)
    {
        std::lock_guard lock(m_lock);
        m_command = command;
        m_changed.notify_all();
    }

    void run(const std::string& prefix)
    {
        CPJEvent event;
        CPJMutex mutex;
        event.create(handoverObjectName(prefix, kDeviceHandoverEventSuffix).c_str(), false);
        mutex.create(handoverObjectName(prefix, kDeviceHandoverMutexSuffix).c_str());
        bool held = false;
        for (;;) {
            std::unique_lock lock(m_lock);
            m_changed.wait(lock, [this] { return m_command != Command::None; });
            const Command command = std::exchange(m_command, Command::None);
            lock.unlock();
            if (command == Command::LetGo) {
                if (held) {
                    mutex.release();
                }
                return;
            }
            if (command == Command::Take) {
                event.set();
                m_result = static_cast<int>(mutex.wait(3000));
            } else {
                m_result = static_cast<int>(mutex.wait(3000));
            }
            held = m_result == 0 || m_result == 0x80;
            if (held && command == Command::Take) {
                event.reset();
            }
        }
    }

    std::mutex m_lock;
    std::condition_variable m_changed;
    Command m_command = Command::None;
    std::atomic<int> m_result{-1};
    std::thread m_thread;
};

class Shell : public testing::Test
{
protected:
    Shell() : fake(lx62::com::make<FakeParmlink>())
    {
        fake->setTextPrefix(u"v");
        static int counter = 0;
        prefix = "mixerapp." + std::to_string(QCoreApplication::applicationPid()) + "." +
                 std::to_string(++counter);
        qputenv("LX62_HANDOVER_PREFIX", QByteArray::fromStdString(prefix));
        SetupData::setComponentFactory(
            [this](REFIID iid, void** object) { return fake->QueryInterface(iid, object); });
        QFile::remove(SettingsFile::defaultPath());
        MySettings().clear();
        setUseDriver({});
        MyMessageBox::setExecHook([this](MyMessageBox& box) {
            warnings.append(box.text());
            return int(QMessageBox::Ok);
        });
    }
    ~Shell() override
    {
        window.reset();
        MyMessageBox::setExecHook({});
        SetupData::setComponentFactory({});
        qunsetenv("LX62_HANDOVER_PREFIX");
    }

    // The "useDriver" setting shared with the editor; null removes it.
    static void setUseDriver(const QVariant& value)
    {
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Zelvane"),
                           QStringLiteral("LX Editor"));
        if (value.isNull()) {
            settings.remove(QStringLiteral("useDriver"));
        } else {
            settings.setValue(QStringLiteral("useDriver"), value);
        }
    }

    MainWindow& open(const QString& scenePath = {})
    {
        window = std::make_unique<MainWindow>();
        window->start(scenePath);
        return *window;
    }

    AreaManager& areas() { return *window->areaManager(); }
    MaskWidget* mask() { return areas().maskWidget(); }

    // The device taken: the start in the released state handled, then the hand-over's acquisition.
    bool waitAcquired()
    {
        lx62::mixer::testing::enterStartReleasedState(*window);
        return QTest::qWaitFor([this] { return !window->isReleased(); }, kWaitMs);
    }

    // True once a timer of `ms` started now has fired, and with it every timer of that length the
    // program started before (a thread's timers fire in the order they fall due).
    static bool waitOutTimersOf(int ms)
    {
        bool fired = false;
        QTimer::singleShot(ms, [&fired] { fired = true; });
        return QTest::qWaitFor([&fired] { return fired; }, ms + kWaitMs);
    }

    // Running: the device taken, the hand-shake done, the window unmasked.
    bool waitRunning()
    {
        return QTest::qWaitFor(
            [this] { return fake->metersRunning() && mask() == nullptr && !window->isReleased(); }, kWaitMs);
    }

    std::vector<std::string> handshakeCalls() const
    {
        return {"connect",
                "command 13 0 ",
                "command 11 13 " + std::string(kEditorInfoHex),
                "command 12 0 ",
                "command 9 0 ",
                "set 36/0=" + std::to_string(outputChannel),
                "set 35/0=" + std::to_string(outputChannel),
                "startMeters"};
    }

    ComPtr<FakeParmlink> fake;
    std::string prefix;
    std::unique_ptr<MainWindow> window;
    QStringList warnings;
    int outputChannel = 0;
};

} // namespace

TEST_F(Shell, StartsReleasedThenTakesTheDeviceAndRunsTheHandShake)
{
    MainWindow& main = open();
    EXPECT_EQ(main.windowTitle(), QStringLiteral("Panorel LX62"));
    EXPECT_EQ(main.size(), QSize(485, 504));
    QCoreApplication::sendPostedEvents(&main, kStartReleasedEvent);
    ASSERT_NE(mask(), nullptr);
    EXPECT_FALSE(areas().maskKind()) << "blank mask while released";
    EXPECT_TRUE(mask()->text().isEmpty());
    // Below the tool bar, over the areas, not over the window's black edge.
    EXPECT_EQ(mask()->geometry(), QRect(QPoint(2, 29), QPoint(482, 502)));
    EXPECT_TRUE(areas().setupData()->isReleased());
    EXPECT_TRUE(areas().setupData()->isBlind());

    ASSERT_TRUE(waitRunning());
    EXPECT_EQ(fake->calls(), handshakeCalls());
    EXPECT_FALSE(areas().setupData()->isBlind());
    EXPECT_EQ(areas().setupData()->sampleRateIndex(), 1) << "48000 Hz";
    EXPECT_EQ(fake->statusObserverCount(), 1);
}

TEST_F(Shell, ReleaseRequestGivesTheDeviceToTheExtensionAndTakesItBack)
{
    open();
    ASSERT_TRUE(waitRunning());
    fake->clearLog();

    ExtensionPeer extension(prefix);
    extension.take();
    ASSERT_TRUE(QTest::qWaitFor([&] { return extension.result() != -1; }, kWaitMs));
    EXPECT_EQ(extension.result(), 0) << "the extension got the device within its 3000 ms";
    EXPECT_TRUE(window->isReleased());
    EXPECT_FALSE(fake->connected());
    ASSERT_NE(mask(), nullptr);
    EXPECT_FALSE(areas().maskKind());
    EXPECT_EQ(fake->calls().front(), "disconnect");

    fake->clearLog();
    extension.letGo();
    ASSERT_TRUE(waitRunning());
    EXPECT_EQ(fake->calls(), handshakeCalls());
}

// The host extension sets the device to a mix of its own while it has it: once it is back the
// scene list names no scene (nor the number beside it) until the person recalls one.
TEST_F(Shell, AfterTheHostGivesTheDeviceBackTheSceneListNamesNoSceneUntilOneIsRecalled)
{
    fake->setSceneChunk(lx62::mixer::testing::sceneChunk(0xB3));
    open();
    ASSERT_TRUE(waitRunning());
    SceneMemory* scenes = areas().setupData()->sceneMemory();
    ToolArea* tools = areas().toolArea();
    ASSERT_TRUE(scenes->storeScene(2, QStringLiteral("Bridge")));
    tools->slotUpdateSceneList();
    tools->sceneList()->slotItemSelected(2);
    const auto listSays = [&] {
        const ComboBoxController* list = tools->sceneList();
        return tools->sceneNumber()->text().toStdString() + " " +
               list->itemText(list->currentIndex()).toStdString();
    };
    ASSERT_EQ(listSays(), "2 Bridge");

    ExtensionPeer extension(prefix);
    extension.take();
    ASSERT_TRUE(QTest::qWaitFor([&] { return extension.result() == 0; }, kWaitMs));
    fake->setSceneChunk(lx62::mixer::testing::sceneChunk(0x11)); // the host's mix
    extension.letGo();
    ASSERT_TRUE(waitRunning());
    EXPECT_EQ(listSays(), " ");

    tools->sceneList()->slotItemSelected(2);
    EXPECT_EQ(fake->sceneChunk(), lx62::mixer::testing::sceneChunk(0xB3)) << "the recall reached the device";
    EXPECT_EQ(listSays(), "2 Bridge");
}

TEST_F(Shell, UnpluggingMasksWithNoDeviceFoundAndReplugginUnmasks)
{
    open();
    ASSERT_TRUE(waitRunning());
    fake->clearLog();

    std::thread([this] { fake->reportStatus(StatusKind::DevicePresence, 0); }).join();
    ASSERT_TRUE(QTest::qWaitFor([this] { return mask() != nullptr; }, kWaitMs));
    EXPECT_TRUE(areas().maskKind());
    EXPECT_EQ(mask()->text(), QStringLiteral("No device found."));
    EXPECT_EQ(mask()->palette().color(mask()->backgroundRole()), QColor(17, 17, 17, 255));
    EXPECT_FALSE(fake->connected());
    EXPECT_TRUE(areas().setupData()->isBlind());

    fake->clearLog();
    std::thread([this] { fake->reportStatus(StatusKind::DevicePresence, 1); }).join();
    ASSERT_TRUE(waitRunning());
    EXPECT_EQ(fake->calls(), handshakeCalls());
}

TEST_F(Shell, DeviceArrivalWhileReleasedChangesNothing)
{
    ExtensionPeer extension(prefix);
    extension.hold();
    ASSERT_TRUE(QTest::qWaitFor([&] { return extension.result() == 0; }, kWaitMs));
    open();
    QCoreApplication::sendPostedEvents(window.get(), kStartReleasedEvent);
    QCoreApplication::postEvent(&areas(), new StatusObserverEvent(kDevicePresenceEvent, 1));
    QCoreApplication::sendPostedEvents(&areas(), appEventType(kDevicePresenceEvent));
    EXPECT_TRUE(window->isReleased());
    EXPECT_FALSE(fake->connected());
    EXPECT_NE(mask(), nullptr);
}

TEST_F(Shell, AbsentDeviceShowsNoDeviceFoundFromTheStart)
{
    fake->setDevicePresent(false);
    fake->setConnectResult(E_FAIL);
    open();
    ASSERT_NE(mask(), nullptr);
    EXPECT_TRUE(areas().maskKind());
    ASSERT_TRUE(waitAcquired());
    EXPECT_THAT(fake->calls(), ::testing::Contains("connect"));
    // Acquired, connect failed: the failure warning stays away behind this mask.
    ASSERT_TRUE(waitOutTimersOf(AreaManager::kDisableDelayMs));
    EXPECT_TRUE(areas().maskKind());
    EXPECT_TRUE(warnings.isEmpty());
}

// Plugged in just after the start's connect failed, before the warning's delay ran out: the device
// connected, so nothing failed and the person is told nothing.
TEST_F(Shell, ADevicePluggedInJustAfterAFailedConnectBringsNoWarning)
{
    fake->setDevicePresent(false);
    fake->setConnectResult(E_FAIL);
    open();
    ASSERT_TRUE(waitAcquired());
    fake->setDevicePresent(true);
    fake->setConnectResult(S_OK);
    QCoreApplication::postEvent(&areas(), new StatusObserverEvent(kDevicePresenceEvent, 1));
    QCoreApplication::sendPostedEvents(&areas(), appEventType(kDevicePresenceEvent));
    ASSERT_TRUE(fake->connected());
    ASSERT_TRUE(waitOutTimersOf(AreaManager::kDisableDelayMs));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(waitRunning());
}

TEST_F(Shell, FailedConnectShowsTheBlankMaskAndTheWarning)
{
    fake->setConnectResult(E_FAIL);
    open();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !warnings.isEmpty(); }, kWaitMs));
    EXPECT_EQ(warnings.first(),
              QStringLiteral("Failed to communicate to LX62.\nPlease restart LX62 and Panorel."));
    ASSERT_NE(mask(), nullptr);
    EXPECT_FALSE(areas().maskKind());
}

TEST_F(Shell, WithTheDriverSettingOffNoMaskAndNoHandShake)
{
    setUseDriver(0);
    fake->setDevicePresent(false);
    open();
    ASSERT_TRUE(waitAcquired());
    ASSERT_TRUE(waitOutTimersOf(AreaManager::kDisableDelayMs));
    EXPECT_EQ(mask(), nullptr);
    EXPECT_TRUE(fake->calls().empty());
    setUseDriver({});
}

TEST_F(Shell, UnknownRateAtTheHandShakeCountsAsIndexThree)
{
    fake->setSampleRate(32000);
    open();
    ASSERT_TRUE(waitRunning());
    EXPECT_EQ(areas().setupData()->sampleRateIndex(), 3);
    QCoreApplication::postEvent(&areas(), new StatusObserverEvent(kSampleRateEvent, 5));
    QCoreApplication::sendPostedEvents(&areas(), appEventType(kSampleRateEvent));
    EXPECT_EQ(areas().setupData()->sampleRateIndex(), 5);
}

TEST_F(Shell, StartupSceneIsLoadedOnTheFirstVersionReplyOnly)
{
    QTemporaryDir folder;
    const QString notAScene = folder.filePath(QStringLiteral("notes.txt"));
    QFile file(notAScene);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    open(notAScene);
    ASSERT_TRUE(waitRunning());
    EXPECT_TRUE(warnings.isEmpty());
    std::thread([this] { fake->reportStatus(StatusKind::VersionInfo, 24); }).join();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !warnings.isEmpty(); }, kWaitMs));
    EXPECT_EQ(warnings, QStringList{QStringLiteral("Invalid file.")});
    std::thread([this] { fake->reportStatus(StatusKind::VersionInfo, 24); }).join();
    QCoreApplication::sendPostedEvents(); // the second reply's event
    EXPECT_EQ(warnings.size(), 1);
}

TEST_F(Shell, OutputChannelOneFromTheSettingsFileSelectsMixTwo)
{
    ASSERT_TRUE(SettingsFile::write(SettingsFile::defaultPath(), [](QXmlStreamWriter& writer, bool) {
        writer.writeEmptyElement(QStringLiteral("View"));
        writer.writeAttribute(QStringLiteral("outCh"), QStringLiteral("1"));
        writer.writeEmptyElement(QStringLiteral("Layout"));
        writer.writeAttribute(QStringLiteral("fs"), QStringLiteral("9")); // out of range: ignored
        writer.writeEmptyElement(QStringLiteral("MouseControl"));
        writer.writeAttribute(QStringLiteral("Knob"), QStringLiteral("1"));
        writer.writeAttribute(QStringLiteral("Slider"), QStringLiteral("-4"));
    }));
    open();
    EXPECT_EQ(areas().setupData()->outputChannel(), 1);
    EXPECT_EQ(areas().setupData()->knobMouseControl(), 1);
    EXPECT_EQ(areas().setupData()->sliderMouseControl(), 0);
    EXPECT_EQ(fake->peek(36, 0), 1);
    EXPECT_EQ(fake->peek(35, 0), 1);
    outputChannel = 1;
    fake->clearLog();
    ASSERT_TRUE(waitRunning());
    EXPECT_EQ(fake->calls(), handshakeCalls());
}

TEST_F(Shell, UnusableOutputChannelInTheSettingsFileIsIgnored)
{
    ASSERT_TRUE(SettingsFile::write(SettingsFile::defaultPath(), [](QXmlStreamWriter& writer, bool) {
        writer.writeEmptyElement(QStringLiteral("View"));
        writer.writeAttribute(QStringLiteral("outCh"), QStringLiteral("2"));
    }));
    open();
    EXPECT_EQ(areas().setupData()->outputChannel(), 0);
    EXPECT_TRUE(fake->writes().empty()) << "parameter 36 + 2 is no mix";
}

TEST_F(Shell, ClosingWritesTheSettingsFileAndAsksNothing)
{
    open();
    ASSERT_TRUE(waitRunning());
    areas().setupData()->setKnobMouseControl(1);
    fake->setModified(true);
    EXPECT_TRUE(window->close());
    EXPECT_TRUE(warnings.isEmpty());
    EXPECT_THAT(fake->calls(), ::testing::Contains("clearModified"));
    QFile file(SettingsFile::defaultPath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("<MouseControl Knob=\"1\" Slider=\"0\"/>"));
    window.reset();
    EXPECT_FALSE(fake->metersRunning()) << "the meters stop with the window";
    EXPECT_EQ(fake->statusObserverCount(), 0);
}

// The disk fills up before the window closes: the settings store is tried once (one new file beside
// it, none more when the window goes), and one box names it, says why once and what was lost; the settings file's box says what it
// lost too.
TEST_F(Shell, AStoreThatCannotBeWrittenAtTheCloseIsTriedOnceAndSaidOnceWithWhatWasLost)
{
    open();
    ASSERT_TRUE(waitRunning());
    window->move(window->pos() + QPoint(37, 23)); // a position the store does not hold yet
    const QString store = MySettings::fileName();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(store).absolutePath()));
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    const auto closeWatch = qScopeGuard([watch] { ::close(watch); });
    ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(QFileInfo(store).absolutePath()).constData(), IN_CREATE), 0);
    {
        const lx62::file::testing::FileSizeLimit full(0);
        EXPECT_TRUE(window->close());
        window.reset();
    }
    int newFiles = 0;
    alignas(inotify_event) char events[16384];
    for (ssize_t got = 0; (got = ::read(watch, events, sizeof events)) > 0;) {
        for (const char* at = events; at < events + got;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            newFiles += event->len > 0 && QString::fromLocal8Bit(event->name).startsWith(QFileInfo(store).fileName());
            at += sizeof(inotify_event) + event->len;
        }
    }
    EXPECT_EQ(newFiles, 1) << "new files made beside the store at the close and the window's end";

    const QString said = warnings.filter(store).join(QStringLiteral("|"));
    ASSERT_EQ(warnings.filter(store).size(), 1) << said.toStdString();
    EXPECT_TRUE(said.startsWith(QStringLiteral("Failed to write file (%1).\n").arg(store))) << said.toStdString();
    EXPECT_EQ(said.count(QString::fromLocal8Bit(std::strerror(EFBIG))), 1) << said.toStdString();
    EXPECT_TRUE(said.endsWith(QStringLiteral("The window places and folders of this session were not kept.")))
        << said.toStdString();
    const QStringList settingsBox = warnings.filter(SettingsFile::defaultPath());
    ASSERT_EQ(settingsBox.size(), 1) << warnings.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(settingsBox[0].endsWith(
        QStringLiteral("The scene memories and view settings of this session were not saved.")))
        << settingsBox[0].toStdString();
}

// Every change of the scene memories is in the settings file the moment it is made, with its
// unsaved mark, as a program that is then killed (nothing written at its end) leaves it: stored,
// saved, initialised, loaded, imported.
TEST_F(Shell, EveryChangeOfTheSceneMemoriesIsOnDiskWhenItIsMade)
{
    fake->setSceneChunk(lx62::mixer::testing::sceneChunk(0xB3));
    open();
    ASSERT_TRUE(waitRunning());
    SceneMemory* scenes = areas().setupData()->sceneMemory();
    QTemporaryDir folder;
    const QString sceneFile = folder.filePath(QStringLiteral("set.LX62"));
    scenes->chooseSavePath = [&](QWidget*, const QString&, const QString&) { return sceneFile; };
    const auto onDisk = [] { return QString::fromUtf8(readFile(SettingsFile::defaultPath())); };
    const auto holds = [&](int number) {
        return onDisk().contains(QStringLiteral("<Scene No=\"%1\" name=\"Keep\"").arg(number));
    };
    const auto unsaved = [&] { return onDisk().contains(QStringLiteral("<Unsaved")); };

    struct Step
    {
        const char* what;
        std::function<void()> act;
        std::vector<int> scenesHeld;
        bool markedUnsaved;
    };
    const std::vector<Step> steps{
        {"stored", [&] { ASSERT_TRUE(scenes->storeScene(3, QStringLiteral("Keep"))); }, {3}, true},
        {"saved", [&] { ASSERT_TRUE(scenes->saveFile(window.get(), QString())); }, {3}, false},
        {"initialised", [&] { scenes->initializeAllScenes(); }, {}, true},
        {"loaded", [&] { areas().loadSceneFile(sceneFile); }, {3}, false},
        {"imported",
         [&] {
             ASSERT_TRUE(scenes->importFile(window.get(), sceneFile, true));
             scenes->stageImport(3, 7);
             scenes->applyImport();
         },
         {3, 7}, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        for (const int number : {3, 7}) {
            const bool held = std::find(step.scenesHeld.begin(), step.scenesHeld.end(), number) != step.scenesHeld.end();
            EXPECT_EQ(holds(number), held) << "scene " << number << " in:\n" << onDisk().toStdString();
        }
        EXPECT_EQ(unsaved(), step.markedUnsaved) << onDisk().toStdString();
    }
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('|')).toStdString();

    // What the next start reads from the file (this window never closed, as a killed program
    // never does), a recall sends to the device memory.
    SceneMemory next(fake.get(), nullptr);
    SettingsFile::read(SettingsFile::defaultPath(), [&](QXmlStreamReader& reader) { next.readSceneData(reader); });
    EXPECT_TRUE(next.isModified()) << "the unsaved mark came back";
    fake->setSceneChunk(lx62::mixer::testing::sceneChunk(0x11));
    ASSERT_EQ(next.recall(7), SceneMemory::Recall::Done);
    EXPECT_EQ(fake->sceneChunk(), lx62::mixer::testing::sceneChunk(0xB3));
}

TEST_F(Shell, CannotUseMessageAppearsOnlyWhileStillReleased)
{
    ExtensionPeer extension(prefix);
    extension.hold();
    ASSERT_TRUE(QTest::qWaitFor([&] { return extension.result() == 0; }, kWaitMs));
    open();
    QElapsedTimer released;
    released.start();
    QCoreApplication::sendPostedEvents(window.get(), kStartReleasedEvent);
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->cannotUseMessageBox() != nullptr; },
                                MainWindow::kCannotUseDelayMs + kWaitMs));
    // Its timer may fall due 5 % early.
    EXPECT_GE(released.elapsed(), MainWindow::kCannotUseDelayMs * 95 / 100) << "not before its delay";
    EXPECT_EQ(window->cannotUseMessageBox()->text(),
              QStringLiteral("Cannot use USB port; it is being used by another application."));
    EXPECT_EQ(window->cannotUseMessageBox()->standardButtons(), QMessageBox::Yes);
    extension.letGo();
    ASSERT_TRUE(waitRunning());
    EXPECT_EQ(window->cannotUseMessageBox(), nullptr) << "deleted when the device comes back";
}

// A hand-over object in the person's private folder that is not theirs alone (another user's, or
// open to others) keeps the device from the window: the box says which file and why, not that
// another application uses the port.
TEST_F(Shell, CannotUseMessageNamesAHandOverObjectThatIsNotThePersonsAlone)
{
    QString error;
    const QString folder = instanceFolder(error);
    ASSERT_EQ(folder, qEnvironmentVariable("XDG_RUNTIME_DIR") + QStringLiteral("/lx62")) << error.toStdString();
    const QString path = folder + QStringLiteral("/kernel-") + QString::fromStdString(prefix) +
                         QString::fromLatin1(kDeviceHandoverEventSuffix);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QByteArray name = QFile::encodeName(path);
    ASSERT_EQ(::chmod(name.constData(), 0666), 0);
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(name.constData(), 65534, 65534), 0);
    }
    open();
    QCoreApplication::sendPostedEvents(window.get(), kStartReleasedEvent);
    ASSERT_TRUE(QTest::qWaitFor([this] { return window->cannotUseMessageBox() != nullptr; },
                                MainWindow::kCannotUseDelayMs + kWaitMs));
    EXPECT_EQ(window->cannotUseMessageBox()->text().toStdString(),
              QStringLiteral("Cannot use USB port: the device hand-over cannot be set up (%1 %2).")
                  .arg(path, root ? QStringLiteral("belongs to another user (uid 65534)")
                                  : QStringLiteral("is open to other users (mode 0666)"))
                  .toStdString());
    QFile::remove(path);
    ASSERT_TRUE(waitRunning()) << "the device is taken once the file has gone";
    EXPECT_EQ(window->cannotUseMessageBox(), nullptr);
}

TEST_F(Shell, WindowPositionIsRestoredOnlyOntoAScreen)
{
    MySettings().setValue(QStringLiteral("x"), 40);
    MySettings().setValue(QStringLiteral("y"), 30);
    EXPECT_EQ(MainWindow().pos(), QPoint(40, 30));
    MySettings().setValue(QStringLiteral("x"), 90000);
    MySettings().setValue(QStringLiteral("y"), 30);
    EXPECT_EQ(MainWindow().pos(), QPoint(0, 0));
}

TEST_F(Shell, DragsAreAcceptedForExistingSceneFilesInAnyCase)
{
    QTemporaryDir folder;
    const QString scene = folder.filePath(QStringLiteral("Live.LX62"));
    QFile file(scene);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    open();
    const auto accepts = [this](const QString& path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent event(QPoint(10, 40), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        event.setAccepted(false);
        QCoreApplication::sendEvent(&areas(), &event);
        return event.isAccepted();
    };
    EXPECT_TRUE(accepts(scene));
    EXPECT_FALSE(accepts(folder.filePath(QStringLiteral("missing.lx62"))));
    EXPECT_FALSE(accepts(folder.path()));
}

TEST_F(Shell, SecondStartsPathReachesTheRunningWindow)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("my scene.txt"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    open();
    ASSERT_TRUE(window->sceneNameReceiver()->isListening());
    ASSERT_TRUE(waitRunning());
    QSignalSpy loads(window->sceneNameReceiver(), &SceneNameReceiver::loadScene);

    const auto send = [](const QString& text) {
        QLocalSocket client;
        client.connectToServer(sceneNameServerName());
        EXPECT_TRUE(client.waitForConnected(1000));
        client.write(text.toUtf8() + '\n');
        client.flush();
        QByteArray reply;
        [[maybe_unused]] const bool answered = QTest::qWaitFor(
            [&] {
                reply += client.readAll();
                return reply.size() >= 12;
            },
            kWaitMs);
        return reply;
    };
    EXPECT_EQ(send(path), QByteArray("Panorel_LX62"));
    ASSERT_EQ(loads.count(), 1);
    EXPECT_EQ(loads[0][0].toString(), path) << "the whole path, blanks and all";
    EXPECT_EQ(warnings, QStringList{QStringLiteral("Invalid file.")}) << "not a scene file";

    EXPECT_EQ(send(folder.filePath(QStringLiteral("gone.LX62"))), QByteArray("Panorel_LX62"));
    EXPECT_EQ(loads.count(), 1);
}

// A process that listens on the scene-path socket keeps it: a window started meanwhile does not
// move its own socket over the name (nor remove the name when it ends), so second starts still
// reach the one that listened first.
TEST_F(Shell, TheSceneNameSocketIsNeverTakenFromAProcessListeningOnIt)
{
    QString error;
    ASSERT_FALSE(instanceFolder(error).isEmpty()) << error.toStdString();
    QLocalServer first;
    ASSERT_TRUE(first.listen(sceneNameServerName()));
    open();
    EXPECT_FALSE(window->sceneNameReceiver()->isListening());
    window.reset();

    QLocalSocket client;
    client.connectToServer(sceneNameServerName());
    ASSERT_TRUE(client.waitForConnected(kWaitMs));
    EXPECT_TRUE(first.waitForNewConnection(kWaitMs)) << "the first listener still has the name";
}

// A file that cannot be a scene file (too large, a FIFO, a device, a folder), handed over by a
// second start of the program, brings up the box a first start with it shows.
TEST_F(Shell, SecondStartsFileThatCannotBeReadIsRefusedWithTheFirstStartsBox)
{
    QTemporaryDir folder;
    const QString big = folder.filePath(QStringLiteral("big.LX62"));
    writeFile(big, QByteArray(4 * 1024 * 1024 + 1, ' '));
    const QString fifo = folder.filePath(QStringLiteral("fifo.LX62"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString directory = folder.filePath(QStringLiteral("folder.LX62"));
    ASSERT_TRUE(QDir().mkdir(directory));
    // This process is the running instance the program finds.
    SingleInstanceLock running;
    ASSERT_TRUE(running.acquire());
    open();
    ASSERT_TRUE(waitRunning());

    for (const QString& path : {big, fifo, QStringLiteral("/dev/zero"), directory}) {
        SCOPED_TRACE(path.toStdString());
        warnings.clear();
        QProcess second;
        second.start(QStringLiteral(LX62_PANOREL_PROGRAM), {path});
        ASSERT_TRUE(second.waitForStarted(kWaitMs));
        EXPECT_TRUE(QTest::qWaitFor([&] { return second.state() == QProcess::NotRunning; }, kWaitMs));
        EXPECT_EQ(second.exitCode(), 0);
        EXPECT_TRUE(QTest::qWaitFor([this] { return !warnings.isEmpty(); }, kWaitMs));
        EXPECT_EQ(warnings, QStringList{QStringLiteral("Invalid file.")});
    }
}

TEST_F(Shell, SecondStartsSceneFileWaitsForNoDialogAndIsThenLoadedAndSavedWhereItCameFrom)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("handed over.LX62"));
    {
        // A "CurrentScene" chunk naming one 1-byte value.
        std::vector<uint8_t> chunk(70, 0);
        const char* names[] = {"F_CurrentScene", "D_CurrentScene"};
        for (size_t at : {size_t{0}, size_t{36}}) {
            std::memcpy(chunk.data() + at, names[at == 0 ? 0 : 1], 14);
            chunk[at + 24] = 0x74; // version 10100
            chunk[at + 25] = 0x27;
            chunk[at + 28] = at == 0 ? 4 : 2;
        }
        chunk[33] = 0x0C; // id 12, width 1
        chunk[35] = 0x01;
        fake->setSceneChunk(chunk);
        SceneMemory source(fake.get(), nullptr);
        ASSERT_TRUE(source.storeScene(6, QStringLiteral("Handed")));
        ASSERT_TRUE(source.writeFile(path, nullptr));
    }
    open();
    ASSERT_TRUE(waitRunning());
    SceneMemory& scenes = *areas().setupData()->sceneMemory();
    QSignalSpy loads(window->sceneNameReceiver(), &SceneNameReceiver::loadScene);
    const auto send = [&loads, &path] {
        const int before = static_cast<int>(loads.count());
        QLocalSocket client;
        client.connectToServer(sceneNameServerName());
        EXPECT_TRUE(client.waitForConnected(1000));
        client.write(path.toUtf8() + '\n');
        client.flush();
        EXPECT_TRUE(QTest::qWaitFor([&] { return loads.count() > before; }, kWaitMs));
        QCoreApplication::processEvents();
    };

    // The store dialog is open: the path is dropped, the dialog stays.
    QPointer<SceneStoreDlg> dialog = new SceneStoreDlg(nullptr, areas().setupData());
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
    send();
    EXPECT_EQ(scenes.sceneName(6), QStringLiteral("---"));
    ASSERT_FALSE(dialog.isNull());
    EXPECT_TRUE(dialog->isVisible());

    dialog->close();
    ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }, kWaitMs));
    send();
    EXPECT_EQ(scenes.sceneName(6), QStringLiteral("Handed"));
    EXPECT_EQ(scenes.fileName(), QStringLiteral("handed over.LX62"));

    // A scene stored, then another file opened with Ctrl+O: the question and the save dialog name
    // the file where it is, not the working folder.
    ASSERT_NE(QDir(scenes.workingFolder()), QDir(folder.path()));
    ASSERT_TRUE(scenes.storeScene(7, QStringLiteral("Later")));
    QStringList questions;
    MyMessageBox::setExecHook([&questions](MyMessageBox& box) {
        questions.append(box.text());
        if (QAbstractButton* button = box.button(QMessageBox::Yes))
            button->click();
        return 0;
    });
    QStringList proposed;
    scenes.chooseSavePath = [&proposed](QWidget*, const QString&, const QString& at) {
        proposed.append(at);
        return QString();
    };
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QTest::keyClick(window.get(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(questions.join(QLatin1Char('|')).toStdString(), ("Save changes to " + path).toStdString());
    EXPECT_EQ(proposed.join(QLatin1Char('|')).toStdString(), path.toStdString());
}

TEST(ShellResources, ArtworkAndJapaneseTextsAreCompiledIn)
{
    EXPECT_EQ(QPixmap(QStringLiteral(":/images/lx_62_back.png")).size(), QSize(481, 501));
    EXPECT_EQ(QPixmap(QStringLiteral(":/images/lx62_icon_128.png")).size(), QSize(128, 128));
    QTranslator japanese;
    ASSERT_TRUE(japanese.load(QStringLiteral(":/tr_ja.qm")));
    EXPECT_EQ(japanese.translate("AreaManager", "Invalid file."),
              QStringLiteral("\u7121\u52b9\u306a\u30d5\u30a1\u30a4\u30eb\u3067\u3059\u3002"));
    EXPECT_FALSE(
        japanese.translate("MainWindow", "Cannot use USB port; it is being used by another application.")
            .isEmpty());
}

TEST(ShellResources, SharedFontsMapTheMakersFamilies)
{
    QWidget reference;
    ApplicationFonts::create(&reference);
    const QFont& bold = ApplicationFonts::font(ApplicationFonts::Ebm10Bold);
    EXPECT_EQ(bold.family(), QStringLiteral("Zelvane EBM10 Bold"));
    EXPECT_TRUE(bold.bold());
    EXPECT_EQ(bold.pointSize(), 10 * 96 / reference.logicalDpiX());
    EXPECT_FALSE(ApplicationFonts::font(ApplicationFonts::Ebm8Regular).bold());
    EXPECT_EQ(ApplicationFonts::font(ApplicationFonts::Ebm8Expanded).stretch(), int(QFont::Expanded));
    EXPECT_EQ(QFontInfo(ApplicationFonts::font(ApplicationFonts::Ebm7Regular)).family(),
              QStringLiteral("DejaVu Sans"));
}

TEST_F(Shell, SceneMemoriesInTheSettingsFileOutliveARun)
{
    // Twenty scenes, the current scene and data, and elements this program does not know.
    QByteArray scenes;
    for (int n = 1; n <= 20; ++n) {
        scenes +=
            QStringLiteral("\n      <Scene No=\"%1\"><Name>Scene %1 &amp; more</Name><Data>0a%2ff</Data>"
                           "<Space> </Space></Scene>")
                .arg(n)
                .arg(n, 2, 16, QLatin1Char('0'))
                .toUtf8();
    }
    const QByteArray sceneData = "<SceneData>" + scenes + "\n    </SceneData>";
    const QByteArray current =
        "<CurrentScene No=\"7\"><!-- kept --><Data><![CDATA[<raw>]]></Data></CurrentScene>";
    const QByteArray extra = "<Extra a=\"1\">text</Extra>";
    writeFile(SettingsFile::defaultPath(),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LX62SettingFile>\n  <Version>1.0.0</Version>\n"
              "  <Dev ID=\"0\">\n    " +
                  sceneData + "\n    " + current + "\n    <View mode=\"0\" outCh=\"1\"/>\n  </Dev>\n  " +
                  extra + "\n</LX62SettingFile>\n");
    open();
    EXPECT_EQ(areas().setupData()->outputChannel(), 1);
    EXPECT_TRUE(window->close());
    const QByteArray written = readFile(SettingsFile::defaultPath());
    EXPECT_TRUE(written.contains(sceneData)) << written.toStdString();
    EXPECT_TRUE(written.contains(current)) << written.toStdString();
    EXPECT_TRUE(written.contains(extra)) << written.toStdString();
    EXPECT_EQ(written.count("<SceneData"), 1);
    EXPECT_TRUE(written.contains("<View mode=\"0\" outCh=\"1\"/>"));

    // And the next run writes the same file again.
    window.reset();
    open();
    EXPECT_TRUE(window->close());
    EXPECT_EQ(readFile(SettingsFile::defaultPath()), written);
}

// An element this program does not know grows on the way back (">" is written "&gt;"): the file is
// written without it rather than larger than the next start reads, and that start keeps its settings.
TEST_F(Shell, SettingsThatWouldGrowPastTheReadersBoundComeBackWithoutTheUnknownPart)
{
    // A refused file would be kept aside, where the next test would find it.
    const auto noFileAside =
        qScopeGuard([] { QFile::remove(SettingsFile::defaultPath() + QStringLiteral(".damaged")); });
    writeFile(SettingsFile::defaultPath(),
              "<?xml version=\"1.0\"?><LX62SettingFile><Dev ID=\"0\"><View outCh=\"1\"/>"
              "<Unknown>" +
                  QByteArray(1100000, '>') + "</Unknown></Dev></LX62SettingFile>");
    open();
    ASSERT_EQ(areas().setupData()->outputChannel(), 1);
    EXPECT_TRUE(window->close());
    const QByteArray written = readFile(SettingsFile::defaultPath());
    EXPECT_LE(written.size(), SettingsFile::kMaxSize);
    EXPECT_FALSE(written.contains("Unknown"));

    window.reset();
    open();
    EXPECT_TRUE(waitOutTimersOf(0));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(QLatin1Char('\n')).left(300).toStdString();
    EXPECT_EQ(areas().setupData()->outputChannel(), 1);
}

TEST_F(Shell, UnusableSettingsFileIsKeptAsideAndTheUserTold)
{
    const QByteArray damaged =
        "<?xml version=\"1.0\"?><LX62SettingFile><Dev ID=\"0\"><SceneData><Scene No=\"1\">";
    writeFile(SettingsFile::defaultPath(), damaged);
    open();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !warnings.isEmpty(); }, kWaitMs));
    const QString aside = SettingsFile::defaultPath() + QStringLiteral(".damaged");
    EXPECT_TRUE(warnings.first().contains(aside)) << warnings.first().toStdString();
    EXPECT_EQ(readFile(aside), damaged);
    EXPECT_FALSE(QFile::exists(SettingsFile::defaultPath()));
    EXPECT_EQ(areas().setupData()->outputChannel(), 0) << "nothing is taken from it";

    EXPECT_TRUE(window->close());
    EXPECT_TRUE(readFile(SettingsFile::defaultPath()).contains("<LX62SettingFile>"));
    EXPECT_EQ(readFile(aside), damaged) << "never written over";

    // A second damaged file does not push the first one out.
    writeFile(SettingsFile::defaultPath(), "not xml");
    window.reset();
    warnings.clear();
    open();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !warnings.isEmpty(); }, kWaitMs));
    EXPECT_EQ(readFile(aside), damaged);
    EXPECT_EQ(readFile(aside + QStringLiteral("-2")), QByteArray("not xml"));
}

TEST_F(Shell, SecondStartsSocketMayGoWhileTheBoxItBroughtIsUp)
{
    QTemporaryDir folder;
    const QString path = writeInvalidSceneFile(folder);
    open();
    ASSERT_TRUE(waitRunning());

    QLocalSocket client;
    QByteArray answerBeforeBox;
    // The box runs its own event loop, and the second start ends meanwhile.
    MyMessageBox::setExecHook([&](MyMessageBox& box) {
        warnings.append(box.text());
        if (client.bytesAvailable() > 0 || client.waitForReadyRead(1000)) {
            answerBeforeBox = client.readAll();
        }
        client.abort();
        QEventLoop loop;
        QTimer::singleShot(300, &loop, &QEventLoop::quit);
        loop.exec();
        return int(QMessageBox::Ok);
    });
    client.connectToServer(sceneNameServerName());
    ASSERT_TRUE(client.waitForConnected(1000));
    client.write(path.toUtf8() + '\n');
    client.flush();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !warnings.isEmpty(); }, kWaitMs));
    EXPECT_TRUE(QTest::qWaitFor(
        [this] { return window->sceneNameReceiver()->findChildren<QLocalSocket*>().isEmpty(); }, kWaitMs));
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(warnings, QStringList{QStringLiteral("Invalid file.")});
    EXPECT_EQ(answerBeforeBox, QByteArray("Panorel_LX62")) << "the second start is answered before any box";
}

TEST_F(Shell, RelativeScenePathsFromASecondStartAreRefused)
{
    QTemporaryDir folder;
    const QString path = writeInvalidSceneFile(folder);
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(folder.path()));
    const auto restore = qScopeGuard([&before] { QDir::setCurrent(before); });
    open();
    ASSERT_TRUE(waitRunning());
    QSignalSpy loads(window->sceneNameReceiver(), &SceneNameReceiver::loadScene);
    QLocalSocket client;
    client.connectToServer(sceneNameServerName());
    ASSERT_TRUE(client.waitForConnected(1000));
    client.write("notes.lx62\n");
    client.flush();
    ASSERT_TRUE(QTest::qWaitFor([&] { return client.bytesAvailable() >= 12 || client.waitForReadyRead(50); },
                                kWaitMs));
    QCoreApplication::sendPostedEvents(); // a load would have been queued with the answer
    EXPECT_EQ(loads.count(), 0) << "a path relative to another program's folder";
    EXPECT_TRUE(warnings.isEmpty());
}

TEST_F(Shell, TerminationDismissesABoxNobodyAnswersAndCloses)
{
    QTemporaryDir folder;
    const QString path = writeInvalidSceneFile(folder);
    open();
    ASSERT_TRUE(waitRunning());
    window->show();
    MyMessageBox::setExecHook([this](MyMessageBox& box) {
        warnings.append(box.text());
        QTimer::singleShot(50, window.get(), &MainWindow::slotTerminate);
        return box.exec(); // a real modal loop: nobody clicks
    });
    QElapsedTimer elapsed;
    elapsed.start();
    areas().loadSceneFile(path);
    EXPECT_LT(elapsed.elapsed(), MainWindow::kTerminationWaitMs) << "the box was dismissed, not waited out";
    EXPECT_EQ(warnings, QStringList{QStringLiteral("Invalid file.")});
    ASSERT_TRUE(QTest::qWaitFor([this] { return !window->isVisible(); }, kWaitMs));
    EXPECT_TRUE(QFile::exists(SettingsFile::defaultPath())) << "closed the normal way";
}

TEST_F(Shell, EveryHandOverEndsInALoadOrABoxAlsoOneThatCameWhileABoxWasUp)
{
    QTemporaryDir folder;
    const QString path = writeInvalidSceneFile(folder);
    open();
    ASSERT_TRUE(waitRunning());
    const auto handOver = [&path] {
        QLocalSocket client;
        client.connectToServer(sceneNameServerName());
        EXPECT_TRUE(client.waitForConnected(1000));
        client.write(path.toUtf8() + '\n');
        client.flush();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return client.bytesAvailable() > 0 || client.waitForReadyRead(10); }, kWaitMs));
    };
    // The first box is answered only after two more hand-overs came.
    MyMessageBox::setExecHook([&](MyMessageBox& box) {
        warnings.append(box.text());
        if (warnings.size() == 1) {
            handOver();
            handOver();
        }
        QTimer::singleShot(0, &box, [&box] { QTest::keyClick(&box, Qt::Key_Return); });
        return box.exec();
    });
    handOver();
    EXPECT_TRUE(QTest::qWaitFor([this] { return warnings.size() == 3; }, kWaitMs));
    EXPECT_EQ(warnings, QStringList(3, QStringLiteral("Invalid file.")));
}
