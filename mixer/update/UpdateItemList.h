// Reads the update list (XML) and keeps one UpdateItem per listed firmware or software that is
// newer than the installed version. The list comes from the network and is not trusted: it is read
// with a size bound, versions are parsed strictly, addresses are checked and items are capped.
// GUI thread (or any one thread at a time).
#pragma once

#include "mixer/update/UpdateTypes.h"

#include <QByteArray>
#include <QStringList>

#include <memory>
#include <vector>

class QXmlStreamReader;

// The "type" of the list section this build reads: "linux64". The Windows sections ("win32",
// "win64") stay readable for tests through UpdateItemList::read's platform argument.
QString updatePlatformKey();

class UpdateItemList
{
public:
    // Lists longer than this are not read at all.
    static constexpr qsizetype kMaxListBytes = 4 * 1024 * 1024;
    // Items after this many are ignored.
    static constexpr int kMaxItems = 64;

    UpdateItemList();
    ~UpdateItemList();
    UpdateItemList(const UpdateItemList&) = delete;
    UpdateItemList& operator=(const UpdateItemList&) = delete;

    // Appends the newer items of the document in document order. Never fails: a malformed document
    // keeps the items completed before the error.
    void read(const QByteArray& data, const InstalledVersions& installed);
    void read(const QByteArray& data, const InstalledVersions& installed, const QString& platform);

    int count() const { return static_cast<int>(m_items.size()); }
    const UpdateItem* item(int index) const;
    // Newer items left out because their file has no address this program may fetch.
    int refusedCount() const { return m_refused; }

    // The language whose "file" and "releaseNotes" elements are taken ("ja"); the system locale's
    // by default.
    void setUserLanguage(const QString& language) { m_language = language; }

private:
    void readUpdater(QXmlStreamReader& reader);
    void readFirmware(QXmlStreamReader& reader);
    void readSoftware(QXmlStreamReader& reader);
    UpdateItem readItem(QXmlStreamReader& reader, const QStringList& names, bool firmware);
    void matchVersionRule(QXmlStreamReader& reader, uint32_t installed, UpdateFlags& flags);
    void readFlag(QXmlStreamReader& reader, UpdateFlags& flags);
    void readGroup(QXmlStreamReader& reader, UpdateFlags& flags);
    bool isNewerFirmware(const QString& kind, const QString& version) const;
    uint32_t installedVersionFor(const QString& name, bool firmware) const;
    void append(UpdateItem item, const QXmlStreamReader& reader);

    std::vector<std::unique_ptr<UpdateItem>> m_items;
    int m_refused = 0;
    InstalledVersions m_installed{};
    QString m_language;
};
