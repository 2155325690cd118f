// A port the user may not open: the command line keeps the window's status
// text and exit status 3, and adds on the standard error how to get the
// right (the dialout group), or, for a port that failed for lack of
// descriptors, what limit to raise; a port that is missing or failing for
// any other reason gets no such hint.
#include "cli/cli_session.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/resource.h>
#include <unistd.h>

Q_DECLARE_METATYPE(TCliResult)
Q_DECLARE_METATYPE(TBlockSerial::TOpenFailure)

namespace {
const QString kPortFailed = QString::fromUtf8(LinkStatus::PortFailed);
const QString kGroup = QStringLiteral("dialout");
} // namespace

class TCliPortAccessTest : public QObject
{
    Q_OBJECT

private:
    // Runs ortandesk-cli as a user who may not open `port`: root's rights
    // would open anything, so as root it runs as nobody.
    bool RunWithoutRights(const QStringList &arguments, QProcess &process)
    {
        QString program = QStringLiteral(ORTANDESK_CLI_PATH);
        QStringList all = arguments;
        // As root the program becomes an argument of setpriv, which replaces itself with it, so
        // the exit code and both streams read later are still ortandesk-cli's own.
        if (::geteuid() == 0) {
            const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
            if (setpriv.isEmpty())
                return false;
            // The supplementary groups go too, or a group inherited from root's session could
            // still open the port. This list takes `program` before the next line overwrites it.
            all = QStringList{QStringLiteral("--reuid=nobody"), QStringLiteral("--regid=nogroup"),
                              QStringLiteral("--clear-groups"), program} + arguments;
            program = setpriv;
        }
        process.start(program, all);
        return process.waitForFinished(30000);
    }

private slots:
    void hint_onlyForAPortRefusedForLackOfRightsOrDescriptors_data()
    {
        using F = TBlockSerial::TOpenFailure;
        QTest::addColumn<TCliResult>("result");
        QTest::addColumn<F>("failure");
        QTest::addColumn<QString>("advice");
        QTest::newRow("refused for lack of rights") << TCliResult::PortFailed << F::Denied
                                                    << QStringLiteral("adduser $USER dialout");
        QTest::newRow("out of descriptors") << TCliResult::PortFailed << F::NoDescriptors
                                            << QStringLiteral("дескрипторов файлов");
        QTest::newRow("missing or in use") << TCliResult::PortFailed << F::Other << QString();
        QTest::newRow("no device answered") << TCliResult::NoDevice << F::Other << QString();
        QTest::newRow("read") << TCliResult::Ok << F::Other << QString();
    }
    void hint_onlyForAPortRefusedForLackOfRightsOrDescriptors()
    {
        QFETCH(TCliResult, result);
        QFETCH(TBlockSerial::TOpenFailure, failure);
        QFETCH(QString, advice);
        TCliOutcome outcome;
        outcome.Result = result;
        outcome.PortFailure = failure;
        const QString hint = PortHint(outcome, QStringLiteral("/dev/ttyUSB0"));
        QCOMPARE(hint.isEmpty(), advice.isEmpty());
        if (!advice.isEmpty()) {
            QVERIFY2(hint.contains(QStringLiteral("/dev/ttyUSB0")), qPrintable(hint));
            QVERIFY2(hint.contains(advice), qPrintable(hint));
        }
    }

    void portWithoutRights_failsWithTheStatusAndNamesTheGroup_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<bool>("portExists");
        QTest::addColumn<bool>("hinted");
        const QStringList read{QStringLiteral("read"), QStringLiteral("--device"), QStringLiteral("t58")};
        const QStringList write{QStringLiteral("write"), QStringLiteral("--device"), QStringLiteral("d16"),
                                QStringLiteral("--set"), QStringLiteral("port2=19200,8,E,1")};
        QTest::newRow("read, no rights") << read << true << true;
        QTest::newRow("write, no rights") << write << true << true;
        // A missing port ends with the same exit status and text as a refused one; only the hint
        // differs.
        QTest::newRow("read, no such port") << read << false << false;
    }
    void portWithoutRights_failsWithTheStatusAndNamesTheGroup()
    {
        QFETCH(QStringList, command);
        QFETCH(bool, portExists);
        QFETCH(bool, hinted);
        // The folder is open to everyone: only the port's own rights refuse.
        QTemporaryDir dir;
        // QTemporaryDir gives rights to its owner alone. Left so, nobody would be refused at the
        // folder, and the missing port would look like a refused one as well.
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                      | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                                      | QFileDevice::ExeOther | QFileDevice::ReadGroup
                                                      | QFileDevice::ExeGroup));
        const QString port = dir.filePath(QStringLiteral("ttyUSB9"));
        if (portExists) {
            QFile file(port);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.close();
            // No rights at all, not even for the owner: a test run by an ordinary user, who owns
            // the file, is refused too.
            QVERIFY(file.setPermissions(QFileDevice::Permissions()));
        }
        QProcess cli;
        if (!RunWithoutRights(command + QStringList{QStringLiteral("--port"), port}, cli))
            QSKIP("no way to run without root's rights here (setpriv)");
        const QString output = QString::fromUtf8(cli.readAllStandardOutput());
        const QString errors = QString::fromUtf8(cli.readAllStandardError());
        QCOMPARE(cli.exitCode(), 3);
        QVERIFY2((output + errors).contains(kPortFailed), qPrintable(output + errors));
        // Checks both ways: the group is named when a hint is due and absent otherwise. Standard
        // output stays free of it in every row.
        QCOMPARE(errors.contains(kGroup), hinted);
        QVERIFY(!output.contains(kGroup));
    }

    // A bench more than the descriptor limit can hold (one the program
    // cannot raise, the hard limit being as low) is refused before any
    // port starts, naming the limit, rather than ending when a port's
    // thread cannot start; one it holds runs.
    void benchBeyondTheHardDescriptorLimit_refusedNamingTheLimit_data()
    {
        QTest::addColumn<int>("limit");
        QTest::addColumn<bool>("refused");
        QTest::newRow("eight ports, limit 40") << 40 << true;
        QTest::newRow("eight ports, limit 200") << 200 << false;
    }
    void benchBeyondTheHardDescriptorLimit_refusedNamingTheLimit()
    {
        QFETCH(int, limit);
        QFETCH(bool, refused);
        QTemporaryDir dir;
        QStringList arguments{QStringLiteral("read"), QStringLiteral("--device"), QStringLiteral("t58"),
                              QStringLiteral("--quiet")};
        for (int i = 0; i < 8; ++i)
            arguments << QStringLiteral("--port") << dir.filePath(QStringLiteral("ttyUSB%1").arg(i));
        QProcess cli;
        cli.setChildProcessModifier([limit] {
            const rlimit low{rlim_t(limit), rlim_t(limit)};
            setrlimit(RLIMIT_NOFILE, &low);
        });
        cli.start(QStringLiteral(ORTANDESK_CLI_PATH), arguments);
        QVERIFY(cli.waitForFinished(30000));
        const QString errors = QString::fromUtf8(cli.readAllStandardError());
        const QString output = QString::fromUtf8(cli.readAllStandardOutput());
        QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
        QCOMPARE(cli.exitCode(), 3);
        QCOMPARE(errors.contains(QStringLiteral("предел %1").arg(limit)), refused);
        QCOMPARE(errors.contains(QStringLiteral("ulimit -n")), refused);
        // A bench that runs tries every port.
        QCOMPARE(output.count(kPortFailed), refused ? 0 : 8);
    }
};

QTEST_GUILESS_MAIN(TCliPortAccessTest)
#include "tst_cli_port_access.moc"
