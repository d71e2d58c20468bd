#include "mixer/update/UpdateItemList.h"

#include "mixer/update/UpdateUrl.h"

#include <QCoreApplication>
#include <QLocale>
#include <QXmlStreamReader>

namespace {

bool sameText(QStringView a, QLatin1String b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QString attribute(const QXmlStreamReader& reader, const QString& name)
{
    return reader.attributes().value(name).toString();
}

// Decimal numbers of the list (package, group and order numbers): whitespace around is allowed.
bool readDecimal(QXmlStreamReader& reader, int& value)
{
    bool ok = false;
    const int parsed = reader.readElementText(QXmlStreamReader::SkipChildElements).trimmed().toInt(&ok, 10);
    if (ok) {
        value = parsed;
    }
    return ok;
}

} // namespace

QString updatePlatformKey()
{
    return QStringLiteral("linux64");
}

UpdateItemList::UpdateItemList()
{
    const QString locale = QLocale::system().name();
    const qsizetype underscore = locale.indexOf(QLatin1Char('_'));
    m_language = underscore < 0 ? locale : locale.left(underscore);
}

UpdateItemList::~UpdateItemList() = default;

const UpdateItem* UpdateItemList::item(int index) const
{
    return index >= 0 && index < count() ? m_items[static_cast<size_t>(index)].get() : nullptr;
}

void UpdateItemList::read(const QByteArray& data, const InstalledVersions& installed)
{
    read(data, installed, updatePlatformKey());
}

void UpdateItemList::read(const QByteArray& data, const InstalledVersions& installed, const QString& platform)
{
    if (data.size() > kMaxListBytes) {
        return;
    }
    m_installed = installed;
    QXmlStreamReader reader(data);
    while (!reader.atEnd() && count() < kMaxItems) {
        reader.readNext();
        if (!reader.isStartElement() || reader.name() != QLatin1String("os")) {
            continue;
        }
        if (reader.attributes().value(QLatin1String("type")).compare(platform, Qt::CaseInsensitive) == 0) {
            readUpdater(reader);
        } else {
            reader.skipCurrentElement();
        }
    }
}

void UpdateItemList::readUpdater(QXmlStreamReader& reader)
{
    while (reader.readNextStartElement()) {
        if (count() >= kMaxItems) {
            return;
        }
        if (reader.name() == QLatin1String("updater")) {
            const QStringView type = reader.attributes().value(QLatin1String("type"));
            if (sameText(type, QLatin1String("firmware"))) {
                readFirmware(reader);
                continue;
            }
            if (sameText(type, QLatin1String("software"))) {
                readSoftware(reader);
                continue;
            }
        }
        reader.skipCurrentElement();
    }
}

void UpdateItemList::readFirmware(QXmlStreamReader& reader)
{
    const QString key = attribute(reader, QStringLiteral("key"));
    if (key.contains(QLatin1Char('+'))) {
        const QStringList kinds = key.split(QLatin1Char('+'), Qt::SkipEmptyParts);
        QStringList names;
        QString kindText;
        QString versionText;
        for (int k = 1; k <= kinds.size(); ++k) {
            const QString versionName = QStringLiteral("ver") + QString::number(k);
            const QString version = attribute(reader, versionName);
            if (isNewerFirmware(kinds[k - 1], version)) {
                names << versionName;
                kindText += kinds[k - 1] + QLatin1Char('/');
                versionText += version + QLatin1Char('/');
            }
        }
        if (names.isEmpty()) {
            reader.skipCurrentElement();
            return;
        }
        const QString name = attribute(reader, QStringLiteral("name"));
        UpdateItem item = readItem(reader, names, true);
        item.flags.name = !name.isEmpty() ? name
                                          : QCoreApplication::translate("UpdateItemList", "Firmware (") +
                                                kindText.chopped(1) + QLatin1Char(')');
        item.version = versionText.chopped(1);
        item.flags.isFirmware = true;
        append(std::move(item), reader);
        return;
    }

    const QString version = attribute(reader, QStringLiteral("ver"));
    if (!isNewerFirmware(key, version)) {
        reader.skipCurrentElement();
        return;
    }
    const QString name = attribute(reader, QStringLiteral("name"));
    UpdateItem item = readItem(reader, QStringList(), true);
    item.flags.name = name.isEmpty() ? key : name;
    item.version = version;
    item.flags.isFirmware = true;
    append(std::move(item), reader);
}

void UpdateItemList::readSoftware(QXmlStreamReader& reader)
{
    const QString key = attribute(reader, QStringLiteral("key"));
    const bool tools = sameText(key, QLatin1String("Tools"));
    const bool driver = !tools && sameText(key, QLatin1String("Driver"));
    if (!tools && !driver) {
        reader.skipCurrentElement();
        return;
    }
    const QString version = attribute(reader, QStringLiteral("ver"));
    QStringList names;
    if (driver) {
        if (parseVersion(version) <= m_installed[kDriverVersion]) {
            reader.skipCurrentElement();
            return;
        }
    } else {
        if (parseVersion(attribute(reader, QStringLiteral("ver1"))) > m_installed[kDriverVersion]) {
            names << QStringLiteral("ver1");
        }
        if (parseVersion(attribute(reader, QStringLiteral("ver2"))) > m_installed[kApplicationsVersion]) {
            names << QStringLiteral("ver2");
        }
        if (names.isEmpty()) {
            reader.skipCurrentElement();
            return;
        }
    }
    const QString name = attribute(reader, QStringLiteral("name"));
    UpdateItem item = readItem(reader, names, false);
    item.flags.name = name.isEmpty() ? key : name;
    item.version = version;
    append(std::move(item), reader);
}

UpdateItem UpdateItemList::readItem(QXmlStreamReader& reader, const QStringList& names, bool firmware)
{
    UpdateItem item;
    QString fileEnglish;
    QString notesEnglish;
    while (reader.readNextStartElement()) {
        const QStringView element = reader.name();
        const bool file = element == QLatin1String("file");
        if (file || element == QLatin1String("releaseNotes")) {
            const QString language = attribute(reader, QStringLiteral("lang"));
            QString& url = file ? item.fileUrl : item.releaseNotesUrl;
            QString& english = file ? fileEnglish : notesEnglish;
            if (language.isEmpty() || language.compare(m_language, Qt::CaseInsensitive) == 0) {
                url = reader.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
            } else if (sameText(language, QLatin1String("en"))) {
                english = reader.readElementText(QXmlStreamReader::SkipChildElements).trimmed();
            } else {
                reader.skipCurrentElement();
            }
        } else if (element == QLatin1String("flag")) {
            matchVersionRule(reader, 0, item.flags);
        } else if (names.contains(element.toString())) {
            const uint32_t installed = installedVersionFor(element.toString(), firmware);
            while (reader.readNextStartElement()) {
                if (reader.name() == QLatin1String("flag")) {
                    matchVersionRule(reader, installed, item.flags);
                } else {
                    reader.skipCurrentElement();
                }
            }
        } else {
            reader.skipCurrentElement();
        }
    }
    if (item.fileUrl.isEmpty()) {
        item.fileUrl = fileEnglish;
    }
    if (item.releaseNotesUrl.isEmpty()) {
        item.releaseNotesUrl = notesEnglish;
    }
    // Only http, https and ftp addresses go further; an item without a usable file is counted, not kept.
    item.fileUrl = UpdateUrl::checked(item.fileUrl);
    item.releaseNotesUrl = UpdateUrl::checked(item.releaseNotesUrl);
    return item;
}

void UpdateItemList::matchVersionRule(QXmlStreamReader& reader, uint32_t installed, UpdateFlags& flags)
{
    static const QLatin1String kRules[] = {QLatin1String("gt"), QLatin1String("ge"), QLatin1String("lt"),
                                           QLatin1String("le"), QLatin1String("eq")};
    const QXmlStreamAttributes attributes = reader.attributes();
    bool holds = true;
    for (int rule = 0; rule < 5; ++rule) {
        if (!attributes.hasAttribute(kRules[rule])) {
            continue;
        }
        const uint32_t v = parseVersion(attributes.value(kRules[rule]));
        switch (rule) {
        case 0:
            holds = installed > v;
            break;
        case 1:
            holds = installed >= v;
            break;
        case 2:
            holds = installed < v;
            break;
        case 3:
            holds = installed <= v;
            break;
        default:
            holds = installed == v;
            break;
        }
        break;
    }
    if (!holds) {
        reader.skipCurrentElement();
        return;
    }
    readFlag(reader, flags);
}

void UpdateItemList::readFlag(QXmlStreamReader& reader, UpdateFlags& flags)
{
    while (reader.readNextStartElement()) {
        const QStringView element = reader.name();
        if (element == QLatin1String("packNo")) {
            int number = 0;
            if (readDecimal(reader, number)) {
                flags.packageNumbers.append(number);
                flags.flags |= UpdateFlags::HasPackageNumbers;
            }
        } else if (element == QLatin1String("group")) {
            readGroup(reader, flags);
        } else if (element == QLatin1String("manual")) {
            flags.flags |= UpdateFlags::ManualOnly;
            reader.skipCurrentElement();
        } else {
            reader.skipCurrentElement();
        }
    }
}

void UpdateItemList::readGroup(QXmlStreamReader& reader, UpdateFlags& flags)
{
    int number = -1;
    int order = -1;
    while (reader.readNextStartElement()) {
        const QStringView element = reader.name();
        bool valid = false;
        if (element == QLatin1String("no")) {
            valid = readDecimal(reader, number);
        } else if (element == QLatin1String("order")) {
            valid = readDecimal(reader, order);
        } else {
            reader.skipCurrentElement();
        }
        if (valid && number != -1 && order != -1) {
            if (!flags.groups.contains(number)) {
                flags.groups.insert(number, order);
            }
            flags.flags |= UpdateFlags::HasGroups;
        }
    }
}

bool UpdateItemList::isNewerFirmware(const QString& kind, const QString& version) const
{
    static const QLatin1String kKinds[] = {QLatin1String("Boot"), QLatin1String("Main"),
                                           QLatin1String("Sub")};
    for (int index = 0; index < 3; ++index) {
        if (sameText(kind, kKinds[index])) {
            return parseVersion(version) > m_installed[static_cast<size_t>(index)];
        }
    }
    return false;
}

uint32_t UpdateItemList::installedVersionFor(const QString& name, bool firmware) const
{
    bool ok = false;
    const int n = name.mid(3).toInt(&ok, 10);
    if (!ok) {
        return 0;
    }
    if (firmware) {
        return n >= 1 && n <= 3 ? m_installed[static_cast<size_t>(n - 1)] : 0;
    }
    if (n == 1) {
        return m_installed[kDriverVersion];
    }
    return n == 2 ? m_installed[kApplicationsVersion] : 0;
}

void UpdateItemList::append(UpdateItem item, const QXmlStreamReader& reader)
{
    // An updater cut off by an error in the document is not complete.
    if (reader.hasError() || count() >= kMaxItems) {
        return;
    }
    if (item.fileUrl.isEmpty()) {
        ++m_refused;
        return;
    }
    m_items.push_back(std::make_unique<UpdateItem>(std::move(item)));
}
