#include "mixer/app/settings/MySettings.h"

#include "mixer/scenes/BoundedFile.h"
#include "platform/file/ReplacingFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace {

// Far beyond what the program keeps; a larger file is not this store's.
constexpr qint64 kMaxSize = 1024 * 1024;
const QString kGeneral = QStringLiteral("General");

QStringList& failures()
{
    static QStringList list;
    return list;
}

bool isPlainKeyChar(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' ||
           u == '-' || u == '.';
}

// Qt's key escapes: "/" as "\", other characters than letters, digits, "_", "-" and "." as %XX or %UXXXX.
QByteArray escapeKey(const QString& key)
{
    QByteArray out;
    for (QChar c : key) {
        if (c == QLatin1Char('/')) {
            out += '\\';
        } else if (isPlainKeyChar(c)) {
            out += char(c.unicode());
        } else if (c.unicode() <= 0xFF) {
            out += '%' + QByteArray::number(c.unicode(), 16).toUpper().rightJustified(2, '0');
        } else {
            out += "%U" + QByteArray::number(c.unicode(), 16).toUpper().rightJustified(4, '0');
        }
    }
    return out;
}

QString unescapeKey(const QByteArray& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\') {
            out += QLatin1Char('/');
        } else if (c == '%' && i + 5 < text.size() && text[i + 1] == 'U') {
            bool ok = false;
            const uint code = text.mid(i + 2, 4).toUInt(&ok, 16);
            out += ok ? QChar(char16_t(code)) : QChar(u'%');
            i += ok ? 5 : 0;
        } else if (c == '%' && i + 2 < text.size()) {
            bool ok = false;
            const uint code = text.mid(i + 1, 2).toUInt(&ok, 16);
            out += ok ? QChar(char16_t(code)) : QChar(u'%');
            i += ok ? 2 : 0;
        } else {
            out += QChar::fromLatin1(c);
        }
    }
    return out;
}

bool isHexDigit(char16_t u)
{
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

} // namespace

MySettings::MySettings() = default;

QString MySettings::fileName()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Zelvane/Panorel LX62.conf");
}

QString MySettings::takeFailures()
{
    // A full disk fails every write the same way: its reason is said once.
    failures().removeDuplicates();
    const QString text = failures().join(QLatin1Char('\n'));
    failures().clear();
    return text;
}

QString MySettings::fullKey(const QString& key) const
{
    QStringList parts = m_groups;
    parts.append(key);
    return parts.join(QLatin1Char('/'));
}

void MySettings::beginGroup(const QString& prefix)
{
    m_groups.append(prefix);
}

void MySettings::endGroup()
{
    if (!m_groups.isEmpty()) {
        m_groups.removeLast();
    }
}

QVariant MySettings::value(const QString& key, const QVariant& defaultValue) const
{
    const Entries entries = read();
    const auto found = entries.constFind(fullKey(key));
    return found == entries.cend() ? defaultValue : decodeValue(*found);
}

bool MySettings::contains(const QString& key) const
{
    return read().contains(fullKey(key));
}

bool MySettings::setValue(const QString& key, const QVariant& value)
{
    return setValues({{key, value}});
}

bool MySettings::setValues(const QList<QPair<QString, QVariant>>& values)
{
    Entries entries = read();
    bool changed = false;
    for (const auto& [key, value] : values) {
        const QByteArray text = encodeValue(value);
        const auto found = entries.constFind(fullKey(key));
        if (found == entries.cend() || *found != text) {
            entries.insert(fullKey(key), text);
            changed = true;
        }
    }
    return !changed || write(entries);
}

bool MySettings::clear()
{
    return read().isEmpty() || write({});
}

MySettings::Entries MySettings::read()
{
    const lx62::scenes::BoundedFileRead file = lx62::scenes::readBoundedFile(fileName(), kMaxSize);
    return file.bytes ? parse(*file.bytes) : Entries();
}

bool MySettings::write(const Entries& entries)
{
    const QString path = fileName();
    QDir().mkpath(QFileInfo(path).absolutePath());
    const QByteArray document = serialize(entries);
    const lx62::file::WriteError failed =
        lx62::file::replaceFile(QFile::encodeName(path).toStdString(), document);
    if (failed) {
        failures().append(QString::fromLocal8Bit(failed.text));
        return false;
    }
    return true;
}

MySettings::Entries MySettings::parse(const QByteArray& document)
{
    Entries entries;
    QString section;
    for (QByteArray line : document.split('\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#')) {
            continue;
        }
        if (line.startsWith('[')) {
            const qsizetype end = line.indexOf(']');
            section = unescapeKey(line.mid(1, end < 0 ? -1 : end - 1).trimmed());
            if (section.compare(kGeneral, Qt::CaseInsensitive) == 0) {
                section.clear();
            }
            continue;
        }
        const qsizetype equals = line.indexOf('=');
        if (equals <= 0) {
            continue;
        }
        const QString key = unescapeKey(line.left(equals).trimmed());
        entries.insert(section.isEmpty() ? key : section + QLatin1Char('/') + key,
                       line.mid(equals + 1).trimmed());
    }
    return entries;
}

QByteArray MySettings::serialize(const Entries& entries)
{
    // Keys without a group in "General" first, then one section per first part, as Qt writes them.
    QMap<QString, QList<QPair<QString, QByteArray>>> sections;
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
        const qsizetype slash = it.key().indexOf(QLatin1Char('/'));
        const QString section = slash < 0 ? QString() : it.key().left(slash);
        sections[section].append({slash < 0 ? it.key() : it.key().mid(slash + 1), it.value()});
    }
    QByteArray out;
    for (auto it = sections.cbegin(); it != sections.cend(); ++it) {
        if (!out.isEmpty()) {
            out += '\n';
        }
        const bool general = it.key().isEmpty();
        out += '[' +
               (general ? kGeneral.toLatin1()
                        : (it.key() == kGeneral ? QByteArray("%") : QByteArray()) + escapeKey(it.key())) +
               "]\n";
        for (const auto& [key, text] : it.value()) {
            out += escapeKey(key) + '=' + text + '\n';
        }
    }
    return out;
}

QVariant MySettings::decodeValue(const QByteArray& text)
{
    const QString source = QString::fromUtf8(text);
    QString out;
    bool quoted = false;
    qsizetype keepTo = 0; // the value ends after the last quoted character or non-space
    for (qsizetype i = 0; i < source.size(); ++i) {
        const char16_t c = source[i].unicode();
        if (c == '"') {
            quoted = !quoted;
            keepTo = out.size();
            continue;
        }
        if (!quoted && c == ';') {
            break;
        }
        if (c == '\\' && i + 1 < source.size()) {
            const char16_t e = source[++i].unicode();
            static const QString simple = QStringLiteral("abfnrtv");
            static const QString meant = QStringLiteral("\a\b\f\n\r\t\v");
            if (const qsizetype at = simple.indexOf(QChar(e)); at >= 0) {
                out += meant[at];
            } else if (e == 'x') {
                uint code = 0;
                while (i + 1 < source.size() && isHexDigit(source[i + 1].unicode())) {
                    code = code * 16 + uint(QString(source[++i]).toUInt(nullptr, 16));
                }
                out += QChar(char16_t(code));
            } else if (e >= '0' && e <= '7') {
                uint code = e - '0';
                for (int n = 0;
                     n < 2 && i + 1 < source.size() && source[i + 1] >= u'0' && source[i + 1] <= u'7'; ++n) {
                    code = code * 8 + (source[++i].unicode() - '0');
                }
                out += QChar(char16_t(code));
            } else {
                out += QChar(e);
            }
            keepTo = out.size();
            continue;
        }
        if (quoted || (c != ' ' && c != '\t')) {
            out += QChar(c);
            keepTo = out.size();
        } else if (!out.isEmpty()) {
            out += QChar(c);
        }
    }
    out.truncate(keepTo);
    if (out == QStringLiteral("@Invalid()")) {
        return QVariant();
    }
    return out.startsWith(QStringLiteral("@@")) ? QVariant(out.mid(1)) : QVariant(out);
}

QByteArray MySettings::encodeValue(const QVariant& value)
{
    QString text = value.toString();
    if (text.startsWith(QLatin1Char('@'))) {
        text.prepend(QLatin1Char('@'));
    }
    const bool plain = std::all_of(text.cbegin(), text.cend(),
                                   [](QChar c) {
                                       return c.unicode() >= 0x20 && c.unicode() != 0x7F &&
                                              !QStringLiteral("\"\\;,=#[]").contains(c);
                                   }) &&
                       !text.startsWith(QLatin1Char(' ')) && !text.endsWith(QLatin1Char(' '));
    if (plain) {
        return text.toUtf8();
    }
    QByteArray out = "\"";
    bool escapeHex = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        const bool hexAfterEscape = escapeHex && isHexDigit(u);
        escapeHex = false;
        if (u == '"' || u == '\\') {
            out += '\\' + QByteArray(1, char(u));
        } else if (u == '\n') {
            out += "\\n";
        } else if (u == '\t') {
            out += "\\t";
        } else if (u == '\r') {
            out += "\\r";
        } else if (u < 0x20 || u == 0x7F || hexAfterEscape) {
            out += "\\x" + QByteArray::number(u, 16);
            escapeHex = true;
        } else {
            const qsizetype units = c.isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
            out += text.mid(i, units).toUtf8();
            i += units - 1;
        }
    }
    return out + '"';
}
