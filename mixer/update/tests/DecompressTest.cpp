// Extraction of downloaded archives: everything stays inside the new folder beside the archive,
// hostile archives (climbing names, absolute names, links, bombs) are refused with nothing written
// outside and nothing half done inside, and files get no execute permission.
#include "mixer/update/Decompress.h"
#include "mixer/update/DecompressThread.h"
#include "mixer/update/UnzipAction.h"

#include "mixer/update/tests/support/QtPrinters.h"
#include "mixer/update/tests/support/ZipFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace lx62::update::testing;

namespace {

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every path below a folder, links included, relative to it.
QStringList tree(const QString& root)
{
    QStringList paths;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        paths << QDir(root).relativeFilePath(it.next());
    }
    paths.sort();
    return paths;
}

unsigned modeOf(const QString& path)
{
    struct stat info
    {
    };
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

// Runs a DecompressThread to its end.
struct Extraction
{
    explicit Extraction(const QString& archive) : thread(archive)
    {
        thread.start();
        thread.wait();
    }
    DecompressThread thread;
};

class Extract : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        downloads = root.path() + QStringLiteral("/downloads");
        ASSERT_TRUE(QDir().mkpath(downloads));
    }
    void TearDown() override { Decompress::setLimits(Decompress::Limits()); }

    QString archive(const QString& name, const QList<ZipEntry>& entries)
    {
        const QString path = downloads + QLatin1Char('/') + name;
        EXPECT_TRUE(writeZip(path, entries));
        return path;
    }

    QTemporaryDir root;
    QString downloads;
};

TEST_F(Extract, APackageGoesIntoAFreshFolderBesideItWithoutExecuteBits)
{
    QDir().mkpath(downloads + QStringLiteral("/Pkg"));
    QDir().mkpath(downloads + QStringLiteral("/Pkg1"));
    const QString zip = archive(
        QStringLiteral("Pkg.zip"),
        {fileEntry("readme.txt", "read me"), folderEntry("docs/"), fileEntry("docs/guide.txt", "guide"),
         fileEntry("tools\\bin\\setup.run", "#!/bin/sh\n"), fileEntry("./setup.run", "#!/bin/sh\n"),
         fileEntry("\xe3\x81\x82/\xe3\x81\x84.txt", "utf-8 names"), folderEntry("./")});
    Extraction run(zip);
    const QString target = downloads + QStringLiteral("/Pkg2/");
    EXPECT_TRUE(run.thread.errorText().isEmpty()) << run.thread.errorText().toStdString();
    EXPECT_EQ(run.thread.targetFolder(), target);
    EXPECT_EQ(tree(downloads + QStringLiteral("/Pkg2")),
              (QStringList{"docs", "docs/guide.txt", "readme.txt", "setup.run", "tools", "tools/bin",
                           "tools/bin/setup.run", QString::fromUtf8("\xe3\x81\x82"),
                           QString::fromUtf8("\xe3\x81\x82/\xe3\x81\x84.txt")}));
    EXPECT_EQ(run.thread.extractedFiles().size(), 5);
    EXPECT_TRUE(run.thread.extractedFiles().contains(target + QStringLiteral("tools/bin/setup.run")));
    EXPECT_EQ(readFile(target + QStringLiteral("docs/guide.txt")), "guide");
    EXPECT_EQ(readFile(target + QString::fromUtf8("\xe3\x81\x82/\xe3\x81\x84.txt")), "utf-8 names");
    for (const QString& file : run.thread.extractedFiles()) {
        EXPECT_EQ(modeOf(file), 0644u) << file.toStdString();
    }
    EXPECT_EQ(UnzipAction::findInstaller(run.thread.extractedFiles()), target + QStringLiteral("setup.run"));
}

TEST_F(Extract, HostileArchivesAreRefusedWithNothingWrittenAnywhere)
{
    const QString outside = root.path() + QStringLiteral("/outside");
    QDir().mkpath(outside);
    struct Case
    {
        const char* what;
        QList<ZipEntry> entries;
    };
    const QByteArray absolute = QFile::encodeName(outside + QStringLiteral("/absolute.txt"));
    const Case cases[] = {
        {"parent step", {fileEntry("ok.txt", "fine"), fileEntry("../outside/evil.txt", "evil")}},
        {"hidden parent step", {fileEntry("a/b/../../../outside/evil.txt", "evil")}},
        {"backslash parent step", {fileEntry("..\\outside\\evil.txt", "evil")}},
        {"absolute name", {fileEntry(absolute, "evil")}},
        {"drive letter", {fileEntry("C:\\outside\\evil.txt", "evil")}},
        {"link out of the folder",
         {linkEntry("escape", QFile::encodeName(outside)), fileEntry("escape/evil.txt", "evil")}},
        {"harmless-looking link", {fileEntry("setup.run", "x"), linkEntry("installer.run", "setup.run")}},
        {"folder step that is a link", {linkEntry("sub", "."), fileEntry("sub/evil.txt", "evil")}},
        {"same file twice", {fileEntry("twice.txt", "one"), fileEntry("twice.txt", "two")}},
        {"name that names nothing", {fileEntry("", "x")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString zip = archive(QStringLiteral("Hostile.zip"), c.entries);
        {
            Extraction run(zip);
            EXPECT_TRUE(run.thread.extractedFiles().isEmpty());
            EXPECT_FALSE(run.thread.errorText().isEmpty());
            EXPECT_TRUE(run.thread.targetFolder().isEmpty());
        }
        EXPECT_EQ(tree(downloads), QStringList{"Hostile.zip"}) << "the half-made folder is gone";
        EXPECT_TRUE(tree(outside).isEmpty());
        QFile::remove(zip);
    }
}

// An extraction that fails part way (here at an entry whose data is not what its checksum says)
// takes back what it made in its target, and only that: what the target held stays.
TEST_F(Extract, AFailedExtractionLeavesNothingOfItsOwnInTheTarget)
{
    const QString target = root.path() + QStringLiteral("/target/");
    ASSERT_TRUE(QDir().mkpath(target + QStringLiteral("kept")));
    QFile mine(target + QStringLiteral("kept/mine.txt"));
    ASSERT_TRUE(mine.open(QIODevice::WriteOnly));
    mine.close();
    const QString zip =
        archive(QStringLiteral("Part.zip"), {fileEntry("readme.txt", "read me"), folderEntry("docs/"),
                                             fileEntry("kept/new/guide.txt", "guide"),
                                             lyingEntry("deep/er/crc.bin", "0123456789", 10, 0x12345678u)});
    Decompress decompress;
    QStringList files;
    EXPECT_FALSE(decompress.extract(zip, target, files));
    EXPECT_TRUE(decompress.errorText().contains(QStringLiteral("is corrupted")))
        << decompress.errorText().toStdString();
    EXPECT_TRUE(files.isEmpty());
    EXPECT_EQ(tree(target), (QStringList{"kept", "kept/mine.txt"}));
}

TEST_F(Extract, BombsAreStoppedByTheLimits)
{
    // 16 MiB of zeros packs into a few kilobytes: far past the allowed ratio.
    const QString ratio =
        archive(QStringLiteral("Ratio.zip"), {fileEntry("zeros.bin", QByteArray(16 << 20, '\0'))});
    {
        Extraction run(ratio);
        EXPECT_TRUE(run.thread.extractedFiles().isEmpty());
        EXPECT_TRUE(run.thread.errorText().contains(QStringLiteral("more data than allowed")))
            << run.thread.errorText().toStdString();
    }
    EXPECT_EQ(tree(downloads), QStringList{"Ratio.zip"});

    Decompress::Limits limits;
    limits.maxEntries = 10;
    limits.maxTotalBytes = 100000;
    Decompress::setLimits(limits);
    QList<ZipEntry> many;
    for (int i = 0; i < 11; ++i) {
        many << fileEntry(QByteArray("f") + QByteArray::number(i), "x");
    }
    QByteArray noise(60000, Qt::Uninitialized);
    for (int i = 0; i < noise.size(); ++i) {
        noise[i] = static_cast<char>((i * 2654435761u) >> 13);
    }
    for (const QList<ZipEntry>& entries :
         {many, QList<ZipEntry>{fileEntry("a", noise), fileEntry("b", noise)}}) {
        const QString zip = archive(QStringLiteral("Many.zip"), entries);
        {
            Extraction run(zip);
            EXPECT_TRUE(run.thread.extractedFiles().isEmpty());
            EXPECT_TRUE(run.thread.errorText().contains(QStringLiteral("more data than allowed")));
        }
        EXPECT_EQ(tree(downloads), (QStringList{"Many.zip", "Ratio.zip"}));
        QFile::remove(zip);
    }
}

// Every entry must hold what the archive declares of it; one that does not is damage, found at the
// end of that entry at the latest, and the files written before it do not stay.
TEST_F(Extract, EntriesMustHoldTheirDeclaredSizeAndChecksum)
{
    const QByteArray ten = "0123456789";
    const QString corrupted = QStringLiteral("is corrupted");
    const struct
    {
        const char* what;
        ZipEntry entry;
        QString error;
    } cases[] = {
        {"4 GiB declared, 10 bytes held", lyingEntry("big.bin", ten, qint64(4) << 30),
         QStringLiteral("more data than allowed")},
        {"20 bytes declared, 10 held", lyingEntry("short.bin", ten, 20), corrupted},
        {"10 bytes declared, 20 held", lyingEntry("long.bin", ten + ten, 10), corrupted},
        {"nothing declared, 10 bytes held", lyingEntry("empty.bin", ten, 0), corrupted},
        {"another checksum", lyingEntry("crc.bin", ten, 10, 0x12345678u), corrupted},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString zip = archive(QStringLiteral("Lying.zip"), {fileEntry("first.txt", "whole"), c.entry});
        {
            Extraction run(zip);
            EXPECT_TRUE(run.thread.extractedFiles().isEmpty());
            EXPECT_TRUE(run.thread.errorText().contains(c.error)) << run.thread.errorText().toStdString();
        }
        EXPECT_EQ(tree(downloads), QStringList{"Lying.zip"}) << "nothing half done stays";
        QFile::remove(zip);
    }
}

// An encrypted entry read without its key is not the file: it is refused, not written as data.
TEST_F(Extract, EncryptedEntriesAreRefused)
{
    ZipEntry encrypted = fileEntry("setup.run", "#!/bin/sh\necho secret\n");
    encrypted.password = "key";
    const QString locked = archive(QStringLiteral("Locked.zip"), {encrypted});
    // Marked encrypted while its bytes are plain: read as they are, they would pass every check.
    QByteArray marked = [&] {
        const QString path = archive(QStringLiteral("Marked.zip"), {fileEntry("setup.run", "#!/bin/sh\n")});
        return readFile(path);
    }();
    // The flag word: 6 bytes into the local header, 8 into the central one.
    for (const auto& [signature, offset] :
         {std::pair{QByteArray("PK\x03\x04", 4), 6}, std::pair{QByteArray("PK\x01\x02", 4), 8}}) {
        const qsizetype flags = marked.indexOf(signature) + offset;
        ASSERT_GE(flags, offset);
        marked[flags] = static_cast<char>(marked[flags] | 1);
    }
    QFile out(downloads + QStringLiteral("/Marked.zip"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
    out.write(marked);
    out.close();

    for (const QString& zip : {locked, out.fileName()}) {
        SCOPED_TRACE(zip.toStdString());
        Extraction run(zip);
        EXPECT_TRUE(run.thread.extractedFiles().isEmpty());
        EXPECT_TRUE(run.thread.errorText().contains(QStringLiteral("may not be extracted (setup.run)")))
            << run.thread.errorText().toStdString();
    }
    EXPECT_EQ(tree(downloads), (QStringList{"Locked.zip", "Marked.zip"}));
}

// What a package may unpack to is bound by its own size and by the free space, and judged before
// anything is written.
TEST_F(Extract, PackagesAreBoundByTheirSizeAndTheFreeSpace)
{
    // Four entries of about 100:1, each well within the ratio allowed for one entry.
    QList<ZipEntry> entries;
    for (int n = 0; n < 4; ++n) {
        QByteArray data(4 << 20, '\0');
        for (int i = n; i < data.size(); i += 384) {
            data[i] = static_cast<char>((i * 2654435761u) >> 13);
        }
        entries << fileEntry(QByteArray("part") + QByteArray::number(n), data);
    }
    const QString amplified = archive(QStringLiteral("Amplified.zip"), entries);
    ASSERT_LT(QFileInfo(amplified).size() * Decompress::Limits().maxPackageRatio, qint64(16) << 20);
    {
        Extraction run(amplified);
        EXPECT_TRUE(run.thread.extractedFiles().isEmpty());
        EXPECT_TRUE(run.thread.errorText().contains(QStringLiteral("more data than allowed")))
            << run.thread.errorText().toStdString();
    }
    EXPECT_EQ(tree(downloads), QStringList{"Amplified.zip"});
    QFile::remove(amplified);

    const QString small =
        archive(QStringLiteral("Small.zip"), {fileEntry("setup.run", QByteArray(5000, 'x'))});
    Decompress::Limits keepEverythingFree;
    keepEverythingFree.keepFreeBytes = qint64(1) << 62;
    Decompress::setLimits(keepEverythingFree);
    {
        Extraction run(small);
        EXPECT_TRUE(run.thread.extractedFiles().isEmpty());
        EXPECT_EQ(run.thread.errorText(),
                  QStringLiteral("Failed to extract.\nThere is not enough free space on the disk for the "
                                 "contents of the file %1.")
                      .arg(small));
    }
    EXPECT_EQ(tree(downloads), QStringList{"Small.zip"});
    Decompress::setLimits(Decompress::Limits());
    Extraction run(small);
    EXPECT_EQ(run.thread.extractedFiles(), QStringList{downloads + QStringLiteral("/Small/setup.run")});
}

// 65,535 is the largest count the end record holds without the zip64 record, and also the value
// that tells a reader to count for itself: such an archive is read to its last entry.
TEST_F(Extract, AnArchiveOfExactly65535EntriesIsRead)
{
    QList<ZipEntry> entries(65534, folderEntry("./"));
    entries << fileEntry("setup.run", "#!/bin/sh\n");
    const QString zip = archive(QStringLiteral("Many.zip"), entries);
    const QByteArray bytes = readFile(zip);
    ASSERT_TRUE(bytes.mid(bytes.size() - 22, 4) == QByteArray("PK\x05\x06", 4));
    EXPECT_EQ(bytes.mid(bytes.size() - 22 + 10, 2), QByteArray("\xff\xff", 2)) << "the count field is full";
    EXPECT_FALSE(bytes.contains(QByteArray("PK\x06\x06", 4))) << "no zip64 record";

    Extraction run(zip);
    EXPECT_TRUE(run.thread.errorText().isEmpty()) << run.thread.errorText().toStdString();
    EXPECT_EQ(run.thread.extractedFiles(), QStringList{downloads + QStringLiteral("/Many/setup.run")});
}

TEST_F(Extract, DamagedArchivesSayTheyAreCorrupted)
{
    const QByteArray data(200000, 'z');
    QByteArray noise(200000, Qt::Uninitialized);
    for (int i = 0; i < noise.size(); ++i) {
        noise[i] = static_cast<char>((i * 2654435761u) >> 11);
    }
    const QString zip =
        archive(QStringLiteral("Damaged.zip"), {fileEntry("a.bin", noise), fileEntry("b.txt", data)});
    QByteArray bytes = readFile(zip);
    for (int i = 1000; i < 1100; ++i) {
        bytes[i] = static_cast<char>(bytes[i] ^ 0x5a);
    }
    QFile out(zip);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    const QString notZip = downloads + QStringLiteral("/NotZip.zip");
    QFile text(notZip);
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("this is not an archive");
    text.close();

    for (const QString& path : {zip, notZip}) {
        Extraction run(path);
        EXPECT_TRUE(run.thread.extractedFiles().isEmpty());
        EXPECT_EQ(
            run.thread.errorText(),
            QStringLiteral("Failed to extract.\nThe file %1 is corrupted. Try to download again.").arg(path));
    }
    EXPECT_EQ(tree(downloads), (QStringList{"Damaged.zip", "NotZip.zip"}));
}

TEST_F(Extract, AnEmptyArchiveIsNoErrorAndACancelStopsIt)
{
    for (const QString& empty :
         {archive(QStringLiteral("Empty.zip"), {}),
          archive(QStringLiteral("Folders.zip"), {folderEntry("a/"), folderEntry("a/b/")})}) {
        Extraction run(empty);
        EXPECT_TRUE(run.thread.extractedFiles().isEmpty());
        EXPECT_TRUE(run.thread.errorText().isEmpty()) << run.thread.errorText().toStdString();
    }
    const QString full =
        archive(QStringLiteral("Full.zip"), {fileEntry("a.txt", "a"), fileEntry("b.txt", "b")});
    DecompressThread canceled(full);
    canceled.decompress()->cancel();
    canceled.start();
    canceled.wait();
    EXPECT_TRUE(canceled.extractedFiles().isEmpty());
    EXPECT_TRUE(canceled.targetFolder().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(downloads + QStringLiteral("/Full")));
}

TEST(ExtractNames, OnlyNamesInsideTheFolderAreAllowed)
{
    struct Case
    {
        const char* name;
        const char* safe;
    };
    const Case cases[] = {
        {"a.txt", "a.txt"},
        {"a/b.txt", "a/b.txt"},
        {"a\\b.txt", "a/b.txt"},
        {"./a/./b", "a/b"},
        {"a//b", "a/b"},
        {"dir/", "dir/"},
        {"..", ""},
        {"../a", ""},
        {"a/../b", ""},
        {"a\\..\\b", ""},
        {"/etc/passwd", ""},
        {"\\etc\\passwd", ""},
        {"C:/x", ""},
        {"c:x", ""},
        {"", ""},
        {"./", ""},
        {"...", "..."},
        {"a..b", "a..b"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(safeEntryName(QString::fromUtf8(c.name)), QString::fromUtf8(c.safe)) << c.name;
    }
}

TEST(InstallerChoice, TheShortestInstallerPathWins)
{
    EXPECT_EQ(UnzipAction::findInstaller({"/p/tools/setup.run", "/p/setup.run", "/p/readme.txt"}),
              "/p/setup.run");
    EXPECT_EQ(UnzipAction::findInstaller({"/p/b.RUN", "/p/a.run"}), "/p/b.RUN")
        << "the first of equal lengths";
    EXPECT_EQ(UnzipAction::findInstaller({"/p/x.exe", "/p/y.txt", "/p/z.msi"}), "");
    EXPECT_EQ(UnzipAction::findInstaller({"/p/updater.sh", "/p/LX62.AppImage"}), "/p/updater.sh");
}

} // namespace
