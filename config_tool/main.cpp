// VantrelConfig: edits the game's settings in one dialog and can start the game.
#include <QApplication>

#include "ConfigDialog.h"
#include "DesktopToolPlatform.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VantrelConfig"));

    DesktopToolPlatform platform;
    ConfigDialog dialog(platform);
    QApplication::setWindowIcon(dialog.windowIcon());
    dialog.loadSettings();
    dialog.exec();  // the outcome is not needed: saving happens inside the dialog
    return 0;
}
