// The GSM modem signal test: the values it takes from the modem's answers,
// its loop until stopped, and how it ends on a failure.

#include "gsm/modem_rig.h"

#include <QElapsedTimer>
#include <QTest>

using namespace sim;
using TVariant = TSimGsmModem::TVariant;

namespace {
// A stopped test leaves this status in place, while a failure replaces it with its own text.
// Comparing LastStatus() with it therefore tells a requested end from a failed one.
const QString kTesting = QStringLiteral("Проверка сигнала...");
// Start() spells the same values again as codes for the worker, so a change here has to be made
// there too, or the worker would talk on another line than the modem.
const TSimLineSettings kLine{9600, 8, 'N', 1};

// Couples the simulated T47 with the worker thread of the signal test. The worker reports to
// Frame, which gains one entry in Signals for each finished round, so the tests wait for that list
// to grow before they look at its contents.
struct TSignalRig : TModemRig
{
    TSignalRig() : TModemRig(TVariant::T47, kLine, dkT47) {}

    TWorkerRun<TTestSignalT47Thread> Start()
    {
        return RunWorker<TTestSignalT47Thread>(Link, Frame, Codes(9600, 8, 'N', 1));
    }
    // At least count, not exactly: the worker keeps measuring, so the list may already be longer
    // when the test looks.
    bool Measured(int count) const { return Frame.Signals.size() >= count; }
};
} // namespace

class TestT47Signal : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { BuildTestCatalogue(); }
    // Shortens the worker's pauses and time-outs: the 15 s bound of a query becomes 0.75 s.
    void init() { TTimeScale::SetFactorForTesting(0.05); }
    // Qt Test calls this after a failed test too, so a factor set inside a test does not leak into
    // the next one.
    void cleanup() { TTimeScale::SetFactorForTesting(1.0); }

    void signal_valuesFromTheAnswers_data()
    {
        QTest::addColumn<QByteArray>("operatorAnswer");
        QTest::addColumn<QByteArray>("signalAnswer");
        QTest::addColumn<QByteArray>("ipAnswer");
        QTest::addColumn<QString>("operatorName");
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("errors");
        QTest::addColumn<int>("reportedLevel");
        QTest::addColumn<QString>("ipAddress");

        QTest::newRow("measured") << QByteArray("+COPS: 0,0,\"MTS RUS\"") << QByteArray("+CSQ: 16,1")
                                  << QByteArray("$NETIP: \"10.64.12.7\"") << "MTS RUS" << 16 << 1 << 16
                                  << "10.64.12.7";
        // Level and Errors turn 99 into 0, while ReportedLevel keeps the modem's own number:
        // "99,99" gives 0, 0 and 99.
        QTest::newRow("99 means no measurement") << QByteArray("+COPS: 0,0,\"Beeline\"") << QByteArray("+CSQ: 99,99")
                                                 << QByteArray("$NETIP: \"000.000.000.000\"") << "Beeline" << 0
                                                 << 0 << 99 << "000.000.000.000";
        // A missing level counts as 99, so Level is 0 and ReportedLevel 99, yet the 3 after the
        // comma is still taken as the errors.
        QTest::newRow("empty level field") << QByteArray("+COPS: 0,0,\"MTS RUS\"") << QByteArray("+CSQ: ,3")
                                           << QByteArray("$NETIP: \"10.0.0.1\"") << "MTS RUS" << 0 << 3 << 99
                                           << "10.0.0.1";
        // "+COPS: 0" carries no name and the address is taken only from between quotes, so both
        // come out empty. Neither ends the test.
        QTest::newRow("no operator, address without quotes")
            << QByteArray("+COPS: 0") << QByteArray("+CSQ: 31,0") << QByteArray("$NETIP: 10.64.12.7") << ""
            << 31 << 0 << 31 << "";
    }
    void signal_valuesFromTheAnswers()
    {
        QFETCH(QByteArray, operatorAnswer);
        QFETCH(QByteArray, signalAnswer);
        QFETCH(QByteArray, ipAnswer);
        QFETCH(QString, operatorName);
        QFETCH(int, level);
        QFETCH(int, errors);
        QFETCH(int, reportedLevel);
        QFETCH(QString, ipAddress);

        TSignalRig rig;
        // The answers are set before the worker starts, because the first measurement is the one
        // compared.
        rig.Model->SetRawAnswer("AT+COPS?", {operatorAnswer});
        rig.Model->SetRawAnswer("AT+CSQ", {signalAnswer});
        rig.Model->SetRawAnswer("AT$NETIP?", {ipAnswer});
        // Declared after the rig and so destroyed before it, while the link and the frame the
        // worker was given still exist.
        auto test = rig.Start();
        QVERIFY(WaitUntil([&] { return rig.Measured(1); }, 10000));
        const TTestSignalData &shown = rig.Frame.Signals.first();
        QCOMPARE(shown.Operator, operatorName);
        QCOMPARE(shown.Level, level);
        QCOMPARE(shown.Errors, errors);
        QCOMPARE(shown.ReportedLevel, reportedLevel);
        QCOMPARE(shown.IpAddress, ipAddress);
    }

    void signal_repeatsUntilStopped()
    {
        TSignalRig rig;
        rig.Model->Signal().SetLevels({5, 10, 99, 20});
        auto test = rig.Start();
        QVERIFY(WaitUntil([&] { return rig.Measured(4); }, 10000));
        test->RequestStop();
        QVERIFY(test.Finish(5000));

        QList<int> levels;
        // Only the first four are compared, since further rounds may finish before the stop takes
        // effect.
        for (const TTestSignalData &signal : rig.Frame.Signals.mid(0, 4))
            levels << signal.ReportedLevel;
        QCOMPARE(levels, (QList<int>{5, 10, 99, 20}));
        QCOMPARE(rig.Frame.SerialText, QString::fromLatin1(rig.Model->SerialNumber()));
        QCOMPARE(rig.Display.LastStatus(), kTesting);
        QCOMPARE(rig.Frame.Calls.first(), QStringLiteral("ReadProgress"));
        QCOMPARE(rig.Frame.Calls.count(QStringLiteral("ReadProgress")), 1);
        QCOMPARE(rig.Frame.Calls.count(QStringLiteral("SignalMeasured")), rig.Frame.Signals.size());
        // No closing call follows the last measurement: a stop is not reported to the frame.
        QCOMPARE(rig.Frame.Calls.last(), QStringLiteral("SignalMeasured"));
        // The serial number is asked before the first round, which then goes through operator,
        // signal and address in this order.
        QCOMPARE(rig.Device.Commands().mid(0, 4),
                 (QList<QByteArray>{"AT+CGSN", "AT+COPS?", "AT+CSQ", "AT$NETIP?"}));
        // The line is set once and serves all the rounds.
        QCOMPARE(rig.LinesSet(), QStringList{LineText(kLine)});
        QCOMPARE(rig.Display.Steps, 0);
        QVERIFY(!rig.Link.IsPortOpen());
    }

    // A modem that keeps talking without finishing its answer to a query of
    // the loop: the stop cuts the query short and ends the test as a stop
    // does, without a failure of the modem's. The pauses and time-outs are
    // real: the query's bound alone would take 15 s.
    void signal_stopEndsAQueryTheModemHolds()
    {
        TTimeScale::SetFactorForTesting(1.0);
        TSignalRig rig;
        auto test = rig.Start();
        QVERIFY(WaitUntil([&] { return rig.Measured(1); }, 10000));
        rig.Device.SetFaultOn("AT+CSQ", TFault::Babble, 100);
        // Counted with the fault already in place, so a higher count means a query that was sent
        // under it.
        const qsizetype asked = rig.Device.Commands().count("AT+CSQ");
        QVERIFY(WaitUntil([&] { return rig.Device.Commands().count("AT+CSQ") > asked; }, 10000));
        // Gives the worker time to get into the endless answer, so that the stop meets a query in
        // progress.
        QTest::qWait(200);
        QElapsedTimer clock;
        clock.start();
        test->RequestStop();
        // 2.5 s is far below the 15 s bound, so a query that merely ran into its own time-out
        // would fail here.
        const bool ended = EndsWithin(test, rig.Device, 2500);
        QVERIFY2(ended, qPrintable(QStringLiteral("still testing %1 ms after the stop").arg(clock.elapsed())));
        QCOMPARE(rig.Display.LastStatus(), kTesting);
        QVERIFY(!rig.Link.IsPortOpen());
    }

    void signal_failedQueryEndsTheTest_data()
    {
        QTest::addColumn<QByteArray>("failing");
        QTest::addColumn<QString>("status");
        QTest::newRow("serial number") << QByteArray("AT+CGSN") << "не удалось прочитать серийный номер";
        QTest::newRow("operator") << QByteArray("AT+COPS?") << "не удалось прочитать GSM оператора";
        QTest::newRow("signal") << QByteArray("AT+CSQ") << "не удалось прочитать уровень сигнала и ошибки";
        QTest::newRow("IP address") << QByteArray("AT$NETIP?") << "не удалось прочитать Ip адрес";
    }
    void signal_failedQueryEndsTheTest()
    {
        QFETCH(QByteArray, failing);
        QFETCH(QString, status);
        TSignalRig rig;
        rig.Device.SetErrorOn(failing);
        auto test = rig.Start();
        // It ends by itself, without being asked to.
        QVERIFY(test.Finish(10000));
        QCOMPARE(rig.Display.LastStatus(), status);
        // This holds for the address as well, the last query of a round: operator and level
        // already read are not reported without it.
        QVERIFY(rig.Frame.Signals.isEmpty());
        QVERIFY(!rig.Frame.Calls.contains(QStringLiteral("SignalMeasured")));
        QVERIFY(!rig.Link.IsPortOpen());
    }

    void signal_levelThatIsNoNumberEndsTheTest()
    {
        TSignalRig rig;
        // Unlike an empty level, which passes as 99, text that is no number ends the test, and the
        // status names the command.
        rig.Model->SetRawAnswer("AT+CSQ", {"+CSQ: x7,0"});
        auto test = rig.Start();
        QVERIFY(test.Finish(10000));
        QCOMPARE(rig.Display.LastStatus(),
                 QStringLiteral("При чтении сигнала произошла ошибка, команда: AT+CSQ"));
        QCOMPARE(rig.Frame.Calls, QStringList{QStringLiteral("ReadProgress")});
    }

    void signal_deviceVanishing_endsTheTest()
    {
        TSignalRig rig;
        auto test = rig.Start();
        QVERIFY(WaitUntil([&] { return rig.Measured(2); }, 10000));
        rig.Device.HangUp();
        QVERIFY(test.Finish(10000));
        // Which query is under way when the device goes is left to chance, so the status of any of
        // the three is accepted. The one for the serial number is not, as that was read before the
        // loop.
        const QStringList loopFailures = {QStringLiteral("не удалось прочитать GSM оператора"),
                                          QStringLiteral("не удалось прочитать уровень сигнала и ошибки"),
                                          QStringLiteral("не удалось прочитать Ip адрес")};
        QVERIFY2(loopFailures.contains(rig.Display.LastStatus()), qPrintable(rig.Display.LastStatus()));
        QCOMPARE(rig.Frame.Calls.last(), QStringLiteral("SignalMeasured"));
        QVERIFY(!rig.Link.IsPortOpen());
    }
};

// The class with Q_OBJECT is defined in this source file, so its moc output has to be included
// below.
QTEST_MAIN(TestT47Signal)
#include "tst_t47_signal.moc"
