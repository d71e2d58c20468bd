#include "mixer/app/widgets/ArtworkTable.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringList>
#include <QTextStream>

namespace ArtworkTable {

namespace {

// name <TAB> width <TAB> height <TAB> frames <TAB> kind ...; '#' starts a comment line.
QHash<QString, int> readTable()
{
    QHash<QString, int> frames;
    QFile file(QStringLiteral(":/images/artwork.tsv"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        return frames;
    }
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        const QStringList columns = line.split(QLatin1Char('\t'));
        bool ok = false;
        const int count = columns.size() > 3 ? columns[3].toInt(&ok) : 0;
        if (ok && count > 0) {
            frames.insert(columns[0], count);
        }
    }
    return frames;
}

} // namespace

int frames(const QString& resourcePath)
{
    static const QHash<QString, int> table = readTable();
    if (!resourcePath.startsWith(QLatin1String(":/images/"))) {
        return 0;
    }
    return table.value(QFileInfo(resourcePath).completeBaseName(), 0);
}

int buttonRows(const QString& resourcePath, bool fourRows)
{
    const int listed = frames(resourcePath);
    return listed > 0 ? listed : (fourRows ? 4 : 3);
}

} // namespace ArtworkTable
