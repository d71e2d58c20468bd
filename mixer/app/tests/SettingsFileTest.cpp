// The settings folders, the XML settings file and the view state the scene memory keeps in it.
#include "mixer/app/settings/SettingsFile.h"
#include "mixer/app/neighbours/SceneMemory.h"
#include "mixer/app/settings/AppFolders.h"
#include "mixer/app/settings/MySettings.h"
#include "mixer/app/settings/XmlFragment.h"
#include "platform/file/tests/FileSizeLimit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <gtest/gtest.h>

#include <QSettings>
#include <QSize>

#include <algorithm>
#include <cstddef>
#include <fcntl.h>
#include <malloc.h>
#include <sched.h>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

using lx62::file::testing::FileSizeLimit;

namespace {

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Writes the scene memory's section, as the shell does.
bool writeSection(const QString& path, const SceneMemory& scenes, QString* error = nullptr)
{
    return SettingsFile::write(
        path,
        [&scenes](QXmlStreamWriter& writer, bool withUnknown) { scenes.writeSceneData(writer, withUnknown); },
        error);
}

class SettingsFileTest : public testing::Test
{
protected:
    QString path() const { return folder.filePath(QStringLiteral("lx62_setting.xml")); }
    QStringList entries() const { return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden); }

    QTemporaryDir folder;
};

// What the process holds from the C library's allocator now, in bytes (QByteArray allocates there).
size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

} // namespace

TEST_F(SettingsFileTest, WritesTheDocumentAroundTheSection)
{
    SceneMemory scenes(nullptr, nullptr);
    scenes.viewState().viewMode = 0;
    scenes.viewState().outputChannel = 1;
    ASSERT_TRUE(writeSection(path(), scenes));
    const QString text = QString::fromUtf8(readAll(path()));
    EXPECT_TRUE(
        text.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LX62SettingFile>\n")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("    <Version>1.0.0</Version>\n    <Dev ID=\"0\">\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("<View mode=\"0\" outCh=\"1\"/>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<Sonaris x=\"-1\" y=\"-1\"/>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<MouseControl Knob=\"0\" Slider=\"0\"/>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<Layout DigitalMode=\"0\" fs=\"0\"/>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<FX4 x=\"-1\" y=\"-1\"/>")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("</Dev>\n</LX62SettingFile>\n")));
}

TEST_F(SettingsFileTest, WritingTwiceGivesTheSameFileAndLeavesNoTemporaryFile)
{
    SceneMemory scenes(nullptr, nullptr);
    ASSERT_TRUE(writeSection(path(), scenes));
    const QByteArray first = readAll(path());
    ASSERT_TRUE(writeSection(path(), scenes));
    EXPECT_EQ(readAll(path()), first);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("lx62_setting.xml")});
}

TEST_F(SettingsFileTest, FailedWriteKeepsTheOldFileAndSaysWhy)
{
    SceneMemory scenes(nullptr, nullptr);
    scenes.viewState().outputChannel = 1;
    ASSERT_TRUE(writeSection(path(), scenes));
    const QByteArray old = readAll(path());

    scenes.viewState().outputChannel = 0;
    QString error;
    bool written = true;
    {
        const FileSizeLimit limit(64); // the disk fills up part-way
        written = writeSection(path(), scenes, &error);
    }
    EXPECT_FALSE(written);
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readAll(path()), old);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("lx62_setting.xml")});
}

TEST_F(SettingsFileTest, UnwritableTargetIsReported)
{
    QString error;
    EXPECT_FALSE(
        SettingsFile::write(folder.filePath(QStringLiteral("missing/lx62_setting.xml")), {}, &error));
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(SettingsFileTest, KeepingAsideNeverPushesOutAnEarlierFile)
{
    writeAll(path(), "first");
    EXPECT_EQ(SettingsFile::keepAside(path()), path() + QStringLiteral(".damaged"));
    writeAll(path(), "second");
    EXPECT_EQ(SettingsFile::keepAside(path()), path() + QStringLiteral(".damaged-2"));
    EXPECT_EQ(readAll(path() + QStringLiteral(".damaged")), QByteArray("first"));
    EXPECT_EQ(readAll(path() + QStringLiteral(".damaged-2")), QByteArray("second"));
    EXPECT_TRUE(SettingsFile::keepAside(path()).isEmpty()) << "no file to move";
}

TEST_F(SettingsFileTest, FilesOverTheSizeBoundAreRefusedUnread)
{
    const QByteArray head = "<LX62SettingFile><Dev><View outCh=\"1\"/></Dev><!--";
    const QByteArray tail = "--></LX62SettingFile>";
    for (const qint64 size : {SettingsFile::kMaxSize, SettingsFile::kMaxSize + 1}) {
        writeAll(path(), head + QByteArray(size - head.size() - tail.size(), 'x') + tail);
        ASSERT_EQ(QFileInfo(path()).size(), size);
        SceneMemory scenes(nullptr, nullptr);
        const SettingsFile::ReadResult result =
            SettingsFile::read(path(), [&scenes](QXmlStreamReader& reader) { scenes.readSceneData(reader); });
        const bool fits = size <= SettingsFile::kMaxSize;
        EXPECT_EQ(result.status, fits ? SettingsFile::ReadStatus::Read : SettingsFile::ReadStatus::Refused)
            << size;
        EXPECT_EQ(scenes.viewState().outputChannel, fits ? 1 : 0) << size;
        EXPECT_EQ(result.error.contains(QStringLiteral("larger than")), !fits) << result.error.toStdString();
    }
}

// Elements the program does not know go back as they came, but a ">" in them is written "&gt;": a
// file that fits the reader may come back four times its size. What is written always fits: the
// unknown elements (in the section or beside it) are left out first; the known settings and the
// scene memories, also a scene part kept as it came, stay. A section too large even so keeps the
// old file.
TEST_F(SettingsFileTest, NeverWritesAFileTheReaderWouldRefuse)
{
    const QByteArray grows(1100000, '>');
    // A scene part the reader cannot take (a number beyond the memories): carried as it came.
    const QByteArray scenePart = "<SceneData><Scene No=\"99\" name=\"Mine\"/></SceneData>";
    for (const bool inSection : {true, false}) {
        SCOPED_TRACE(inSection ? "unknown element in the section" : "unknown element beside it");
        const QByteArray unknown = "<Unknown>" + grows + "</Unknown>";
        writeAll(path(), "<LX62SettingFile><Dev ID=\"0\"><View outCh=\"1\"/>" + scenePart +
                             (inSection ? unknown : QByteArray()) + "</Dev>" +
                             (inSection ? QByteArray() : unknown) + "</LX62SettingFile>");
        ASSERT_LT(QFileInfo(path()).size(), SettingsFile::kMaxSize);
        SceneMemory scenes(nullptr, nullptr);
        const SettingsFile::ReadResult result =
            SettingsFile::read(path(), [&scenes](QXmlStreamReader& reader) { scenes.readSceneData(reader); });
        ASSERT_EQ(result.status, SettingsFile::ReadStatus::Read);

        bool unknownLeftOut = false;
        ASSERT_TRUE(SettingsFile::write(
            path(),
            [&scenes](QXmlStreamWriter& writer, bool withUnknown) {
                scenes.writeSceneData(writer, withUnknown);
            },
            nullptr, result.preserved, &unknownLeftOut));
        EXPECT_TRUE(unknownLeftOut);
        const QByteArray written = readAll(path());
        EXPECT_LE(written.size(), SettingsFile::kMaxSize);
        EXPECT_FALSE(written.contains("Unknown"));
        EXPECT_TRUE(written.contains(scenePart)) << "the scene memories stay";

        SceneMemory again(nullptr, nullptr);
        EXPECT_EQ(
            SettingsFile::read(path(), [&again](QXmlStreamReader& reader) { again.readSceneData(reader); })
                .status,
            SettingsFile::ReadStatus::Read);
        EXPECT_EQ(again.viewState().outputChannel, 1);
    }

    const QByteArray old = readAll(path());
    QString error;
    bool unknownLeftOut = false;
    EXPECT_FALSE(SettingsFile::write(
        path(),
        [](QXmlStreamWriter& writer, bool) {
            writer.writeTextElement(QStringLiteral("Huge"),
                                    QString(SettingsFile::kMaxSize, QLatin1Char('x')));
        },
        &error, {}, &unknownLeftOut));
    EXPECT_TRUE(error.contains(QStringLiteral("larger than 4194304 bytes"))) << error.toStdString();
    EXPECT_EQ(readAll(path()), old);
    EXPECT_EQ(entries(), QStringList{QStringLiteral("lx62_setting.xml")});
}

// The reader takes files of up to 4 MiB, but a small one costs about its own size, not a buffer of
// the largest size: what it holds while the section is read is measured.
TEST_F(SettingsFileTest, ASmallFileCostsAboutItsOwnSizeToRead)
{
    {
        const size_t before = heapInUse();
        const QByteArray probe(1024 * 1024, 'x');
        if (heapInUse() < before + probe.size()) {
            GTEST_SKIP() << "allocations do not go through the C library's allocator here (a sanitizer)";
        }
    }
    writeAll(path(), "<LX62SettingFile><Version>1.0.0</Version><Dev ID=\"0\"><View mode=\"0\" outCh=\"1\"/>"
                     "</Dev></LX62SettingFile>");
    const size_t before = heapInUse();
    size_t whileRead = 0;
    const SettingsFile::ReadResult result =
        SettingsFile::read(path(), [&whileRead](QXmlStreamReader&) { whileRead = heapInUse(); });
    ASSERT_EQ(result.status, SettingsFile::ReadStatus::Read);
    ASSERT_GT(whileRead, 0u) << "the section was read";
    constexpr size_t kAllowance = 256 * 1024;
    EXPECT_LT(whileRead, before + kAllowance) << whileRead - before << " bytes more held while a "
                                              << QFileInfo(path()).size() << "-byte file is read";
}

TEST_F(SettingsFileTest, ElementsNotUnderstoodAreWrittenBackUnchanged)
{
    // A scene numbered beyond the memories: the scene reader refuses it, so it is kept as it came.
    const QByteArray scene =
        "<SceneData>\n  <Scene No=\"99\" a=\"x &amp; y\"><Name> </Name><D>&lt;1&gt;</D><?pi data?>"
        "<!-- c --><E><![CDATA[a]]]]><![CDATA[>b]]></E></Scene>\n</SceneData>";
    const QByteArray unknownInDev = "<FX7 x=\"1\"/>";
    const QByteArray unknownInRoot = "<Later v=\"2\"><Deep><Dev>not the section</Dev></Deep></Later>";
    writeAll(path(), "<LX62SettingFile><Version>9</Version><Dev ID=\"0\">" + scene + unknownInDev +
                         "<View outCh=\"1\"/><FX2 x=\"5\" y=\"6\"/></Dev>" + unknownInRoot +
                         "</LX62SettingFile>");
    SceneMemory scenes(nullptr, nullptr);
    const SettingsFile::ReadResult result =
        SettingsFile::read(path(), [&scenes](QXmlStreamReader& reader) { scenes.readSceneData(reader); });
    ASSERT_EQ(result.status, SettingsFile::ReadStatus::Read);
    EXPECT_EQ(scenes.viewState().outputChannel, 1);
    ASSERT_EQ(scenes.preservedSceneData().size(), 2) << "FX2 is this program's own";
    EXPECT_EQ(XmlFragment::name(scenes.preservedSceneData()[0]), QStringLiteral("SceneData"));
    ASSERT_EQ(result.preserved.size(), 1);

    const auto writeBack = [&] {
        EXPECT_TRUE(SettingsFile::write(
            path(),
            [&scenes](QXmlStreamWriter& writer, bool withUnknown) {
                scenes.writeSceneData(writer, withUnknown);
            },
            nullptr, result.preserved));
        return readAll(path());
    };
    const QByteArray written = writeBack();
    EXPECT_TRUE(written.contains(scene)) << written.toStdString();
    EXPECT_TRUE(written.contains(unknownInDev)) << written.toStdString();
    EXPECT_TRUE(written.contains(unknownInRoot)) << written.toStdString();
    EXPECT_EQ(written.count("<SceneData"), 1) << "no empty one beside it";
    EXPECT_EQ(written.count("<Version>"), 1);

    // Read and written once more: the same file.
    SceneMemory again(nullptr, nullptr);
    const SettingsFile::ReadResult second =
        SettingsFile::read(path(), [&again](QXmlStreamReader& reader) { again.readSceneData(reader); });
    EXPECT_TRUE(SettingsFile::write(
        path(),
        [&again](QXmlStreamWriter& writer, bool withUnknown) { again.writeSceneData(writer, withUnknown); },
        nullptr, second.preserved));
    EXPECT_EQ(readAll(path()), written);
}

struct ReadCase
{
    const char* label;
    const char* document; // null: no file
    SettingsFile::ReadStatus status;
    bool sectionRead;
    int outputChannel; // what the section gave
};

class SettingsFileRead : public SettingsFileTest, public testing::WithParamInterface<ReadCase>
{
};

TEST_P(SettingsFileRead, TakesTheSectionOnlyFromAUsableFile)
{
    const ReadCase& c = GetParam();
    if (c.document != nullptr) {
        writeAll(path(), c.document);
    }
    SceneMemory scenes(nullptr, nullptr);
    bool called = false;
    const SettingsFile::ReadResult result = SettingsFile::read(path(), [&](QXmlStreamReader& reader) {
        called = true;
        EXPECT_EQ(reader.name(), QLatin1String("Dev"));
        scenes.readSceneData(reader);
    });
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.error.isEmpty(), c.status != SettingsFile::ReadStatus::Refused);
    EXPECT_EQ(called, c.sectionRead);
    EXPECT_EQ(scenes.viewState().outputChannel, c.outputChannel);
}

using Status = SettingsFile::ReadStatus;

INSTANTIATE_TEST_SUITE_P(
    Documents, SettingsFileRead,
    testing::Values(ReadCase{"Missing", nullptr, Status::Missing, false, 0},
                    ReadCase{"Written",
                             "<?xml version=\"1.0\"?><LX62SettingFile><Version>1.0.0</Version><Dev ID=\"0\">"
                             "<View mode=\"0\" outCh=\"1\"/></Dev></LX62SettingFile>",
                             Status::Read, true, 1},
                    ReadCase{"OtherVersion",
                             "<LX62SettingFile><Version>7.0</Version><Dev ID=\"3\"><View outCh=\"1\"/></Dev>"
                             "</LX62SettingFile>",
                             Status::Read, true, 1},
                    ReadCase{"NoDev", "<LX62SettingFile><Version>1.0.0</Version></LX62SettingFile>",
                             Status::Read, false, 0},
                    ReadCase{"OtherRoot", "<Settings><Dev><View outCh=\"1\"/></Dev></Settings>",
                             Status::Refused, false, 0},
                    ReadCase{"Truncated", "<LX62SettingFile><Dev><View outCh=\"1\"/><MouseControl Kn",
                             Status::Refused, false, 0},
                    ReadCase{"JunkAfterTheRoot",
                             "<LX62SettingFile><Dev><View outCh=\"1\"/></Dev></LX62SettingFile><x/>",
                             Status::Refused, false, 0},
                    ReadCase{"NotXml", "\x01\x02\xff\xfe binary", Status::Refused, false, 0},
                    ReadCase{"Empty", "", Status::Refused, false, 0}),
    [](const testing::TestParamInfo<ReadCase>& info) { return info.param.label; });

TEST(SceneViewSection, RoundTripsTheViewStateAndReadsBackNoEffectWindows)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("lx62_setting.xml"));
    SceneMemory written(nullptr, nullptr);
    SceneViewState& state = written.viewState();
    state.viewMode = 0;
    state.outputChannel = 1;
    state.knobMouseControl = 1;
    state.sliderMouseControl = 1;
    state.sampleRateIndex = 4;
    state.reverbWindowPos = QPoint(120, -30);
    written.setEffectWindowPos(2, QPoint(5, 6));
    written.setEffectWindowPos(5, QPoint(7, 8)); // no such slot
    ASSERT_TRUE(writeSection(path, written));
    EXPECT_TRUE(QString::fromUtf8(readAll(path)).contains(QStringLiteral("<FX2 x=\"5\" y=\"6\"/>")));

    SceneMemory read(nullptr, nullptr);
    SettingsFile::read(path, [&read](QXmlStreamReader& reader) { read.readSceneData(reader); });
    const SceneViewState& back = read.viewState();
    EXPECT_EQ(back.viewMode, 0);
    EXPECT_EQ(back.outputChannel, 1);
    EXPECT_EQ(back.knobMouseControl, 1);
    EXPECT_EQ(back.sliderMouseControl, 1);
    EXPECT_EQ(back.digitalMode, 0);
    EXPECT_EQ(back.sampleRateIndex, 4);
    EXPECT_EQ(back.reverbWindowPos, QPoint(120, -30));
    EXPECT_EQ(back.effectWindowPos[2], QPoint(-1, -1));
}

TEST(SceneViewSection, MissingOrMalformedAttributesReadAsZero)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("lx62_setting.xml"));
    writeAll(path,
             "<LX62SettingFile><Dev><Unknown><View outCh=\"1\"/></Unknown><View mode=\"2\"/>"
             "<MouseControl Knob=\"x\" Slider=\"1\"/><Layout/></Dev><View outCh=\"1\"/></LX62SettingFile>");
    SceneMemory scenes(nullptr, nullptr);
    scenes.viewState().sampleRateIndex = 5;
    SettingsFile::read(path, [&scenes](QXmlStreamReader& reader) { scenes.readSceneData(reader); });
    EXPECT_EQ(scenes.viewState().viewMode, 2);
    EXPECT_EQ(scenes.viewState().outputChannel, 0) << "only the section's own children count";
    EXPECT_EQ(scenes.viewState().knobMouseControl, 0);
    EXPECT_EQ(scenes.viewState().sliderMouseControl, 1);
    EXPECT_EQ(scenes.viewState().sampleRateIndex, 0);
}

TEST(SettingsFolders, DataFolderIsCreatedBelowTheApplicationDataFolder)
{
    const QString expected = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Zelvane/LX Editor");
    QDir(expected).removeRecursively();
    EXPECT_EQ(dataFolderPath(), expected);
    EXPECT_TRUE(QFileInfo(expected).isDir());
    EXPECT_EQ(SettingsFile::defaultPath(), expected + QStringLiteral("/lx62_setting.xml"));
}

TEST(SettingsFolders, WithoutAnApplicationDataFolderTheHomeFolderStandsIn)
{
    const QByteArray old = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", "not/absolute");
    const QString path = dataFolderPath();
    qputenv("XDG_DATA_HOME", old);
    const QString expected = QDir::homePath() + QStringLiteral("/Application Data/Zelvane/LX Editor");
    EXPECT_EQ(path, expected);
    EXPECT_TRUE(QFileInfo(expected).isDir());
}

TEST(SettingsFolders, DocumentsFolderIsTheUsersDocumentsWhenItExists)
{
    const QString documents = QDir::homePath() + QStringLiteral("/Documents");
    ASSERT_FALSE(QFileInfo::exists(documents));
    EXPECT_EQ(documentsFolderPath().toStdString(), QDir::homePath().toStdString())
        << "no documents folder: the home folder";
    ASSERT_TRUE(QDir().mkdir(documents));
    EXPECT_EQ(documentsFolderPath().toStdString(), documents.toStdString());
    QDir(documents).removeRecursively();
}

TEST(SettingsFolders, MakePathCreatesEveryLevel)
{
    QTemporaryDir folder;
    EXPECT_TRUE(makePath(folder.filePath(QStringLiteral("a/b//c/"))));
    EXPECT_TRUE(QFileInfo(folder.filePath(QStringLiteral("a/b/c"))).isDir());
    EXPECT_TRUE(makePath(folder.filePath(QStringLiteral("a/b"))));
    writeAll(folder.filePath(QStringLiteral("file")), "x");
    EXPECT_FALSE(makePath(folder.filePath(QStringLiteral("file/d"))));
}

TEST(SceneWorkingFolder, FallsBackToTheDocumentsFolder)
{
    QTemporaryDir folder;
    SceneMemory scenes(nullptr, nullptr);
    MySettings().setValue(QStringLiteral("WorkingFolder"), QStringLiteral("relative/folder"));
    EXPECT_EQ(scenes.workingFolder(), documentsFolderPath());
    MySettings().setValue(QStringLiteral("WorkingFolder"), folder.filePath(QStringLiteral("gone")));
    EXPECT_EQ(scenes.workingFolder(), documentsFolderPath());
    scenes.storeWorkingFolder(folder.filePath(QStringLiteral("scene.LX62")));
    EXPECT_EQ(scenes.workingFolder(), QDir(folder.path()).absolutePath());
    scenes.storeWorkingFolder(QString());
    EXPECT_EQ(scenes.workingFolder(), QDir(folder.path()).absolutePath());
}

// The store's file is Qt's INI form both ways: what QSettings wrote reads the same here, and what is
// written here reads the same in QSettings.
TEST(SettingsStore, ReadsAndWritesQtsOwnForm)
{
    const QStringList texts = {QStringLiteral("plain"),
                               QStringLiteral("/home/person/Scenes, live; \"best\" = #1 [a]"),
                               QStringLiteral("  spaced  "),
                               QStringLiteral("back\\slash\\x41"),
                               QStringLiteral("line\nbreak\ttab\x01"
                                              "f"),
                               QStringLiteral("@at"),
                               QStringLiteral("@@twice"),
                               QStringLiteral("Ümlaut ライブ 🎚"),
                               QString()};
    MySettings().clear();
    const QString path = MySettings::fileName();
    {
        QSettings qt(path, QSettings::IniFormat);
        for (int i = 0; i < texts.size(); ++i) {
            qt.setValue(QStringLiteral("FX/FX%1/text").arg(i), texts[i]);
        }
        qt.setValue(QStringLiteral("x"), -40);
    }
    MySettings ours;
    for (int i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(ours.value(QStringLiteral("FX/FX%1/text").arg(i)).toString(), texts[i]) << i;
    }
    EXPECT_EQ(ours.value(QStringLiteral("x")).toInt(), -40);

    ASSERT_TRUE(ours.clear());
    ours.beginGroup(QStringLiteral("FX"));
    for (int i = 0; i < texts.size(); ++i) {
        ASSERT_TRUE(ours.setValue(QStringLiteral("FX%1/text").arg(i), texts[i]));
    }
    ours.endGroup();
    ASSERT_TRUE(ours.setValue(QStringLiteral("y"), 2147483647));
    const QSettings qt(path, QSettings::IniFormat);
    for (int i = 0; i < texts.size(); ++i) {
        EXPECT_EQ(qt.value(QStringLiteral("FX/FX%1/text").arg(i)).toString(), texts[i]) << i;
    }
    EXPECT_EQ(qt.value(QStringLiteral("y")).toInt(), 2147483647);
}

// Two stores alive at once (an effect window keeps one while it is open) each change only their own
// keys; a key this program never sets keeps its text as it was.
TEST(SettingsStore, StoresAliveAtOnceKeepEachOthersKeys)
{
    MySettings().clear();
    {
        QSettings qt(MySettings::fileName(), QSettings::IniFormat);
        qt.setValue(QStringLiteral("Other/size"), QSize(3, 4));
    }
    MySettings window;
    window.beginGroup(QStringLiteral("FX"));
    window.beginGroup(QStringLiteral("SONARIS"));
    MySettings().setValue(QStringLiteral("WorkingFolder"), QStringLiteral("/scenes"));
    window.setValue(QStringLiteral("x"), 485);
    EXPECT_EQ(MySettings().value(QStringLiteral("WorkingFolder")).toString(), QStringLiteral("/scenes"));
    EXPECT_EQ(MySettings().value(QStringLiteral("FX/SONARIS/x")).toInt(), 485);
    EXPECT_EQ(
        QSettings(MySettings::fileName(), QSettings::IniFormat).value(QStringLiteral("Other/size")).toSize(),
        QSize(3, 4));
}

// The store on a small file system of its own that fills up (0 or one 4 KiB page left): the write
// that fails keeps the old bytes, says why, and leaves nothing beside the file. The file system is a
// tmpfs mounted in a mount namespace of a child that runs SmallFileSystem.* there.
namespace {

constexpr char kSmallFsVariable[] = "LX62_SMALL_FS";
constexpr char kSmallFsFreeVariable[] = "LX62_SMALL_FS_FREE";

// Fills the file system of `folder` and then frees `free` bytes of it again.
void fillLeaving(const QString& folder, qint64 free)
{
    QFile filler(folder + QStringLiteral("/filler"));
    ASSERT_TRUE(filler.open(QIODevice::WriteOnly));
    const QByteArray page(4096, 'f');
    while (filler.write(page) == page.size() && filler.flush()) {
    }
    filler.close();
    const qint64 full = QFileInfo(filler).size() / page.size() * page.size();
    ASSERT_TRUE(filler.resize(std::max<qint64>(0, full - free)));
}

// Runs SmallFileSystem.* in a child with a 64 KiB tmpfs of its own (a mount namespace, and a user
// namespace too when not root), `free` bytes to be left on it.
void runOnSmallFileSystem(const char* free)
{
    const QString mountPoint = QDir::tempPath() + QStringLiteral("/small-fs");
    ASSERT_TRUE(QDir().mkpath(mountPoint));
    const QByteArray point = QFile::encodeName(mountPoint);
    const QByteArray work = QFile::encodeName(QDir::tempPath() + QStringLiteral("/small-fs-work"));
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // One thread here: a mount namespace of our own (a user namespace too when not root), the
        // mounts kept from the parent's, and a 64 KiB tmpfs in it.
        const uid_t uid = ::getuid();
        const gid_t gid = ::getgid();
        if (::unshare(CLONE_NEWNS) != 0) {
            if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) {
                ::_exit(77);
            }
            const auto put = [](const char* file, const std::string& text) {
                const int fd = ::open(file, O_WRONLY | O_CLOEXEC);
                const bool ok = fd >= 0 && ::write(fd, text.data(), text.size()) == ssize_t(text.size());
                if (fd >= 0) {
                    ::close(fd);
                }
                return ok;
            };
            put("/proc/self/setgroups", "deny");
            if (!put("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
                !put("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
                ::_exit(77);
            }
        }
        if (::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount("tmpfs", point.constData(), "tmpfs", 0, "size=64k") != 0) {
            ::_exit(77);
        }
        ::setenv(kSmallFsVariable, point.constData(), 1);
        ::setenv(kSmallFsFreeVariable, free, 1);
        // Its own work folder: the test main starts by emptying it.
        ::setenv("LX62_TEST_WORK", work.constData(), 1);
        char filter[] = "--gtest_filter=SmallFileSystem.*";
        char* const args[] = {const_cast<char*>("settings-small-fs"), filter, nullptr};
        ::execv("/proc/self/exe", args);
        ::_exit(78);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) {
        GTEST_SKIP() << "no mount namespace with a tmpfs here";
    }
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the run on the small file system failed (its output is above)";
}

} // namespace

TEST(SmallFileSystem, FailedWriteKeepsTheStoresOldBytes)
{
    const QByteArray root = qgetenv(kSmallFsVariable);
    if (root.isEmpty()) {
        GTEST_SKIP() << "runs inside SettingsStore.FullSmallFileSystemKeepsTheOldFile";
    }
    const qint64 free = qgetenv(kSmallFsFreeVariable).toLongLong();
    const QString config = QString::fromLocal8Bit(root) + QStringLiteral("/config");
    ASSERT_TRUE(QDir().mkpath(config));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
    ASSERT_TRUE(MySettings().setValue(QStringLiteral("x"), 40));
    ASSERT_TRUE(
        MySettings().setValue(QStringLiteral("WorkingFolder"), QStringLiteral("/home/person/Scenes")));
    const QByteArray old = readAll(MySettings::fileName());
    ASSERT_FALSE(old.isEmpty());
    MySettings::takeFailures();

    fillLeaving(QString::fromLocal8Bit(root), free);
    {
        MySettings window;
        window.beginGroup(QStringLiteral("FX"));
        window.beginGroup(QStringLiteral("FX0"));
        EXPECT_FALSE(window.setValue(QStringLiteral("WorkingFolder0"), QString(6000, QLatin1Char('p'))));
    }
    EXPECT_FALSE(MySettings::takeFailures().isEmpty());
    EXPECT_EQ(readAll(MySettings::fileName()), old);
    EXPECT_EQ(QDir(config + QStringLiteral("/Zelvane")).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList{QStringLiteral("Panorel LX62.conf")});
    EXPECT_EQ(MySettings().value(QStringLiteral("x")).toInt(), 40);
}

TEST(SettingsStore, FullSmallFileSystemKeepsTheOldFile)
{
    for (const char* free : {"0", "4096"}) {
        SCOPED_TRACE(free);
        runOnSmallFileSystem(free);
    }
}
