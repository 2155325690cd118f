// Both programs answer --version with the project's one version, the window
// without creating a window (so without a display), and the window's start
// check closes it once shown. Without a display the window says what to do
// instead of Qt's abort; neither program has Qt warn of a missing runtime
// folder.
#include "ortandesk_version.h"
#include "support/test_platform.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QtTest>

// Every test starts a built program as a child process and judges it from outside, by how it
// ended, what it printed and the folders it left. Environment changes go into a copy that only the
// child gets, so no row can disturb the next. ORTANDESK_PATH and ORTANDESK_CLI_PATH must expand to
// string literals, since QStringLiteral takes nothing else.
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
    // The whole standard output is compared, so a stray extra line fails as well. The command line
    // row expects ortandesk-cli, one space, kOrtanDeskVersion and one line feed.
    void version_printsTheProjectsVersionWithoutADisplay()
    {
        QFETCH(QString, program);
        QFETCH(QString, name);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A window would fail here: no display, and no offscreen platform.
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        // Replaces a value the tester's own environment may hold: with offscreen inherited, a
        // window could open without a display and go unnoticed here.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        QProcess process;
        process.setProcessEnvironment(environment);
        // Line ends as the system's (CR LF on Windows) read as LF.
        process.start(program, {QStringLiteral("--version")}, QIODevice::ReadOnly | QIODevice::Text);
        // False after a failed start as well as after 30 seconds, so a wrong path ends the test
        // here.
        QVERIFY(process.waitForFinished(30000));
        // Comes before the exit code, which means something only after a normal end.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        QCOMPARE(QString::fromUtf8(process.readAllStandardOutput()),
                 name + QLatin1Char(' ') + QLatin1String(kOrtanDeskVersion) + QLatin1Char('\n'));
    }

    // Nothing here closes the window, so the wait succeeds only if the program ends by itself. The
    // exit code alone would not show that a window had come up; the printed line does.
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

    // Each row names what the child finds in its environment and the reason it must give. The last
    // row's reason starts with «платформа», and the test body goes by that word to choose its
    // final checks.
    void noDisplay_saysWhatToDoAndEndsWithItsStatus_data()
    {
        QTest::addColumn<QString>("platform"); // QT_QPA_PLATFORM, empty: unset
        QTest::addColumn<QString>("display");  // DISPLAY, empty: unset
        QTest::addColumn<QString>("why");
        QTest::newRow("no DISPLAY, the default platform")
            << QString() << QString() << QStringLiteral("не задана переменная DISPLAY");
        QTest::newRow("no DISPLAY, xcb asked for")
            << QStringLiteral("xcb") << QString() << QStringLiteral("не задана переменная DISPLAY");
        QTest::newRow("no WAYLAND_DISPLAY, only wayland asked for")
            << QStringLiteral("wayland") << QString() << QStringLiteral("не задана переменная WAYLAND_DISPLAY");
        // Named, but no X server there: only Qt's plugin finds out.
        QTest::newRow("a DISPLAY no server answers")
            << QStringLiteral("xcb") << QStringLiteral(":4077") << QStringLiteral("дисплей :4077 недоступен");
        QTest::newRow("a platform Qt has not")
            << QStringLiteral("nosuchplatform") << QString() << QStringLiteral("платформа Qt «nosuchplatform» не запустилась");
    }
    // Clears the three variables first and puts back only those the row fills, so the desktop the
    // tests run on cannot lend the child a display.
    void noDisplay_saysWhatToDoAndEndsWithItsStatus()
    {
        QFETCH(QString, platform);
        QFETCH(QString, display);
        QFETCH(QString, why);
        if (UnixUserId() < 0)
            QSKIP("Windows always has a display");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        if (!platform.isEmpty())
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        if (!display.isEmpty())
            environment.insert(QStringLiteral("DISPLAY"), display);
        environment.insert(QStringLiteral("ORTANDESK_REGISTRY"), QStringLiteral("off"));
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(ORTANDESK_PATH), QStringList{});
        QVERIFY(process.waitForFinished(60000));
        const QString said = QString::fromUtf8(process.readAllStandardError());
        QCOMPARE(process.exitStatus(), QProcess::NormalExit); // not Qt's abort
        QCOMPARE(process.exitCode(), 2);
        QVERIFY2(said.contains(QStringLiteral("ortandesk: окну программы негде открыться: ") + why), qPrintable(said));
        QVERIFY2(said.contains(QStringLiteral("QT_QPA_PLATFORM=offscreen ortandesk")), qPrintable(said));
        // Qt's own explanation only where it is more than a missing display.
        if (why.startsWith(QStringLiteral("платформа")))
            return;
        // Reached by the rows where a display is missing or does not answer: the program's own
        // words must stand there without Qt's.
        QVERIFY2(!said.contains(QStringLiteral("This application failed to start")), qPrintable(said));
        QVERIFY2(!said.contains(QStringLiteral("Could not load the Qt platform plugin")), qPrintable(said));
    }

    // As root without a session (a console, a container) no runtime folder
    // is named: the programs make their own in the temporary folder, closed
    // to others, and one of a fresh name where their name is held open.
    void noRuntimeFolder_noWarningAndAPrivateFolder_data()
    {
        QTest::addColumn<bool>("window");
        QTest::addColumn<bool>("nameHeld");
        QTest::newRow("window") << true << false;
        QTest::newRow("window, its folder's name held open") << true << true;
        QTest::newRow("command line") << false << false;
        QTest::newRow("command line, its folder's name held open") << false << true;
    }
    // TMPDIR points at a fresh folder, so whatever matches the name afterwards was made by the
    // child or by this test. The counts follow: one folder normally, two when the name was held.
    void noRuntimeFolder_noWarningAndAPrivateFolder()
    {
        QFETCH(bool, window);
        QFETCH(bool, nameHeld);
        if (UnixUserId() < 0)
            QSKIP("Windows names no runtime folder");
        QTemporaryDir temporary;
        QVERIFY(temporary.isValid());
        // For user 0 this gives ortandesk-runtime-0, the name expected when nothing holds it.
        const QString own = QStringLiteral("ortandesk-runtime-%1").arg(UnixUserId());
        if (nameHeld) {
            QVERIFY(QDir(temporary.path()).mkdir(own));
            // Mode 0705: others may read and enter, so the folder is not private. Set after mkdir
            // because the process's umask could have taken bits away there.
            QVERIFY(QFile::setPermissions(temporary.filePath(own), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                                       | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                                                       | QFileDevice::ExeOther));
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        environment.insert(QStringLiteral("TMPDIR"), temporary.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("ORTANDESK_QUIT_WHEN_SHOWN"), QStringLiteral("1"));
        // Lies in the same temporary folder but under another name, so it cannot be counted among
        // the runtime folders below.
        environment.insert(QStringLiteral("ORTANDESK_REGISTRY"), temporary.filePath(QStringLiteral("registry.db")));
        QProcess process;
        process.setProcessEnvironment(environment);
        if (window)
            process.start(QStringLiteral(ORTANDESK_PATH), QStringList{});
        else
            process.start(QStringLiteral(ORTANDESK_CLI_PATH), {QStringLiteral("history")});
        QVERIFY(process.waitForFinished(60000));
        const QString said = QString::fromUtf8(process.readAllStandardError());
        QCOMPARE(process.exitCode(), 0);
        QVERIFY2(!said.contains(QStringLiteral("XDG_RUNTIME_DIR")), qPrintable(said));
        const QStringList made = QDir(temporary.path()).entryList({own + QStringLiteral("*")}, QDir::Dirs);
        QCOMPARE(made.size(), nameHeld ? 2 : 1);
        // With two folders, picks the one that is not the held name, whichever order the listing
        // gives.
        const QString taken = nameHeld ? made.at(made.first() == own ? 1 : 0) : own;
        QVERIFY(taken.startsWith(own));
        // The User bits speak of whoever runs the test and repeat the owner's, so they are masked
        // out; what is left must be exactly 0700, nothing for group or others.
        QCOMPARE(QFileInfo(temporary.filePath(taken)).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
};

// No GUI application is needed in the test process, since the windows open in the children; the
// tests themselves therefore run without a display.
QTEST_GUILESS_MAIN(TProgramVersionTest)
#include "tst_program_version.moc"
