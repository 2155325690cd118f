// The GSM modem read: the serial format search, the IMEI check and the
// verdict on the modem's network configuration, against the simulated
// Enfora 1318 and T47.

#include "gsm/modem_rig.h"

#include <QElapsedTimer>
#include <QTest>

using namespace sim;
using TVariant = TSimGsmModem::TVariant;

namespace {
const QString kSearchFailed = QStringLiteral("Не удалось определить настройки");
const QString kWrongModel =
    QStringLiteral("Ошибка чтения настроек: подключенное устройство не соответсвует выбранному");
const QString kReadDone = QString::fromUtf8(LinkStatus::ReadDone);

// Runs a read to its end.
void Read(TModemRig &rig, const TNetworkDefaults &network = CustomNetwork())
{
    auto reader = RunWorker<TReadConfT47Thread>(rig.Link, rig.Frame, rig.Kind, network);
    QVERIFY(reader.Finish());
}

// A modem off the top speeds, so that its answer comes with a time-out long
// enough for shortened test timings.
const TSimLineSettings kSlowLine{600, 8, 'N', 1};
const double kFast = 0.1;
} // namespace

Q_DECLARE_METATYPE(TSimLineSettings)
Q_DECLARE_METATYPE(TSimGsmModem::TNetwork)

class TestT47Read : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { BuildTestCatalogue(); }

    void formats_numberedAsTheModemKnowsThem()
    {
        const TModemFormats &formats = ModemFormats();
        QCOMPARE(FindFormat(formats, 4).FormatName, QStringLiteral("4"));
        QCOMPARE(FindFormat(formats, 0).FormatName, QStringLiteral("1"));
        QCOMPARE(FindFormat(formats, 7).FormatName, QStringLiteral("1"));
        // 7 data bits, 1 stop bit, even parity is format 5; 8 bits, 2 stop
        // bits with parity is none of them.
        QCOMPARE(FittingFormat(formats, BitsToCode(7), StopToCode(1), 2)->FormatName, QStringLiteral("5"));
        QCOMPARE(FittingFormat(formats, BitsToCode(8), StopToCode(1), 0)->FormatName, QStringLiteral("3"));
        QVERIFY(!FittingFormat(formats, BitsToCode(8), StopToCode(2), 1));
        QVERIFY(!FittingFormat(formats, -1, StopToCode(1), 0));
    }

    // The search runs at real speed here: its time-outs are what catches a
    // modem at its format.
    void search_findsTheModemAtItsPlaceInTheOrder_data()
    {
        QTest::addColumn<TSimLineSettings>("format");
        QTest::addColumn<int>("tries");
        // 48 tries at the four higher speeds, 6 at 9600 with 7 data bits.
        QTest::newRow("9600 8N1") << TSimLineSettings{9600, 8, 'N', 1} << 55;
        // 36 tries above, then 7 data bits, then 8N1, 8O1, 8E1 first.
        QTest::newRow("19200 two stop bits") << TSimLineSettings{19200, 8, 'N', 2} << 46;
    }
    void search_findsTheModemAtItsPlaceInTheOrder()
    {
        QFETCH(TSimLineSettings, format);
        QFETCH(int, tries);

        // A T47 while the Enfora is chosen ends the read right after the
        // search, at its IMEI.
        TModemRig rig(TVariant::T47, format, dkEnfora1318);
        Read(rig);
        // Counted on the program's side: the purge before each query may
        // drop an unanswered one the busy simulator has not taken in yet.
        const QList<TSimLineSettings> lines = rig.Watch.Lines();
        QCOMPARE(lines.size(), tries);
        QCOMPARE(LineText(lines.first()), QStringLiteral("115200 7N1"));
        QCOMPARE(LineText(lines.at(1)), QStringLiteral("115200 7O1"));
        QCOMPARE(LineText(lines.at(3)), QStringLiteral("115200 7N2"));
        QCOMPARE(LineText(lines.at(12)), QStringLiteral("57600 7N1"));
        QCOMPARE(LineText(lines.last()), LineText(format));
        QVERIFY(rig.HasStatus(QStringLiteral("Определение настроек порта... скорость: %1").arg(format.Baud)));
        QVERIFY(!rig.HasStatus(QStringLiteral("Определение настроек порта... скорость: 4800")));
        QCOMPARE(rig.Display.LastStatus(), kWrongModel);
    }

    void search_foundFormatBecomesTheReadFormat()
    {
        TScopedTimeScale scale(kFast);
        TModemRig rig(TVariant::T47, {600, 7, 'E', 1}, dkT47);
        Read(rig);
        QCOMPARE(rig.Display.LastStatus(), kReadDone);
        const TLineCodes read = TLineCodes::Of(rig.Frame.Read.Settings);
        QCOMPARE(read, Codes(600, 7, 'E', 1));
    }

    void search_endsWithoutAFormat_data()
    {
        QTest::addColumn<int>("fault");
        QTest::newRow("nothing answers") << int(TFault::Silence);
        QTest::newRow("only noise answers") << int(TFault::Garbage);
    }
    void search_endsWithoutAFormat()
    {
        QFETCH(int, fault);
        TScopedTimeScale scale(0.05);
        TModemRig rig(TVariant::Enfora, kSlowLine, dkEnfora1318);
        rig.Device.SetFault(TFault(fault));
        Read(rig);
        QCOMPARE(rig.Watch.Lines().size(), 120);
        QCOMPARE(rig.Display.LastStatus(), kSearchFailed);
        // Nothing is handed over: the frame keeps the state it gave the
        // read under way.
        QVERIFY(rig.Frame.Calls.isEmpty());
        QVERIFY(!rig.Link.IsPortOpen());
    }

    void search_stopsWhenAsked()
    {
        TScopedTimeScale scale(kFast);
        TModemRig rig(TVariant::Enfora, kSlowLine, dkEnfora1318);
        rig.Device.SetFault(TFault::Silence);
        auto reader = RunWorker<TReadConfT47Thread>(rig.Link, rig.Frame, rig.Kind, TNetworkDefaults());
        QVERIFY(WaitUntil([&] { return rig.Watch.Lines().size() >= 20; }, 30000));
        reader->RequestStop();
        QVERIFY(reader.Finish(5000));
        QVERIFY(rig.Watch.Lines().size() < 40);
        QCOMPARE(rig.Display.LastStatus(), QString::fromUtf8(LinkStatus::WaitStopped));
        QVERIFY(rig.Frame.Calls.isEmpty());
        QVERIFY(!rig.Link.IsPortOpen());
    }

    // A modem that keeps talking without finishing its answer holds neither
    // the format search nor a query after it: the window's stop ends the
    // search, an abort (the window closing, Ctrl+C) the read, at once. The
    // pauses and time-outs are real: a query's bound alone would take 15 s.
    void read_modemThatKeepsTalking_endsAtOnceWhenAsked_data()
    {
        QTest::addColumn<QByteArray>("holding");
        QTest::addColumn<int>("periodMs");
        QTest::addColumn<bool>("abort");
        QTest::addColumn<QString>("status");
        // Noise every 5 ms, within the 12 ms a line of the first format.
        QTest::newRow("format search, stopped") << QByteArray("AT+IPR?") << 5 << false
                                                << QString::fromUtf8(LinkStatus::WaitStopped);
        QTest::newRow("IMEI query, aborted") << QByteArray("AT+CGSN") << 1000 << true
                                             << QStringLiteral("При чтении настроек произошла ошибка, команда: AT+CGSN");
    }
    void read_modemThatKeepsTalking_endsAtOnceWhenAsked()
    {
        QFETCH(QByteArray, holding);
        QFETCH(int, periodMs);
        QFETCH(bool, abort);
        QFETCH(QString, status);
        // The first format the search tries.
        TModemRig rig(TVariant::T47, {115200, 7, 'N', 1}, dkT47);
        rig.Device.SetFaultOn(holding, TFault::Babble, periodMs);
        auto reader = RunWorker<TReadConfT47Thread>(rig.Link, rig.Frame, rig.Kind, CustomNetwork());
        QVERIFY(WaitUntil([&] { return rig.Device.Commands().contains(holding); }, 30000));
        QTest::qWait(200);
        QElapsedTimer clock;
        clock.start();
        if (abort)
            reader->RequestAbort();
        else
            reader->RequestStop();
        const bool ended = EndsWithin(reader, rig.Device, 2500);
        QVERIFY2(ended, qPrintable(QStringLiteral("still reading %1 ms after").arg(clock.elapsed())));
        QCOMPARE(rig.Display.LastStatus(), status);
        QVERIFY(!rig.Frame.Calls.contains(QStringLiteral("ReadDone")));
        QVERIFY(!rig.Link.IsPortOpen());
    }

    void read_portMissing_failsAtOnce()
    {
        TModemRig rig(TVariant::Enfora, kSlowLine, dkEnfora1318);
        rig.Link.PortName = QStringLiteral("/dev/ortandesk-no-such-port");
        Read(rig);
        QCOMPARE(rig.Display.Statuses, (QStringList{QStringLiteral("Ожидание соединения с com портом..."),
                                                    QString::fromUtf8(LinkStatus::PortFailed)}));
        QVERIFY(rig.Frame.Calls.isEmpty());
    }

    void read_imeiMustMatchTheChosenModel_data()
    {
        QTest::addColumn<int>("variant");
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("T47 while the Enfora is chosen") << int(TVariant::T47) << int(dkEnfora1318) << false;
        QTest::newRow("T47 while the T47 is chosen") << int(TVariant::T47) << int(dkT47) << true;
    }
    void read_imeiMustMatchTheChosenModel()
    {
        QFETCH(int, variant);
        QFETCH(int, kind);
        QFETCH(bool, accepted);
        TScopedTimeScale scale(kFast);
        TModemRig rig(TVariant(variant), kSlowLine, kind);
        Read(rig);
        QCOMPARE(rig.Display.LastStatus() == kReadDone, accepted);
        QCOMPARE(rig.Display.LastStatus() == kWrongModel, !accepted);
        QCOMPARE(rig.Frame.Calls.contains(QStringLiteral("ReadProgress")), accepted);
        QCOMPARE(rig.Frame.Calls.contains(QStringLiteral("ReadDone")), accepted);
        // The network is not asked for once the model is refused.
        QCOMPARE(rig.Device.Commands().contains("AT+CGDCONT?"), accepted);
    }

    void read_automaticSpeedMeansNotConfigured()
    {
        TScopedTimeScale scale(kFast);
        TModemRig rig(TVariant::T47, kSlowLine, dkT47);
        rig.Model->SetAutobaud(true);
        Read(rig);
        QCOMPARE(rig.Display.LastStatus(), QStringLiteral("Модем не настроен"));
        QCOMPARE(rig.Frame.Calls, (QStringList{QStringLiteral("ReadProgress"),
                                               QStringLiteral("ReadDone")}));
        QCOMPARE(rig.Frame.SerialText, QString::fromLatin1(rig.Model->SerialNumber()));
        QCOMPARE(rig.Frame.Read.State, int(msNotConfigured));
        QCOMPARE(TLineCodes::Of(rig.Frame.Read.Settings), Codes(115200, 8, 'N', 1));
        QVERIFY(!rig.Device.Commands().contains("AT+CGDCONT?"));
    }

    void defaultNetwork_data()
    {
        QTest::addColumn<QString>("apn");
        QTest::addColumn<QString>("server1");
        QTest::addColumn<QString>("server2");
        QTest::addColumn<QString>("tcpPort");
        QTest::addColumn<QString>("pppAuth");
        QTest::addColumn<bool>("isDefault");
        const QString a = QStringLiteral("010.000.000.001");
        const QString b = QStringLiteral("010.000.000.002");
        QTest::newRow("as the profile") << "ORTAN.DV" << a << b << "6502" << "0" << true;
        QTest::newRow("servers swapped") << "ORTAN.DV" << b << a << "6502" << "0" << true;
        QTest::newRow("APN in other case") << "ortan.dv" << a << b << "6502" << "0" << true;
        QTest::newRow("one server twice") << "ORTAN.DV" << a << a << "6502" << "0" << false;
        QTest::newRow("other APN") << "internet" << a << b << "6502" << "0" << false;
        QTest::newRow("other local port") << "ORTAN.DV" << a << b << "6503" << "0" << false;
        QTest::newRow("PPP authentication on") << "ORTAN.DV" << a << b << "6502" << "3" << false;
        QTest::newRow("PPP not read") << "ORTAN.DV" << a << b << "6502" << "" << false;
    }
    void defaultNetwork()
    {
        QFETCH(QString, apn);
        QFETCH(QString, server1);
        QFETCH(QString, server2);
        QFETCH(QString, tcpPort);
        QFETCH(QString, pppAuth);
        QFETCH(bool, isDefault);
        TReadSettingsT47 read = EmptyReadSettingsT47;
        read.Apn = apn;
        read.Server1 = server1;
        read.Server2 = server2;
        read.TcpPort = tcpPort;
        read.PppAuth = pppAuth;
        QCOMPARE(IsDefaultNetwork(read, CustomNetwork()), isDefault);
    }

    // The modem's own answers, cut into the values compared above.
    void read_networkAsTheModemReportsIt_data()
    {
        QTest::addColumn<TSimGsmModem::TNetwork>("network");
        QTest::addColumn<int>("state");
        QTest::newRow("default servers swapped")
            << TSimGsmModem::TNetwork{"ORTAN.DV", "010.000.000.002", "010.000.000.001", "6502", "0"}
            << int(msDefaultNetwork);
        // No context at all: the APN reads as empty.
        QTest::newRow("factory") << TSimGsmModem::TNetwork::Factory() << int(msOtherNetwork);
    }
    void read_networkAsTheModemReportsIt()
    {
        QFETCH(TSimGsmModem::TNetwork, network);
        QFETCH(int, state);
        TScopedTimeScale scale(kFast);
        TModemRig rig(TVariant::Enfora, kSlowLine, dkEnfora1318);
        rig.Model->SetNetwork(network);
        Read(rig);
        QCOMPARE(rig.Display.LastStatus(), kReadDone);
        QCOMPARE(rig.Frame.Read.State, state);
        const TReadSettingsT47 &read = rig.Frame.Read.Settings;
        QCOMPARE(read.Apn, QString::fromLatin1(network.Apn));
        QCOMPARE(read.Server1, QString::fromLatin1(network.Server1));
        QCOMPARE(read.Server2, QString::fromLatin1(network.Server2));
        QCOMPARE(read.TcpPort, QString::fromLatin1(network.TcpPort));
        QCOMPARE(read.PppAuth, QString::fromLatin1(network.PppAuth));
        QCOMPARE(rig.Frame.Calls, (QStringList{QStringLiteral("ReadProgress"),
                                               QStringLiteral("ReadDone")}));
        QVERIFY(!rig.Frame.SerialText.isEmpty());
        QCOMPARE(rig.Device.Commands().mid(rig.FormatQueries()),
                 (QList<QByteArray>{"AT+CGSN", "AT+CGDCONT?", "AT$FRIEND?", "AT$FRIEND?",
                                    "AT%CGPPP?", "AT$PADSRC?"}));
        QCOMPARE(rig.Display.Progress.mid(0, 2), (QList<QPair<int, int>>{{0, 0}, {7, 1}}));
        QVERIFY(!rig.Link.IsPortOpen());
    }

    void read_failedQueryEndsWithTheCommand()
    {
        TScopedTimeScale scale(kFast);
        TModemRig rig(TVariant::Enfora, kSlowLine, dkEnfora1318);
        rig.Device.SetErrorOn("AT%CGPPP?");
        Read(rig);
        QCOMPARE(rig.Display.LastStatus(),
                 QStringLiteral("При чтении настроек произошла ошибка, команда: AT%CGPPP?"));
        QCOMPARE(rig.Frame.Calls, QStringList{QStringLiteral("ReadProgress")});
        QVERIFY(!rig.Link.IsPortOpen());
    }
};

QTEST_MAIN(TestT47Read)
#include "tst_t47_read.moc"
