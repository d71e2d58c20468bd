// A downloaded package archive: any bytes, extracted into a fresh folder. Whatever the archive
// holds, nothing may appear outside that folder and nothing inside may be a link.
#include "mixer/update/Decompress.h"

#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

// One folder for the whole run, removed when the process ends, so no run leaves one behind.
QString workFolder()
{
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/lx62-archive-fuzz-XXXXXX"));
    return folder.isValid() ? folder.path() : QString();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Decompress::Limits limits;
    limits.maxEntries = 512;
    limits.maxTotalBytes = 4 << 20;
    Decompress::setLimits(limits);

    const QString root = workFolder();
    if (root.isEmpty()) {
        return 0;
    }
    const QString archive = root + QStringLiteral("/input.zip");
    const QString target = root + QStringLiteral("/box/inside/");
    {
        QFile file(archive);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            return 0;
        }
        file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    }
    QDir().mkpath(target);

    Decompress decompress;
    QStringList files;
    const bool ok = decompress.extract(archive, target, files);
    if (!ok && !files.isEmpty()) {
        std::abort();
    }
    for (const QString& path : files) {
        if (!QFileInfo(path).absoluteFilePath().startsWith(target)) {
            std::abort();
        }
    }
    // The box around the target holds only the target; the target holds no link and no program.
    if (QDir(root + QStringLiteral("/box"))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot) !=
        QStringList{QStringLiteral("inside")}) {
        std::abort();
    }
    QDirIterator it(target, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        if (info.isSymLink() || (info.isFile() && info.isExecutable())) {
            std::abort();
        }
    }
    QDir(root + QStringLiteral("/box")).removeRecursively();
    return 0;
}
