// The real desktop behind the configuration dialog: Qt message boxes and posix_spawn.
#pragma once

#include "ToolPlatform.h"

class DesktopToolPlatform : public ToolPlatform {
public:
    void showError(QWidget* owner, const QString& text) override;
    bool startGame() override;
};
