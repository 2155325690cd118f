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
// A factor of 1.0 is real time, so this one cuts the program's waits to a tenth for as long as the
// scale object lives.
const double kFast = 0.1;
} // namespace

Q_DECLARE_METATYPE(TSimLineSettings)
Q_DECLARE_METATYPE(TLineCodes)
Q_DECLARE_METATYPE(TSimGsmModem::TNetwork)

class TestT47Read : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this once before the first test, so the catalogue is built before a rig or a
    // read starts.
    void initTestCase() { BuildTestCatalogue(); }

    void formats_numberedAsTheModemKnowsThem()
    {
        const TModemFormats &formats = ModemFormats();
        QCOMPARE(FindFormat(formats, 4).FormatName, QStringLiteral("4"));
        // A number without a format of its own falls back to format 1, as 0 and 7 do here.
        QCOMPARE(FindFormat(formats, 0).FormatName, QStringLiteral("1"));
        QCOMPARE(FindFormat(formats, 7).FormatName, QStringLiteral("1"));
        // 7 data bits, 1 stop bit, even parity is format 5; 8 bits, 2 stop
        // bits with parity is none of them.
        QCOMPARE(FittingFormat(formats, BitsToCode(7), StopToCode(1), 2)->FormatName, QStringLiteral("5"));
        QCOMPARE(FittingFormat(formats, BitsToCode(8), StopToCode(1), 0)->FormatName, QStringLiteral("3"));
        // The result tests false when nothing fits, so a caller has to check it before using the
        // arrow on it. The -1 below is the code of a choice not made, and it must not match a
        // format either.
        QVERIFY(!FittingFormat(formats, BitsToCode(8), StopToCode(2), 1));
        QVERIFY(!FittingFormat(formats, -1, StopToCode(1), 0));
    }

    // Over the faithful line at real speed: the modem makes out the query
    // only on its own line, and the search's time-outs are what moves it
    // on. A T47 while the Enfora is chosen ends the read right after the
    // search, at its IMEI.
    void search_findsTheModemAtItsPlaceInTheOrder_data()
    {
        QTest::addColumn<TSimLineSettings>("format");
        QTest::addColumn<int>("tries");
        QTest::addColumn<QString>("found");
        // 48 tries at the four higher speeds, 6 at 9600 with 7 data bits.
        QTest::newRow("9600 8N1") << TSimLineSettings{9600, 8, 'N', 1} << 55 << "9600 8N1";
        // The six formats with 7 data bits first.
        QTest::newRow("115200 8N1") << TSimLineSettings{115200, 8, 'N', 1} << 7 << "115200 8N1";
        QTest::newRow("19200 7E1") << TSimLineSettings{19200, 7, 'E', 1} << 39 << "19200 7E1";
        // A receiver checks its first stop bit only, the modem's and the
        // port's alike: two stop bits and one carry each other both ways,
        // and the search, which tries one first, finds the modem there.
        QTest::newRow("19200 two stop bits") << TSimLineSettings{19200, 8, 'N', 2} << 43 << "19200 8N1";
    }
    void search_findsTheModemAtItsPlaceInTheOrder()
    {
        QFETCH(TSimLineSettings, format);
        QFETCH(int, tries);
        QFETCH(QString, found);

        TModemRig rig(TVariant::T47, format, dkEnfora1318, TModemLine::Faithful);
        Read(rig);
        const QStringList lines = rig.LinesSet();
        QCOMPARE(lines.size(), tries);
        QCOMPARE(rig.LinesTried(), lines);
        QCOMPARE(lines.first(), QStringLiteral("115200 7N1"));
        QCOMPARE(lines.at(1), QStringLiteral("115200 7O1"));
        QCOMPARE(lines.at(3), QStringLiteral("115200 7N2"));
        if (tries > 12)
            QCOMPARE(lines.at(12), QStringLiteral("57600 7N1"));
        QCOMPARE(lines.last(), found);
        // What the program sent: a query at each format, one more to
        // confirm the answer at the last, then the IMEI; the modem made out
        // only the two on its line.
        QCOMPARE(LoggedTexts(rig.Link.Log(), TLogKind::SentText).count(QStringLiteral("AT+IPR?\\r")), tries + 1);
        QCOMPARE(rig.Device.Commands(), (QList<QByteArray>{"AT+IPR?", "AT+IPR?", "AT+CGSN"}));
        QCOMPARE(LineText(rig.Device.LinesSet().last().Line), found);
        QVERIFY(rig.HasStatus(QStringLiteral("Определение настроек порта... скорость: %1").arg(format.Baud)));
        QVERIFY(!rig.HasStatus(QStringLiteral("Определение настроек порта... скорость: 4800")));
        QCOMPARE(rig.Display.LastStatus(), kWrongModel);
    }

    // A USB adapter holds what it receives up to its latency timer: at
    // 115200 baud the answer then comes past 275000 / baud + 10 ms, and the
    // answer window allows for it.
    void search_allowsAnAdaptersLatency()
    {
        TModemRig rig(TVariant::T47, {115200, 8, 'N', 1}, dkEnfora1318, TModemLine::Faithful);
        rig.Device.SetAdapterLatency(16);
        Read(rig);
        QCOMPARE(rig.Display.LastStatus(), kWrongModel);
        QCOMPARE(rig.LinesSet().size(), 7);
    }

    // The format the search found is the one the read reports, the modem's
    // automatic speed aside.
    void search_foundFormatBecomesTheReadFormat_data()
    {
        QTest::addColumn<bool>("autobaud");
        QTest::addColumn<QString>("status");
        QTest::addColumn<TLineCodes>("codes");
        QTest::newRow("7 data bits, even parity")
            << false << kReadDone << Codes(115200, 7, 'E', 1);
        // Found at the first try; the read then names the factory line.
        QTest::newRow("automatic speed means not configured")
            << true << QStringLiteral("Модем не настроен") << Codes(115200, 8, 'N', 1);
    }
    void search_foundFormatBecomesTheReadFormat()
    {
        QFETCH(bool, autobaud);
        QFETCH(QString, status);
        QFETCH(TLineCodes, codes);
        TModemRig rig(TVariant::T47, {115200, 7, 'E', 1}, dkT47, TModemLine::Faithful);
        rig.Model->SetAutobaud(autobaud);
        auto reader = RunWorker<TReadConfT47Thread>(rig.Link, rig.Frame, rig.Kind, CustomNetwork());
        QVERIFY(ReadWithSearchInRealTime(rig, reader, kFast));
        QCOMPARE(rig.Display.LastStatus(), status);
        QCOMPARE(TLineCodes::Of(rig.Frame.Read.Settings), codes);
        QCOMPARE(rig.Frame.SerialText, QString::fromLatin1(rig.Model->SerialNumber()));
        QCOMPARE(rig.Device.Commands().mid(0, 3), (QList<QByteArray>{"AT+IPR?", "AT+IPR?", "AT+CGSN"}));
        QCOMPARE(rig.LinesSet().size(), autobaud ? 1 : 3);
        if (autobaud) {
            QCOMPARE(rig.Frame.Calls, (QStringList{QStringLiteral("ReadProgress"), QStringLiteral("ReadDone")}));
            QCOMPARE(rig.Frame.Read.State, int(msNotConfigured));
            QVERIFY(!rig.Device.Commands().contains("AT+CGDCONT?"));
        }
    }

    // A format the port cannot be set to is skipped, never reported: a pty
    // takes no 7 data bits, and neither does an adapter that keeps its 8.
    // Where the query went out on the line as it was, an 8N1 modem would
    // answer and be read as 7N1.
    void search_skipsAFormatThePortCannotTake_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<TSimLineSettings>("format");
        QTest::addColumn<int>("queries");
        // A pty takes none of the six formats with 7 data bits at a speed
        // (it takes a parity, and drops it); found at 57600 8N1.
        QTest::newRow("pty") << int(TModemLine::Pty) << TSimLineSettings{57600, 8, 'N', 1} << 6 + 1 + 1;
        // 25 of the 55 formats down to 9600 8N1 have 8 data bits.
        QTest::newRow("adapter without 7 data bits")
            << int(TModemLine::Faithful) << TSimLineSettings{9600, 8, 'N', 1} << 25 + 1;
    }
    void search_skipsAFormatThePortCannotTake()
    {
        QFETCH(int, line);
        QFETCH(TSimLineSettings, format);
        QFETCH(int, queries);
        const bool faithful = TModemLine(line) == TModemLine::Faithful;
        std::unique_ptr<TScopedTimeScale> scale;
        if (!faithful)
            scale = std::make_unique<TScopedTimeScale>(kFast);
        TModemRig rig(TVariant::T47, format, dkT47, TModemLine(line));
        rig.Device.RefuseDataBits(7);
        auto reader = RunWorker<TReadConfT47Thread>(rig.Link, rig.Frame, rig.Kind, CustomNetwork());
        QVERIFY(faithful ? ReadWithSearchInRealTime(rig, reader, kFast) : reader.Finish());
        QCOMPARE(rig.Display.LastStatus(), kReadDone);
        QCOMPARE(TLineCodes::Of(rig.Frame.Read.Settings), Codes(format.Baud, 8, 'N', 1));
        // No query went out on a line the port did not take, and the log
        // says which were skipped.
        const QStringList sent = LoggedTexts(rig.Link.Log(), TLogKind::SentText);
        QCOMPARE(sent.count(QStringLiteral("AT+IPR?\\r")), queries);
        QCOMPARE(rig.LinesSet().size(), queries - 1);
        for (const QString &set : rig.LinesSet())
            QVERIFY2(set.contains(QLatin1String(" 8")), qPrintable(set));
        const QStringList events = LoggedTexts(rig.Link.Log(), TLogKind::Event);
        QVERIFY(events.contains(QStringLiteral("Линия не установлена: 115200 бод, 7N1")));
        QVERIFY(events.contains(QStringLiteral("Формат пропущен, линия его не приняла: 115200 бод, 7N1")));
    }

    // An answer that comes a try late arrives at the next format, and on
    // a line that reads the modem's characters intact: 7E1 reads a 7O1
    // modem's answer, although the modem cannot make out 7E1. Taken for the
    // answer of that try, it would report 7E1; confirmed by another query
    // there, it is not taken.
    void search_lateAnswerIsNotTakenForTheNextFormats()
    {
        TModemRig rig(TVariant::T47, {115200, 7, 'O', 1}, dkT47, TModemLine::Faithful);
        rig.Device.SetFault(TFault::OneBehind);
        auto reader = RunWorker<TReadConfT47Thread>(rig.Link, rig.Frame, rig.Kind, CustomNetwork());
        // Two late answers by the eighth format: to 7O1 and to its twin 7O2.
        QVERIFY(WaitUntil([&] { return rig.LinesSet().size() >= 8 || reader->isFinished(); }, 10000));
        reader->RequestStop();
        QVERIFY(reader.Finish(5000));
        const QList<QByteArray> heard = rig.Device.Commands();
        QCOMPARE(heard.count("AT+IPR?"), 2);
        QVERIFY(!heard.contains("AT+CGSN"));
        QCOMPARE(rig.Display.LastStatus(), QStringLiteral("Ожидание прервано"));
        QVERIFY(rig.Frame.Calls.isEmpty());
        // The late answers did reach the program, at the formats after.
        const QStringList received = LoggedTexts(rig.Link.Log(), TLogKind::ReceivedText);
        QCOMPARE(received.filter(QStringLiteral("+IPR: 115200")).size(), 2);
    }

    void search_endsWithoutAFormat_data()
    {
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("linesSet");
        QTest::newRow("nothing answers") << int(TModemLine::Faithful) << int(TFault::Silence) << 120;
        // A pty takes no 7 data bits.
        QTest::newRow("only noise answers") << int(TModemLine::Pty) << int(TFault::Garbage) << 60;
    }
    void search_endsWithoutAFormat()
    {
        QFETCH(int, line);
        QFETCH(int, fault);
        QFETCH(int, linesSet);
        TScopedTimeScale scale(0.05);
        TModemRig rig(TVariant::Enfora, kSlowLine, dkEnfora1318, TModemLine(line));
        rig.Device.SetFault(TFault(fault));
        Read(rig);
        QCOMPARE(rig.LinesTried().size(), 120);
        QCOMPARE(rig.LinesSet().size(), linesSet);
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
        QVERIFY(WaitUntil([&] { return rig.LinesSet().size() >= 6; }, 30000));
        reader->RequestStop();
        QVERIFY(reader.Finish(5000));
        QVERIFY(rig.LinesSet().size() < 12);
        QCOMPARE(rig.Display.LastStatus(), QStringLiteral("Ожидание прервано"));
        QVERIFY(rig.Frame.Calls.isEmpty());
        QVERIFY(!rig.Link.IsPortOpen());
    }

    // A port that vanishes mid-search ends it at once with the failure of
    // its query, as any read whose port goes; the remaining formats are
    // not tried.
    void search_endsAtOnceWhenThePortVanishes_data()
    {
        QTest::addColumn<int>("line");
        QTest::newRow("pty") << int(TModemLine::Pty);
        QTest::newRow("faithful line") << int(TModemLine::Faithful);
    }
    void search_endsAtOnceWhenThePortVanishes()
    {
        QFETCH(int, line);
        TScopedTimeScale scale(kFast);
        TModemRig rig(TVariant::Enfora, kSlowLine, dkEnfora1318, TModemLine(line));
        auto reader = RunWorker<TReadConfT47Thread>(rig.Link, rig.Frame, rig.Kind, TNetworkDefaults());
        QVERIFY(WaitUntil([&] { return rig.LinesSet().size() >= 2; }, 30000));
        rig.Device.HangUp();
        QVERIFY(reader.Finish(5000));
        QCOMPARE(rig.Display.LastStatus(), QStringLiteral("При чтении настроек произошла ошибка, команда: AT+IPR?"));
        QVERIFY2(rig.LinesTried().size() < 20, qPrintable(QString::number(rig.LinesTried().size())));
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
        // Noise every 5 ms, within the 32 ms a line of the first format.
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
        // The first format the search tries that a pty takes.
        TModemRig rig(TVariant::T47, {115200, 8, 'N', 1}, dkT47);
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
        // Both comparisons are made against the flag, so each row also rules out the opposite
        // verdict.
        QCOMPARE(rig.Display.LastStatus() == kReadDone, accepted);
        QCOMPARE(rig.Display.LastStatus() == kWrongModel, !accepted);
        // ReadProgress is checked along with ReadDone: a refused modem must not get as far as the
        // first call to the frame.
        QCOMPARE(rig.Frame.Calls.contains(QStringLiteral("ReadProgress")), accepted);
        QCOMPARE(rig.Frame.Calls.contains(QStringLiteral("ReadDone")), accepted);
        // The network is not asked for once the model is refused.
        QCOMPARE(rig.Device.Commands().contains("AT+CGDCONT?"), accepted);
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
        // The two servers are compared as a pair without order, and the APN in the next row
        // without regard to case.
        QTest::newRow("servers swapped") << "ORTAN.DV" << b << a << "6502" << "0" << true;
        QTest::newRow("APN in other case") << "ortan.dv" << a << b << "6502" << "0" << true;
        // Both entries belong to the profile, but its second server is missing. Checking each
        // server for membership alone would wrongly accept this row.
        QTest::newRow("one server twice") << "ORTAN.DV" << a << a << "6502" << "0" << false;
        QTest::newRow("other APN") << "internet" << a << b << "6502" << "0" << false;
        QTest::newRow("other local port") << "ORTAN.DV" << a << b << "6503" << "0" << false;
        QTest::newRow("PPP authentication on") << "ORTAN.DV" << a << b << "6502" << "3" << false;
        // A value that was not read is empty and must not pass for "0".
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
        // No modem takes part. Starting from the empty settings leaves just the five fields below
        // to decide the verdict.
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
        // By now the IMEI, the context and the servers have been read; the failure comes late on
        // purpose, to show that partial values are not handed over as ReadDone.
        rig.Device.SetErrorOn("AT%CGPPP?");
        Read(rig);
        QCOMPARE(rig.Display.LastStatus(),
                 QStringLiteral("При чтении настроек произошла ошибка, команда: AT%CGPPP?"));
        QCOMPARE(rig.Frame.Calls, QStringList{QStringLiteral("ReadProgress")});
        QVERIFY(!rig.Link.IsPortOpen());
    }
};

// The test class is declared in a .cpp file, so the generated .moc has to be included after it for
// the meta-object code to be built.
QTEST_MAIN(TestT47Read)
#include "tst_t47_read.moc"
