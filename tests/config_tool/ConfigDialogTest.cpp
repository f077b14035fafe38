// Tests of the configuration dialog: the conversions between settings file and controls,
// the lists, the error boxes, saving, starting the game, closing, the window menu and layout.
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <algorithm>
#include <cmath>
#include <memory>
#include <thread>

#include "ConfigDialog.h"
#include "DesktopToolPlatform.h"
#include "KVXConf.h"
#include "ToolPlatform.h"
#include "ToolTranslation.h"

namespace {

// Drives a real configuration dialog against a settings file in a temporary folder and checks what
// ends up in the controls, in the file and in the calls to the desktop. A typical test writes a
// file with configText() and writeFile(), loads it into the dialog, works the widgets, saves, and
// reads the result back into a separate KVXConf. The path is relative, so it depends on init()
// having made the temporary folder current. Error boxes and game starts go to a recording platform
// object, which must exist before the dialog that is built on it.
const char* const kConfigPath = "local/kvx.conf";

// Row n means the same control in this array and the three after it, so they must keep one order
// and hold at least ConfigDialog::kControlCount entries. The names serve twice, as keys in the
// settings file and as object names of the lists. Rows 6 and 7 must stay last, because the tests
// take row >= 6 to mean a list that offers SPACE.
const char* const kKeyboardNames[] = {"upKb", "downKb", "leftKb", "rightKb", "fwKb", "brkKb", "modeSelKb", "retireKb"};
const char* const kPadNames[] = {"upPad", "downPad", "leftPad", "rightPad", "fwPad", "brkPad", "modeSelPad", "retirePad"};
// Pointers to members let a loop over the rows read the matching value as
// saved.*kKeyboardFields[row], next to the list found by name.
int32_t KVXConf::*const kKeyboardFields[] = {&KVXConf::upKb, &KVXConf::downKb, &KVXConf::leftKb, &KVXConf::rightKb,
                                             &KVXConf::fwKb, &KVXConf::brkKb, &KVXConf::modeSelKb, &KVXConf::retireKb};
int32_t KVXConf::*const kPadFields[] = {&KVXConf::upPad, &KVXConf::downPad, &KVXConf::leftPad, &KVXConf::rightPad,
                                        &KVXConf::fwPad, &KVXConf::brkPad, &KVXConf::modeSelPad, &KVXConf::retirePad};

// Records what the dialog asks of the desktop, in order, instead of showing or starting anything.
class RecordingPlatform : public ToolPlatform {
public:
    void showError(QWidget* owner, const QString& text) override {
        // The event keeps just the first line, the error's name, so that tests can compare whole
        // event lists without depending on the explanation below it.
        events << QStringLiteral("error: ") + text.section(QLatin1Char('\n'), 0, 0);
        messages << text;
        owners << owner;
    }
    bool startGame() override {
        events << QStringLiteral("start");
        // The file is read at the moment of the start request, so a test can tell whether the save
        // came before the start. A file that cannot be opened is recorded as empty.
        QFile file(QString::fromLatin1(kConfigPath));
        fileAtStart = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        return startWorks;
    }

    QStringList events;    // the first line of each error box: the error's name
    QStringList messages;  // the whole text of each error box
    QList<QWidget*> owners;
    QByteArray fileAtStart;  // the settings file as the started game would find it
    bool startWorks = true;
};

// A settings file as a user might keep it, with single values replaced by `changes`.
QByteArray configText(const QMap<QByteArray, QByteArray>& changes = {}) {
    // The binding values are positions in the dialog's lists: 37, 39, 36 and 38 are the arrows up,
    // down, left and right, 40 is SPACE, and pad code 4 is button 0. Tests that load the unchanged
    // text count on these numbers, for example on music 96 and effects 64.
    const QList<QPair<QByteArray, QByteArray>> values = {
        {"fullScreen", "false"}, {"antiAlias", "true"}, {"stencilbuffer", "true"}, {"highPrecisionFPU", "false"},
        {"rlvNum", "31"},        {"cameraFar", "150000"}, {"bgmVol", "96"},       {"seVol", "64"},
        {"upKb", "37"},          {"downKb", "39"},       {"leftKb", "36"},        {"rightKb", "38"},
        {"fwKb", "23"},          {"brkKb", "25"},        {"modeSelKb", "40"},     {"retireKb", "17"},
        {"upPad", "0"},          {"downPad", "1"},       {"leftPad", "2"},        {"rightPad", "3"},
        {"fwPad", "4"},          {"brkPad", "6"},        {"modeSelPad", "7"},     {"retirePad", "11"},
    };
    // The comment line and the bare line feeds are checked after a save, and the failed-load rows
    // cut out the two markers by their exact text, so a change here must be carried into those
    // tests.
    QByteArray text = "# kept by hand\n[game info]\n";
    // A key in `changes` replaces the value in its usual place, and an absent key keeps the
    // default. A key that is neither in this list nor windowScale is ignored without a message.
    for (const auto& [key, value] : values) text += key + '=' + changes.value(key, value) + '\n';
    // windowScale is written on request alone, so the default text stands for a file from before
    // that key existed.
    if (changes.contains("windowScale")) text += "windowScale=" + changes.value("windowScale") + '\n';
    return text + "[game info end]\n";
}

// A QVERIFY that fails here marks the test as failed but returns from this helper, not from the
// test that called it. The file is flushed and closed when `file` goes out of scope, so the dialog
// can read it straight afterwards.
void writeFile(const QByteArray& text) {
    QFile file(QString::fromLatin1(kConfigPath));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// A missing file, a folder in its place and an empty file all give an empty array, so a test that
// must tell them apart has to look at the folder as well.
QByteArray fileBytes() {
    QFile file(QString::fromLatin1(kConfigPath));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Finds a descendant by type and object name. Callers use the result without a check, so the
// warning is what names a widget that was renamed or has another type.
template <typename T>
T* child(const QWidget& parent, const char* name) {
    T* widget = parent.findChild<T*>(QLatin1String(name));
    if (!widget) qWarning("no child %s", name);
    return widget;
}

// Every character of `text` is drawn from `font` itself, so none falls back to an empty box.
bool hasAllGlyphs(const QFont& font, const QString& text) {
    // The text is walked by whole code points, so a character outside the 16-bit range is looked
    // up once and not as two halves. Spaces have nothing to draw, and an ampersand marks a
    // mnemonic instead of being shown.
    const QFontMetrics metrics(font);
    for (const uint c : text.toUcs4()) {
        if (c != ' ' && c != '&' && !metrics.inFontUcs4(c)) return false;
    }
    return true;
}

}  // namespace

// Qt Test finds its work through the private slots: initTestCase() runs once, init() and cleanup()
// surround each data row, and a slot ending in _data supplies the rows for the slot it is named
// after. A new test therefore has to be declared among these slots, and a row cannot rely on files
// or settings left by the row before.
class ConfigDialogTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void loadAndSaveConvertValues_data();
    void loadAndSaveConvertValues();
    void displayModeAndAntiAliasRoundTrip_data();
    void displayModeAndAntiAliasRoundTrip();
    void windowSizeRoundTrip_data();
    void windowSizeRoundTrip();
    void windowSizeLargerThanTheScreenSaysSo();
    void volumeSlidersPutLoudAtTheTop_data();
    void volumeSlidersPutLoudAtTheTop();
    void listsOfferTheCodeTables();
    void everyCodeTravelsThroughItsOwnList();
    void codesOutsideAListChooseNoItem_data();
    void codesOutsideAListChooseNoItem();
    void failedLoadLeavesControlsUnloaded_data();
    void failedLoadLeavesControlsUnloaded();
    void failedWriteIsReportedAndDialogStays();
    void fullDiskKeepsTheFileAndSaysWhy_data();
    void fullDiskKeepsTheFileAndSaysWhy();
    void namedPipeIsRefusedWithoutWaiting();
    void startButtonSavesStartsAndCloses_data();
    void startButtonSavesStartsAndCloses();
    void closingDoesNotSave_data();
    void closingDoesNotSave();
    void returnKeyPressesNoButton();
    void windowMenuAboutItemDoesNothing();
    void layoutKeepsEveryTextWholeAndApart();
    void iconHasTheUsualSizes();
    void desktopErrorBoxHasCaptionIconAndOwner();
    void desktopStartRunsGameInItsOwnProcessGroup();
    void screenshot();

private:
    // The translation lasts as long as this object, so it is held for the whole run and each
    // dialog built by a test finds it installed.
    std::unique_ptr<ToolTranslation> japanese_;
    // Owns the temporary folder; resetting the pointer deletes the folder with its contents.
    std::unique_ptr<QTemporaryDir> folder_;
    // The folder to return to, taken anew in init(). cleanup() has to restore it, or the next
    // init() would note a deleted folder.
    QString startFolder_;
};

void ConfigDialogTest::initTestCase() {
    // These tests see the dialog as a Japanese player does; the English one has tests of its own.
    japanese_ = std::make_unique<ToolTranslation>(QLocale(QLocale::Japanese, QLocale::Japan));
    // Later tests compare Japanese strings literally, so without the translation they would fail
    // one after another for the same cause.
    QVERIFY(japanese_->installed());
}

void ConfigDialogTest::init() {
    // Each test runs in a game folder of its own, as the tool does, with a fresh record.
    startFolder_ = QDir::currentPath();
    // The folder starts with an empty local/ and no settings file. A test that needs one must
    // write it before it calls loadSettings().
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    QVERIFY(QDir::setCurrent(folder_->path()));
    QVERIFY(QDir().mkdir(QStringLiteral("local")));
    // kvxConf is a global, so values from an earlier test would otherwise still be there when the
    // next dialog is made.
    kvxConf = KVXConf();
}

void ConfigDialogTest::cleanup() {
    // The process leaves the temporary folder before it is deleted, so the current directory does
    // not vanish under it.
    QDir::setCurrent(startFolder_);
    folder_.reset();
}

// Each row gives three raw file values, the slider positions they must show, and the values a save
// must write without the sliders being touched. The camera slider counts in steps of 50, and the
// volume sliders hold 128 minus the volume.
void ConfigDialogTest::loadAndSaveConvertValues_data() {
    QTest::addColumn<QByteArray>("cameraFar");
    QTest::addColumn<QByteArray>("bgmVol");
    QTest::addColumn<QByteArray>("seVol");
    QTest::addColumn<int>("cameraPosition");
    QTest::addColumn<int>("musicPosition");
    QTest::addColumn<int>("effectPosition");
    QTest::addColumn<int>("savedCameraFar");
    QTest::addColumn<int>("savedBgmVol");
    QTest::addColumn<int>("savedSeVol");

    // 123456 / 50 is 2469.12, shown as 2469, and 2469 * 50 gives 123450, so loading and saving
    // drops the remainder. Music 96 stands at 128 - 96 = 32.
    QTest::newRow("far 123456 shows 2469, saves 123450") << QByteArray("123456") << QByteArray("96") << QByteArray("64")
                                                         << 2469 << 32 << 64 << 123450 << 96 << 64;
    // 123499 / 50 is 2469.98. Rounding would show 2470 and save 123500, which is how this row
    // tells the two apart.
    QTest::newRow("far 123499 truncates, not rounds") << QByteArray("123499") << QByteArray("96") << QByteArray("64")
                                                      << 2469 << 32 << 64 << 123450 << 96 << 64;
    QTest::newRow("range ends") << QByteArray("50000") << QByteArray("128") << QByteArray("0") << 1000 << 0 << 128
                                << 50000 << 128 << 0;
    QTest::newRow("other range ends") << QByteArray("200000") << QByteArray("0") << QByteArray("128") << 4000 << 128
                                      << 0 << 200000 << 0 << 128;
    // 10000 / 50 would be position 200; the slider ends at 1000, which is saved as 50000.
    QTest::newRow("far below range clamps") << QByteArray("10000") << QByteArray("96") << QByteArray("64") << 1000
                                            << 32 << 64 << 50000 << 96 << 64;
    QTest::newRow("far above range clamps") << QByteArray("999999") << QByteArray("96") << QByteArray("64") << 4000
                                            << 32 << 64 << 200000 << 96 << 64;
    // 300 is held to 128, which is position 0, and -5 is held to 0, which is position 128. The
    // saved file then contains the limited values, not the ones it was loaded with.
    QTest::newRow("negative far, volumes past both ends")
        << QByteArray("-70000") << QByteArray("300") << QByteArray("-5") << 1000 << 0 << 128 << 50000 << 128 << 0;
    // 128 minus -2147483648 does not fit in 32 bits, so the expected position 128 can be relied on
    // only if the volume is limited to 0 before the subtraction.
    QTest::newRow("extreme numbers do not overflow")
        << QByteArray("2147483647") << QByteArray("-2147483648") << QByteArray("2147483647") << 4000 << 128 << 0
        << 200000 << 0 << 128;
}

void ConfigDialogTest::loadAndSaveConvertValues() {
    QFETCH(QByteArray, cameraFar);
    QFETCH(QByteArray, bgmVol);
    QFETCH(QByteArray, seVol);
    writeFile(configText({{"cameraFar", cameraFar}, {"bgmVol", bgmVol}, {"seVol", seVol}}));

    RecordingPlatform platform;
    ConfigDialog dialog(platform);
    QVERIFY(dialog.loadSettings());
    // QTEST compares with the current row's column of that name, which is why the expected values
    // are not fetched at the top.
    QTEST(child<QSlider>(dialog, "cameraSlider")->value(), "cameraPosition");
    QTEST(child<QSlider>(dialog, "musicSlider")->value(), "musicPosition");
    QTEST(child<QSlider>(dialog, "effectSlider")->value(), "effectPosition");

    QTest::mouseClick(child<QPushButton>(dialog, "saveButton"), Qt::LeftButton);
    // No event means that neither the load nor the save raised an error box.
    QVERIFY(platform.events.isEmpty());
    // The result is read into a fresh record rather than taken from the global, so the values
    // compared come from the file.
    KVXConf saved;
    QCOMPARE(read_config_file(saved, kConfigPath), 0);
    // The field is a float while the column holds an int, and QTEST needs both sides to have the
    // same type.
    QTEST(static_cast<int>(saved.cameraFar), "savedCameraFar");
    QTEST(saved.bgmVol, "savedBgmVol");
    QTEST(saved.seVol, "savedSeVol");
}

// The test flips both settings before it saves, so these two rows cover switching each of them on
// and off.
void ConfigDialogTest::displayModeAndAntiAliasRoundTrip_data() {
    QTest::addColumn<bool>("fullScreen");
    QTest::addColumn<bool>("antiAlias");
    QTest::newRow("window, anti-aliased") << false << true;
    QTest::newRow("full screen, plain") << true << false;
}

void ConfigDialogTest::displayModeAndAntiAliasRoundTrip() {
    QFETCH(bool, fullScreen);
    QFETCH(bool, antiAlias);
    // The file also holds values the tool must replace on every save.
    writeFile(configText({{"fullScreen", fullScreen ? "true" : "false"},
                          {"antiAlias", antiAlias ? "yes" : "no"},
                          {"rlvNum", "57"},
                          {"stencilbuffer", "true"},
                          {"highPrecisionFPU", "false"}}));

    RecordingPlatform platform;
    ConfigDialog dialog(platform);
    QVERIFY(dialog.loadSettings());
    auto* window = child<QRadioButton>(dialog, "windowRadio");
    auto* full = child<QRadioButton>(dialog, "fullScreenRadio");
    auto* check = child<QCheckBox>(dialog, "antiAliasCheck");
    QCOMPARE(full->isChecked(), fullScreen);
    QCOMPARE(window->isChecked(), !fullScreen);
    QCOMPARE(check->isChecked(), antiAlias);

    // The user picks the other mode and flips the check box before saving.
    auto* software = child<QCheckBox>(dialog, "antiAliasOnSoftwareCheck");
    QVERIFY(!software->isChecked());  // older files lack the key
    QCOMPARE(software->isEnabled(), antiAlias);  // it only matters with anti-aliasing on
    // A click on the radio button already chosen would change nothing, so the one for the other
    // mode is clicked.
    QTest::mouseClick(fullScreen ? window : full, Qt::LeftButton);
    QTest::mouseClick(check, Qt::LeftButton);
    QCOMPARE(software->isEnabled(), !antiAlias);
    // The software box takes clicks only while anti-aliasing is on. When the file had it off, it
    // has just been switched on and the box gets ticked; when the file had it on, the box is now
    // disabled and stays clear. Either way the saved value is the opposite of the loaded
    // antiAlias.
    if (!antiAlias) QTest::mouseClick(software, Qt::LeftButton);
    QVERIFY(dialog.saveSettings());

    KVXConf saved;
    QCOMPARE(read_config_file(saved, kConfigPath), 0);
    QCOMPARE(saved.fullScreen, !fullScreen);
    QCOMPARE(saved.antiAlias, !antiAlias);
    QCOMPARE(saved.antiAliasOnSoftware, !antiAlias);
    QCOMPARE(saved.rlvNum, 32);
    // The two fixed values replace the file's own; the player's comment line stays in its place,
    // and so do the line ends the file was written with.
    const QByteArray text = fileBytes();
    // The line feeds on both sides make this match a whole line, and would miss it if the save had
    // changed the line ends.
    QVERIFY(text.contains("\nstencilbuffer=false\n"));
    QVERIFY(text.contains("\nhighPrecisionFPU=true\n"));
    // The old line must be gone, not merely followed by a second one with the new value.
    QVERIFY(!text.contains("stencilbuffer=true"));
    QVERIFY(text.startsWith("# kept by hand\n[game info]\n"));
}

void ConfigDialogTest::windowSizeRoundTrip_data() {
    QTest::addColumn<QByteArray>("stored");  // "" when the file predates the key
    QTest::addColumn<bool>("fullScreen");
    QTest::addColumn<int>("shown");  // the chosen item's scale
    // `pick` is an index into the list, whose entries hold the scales 100, 150, 200 and 0 in that
    // order; -1 leaves the choice alone. `saved` is the scale expected in the file afterwards.
    QTest::addColumn<int>("pick");
    QTest::addColumn<int>("saved");
    QTest::newRow("an older file: 1x") << QByteArray() << false << 100 << 2 << 200;
    QTest::newRow("1.5x") << QByteArray("150") << false << 150 << 3 << 0;
    // Scale 0 stands for the largest window that fits. Picking index 0 then has to save 100, so
    // index and scale cannot be confused unnoticed.
    QTest::newRow("largest") << QByteArray("0") << false << 0 << 0 << 100;
    // 175 is not one of the four scales, so the list falls back to 100; the user then picks index
    // 1, which saves 150.
    QTest::newRow("an unknown value: 1x") << QByteArray("175") << false << 100 << 1 << 150;
    QTest::newRow("full screen keeps the window's size") << QByteArray("200") << true << 200 << -1 << 200;
}

void ConfigDialogTest::windowSizeRoundTrip() {
    QFETCH(QByteArray, stored);
    QFETCH(bool, fullScreen);
    QFETCH(int, pick);
    QMap<QByteArray, QByteArray> changes{{"fullScreen", fullScreen ? "true" : "false"}};
    // An empty column means that the key is left out altogether, not that it is written without a
    // value.
    if (!stored.isEmpty()) changes["windowScale"] = stored;
    writeFile(configText(changes));

    RecordingPlatform platform;
    ConfigDialog dialog(platform);
    QVERIFY(dialog.loadSettings());
    auto* list = child<QComboBox>(dialog, "windowSizeList");
    QTEST(list->currentData().toInt(), "shown");
    QCOMPARE(list->isEnabled(), !fullScreen);  // the screen's own size rules in full screen
    if (pick >= 0) list->setCurrentIndex(pick);
    QVERIFY(dialog.saveSettings());

    KVXConf saved;
    QCOMPARE(read_config_file(saved, kConfigPath), 0);
    QTEST(saved.windowScale, "saved");
    QCOMPARE(saved.fullScreen, fullScreen);

    // Choosing the window again brings the list back.
    if (fullScreen) {
        QTest::mouseClick(child<QRadioButton>(dialog, "windowRadio"), Qt::LeftButton);
        QVERIFY(list->isEnabled());
    }
}

void ConfigDialogTest::windowSizeLargerThanTheScreenSaysSo() {
    writeFile(configText({{"windowScale", "200"}}));
    RecordingPlatform platform;
    ConfigDialog dialog(platform);
    const QSize room = dialog.screen()->availableGeometry().size();
    // The doubled picture is 2048 x 1536, and 48 more pixels of height are set aside for the title
    // bar. On a screen with that much room the note has no reason to appear, so there is nothing
    // to test.
    if (room.width() >= 2048 && room.height() >= 1536 + 48) QSKIP("the screen holds a 2x window");
    QVERIFY(dialog.loadSettings());
    auto* note = child<QLabel>(dialog, "displayModeText");
    const QString explanation = QStringLiteral("フルスクリーンもしくはウィンドウ表示を選択します。");

    // The window the game will open: the largest that fits below a title bar, never below 1x.
    const double fits = std::min(room.width() / 1024.0, (room.height() - 48) / 768.0);
    const double factor = std::max(1.0, std::min(2.0, fits));
    const QString size = QStringLiteral("%1×%2").arg(std::lround(1024 * factor)).arg(std::lround(768 * factor));
    QCOMPARE(note->text(), QStringLiteral("2倍は画面に収まらないため、ウィンドウは%1になります。").arg(size));

    auto* list = child<QComboBox>(dialog, "windowSizeList");
    list->setCurrentIndex(0);  // 1x: the picture's own size always opens
    QCOMPARE(note->text(), explanation);
    list->setCurrentIndex(3);  // the largest that fits: nothing is cut
    QCOMPARE(note->text(), explanation);
    // Going back to 2x brings the note up again, so that the switch to full screen below really
    // has something to take away.
    list->setCurrentIndex(2);
    QVERIFY(note->text() != explanation);
    // Full screen fills the screen whatever the window size says.
    QTest::mouseClick(child<QRadioButton>(dialog, "fullScreenRadio"), Qt::LeftButton);
    QCOMPARE(note->text(), explanation);
}

void ConfigDialogTest::volumeSlidersPutLoudAtTheTop_data() {
    // `slider` is an object name and `gesture` selects one of the four actions in the test. The
    // volume that is not touched must be saved as loaded, which shows that the sliders do not
    // affect each other.
    QTest::addColumn<QByteArray>("slider");
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<int>("savedMusic");
    QTest::addColumn<int>("savedEffects");
    // Loaded volumes are 96 (music) and 64 (effects).
    QTest::newRow("music dragged to the top") << QByteArray("musicSlider") << "click top" << 128 << 64;
    QTest::newRow("music dragged to the bottom") << QByteArray("musicSlider") << "click bottom" << 0 << 64;
    QTest::newRow("effects to the top") << QByteArray("effectSlider") << "click top" << 96 << 128;
    QTest::newRow("effects to the bottom") << QByteArray("effectSlider") << "click bottom" << 96 << 0;
    // Music 96 is position 32, so a louder 97 means position 31: the up arrow has to lower the
    // slider's stored value.
    QTest::newRow("up arrow key raises music") << QByteArray("musicSlider") << "key up" << 97 << 64;
    QTest::newRow("down arrow key lowers effects") << QByteArray("effectSlider") << "key down" << 96 << 63;
}

void ConfigDialogTest::volumeSlidersPutLoudAtTheTop() {
    QFETCH(QByteArray, slider);
    QFETCH(QString, gesture);
    writeFile(configText());

    RecordingPlatform platform;
    ConfigDialog dialog(platform);
    QVERIFY(dialog.loadSettings());
    // The dialog is shown first so that the sliders have their final size before click positions
    // are worked out from it.
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    auto* volume = child<QSlider>(dialog, slider.constData());
    // One pixel inside either end, since a click outside the widget's area would not land on the
    // groove.
    const QPoint top(volume->width() / 2, 1);
    const QPoint bottom(volume->width() / 2, volume->height() - 2);
    // Clicking the groove moves the handle towards the click, a step at a time.
    for (int i = 0; i < 12; ++i) {
        if (gesture == QLatin1String("click top")) QTest::mouseClick(volume, Qt::LeftButton, {}, top);
        if (gesture == QLatin1String("click bottom")) QTest::mouseClick(volume, Qt::LeftButton, {}, bottom);
    }
    if (gesture == QLatin1String("key up")) QTest::keyClick(volume, Qt::Key_Up);
    if (gesture == QLatin1String("key down")) QTest::keyClick(volume, Qt::Key_Down);

    QVERIFY(dialog.saveSettings());
    KVXConf saved;
    QCOMPARE(read_config_file(saved, kConfigPath), 0);
    QTEST(saved.bgmVol, "savedMusic");
    QTEST(saved.seVol, "savedEffects");
}

void ConfigDialogTest::listsOfferTheCodeTables() {
    RecordingPlatform platform;
    ConfigDialog dialog(platform);

    // The position in this table is the code kept in the settings file: A to Z are 0 to 25, the
    // digits 26 to 35, the arrows 36 to 39, and SPACE comes last as 40. An entry inserted or moved
    // would give existing files other keys.
    const QStringList keys = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N",
                              "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "0", "1",
                              "2", "3", "4", "5", "6", "7", "8", "9", "←", "↑", "→", "↓"};
    // The four directions are codes 0 to 3 and the buttons follow, so button n has code n + 4 and
    // button 11 has code 15.
    const QStringList pads = {"↑ｷｰ", "↓ｷｰ", "←ｷｰ", "→ｷｰ", "0 ﾎﾞﾀﾝ", "1 ﾎﾞﾀﾝ", "2 ﾎﾞﾀﾝ", "3 ﾎﾞﾀﾝ",
                              "4 ﾎﾞﾀﾝ", "5 ﾎﾞﾀﾝ", "6 ﾎﾞﾀﾝ", "7 ﾎﾞﾀﾝ", "8 ﾎﾞﾀﾝ", "9 ﾎﾞﾀﾝ", "10 ﾎﾞﾀﾝ", "11 ﾎﾞﾀﾝ"};
    const auto items = [](const QComboBox* list) {
        QStringList texts;
        for (int i = 0; i < list->count(); ++i) texts << list->itemText(i);
        return texts;
    };
    for (int row = 0; row < ConfigDialog::kControlCount; ++row) {
        const bool offersSpace = row >= 6;  // drive mode switch and forced retire
        QCOMPARE(items(child<QComboBox>(dialog, kKeyboardNames[row])),
                 offersSpace ? keys + QStringList{"SPACE"} : keys);
        QCOMPARE(items(child<QComboBox>(dialog, kPadNames[row])), pads);
    }
}

void ConfigDialogTest::everyCodeTravelsThroughItsOwnList() {
    // Distinct codes per control, so a list wired to the wrong setting shows the wrong item.
    const int keyboardCodes[] = {3, 11, 19, 27, 35, 39, 40, 0};
    // The pad codes too reach both ends of their table, 0 and 15.
    const int padCodes[] = {15, 1, 9, 3, 12, 0, 7, 5};
    QMap<QByteArray, QByteArray> changes;
    for (int row = 0; row < ConfigDialog::kControlCount; ++row) {
        changes[kKeyboardNames[row]] = QByteArray::number(keyboardCodes[row]);
        changes[kPadNames[row]] = QByteArray::number(padCodes[row]);
    }
    writeFile(configText(changes));

    RecordingPlatform platform;
    ConfigDialog dialog(platform);
    QVERIFY(dialog.loadSettings());
    for (int row = 0; row < ConfigDialog::kControlCount; ++row) {
        QCOMPARE(child<QComboBox>(dialog, kKeyboardNames[row])->currentIndex(), keyboardCodes[row]);
        QCOMPARE(child<QComboBox>(dialog, kPadNames[row])->currentIndex(), padCodes[row]);
    }
    // The texts are checked for the last codes as well, because an index alone would not show a
    // shifted table: 40 is SPACE and 15 is button 15 - 4 = 11.
    QCOMPARE(child<QComboBox>(dialog, "modeSelKb")->currentText(), QStringLiteral("SPACE"));
    QCOMPARE(child<QComboBox>(dialog, "upPad")->currentText(), QStringLiteral("11 ﾎﾞﾀﾝ"));

    // The user changes one binding; everything else is saved as loaded.
    child<QComboBox>(dialog, "brkKb")->setCurrentIndex(1);
    QVERIFY(dialog.saveSettings());
    KVXConf saved;
    QCOMPARE(read_config_file(saved, kConfigPath), 0);
    for (int row = 0; row < ConfigDialog::kControlCount; ++row) {
        // Row 5 is brkKb, the binding changed above from 39 to 1. The others must come back as
        // loaded, so touching one list may not disturb its neighbours.
        QCOMPARE(saved.*kKeyboardFields[row], row == 5 ? 1 : keyboardCodes[row]);
        QCOMPARE(saved.*kPadFields[row], padCodes[row]);
    }
}

void ConfigDialogTest::codesOutsideAListChooseNoItem_data() {
    QTest::addColumn<int>("keyboardCode");
    QTest::addColumn<int>("padCode");
    QTest::addColumn<int>("steeringShows");  // the six lists without the space bar
    QTest::addColumn<int>("modeAndRetireShow");
    QTest::addColumn<int>("padShows");
    // 40 is one past the end of the six steering lists, which run from 0 to 39, but is the last
    // item of the two lists with SPACE.
    QTest::newRow("space bar only where offered") << 40 << 15 << -1 << 40 << 15;
    QTest::newRow("last arrow everywhere") << 39 << 0 << 39 << 39 << 0;
    // 41 and 16 are the first codes beyond the longest keyboard list and the pad list, so a limit
    // that is off by one shows up here.
    QTest::newRow("past every list") << 41 << 16 << -1 << -1 << -1;
    QTest::newRow("negative codes") << -1 << -7 << -1 << -1 << -1;
}

void ConfigDialogTest::codesOutsideAListChooseNoItem() {
    QFETCH(int, keyboardCode);
    QFETCH(int, padCode);
    QFETCH(int, steeringShows);
    QFETCH(int, modeAndRetireShow);
    QFETCH(int, padShows);
    QMap<QByteArray, QByteArray> changes;
    for (int row = 0; row < ConfigDialog::kControlCount; ++row) {
        changes[kKeyboardNames[row]] = QByteArray::number(keyboardCode);
        changes[kPadNames[row]] = QByteArray::number(padCode);
    }
    writeFile(configText(changes));

    RecordingPlatform platform;
    ConfigDialog dialog(platform);
    QVERIFY(dialog.loadSettings());
    for (int row = 0; row < ConfigDialog::kControlCount; ++row) {
        const int keyboardShows = row >= 6 ? modeAndRetireShow : steeringShows;
        auto* keyboard = child<QComboBox>(dialog, kKeyboardNames[row]);
        QCOMPARE(keyboard->currentIndex(), keyboardShows);
        if (keyboardShows < 0) QCOMPARE(keyboard->currentText(), QString());
        QCOMPARE(child<QComboBox>(dialog, kPadNames[row])->currentIndex(), padShows);
    }

    QVERIFY(dialog.saveSettings());
    KVXConf saved;
    QCOMPARE(read_config_file(saved, kConfigPath), 0);
    for (int row = 0; row < ConfigDialog::kControlCount; ++row) {
        // Saving writes what the lists show, so a code without an item is not kept: 41 in the file
        // comes back as -1 even though the user touched nothing.
        QCOMPARE(saved.*kKeyboardFields[row], row >= 6 ? modeAndRetireShow : steeringShows);
        QCOMPARE(saved.*kPadFields[row], padShows);
    }
}

void ConfigDialogTest::failedLoadLeavesControlsUnloaded_data() {
    QTest::addColumn<QByteArray>("file");  // empty: no file at all
    QTest::addColumn<bool>("folder");      // a folder where the file should be
    QTest::newRow("no file") << QByteArray() << false;
    // The marker is cut out by its exact text. Should configText() spell it differently, nothing
    // would be removed and the row would hold a valid file.
    QTest::newRow("no end marker") << configText().replace("[game info end]", "") << false;
    QTest::newRow("no start marker") << configText().replace("[game info]\n", "") << false;
    QTest::newRow("a folder") << QByteArray() << true;
}

void ConfigDialogTest::failedLoadLeavesControlsUnloaded() {
    QFETCH(QByteArray, file);
    QFETCH(bool, folder);
    if (!file.isEmpty()) writeFile(file);
    if (folder) QVERIFY(QDir().mkdir(QString::fromLatin1(kConfigPath)));

    RecordingPlatform platform;
    ConfigDialog dialog(platform);
    QVERIFY(!dialog.loadSettings());
    QCOMPARE(platform.events, QStringList{"error: read_config_file error"});
    // value(0) gives a null pointer when no box was recorded, so the comparison fails cleanly
    // where indexing an empty list would stop the program.
    QCOMPARE(platform.owners.value(0), &dialog);

    // Both radio buttons are clear, a state that a successful load does not leave, so this tells a
    // failed load from one that chose the window.
    QVERIFY(!child<QRadioButton>(dialog, "windowRadio")->isChecked());
    QVERIFY(!child<QRadioButton>(dialog, "fullScreenRadio")->isChecked());
    QVERIFY(!child<QCheckBox>(dialog, "antiAliasCheck")->isChecked());
    for (int row = 0; row < ConfigDialog::kControlCount; ++row) {
        QCOMPARE(child<QComboBox>(dialog, kKeyboardNames[row])->currentIndex(), -1);
        QCOMPARE(child<QComboBox>(dialog, kPadNames[row])->currentIndex(), -1);
    }

    if (folder) return;  // nothing can be saved over a folder

    // Saving now writes a complete file: no list chosen gives -1, the sliders their resting ends.
    QVERIFY(dialog.saveSettings());
    // The one event is still the error from loading; the save added none.
    QCOMPARE(platform.events.size(), 1);
    KVXConf saved;
    QCOMPARE(read_config_file(saved, kConfigPath), 0);
    // With neither radio button chosen, the save counts as window mode.
    QCOMPARE(saved.fullScreen, false);
    QCOMPARE(saved.antiAlias, false);
    QCOMPARE(saved.rlvNum, 32);
    // The camera slider rests at its lower end, and 1000 * 50 is 50000.
    QCOMPARE(saved.cameraFar, 50000.0f);
    // The volume sliders rest at position 0, and 128 - 0 is full volume, not silence.
    QCOMPARE(saved.bgmVol, 128);
    QCOMPARE(saved.seVol, 128);
    for (int row = 0; row < ConfigDialog::kControlCount; ++row) {
        QCOMPARE(saved.*kKeyboardFields[row], -1);
        QCOMPARE(saved.*kPadFields[row], -1);
    }
}

void ConfigDialogTest::failedWriteIsReportedAndDialogStays() {
    writeFile(configText());
    RecordingPlatform platform;
    ConfigDialog dialog(platform);
    QVERIFY(dialog.loadSettings());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    // A folder where the file should be cannot be opened for writing, not even by root.
    QVERIFY(QFile::remove(QString::fromLatin1(kConfigPath)));
    QVERIFY(QDir().mkdir(QString::fromLatin1(kConfigPath)));
    QTest::mouseClick(child<QPushButton>(dialog, "saveButton"), Qt::LeftButton);

    QCOMPARE(platform.events, QStringList{"error: write_config_file error"});
    QCOMPARE(platform.owners.value(0), &dialog);
    QVERIFY(dialog.isVisible());
}

void ConfigDialogTest::fullDiskKeepsTheFileAndSaysWhy_data() {
    QTest::addColumn<bool>("loaded");  // false: no settings file, the load failed first
    QTest::newRow("over loaded settings") << true;
    QTest::newRow("after the read_config_file error") << false;
}

void ConfigDialogTest::fullDiskKeepsTheFileAndSaysWhy() {
    QFETCH(bool, loaded);
    if (loaded) writeFile(configText());
    RecordingPlatform platform;
    ConfigDialog dialog(platform);
    // Without a file the load fails and records its own error first, which the event check further
    // down has to skip.
    QCOMPARE(dialog.loadSettings(), loaded);
    // A setting is changed so that the new contents differ from the old; otherwise a file that was
    // rewritten would look like one left alone.
    QTest::mouseClick(child<QRadioButton>(dialog, "fullScreenRadio"), Qt::LeftButton);

    // No file may grow by a single byte while saving, as on a full disk.
    rlimit usual{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &usual), 0);
    // By default SIGXFSZ ends the process when a write passes the size limit. With the signal
    // ignored, the write fails with an error that the dialog can report.
    const sighandler_t previous = signal(SIGXFSZ, SIG_IGN);
    rlimit full = usual;
    // The hard limit is left as it was, so the usual soft limit can be put back without special
    // rights.
    full.rlim_cur = 0;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &full), 0);
    const bool saved = dialog.saveSettings();
    // Limit and signal handling are restored before the result is checked. A failing check returns
    // at once, and a limit still in force would then stop later tests from writing their files.
    setrlimit(RLIMIT_FSIZE, &usual);
    signal(SIGXFSZ, previous);

    QVERIFY(!saved);
    // In the row without a file the first event is the load error, so the comparison starts at the
    // second.
    QCOMPARE(platform.events.mid(loaded ? 0 : 1), QStringList{"error: write_config_file error"});
    QVERIFY2(platform.messages.last().contains(QStringLiteral("ディスクに空きがありません")),
             qPrintable(platform.messages.last()));
    // The box must name the full path, since the relative one does not tell the user which game
    // folder is meant.
    QVERIFY(platform.messages.last().contains(QDir::current().absoluteFilePath(QString::fromLatin1(kConfigPath))));
    // The old file has to survive byte for byte, and where there was none, none may appear.
    QCOMPARE(fileBytes(), loaded ? configText() : QByteArray());
    // The listing also shows that no partly written helper file was left beside the settings.
    QCOMPARE(QDir(QStringLiteral("local")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             loaded ? QStringList{"kvx.conf"} : QStringList{});
}

void ConfigDialogTest::namedPipeIsRefusedWithoutWaiting() {
    QCOMPARE(mkfifo(kConfigPath, 0644), 0);
    // An open that waits on the pipe is let go after a while from both ends, so that a failure
    // ends the test instead of hanging it.
    std::atomic<bool> done{false};
    // Set by the watchdog when it has to step in. The dialog might then return as if nothing had
    // happened, so this flag is what makes a wait count as a failure.
    std::atomic<bool> released{false};
    std::thread watchdog([&] {
        // 200 naps of 50 ms give the dialog about ten seconds; the loop ends early once `done` is
        // set.
        for (int i = 0; i < 200 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        while (!done) {
            released = true;
            // The reading end has to be opened first: a non-blocking open for writing fails on a
            // pipe without a reader. Together the two ends free an open that waits for either
            // side, and closing the writer lets a blocked read see the end of the data. The loop
            // repeats because loading and saving could each get stuck.
            const int reader = open(kConfigPath, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
            const int writer = open(kConfigPath, O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (writer >= 0) close(writer);
            if (reader >= 0) close(reader);
        }
    });
    RecordingPlatform platform;
    ConfigDialog dialog(platform);
    // The results are only stored here. A failing QVERIFY would return before join(), and
    // destroying a thread that is still joinable ends the whole program.
    const bool loaded = dialog.loadSettings();
    const bool saved = dialog.saveSettings();
    done = true;
    watchdog.join();

    QVERIFY2(!released, "the dialog waited on the pipe");
    QVERIFY(!loaded);
    QVERIFY(!saved);
    QCOMPARE(platform.events, (QStringList{"error: read_config_file error", "error: write_config_file error"}));
    QVERIFY2(platform.messages.last().contains(QStringLiteral("名前付きパイプ")), qPrintable(platform.messages.last()));
    struct stat info {};
    // lstat looks at the entry itself without opening it, so this check cannot wait on the pipe.
    // It shows that saving did not replace the pipe with a regular file.
    QCOMPARE(lstat(kConfigPath, &info), 0);
    QVERIFY(S_ISFIFO(info.st_mode));
}

void ConfigDialogTest::startButtonSavesStartsAndCloses_data() {
    QTest::addColumn<bool>("writable");
    QTest::addColumn<QStringList>("events");
    QTest::newRow("save works") << true << QStringList{"start"};
    // A failed save is reported first and the start is still asked for, so the order within this
    // list matters.
    QTest::newRow("save fails, game starts anyway")
        << false << QStringList{"error: write_config_file error", "start"};
}

void ConfigDialogTest::startButtonSavesStartsAndCloses() {
    QFETCH(bool, writable);
    writeFile(configText());
    RecordingPlatform platform;
    // The failing row combines a failed save with a failed start; the dialog has to close all the
    // same.
    platform.startWorks = writable;  // a failed start changes nothing either
    ConfigDialog dialog(platform);
    QVERIFY(dialog.loadSettings());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    if (!writable) {
        QVERIFY(QFile::remove(QString::fromLatin1(kConfigPath)));
        QVERIFY(QDir().mkdir(QString::fromLatin1(kConfigPath)));
    }

    QTest::mouseClick(child<QRadioButton>(dialog, "fullScreenRadio"), Qt::LeftButton);
    QTest::mouseClick(child<QPushButton>(dialog, "startGameButton"), Qt::LeftButton);

    QTEST(platform.events, "events");
    if (writable) {
        // The game finds the new settings already saved when it starts.
        KVXConf saved;
        // The bytes recorded inside startGame() are parsed, not the file as it is now. A save that
        // came after the start would leave the old settings in them, and the full-screen check
        // below would fail.
        QVERIFY(parse_config_text(saved, platform.fileAtStart.constData(), platform.fileAtStart.size()));
        QVERIFY(saved.fullScreen);
        QCOMPARE(saved.rlvNum, 32);
    }
    QVERIFY(!dialog.isVisible());
}

void ConfigDialogTest::closingDoesNotSave_data() {
    // Each name selects one of the four ways to close in the test; a name without a matching
    // branch there would leave the dialog open and fail the visibility check.
    QTest::addColumn<QString>("how");
    QTest::newRow("close button") << "close button";
    QTest::newRow("Escape key") << "escape";
    QTest::newRow("window close box") << "close box";
    QTest::newRow("window menu close") << "menu";
}

void ConfigDialogTest::closingDoesNotSave() {
    QFETCH(QString, how);
    writeFile(configText());
    RecordingPlatform platform;
    ConfigDialog dialog(platform);
    QVERIFY(dialog.loadSettings());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    QTest::mouseClick(child<QRadioButton>(dialog, "fullScreenRadio"), Qt::LeftButton);
    // The file's 150000 puts the slider at 3000. 1234 would be saved as 61700, so an unwanted save
    // could not go unnoticed.
    child<QSlider>(dialog, "cameraSlider")->setValue(1234);
    if (how == QLatin1String("close button")) QTest::mouseClick(child<QPushButton>(dialog, "closeButton"), Qt::LeftButton);
    if (how == QLatin1String("escape")) QTest::keyClick(&dialog, Qt::Key_Escape);
    if (how == QLatin1String("close box")) dialog.close();
    // The close item has to stay first in the window menu for this to trigger it.
    if (how == QLatin1String("menu")) dialog.windowMenu()->actions().first()->trigger();

    QVERIFY(!dialog.isVisible());
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    // The comparison is byte for byte, so a save that wrote the same values in another form would
    // be caught too.
    QCOMPARE(fileBytes(), configText());
    QVERIFY(platform.events.isEmpty());
}

void ConfigDialogTest::returnKeyPressesNoButton() {
    writeFile(configText());
    RecordingPlatform platform;
    ConfigDialog dialog(platform);
    QVERIFY(dialog.loadSettings());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    // Return in a list must neither start the game nor save nor close.
    auto* list = child<QComboBox>(dialog, "fwKb");
    list->setFocus();
    // QDialog by default answers Return by pressing a default button, and a push button can become
    // one by itself. The key is therefore sent from inside a list, and then as the keypad's Enter
    // to the dialog itself.
    QTest::keyClick(list, Qt::Key_Return);
    QTest::keyClick(&dialog, Qt::Key_Enter);
    QVERIFY(dialog.isVisible());
    QVERIFY(platform.events.isEmpty());
    QCOMPARE(fileBytes(), configText());
}

void ConfigDialogTest::windowMenuAboutItemDoesNothing() {
    writeFile(configText());
    RecordingPlatform platform;
    ConfigDialog dialog(platform);
    QVERIFY(dialog.loadSettings());
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    // A right click anywhere on the dialog opens its window menu.
    QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(20, 20), dialog.mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(&dialog, &click);
    QMenu* menu = dialog.windowMenu();
    QTRY_VERIFY(menu->isVisible());
    // The menu has a font of its own, so its glyphs are checked apart from the dialog's.
    QVERIFY(hasAllGlyphs(menu->font(), QStringLiteral("閉じるバージョン情報")));

    const QList<QAction*> actions = menu->actions();
    // The close item, a separator and the about item; the indexes below rest on this order.
    QCOMPARE(actions.size(), 3);
    QVERIFY(actions[1]->isSeparator());
    QCOMPARE(actions[2]->text(), QStringLiteral("バージョン情報 vantrelConfigMfc(&A)..."));
    QVERIFY(actions[2]->isEnabled());

    // In an open menu the mnemonic letter works without Alt. Choosing the item closes the menu,
    // and nothing else may change.
    QTest::keyClick(menu, Qt::Key_A);  // the item's mnemonic
    QTRY_VERIFY(!menu->isVisible());
    QVERIFY(dialog.isVisible());
    QVERIFY(platform.events.isEmpty());
    QCOMPARE(fileBytes(), configText());
}

void ConfigDialogTest::layoutKeepsEveryTextWholeAndApart() {
    RecordingPlatform platform;
    ConfigDialog dialog(platform);
    const QRect inside = dialog.rect();
    // Readable: at least the dialog font's own height per eight units down.
    QVERIFY(dialog.dialogLayout().unitHeight() * 8 >= dialog.fontMetrics().height());

    QList<QWidget*> placed;
    // Direct children only, because lists and similar controls have inner widgets that lie on top
    // of them and would be taken for overlaps.
    for (QWidget* widget : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // Popups such as a menu may be children too, but they have a place on the screen and not
        // within the dialog.
        if (widget->isWindow()) continue;
        QVERIFY2(inside.contains(widget->geometry()), qPrintable(widget->objectName()));
        if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            QVERIFY(hasAllGlyphs(group->font(), group->title()));
            // A group box surrounds other controls on purpose, so it is left out of the overlap
            // check.
            continue;
        }
        placed << widget;

        QString text;
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            text = label->text();
            const int flags = label->wordWrap() ? Qt::TextWordWrap : Qt::TextSingleLine;
            const QRect needed = label->fontMetrics().boundingRect(label->contentsRect(), flags, text);
            QVERIFY2(label->contentsRect().contains(needed), qPrintable(text));
        } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
            text = button->text();
            QVERIFY2(button->fontMetrics().horizontalAdvance(text) < button->width(), qPrintable(text));
            if (!qobject_cast<QPushButton*>(button)) QVERIFY2(button->sizeHint().width() <= button->width(), qPrintable(text));
        } else if (auto* list = qobject_cast<QComboBox*>(widget)) {
            // The item texts are joined so that one call checks all their characters, first in the
            // font of the opened list and then below in that of the closed field.
            for (int i = 0; i < list->count(); ++i) text += list->itemText(i);
            QVERIFY(hasAllGlyphs(list->view()->font(), text));
        }
        QVERIFY2(hasAllGlyphs(widget->font(), text), qPrintable(text));
    }
    // The sum is 52. It guards the overlap check, which would pass just as well if controls were
    // missing. The 17 lists are eight keyboard lists, eight pad lists and the window size.
    QCOMPARE(placed.size(), 17 + 8 + 17 + 3 + 2 + 2 + 3);  // texts, row labels, lists, sliders, radios, checks, buttons

    // No two controls or texts overlap.
    for (int i = 0; i < placed.size(); ++i) {
        // Starting at i + 1 compares each pair once and no control with itself.
        for (int j = i + 1; j < placed.size(); ++j) {
            QVERIFY2(!placed[i]->geometry().intersects(placed[j]->geometry()),
                     qPrintable(placed[i]->objectName() + " / " + placed[j]->objectName()));
        }
    }
}

void ConfigDialogTest::iconHasTheUsualSizes() {
    RecordingPlatform platform;
    ConfigDialog dialog(platform);
    const QList<QSize> sizes = dialog.windowIcon().availableSizes();
    QVERIFY(sizes.contains(QSize(16, 16)));
    QVERIFY(sizes.contains(QSize(32, 32)));
    QVERIFY(sizes.contains(QSize(48, 48)));
    // A drawn picture, not an empty or single-colour square.
    const QImage picture = dialog.windowIcon().pixmap(QSize(32, 32)).toImage();
    // Counting distinct pixel values tells a picture from a plain square, and the opaque centre
    // pixel rules out one that is mostly transparent there.
    QSet<QRgb> colours;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) colours.insert(picture.pixel(x, y));
    QVERIFY(colours.size() > 20);
    QCOMPARE(qAlpha(picture.pixel(16, 16)), 255);
}

void ConfigDialogTest::desktopErrorBoxHasCaptionIconAndOwner() {
    RecordingPlatform recorder;
    ConfigDialog dialog(recorder);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    // The real box is modal; a timer inspects it and closes it so the test does not block.
    QString caption, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QWidget* owner = nullptr;
    QTimer closer;
    // showError() does not return while the box is open, but the box runs an event loop of its
    // own, and this timer keeps firing in it. The values are copied out before accept(), because
    // the box is gone once showError() returns.
    connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            caption = box->windowTitle();
            text = box->text();
            icon = box->icon();
            owner = box->parentWidget();
            box->accept();
        }
    });
    closer.start(20);
    // If the modal window is not a QMessageBox, the timer above passes it by. After five seconds
    // this closes it, so the test fails on the empty values instead of hanging.
    QTimer::singleShot(5000, [] {
        if (QWidget* stuck = QApplication::activeModalWidget()) stuck->close();
    });
    DesktopToolPlatform().showError(&dialog, QStringLiteral("write_config_file error"));
    closer.stop();

    QCOMPARE(caption, QStringLiteral("Vantrel Error"));
    QCOMPARE(text, QStringLiteral("write_config_file error"));
    QCOMPARE(icon, QMessageBox::Critical);
    QCOMPARE(owner, &dialog);
}

void ConfigDialogTest::desktopStartRunsGameInItsOwnProcessGroup() {
    // No game in the folder: the start fails quietly.
    QVERIFY(!DesktopToolPlatform().startGame());

    // A stand-in game that notes its process id and process group.
    QFile game(QStringLiteral("Vantrel"));
    QVERIFY(game.open(QIODevice::WriteOnly));
    // The note is written under another name and then renamed, so started.txt appears complete and
    // the wait below cannot read half a line.
    game.write("#!/bin/sh\nread -r stat < /proc/$$/stat\necho \"$$ $stat\" > started.tmp\nmv started.tmp started.txt\n");
    // Linux refuses to run a file that is still open for writing, so the script is closed before
    // the start.
    game.close();
    QVERIFY(game.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    QVERIFY(DesktopToolPlatform().startGame());
    // startGame() does not wait for the game, so the test polls for the note for up to ten
    // seconds.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QStringLiteral("started.txt")), 10000);
    QFile started(QStringLiteral("started.txt"));
    QVERIFY(started.open(QIODevice::ReadOnly));
    // "<pid> <pid> (comm) <state> <ppid> <pgrp> ..."
    const QList<QByteArray> fields = started.readAll().simplified().split(' ');
    QVERIFY(fields.size() > 5);
    const long pid = fields[0].toLong();
    const long group = fields[5].toLong();
    // A process whose group has its own id leads that group. The check after it makes sure that
    // this is not the group of the test, so a signal sent to the one does not reach the other.
    QCOMPARE(group, pid);
    QVERIFY(group != long(getpgrp()));
}

void ConfigDialogTest::screenshot() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) QSKIP("screenshots are taken on an X server");
    writeFile(configText());
    RecordingPlatform platform;
    ConfigDialog dialog(platform);
    QVERIFY(dialog.loadSettings());
    dialog.move(20, 20);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // A window that is exposed may not have finished painting, so it gets a moment before the
    // picture is taken.
    QTest::qWait(200);
    // The current folder is the temporary one that cleanup() deletes, so the pictures last only if
    // this path is absolute.
    QVERIFY(QDir().mkpath(QStringLiteral(SCREENSHOT_DIR)));
    QVERIFY(dialog.grab().save(QStringLiteral(SCREENSHOT_DIR "/config_dialog.png")));

    // An open pad list, taken from the screen since the list is a window of its own.
    auto* list = child<QComboBox>(dialog, "fwPad");
    list->showPopup();
    QTRY_VERIFY(list->view()->isVisible());
    QTest::qWait(200);
    // The popup may reach beyond the dialog's frame, so the picture takes the smallest rectangle
    // that holds both.
    const QRect area = dialog.frameGeometry().united(list->view()->window()->frameGeometry());
    const QPixmap screen = dialog.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    QVERIFY(screen.save(QStringLiteral(SCREENSHOT_DIR "/config_dialog_pad_list.png")));
    list->hidePopup();
}

// The class with Q_OBJECT is declared in a .cpp file, so the moc output has to be included after
// it or the slots above would have no meta-object code.
QTEST_MAIN(ConfigDialogTest)
#include "ConfigDialogTest.moc"
