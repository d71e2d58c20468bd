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
        const bool raw = entry.declaredSize >= 0 || entry.declaredCrc.has_value();
        const int method = entry.stored || entry.link || entry.folder || raw ? 0 : Z_DEFLATED;
        const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(entry.data.constData()),
                                static_cast<uInt>(entry.data.size()));
        const bool zip64 = entry.data.size() > 0x7fffffff || entry.declaredSize > 0x7fffffff;
        ok = ok && zipOpenNewFileInZip4_64(zip, entry.name.constData(), &info, nullptr, 0, nullptr, 0,
                                           nullptr, method, Z_DEFAULT_COMPRESSION, raw ? 1 : 0, -MAX_WBITS,
                                           DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                           entry.password.isEmpty() ? nullptr : entry.password.constData(),
                                           crc, madeBy, 0, zip64 ? 1 : 0) == ZIP_OK;
        if (ok && !entry.data.isEmpty()) {
            ok = zipWriteInFileInZip(zip, entry.data.constData(), static_cast<unsigned>(entry.data.size())) ==
                 ZIP_OK;
        }
        if (raw) {
            const qint64 size = entry.declaredSize >= 0 ? entry.declaredSize : entry.data.size();
            const uLong statedCrc = entry.declaredCrc ? *entry.declaredCrc : crc;
            ok = ok && zipCloseFileInZipRaw64(zip, static_cast<ZPOS64_T>(size), statedCrc) == ZIP_OK;
        } else {
            ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
        }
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

ZipEntry lyingEntry(const QByteArray& name, const QByteArray& data, qint64 declaredSize,
                    std::optional<quint32> declaredCrc)
{
    ZipEntry entry = fileEntry(name, data);
    entry.declaredSize = declaredSize;
    entry.declaredCrc = declaredCrc;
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
