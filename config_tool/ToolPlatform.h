// What the configuration dialog asks of the desktop: error boxes and starting the game.
// The dialog goes through this interface so that tests can record both without a real
// message box (which would block) or a real process start.
#pragma once

class QString;
class QWidget;

class ToolPlatform {
public:
    virtual ~ToolPlatform() = default;

    // Shows an error box with the caption "Vantrel Error" over `owner` and waits for the user.
    virtual void showError(QWidget* owner, const QString& text) = 0;

    // Starts the game "./Vantrel" as an independent process. True when it started.
    virtual bool startGame() = 0;
};
