// The settings dialog of VantrelConfig: display, image quality, camera range, key and pad
// assignment and volumes, loaded from and saved to "kvx.conf" in the local folder.
#pragma once

#include <QDialog>

#include <array>

#include "DialogLayout.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QSlider;
class ToolPlatform;

class ConfigDialog : public QDialog {
    Q_OBJECT

public:
    // Number of race controls, each with a keyboard list and a pad list.
    static constexpr int kControlCount = 8;

    explicit ConfigDialog(ToolPlatform& platform, QWidget* parent = nullptr);

    // Reads the settings file into the controls. On failure shows "read_config_file error",
    // leaves the controls unloaded and returns false.
    bool loadSettings();

    // Writes the controls to the settings file. On failure shows "write_config_file error" with
    // the reason in the player's language and returns false; the old file is then left as it
    // was. The dialog stays open either way.
    bool saveSettings();

    // Saves, starts the game (even when the save failed) and closes the dialog.
    void saveAndStartGame();

    // The stand-in for the window's system menu (right click or Alt+Space).
    QMenu* windowMenu() const { return windowMenu_; }

    const DialogLayout& dialogLayout() const { return layout_; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void buildControls();
    void buildWindowMenu();
    // Shows beside the window size list when the chosen size is larger than the screen holds.
    void updateWindowSizeNote();

    ToolPlatform& platform_;
    DialogLayout layout_;

    QButtonGroup* displayMode_ = nullptr;  // id 0 window, 1 full screen
    QComboBox* windowSize_ = nullptr;      // item data: windowScale
    QLabel* displayText_ = nullptr;        // the display mode's explanation, or the window size note
    QCheckBox* antiAlias_ = nullptr;
    QCheckBox* antiAliasOnSoftware_ = nullptr;
    QSlider* camera_ = nullptr;            // metres, 1000 to 4000
    QSlider* music_ = nullptr;             // 0 at the top (loudest) to 128
    QSlider* effects_ = nullptr;
    std::array<QComboBox*, kControlCount> keyboardLists_{};
    std::array<QComboBox*, kControlCount> padLists_{};
    QMenu* windowMenu_ = nullptr;
};
