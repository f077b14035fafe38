// VantrelConfig: edits the game's settings in one dialog and can start the game.
#include <QApplication>

#include "ConfigDialog.h"
#include "DesktopToolPlatform.h"
#include "LocalFolder.h"
#include "TerminationWatch.h"
#include "ToolTranslation.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VantrelConfig"));
    // Asked to end (a logout, Ctrl+C, the window manager), the program closes as by its close
    // button, without saving, and ends with exit code 0 like the game. exit() leaves every event
    // loop, the dialog's and an open error box's alike.
    TerminationWatch termination;
    // The dialog speaks the language of the system locale (LANG, LC_ALL): Japanese texts
    // under a Japanese locale, English otherwise.
    const ToolTranslation translation;

    settleLocalFolder();  // the settings the game reads: local/ here, or the user's copy for an install
    DesktopToolPlatform platform;
    ConfigDialog dialog(platform);
    QObject::connect(&termination, &TerminationWatch::terminationRequested, &dialog, [&dialog] {
        dialog.reject();
        QCoreApplication::exit(0);
    });
    QApplication::setWindowIcon(dialog.windowIcon());
    dialog.loadSettings();
    dialog.exec();  // the outcome is not needed: saving happens inside the dialog
    return 0;
}
