#include "mixer/update/tests/support/ZipFixture.h"

#include <QFile>

#include <minizip/zip.h>

namespace lx62::update::testing {

bool writeZip(const QString& path, const QList<ZipEntry>& entries)
{
    zipFile zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (zip == nullptr) {
        return false;
    }
    bool ok = true;
    for (const ZipEntry& entry : entries) {
        zip_fileinfo info{};
        unsigned mode = entry.unixMode;
        if (mode == 0) {
            mode = entry.link ? 0120777 : entry.folder ? 040755 : 0100644;
        }
        info.external_fa = static_cast<uLong>(mode) << 16;
        // Made by Unix (3), so readers take the upper half of the attributes as the mode.
        const uLong madeBy = (3u << 8) | 20u;
        const int method = entry.stored || entry.link || entry.folder ? 0 : Z_DEFLATED;
        ok = ok && zipOpenNewFileInZip4_64(zip, entry.name.constData(), &info, nullptr, 0, nullptr, 0,
                                           nullptr, method, Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS,
                                           DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, madeBy, 0,
                                           entry.data.size() > 0x7fffffff ? 1 : 0) == ZIP_OK;
        if (ok && !entry.data.isEmpty()) {
            ok = zipWriteInFileInZip(zip, entry.data.constData(), static_cast<unsigned>(entry.data.size())) ==
                 ZIP_OK;
        }
        ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    }
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

ZipEntry fileEntry(const QByteArray& name, const QByteArray& data)
{
    ZipEntry entry;
    entry.name = name;
    entry.data = data;
    return entry;
}

ZipEntry folderEntry(const QByteArray& name)
{
    ZipEntry entry;
    entry.name = name;
    entry.folder = true;
    return entry;
}

ZipEntry linkEntry(const QByteArray& name, const QByteArray& target)
{
    ZipEntry entry;
    entry.name = name;
    entry.data = target;
    entry.link = true;
    return entry;
}

} // namespace lx62::update::testing
