#include "SceneChunks.h"
#include "mixer/app/neighbours/SceneMemory.h"
#include "mixer/app/binding/ChannelFxStatus.h"
#include "mixer/app/binding/MuteSolo.h"
#include "mixer/app/widgets/MyMessageBox.h"
#include "platform/file/tests/FileSizeLimit.h"
#include "testsupport/FakeParmlink.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <string>
#include <unistd.h>
#include <vector>

using lx62::com::ComPtr;
using lx62::file::testing::FileSizeLimit;
using lx62::testsupport::FakeParmlink;

namespace {

std::vector<uint8_t> chunk(uint8_t fill)
{
    return lx62::mixer::testing::sceneChunk(fill);
}

QByteArray bytesOf(const std::vector<uint8_t>& v)
{
    return QByteArray(reinterpret_cast<const char*>(v.data()), static_cast<qsizetype>(v.size()));
}

class Scenes : public testing::Test
{
protected:
    Scenes() : fake(ComPtr<FakeParmlink>::adopt(new FakeParmlink))
    {
        fake->setSceneChunk(chunk(0xA0));
        MyMessageBox::setExecHook([this](MyMessageBox& box) {
            warnings.append(box.text());
            return static_cast<int>(MyMessageBox::Ok);
        });
    }
    ~Scenes() override { MyMessageBox::setExecHook({}); }

    int count(const std::string& prefix) const
    {
        int n = 0;
        for (const std::string& call : fake->calls())
            n += call.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }

    ComPtr<FakeParmlink> fake;
    ChannelFxStatus fxStatus;
    QStringList warnings;
    QTemporaryDir dir;
};

} // namespace

TEST_F(Scenes, StoredSceneRecalledLaterGoesBackToTheDeviceWithItsStatuses)
{
    MuteSolo muteSolo(fake.get());
    SceneMemory scenes(fake.get(), &muteSolo, &fxStatus);
    EXPECT_EQ(scenes.sceneName(0), QStringLiteral("Initial Data"));
    EXPECT_EQ(scenes.scene(0).block, bytesOf(chunk(0xA0)));

    fxStatus.setInsPoint(2, 1);
    fake->setSceneChunk(chunk(0xB3));
    ASSERT_TRUE(scenes.storeScene(3, QStringLiteral("Drums")));
    EXPECT_EQ(count("command 1 0"), 1) << "StoreRequest1";
    EXPECT_EQ(scenes.currentSceneNumber(), 3);
    EXPECT_TRUE(scenes.isModified());

    fake->setSceneChunk(chunk(0x11));
    fake->clearLog();
    QByteArray recalledInsPoints;
    QObject::connect(
        &scenes, &SceneMemory::channelStatusRecalled,
        [&](const QByteArray& insPoints, const QByteArray&, bool) { recalledInsPoints = insPoints; });
    ASSERT_TRUE(scenes.recallScene(3));
    EXPECT_EQ(bytesOf(fake->sceneChunk()), bytesOf(chunk(0xB3)));
    const std::vector<std::string> calls = fake->calls();
    ASSERT_GE(calls.size(), 13u);
    EXPECT_EQ(calls[0], "release 0/0");
    EXPECT_EQ(calls[1], "release 1/0");
    EXPECT_EQ(calls[12], "setCurrentScene 96 1");
    EXPECT_EQ(recalledInsPoints, QByteArray::fromHex("000001000000"));

    EXPECT_FALSE(scenes.recallScene(4)) << "empty";
    EXPECT_FALSE(scenes.recallScene(-1));
    EXPECT_FALSE(scenes.recallScene(22));
}

TEST_F(Scenes, RecallIsNotReportedDoneWhenTheDeviceMemoryRefusesTheBlock)
{
    SceneMemory scenes(fake.get(), nullptr, &fxStatus);
    ASSERT_TRUE(scenes.storeScene(5, QStringLiteral("x")));
    fake->setSceneLoadResult(E_FAIL);
    bool recalled = false;
    QObject::connect(&scenes, &SceneMemory::sceneRecall, [&] { recalled = true; });
    EXPECT_FALSE(scenes.recallScene(5));
    EXPECT_FALSE(recalled);

    // A block the device memory could not take as a whole is refused before anything is released.
    fake->setSceneLoadResult(S_OK);
    std::vector<uint8_t> damaged = chunk(0x22);
    damaged[36 + 28] = 0x60; // the data section runs past the block
    fake->setSceneChunk(damaged);
    ASSERT_TRUE(scenes.storeScene(6, QStringLiteral("damaged")));
    fake->clearLog();
    EXPECT_FALSE(scenes.recallScene(6));
    EXPECT_TRUE(fake->calls().empty());
    EXPECT_FALSE(recalled);
}

TEST_F(Scenes, TwentyScenesSurviveASaveAndAnOpen)
{
    SceneMemory scenes(fake.get(), nullptr, &fxStatus);
    for (int i = 1; i <= 20; ++i) {
        fake->setSceneChunk(chunk(static_cast<uint8_t>(i)));
        ASSERT_TRUE(scenes.storeScene(i, QStringLiteral("S%1").arg(i)));
    }
    const QString path = dir.filePath(QStringLiteral("all.LX62"));
    QString error;
    ASSERT_TRUE(scenes.writeFile(path, &error)) << error.toStdString();

    SceneMemory other(fake.get(), nullptr, &fxStatus);
    ASSERT_TRUE(other.importFile(nullptr, path, false));
    EXPECT_TRUE(warnings.isEmpty());
    for (int i = 1; i <= 20; ++i) {
        EXPECT_EQ(other.sceneName(i), QStringLiteral("S%1").arg(i));
        EXPECT_EQ(other.scene(i).block, scenes.scene(i).block) << i;
        EXPECT_EQ(other.scene(i).fxInsPosStatus, scenes.scene(i).fxInsPosStatus) << i;
    }
    EXPECT_EQ(other.currentSceneNumber(), 20);
    EXPECT_FALSE(other.isModified());
    EXPECT_EQ(other.fileName(), QStringLiteral("all.LX62"));
}

// A damaged file gives the warning and leaves every scene as it was.
TEST_F(Scenes, HostileFilesChangeNothing)
{
    SceneMemory scenes(fake.get(), nullptr, &fxStatus);
    ASSERT_TRUE(scenes.storeScene(2, QStringLiteral("Keep")));
    const QString good = dir.filePath(QStringLiteral("good.LX62"));
    ASSERT_TRUE(scenes.writeFile(good, nullptr));
    QFile file(good);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();

    const std::vector<QByteArray> hostile = {bytes.left(bytes.size() - 40),
                                             QByteArray(bytes).replace("No=\"2\"", "No=\"50\""),
                                             QByteArray(bytes).replace("sz=\"96\"", "sz=\"2000000000\""),
                                             // Data cut short of its size: a damaged scene.
                                             QByteArray(bytes).replace("sz=\"96\"", "sz=\"99\"")};
    for (const QByteArray& content : hostile) {
        const QString path = dir.filePath(QStringLiteral("bad.LX62"));
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(content);
        out.close();
        warnings.clear();
        fake->clearLog();
        EXPECT_FALSE(scenes.importFile(nullptr, path, false));
        EXPECT_EQ(warnings, QStringList{QStringLiteral("Invalid file.")});
        EXPECT_TRUE(fake->calls().empty()) << "the device heard of it";
        EXPECT_EQ(scenes.sceneName(2), QStringLiteral("Keep"));
        EXPECT_FALSE(scenes.isSceneEmpty(2, false));
    }
}

// A file the format reads opens (base64 in lines), and a block that is no whole chunk (cut short,
// its size saying so) is kept but never sent: neither on opening nor on a later recall.
TEST_F(Scenes, FilesTheFormatReadsOpenAndOnlyWholeChunksReachTheDevice)
{
    SceneMemory source(fake.get(), nullptr, &fxStatus);
    fake->setSceneChunk(chunk(0xB3));
    ASSERT_TRUE(source.storeScene(2, QStringLiteral("in lines")));
    fake->setSceneChunk(chunk(0xC4));
    ASSERT_TRUE(source.storeScene(3, QStringLiteral("cut")));
    const QString path = dir.filePath(QStringLiteral("edited.LX62"));
    ASSERT_TRUE(source.writeFile(path, nullptr));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();

    const QByteArray base64 = bytesOf(chunk(0xB3)).toBase64();
    QByteArray lines = "\n";
    for (qsizetype at = 0; at < base64.size(); at += 76)
        lines += base64.mid(at, 76) + "\r\n";
    const auto edit = [&bytes](const QByteArray& from, const QByteArray& to) {
        ASSERT_EQ(bytes.count(from), 1) << from.toStdString();
        bytes.replace(from, to);
    };
    edit(">" + base64 + "<", ">" + lines + "<");
    // Scene 3 and the current data hold the same chunk: cut to 90 and to 95 bytes, in that order.
    const QByteArray whole = ">" + bytesOf(chunk(0xC4)).toBase64() + "<";
    ASSERT_EQ(bytes.count(whole), 2);
    bytes.replace(bytes.indexOf(whole), whole.size(), ">" + bytesOf(chunk(0xC4)).left(90).toBase64() + "<");
    bytes.replace(bytes.indexOf(whole), whole.size(), ">" + bytesOf(chunk(0xC4)).left(95).toBase64() + "<");
    edit("name=\"cut\" sz=\"96\"", "name=\"cut\" sz=\"90\"");
    edit("<CurrentData sz=\"96\"", "<CurrentData sz=\"95\"");
    file.resize(0);
    file.write(bytes);
    file.close();

    SceneMemory scenes(fake.get(), nullptr, &fxStatus);
    fake->clearLog();
    ASSERT_TRUE(scenes.importFile(nullptr, path, false));
    ASSERT_EQ(warnings.size(), 1) << "the cut current data is reported";
    EXPECT_TRUE(warnings[0].startsWith(
        QStringLiteral("The LX62 mixer settings stored in this scene file could not be restored")));
    EXPECT_TRUE(fake->calls().empty()) << "the cut current data released nothing and was not sent";
    EXPECT_EQ(scenes.sceneName(3), QStringLiteral("cut"));
    EXPECT_EQ(scenes.scene(3).block, bytesOf(chunk(0xC4)).left(90));

    const QByteArray inLines = bytesOf(chunk(0xB3));
    EXPECT_EQ(scenes.scene(2).block, inLines);
    ASSERT_TRUE(scenes.recallScene(2));
    EXPECT_EQ(bytesOf(fake->sceneChunk()), inLines);
    fake->clearLog();
    EXPECT_FALSE(scenes.recallScene(3));
    EXPECT_TRUE(fake->calls().empty());
}

TEST_F(Scenes, FailedSaveLeavesTheOldFile)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "folder permissions do not hold for root";
    SceneMemory scenes(fake.get(), nullptr, &fxStatus);
    ASSERT_TRUE(scenes.storeScene(1, QStringLiteral("a")));
    const QString path = dir.filePath(QStringLiteral("locked/s.LX62"));
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("locked")));
    ASSERT_TRUE(scenes.writeFile(path, nullptr));
    QFile::setPermissions(dir.filePath(QStringLiteral("locked")),
                          QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    ASSERT_TRUE(scenes.storeScene(1, QStringLiteral("b")));
    EXPECT_FALSE(scenes.writeFile(path, nullptr)) << "no temporary file can be made beside it";
    QFile::setPermissions(dir.filePath(QStringLiteral("locked")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    SceneMemory other(fake.get(), nullptr, &fxStatus);
    ASSERT_TRUE(other.importFile(nullptr, path, false));
    EXPECT_EQ(other.sceneName(1), QStringLiteral("a"));
}

// Saving over a file on a full disk: the person confirms the overwrite and is told that the file was
// not written; the old file stays whole and current, with nothing left beside it.
TEST_F(Scenes, SaveOnAFullDiskKeepsTheOldFileAndSaysSo)
{
    SceneMemory scenes(fake.get(), nullptr, &fxStatus);
    const QString path = dir.filePath(QStringLiteral("song.LX62"));
    scenes.chooseSavePath = [&](QWidget*, const QString&, const QString&) { return path; };
    ASSERT_TRUE(scenes.storeScene(1, QStringLiteral("old")));
    ASSERT_TRUE(scenes.saveFile(nullptr, QStringLiteral("song")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray old = file.readAll();
    file.close();

    ASSERT_TRUE(scenes.storeScene(1, QStringLiteral("new")));
    QStringList questions;
    MyMessageBox::setExecHook([&](MyMessageBox& box) {
        if (QAbstractButton* yes = box.button(MyMessageBox::Yes)) {
            questions.append(box.text());
            yes->click();
            return static_cast<int>(MyMessageBox::Yes);
        }
        warnings.append(box.text());
        return static_cast<int>(MyMessageBox::Ok);
    });
    bool saved = true;
    {
        const FileSizeLimit limit(static_cast<rlim_t>(old.size() / 2));
        saved = scenes.saveFile(nullptr, QString());
    }
    EXPECT_FALSE(saved);
    EXPECT_EQ(questions.size(), 1) << "the overwrite was asked and confirmed";
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].startsWith(QStringLiteral("Failed to write file (%1).\n").arg(path)))
        << warnings[0].toStdString();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), old);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("song.LX62")});
    EXPECT_TRUE(scenes.isModified()) << "what was not saved is still to be saved";
}

TEST_F(Scenes, SettingsSectionCarriesTheScenesAcrossARestart)
{
    QByteArray section;
    {
        SceneMemory scenes(fake.get(), nullptr, &fxStatus);
        ASSERT_TRUE(scenes.storeScene(7, QStringLiteral("Live")));
        QXmlStreamWriter writer(&section);
        writer.writeStartElement(QStringLiteral("Dev"));
        scenes.writeSceneData(writer);
        writer.writeEndElement();
    }
    SceneMemory restarted(fake.get(), nullptr, &fxStatus);
    QXmlStreamReader reader(section);
    ASSERT_TRUE(reader.readNextStartElement());
    restarted.readSceneData(reader);
    EXPECT_EQ(restarted.sceneName(7), QStringLiteral("Live"));
    EXPECT_EQ(restarted.currentSceneNumber(), 7);
    EXPECT_TRUE(restarted.preservedSceneData().isEmpty());
}

TEST_F(Scenes, ImportStagingReplacesOnlyWhatOkApplies)
{
    SceneMemory source(fake.get(), nullptr, &fxStatus);
    ASSERT_TRUE(source.storeScene(2, QStringLiteral("two")));
    ASSERT_TRUE(source.storeScene(3, QStringLiteral("three")));
    const QString path = dir.filePath(QStringLiteral("import.LX62"));
    ASSERT_TRUE(source.writeFile(path, nullptr));

    SceneMemory scenes(fake.get(), nullptr, &fxStatus);
    scenes.setCurrentSceneNumber(9);
    ASSERT_TRUE(scenes.importFile(nullptr, path, true));
    EXPECT_EQ(scenes.importSceneName(3), QStringLiteral("three"));
    EXPECT_TRUE(scenes.isSceneEmpty(3, false)) << "the memories are untouched by an import";
    scenes.stageImport(2, 7);
    scenes.stageImport(3, 7);
    scenes.stageImport(3, 0); // "Initial Data" is never a target
    EXPECT_FALSE(scenes.applyImport());
    EXPECT_EQ(scenes.sceneName(7), QStringLiteral("three"));
    EXPECT_EQ(scenes.sceneName(0), QStringLiteral("Initial Data"));
    EXPECT_TRUE(scenes.isSceneEmpty(2, false));
    EXPECT_EQ(scenes.importSceneName(3), QStringLiteral("---"));
    scenes.setCurrentSceneNumber(50);
    EXPECT_EQ(scenes.currentSceneNumber(), 9);
}

// A recall counts as sent once the device answered the store request after its scene; a device
// that went before that gets what the mixer showed then, once, in the next session.
TEST_F(Scenes, ARecallTheDeviceDidNotAnswerGoesToItWholeOnceItIsBack)
{
    enum class Meanwhile
    {
        Nothing,
        ItsStoreAnswered,
        AnEarlierStoreAnswered,
        AnsweredAgainAfterASilence,
    };
    const struct
    {
        const char* what;
        Meanwhile meanwhile;
        bool kept;
    } cases[] = {
        {"the device went before it answered", Meanwhile::Nothing, true},
        {"the device answered the recall's store", Meanwhile::ItsStoreAnswered, false},
        {"the device answered only a store asked before", Meanwhile::AnEarlierStoreAnswered, true},
        {"the device answered again after a silence", Meanwhile::AnsweredAgainAfterASilence, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fake->setSceneChunk(chunk(0xB3));
        SceneMemory scenes(fake.get(), nullptr, &fxStatus);
        scenes.sessionStarted();
        ASSERT_TRUE(scenes.storeScene(3, QStringLiteral("Drums")));
        ASSERT_TRUE(scenes.recallScene(3));
        if (c.meanwhile == Meanwhile::ItsStoreAnswered) {
            scenes.storeAnswered();
            scenes.storeAnswered();
        } else if (c.meanwhile == Meanwhile::AnEarlierStoreAnswered) {
            scenes.storeAnswered();
        } else if (c.meanwhile == Meanwhile::AnsweredAgainAfterASilence) {
            scenes.deviceAskedAgain();
        }
        // What the mixer shows when the device goes: the recall and a change made after it.
        fake->setSceneChunk(chunk(0xC4));
        fake->setDevicePresent(false);
        EXPECT_EQ(scenes.deviceGone(), c.kept);
        EXPECT_EQ(scenes.hasKeptScene(), c.kept);

        // Back: the hand-shake sends it, once; gone again before, it stays kept.
        fake->clearLog();
        fake->setSceneChunk(chunk(0x11));
        scenes.sessionStarted();
        if (c.kept) {
            EXPECT_EQ(scenes.sendKeptScene(), SceneMemory::Recall::NoDevice);
            EXPECT_TRUE(scenes.hasKeptScene());
            EXPECT_TRUE(fake->calls().empty()) << "nothing released for a device that is not there";
        }
        fake->setDevicePresent(true);
        EXPECT_EQ(scenes.sendKeptScene(), SceneMemory::Recall::Done);
        EXPECT_FALSE(scenes.hasKeptScene());
        EXPECT_EQ(count("release "), c.kept ? 12 : 0) << "each input's effects released before it";
        EXPECT_EQ(count("setCurrentScene 96 1"), c.kept ? 1 : 0);
        EXPECT_EQ(bytesOf(fake->sceneChunk()), bytesOf(chunk(c.kept ? 0xC4 : 0x11)));
        EXPECT_EQ(scenes.deviceGone(), c.kept) << "sent, and not answered yet: kept anew";
        scenes.dropKeptScene();
        fake->clearLog();
    }
}
