#include "mixer/scenes/SceneFile.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

#include <sys/stat.h>

using namespace lx62::scenes;

namespace {

SceneRecord storedScene(int number, const QString& name, int blockSize)
{
    SceneRecord record;
    record.number = number;
    record.name = name;
    record.block.resize(blockSize);
    for (int i = 0; i < blockSize; ++i)
        record.block[i] = static_cast<char>((i * 7 + number) & 0xFF);
    record.muteColumns = kMuteColumns;
    record.muteRows = kMuteRows;
    record.muteStatus = QByteArray(16, char(number & 1 ? 0xFF : 0));
    record.fxInsPosStatus = QByteArray::fromHex("000100010001");
    record.chFxTypeStatus = QByteArray::fromHex("010203040500");
    record.fxInsPosCount = kChannelCount;
    record.chFxTypeCount = kChannelCount;
    return record;
}

QByteArray fixture(const char* name)
{
    QFile file(QDir(qEnvironmentVariable("LX62_SCENE_FIXTURES")).filePath(QString::fromLatin1(name)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

} // namespace

TEST(SceneFile, AllTwentyScenesAndCurrentDataRoundTrip)
{
    SceneFileContent content;
    for (int number = kFirstScene; number <= kLastScene; ++number) {
        SceneRecord record =
            storedScene(number, QStringLiteral("Scene <%1> & \"x\"").arg(number), 100 + number);
        if (number % 4 == 0) { // as read from an older file: pass-through values, no statuses
            record.io = number;
            record.chStripPatch = 0;
            record.extFx = -7;
            record.muteStatus.reset();
            record.muteColumns = record.muteRows = 0;
            record.fxInsPosStatus.reset();
            record.fxInsPosCount = 0;
        }
        content.scenes[static_cast<std::size_t>(number)] = record;
    }
    content.currentScene = 17;
    SceneRecord current = storedScene(kCurrentSceneEntry, QStringLiteral("Current Scene"), 333);
    current.io = current.chStripPatch = current.extFx = 0;
    content.currentData = current;

    const SceneReadResult read = readSceneFile(writeSceneFile(content));
    ASSERT_TRUE(read.ok) << read.error.toStdString();
    for (int number = kFirstScene; number <= kLastScene; ++number)
        EXPECT_EQ(read.content.scenes[static_cast<std::size_t>(number)],
                  content.scenes[static_cast<std::size_t>(number)])
            << number;
    EXPECT_EQ(read.content.currentScene, 17);
    EXPECT_EQ(read.content.currentData, content.currentData);
}

// Written by hand from the format's description: two scenes (3 without pass-through values, 7 with
// them and without statuses) and the current data.
TEST(SceneFile, HandWrittenFixtureReadsAndIsWrittenByteForByte)
{
    const QByteArray bytes = fixture("two_scenes.LX62");
    const SceneReadResult read = readSceneFile(bytes);
    ASSERT_TRUE(read.ok) << read.error.toStdString();

    const auto& drums = read.content.scenes[3];
    ASSERT_TRUE(drums);
    EXPECT_EQ(drums->name, QStringLiteral("Drums"));
    EXPECT_EQ(drums->block, QByteArray::fromHex("00010203"));
    EXPECT_EQ(drums->io, SceneRecord::kAbsent);
    EXPECT_EQ(drums->muteStatus, QByteArray(16, char{1}));
    EXPECT_EQ(drums->fxInsPosStatus, QByteArray(6, char{0}));
    EXPECT_EQ(drums->chFxTypeCount, 6);
    const auto& vocals = read.content.scenes[7];
    ASSERT_TRUE(vocals);
    EXPECT_EQ(vocals->io, 1);
    EXPECT_EQ(vocals->chStripPatch, 2);
    EXPECT_EQ(vocals->extFx, 3);
    EXPECT_FALSE(vocals->muteStatus);
    EXPECT_FALSE(vocals->chFxTypeStatus);
    for (int number : {1, 2, 4, 5, 6, 8, 20})
        EXPECT_FALSE(read.content.scenes[static_cast<std::size_t>(number)]) << number;
    EXPECT_EQ(read.content.currentScene, 7);
    ASSERT_TRUE(read.content.currentData);
    EXPECT_EQ(read.content.currentData->block, QByteArray("LX62"));

    EXPECT_EQ(writeSceneFile(read.content).toStdString(), bytes.toStdString());
}

TEST(SceneFile, WritesOnlyUsedScenesInOrderWithBase64Length)
{
    SceneFileContent content;
    content.scenes[7] = storedScene(7, QStringLiteral("b"), 1000);
    content.scenes[3] = storedScene(3, QStringLiteral("a"), 10);
    const QString text = QString::fromUtf8(writeSceneFile(content));
    EXPECT_EQ(text.count(QStringLiteral("<Scene ")), 2);
    EXPECT_LT(text.indexOf(QStringLiteral("No=\"3\"")), text.indexOf(QStringLiteral("No=\"7\"")));
    EXPECT_TRUE(text.contains(QStringLiteral("sz=\"1000\" cvtSz=\"1336\""))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("CurrentScene")));
}

// What the format's reading rules read is read, each variant of the fixture as the rules take it.
TEST(SceneFile, VariantsTheFormatReadsAreRead)
{
    const QByteArray good = fixture("two_scenes.LX62");
    const auto replaced = [&good](const char* from, const char* to) {
        QByteArray bytes = good;
        EXPECT_TRUE(bytes.contains(from)) << from;
        return bytes.replace(from, to);
    };
    const char* const drumsStatuses =
        "<MuteStatus ChSz=\"8\" OutChSz=\"2\">AQEBAQEBAQEBAQEBAQEBAQ==</MuteStatus>\n"
        "            <FxInsPosStatus ChSz=\"6\">AAAAAAAA</FxInsPosStatus>\n"
        "            <ChFxTypeStatus ChSz=\"6\">AAAAAAAA</ChFxTypeStatus>";
    const auto drums = [](const SceneFileContent& content) -> const SceneRecord& {
        static const SceneRecord none;
        return content.scenes[3] ? *content.scenes[3] : none;
    };
    const QByteArray ones(16, char{1});
    using Check = std::function<void(const SceneFileContent&)>;
    const struct
    {
        const char* what;
        QByteArray bytes;
        Check check;
    } cases[] = {
        {"line breaks and characters outside the alphabet", replaced(">AAECAw==<", ">\n  AA\r\nE*C-A w==\n<"),
         [&](const SceneFileContent& c) { EXPECT_EQ(drums(c).block.toHex(), "00010203"); }},
        {"missing name", replaced(" name=\"Drums\"", ""),
         [&](const SceneFileContent& c) { EXPECT_EQ(drums(c).name, ""); }},
        {"missing scene number: no memory of its own", replaced("No=\"3\" ", ""),
         [&](const SceneFileContent& c) {
             EXPECT_FALSE(c.scenes[3]);
             EXPECT_TRUE(c.scenes[7]) << "the next scene still reads";
         }},
        {"scene number that is not a number", replaced("No=\"3\" ", "No=\"three\" "),
         [&](const SceneFileContent& c) {
             EXPECT_FALSE(c.scenes[3]);
             EXPECT_EQ(c.passedOver, std::vector<QString>{"three"}) << "named as found";
         }},
        {"scene number 21 is not a memory a file fills", replaced("No=\"3\" ", "No=\"21\" "),
         [&](const SceneFileContent& c) {
             EXPECT_FALSE(c.scenes[3]);
             EXPECT_EQ(c.currentData->block, "LX62");
             EXPECT_EQ(c.passedOver, std::vector<QString>{"21"}) << "named, to be told";
         }},
        {"pass-through value that is not a number reads as 0", replaced("IO=\"1\"", "IO=\"one\""),
         [&](const SceneFileContent& c) {
             EXPECT_EQ(c.scenes[7]->io, 0);
             EXPECT_EQ(c.scenes[7]->chStripPatch, 2);
         }},
        {"missing mute rows: no mute status", replaced(" OutChSz=\"2\">AQEB", ">AQEB"),
         [&](const SceneFileContent& c) {
             EXPECT_FALSE(drums(c).muteStatus);
             EXPECT_EQ(drums(c).fxInsPosStatus, QByteArray(6, char{0}));
         }},
        {"mute status of another size is decoded to its shape",
         replaced("ChSz=\"8\" OutChSz=\"2\">AQEB", "ChSz=\"8\" OutChSz=\"3\">AQEB"),
         [&](const SceneFileContent& c) { EXPECT_EQ(drums(c).muteStatus, ones); }},
        {"a repeated scene: the last one counts",
         replaced("<Scene No=\"7\" name=\"Vocals\"",
                  "<Scene No=\"3\" name=\"Bass\" sz=\"1\" cvtSz=\"4\">/w==</Scene><Scene No=\"7\" "
                  "name=\"Vocals\""),
         [&](const SceneFileContent& c) {
             EXPECT_EQ(drums(c).name, "Bass");
             EXPECT_EQ(drums(c).block.toHex(), "ff");
             EXPECT_FALSE(drums(c).muteStatus) << "nothing of the first one stays";
         }},
        {"a repeated effect-type status: the last one counts",
         replaced("<ChFxTypeStatus ChSz=\"6\">AAAAAAAA</ChFxTypeStatus>\n        </Scene>",
                  "<ChFxTypeStatus ChSz=\"6\">AAAAAAAA</ChFxTypeStatus><ChFxTypeStatus ChSz=\"2\">AgM=</"
                  "ChFxTypeStatus>\n        </Scene>"),
         [&](const SceneFileContent& c) {
             EXPECT_EQ(drums(c).chFxTypeStatus, QByteArray::fromHex("020301010101"));
         }},
        {"statuses in another order: each read where the format looks for it",
         replaced(drumsStatuses, "<FxInsPosStatus ChSz=\"6\">AAAAAAAA</FxInsPosStatus>"
                                 "<MuteStatus ChSz=\"8\" OutChSz=\"2\">AQEBAQEBAQEBAQEBAQEBAQ==</MuteStatus>"
                                 "<ChFxTypeStatus ChSz=\"6\">AQEBAQEB</ChFxTypeStatus>"),
         [&](const SceneFileContent& c) {
             EXPECT_EQ(drums(c).block.toHex(), "00010203");
             EXPECT_FALSE(drums(c).muteStatus);
             EXPECT_FALSE(drums(c).fxInsPosStatus);
             EXPECT_EQ(drums(c).chFxTypeStatus, QByteArray(6, char{1}));
         }},
        {"missing statuses", replaced(drumsStatuses, ""),
         [&](const SceneFileContent& c) {
             EXPECT_EQ(drums(c).block.toHex(), "00010203");
             EXPECT_FALSE(drums(c).muteStatus);
             EXPECT_FALSE(drums(c).chFxTypeStatus);
         }},
        {"an element after the statuses",
         replaced("</ChFxTypeStatus>\n        </Scene>", "</ChFxTypeStatus><X/></Scene>"),
         [&](const SceneFileContent& c) { EXPECT_EQ(drums(c).chFxTypeStatus, QByteArray(6, char{0})); }},
        {"an empty scene",
         replaced("<Scene No=\"7\"", "<Scene No=\"4\" name=\"Empty\" sz=\"0\" cvtSz=\"0\"/><Scene No=\"7\""),
         [&](const SceneFileContent& c) {
             ASSERT_TRUE(c.scenes[4]);
             EXPECT_TRUE(c.scenes[4]->isEmpty());
             EXPECT_EQ(c.scenes[4]->name, "Empty");
             EXPECT_TRUE(c.scenes[7]);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const SceneReadResult read = readSceneFile(c.bytes);
        ASSERT_TRUE(read.ok) << read.error.toStdString();
        c.check(read.content);
    }
}

// What no reading can hold is refused as a whole: the caller then changes nothing.
TEST(SceneFile, HostileDocumentsAreRefused)
{
    const QByteArray good = fixture("two_scenes.LX62");
    ASSERT_TRUE(readSceneFile(good).ok);
    const auto replaced = [&good](const char* from, const char* to) {
        QByteArray bytes = good;
        EXPECT_TRUE(bytes.contains(from)) << from;
        return bytes.replace(from, to);
    };
    const struct
    {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"truncated XML", good.left(good.size() / 2)},
        {"truncated before the root ends", good.left(good.lastIndexOf("</LX62File>"))},
        {"sz of 2 GB", replaced("sz=\"4\" cvtSz=\"8\"", "sz=\"2000000000\" cvtSz=\"8\"")},
        {"negative sz", replaced("sz=\"4\" cvtSz=\"8\"", "sz=\"-4\" cvtSz=\"8\"")},
        {"scene data shorter than its sz", replaced("sz=\"4\" cvtSz=\"8\"", "sz=\"7\" cvtSz=\"8\"")},
        {"scene data longer than its sz", replaced("sz=\"4\" cvtSz=\"8\"", "sz=\"2\" cvtSz=\"8\"")},
        {"scene data without sz", replaced("sz=\"4\" ", "")},
        {"sz that is not a number", replaced("sz=\"4\" ", "sz=\"4x\" ")},
        {"current data without sz", replaced("<CurrentData sz=\"4\" ", "<CurrentData ")},
        {"no scene data for a size of 4", replaced(">AAECAw==<", "><")},
        {"current data cut short", replaced(">TFg2Mg==<", ">TFg=<")},
        {"scene number 50", replaced("No=\"3\"", "No=\"50\"")},
        {"negative scene number", replaced("No=\"3\"", "No=\"-1\"")},
        {"mute shape overflowing 32 bits",
         replaced("ChSz=\"8\" OutChSz=\"2\"", "ChSz=\"1073741825\" OutChSz=\"16\"")},
        {"mute rows beyond any mixer", replaced("ChSz=\"8\" OutChSz=\"2\"", "ChSz=\"8\" OutChSz=\"65\"")},
        {"negative channel count", replaced("<FxInsPosStatus ChSz=\"6\">", "<FxInsPosStatus ChSz=\"-6\">")},
        {"damaged XML inside a scene", replaced("</MuteStatus>", "</Mute>")},
        {"entity declarations", replaced("<!DOCTYPE LX62>", "<!DOCTYPE LX62 [<!ENTITY a \"aaaaaaaa\">]>")},
        {"undeclared entity", replaced("Drums", "&a;")},
        {"another root", replaced("LX62File", "LX63File")},
        {"not XML", QByteArray("\x00\xff garbage", 10)},
        {"empty", QByteArray()},
    };
    for (const auto& c : cases) {
        const SceneReadResult read = readSceneFile(c.bytes);
        EXPECT_FALSE(read.ok) << c.what;
        EXPECT_FALSE(read.error.isEmpty()) << c.what;
    }
}

TEST(SceneFile, CurrentSceneOutOfRangeIsNotTaken)
{
    for (const char* text : {"50", "0", "-1", "x", ""}) {
        QByteArray bytes = fixture("two_scenes.LX62");
        bytes.replace("<CurrentScene>7</CurrentScene>",
                      QByteArray("<CurrentScene>") + text + "</CurrentScene>");
        const SceneReadResult read = readSceneFile(bytes);
        ASSERT_TRUE(read.ok) << text;
        EXPECT_FALSE(read.content.currentScene) << text;
    }
}

TEST(SceneFile, StatusBlocksOfOtherShapesAreAdapted)
{
    const QByteArray source = QByteArray::fromHex("a0a1a2a3a4a5a6a7a8a9aaabacadaeaf");
    const struct
    {
        int columns, rows;
        QByteArray expected;
    } mute[] = {
        {4, 2, QByteArray::fromHex("a0a1a2a301010101a4a5a6a701010101")},
        {8, 1, QByteArray::fromHex("a0a1a2a3a4a5a6a70101010101010101")},
        {4, 4, source},
        {9, 2, QByteArray::fromHex("a0a1a2a3a4a5a6a7a9aaabacadaeafb0")},
    };
    for (const auto& c : mute) {
        QByteArray decoded = source;
        decoded.append(QByteArray::fromHex("b0b1"));
        decoded.truncate(c.columns * c.rows);
        const AdaptedStatus adapted = adaptMuteStatus(decoded, c.columns, c.rows);
        ASSERT_TRUE(adapted.bytes) << c.columns << "x" << c.rows;
        EXPECT_EQ(adapted.bytes->toHex(), c.expected.toHex()) << c.columns << "x" << c.rows;
        EXPECT_EQ(adapted.columns * adapted.rows, 16);
    }
    EXPECT_FALSE(adaptMuteStatus(QByteArray(), 0, 2).bytes);
    EXPECT_EQ(adaptChannelStatus(QByteArray::fromHex("01020304"), 4).bytes,
              QByteArray::fromHex("010203040101"));
    EXPECT_EQ(adaptChannelStatus(QByteArray::fromHex("0102030405060708"), 8).bytes,
              QByteArray::fromHex("010203040506"));
    EXPECT_FALSE(adaptChannelStatus(QByteArray(), 0).bytes);
}

TEST(SceneFile, OnlyBoundedRegularFilesAreRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fifo = dir.filePath(QStringLiteral("pipe.LX62"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString big = dir.filePath(QStringLiteral("big.LX62"));
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(kMaxFileSize + 1));
    }
    for (const QString& path :
         {fifo, big, dir.path(), dir.filePath(QStringLiteral("missing.LX62")), QStringLiteral("/dev/zero")}) {
        const SceneReadResult read = readSceneFileAt(path); // a FIFO would block here if it were opened
        EXPECT_FALSE(read.ok) << path.toStdString();
    }
    const QString good = dir.filePath(QStringLiteral("good.LX62"));
    QFile::copy(QDir(qEnvironmentVariable("LX62_SCENE_FIXTURES")).filePath(QStringLiteral("two_scenes.LX62")),
                good);
    EXPECT_TRUE(readSceneFileAt(good).ok);
}
