// ortandesk-cli through its real binary on ports behind a real ser2net with
// RFC 2217, in front of the simulators: the switch's binary frames both
// ways, a radio modem write, a GSM modem found by its format search (the
// program changes the line until the modem hears it) and the ASSV030 second
// firmware's read. The cases differ only in the device and what it is asked.
#include "cli_process.h"
#include "sim_assv030_fw.h"
#include "sim_d16.h"
#include "sim_gsm_modem.h"
#include "sim_t58.h"
#include "sim_xb64.h"
#include "support/ser2net_server.h"
#include "support/test_files.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

std::shared_ptr<sim::TSimModel> NewModel(const QString &model)
{
    if (model == QLatin1String("d16")) {
        auto d16 = std::make_shared<sim::TD16Model>();
        d16->SetPort(1, {7, 8, 1, 'N'});
        d16->SetPort(2, {4, 8, 1, 'E'});
        d16->SetPort(3, {13, 7, 2, 'O'});
        d16->SetPort(4, {14, 8, 2, 'N'});
        return d16;
    }
    if (model == QLatin1String("xb64"))
        return std::make_shared<sim::TSimXB64>();
    if (model == QLatin1String("assv030fw"))
        return std::make_shared<sim::TSimAssv030Fw>();
    // The Enfora at 9600 baud: the search sets the line more than once
    // before the modem hears it.
    auto modem = std::make_shared<sim::TSimGsmModem>(sim::TSimGsmModem::TVariant::Enfora);
    modem->SetFormat({9600, 8, 'N', 1});
    modem->SetNetwork(sim::TSimGsmModem::TNetwork::OrtanDefaults());
    return modem;
}

} // namespace

class TCliNetworkTest : public QObject
{
    Q_OBJECT

    QTemporaryDir FDir;

private slots:
    void deviceThroughTheServer_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QStringList>("arguments"); // OUT: a file of the test's own
        QTest::addColumn<QString>("expected");      // in the output or the file; SERIAL: the device's
        QTest::newRow("switch read") << "d16" << QStringList{"read", "--output", "OUT"}
                                     << "Port3=115200,7,O,2\nPort4=230400,8,N,2";
        QTest::newRow("switch write") << "d16" << QStringList{"write", "--set", "Port2=19200,8,E,1", "--verify"}
                                      << "проверено";
        QTest::newRow("radio modem write")
            << "xb64" << QStringList{"write", "--set", "Power=-12", "--verify"} << "проверено";
        QTest::newRow("GSM modem found by its format search")
            << "enfora" << QStringList{"read", "--report", "OUT"} << "\"serial\":\"SERIAL\"";
        QTest::newRow("second firmware read")
            << "assv030fw" << QStringList{"read", "--report", "OUT"} << "\"serial\":\"SERIAL\"";
    }
    void deviceThroughTheServer()
    {
        QFETCH(QString, model);
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        sim::TSimDevice device(NewModel(model));
        expected.replace(QStringLiteral("SERIAL"), QString::fromLatin1(device.Model<sim::TSimModel>().SerialNumber()));
        TSer2NetServer server(device.PortPath(), TSer2NetServer::Rfc2217);
        QVERIFY(server.IsReady());
        const QString out = FDir.filePath(QStringLiteral("out-") + QString::fromLatin1(QTest::currentDataTag()));
        QFile::remove(out);
        arguments.replaceInStrings(QRegularExpression(QStringLiteral("^OUT$")), out);
        TCliProcess cli(arguments + QStringList{"--port", server.PortName(), "--device", model});
        QVERIFY(cli.Finish(&device, 60000));
        const QString seen = cli.Output() + cli.Errors() + QString::fromUtf8(ReadAll(out));
        QVERIFY2(cli.ExitCode() == 0, qPrintable(seen));
        QVERIFY2(seen.contains(expected), qPrintable(seen));
    }

    // A ser2net as installed, without kickolduser, refuses a client while
    // it still serves the one before ("Port already in use"). A controller's
    // write and read back works through it all the same, each of the
    // three steps (read, write, read back) on one connection of its own:
    // every connection opens and closes the server's serial device.
    void controllerWriteVerify_throughAServerAsInstalled_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::newRow("rfc2217") << int(TSer2NetServer::Rfc2217);
        QTest::newRow("raw tcp") << int(TSer2NetServer::RawTcp);
    }
    void controllerWriteVerify_throughAServerAsInstalled()
    {
        QFETCH(int, protocol);
        sim::TSimDevice device(std::make_shared<sim::TSimT58>(sim::TSimT58::TVariant::T58));
        TSer2NetServer server(device.PortPath(), TSer2NetServer::TProtocol(protocol), TSer2NetServer::Defaults);
        QVERIFY(server.IsReady());
        const QString log = FDir.filePath(QStringLiteral("installed-") + QString::fromLatin1(QTest::currentDataTag()));
        QFile::remove(log);
        TCliProcess cli({"write", "--port", server.PortName(), "--device", "t58", "--set", "Apn=bench.apn", "--set",
                         "Keepalive=90", "--verify", "--log", log});
        QVERIFY(cli.Finish(&device, 60000));
        QVERIFY2(cli.ExitCode() == 0, qPrintable(cli.Output() + cli.Errors()));
        QVERIFY2(cli.Output().contains(QStringLiteral("записано: Apn, Keepalive; проверено")), qPrintable(cli.Output()));
        QCOMPARE(device.Model<sim::TSimT58>().StoredValue("APN"), QByteArray("bench.apn"));
        const QString opened = QStringLiteral("Порт %1 открыт").arg(server.PortName());
        QCOMPARE(QString::fromUtf8(ReadAll(log)).count(opened), 3);
    }
};

QTEST_GUILESS_MAIN(TCliNetworkTest)
#include "tst_cli_network.moc"
