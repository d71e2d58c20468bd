// Private home, settings and data folders for a test program, below LX62_TEST_WORK (or the
// temporary folder's `fallback`), so nothing of the user's is read or written.
#pragma once

#include <QDir>
#include <QString>
#include <QtGlobal>

#include <cstdlib>
#include <initializer_list>

namespace lx62::mixer::testing {

// Points each of `variables` at a fresh, empty folder of its own name.
inline void isolateUserFolders(const QString& fallback, std::initializer_list<const char*> variables = {
                                                            "HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"})
{
    const char* work = std::getenv("LX62_TEST_WORK");
    const QString root = (work != nullptr && *work != '\0' ? QString::fromLocal8Bit(work)
                                                           : QDir::tempPath() + QLatin1Char('/') + fallback) +
                         QStringLiteral("/isolated");
    QDir(root).removeRecursively();
    for (const char* name : variables) {
        const QString path = root + QLatin1Char('/') + QString::fromLatin1(name);
        QDir().mkpath(path);
        qputenv(name, path.toLocal8Bit());
    }
}

} // namespace lx62::mixer::testing
