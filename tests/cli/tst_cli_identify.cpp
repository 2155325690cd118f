// ortandesk-cli identify through its real binary against the simulators:
// every model is named from its banner (the switch from its query, a GSM
// modem from the format search), with the serial number and firmware of a
// short read; a silent port, a missing port, JSON and every listed port at
// once, with one prompt given when every port listens.
#include "cli_process.h"
#include "sim_assv030.h"
#include "sim_assv030_fw.h"
#include "sim_d16.h"
#include "sim_gsm_modem.h"
#include "sim_t58.h"
#include "sim_xb64.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

using sim::TSimDevice;

namespace {
const int kMaxWaitMs = 60000;
const QString kPrompt = QStringLiteral("Перезагрузите устройство!!!");

// A simulated device by the name the tests give it.
std::shared_ptr<sim::TSimModel> NewModel(const QString &name)
{
    using TT58 = sim::TSimT58::TVariant;
    using TModem = sim::TSimGsmModem::TVariant;
    if (name == "t58")
        return std::make_shared<sim::TSimT58>(TT58::T58);
    if (name == "t58lite")
        return std::make_shared<sim::TSimT58>(TT58::T58Lite);
    if (name == "t58l")
        return std::make_shared<sim::TSimT58>(TT58::T58L);
    if (name == "e29")
        return std::make_shared<sim::TSimT58>(TT58::E29);
    if (name == "xb64")
        return std::make_shared<sim::TSimXB64>(sim::TSimXB64::TVariant::XB64);
    if (name == "xb64a")
        return std::make_shared<sim::TSimXB64>(sim::TSimXB64::TVariant::XB64A);
    if (name == "assv030")
        return std::make_shared<sim::TSimAssv030>();
    if (name == "assv030fw")
        return std::make_shared<sim::TSimAssv030Fw>();
    if (name == "d16")
        return std::make_shared<sim::TD16Model>();
    if (name == "t47")
        return std::make_shared<sim::TSimGsmModem>(TModem::T47);
    if (name == "enfora-9600") {
        auto modem = std::make_shared<sim::TSimGsmModem>(TModem::Enfora);
        modem->SetFormat({9600, 8, 'N', 1});
        return modem;
    }
    qFatal("no simulated device %s", qPrintable(name));
}

// The technician at the bench: restarts every device once, when the
// program asks for it.
class TRestarter
{
public:
    void Add(TSimDevice &device) { FDevices.append(&device); }
    void Tick(TCliProcess &cli)
    {
        if (FRestarted || !cli.Errors().contains(kPrompt))
            return;
        FRestarted = true;
        for (TSimDevice *device : FDevices)
            device->Restart();
    }

private:
    QList<TSimDevice *> FDevices;
    bool FRestarted = false;
};

bool Finish(TCliProcess &cli, TRestarter &restarter)
{
    return WaitUntil([&] {
        restarter.Tick(cli);
        return !cli.Running();
    }, kMaxWaitMs);
}

// Every listed port's model, in the listing's order, of those in `paths`.
QStringList FoundModels(TCliProcess &cli, const QStringList &paths)
{
    QStringList found;
    for (const QJsonValue &port : QJsonDocument::fromJson(cli.Output().toUtf8()).array())
        if (paths.contains(port["port"].toString()))
            found << port["port"].toString() + QLatin1Char(' ') + port["model"].toString();
    return found;
}

QStringList Identify(const QString &port, const QStringList &more)
{
    return QStringList{QStringLiteral("identify"), QStringLiteral("--port"), port} + more;
}
} // namespace

class TCliIdentifyTest : public QObject
{
    Q_OBJECT

private slots:
    // Every model the program knows, by what it sends: its banner (after
    // the restart the command asks for), the switch's answer to its query,
    // a modem's answer to the format search. The serial number and the
    // firmware come from the model's own read, started on the same banner.
    void identify_namesTheModelWithSerialAndFirmware_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<bool>("restarts");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QString>("model");
        QTest::addColumn<QString>("firmware");

        const QStringList none;
        QTest::newRow("T58") << "t58" << true << none << "t58" << "5.3.4724.26035";
        QTest::newRow("T58Lite") << "t58lite" << true << none << "t58lite" << "1.5.552.2923";
        // The T58L banner is a T58Lite's: the T58Lite's read takes it.
        QTest::newRow("T58L") << "t58l" << true << none << "t58lite" << "1.2.232.1221";
        QTest::newRow("E29") << "e29" << true << none << "e29" << "2.0.100.1";
        QTest::newRow("XB64") << "xb64" << true << none << "xb64" << "1.4.2";
        QTest::newRow("XB64A banner") << "xb64a" << true << none << "xb64" << "1.4.2";
        QTest::newRow("ASSV030 core") << "assv030" << true << none << "assv030" << "2.3 Nov142022";
        QTest::newRow("ASSV030 second firmware")
            << "assv030fw" << true << none << "assv030fw" << "2.05";
        QTest::newRow("switch, no banner") << "d16" << false << none << "d16" << "";
        // The modems' banner does not tell the T47 from the Enfora: the IMEI
        // of their read does.
        QTest::newRow("T47 by its banner") << "t47" << true << none << "t47" << "";
        QTest::newRow("Enfora without banner, format search")
            << "enfora-9600" << false << QStringList{"--gsm", "--timeout", "2"} << "enfora" << "";
        QTest::newRow("T47 without banner, format search")
            << "t47" << false << QStringList{"--gsm", "--timeout", "2"} << "t47" << "";
    }
    void identify_namesTheModelWithSerialAndFirmware()
    {
        QFETCH(QString, device);
        QFETCH(bool, restarts);
        QFETCH(QStringList, options);
        QFETCH(QString, model);
        QFETCH(QString, firmware);

        TSimDevice simulated(NewModel(device));
        TRestarter restarter;
        if (restarts)
            restarter.Add(simulated);
        TCliProcess cli(Identify(simulated.PortPath(), options));
        QVERIFY(Finish(cli, restarter));
        QVERIFY2(cli.ExitCode() == 0, qPrintable(cli.Errors()));
        QString expected = simulated.PortPath() + QLatin1Char(' ') + model;
        // The device's own serial number; the switch has none.
        const QByteArray serial = simulated.Model<sim::TSimModel>().SerialNumber();
        if (!serial.isEmpty())
            expected += QStringLiteral(" S/N ") + QString::fromLatin1(serial);
        if (!firmware.isEmpty())
            expected += QStringLiteral(", ПО ") + firmware;
        QCOMPARE(cli.Output(), expected + QLatin1Char('\n'));
        // The switch answers at any time: nobody is asked to restart it.
        QCOMPARE(cli.Errors().contains(kPrompt), device != QLatin1String("d16"));
    }

    void identify_json_givesPortModelFirmwareSerialAndBanner()
    {
        TSimDevice simulated(NewModel(QStringLiteral("xb64a")));
        TRestarter restarter;
        restarter.Add(simulated);
        TCliProcess cli(Identify(simulated.PortPath(), {"--format", "json"}));
        QVERIFY(Finish(cli, restarter));
        QVERIFY2(cli.ExitCode() == 0, qPrintable(cli.Errors()));
        const QJsonObject found = QJsonDocument::fromJson(cli.Output().toUtf8()).object();
        const QJsonObject expected{{"port", simulated.PortPath()}, {"model", "xb64"}, {"firmware", "1.4.2"},
                                   {"serial", QString::fromLatin1(simulated.Model<sim::TSimModel>().SerialNumber())},
                                   {"banner", "ORTAN-XB64A READY"}};
        QCOMPARE(found, expected);
    }

    void identify_nothingIdentified_exitsWithTheReason_data()
    {
        QTest::addColumn<QString>("port"); // empty: a silent device's
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("reason");

        QTest::newRow("silent") << "" << QStringList{"--timeout", "2"} << 4
                                << QString::fromUtf8(LinkStatus::NoDevice);
        QTest::newRow("silent, format search too")
            << "" << QStringList{"--timeout", "2", "--gsm"} << 4 << "Не удалось определить настройки";
        QTest::newRow("no such port") << "/dev/ttyNOSUCH9" << QStringList() << 3
                                      << QString::fromUtf8(LinkStatus::PortFailed);
    }
    void identify_nothingIdentified_exitsWithTheReason()
    {
        QFETCH(QString, port);
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        QFETCH(QString, reason);

        TSimDevice silent(std::make_shared<sim::TScriptedModel>());
        silent.SetFault(sim::TFault::Silence);
        if (port.isEmpty())
            port = silent.PortPath();
        TCliProcess cli(Identify(port, options + QStringList{"--format", "json"}));
        TRestarter none;
        QVERIFY(Finish(cli, none));
        QCOMPARE(cli.ExitCode(), exitCode);
        QVERIFY2(cli.Errors().contains(port + QStringLiteral(": ") + reason), qPrintable(cli.Errors()));
        // Scripts still get the port's object, with no model.
        const QJsonObject found = QJsonDocument::fromJson(cli.Output().toUtf8()).object();
        QCOMPARE(found.value("port").toString(), port);
        QCOMPARE(found.value("model").toString(), QString());
    }

    // Every port `ports` lists, each on its own link at the same time; the
    // results come in the listing's order.
    void identifyAll_identifiesEveryListedPortInPortOrder()
    {
        const QStringList names{"xb64a", "d16", "t58"};
        std::vector<std::unique_ptr<TSimDevice>> devices;
        TRestarter restarter;
        QStringList paths;
        for (const QString &name : names) {
            devices.push_back(std::make_unique<TSimDevice>(NewModel(name)));
            restarter.Add(*devices.back());
            paths << devices.back()->PortPath();
        }
        qputenv("ORTANDESK_EXTRA_PORTS", paths.join(QDir::listSeparator()).toLocal8Bit());
        TCliProcess cli(Identify(QStringLiteral("all"), {"--timeout", "2", "--format", "json"}));
        qunsetenv("ORTANDESK_EXTRA_PORTS");
        QVERIFY(Finish(cli, restarter));
        QVERIFY2(cli.ExitCode() == 0, qPrintable(cli.Errors()));

        QCOMPARE(FoundModels(cli, paths),
                 (QStringList{paths.at(0) + " xb64", paths.at(1) + " d16", paths.at(2) + " t58"}));
        // One prompt for the whole bench.
        QCOMPARE(cli.Errors().count(kPrompt), 1);
    }

    // The one prompt comes when every port listens for a banner. Here one
    // port's switch query is kept listening by noise dribbling in reply
    // for a while after the other's query has ended: a restart then would
    // give its banner to the query, which throws it away as a garbled
    // reply.
    void identifyAll_promptsOnceEveryPortListens()
    {
        TSimDevice early(NewModel(QStringLiteral("t58")));
        TSimDevice late(NewModel(QStringLiteral("xb64")));
        TRestarter restarter;
        restarter.Add(early);
        restarter.Add(late);
        const QStringList paths{early.PortPath(), late.PortPath()};
        qputenv("ORTANDESK_EXTRA_PORTS", paths.join(QDir::listSeparator()).toLocal8Bit());
        TCliProcess cli(Identify(QStringLiteral("all"), {"--timeout", "2", "--format", "json"}));
        qunsetenv("ORTANDESK_EXTRA_PORTS");
        // The switch query (4 bytes), then noise byte by byte within its
        // reply time-out, over about twice that time-out.
        QVERIFY(late.WaitForReceivedBytes(4, kMaxWaitMs));
        late.Send(QByteArray(8, '\x55'), 1, 25);
        QVERIFY(Finish(cli, restarter));
        QVERIFY2(cli.ExitCode() == 0, qPrintable(cli.Errors()));

        QCOMPARE(FoundModels(cli, paths), (QStringList{paths.at(0) + " t58", paths.at(1) + " xb64"}));
        QCOMPARE(cli.Errors().count(kPrompt), 1);
    }
};

QTEST_GUILESS_MAIN(TCliIdentifyTest)
#include "tst_cli_identify.moc"
