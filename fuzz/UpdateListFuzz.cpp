// The update list as it comes from the network: any bytes, read for this build's section and for
// the Windows ones, against installed versions taken from the input.
#include "mixer/update/UpdateItemList.h"

#include <QByteArray>
#include <QUrl>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    InstalledVersions installed{};
    if (size >= sizeof installed) {
        std::memcpy(installed.data(), data, sizeof installed);
    }
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const char* platform : {"linux64", "win32", "win64"}) {
        UpdateItemList list;
        list.setUserLanguage(QStringLiteral("ja"));
        list.read(bytes, installed, QString::fromLatin1(platform));
        if (list.count() > UpdateItemList::kMaxItems) {
            std::abort();
        }
        for (int i = 0; i < list.count(); ++i) {
            const UpdateItem* item = list.item(i);
            // Whatever the list says, an item's file is a network address.
            const QString scheme = QUrl(item->fileUrl).scheme().toLower();
            if (scheme != QLatin1String("http") && scheme != QLatin1String("https") &&
                scheme != QLatin1String("ftp")) {
                std::abort();
            }
        }
    }
    return 0;
}
