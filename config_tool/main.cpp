// VantrelConfig: edits the game's settings in one dialog and can start the game.
#include <QApplication>

#include "ConfigDialog.h"
#include "DesktopToolPlatform.h"
#include "LocalFolder.h"
#include "ToolTranslation.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VantrelConfig"));
    // The dialog speaks the language of the system locale (LANG, LC_ALL): Japanese texts
    // under a Japanese locale, English otherwise.
    const ToolTranslation translation;

    settleLocalFolder();  // the settings the game reads: local/ here, or the user's copy for an install
    DesktopToolPlatform platform;
    ConfigDialog dialog(platform);
    QApplication::setWindowIcon(dialog.windowIcon());
    dialog.loadSettings();
    dialog.exec();  // the outcome is not needed: saving happens inside the dialog
    return 0;
}
