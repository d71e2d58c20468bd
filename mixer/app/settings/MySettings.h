// The application's own per-user settings store ("Zelvane" / "Panorel LX62"): the file Qt's native
// format keeps on this system, "<config folder>/Zelvane/Panorel LX62.conf" in Qt's INI form.
//
// It is read and written here rather than by QSettings so that every write goes through the shared
// writer: a write that fails (a full disk, a folder that cannot be written) keeps the old file whole
// and its reason is kept for the shell to tell. Each change is written at once over what the file
// holds at that moment, so stores made at different times (an effect window keeps one while it is
// open) never undo each other's keys. Keys this program does not set keep their text as it was.
// Made on the stack where needed, or kept by a window for its own group.
#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

// GUI thread only.
class MySettings
{
public:
    MySettings();

    // The stored text of `key` in the current group, or `defaultValue` when it is not stored.
    QVariant value(const QString& key, const QVariant& defaultValue = QVariant()) const;
    // Stores a number or a text; false when the file could not be written (then nothing changed).
    bool setValue(const QString& key, const QVariant& value);
    // Several keys of the current group in one write (one new file, one sync).
    bool setValues(const QList<QPair<QString, QVariant>>& values);
    bool contains(const QString& key) const;
    // Removes every key (of every group); false when the file could not be written.
    bool clear();

    void beginGroup(const QString& prefix);
    void endGroup();

    static QString fileName();
    // The reasons of the writes that failed since the last call, one a line; empty when none did.
    static QString takeFailures();

    // Qt's INI form: a document as its keys ("group/key") with each value's text as written, and
    // back; one value's text from and to what it holds.
    using Entries = QMap<QString, QByteArray>;
    static Entries parse(const QByteArray& document);
    static QByteArray serialize(const Entries& entries);
    static QVariant decodeValue(const QByteArray& text);
    static QByteArray encodeValue(const QVariant& value);

private:
    QString fullKey(const QString& key) const;
    static Entries read();
    static bool write(const Entries& entries);

    QStringList m_groups;
};
