// The mixer's Japanese texts, for a system whose locale asks for Japanese.
#pragma once

class QTranslator;

// Installs Qt's own and the application's Japanese translations into the two translators when the
// system's locale is Japanese (LANG=ja_JP.UTF-8); nothing otherwise. The translators outlive the
// application's windows.
void installJapaneseTranslations(QTranslator& qtTranslator, QTranslator& appTranslator);
