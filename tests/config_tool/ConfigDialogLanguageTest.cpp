// Tests of the configuration dialog in the player's language: the Japanese texts under a
// Japanese locale, complete English texts under any other, and every text fitting its
// control in both.
#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "ConfigDialog.h"
#include "KVXConf.h"
#include "ToolPlatform.h"
#include "ToolTranslation.h"

namespace {

// Notes the error texts instead of showing boxes.
class RecordingPlatform : public ToolPlatform {
public:
    void showError(QWidget*, const QString& text) override { errors << text; }
    bool startGame() override { return true; }
    QStringList errors;
};

// What the player reads, by kind. Lists, labels and groups sorted, so that the comparison
// does not depend on the order the dialog creates them in.
struct DialogTexts {
    QString title;
    QStringList groups, labels, keyboardItems, padItems, windowSizes, menu;
    QStringList errors;        // the first line of each error box: the error's name
    QStringList errorReasons;  // the rest: why, in the player's words

    QMap<QString, QString> controls;  // radio buttons, check box and buttons by object name
};

DialogTexts textsOf(ConfigDialog& dialog, RecordingPlatform& platform) {
    DialogTexts texts;
    texts.title = dialog.windowTitle();
    for (auto* group : dialog.findChildren<QGroupBox*>()) texts.groups << group->title();
    for (auto* label : dialog.findChildren<QLabel*>()) texts.labels << label->text();
    for (auto* button : dialog.findChildren<QAbstractButton*>()) texts.controls[button->objectName()] = button->text();
    for (auto* list : dialog.findChildren<QComboBox*>()) {
        const bool sizes = list->objectName() == QLatin1String("windowSizeList");
        QStringList& items = sizes ? texts.windowSizes
                             : list->objectName().endsWith(QLatin1String("Pad")) ? texts.padItems
                                                                                  : texts.keyboardItems;
        for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
    }
    for (QAction* action : dialog.windowMenu()->actions()) {
        if (!action->isSeparator()) texts.menu << action->text();
    }
    // No settings file in the folder: loading fails, and saving over a folder fails too.
    dialog.loadSettings();
    QDir().mkpath(QStringLiteral("local/kvx.conf"));
    dialog.saveSettings();
    for (const QString& error : platform.errors) {
        texts.errors << error.section(QLatin1Char('\n'), 0, 0);
        texts.errorReasons << error.section(QLatin1Char('\n'), 1).trimmed();
    }
    texts.groups.sort();
    texts.labels.sort();
    return texts;
}

const QStringList kPadItemsJa = {"↑ｷｰ",    "↓ｷｰ",    "←ｷｰ",    "→ｷｰ",    "0 ﾎﾞﾀﾝ", "1 ﾎﾞﾀﾝ", "2 ﾎﾞﾀﾝ",  "3 ﾎﾞﾀﾝ",
                                 "4 ﾎﾞﾀﾝ", "5 ﾎﾞﾀﾝ", "6 ﾎﾞﾀﾝ", "7 ﾎﾞﾀﾝ", "8 ﾎﾞﾀﾝ", "9 ﾎﾞﾀﾝ", "10 ﾎﾞﾀﾝ", "11 ﾎﾞﾀﾝ"};

// The keyboard lists read the same in every language: letters, digits, arrows and SPACE.
QStringList keyboardItemsOfAllLists() {
    QStringList keys;
    for (char c = 'A'; c <= 'Z'; ++c) keys << QString(QChar(c));
    for (char c = '0'; c <= '9'; ++c) keys << QString(QChar(c));
    keys << "←" << "↑" << "→" << "↓";
    QStringList all;
    for (int row = 0; row < ConfigDialog::kControlCount; ++row) all << keys << (row >= 6 ? QStringList{"SPACE"} : QStringList{});
    return all;
}

// Kana, kanji, Japanese punctuation and the full- and half-width forms.
bool hasJapanese(const QString& text) {
    for (const uint c : text.toUcs4()) {
        if ((c >= 0x3000 && c <= 0x30FF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xFF00 && c <= 0xFFEF)) return true;
    }
    return false;
}

QLocale::Language expectedFromEnvironment() {
    const QByteArray expected = qgetenv("VANTREL_EXPECT_LANGUAGE");
    if (expected == "ja") return QLocale::Japanese;
    if (expected == "en") return QLocale::English;
    return QLocale::AnyLanguage;
}

}  // namespace

class ConfigDialogLanguageTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void translationFollowsTheLocale_data();
    void translationFollowsTheLocale();
    void japaneseLocaleShowsTheJapaneseTexts();
    void otherLocalesShowCompleteEnglishTexts_data();
    void otherLocalesShowCompleteEnglishTexts();
    void everyTextFitsItsControl_data();
    void everyTextFitsItsControl();
    void englishNeedsNoLargerDialog();
    void programLanguageFollowsTheEnvironment();
    void screenshots();

private:
    std::unique_ptr<QTemporaryDir> folder_;
    QString startFolder_;
};

void ConfigDialogLanguageTest::init() {
    // A game folder of its own without a settings file, so loading and saving fail on purpose.
    startFolder_ = QDir::currentPath();
    folder_ = std::make_unique<QTemporaryDir>();
    QVERIFY(folder_->isValid());
    QVERIFY(QDir::setCurrent(folder_->path()));
    kvxConf = KVXConf();
}

void ConfigDialogLanguageTest::cleanup() {
    QDir::setCurrent(startFolder_);
    folder_.reset();
}

void ConfigDialogLanguageTest::translationFollowsTheLocale_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<bool>("japanese");
    QTest::newRow("ja_JP") << "ja_JP" << true;
    QTest::newRow("ja without a country") << "ja" << true;
    QTest::newRow("C") << "C" << false;
    QTest::newRow("en_US") << "en_US" << false;
    QTest::newRow("en_GB") << "en_GB" << false;
    QTest::newRow("a language without a translation") << "de_DE" << false;
}

void ConfigDialogLanguageTest::translationFollowsTheLocale() {
    QFETCH(QString, locale);
    QFETCH(bool, japanese);
    {
        const ToolTranslation translation{QLocale(locale)};
        QCOMPARE(translation.installed(), japanese);
        QCOMPARE(ConfigDialog::tr("Save"), japanese ? QStringLiteral("保存") : QStringLiteral("Save"));
    }
    // Gone with the object: the next dialog speaks English again.
    QCOMPARE(ConfigDialog::tr("Save"), QStringLiteral("Save"));
}

void ConfigDialogLanguageTest::japaneseLocaleShowsTheJapaneseTexts() {
    const ToolTranslation translation{QLocale(QLocale::Japanese, QLocale::Japan)};
    RecordingPlatform platform;
    ConfigDialog dialog(platform);
    const DialogTexts texts = textsOf(dialog, platform);

    QCOMPARE(texts.title, QStringLiteral("VantrelConfig"));
    QStringList groups = {"表示モード", "画質設定", "カメラ設定（描画範囲）", "キー割り当て", "BGM・効果音"};
    QCOMPARE(texts.groups, (groups.sort(), groups));
    QStringList labels = {
        "フルスクリーンもしくはウィンドウ表示を選択します。",
        "ピクセル表示をソフトにします。ONにすると描画負荷が高くなります。",
        "1000m",
        "4000m",
        "カメラの描画範囲を設定します。描画範囲が大きいほど負荷が大きくなります。",
        "キーボード",
        "JOYパッド",
        "船体を上に回転",
        "船体を下に回転",
        "船体を左に回転",
        "船体を右に回転",
        "推進エンジン",
        "ブレーキエンジン",
        "操作モード変更",
        "強制リタイヤ",
        "レース中の操作キー割り当てを行います。",
        "キーボードとゲームパッド双方に、操作キーの割り当てが行えます。",
        "船体操作には、上下左右に船首移動する操作と、推進・ブレーキエンジンを噴射する操作があります。",
        "操作モード変更で、MANUALと、旋回で両エンジンも噴射するASSISTEDを切り替えます。",
        "レース中に強制リタイヤボタンを押すと、すぐにゲームメニューに戻れます。その場合、リタイヤによる罰金が発生します。",
        "高",
        "低",
        "BGM",
        "効果音",
        "BGMと効果音の大きさを設定します。",
    };
    QCOMPARE(texts.labels, (labels.sort(), labels));
    const QMap<QString, QString> controls = {
        {"windowRadio", "ウィンドウ"},       {"fullScreenRadio", "フルスクリーン"}, {"antiAliasCheck", "アンチエイリアス"},
        {"antiAliasOnSoftwareCheck", "グラフィックカードがなくても使用"},
        {"startGameButton", "この設定でゲーム開始"}, {"saveButton", "保存"},          {"closeButton", "閉じる"},
    };
    QCOMPARE(texts.controls, controls);
    QCOMPARE(texts.keyboardItems, keyboardItemsOfAllLists());
    QStringList pads;
    for (int row = 0; row < ConfigDialog::kControlCount; ++row) pads << kPadItemsJa;
    QCOMPARE(texts.padItems, pads);
    QCOMPARE(texts.windowSizes, (QStringList{"1倍", "1.5倍", "2倍", "最大"}));
    QVERIFY(hasJapanese(dialog.findChild<QComboBox*>(QStringLiteral("windowSizeList"))->toolTip()));
    QCOMPARE(texts.menu, (QStringList{"閉じる(&C)", "バージョン情報 vantrelConfigMfc(&A)..."}));
    QCOMPARE(texts.errors, (QStringList{"read_config_file error", "write_config_file error"}));
    // The failed save says why in Japanese: something other than a file stands in the way.
    QVERIFY2(texts.errorReasons[1].startsWith(QStringLiteral("設定を保存できませんでした。")),
             qPrintable(texts.errorReasons[1]));
}

void ConfigDialogLanguageTest::otherLocalesShowCompleteEnglishTexts_data() {
    QTest::addColumn<QString>("locale");
    QTest::newRow("C") << "C";
    QTest::newRow("en_US") << "en_US";
}

void ConfigDialogLanguageTest::otherLocalesShowCompleteEnglishTexts() {
    QFETCH(QString, locale);
    const ToolTranslation translation{QLocale(locale)};
    RecordingPlatform platform;
    ConfigDialog dialog(platform);
    const DialogTexts texts = textsOf(dialog, platform);

    QCOMPARE(texts.title, QStringLiteral("VantrelConfig"));
    QCOMPARE(texts.groups.size(), 5);
    QCOMPARE(texts.labels.size(), 25);
    // The drive modes by the race's own names; steering fires the engines only in ASSISTED.
    QVERIFY(texts.labels.contains(QStringLiteral("Drive mode")));
    QVERIFY(texts.labels.contains(
        QStringLiteral("The nose turns four ways; the main and brake engines fire on their own keys.")));
    QVERIFY(texts.labels.contains(
        QStringLiteral("Drive mode switches between MANUAL and ASSISTED, where steering fires both engines too.")));
    for (const QString& label : texts.labels) QVERIFY2(!label.contains(QStringLiteral("automatic")), qPrintable(label));
    QCOMPARE(texts.controls.size(), 7);
    QCOMPARE(texts.keyboardItems, keyboardItemsOfAllLists());
    QCOMPARE(texts.padItems.size(), 8 * 16);
    QCOMPARE(texts.windowSizes, (QStringList{"1x", "1.5x", "2x", "Largest"}));
    QCOMPARE(texts.menu.size(), 2);
    QCOMPARE(texts.errors, (QStringList{"read_config_file error", "write_config_file error"}));
    QVERIFY2(texts.errorReasons[1].startsWith(QStringLiteral("The settings were not saved: something other than a file")),
             qPrintable(texts.errorReasons[1]));

    QStringList all =
        texts.groups + texts.labels + texts.controls.values() + texts.padItems + texts.menu + texts.errorReasons.mid(1);
    for (const QString& text : all) {
        QVERIFY2(!text.trimmed().isEmpty(), "an empty text");
        QVERIFY2(!hasJapanese(text), qPrintable(text));
    }
    // Each text is there once: no two controls or explanations were given the same words.
    all = texts.groups + texts.labels + texts.controls.values() + texts.padItems.mid(0, 16) + texts.menu;
    QCOMPARE(QSet<QString>(all.begin(), all.end()).size(), all.size());
    QCOMPARE(texts.padItems.mid(4, 12).join(','),
             QStringLiteral("Button 0,Button 1,Button 2,Button 3,Button 4,Button 5,Button 6,Button 7,Button 8,"
                            "Button 9,Button 10,Button 11"));
    // The mnemonics of the window menu survive: Alt+C closes, Alt+A is the about item.
    QCOMPARE(QKeySequence::mnemonic(texts.menu[0]), QKeySequence(Qt::ALT | Qt::Key_C));
    QCOMPARE(QKeySequence::mnemonic(texts.menu[1]), QKeySequence(Qt::ALT | Qt::Key_A));
}

void ConfigDialogLanguageTest::everyTextFitsItsControl_data() {
    QTest::addColumn<QString>("locale");
    QTest::newRow("Japanese") << "ja_JP";
    QTest::newRow("English") << "en_US";
}

void ConfigDialogLanguageTest::everyTextFitsItsControl() {
    QFETCH(QString, locale);
    const ToolTranslation translation{QLocale(locale)};
    RecordingPlatform platform;
    ConfigDialog dialog(platform);
    QVERIFY(dialog.dialogLayout().allFit());

    for (auto* label : dialog.findChildren<QLabel*>()) {
        const QString text = label->text();
        if (label->wordWrap()) {
            const QRect needed = label->fontMetrics().boundingRect(label->contentsRect(), Qt::TextWordWrap, text);
            QVERIFY2(label->contentsRect().contains(needed), qPrintable(text));
        } else {
            QVERIFY2(label->fontMetrics().horizontalAdvance(text) <= label->contentsRect().width(), qPrintable(text));
            QVERIFY2(label->fontMetrics().height() <= label->contentsRect().height(), qPrintable(text));
        }
    }
    for (auto* button : dialog.findChildren<QPushButton*>()) {
        const int margins = 2 * (button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button) +
                                 button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button));
        QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) + margins <= button->width(),
                 qPrintable(button->text()));
    }
    // Radio buttons and the check box need room for their mark as well as their text.
    for (auto* button : dialog.findChildren<QAbstractButton*>()) {
        if (qobject_cast<QPushButton*>(button)) continue;
        QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) < button->width(), qPrintable(button->text()));
        QVERIFY2(button->sizeHint().width() <= button->width(), qPrintable(button->text()));
    }
    for (auto* group : dialog.findChildren<QGroupBox*>()) {
        QVERIFY2(group->fontMetrics().horizontalAdvance(group->title()) < group->width() / 2, qPrintable(group->title()));
    }
    // The note a window size larger than the screen puts beside the list fits where the display
    // mode's explanation stands, at the largest window a test screen gives.
    dialog.findChild<QRadioButton*>(QStringLiteral("windowRadio"))->setChecked(true);
    dialog.findChild<QComboBox*>(QStringLiteral("windowSizeList"))->setCurrentIndex(1);  // 1.5x
    auto* note = dialog.findChild<QLabel*>(QStringLiteral("displayModeText"));
    const QString widest = note->text().replace(QRegularExpression(QStringLiteral("\\d{3,4}")), QStringLiteral("8888"));
    QVERIFY2(widest.contains(QStringLiteral("8888")), qPrintable(widest));
    const QRect needed = note->fontMetrics().boundingRect(note->contentsRect(), Qt::TextWordWrap, widest);
    QVERIFY2(note->contentsRect().contains(needed), qPrintable(widest));
    // The chosen item of a list is drawn in its field, beside the arrow.
    for (auto* list : dialog.findChildren<QComboBox*>()) {
        QStyleOptionComboBox option;
        option.initFrom(list);
        option.rect = list->rect();
        const QRect field = list->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, list);
        for (int i = 0; i < list->count(); ++i) {
            QVERIFY2(list->fontMetrics().horizontalAdvance(list->itemText(i)) <= field.width() - 2,
                     qPrintable(list->objectName() + ": " + list->itemText(i)));
        }
    }
}

void ConfigDialogLanguageTest::englishNeedsNoLargerDialog() {
    // The English texts were written and placed to fit the same arrangement: the layout does
    // not have to stretch the whole dialog for them.
    RecordingPlatform platform;
    QSize japaneseSize;
    {
        const ToolTranslation translation{QLocale(QLocale::Japanese)};
        japaneseSize = ConfigDialog(platform).size();
    }
    const QSize englishSize = ConfigDialog(platform).size();
    QVERIFY2(englishSize.width() <= japaneseSize.width() && englishSize.height() <= japaneseSize.height(),
             qPrintable(QStringLiteral("English %1 x %2, Japanese %3 x %4")
                            .arg(englishSize.width()).arg(englishSize.height())
                            .arg(japaneseSize.width()).arg(japaneseSize.height())));
}

void ConfigDialogLanguageTest::programLanguageFollowsTheEnvironment() {
    // Run by CTest under LANG / LC_ALL set to a Japanese or an English locale, like the program.
    const QLocale::Language expected = expectedFromEnvironment();
    if (expected == QLocale::AnyLanguage) QSKIP("run with VANTREL_EXPECT_LANGUAGE=ja or en");
    const ToolTranslation translation;  // the system locale, as the program's main() does
    QCOMPARE(translation.installed(), expected == QLocale::Japanese);
    RecordingPlatform platform;
    ConfigDialog dialog(platform);
    QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("startGameButton"))->text(),
             expected == QLocale::Japanese ? QStringLiteral("この設定でゲーム開始")
                                           : QStringLiteral("Start with these settings"));
}

void ConfigDialogLanguageTest::screenshots() {
    if (QGuiApplication::platformName() != QLatin1String("xcb")) QSKIP("screenshots are taken on an X server");
    QVERIFY(QDir().mkpath(QStringLiteral(SCREENSHOT_DIR)));
    for (const char* language : {"ja", "en"}) {
        const ToolTranslation translation{QLocale(QString::fromLatin1(language))};
        RecordingPlatform platform;
        ConfigDialog dialog(platform);
        // Every list shows its last item, the widest ("SPACE", "Button 11").
        for (auto* list : dialog.findChildren<QComboBox*>()) list->setCurrentIndex(list->count() - 1);
        dialog.findChild<QAbstractButton*>(QStringLiteral("fullScreenRadio"))->setChecked(true);
        dialog.move(20, 20);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::qWait(200);
        const QString name = QStringLiteral(SCREENSHOT_DIR "/config_dialog_%1%2.png").arg(QLatin1String(language));
        QVERIFY(dialog.grab().save(name.arg(QString())));

        // An open pad list, taken from the screen since the list is a window of its own.
        auto* list = dialog.findChild<QComboBox*>(QStringLiteral("fwPad"));
        list->showPopup();
        QTRY_VERIFY(list->view()->isVisible());
        QTest::qWait(200);
        const QRect area = dialog.frameGeometry().united(list->view()->window()->frameGeometry());
        const QPixmap screen = dialog.screen()->grabWindow(0, area.x(), area.y(), area.width(), area.height());
        QVERIFY(screen.save(name.arg(QStringLiteral("_pad_list"))));
        list->hidePopup();
    }
}

QTEST_MAIN(ConfigDialogLanguageTest)
#include "ConfigDialogLanguageTest.moc"
