#include "mixer/app/shell/JapaneseTexts.h"

#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

void installJapaneseTranslations(QTranslator& qtTranslator, QTranslator& appTranslator)
{
    if (QLocale::system().language() != QLocale::Japanese) {
        return;
    }
    // Qt's own texts come from the system's Qt translations, the application's from its resources.
    if (qtTranslator.load(QStringLiteral("qt_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(&qtTranslator);
    }
    if (appTranslator.load(QStringLiteral(":/tr_ja.qm"))) {
        QCoreApplication::installTranslator(&appTranslator);
    }
    if (QFontDatabase::families().contains(QStringLiteral("Yu Gothic UI")) &&
        QApplication::font().family() == QStringLiteral("MS UI Gothic")) {
        QFont font = QApplication::font();
        font.setFamily(QStringLiteral("Yu Gothic UI"));
        QApplication::setFont(font);
    }
}
