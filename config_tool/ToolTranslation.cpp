// Finds the compiled-in translation for a locale's user interface languages and installs it.
#include "ToolTranslation.h"

#include <QCoreApplication>

ToolTranslation::ToolTranslation(const QLocale& locale) {
    // Tries "vantrelconfig_ja_JP.qm", then "vantrelconfig_ja.qm" and so on for each of the
    // locale's languages in order of preference.
    if (translator_.load(locale, QStringLiteral("vantrelconfig"), QStringLiteral("_"), QStringLiteral(":/i18n"))) {
        installed_ = QCoreApplication::installTranslator(&translator_);
    }
}

ToolTranslation::~ToolTranslation() {
    if (installed_) QCoreApplication::removeTranslator(&translator_);
}
