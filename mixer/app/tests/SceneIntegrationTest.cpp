// The scene memories of the mixer on the device emulator through the real device-memory and USB
// bulk components: a stored scene recalled later puts the device's values back; the scenes outlive
// a restart of the application (its settings file); a damaged or oversized block, or one the device
// memory refuses, is reported as a failed recall and never reaches the device.
#include "MixerOnDevice.h"
#include "StartedWindow.h"
#include "mixer/app/binding/SetupData.h"
#include "mixer/app/neighbours/SceneMemory.h"
#include "mixer/app/shell/AreaManager.h"
#include "mixer/app/shell/MainWindow.h"
#include "mixer/app/shell/SceneNameChannel.h"
#include "mixer/app/widgets/MyMessageBox.h"
#include "mixer/scenes/SceneFile.h"
#include "platform/com/ComApi.h"
#include "platform/com/ServerRegistration.h"
#include "platform/kernel/tests/ChildProcess.h"
#include "server/link/BulkWriter.h"
#include "server/link/SysExEncoder.h"
#include "standins/device/HexText.h"
#include "standins/device/tests/DeviceProcess.h"
#include "testsupport/RecordingObservers.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using lx62::device::testing::DeviceProcess;

namespace {

constexpr int kWaitMs = 10000;

// The mix-1 and mix-2 send levels of two channels: values a scene carries.
struct Knob
{
    uint16_t param;
    uint16_t element;
};
constexpr Knob kKnobs[] = {{12, 2}, {13, 4}};

// The bulk write that carries a scene block to the device.
std::string sceneBulkWrite(const QByteArray& block)
{
    std::vector<uint8_t> bytes;
    lx62::server::BulkWriter::build(reinterpret_cast<const uint8_t*>(block.constData()),
                                    static_cast<size_t>(block.size()),
                                    lx62::server::BulkWriter::kSceneAddress, bytes);
    return lx62::device::toHexText(bytes);
}

uint32_t littleWord(const QByteArray& bytes, qsizetype at)
{
    uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<uint8_t>(bytes.at(at + i));
    return value;
}

void setLittleWord(QByteArray& bytes, qsizetype at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>(value >> (8 * i));
}

class SceneIntegration : public MixerOnDevice
{
protected:
    SceneIntegration() : MixerOnDevice("scenes") {}

    void SetUp() override
    {
        MixerOnDevice::SetUp();
        if (HasFatalFailure()) {
            return;
        }
    }

    // Starts the application's window and waits until it runs unmasked on the device.
    std::unique_ptr<MainWindow> startApplication()
    {
        auto window = std::make_unique<MainWindow>();
        EXPECT_TRUE(window->hasDeviceComponent());
        window->start(QString());
        window->show();
        EXPECT_TRUE(lx62::mixer::testing::waitRunning(*window, kWaitMs));
        return window;
    }

    static SetupData& setup(MainWindow& window) { return *window.areaManager()->setupData(); }
    static SceneMemory& scenes(MainWindow& window) { return *setup(window).sceneMemory(); }

    static int32_t mixerValue(MainWindow& window, const Knob& knob)
    {
        int32_t value = -1;
        setup(window).parmlink()->getValue(knob.param, knob.element, &value, 0);
        return value;
    }

    // Turns the knobs on the device itself and waits until the mixer has seen it.
    void turnKnobs(MainWindow& window, int value)
    {
        for (const Knob& knob : kKnobs) {
            device.mustControl("set " + std::to_string(knob.param) + " " + std::to_string(knob.element) +
                               " " + std::to_string(value));
            EXPECT_TRUE(QTest::qWaitFor([&] { return mixerValue(window, knob) == value; }, kWaitMs))
                << "the mixer follows the device";
        }
    }

    std::vector<int> deviceValues() const
    {
        std::vector<int> values;
        for (const Knob& knob : kKnobs)
            values.push_back(device.value(knob.param, knob.element));
        return values;
    }

    // What the device took from the mixer, up to a version request sent now: once the device has
    // it, it has taken everything sent before.
    std::vector<std::string> logThroughRoundTrip(MainWindow& window)
    {
        std::vector<uint8_t> bytes;
        lx62::server::SysExEncoder::build(ModelCommand::VersionRequest, nullptr, 0, bytes);
        const std::string request = lx62::device::toHexText(bytes);
        EXPECT_EQ(S_OK, setup(window).modelService()->sendCommand(ModelCommand::VersionRequest, nullptr, 0));
        std::vector<std::string> log;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                log = device.log();
                return std::find(log.begin(), log.end(), request) != log.end();
            },
            kWaitMs))
            << "no round trip";
        log.erase(std::find(log.begin(), log.end(), request), log.end());
        return log;
    }

    // The mixer has handled the replies to all it asked the device before (a reply may make it send
    // more), and the device has taken what it sent: the log, cleared now, holds only what comes next.
    void settleAndClearLog(MainWindow& window)
    {
        const auto replies = lx62::com::make<lx62::testsupport::RecordingStatusObserver>();
        IModelService* service = setup(window).modelService();
        ASSERT_EQ(S_OK, service->addStatusObserver(replies.get()));
        ASSERT_EQ(S_OK, service->sendCommand(ModelCommand::VersionRequest, nullptr, 0));
        EXPECT_TRUE(replies->calls.waitForMatches(
            [](const lx62::testsupport::StatusCall& call) {
                return call.kind == static_cast<uint32_t>(StatusKind::VersionInfo);
            },
            1))
            << "no version reply";
        service->removeStatusObserver(replies.get());
        QCoreApplication::sendPostedEvents();
        logThroughRoundTrip(window);
        device.mustControl("log clear");
    }

    bool deviceShows(int value)
    {
        return QTest::qWaitFor([&] { return deviceValues() == std::vector<int>(std::size(kKnobs), value); },
                               kWaitMs);
    }

    // Blocks the device memory would not take, made from a good one: cut short; more data than
    // one bulk write carries; an older id-only chunk whose data is missing (refused by the device
    // memory itself).
    struct RefusedBlock
    {
        const char* what;
        QByteArray block;
    };
    static std::vector<RefusedBlock> refusedBlocks(const QByteArray& good)
    {
        const qsizetype dataHeader = 32 + static_cast<qsizetype>(littleWord(good, 28));
        EXPECT_EQ(good.mid(dataHeader, 14), QByteArray("D_CurrentScene"));
        EXPECT_EQ(dataHeader + 32 + static_cast<qsizetype>(littleWord(good, dataHeader + 28)), good.size())
            << "the data section ends the block";
        QByteArray oversized = good + QByteArray(16000, '\0');
        setLittleWord(oversized, dataHeader + 28, littleWord(good, dataHeader + 28) + 16000);
        QByteArray idsOnly(32, '\0');
        idsOnly.replace(0, 14, "F_CurrentScene");
        setLittleWord(idsOnly, 24, 10000);
        setLittleWord(idsOnly, 28, 2);
        idsOnly += QByteArray("\x00\x0C", 2);
        QByteArray emptyData(32, '\0');
        emptyData.replace(0, 14, "D_CurrentScene");
        setLittleWord(emptyData, 24, 10000);
        idsOnly += emptyData;
        return {{"cut short", good.left(good.size() - 7)},
                {"too large for one bulk write", oversized},
                {"refused by the device memory", idsOnly}};
    }

    QString writeSceneFile(const char* name, const lx62::scenes::SceneFileContent& content) const
    {
        return writeFile(name, lx62::scenes::writeSceneFile(content));
    }

    QString writeFile(const char* name, const QByteArray& bytes) const
    {
        const QString path = folder.filePath(QString::fromLatin1(name));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // What a second start of the program does with a scene path: hands it to the running one.
    static void handOver(const QString& path)
    {
        QLocalSocket client;
        client.connectToServer(sceneNameServerName());
        ASSERT_TRUE(client.waitForConnected(kWaitMs));
        client.write(path.toUtf8() + '\n');
        client.flush();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return client.bytesAvailable() > 0 || client.waitForReadyRead(10); }, kWaitMs))
            << "the running program answers once it has the path";
    }

    // A scene file holding scene 4 "Drums" and current data, both the block given.
    static QByteArray drumsFile(const QByteArray& block)
    {
        lx62::scenes::SceneFileContent content;
        SceneRecord drums = SceneRecord::empty(4);
        drums.name = QStringLiteral("Drums");
        drums.block = block;
        content.scenes[4] = drums;
        SceneRecord current = SceneRecord::empty(lx62::scenes::kCurrentSceneEntry);
        current.block = block;
        content.currentData = current;
        return lx62::scenes::writeSceneFile(content);
    }

    // The person opens the file with Ctrl+O, choosing `path` in the file dialog and answering No to
    // saving changes first; the texts of the other boxes shown.
    static QStringList openWithCtrlO(MainWindow& window, const QString& path)
    {
        QStringList boxes;
        MyMessageBox::setExecHook([&](MyMessageBox& box) {
            if (QAbstractButton* no = box.button(MyMessageBox::No)) {
                QTimer::singleShot(0, no, &QAbstractButton::click);
                return box.exec();
            }
            boxes.append(box.text());
            return static_cast<int>(MyMessageBox::Ok);
        });
        scenes(window).chooseOpenPath = [&path](QWidget*, const QString&, const QString&) { return path; };
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
        scenes(window).chooseOpenPath = nullptr;
        MyMessageBox::setExecHook({});
        return boxes;
    }

    QTemporaryDir folder;
};

} // namespace

TEST_F(SceneIntegration, StoredSceneRecalledLaterPutsTheDeviceValuesBackAlsoAfterARestart)
{
    QByteArray stored;
    {
        std::unique_ptr<MainWindow> window = startApplication();
        turnKnobs(*window, 40);
        ASSERT_TRUE(scenes(*window).storeScene(3, QStringLiteral("Forty")));
        stored = scenes(*window).scene(3).block;

        turnKnobs(*window, 90);
        ASSERT_TRUE(deviceShows(90));
        device.mustControl("log clear");
        ASSERT_TRUE(scenes(*window).recallScene(3));
        EXPECT_TRUE(deviceShows(40));
        const std::vector<std::string> log = device.log();
        EXPECT_NE(std::find(log.begin(), log.end(), sceneBulkWrite(stored)), log.end())
            << "the stored block went to the device whole";

        turnKnobs(*window, 15);
        window->close(); // writes the settings file
    }

    // A new run of the application finds scene 3 in its settings file.
    std::unique_ptr<MainWindow> window = startApplication();
    EXPECT_EQ(scenes(*window).sceneName(3), QStringLiteral("Forty"));
    EXPECT_EQ(scenes(*window).scene(3).block, stored);
    ASSERT_TRUE(deviceShows(15));
    turnKnobs(*window, 16);
    ASSERT_TRUE(scenes(*window).recallScene(3));
    EXPECT_TRUE(deviceShows(40));
    window->closeQuietly();
}

// The device's panel and the mixer change one send at once, the panel's report waiting on the
// device (`hold on`: a mixer that reads the device late) while the mixer's change reaches it, or
// the mixer's change reaching it first: the mixer ends with what the device took last, and a scene
// stored then and recalled later gives the device its memory as it was.
TEST_F(SceneIntegration, APanelTurnCrossingTheMixersChangeEndsWhereTheDeviceIsAndScenesCarryIt)
{
    std::unique_ptr<MainWindow> window = startApplication();
    // The mixer has the device open and follows its panel.
    turnKnobs(*window, 20);
    ASSERT_TRUE(QTest::qWaitFor([&] { return setup(*window).parmlink()->isConnected() == S_OK; }, kWaitMs));
    const Knob crossed = kKnobs[0];
    const Knob marker = kKnobs[1];
    const std::string panelSet =
        "set " + std::to_string(crossed.param) + " " + std::to_string(crossed.element) + " ";
    for (const bool mixerLast : {true, false}) {
        SCOPED_TRACE(mixerLast ? "the mixer's change last" : "the panel's last");
        const int32_t mixer = mixerLast ? 70 : 71;
        const int32_t panel = mixerLast ? 50 : 51;
        const auto mixerSets = [&] {
            // As the mixer's controls write a value.
            ASSERT_EQ(S_OK,
                      setup(*window).parmlink()->setValue(crossed.param, crossed.element, mixer, 0, 0, true));
            ASSERT_TRUE(
                device.waitForValue(crossed.param, crossed.element, mixer, std::chrono::milliseconds(kWaitMs)));
        };
        if (mixerLast) {
            device.mustControl("hold on");
            device.mustControl(panelSet + std::to_string(panel));
            mixerSets();
        } else {
            mixerSets();
            device.mustControl("hold on");
            device.mustControl(panelSet + std::to_string(panel));
        }
        device.mustControl("hold off");
        // The mixer has read the held report once it shows a panel change made after it.
        const int32_t mark = mixerLast ? 33 : 34;
        device.mustControl("set " + std::to_string(marker.param) + " " + std::to_string(marker.element) + " " +
                           std::to_string(mark));
        ASSERT_TRUE(QTest::qWaitFor([&] { return mixerValue(*window, marker) == mark; }, kWaitMs));
        const int32_t held = device.value(crossed.param, crossed.element);
        EXPECT_EQ(mixerLast ? mixer : panel, held);
        EXPECT_TRUE(QTest::qWaitFor([&] { return mixerValue(*window, crossed) == held; }, kWaitMs))
            << "the mixer holds " << mixerValue(*window, crossed) << ", the device " << held;
    }

    const lx62::device::testing::DeviceMemoryValues before = device.memory();
    ASSERT_TRUE(scenes(*window).storeScene(4, QStringLiteral("Crossed")));
    turnKnobs(*window, 90);
    ASSERT_TRUE(scenes(*window).recallScene(4));
    ASSERT_TRUE(QTest::qWaitFor([&] { return device.value(marker.param, marker.element) != 90; }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return device.value(crossed.param, crossed.element) != 90; }, kWaitMs));
    for (const std::string& difference : lx62::device::testing::memoryDifferences(before, device.memory(), {})) {
        ADD_FAILURE() << "after the scene's store and recall: " << difference;
    }
    window->closeQuietly();
}

// A scene stored before a restart is still unsaved after it: opening a file then (Ctrl+O, or a second
// start handing its path over) asks first, and Cancel keeps the twenty memories.
TEST_F(SceneIntegration, SceneStoredBeforeARestartIsAskedAboutBeforeAFileReplacesIt)
{
    QByteArray block;
    {
        std::unique_ptr<MainWindow> window = startApplication();
        turnKnobs(*window, 33);
        ASSERT_TRUE(scenes(*window).storeScene(3, QStringLiteral("Keep")));
        block = scenes(*window).scene(3).block;
        window->close(); // writes the settings file
    }
    lx62::scenes::SceneFileContent content;
    for (const auto& [number, name] : {std::pair{1, "Verse"}, std::pair{2, "Chorus"}}) {
        SceneRecord record = SceneRecord::empty(number);
        record.name = QString::fromLatin1(name);
        record.block = block;
        content.scenes[static_cast<size_t>(number)] = record;
    }
    const QString path = writeSceneFile("song.LX62", content);

    struct Way
    {
        const char* name;
        std::function<void(MainWindow&)> open;
    };
    const std::vector<Way> ways = {
        {"Ctrl+O",
         [&path](MainWindow& window) {
             scenes(window).chooseOpenPath = [&path](QWidget*, const QString&, const QString&) {
                 return path;
             };
             window.activateWindow();
             EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
             QTest::keyClick(&window, Qt::Key_O, Qt::ControlModifier);
             scenes(window).chooseOpenPath = nullptr;
         }},
        {"a second start", [&path](MainWindow&) { handOver(path); }},
    };
    std::unique_ptr<MainWindow> window = startApplication();
    ASSERT_EQ(scenes(*window).sceneName(3), QStringLiteral("Keep"));
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        QStringList questions;
        MyMessageBox::setExecHook([&](MyMessageBox& box) {
            questions.append(box.text());
            return static_cast<int>(box.button(MyMessageBox::Cancel) != nullptr ? MyMessageBox::Cancel
                                                                                : MyMessageBox::Ok);
        });
        way.open(*window);
        EXPECT_TRUE(QTest::qWaitFor([&] { return !questions.isEmpty(); }, kWaitMs));
        MyMessageBox::setExecHook({});
        EXPECT_EQ(questions.join(QLatin1Char('|')), QStringLiteral("Save changes to Untitled"));
        EXPECT_EQ(scenes(*window).sceneName(1), QStringLiteral("---"));
        EXPECT_EQ(scenes(*window).sceneName(3), QStringLiteral("Keep"));
        EXPECT_EQ(scenes(*window).scene(3).block, block);
    }
    window->closeQuietly();
}

TEST_F(SceneIntegration, BlocksTheDeviceMemoryWouldNotTakeAreReportedAndNeverSent)
{
    std::unique_ptr<MainWindow> window = startApplication();
    turnKnobs(*window, 33);
    ASSERT_TRUE(scenes(*window).storeScene(1, QStringLiteral("Good")));
    const QByteArray good = scenes(*window).scene(1).block;
    const std::vector<RefusedBlock> refused = refusedBlocks(good);
    lx62::scenes::SceneFileContent content;
    std::vector<QByteArray> blocks;
    for (size_t i = 0; i < refused.size(); ++i) {
        SceneRecord record = SceneRecord::empty(static_cast<int>(i) + 2);
        record.name = QStringLiteral("Bad %1").arg(i);
        record.block = refused[i].block;
        content.scenes[i + 2] = record;
        blocks.push_back(refused[i].block);
    }
    ASSERT_TRUE(scenes(*window).importFile(nullptr, writeSceneFile("bad blocks.LX62", content), false));

    turnKnobs(*window, 66);
    for (int i = 0; i < 3; ++i) {
        settleAndClearLog(*window);
        EXPECT_FALSE(scenes(*window).recallScene(i + 2)) << "block " << i;
        const std::vector<std::string> log = logThroughRoundTrip(*window);
        EXPECT_EQ(std::find(log.begin(), log.end(), sceneBulkWrite(blocks[i])), log.end()) << "block " << i;
        if (i < 2) {
            EXPECT_EQ(log, std::vector<std::string>()) << "refused before anything was sent: block " << i;
        }
        EXPECT_EQ(deviceValues(), std::vector<int>(std::size(kKnobs), 66)) << "block " << i;
    }
    window->closeQuietly();
}

// A scene file handed to the running mixer (as a second start hands it over) whose current
// settings the device cannot take: its memories load, the device keeps its values, and the person
// is told once, in a box with the program's title, why: the block is damaged, too large, empty, or
// the device is not connected. Good current settings load without a box.
TEST_F(SceneIntegration, AHandedFileWhoseCurrentSettingsCannotBeRestoredIsReportedWithTheReason)
{
    std::unique_ptr<MainWindow> window = startApplication();
    turnKnobs(*window, 33);
    ASSERT_TRUE(scenes(*window).storeScene(1, QStringLiteral("Good")));
    const QByteArray good = scenes(*window).scene(1).block;
    struct Case
    {
        const char* what;
        QByteArray block;
        const char* reason; // what the box says of it; null: no box
        bool unplugged = false;
    };
    const std::vector<RefusedBlock> refused = refusedBlocks(good);
    const std::vector<Case> cases{
        {refused[0].what, refused[0].block, "the stored scene is damaged or is not one the LX62 takes"},
        {refused[1].what, refused[1].block, "the stored scene is too large for the LX62"},
        {refused[2].what, refused[2].block, "the stored scene is damaged or is not one the LX62 takes"},
        {"empty", QByteArray(), "the stored scene is empty"},
        {"good", good, nullptr},
        {"good, with the device unplugged", good, "no LX62 is connected", true},
    };

    struct Box
    {
        QString title;
        QString text;
    };
    std::vector<Box> warnings;
    MyMessageBox::setExecHook([&](MyMessageBox& box) {
        if (box.icon() == QMessageBox::Warning)
            warnings.push_back({box.windowTitle(), box.text()});
        // "Save changes" before the load: not now.
        if (QAbstractButton* no = box.button(MyMessageBox::No)) {
            QTimer::singleShot(0, no, &QAbstractButton::click);
            return box.exec();
        }
        return static_cast<int>(MyMessageBox::Ok);
    });
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.what);
        turnKnobs(*window, 66);
        lx62::scenes::SceneFileContent content;
        SceneRecord kept = SceneRecord::empty(3);
        kept.name = QStringLiteral("Kept %1").arg(i);
        kept.block = good;
        content.scenes[3] = kept;
        SceneRecord current = SceneRecord::empty(lx62::scenes::kCurrentSceneEntry);
        // The writer leaves out empty current settings; an empty block is written as one byte, then
        // made none.
        current.block = c.block.isEmpty() ? QByteArray(1, '\0') : c.block;
        content.currentData = current;
        QByteArray document = lx62::scenes::writeSceneFile(content);
        const QByteArray oneByte = "<CurrentData sz=\"1\" cvtSz=\"4\" IO=\"0\" ChStripPatch=\"0\" ExtFX=\"0\">AA==";
        if (c.block.isEmpty()) {
            ASSERT_TRUE(document.contains(oneByte));
            document.replace(oneByte, "<CurrentData sz=\"0\" cvtSz=\"0\" IO=\"0\" ChStripPatch=\"0\" ExtFX=\"0\">");
        }
        warnings.clear();
        settleAndClearLog(*window);
        if (c.unplugged) {
            device.mustControl("unplug");
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return setup(*window).modelService()->isDevicePresent() != S_OK; }, kWaitMs));
        }
        handOver(writeFile("handed.LX62", document));
        ASSERT_TRUE(QTest::qWaitFor([&] { return scenes(*window).sceneName(3) == kept.name; }, kWaitMs))
            << "the file's memories load";
        if (c.reason == nullptr) {
            EXPECT_TRUE(deviceShows(33));
            EXPECT_TRUE(warnings.empty());
            continue;
        }
        ASSERT_EQ(warnings.size(), 1u);
        EXPECT_EQ(warnings[0].title, QStringLiteral("Panorel LX62"));
        EXPECT_TRUE(warnings[0].text.startsWith(
            QStringLiteral("The LX62 mixer settings stored in this scene file could not be restored: ") +
            QLatin1String(c.reason)))
            << warnings[0].text.toStdString();
        if (c.unplugged) {
            device.mustControl("plug");
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return window->areaManager()->maskWidget() == nullptr; }, kWaitMs));
        }
        const std::vector<std::string> log = logThroughRoundTrip(*window);
        EXPECT_EQ(std::find(log.begin(), log.end(), sceneBulkWrite(c.block)), log.end());
        EXPECT_EQ(deviceValues(), std::vector<int>(std::size(kKnobs), 66));
    }
    MyMessageBox::setExecHook({});
    window->closeQuietly();
}

// A scene file whose sizes say something else than its data holds, or nothing a size can be, is
// refused when the person opens it with Ctrl+O, in the words of a scene cut short ("Invalid
// file."): the scene list keeps what it had, and the device's whole memory stays as it was.
TEST_F(SceneIntegration, ASceneFileWhoseSizesAreNoSizesOfItsDataIsRefusedOnOpening)
{
    std::unique_ptr<MainWindow> window = startApplication();
    turnKnobs(*window, 33);
    ASSERT_TRUE(scenes(*window).storeScene(1, QStringLiteral("Kept")));
    const QByteArray good = scenes(*window).scene(1).block;
    const QByteArray document = drumsFile(good);
    const QByteArray size = "sz=\"" + QByteArray::number(good.size()) + "\"";
    // The document with the size of the element that `start` opens said as `said` (null: none).
    const auto withSize = [&](const char* start, const QByteArray& said) {
        QByteArray bytes = document;
        const qsizetype element = bytes.indexOf(start);
        const qsizetype at = bytes.indexOf(size, element);
        EXPECT_TRUE(element >= 0 && at >= 0 && at < bytes.indexOf('>', element)) << start;
        return bytes.replace(at, size.size(), said.isNull() ? QByteArray() : "sz=\"" + said + "\"");
    };
    const QByteArray smaller = QByteArray::number(good.size() - 1);
    const struct
    {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"a scene's size smaller than its data", withSize("<Scene ", smaller)},
        {"a scene's size -1", withSize("<Scene ", "-1")},
        {"a scene's size -90", withSize("<Scene ", "-90")},
        {"a scene's size 0", withSize("<Scene ", "0")},
        {"a scene without a size", withSize("<Scene ", QByteArray())},
        {"a scene's size abc", withSize("<Scene ", "abc")},
        {"a scene's size 4294967295", withSize("<Scene ", "4294967295")},
        {"a scene's size 99999999999", withSize("<Scene ", "99999999999")},
        {"the current data's size smaller than its data", withSize("<CurrentData ", smaller)},
        {"the current data's size 0", withSize("<CurrentData ", "0")},
        {"the current data's size abc", withSize("<CurrentData ", "abc")},
        {"the current data's size 4294967295", withSize("<CurrentData ", "4294967295")},
    };
    turnKnobs(*window, 66);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        settleAndClearLog(*window);
        const auto before = device.memory();
        const QStringList boxes = openWithCtrlO(*window, writeFile("sizes.LX62", c.bytes));
        EXPECT_EQ(boxes.join(QLatin1Char('|')).toStdString(), "Invalid file.");
        EXPECT_EQ(scenes(*window).sceneName(1), QStringLiteral("Kept"));
        EXPECT_EQ(scenes(*window).sceneName(4), QStringLiteral("---")) << "nothing of the file is listed";
        EXPECT_EQ(logThroughRoundTrip(*window), std::vector<std::string>{}) << "the device heard nothing";
        EXPECT_EQ(lx62::device::testing::memoryDifferences(before, device.memory()), std::vector<std::string>{});
    }
    // The file as written opens: the cases above are refused for their sizes alone.
    EXPECT_EQ(openWithCtrlO(*window, writeFile("sizes.LX62", document)), QStringList{});
    EXPECT_EQ(scenes(*window).sceneName(4), QStringLiteral("Drums"));
    EXPECT_TRUE(deviceShows(33)) << "its current data reached the device";
    window->closeQuietly();
}

// Scenes no memory takes are left out, and the box names them as the file numbers them: a number
// beyond the memories as it stands, a text that is no number in quotes, a scene without a number as
// such. The file's other scenes are used.
TEST_F(SceneIntegration, ScenesNoMemoryTakesAreNamedAsTheFileNumbersThem)
{
    std::unique_ptr<MainWindow> window = startApplication();
    turnKnobs(*window, 33);
    ASSERT_TRUE(scenes(*window).storeScene(1, QStringLiteral("Kept")));
    const QByteArray document = drumsFile(scenes(*window).scene(1).block);
    const QByteArray drums = "<Scene No=\"4\" ";
    // The document with one more scene, a copy of Drums, before Drums for each number given (null:
    // none).
    const auto withScenes = [&](const std::vector<QByteArray>& numbers) {
        QByteArray bytes = document;
        const qsizetype from = bytes.indexOf(drums);
        const qsizetype to = bytes.indexOf("</Scene>", from) + 8;
        const QByteArray copy = bytes.mid(from, to - from);
        for (const QByteArray& number : numbers) {
            QByteArray other = copy;
            other.replace(drums, number.isNull() ? QByteArray("<Scene ") : "<Scene No=\"" + number + "\" ");
            bytes.insert(from, other);
        }
        return bytes;
    };
    const QString rest = QStringLiteral(", which no scene memory takes.\nThey were left out, and the other "
                                        "scenes are used.");
    const struct
    {
        const char* what;
        QByteArray bytes;
        QString said;
    } cases[] = {
        {"numbered abc", withScenes({"abc"}), "This scene file holds scenes numbered \"abc\"" + rest},
        {"without a number", withScenes({QByteArray()}), "This scene file holds scenes without a number" + rest},
        {"numbered 4294967299", withScenes({"4294967299"}),
         "This scene file holds scenes numbered 4294967299" + rest},
        {"numbered 21, 0, x y and none", withScenes({"21", QByteArray(), "x y", "0"}),
         "This scene file holds scenes numbered 0, \"x y\", 21 and scenes without a number" + rest},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QStringList boxes = openWithCtrlO(*window, writeFile("numbers.LX62", c.bytes));
        EXPECT_EQ(boxes.join(QLatin1Char('|')).toStdString(), c.said.toStdString());
        EXPECT_EQ(scenes(*window).sceneName(4), QStringLiteral("Drums")) << "the other scene is used";
    }
    window->closeQuietly();
}
