// Builds the settings dialog from its dialog-unit layout and converts between the controls
// and the settings record: sliders in metres and inverted volumes, lists indexed by code.
#include "ConfigDialog.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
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

const char* const kReadError = "read_config_file error";
const char* const kWriteError = "write_config_file error";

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
    {"船体を上に回転", "upKb", "upPad", &KVXConf::upKb, &KVXConf::upPad, false},
    {"船体を下に回転", "downKb", "downPad", &KVXConf::downKb, &KVXConf::downPad, false},
    {"船体を左に回転", "leftKb", "leftPad", &KVXConf::leftKb, &KVXConf::leftPad, false},
    {"船体を右に回転", "rightKb", "rightPad", &KVXConf::rightKb, &KVXConf::rightPad, false},
    {"推進エンジン", "fwKb", "fwPad", &KVXConf::fwKb, &KVXConf::fwPad, false},
    {"ブレーキエンジン", "brkKb", "brkPad", &KVXConf::brkKb, &KVXConf::brkPad, false},
    {"操作モード変更", "modeSelKb", "modeSelPad", &KVXConf::modeSelKb, &KVXConf::modeSelPad, true},
    {"強制リタイヤ", "retireKb", "retirePad", &KVXConf::retireKb, &KVXConf::retirePad, true},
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
    {"表示モード", QRect(6, 6, 300, 30)},
    {"画質設定", QRect(6, 36, 300, 36)},
    {"カメラ設定（描画範囲）", QRect(6, 72, 300, 42)},
    {"キー割り当て", QRect(6, 114, 300, 126)},
    {"BGM・効果音", QRect(6, 240, 300, 66)},
};

struct StaticText {
    const char* text;
    QRect units;
    bool wraps;
};

// Texts that stand alone; a one-line text is as wide as the room before its neighbour.
const StaticText kTexts[] = {
    {"フルスクリーンもしくはウィンドウ表示を選択します。", QRect(150, 18, 150, 12), true},
    {"ピクセル表示をソフトにします。ONにすると描画負荷が高くなります。", QRect(150, 48, 144, 18), true},
    {"1000m", QRect(12, 102, 24, 8), false},
    {"4000m", QRect(108, 102, 24, 8), false},
    {"カメラの描画範囲を設定します。描画範囲が大きいほど負荷が大きくなります。", QRect(150, 84, 144, 18), true},
    {"キーボード", QRect(72, 126, 36, 8), false},
    {"JOYパッド", QRect(111, 126, 39, 8), false},
    {"レース中の操作キー割り当てを行います。", QRect(150, 138, 144, 8), true},
    {"キーボードとゲームパッド双方に、操作キーの割り当てが行えます。", QRect(150, 150, 144, 18), true},
    {"船体操作には、上下左右に船首移動する操作と、推進・ブレーキエンジンを噴射する操作があります。",
     QRect(150, 168, 144, 18), true},
    {"操作モード変更により、オートマ・マニュアル操作モードを選択できます。", QRect(150, 186, 144, 18), true},
    {"レース中に強制リタイヤボタンを押すと、すぐにゲームメニューに戻れます。その場合、リタイヤによる罰金が発生します。",
     QRect(150, 204, 144, 30), true},
    {"高", QRect(72, 258, 12, 8), false},
    {"低", QRect(72, 282, 12, 8), false},
    {"BGM", QRect(24, 294, 21, 8), false},
    {"効果音", QRect(45, 294, 27, 8), false},
    {"BGMと効果音の大きさを設定します。", QRect(150, 258, 144, 18), true},
};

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
    QStringList items{QStringLiteral("↑ｷｰ"), QStringLiteral("↓ｷｰ"), QStringLiteral("←ｷｰ"), QStringLiteral("→ｷｰ")};
    for (int button = 0; button <= 11; ++button) items << QStringLiteral("%1 ﾎﾞﾀﾝ").arg(button);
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

QPushButton* makeButton(QWidget* parent, const char* name, const char* text) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent);
    button->setObjectName(QLatin1String(name));
    // Return must not set off a button the user has not chosen (least of all the game start).
    button->setAutoDefault(false);
    return button;
}

}  // namespace

ConfigDialog::ConfigDialog(ToolPlatform& platform, QWidget* parent) : QDialog(parent), platform_(platform) {
    setWindowTitle(QStringLiteral("VantrelConfig"));
    setWindowIcon(ToolIcon::create());
    setFont(dialogFont());
    buildControls();
    buildWindowMenu();
    layout_.apply(this, kDialogUnits);
}

void ConfigDialog::buildControls() {
    // Group boxes first, so that they lie beneath the controls drawn over them.
    for (const GroupText& group : kGroups) {
        auto* box = new QGroupBox(QString::fromUtf8(group.text), this);
        // The frame line runs through the middle of the title, so the box's top edge is the
        // top of its title and the controls inside keep their distance from the line.
        box->setStyleSheet(QStringLiteral(
            "QGroupBox { border: 1px solid palette(mid); border-radius: 3px; margin-top: 0.5em; }"
            "QGroupBox::title { subcontrol-origin: margin; subcontrol-position: top left;"
            " left: 6px; padding: 0px 2px; }"));
        layout_.add(box, group.units, false);
    }
    for (const StaticText& text : kTexts) {
        auto* label = new QLabel(QString::fromUtf8(text.text), this);
        label->setWordWrap(text.wraps);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        layout_.add(label, text.units);
    }
    for (int row = 0; row < kControlCount; ++row) {
        auto* label = new QLabel(QString::fromUtf8(kControlRows[row].label), this);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        layout_.add(label, QRect(18, kFirstRowY + 3 + row * kRowPitch, 54, 8));
    }

    // Focusable controls in reading order, which is also the tab order.
    auto* window = new QRadioButton(QStringLiteral("ウィンドウ"), this);
    window->setObjectName(QStringLiteral("windowRadio"));
    auto* fullScreen = new QRadioButton(QStringLiteral("フルスクリーン"), this);
    fullScreen->setObjectName(QStringLiteral("fullScreenRadio"));
    displayMode_ = new QButtonGroup(this);
    displayMode_->addButton(window, 0);
    displayMode_->addButton(fullScreen, 1);
    layout_.add(window, QRect(18, 18, 41, 10));
    layout_.add(fullScreen, QRect(78, 18, 51, 10));

    antiAlias_ = new QCheckBox(QStringLiteral("アンチエイリアス"), this);
    antiAlias_->setObjectName(QStringLiteral("antiAliasCheck"));
    layout_.add(antiAlias_, QRect(18, 51, 56, 10));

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
        layout_.add(padLists_[row], QRect(108, y, 36, 12));
    }

    music_ = makeVolumeSlider(this, "musicSlider");
    layout_.add(music_, QRect(24, 252, 18, 42), false);
    effects_ = makeVolumeSlider(this, "effectSlider");
    layout_.add(effects_, QRect(48, 252, 18, 42), false);

    QPushButton* start = makeButton(this, "startGameButton", "この設定でゲーム開始");
    layout_.add(start, QRect(90, 312, 84, 18));
    QPushButton* save = makeButton(this, "saveButton", "保存");
    layout_.add(save, QRect(216, 312, 42, 18));
    QPushButton* close = makeButton(this, "closeButton", "閉じる");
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
    QAction* close = windowMenu_->addAction(QStringLiteral("閉じる(&C)"));
    connect(close, &QAction::triggered, this, &QDialog::reject);
    windowMenu_->addSeparator();
    QAction* about = windowMenu_->addAction(QStringLiteral("バージョン情報 vantrelConfigMfc(&A)..."));
    about->setObjectName(QStringLiteral("aboutAction"));

    auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Space), this);
    connect(shortcut, &QShortcut::activated, this, [this] { windowMenu_->popup(mapToGlobal(QPoint(0, 0))); });
}

void ConfigDialog::contextMenuEvent(QContextMenuEvent* event) {
    windowMenu_->popup(event->globalPos());
}

bool ConfigDialog::loadSettings() {
    if (read_config_file() != 0) {
        platform_.showError(this, QString::fromLatin1(kReadError));
        return false;
    }
    displayMode_->button(kvxConf.fullScreen ? 1 : 0)->setChecked(true);
    antiAlias_->setChecked(kvxConf.antiAlias);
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
    kvxConf.antiAlias = antiAlias_->isChecked();
    kvxConf.rlvNum = kConfigRevision;
    kvxConf.cameraFar = static_cast<float>(camera_->value() * kWorldUnitsPerMetre);
    kvxConf.bgmVol = kFullVolume - music_->value();
    kvxConf.seVol = kFullVolume - effects_->value();
    for (int row = 0; row < kControlCount; ++row) {
        kvxConf.*kControlRows[row].keyboard = keyboardLists_[row]->currentIndex();  // -1 when none is chosen
        kvxConf.*kControlRows[row].pad = padLists_[row]->currentIndex();
    }
    if (write_config_file() != 0) {
        platform_.showError(this, QString::fromLatin1(kWriteError));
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
