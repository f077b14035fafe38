// Builds the settings dialog from its dialog-unit layout and converts between the controls
// and the settings record: sliders in metres and inverted volumes, lists indexed by code.
#include "ConfigDialog.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShortcut>
#include <QSlider>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "KVXConf.h"
#include "ToolIcon.h"
#include "ToolPlatform.h"

namespace {

const QSize kDialogUnits(311, 333);

// cameraFar is stored in world units; the slider shows metres.
constexpr int kWorldUnitsPerMetre = 50;
constexpr int kCameraMinMetres = 1000;
constexpr int kCameraMaxMetres = 4000;
// Volumes run from 0 to the mixer's full volume; the sliders show them upside down.
constexpr int kFullVolume = 128;
// The written revision number of the settings file.
constexpr int32_t kConfigRevision = 32;

// The error texts read the same in every language.
const char* const kReadError = QT_TRANSLATE_NOOP("ConfigDialog", "read_config_file error");
const char* const kWriteError = QT_TRANSLATE_NOOP("ConfigDialog", "write_config_file error");

// A failed save says, in the player's language, why, that the old settings are still there, and
// which file it was.
QString writeErrorText(ConfigWriteError why) {
    QString reason;
    switch (why) {
        case ConfigWriteError::NoRoom:
            reason = ConfigDialog::tr("The settings were not saved: there is no room left on the disk. "
                                      "The settings file was left as it was.");
            break;
        case ConfigWriteError::NotAFile:
            reason = ConfigDialog::tr("The settings were not saved: something other than a file (a folder, a named "
                                      "pipe or a device) stands where the settings file belongs. It was left as it was.");
            break;
        case ConfigWriteError::NoPermission:
            reason = ConfigDialog::tr("The settings were not saved: the settings file or its folder may not be "
                                      "written. The settings file was left as it was.");
            break;
        case ConfigWriteError::None:
        case ConfigWriteError::Other:
            reason = ConfigDialog::tr("The settings were not saved: the settings file could not be written. "
                                      "It was left as it was.");
            break;
    }
    const QString path = QFileInfo(QFile::decodeName(configFilePath().c_str())).absoluteFilePath();
    return ConfigDialog::tr(kWriteError) + QStringLiteral("\n\n") + reason + QLatin1Char('\n') +
           ConfigDialog::tr("Settings file: %1").arg(path);
}

// One race control: its row label, its two settings fields, and whether the keyboard list
// offers the space bar (only the drive mode switch and the forced retire do).
struct ControlRow {
    const char* label;
    const char* keyboardName;
    const char* padName;
    int32_t KVXConf::*keyboard;
    int32_t KVXConf::*pad;
    bool offersSpace;
};

const ControlRow kControlRows[ConfigDialog::kControlCount] = {
    {QT_TRANSLATE_NOOP("ConfigDialog", "Nose up"), "upKb", "upPad", &KVXConf::upKb, &KVXConf::upPad, false},
    {QT_TRANSLATE_NOOP("ConfigDialog", "Nose down"), "downKb", "downPad", &KVXConf::downKb, &KVXConf::downPad, false},
    {QT_TRANSLATE_NOOP("ConfigDialog", "Nose left"), "leftKb", "leftPad", &KVXConf::leftKb, &KVXConf::leftPad, false},
    {QT_TRANSLATE_NOOP("ConfigDialog", "Nose right"), "rightKb", "rightPad", &KVXConf::rightKb, &KVXConf::rightPad, false},
    {QT_TRANSLATE_NOOP("ConfigDialog", "Main engine"), "fwKb", "fwPad", &KVXConf::fwKb, &KVXConf::fwPad, false},
    {QT_TRANSLATE_NOOP("ConfigDialog", "Brake engine"), "brkKb", "brkPad", &KVXConf::brkKb, &KVXConf::brkPad, false},
    {QT_TRANSLATE_NOOP("ConfigDialog", "Drive mode"), "modeSelKb", "modeSelPad", &KVXConf::modeSelKb, &KVXConf::modeSelPad, true},
    {QT_TRANSLATE_NOOP("ConfigDialog", "Forced retire"), "retireKb", "retirePad", &KVXConf::retireKb, &KVXConf::retirePad, true},
};

// Dialog-unit rows of the key assignment: lists start at y 138, 12 units apart; labels sit
// 3 units lower so their text lines up with the list text.
constexpr int kFirstRowY = 138;
constexpr int kRowPitch = 12;

struct GroupText {
    const char* text;
    QRect units;
};

const GroupText kGroups[] = {
    {QT_TRANSLATE_NOOP("ConfigDialog", "Display mode"), QRect(6, 6, 300, 30)},
    {QT_TRANSLATE_NOOP("ConfigDialog", "Image quality"), QRect(6, 36, 300, 36)},
    {QT_TRANSLATE_NOOP("ConfigDialog", "Camera (drawing range)"), QRect(6, 72, 300, 42)},
    {QT_TRANSLATE_NOOP("ConfigDialog", "Key assignment"), QRect(6, 114, 300, 126)},
    {QT_TRANSLATE_NOOP("ConfigDialog", "Music and effects"), QRect(6, 240, 300, 66)},
};

struct StaticText {
    const char* text;
    QRect units;
    bool wraps;
};

// Texts that stand alone; a one-line text is as wide as the room before its neighbour.
// All texts are written in English and shown through tr() in the user's language.
const StaticText kTexts[] = {
    {QT_TRANSLATE_NOOP("ConfigDialog", "Play in a window or on the full screen."), QRect(200, 18, 100, 16), true},
    {QT_TRANSLATE_NOOP("ConfigDialog", "Softens jagged pixel edges. Turning it on raises the drawing load."), QRect(150, 48, 144, 18), true},
    {QT_TRANSLATE_NOOP("ConfigDialog", "1000m"), QRect(12, 102, 24, 8), false},
    {QT_TRANSLATE_NOOP("ConfigDialog", "4000m"), QRect(108, 102, 24, 8), false},
    {QT_TRANSLATE_NOOP("ConfigDialog", "Sets how far the camera draws. The farther it draws, the higher the load."), QRect(150, 84, 144, 18), true},
    {QT_TRANSLATE_NOOP("ConfigDialog", "Keyboard"), QRect(72, 126, 36, 8), false},
    {QT_TRANSLATE_NOOP("ConfigDialog", "Joypad"), QRect(111, 126, 39, 8), false},
    {QT_TRANSLATE_NOOP("ConfigDialog", "Assigns the race controls."), QRect(150, 138, 144, 8), true},
    {QT_TRANSLATE_NOOP("ConfigDialog", "Each control can be assigned on the keyboard and on the pad."), QRect(150, 150, 144, 18), true},
    // The drive modes by the names the race shows them under, MANUAL and ASSISTED; only ASSISTED
    // fires the engines on steering.
    {QT_TRANSLATE_NOOP("ConfigDialog", "The nose turns four ways; the main and brake engines fire on their own keys."),
     QRect(150, 168, 144, 18), true},
    {QT_TRANSLATE_NOOP("ConfigDialog", "Drive mode switches between MANUAL and ASSISTED, where steering fires both engines too."),
     QRect(150, 186, 144, 18), true},
    {QT_TRANSLATE_NOOP("ConfigDialog", "Forced retire in a race returns you to the game menu at once, and a retirement fine is charged."),
     QRect(150, 204, 144, 30), true},
    {QT_TRANSLATE_NOOP("ConfigDialog", "High"), QRect(72, 258, 36, 8), false},
    {QT_TRANSLATE_NOOP("ConfigDialog", "Low"), QRect(72, 282, 36, 8), false},
    {QT_TRANSLATE_NOOP("ConfigDialog", "Music"), QRect(24, 294, 21, 8), false},
    {QT_TRANSLATE_NOOP("ConfigDialog", "Effects"), QRect(45, 294, 27, 8), false},
    {QT_TRANSLATE_NOOP("ConfigDialog", "Sets the volume of the music and the sound effects."), QRect(150, 258, 144, 18), true},
};

struct WindowSizeItem {
    const char* text;
    int scale;  // windowScale in the settings file
};

const WindowSizeItem kWindowSizes[] = {
    {QT_TRANSLATE_NOOP("ConfigDialog", "1x"), 100},
    {QT_TRANSLATE_NOOP("ConfigDialog", "1.5x"), 150},
    {QT_TRANSLATE_NOOP("ConfigDialog", "2x"), 200},
    {QT_TRANSLATE_NOOP("ConfigDialog", "Largest"), KVXConf::kWindowScaleFit},
};

// The game's window for a window size on a screen whose free area is `room`, as the game sizes it:
// the picture enlarged by the chosen factor, but never beyond what the area holds below a title
// bar, and never below 1x.
constexpr int kPictureWidth = 1024;
constexpr int kPictureHeight = 768;
constexpr int kTitleBarRoom = 48;

QSize gameWindowSize(int scale, const QSize& room) {
    const double fits = std::min(double(room.width()) / kPictureWidth,
                                 double(std::max(0, room.height() - kTitleBarRoom)) / kPictureHeight);
    const double factor = std::max(1.0, std::min(scale > 0 ? scale / 100.0 : fits, fits));
    return QSize(int(std::lround(kPictureWidth * factor)), int(std::lround(kPictureHeight * factor)));
}

// Keyboard list items, index = keyboard code of the race controls.
QStringList keyboardItems(bool offersSpace) {
    QStringList items;
    for (char c = 'A'; c <= 'Z'; ++c) items << QString(QChar(c));
    for (char c = '0'; c <= '9'; ++c) items << QString(QChar(c));
    items << QStringLiteral("←") << QStringLiteral("↑") << QStringLiteral("→") << QStringLiteral("↓");
    if (offersSpace) items << QStringLiteral("SPACE");
    return items;
}

// Pad list items, index = pad code: the stick's four directions, then buttons 0 to 11.
QStringList padItems() {
    QStringList items{ConfigDialog::tr("Up"), ConfigDialog::tr("Down"), ConfigDialog::tr("Left"),
                      ConfigDialog::tr("Right")};
    for (int button = 0; button <= 11; ++button) items << ConfigDialog::tr("Button %1").arg(button);
    return items;
}

// A Japanese-capable face at the desktop's size (9 points at the least).
QFont dialogFont() {
    QFont font = QApplication::font();
    font.setFamilies({QStringLiteral("VL PGothic"), QStringLiteral("VL Gothic"), QStringLiteral("Noto Sans CJK JP"),
                      QStringLiteral("IPAPGothic"), QStringLiteral("Droid Sans Fallback")});
    if (font.pointSizeF() < 9.0) font.setPointSizeF(9.0);
    return font;
}

// Slider position for a value, clamped to the slider's range (no overflow for any value).
int sliderPosition(const QSlider* slider, double value) {
    return static_cast<int>(std::clamp(value, double(slider->minimum()), double(slider->maximum())));
}

// The list item for a stored code; a code the list does not offer chooses no item.
void chooseItem(QComboBox* list, int32_t code) {
    list->setCurrentIndex(code >= 0 && code < list->count() ? code : -1);
}

QSlider* makeVolumeSlider(QWidget* parent, const char* name) {
    auto* slider = new QSlider(Qt::Vertical, parent);
    slider->setObjectName(QLatin1String(name));
    slider->setRange(0, kFullVolume);
    slider->setPageStep(16);
    // Position 0 (full volume) at the top, and the arrow keys and wheel move the handle the way they point.
    slider->setInvertedAppearance(true);
    slider->setInvertedControls(true);
    return slider;
}

QPushButton* makeButton(QWidget* parent, const char* name, const QString& text) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    // Return must not set off a button the user has not chosen (least of all the game start).
    button->setAutoDefault(false);
    return button;
}

}  // namespace

ConfigDialog::ConfigDialog(ToolPlatform& platform, QWidget* parent) : QDialog(parent), platform_(platform) {
    setWindowTitle(tr("VantrelConfig"));
    setWindowIcon(ToolIcon::create());
    setFont(dialogFont());
    buildControls();
    buildWindowMenu();
    layout_.apply(this, kDialogUnits);
}

void ConfigDialog::buildControls() {
    // Group boxes first, so that they lie beneath the controls drawn over them.
    for (const GroupText& group : kGroups) {
        auto* box = new QGroupBox(tr(group.text), this);
        // The frame line runs through the middle of the title, so the box's top edge is the
        // top of its title and the controls inside keep their distance from the line.
        box->setStyleSheet(QStringLiteral(
            "QGroupBox { border: 1px solid palette(mid); border-radius: 3px; margin-top: 0.5em; }"
            "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
            " left: 6px; padding: 0px 2px; }"));
        layout_.add(box, group.units, false);
    }
    for (const StaticText& text : kTexts) {
        auto* label = new QLabel(tr(text.text), this);
        label->setWordWrap(text.wraps);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        layout_.add(label, text.units);
        if (!displayText_) displayText_ = label;  // the first: the display mode's explanation
    }
    displayText_->setObjectName(QStringLiteral("displayModeText"));
    for (int row = 0; row < kControlCount; ++row) {
        auto* label = new QLabel(tr(kControlRows[row].label), this);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        layout_.add(label, QRect(18, kFirstRowY + 3 + row * kRowPitch, 54, 8));
    }

    // Focusable controls in reading order, which is also the tab order.
    auto* window = new QRadioButton(tr("Window"), this);
    window->setObjectName(QStringLiteral("windowRadio"));
    auto* fullScreen = new QRadioButton(tr("Full screen"), this);
    fullScreen->setObjectName(QStringLiteral("fullScreenRadio"));
    displayMode_ = new QButtonGroup(this);
    displayMode_->addButton(window, 0);
    displayMode_->addButton(fullScreen, 1);
    // The full screen button and the check box reach a little into the empty space to their
    // right, so that their texts fit in every language without widening the whole dialog.
    layout_.add(window, QRect(18, 18, 41, 10));
    layout_.add(fullScreen, QRect(78, 18, 54, 10));

    // The window's size beside the display mode: the game's picture shown 1x, 1.5x, 2x, or in the
    // largest window the screen holds. Full screen always fills the screen, so the list rests then.
    windowSize_ = new QComboBox(this);
    windowSize_->setObjectName(QStringLiteral("windowSizeList"));
    for (const WindowSizeItem& item : kWindowSizes) windowSize_->addItem(tr(item.text), item.scale);
    windowSize_->setToolTip(tr("Window size: the picture enlarged 1x, 1.5x or 2x, or as large as the screen holds."));
    layout_.add(windowSize_, QRect(144, 16, 50, 12));
    connect(window, &QRadioButton::toggled, windowSize_, &QWidget::setEnabled);
    connect(window, &QRadioButton::toggled, this, &ConfigDialog::updateWindowSizeNote);
    connect(windowSize_, &QComboBox::currentIndexChanged, this, &ConfigDialog::updateWindowSizeNote);

    antiAlias_ = new QCheckBox(tr("Anti-aliasing"), this);
    antiAlias_->setObjectName(QStringLiteral("antiAliasCheck"));
    layout_.add(antiAlias_, QRect(18, 50, 60, 10));

    // Without a graphics card the game leaves anti-aliasing off unless this is ticked too.
    antiAliasOnSoftware_ = new QCheckBox(tr("Also without a graphics card"), this);
    antiAliasOnSoftware_->setObjectName(QStringLiteral("antiAliasOnSoftwareCheck"));
    const QString cost = tr("Without a graphics card (software OpenGL) anti-aliasing about halves the frame rate, "
                            "so the game draws without it there unless this box is ticked.");
    antiAliasOnSoftware_->setToolTip(cost);
    antiAlias_->setToolTip(cost);
    layout_.add(antiAliasOnSoftware_, QRect(18, 60, 126, 10));
    connect(antiAlias_, &QCheckBox::toggled, antiAliasOnSoftware_, &QWidget::setEnabled);

    camera_ = new QSlider(Qt::Horizontal, this);
    camera_->setObjectName(QStringLiteral("cameraSlider"));
    camera_->setRange(kCameraMinMetres, kCameraMaxMetres);
    camera_->setPageStep(100);
    layout_.add(camera_, QRect(12, 84, 120, 18), false);

    const QStringList pads = padItems();
    for (int row = 0; row < kControlCount; ++row) {
        const ControlRow& control = kControlRows[row];
        const int y = kFirstRowY + row * kRowPitch;

        keyboardLists_[row] = new QComboBox(this);
        keyboardLists_[row]->setObjectName(QLatin1String(control.keyboardName));
        keyboardLists_[row]->addItems(keyboardItems(control.offersSpace));
        keyboardLists_[row]->setCurrentIndex(-1);
        layout_.add(keyboardLists_[row], QRect(72, y, 30, 12));

        padLists_[row] = new QComboBox(this);
        padLists_[row]->setObjectName(QLatin1String(control.padName));
        padLists_[row]->addItems(pads);
        padLists_[row]->setCurrentIndex(-1);
        // Wide enough for "Button 11"; the column keeps 3 units from either neighbour.
        layout_.add(padLists_[row], QRect(105, y, 41, 12));
    }

    music_ = makeVolumeSlider(this, "musicSlider");
    layout_.add(music_, QRect(24, 252, 18, 42), false);
    effects_ = makeVolumeSlider(this, "effectSlider");
    layout_.add(effects_, QRect(48, 252, 18, 42), false);

    QPushButton* start = makeButton(this, "startGameButton", tr("Start with these settings"));
    layout_.add(start, QRect(90, 312, 84, 18));
    QPushButton* save = makeButton(this, "saveButton", tr("Save"));
    layout_.add(save, QRect(216, 312, 42, 18));
    QPushButton* close = makeButton(this, "closeButton", tr("Close"));
    layout_.add(close, QRect(264, 312, 42, 18));

    connect(start, &QPushButton::clicked, this, &ConfigDialog::saveAndStartGame);
    connect(save, &QPushButton::clicked, this, &ConfigDialog::saveSettings);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
}

void ConfigDialog::buildWindowMenu() {
    // X11 window managers keep the system menu to themselves, so the dialog offers its own
    // window menu: close, a separator and the about item, which does nothing when chosen.
    windowMenu_ = new QMenu(this);
    windowMenu_->setObjectName(QStringLiteral("windowMenu"));
    windowMenu_->setSeparatorsCollapsible(false);
    windowMenu_->setFont(font());  // a menu is a window of its own and does not inherit the font
    QAction* close = windowMenu_->addAction(tr("&Close"));
    connect(close, &QAction::triggered, this, &QDialog::reject);
    windowMenu_->addSeparator();
    QAction* about = windowMenu_->addAction(tr("&About vantrelConfigMfc..."));
    about->setObjectName(QStringLiteral("aboutAction"));

    auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this);
    connect(shortcut, &QShortcut::activated, this, [this] { windowMenu_->popup(mapToGlobal(QPoint(0, 0))); });
}

void ConfigDialog::updateWindowSizeNote() {
    // A window size the screen cannot hold would give a smaller window without a word: the
    // explanation beside the list says so instead, with the size the window will have.
    const bool window = displayMode_->checkedId() == 0;
    const int scale = windowSize_->currentData().toInt();
    const QScreen* shown = screen();
    const QSize room = shown ? shown->availableGeometry().size() : QSize();
    const QSize wanted(kPictureWidth * scale / 100, kPictureHeight * scale / 100);
    const QSize given = gameWindowSize(scale, room);
    const bool limited = window && scale > 0 && shown && given.width() < wanted.width();
    displayText_->setText(limited ? tr("%1 does not fit this screen: the window is limited to %2 x %3.")
                                        .arg(windowSize_->currentText())
                                        .arg(given.width())
                                        .arg(given.height())
                                  : tr(kTexts[0].text));
}

void ConfigDialog::contextMenuEvent(QContextMenuEvent* event) {
    windowMenu_->popup(event->globalPos());
}

bool ConfigDialog::loadSettings() {
    if (read_config_file() != 0) {
        platform_.showError(this, tr(kReadError));
        return false;
    }
    displayMode_->button(kvxConf.fullScreen ? 1 : 0)->setChecked(true);
    windowSize_->setCurrentIndex(windowSize_->findData(knownWindowScale(kvxConf.windowScale)));
    windowSize_->setEnabled(!kvxConf.fullScreen);
    updateWindowSizeNote();
    antiAlias_->setChecked(kvxConf.antiAlias);
    antiAliasOnSoftware_->setChecked(kvxConf.antiAliasOnSoftware);
    antiAliasOnSoftware_->setEnabled(kvxConf.antiAlias);
    camera_->setValue(sliderPosition(camera_, std::trunc(double(kvxConf.cameraFar) / kWorldUnitsPerMetre)));
    music_->setValue(sliderPosition(music_, double(kFullVolume) - kvxConf.bgmVol));
    effects_->setValue(sliderPosition(effects_, double(kFullVolume) - kvxConf.seVol));
    for (int row = 0; row < kControlCount; ++row) {
        chooseItem(keyboardLists_[row], kvxConf.*kControlRows[row].keyboard);
        chooseItem(padLists_[row], kvxConf.*kControlRows[row].pad);
    }
    return true;
}

bool ConfigDialog::saveSettings() {
    kvxConf.fullScreen = displayMode_->checkedId() == 1;
    kvxConf.windowScale = windowSize_->currentData().toInt();
    kvxConf.antiAlias = antiAlias_->isChecked();
    kvxConf.antiAliasOnSoftware = antiAliasOnSoftware_->isChecked();
    kvxConf.rlvNum = kConfigRevision;
    kvxConf.cameraFar = static_cast<float>(camera_->value() * kWorldUnitsPerMetre);
    kvxConf.bgmVol = kFullVolume - music_->value();
    kvxConf.seVol = kFullVolume - effects_->value();
    for (int row = 0; row < kControlCount; ++row) {
        kvxConf.*kControlRows[row].keyboard = keyboardLists_[row]->currentIndex();  // -1 when none is chosen
        kvxConf.*kControlRows[row].pad = padLists_[row]->currentIndex();
    }
    ConfigWriteError why = ConfigWriteError::None;
    if (write_config_file(&why) != 0) {
        platform_.showError(this, writeErrorText(why));
        return false;
    }
    return true;
}

void ConfigDialog::saveAndStartGame() {
    saveSettings();
    // The game starts whether or not the save worked; a failed start is not reported.
    platform_.startGame();
    accept();
}
