// Both programs answer --version with the project's one version, the window
// without creating a window (so without a display), and the window's start
// check closes it once shown.
#include "ortandesk_version.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QtTest>

class TProgramVersionTest : public QObject
{
    Q_OBJECT

private slots:
    void version_printsTheProjectsVersionWithoutADisplay_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("name");
        QTest::newRow("window") << QStringLiteral(ORTANDESK_PATH) << QStringLiteral("ortandesk");
        QTest::newRow("command line") << QStringLiteral(ORTANDESK_CLI_PATH) << QStringLiteral("ortandesk-cli");
    }
    void version_printsTheProjectsVersionWithoutADisplay()
    {
        QFETCH(QString, program);
        QFETCH(QString, name);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A window would fail here: no display, and no offscreen platform.
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        QProcess process;
        process.setProcessEnvironment(environment);
        // Line ends as the system's (CR LF on Windows) read as LF.
        process.start(program, {QStringLiteral("--version")}, QIODevice::ReadOnly | QIODevice::Text);
        QVERIFY(process.waitForFinished(30000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()),
                 name + QLatin1Char(' ') + QLatin1String(kOrtanDeskVersion) + QLatin1Char('\n'));
    }

    void quitWhenShown_closesTheShownWindow()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("ORTANDESK_QUIT_WHEN_SHOWN"), QStringLiteral("1"));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(ORTANDESK_PATH), QStringList{});
        QVERIFY(process.waitForFinished(60000));
        QCOMPARE(process.exitCode(), 0);
        QVERIFY(QString::fromUtf8(process.readAllStandardOutput()).contains(QStringLiteral("window shown")));
    }
};

QTEST_GUILESS_MAIN(TProgramVersionTest)
#include "tst_program_version.moc"
