// The Windows build of ortandesk-cli, as installed, run under Wine against
// the native simulators: its version, a COM port the system maps listed by
// `ports`, the T58, the D16 switch and the XB64 read, written and verified
// through ser2net's RFC 2217 and recorded in its SQLite registry, a T47
// reconfigured to the network profile of the system's registry, Ctrl+C
// ending a waiting read, and on a mapped COM port a request reaching the
// device on the line the native program sets (Wine hands nothing received
// on a serial port to Qt, which waits with WaitCommEvent: no answer can
// come back that way). ORTANDESK_WINDOWS_CLI names the installed program
// (its path on this system); WINEPREFIX the Wine prefix it is installed in.
#include "cli_process.h"
#include "ortandesk_version.h"
#include "sim_d16.h"
#include "sim_gsm_modem.h"
#include "sim_t58.h"
#include "sim_xb64.h"
#include "support/ser2net_server.h"
#include "support/test_files.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

namespace {
const int kMaxWaitMs = 120000;

// A path of this system as a Windows program under Wine names it.
QString WindowsPath(const QString &path)
{
    return QStringLiteral("Z:") + path;
}

// Runs a Wine tool (reg, wineserver) to its end.
bool RunWine(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit
           && process.exitCode() == 0;
}

// Maps COM5 to the device's pty, as an adapter's driver would make it, and
// restarts Wine's server so that the next program sees it.
bool MapCom5(const sim::TSimDevice &device)
{
    return RunWine(QStringLiteral("wine"), {QStringLiteral("reg"), QStringLiteral("add"),
                                            QStringLiteral("HKLM\\Software\\Wine\\Ports"), QStringLiteral("/v"),
                                            QStringLiteral("COM5"), QStringLiteral("/d"), device.PortPath(),
                                            QStringLiteral("/f")})
           && RunWine(QStringLiteral("wineserver"), {QStringLiteral("-k")});
}

std::shared_ptr<sim::TSimModel> NewModel(const QString &model)
{
    if (model == QLatin1String("t58"))
        return std::make_shared<sim::TSimT58>(sim::TSimT58::TVariant::T58);
    if (model == QLatin1String("d16"))
        return std::make_shared<sim::TD16Model>();
    return std::make_shared<sim::TSimXB64>();
}
} // namespace

class TWindowsProgramsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir FDir;
    QString FWindowsCli;

    void UseWindowsCli() { TCliProcess::Program() = {QStringLiteral("wine"), FWindowsCli}; }
    void UseNativeCli() { TCliProcess::Program() = {QStringLiteral(ORTANDESK_CLI_PATH)}; }

private slots:
    void initTestCase()
    {
        FWindowsCli = qEnvironmentVariable("ORTANDESK_WINDOWS_CLI");
        if (FWindowsCli.isEmpty())
            QSKIP("ORTANDESK_WINDOWS_CLI names no installed Windows program (tools/windows/test.sh sets it)");
        QVERIFY2(QFileInfo::exists(FWindowsCli), qPrintable(FWindowsCli));
        UseWindowsCli();
    }

    void version_isTheProjects()
    {
        TCliProcess cli({QStringLiteral("--version")});
        QVERIFY(cli.Finish(nullptr, kMaxWaitMs));
        QCOMPARE(cli.ExitCode(), 0);
        QCOMPARE(cli.Output().trimmed(), QStringLiteral("ortandesk-cli ") + QLatin1String(kOrtanDeskVersion));
    }

    void ports_listsAMappedComPort()
    {
        sim::TSimDevice device(NewModel(QStringLiteral("t58")));
        QVERIFY(MapCom5(device));
        TCliProcess cli({QStringLiteral("ports")});
        QVERIFY(cli.Finish(nullptr, kMaxWaitMs));
        QCOMPARE(cli.ExitCode(), 0);
        // A console program's text output ends its lines with CR LF.
        QVERIFY2(cli.Output().split(QStringLiteral("\r\n")).contains(QStringLiteral("COM5")), qPrintable(cli.Output()));
    }

    // What Wine can show of the serial path: the port opens by its COM
    // name, the line is set as the native program sets it, and the switch's
    // request reaches the device byte for byte. Its reply never comes back
    // (Wine's serial driver), so the read ends as one nothing answered.
    void mappedComPort_requestReachesTheDeviceOnTheNativeLine()
    {
        sim::TSimDevice native(NewModel(QStringLiteral("d16")));
        UseNativeCli();
        TCliProcess reference({QStringLiteral("read"), QStringLiteral("--port"), native.PortPath(),
                               QStringLiteral("--device"), QStringLiteral("d16"), QStringLiteral("--quiet")});
        QVERIFY(reference.Finish(nullptr, kMaxWaitMs));
        UseWindowsCli();
        QCOMPARE(reference.ExitCode(), 0);
        const QList<QByteArray> expected = native.Model<sim::TD16Model>().Requests();
        QVERIFY(!expected.isEmpty());

        sim::TSimDevice device(NewModel(QStringLiteral("d16")));
        QVERIFY(MapCom5(device));
        TCliProcess cli({QStringLiteral("read"), QStringLiteral("--port"), QStringLiteral("COM5"),
                         QStringLiteral("--device"), QStringLiteral("d16"), QStringLiteral("--quiet")});
        QVERIFY(cli.Finish(nullptr, kMaxWaitMs));
        const QList<QByteArray> requests = device.Model<sim::TD16Model>().Requests();
        QVERIFY2(!requests.isEmpty(), qPrintable(cli.Output() + cli.Errors()));
        QCOMPARE(requests.constFirst(), expected.constFirst());
        QCOMPARE(device.LineSettings().Baud, native.LineSettings().Baud);
        QCOMPARE(device.LineSettings().StopBits, native.LineSettings().StopBits);
        QVERIFY2(cli.ExitCode() != 0, qPrintable(cli.Output()));
    }

    // Each family's write with its read before and its read back after,
    // through a serial device server, recorded in the program's own SQLite
    // registry, whose history the same program then shows.
    void writeVerify_throughRfc2217_recordedInTheRegistry_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("set");
        QTest::addColumn<QByteArray>("command"); // what the device must be told
        QTest::newRow("T58") << "t58" << "Apn=wine.apn" << QByteArray("AT$APN=wine.apn");
        QTest::newRow("D16 switch") << "d16" << "Port2=19200,8,E,1" << QByteArray();
        QTest::newRow("XB64") << "xb64" << "Power=-12" << QByteArray("AT$POWER=-12");
    }
    void writeVerify_throughRfc2217_recordedInTheRegistry()
    {
        QFETCH(QString, model);
        QFETCH(QString, set);
        QFETCH(QByteArray, command);
        sim::TSimDevice device(NewModel(model));
        TSer2NetServer server(device.PortPath(), TSer2NetServer::Rfc2217);
        QVERIFY(server.IsReady());
        const QString registry = WindowsPath(FDir.filePath(model + QStringLiteral(".sqlite")));
        const QString log = FDir.filePath(model + QStringLiteral(".log"));
        TCliProcess cli({QStringLiteral("write"), QStringLiteral("--port"), server.PortName(), QStringLiteral("--device"),
                         model, QStringLiteral("--set"), set, QStringLiteral("--verify"), QStringLiteral("--registry"),
                         registry, QStringLiteral("--log"), WindowsPath(log)});
        const bool finished = cli.Finish(&device, kMaxWaitMs);
        QVERIFY2(finished && cli.ExitCode() == 0,
                 qPrintable(cli.Output() + cli.Errors() + QString::fromUtf8(ReadAll(log).right(3000))));
        QVERIFY2(cli.Output().contains(QStringLiteral("проверено")), qPrintable(cli.Output()));
        if (!command.isEmpty())
            QVERIFY(device.Commands().contains(command));
        else
            QVERIFY(device.Model<sim::TD16Model>().Port(2) == (sim::TD16Model::TPortLine{9, 8, 1, 'E'}));

        TCliProcess history({QStringLiteral("history"), QStringLiteral("--registry"), registry,
                             QStringLiteral("--format"), QStringLiteral("json")});
        QVERIFY(history.Finish(nullptr, kMaxWaitMs));
        QCOMPARE(history.ExitCode(), 0);
        QStringList actions;
        for (const QJsonValue &record : QJsonDocument::fromJson(history.Output().toUtf8()).array()) {
            QCOMPARE(record[QStringLiteral("model")].toString(), model);
            QCOMPARE(record[QStringLiteral("port")].toString(), server.PortName());
            actions << record[QStringLiteral("action")].toString();
        }
        actions.sort();
        QCOMPARE(actions, QStringList({QStringLiteral("verify"), QStringLiteral("write")}));
    }

    // The default network profile from the machine's registry key
    // HKEY_LOCAL_MACHINE\Software\OrtanDesk\System, its unnamed value
    // choosing it: a T47 on another profile is reconfigured to it.
    void t47_reconfiguredToTheProfileInTheSystemsRegistry()
    {
        const QString profile = FDir.filePath(QStringLiteral("profile.reg"));
        QFile file(profile);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("REGEDIT4\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\OrtanDesk\\System]\r\n"
                   "@=\"wine\"\r\n\"APN\"=\"wine.profile\"\r\n\"Keep_Alive\"=\"45\"\r\n"
                   "\"Server1\"=\"10.1.20.5\"\r\n\"Server2\"=\"10.1.20.6\"\r\n\"Login\"=\"\"\r\n"
                   "\"Password\"=\"\"\r\n\"TcpPort\"=\"7000\"\r\n");
        file.close();
        QVERIFY(RunWine(QStringLiteral("wine"), {QStringLiteral("regedit"), QStringLiteral("/S"), WindowsPath(profile)}));
        auto modem = std::make_shared<sim::TSimGsmModem>(sim::TSimGsmModem::TVariant::T47);
        sim::TSimDevice device(modem);
        TSer2NetServer server(device.PortPath(), TSer2NetServer::Rfc2217);
        QVERIFY(server.IsReady());
        TCliProcess cli({QStringLiteral("write"), QStringLiteral("--port"), server.PortName(), QStringLiteral("--device"),
                         QStringLiteral("t47"), QStringLiteral("--set"), QStringLiteral("Port1=2400,7,N,1"),
                         QStringLiteral("--registry"), QStringLiteral("off")});
        const bool finished = cli.Finish(&device, kMaxWaitMs);
        RunWine(QStringLiteral("wine"), {QStringLiteral("reg"), QStringLiteral("delete"),
                                         QStringLiteral("HKLM\\Software\\OrtanDesk"), QStringLiteral("/f")});
        QVERIFY2(finished && cli.ExitCode() == 0, qPrintable(cli.Output() + cli.Errors()));
        const QList<QByteArray> commands = device.Commands();
        QVERIFY(commands.contains("AT+CGDCONT=1,\"IP\",\"wine.profile\""));
        QVERIFY(commands.contains("AT$FRIEND=1,1,\"010.001.020.005\""));
        QVERIFY(commands.contains("AT$PADSRC=7000"));
    }

    // Ctrl+C in the console (SIGINT, which Wine hands to the program's
    // console control handler) ends a read waiting for the banner as on
    // Linux: the wait stops and the program ends with 130.
    void ctrlC_endsAWaitingRead()
    {
        sim::TSimDevice device(NewModel(QStringLiteral("t58")));
        TSer2NetServer server(device.PortPath(), TSer2NetServer::Rfc2217);
        QVERIFY(server.IsReady());
        TCliProcess cli({QStringLiteral("read"), QStringLiteral("--port"), server.PortName(), QStringLiteral("--device"),
                         QStringLiteral("t58"), QStringLiteral("--registry"), QStringLiteral("off")});
        QVERIFY(WaitUntil([&] { return cli.Errors().contains(QStringLiteral("Перезагрузите устройство")); },
                          kMaxWaitMs));
        QTest::qWait(500);
        cli.Interrupt();
        QVERIFY(cli.Finish(nullptr, kMaxWaitMs));
        QCOMPARE(cli.ExitCode(), 130);
    }
};

QTEST_GUILESS_MAIN(TWindowsProgramsTest)
#include "tst_windows_programs.moc"
