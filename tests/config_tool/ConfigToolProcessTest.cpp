// The real VantrelConfig program as the game starts it: a termination request (SIGTERM, as a
// logout or a window manager sends it) closes it without saving and with exit code 0.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <signal.h>
#include <unistd.h>

#include <memory>

namespace {

const QByteArray kSettings =
    "# kept by hand\n[game info]\nfullScreen=false\nantiAlias=true\nrlvNum=32\ncameraFar=150000\nbgmVol=96\n"
    "seVol=96\n[game info end]\n";

// The signals a process catches, from /proc: a program that set its handler up says so there.
bool catchesSignal(qint64 pid, int signalNumber) {
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly)) return false;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (!line.startsWith("SigCgt:")) continue;
        const qulonglong mask = line.mid(7).trimmed().toULongLong(nullptr, 16);
        return (mask >> (signalNumber - 1)) & 1;
    }
    return false;
}

}  // namespace

class ConfigToolProcessTest : public QObject {
    Q_OBJECT

private slots:
    void terminationRequestClosesTheProgramWithExitCodeZero_data();
    void terminationRequestClosesTheProgramWithExitCodeZero();
};

void ConfigToolProcessTest::terminationRequestClosesTheProgramWithExitCodeZero_data() {
    QTest::addColumn<bool>("settings");       // false: the read_config_file error box is open
    QTest::addColumn<bool>("ignoredByParent");  // SIGTERM ignored by whoever started the program
    QTest::newRow("dialog open") << true << false;
    QTest::newRow("error box open") << false << false;
    QTest::newRow("started with SIGTERM ignored") << true << true;
}

void ConfigToolProcessTest::terminationRequestClosesTheProgramWithExitCodeZero() {
    QFETCH(bool, settings);
    QFETCH(bool, ignoredByParent);
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("local")));
    if (settings) {
        QFile file(folder.filePath(QStringLiteral("local/kvx.conf")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kSettings);
    }

    QProcess tool;
    tool.setWorkingDirectory(folder.path());
    tool.setProcessChannelMode(QProcess::ForwardedChannels);
    if (ignoredByParent) tool.setChildProcessModifier([] { signal(SIGTERM, SIG_IGN); });
    tool.start(QStringLiteral(VANTREL_CONFIG_PROGRAM), {});
    QVERIFY(tool.waitForStarted(10000));
    // Up once it catches the signal; a program that never does gets the signal after a while.
    for (int i = 0; i < 200 && !catchesSignal(tool.processId(), SIGTERM); ++i) QTest::qWait(50);
    QTest::qWait(300);  // into its dialog or error box

    QCOMPARE(kill(static_cast<pid_t>(tool.processId()), SIGTERM), 0);
    const bool ended = tool.waitForFinished(10000);
    if (!ended) tool.kill();
    QVERIFY2(ended, "still running after SIGTERM");
    QCOMPARE(tool.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tool.exitCode(), 0);

    // Closed as by the close button: nothing saved.
    QFile file(folder.filePath(QStringLiteral("local/kvx.conf")));
    QCOMPARE(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(), settings ? kSettings : QByteArray());
}

QTEST_GUILESS_MAIN(ConfigToolProcessTest)
#include "ConfigToolProcessTest.moc"
