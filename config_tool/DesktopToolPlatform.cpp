// Error boxes through QMessageBox; the game started in a process group of its own.
#include "DesktopToolPlatform.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QString>

#include "ProcessStart.h"

void DesktopToolPlatform::showError(QWidget* owner, const QString& text) {
    // The caption reads the same in every language.
    QMessageBox box(QMessageBox::Critical, QCoreApplication::translate("DesktopToolPlatform", "Vantrel Error"), text,
                    QMessageBox::Ok, owner);
    box.exec();
}

bool DesktopToolPlatform::startGame() {
    // The game runs from the same game folder as the tool (the working directory).
    return platform::startDetachedProcess("./Vantrel", "Vantrel");
}
