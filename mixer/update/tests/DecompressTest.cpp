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
