// The configuration tool's texts in the user's language. English is the language of the
// sources; other languages come from the translations compiled into the program as Qt
// resources (":/i18n/vantrelconfig_<language>.qm"), so nothing has to be installed beside it.
#pragma once

#include <QLocale>
#include <QTranslator>

class ToolTranslation {
public:
    // Installs the translation for `locale` into the application for as long as this object
    // lives. A locale without a translation (English, C) keeps the English texts.
    explicit ToolTranslation(const QLocale& locale = QLocale::system());
    ~ToolTranslation();

    ToolTranslation(const ToolTranslation&) = delete;
    ToolTranslation& operator=(const ToolTranslation&) = delete;

    // True when a translation was found and installed.
    bool installed() const { return installed_; }

private:
    QTranslator translator_;
    bool installed_ = false;
};
