// The settings dialog started, as VantrelConfig starts, from a read-only (installed) game folder:
// it reads and writes the user's copy of the settings, and the game folder stays as shipped.
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

#include "ConfigDialog.h"
#include "KVXConf.h"
#include "LocalFolder.h"
#include "ToolPlatform.h"

namespace {

class SilentPlatform : public ToolPlatform {
public:
    void showError(QWidget*, const QString& text) override { errors << text; }
    bool startGame() override { return true; }
    QStringList errors;
};

QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

const QByteArray kShipped =
    "[game info]\nfullScreen=false\nantiAlias=true\nrlvNum=32\ncameraFar=50000\nbgmVol=128\nseVol=128\n"
    "[game info end]\n";

}  // namespace

class ConfigLocalFolderTest : public QObject {
    Q_OBJECT

private slots:
    void readOnlyGameFolderUsesTheUsersCopy();
};

void ConfigLocalFolderTest::readOnlyGameFolderUsesTheUsersCopy() {
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString game = root.filePath(QStringLiteral("game"));
    const QString data = root.filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(game + QStringLiteral("/local")));
    {
        QFile shipped(game + QStringLiteral("/local/kvx.conf"));
        QVERIFY(shipped.open(QIODevice::WriteOnly));
        shipped.write(kShipped);
    }
    const QByteArray localPath = QFile::encodeName(game + QStringLiteral("/local"));
    QVERIFY(chmod(localPath.constData(), 0555) == 0);

    // Whatever happens below, the next test finds a writable folder and the usual choice again.
    struct Restore {
        QString folder;
        QByteArray local;
        QByteArray dataHome;
        bool hadDataHome;
        ~Restore() {
            chmod(local.constData(), 0755);
            if (hadDataHome) qputenv("XDG_DATA_HOME", dataHome); else qunsetenv("XDG_DATA_HOME");
            QDir::setCurrent(folder);
        }
    } restore{QDir::currentPath(), localPath, qgetenv("XDG_DATA_HOME"), qEnvironmentVariableIsSet("XDG_DATA_HOME")};

    QVERIFY(QDir::setCurrent(game));
    qputenv("XDG_DATA_HOME", QFile::encodeName(data));
    QCOMPARE(QString::fromStdString(settleLocalFolder()), data + QStringLiteral("/vantrel/local/"));

    SilentPlatform platform;
    ConfigDialog dialog(platform);
    QVERIFY(dialog.loadSettings());  // the shipped settings, copied for the user
    QVERIFY(dialog.findChild<QCheckBox*>(QStringLiteral("antiAliasCheck"))->isChecked());
    dialog.findChild<QRadioButton*>(QStringLiteral("fullScreenRadio"))->setChecked(true);
    QVERIFY(dialog.saveSettings());
    QVERIFY(platform.errors.isEmpty());

    const QByteArray saved = readAll(data + QStringLiteral("/vantrel/local/kvx.conf"));
    KVXConf conf;
    QVERIFY(parse_config_text(conf, saved.constData(), saved.size()));
    QVERIFY(conf.fullScreen);
    QVERIFY(conf.antiAlias);
    QCOMPARE(readAll(game + QStringLiteral("/local/kvx.conf")), kShipped);
    QCOMPARE(QDir(game + QStringLiteral("/local")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
             QStringList{QStringLiteral("kvx.conf")});

    // Back in a writable game folder, the choice is its local/ once more.
    QVERIFY(chmod(localPath.constData(), 0755) == 0);
    QCOMPARE(QString::fromStdString(settleLocalFolder()), QStringLiteral("local/"));
}

QTEST_MAIN(ConfigLocalFolderTest)
#include "ConfigLocalFolderTest.moc"
