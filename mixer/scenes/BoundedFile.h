// Whole files that come from outside (a scene file the person names, the settings file left by an
// earlier run), read only when they are regular files of bounded size.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace lx62::scenes {

struct BoundedFileRead
{
    std::optional<QByteArray> bytes; // the whole file, when it could be read
    QString error;                   // why it was not
    bool missing = false;            // nothing at the path
};

// The file at `path` when it is a regular file (links followed) of at most `maxSize` bytes. Never
// waits: the file is opened non-blocking and checked as opened, so a FIFO or device at the path (or
// put there after a look at it) is refused instead of read. A small file costs about its own size.
BoundedFileRead readBoundedFile(const QString& path, qint64 maxSize);

} // namespace lx62::scenes
