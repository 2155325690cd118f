// The faithful line: a UART's reception of a bit stream sent at another
// speed or framing, and the simulator's RFC 2217 endpoint that carries a
// device's line as a serial device server and its adapter would, talked to
// through the program's own serial link.

#include "link/exchange_log.h"
#include "link/serial_link.h"
#include "sim_gsm_modem.h"
#include "sim_rfc2217.h"
#include "sim_uart.h"
#include "support/log_inspection.h"
#include "support/test_support.h"

#include <QElapsedTimer>
#include <QTest>

using namespace sim;

Q_DECLARE_METATYPE(TSimLineSettings)

namespace {
const QString kSilent = QStringLiteral("(silent)");

TSimLineSettings Line(int baud, int bits, char parity, int stop)
{
    return {baud, bits, parity, stop};
}

// The formats the GSM modems' search tries, every speed and framing.
QList<TSimLineSettings> SearchedFormats()
{
    QList<TSimLineSettings> formats;
    for (int baud : {115200, 57600, 38400, 19200, 9600, 4800, 2400, 1200, 600, 300})
        for (int bits : {7, 8})
            for (int stop : {1, 2})
                for (char parity : {'N', 'O', 'E'})
                    formats << Line(baud, bits, parity, stop);
    return formats;
}

QString Ask(TSerialLink &link, const QString &command, int timeoutMs = 200)
{
    QString answer;
    if (link.SendAT(command, 1, timeoutMs, answer))
        return answer;
    answer = answer.trimmed();
    return answer.isEmpty() ? kSilent : answer;
}

// A device behind its faithful line, and the program's link to it.
template <typename TModel = TScriptedModel>
struct TFaithfulFixture
{
    std::shared_ptr<TModel> Model;
    TSimDevice Device;
    TRecordingDisplay Display;
    TSerialLink Link{Display};

    explicit TFaithfulFixture(std::shared_ptr<TModel> model = std::make_shared<TModel>())
        : Model(model), Device(std::move(model), TFaithfulLine{})
    {
        Display.Link = &Link;
        Link.PortName = Device.PortPath();
    }
};

struct TModemFixture : TFaithfulFixture<TSimGsmModem>
{
    TModemFixture() : TFaithfulFixture(std::make_shared<TSimGsmModem>(TSimGsmModem::TVariant::T47)) {}
};

struct TScriptedFixture : TFaithfulFixture<>
{
    TScriptedFixture() { Model->On("ATI", TAtReply::Okay({"ORTAN"})); }
};
} // namespace

class TestSimFaithfulLine : public QObject
{
    Q_OBJECT

private slots:
    void uart_sameLineCarriesEveryValue_data()
    {
        QTest::addColumn<TSimLineSettings>("line");
        QTest::newRow("115200 8N1") << Line(115200, 8, 'N', 1);
        QTest::newRow("300 8O2") << Line(300, 8, 'O', 2);
        QTest::newRow("9600 7E1") << Line(9600, 7, 'E', 1);
    }
    void uart_sameLineCarriesEveryValue()
    {
        QFETCH(TSimLineSettings, line);
        QByteArray bytes;
        for (int value = 0; value < (1 << line.Bits); ++value)
            bytes.append(char(value));
        const QList<TUartCharacter> received = ReceiveAsUart(bytes, line, line);
        QCOMPARE(FlawlessValuesOf(received), bytes);
        // Back to back, the last character ends within the last character's time.
        const double sentMs = bytes.size() * CharacterMs(line);
        QVERIFY(received.last().EndMs > sentMs - CharacterMs(line));
        QVERIFY(received.last().EndMs <= sentMs);
    }

    // What a mismatched receiver makes of one character, as the bits show.
    void uart_mismatchGarblesAsALineDoes_data()
    {
        QTest::addColumn<TSimLineSettings>("sender");
        QTest::addColumn<TSimLineSettings>("receiver");
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<QByteArray>("values");
        QTest::addColumn<QByteArray>("flawless");
        const TSimLineSettings n81 = Line(9600, 8, 'N', 1);
        // The 7-bit receiver takes bit 7 for its stop bit: high, a clean
        // character without it; low, a framing error.
        QTest::newRow("7-bit receiver loses the top bit")
            << n81 << Line(9600, 7, 'N', 1) << QByteArray("\xC1\x41") << QByteArray("\x41\x41")
            << QByteArray("\x41");
        // The sender's parity bit becomes bit 7: 'A' has an even count of
        // ones, 'T' an odd one.
        QTest::newRow("parity bit read as data") << Line(9600, 7, 'E', 1) << n81 << QByteArray("AT")
                                                 << QByteArray("A\xD4") << QByteArray("A\xD4");
        // 'A' needs an even parity bit of 0; the stop bit is high.
        QTest::newRow("stop bit read as parity") << n81 << Line(9600, 8, 'E', 1) << QByteArray("A")
                                                 << QByteArray("A") << QByteArray();
        // A frame longer than the sender's runs into the next start bit,
        // and the receiver loses step: the next falling edge inside 'T'
        // starts a character of its last bits and the idle line.
        QTest::newRow("longer frame loses step") << n81 << Line(9600, 8, 'E', 1) << QByteArray("AT")
                                                 << QByteArray("\x41\xF5") << QByteArray();
        QTest::newRow("odd against even") << Line(9600, 8, 'O', 1) << Line(9600, 8, 'E', 1)
                                          << QByteArray("AT") << QByteArray("AT") << QByteArray();
        // Only the first stop bit is checked, as most UARTs do.
        QTest::newRow("one stop bit where two are set") << n81 << Line(9600, 8, 'N', 2) << QByteArray("AT\r")
                                                        << QByteArray("AT\r") << QByteArray("AT\r");
        QTest::newRow("two stop bits where one is set") << Line(9600, 8, 'N', 2) << n81 << QByteArray("AT\r")
                                                        << QByteArray("AT\r") << QByteArray("AT\r");
        // Each bit of the sender lasts two of the receiver's: 'A' (start,
        // bits 1000 0010 from the lowest, stop) becomes a character of its
        // first half with a framing error, then one of its second half.
        QTest::newRow("half the speed") << Line(4800, 8, 'N', 1) << n81 << QByteArray("A")
                                        << QByteArray("\x06\xFE") << QByteArray("\xFE");
        // Two of the sender's bits to each of the receiver's: every start
        // bit is over by its middle, so 'U' (bits alternating) is no
        // character at all.
        QTest::newRow("twice the speed") << Line(19200, 8, 'N', 1) << n81 << QByteArray("UU")
                                         << QByteArray() << QByteArray();
    }
    void uart_mismatchGarblesAsALineDoes()
    {
        QFETCH(TSimLineSettings, sender);
        QFETCH(TSimLineSettings, receiver);
        QFETCH(QByteArray, sent);
        QFETCH(QByteArray, values);
        QFETCH(QByteArray, flawless);
        const QList<TUartCharacter> received = ReceiveAsUart(sent, sender, receiver);
        QCOMPARE(ValuesOf(received).toHex(' '), values.toHex(' '));
        QCOMPARE(FlawlessValuesOf(received).toHex(' '), flawless.toHex(' '));
        // The same bits always read the same.
        QCOMPARE(ValuesOf(ReceiveAsUart(sent, sender, receiver)), ValuesOf(received));
    }

    // The search's query reaches a device set to another of its formats as
    // something no AT interpreter takes for a command, unless the two lines
    // differ only in their stop bits, which a receiver checking its first
    // stop bit cannot tell apart.
    void uart_noOtherFormatHearsTheQuery()
    {
        const QByteArray query = "AT+IPR?\r";
        const QList<TSimLineSettings> formats = SearchedFormats();
        int heard = 0;
        for (const TSimLineSettings &sender : formats) {
            for (const TSimLineSettings &receiver : formats) {
                const QByteArray got = FlawlessValuesOf(ReceiveAsUart(query, sender, receiver));
                const bool twins = sender.Baud == receiver.Baud && sender.Bits == receiver.Bits
                                   && sender.Parity == receiver.Parity;
                if (twins) {
                    QVERIFY2(got == query, qPrintable(LineText(sender) + " to " + LineText(receiver)));
                    ++heard;
                } else {
                    QVERIFY2(!got.contains("AT") && !got.contains("at"),
                             qPrintable(LineText(sender) + " to " + LineText(receiver) + ": " + got.toHex(' ')));
                }
            }
        }
        QCOMPARE(heard, formats.size() * 2);
    }

    void line_learntFromTheProgram()
    {
        TScriptedFixture f;
        QVERIFY(f.Link.OpenPort());
        QVERIFY(WaitUntil([&] { return f.Device.LineSettings().Baud > 0; }, 2000));
        // The server's line until the program sets one.
        QCOMPARE(LineText(f.Device.LineSettings()), QStringLiteral("9600 8N1"));
        QVERIFY(f.Link.ConfigurePort(19200, 7, 2, 'E'));
        QCOMPARE(LineText(f.Device.LineSettings()), QStringLiteral("19200 7E2"));
        QVERIFY(f.Link.ConfigurePort(300, 8, 1, 'o'));
        const QList<TLineChange> lines = f.Device.LinesSet();
        QCOMPARE(lines.size(), 2);
        QCOMPARE(LineText(lines.first().Line), QStringLiteral("19200 7E2"));
        QCOMPARE(LineText(lines.last().Line), QStringLiteral("300 8O1"));
        // Each connection starts on the server's line again.
        f.Link.ClosePort();
        QVERIFY(f.Link.OpenPort());
        QVERIFY(WaitUntil([&] { return LineText(f.Device.LineSettings()) == QStringLiteral("9600 8N1"); }, 2000));
    }

    // Each direction is judged against the device's own line: the modem
    // answers only where its line and the program's carry the query both
    // ways, and its record holds what it made of the query elsewhere.
    void line_deviceAnswersOnlyWhereTheLinesAgree_data()
    {
        QTest::addColumn<TSimLineSettings>("modem"); // baud 0: automatic speed
        QTest::addColumn<TSimLineSettings>("program");
        QTest::addColumn<QString>("expected");
        const TSimLineSettings n81 = Line(115200, 8, 'N', 1);
        QTest::newRow("same line") << n81 << n81 << "+IPR: 115200";
        QTest::newRow("7 data bits against 8") << n81 << Line(115200, 7, 'N', 1) << kSilent;
        QTest::newRow("even parity against none") << Line(19200, 8, 'N', 1) << Line(19200, 8, 'E', 1) << kSilent;
        QTest::newRow("odd against even") << Line(19200, 7, 'O', 1) << Line(19200, 7, 'E', 1) << kSilent;
        QTest::newRow("another speed") << Line(9600, 8, 'N', 1) << Line(19200, 8, 'N', 1) << kSilent;
        // A receiver checks its first stop bit only.
        QTest::newRow("two stop bits against one") << Line(57600, 8, 'N', 2) << Line(57600, 8, 'N', 1)
                                                   << "+IPR: 57600";
        QTest::newRow("automatic speed follows") << Line(0, 8, 'N', 1) << Line(300, 7, 'O', 2) << "+IPR: 0";
    }
    void line_deviceAnswersOnlyWhereTheLinesAgree()
    {
        QFETCH(TSimLineSettings, modem);
        QFETCH(TSimLineSettings, program);
        QFETCH(QString, expected);
        TModemFixture f;
        f.Model->SetAutobaud(modem.Baud == 0);
        if (modem.Baud != 0)
            f.Model->SetFormat(modem);
        QVERIFY(f.Link.OpenPort());
        QVERIFY(f.Link.ConfigurePort(program.Baud, program.Bits, program.StopBits, program.Parity));
        // Long enough for the query to reach the modem and its echo to begin.
        const int timeoutMs = 100 + int(20 * CharacterMs(program));
        QCOMPARE(Ask(f.Link, QStringLiteral("AT+IPR?"), timeoutMs), expected);
        const bool answered = expected != kSilent;
        QCOMPARE(f.Device.Commands(), answered ? QList<QByteArray>{"AT+IPR?"} : QList<QByteArray>{});
        // Parity errors in every character leave nothing to receive at all.
        QCOMPARE(f.Device.Received() == "AT+IPR?\r", answered);
        for (const TTranscriptEntry &entry : f.Device.Transcript())
            QCOMPARE(LineText(entry.ProgramLine), LineText(program));
    }

    // The modem takes a new format once its "OK" is out, as on a real line:
    // the old line no longer carries, the new one does.
    void line_formatChangesAfterTheOk_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<TSimLineSettings>("after");
        QTest::newRow("speed") << "AT+IPR=9600" << Line(9600, 8, 'N', 1);
        QTest::newRow("7 bits even parity") << "AT+ICF=5,1" << Line(115200, 7, 'E', 1);
        QTest::newRow("8 bits odd parity") << "AT+ICF=2,0" << Line(115200, 8, 'O', 1);
    }
    void line_formatChangesAfterTheOk()
    {
        QFETCH(QString, command);
        QFETCH(TSimLineSettings, after);
        TModemFixture f;
        QVERIFY(f.Link.OpenPort());
        QVERIFY(f.Link.ConfigurePort(115200, 8, 1, 'N'));
        QCOMPARE(Ask(f.Link, command), QStringLiteral("OK"));
        QCOMPARE(LineText(f.Model->Format()), LineText(after));
        QCOMPARE(Ask(f.Link, QStringLiteral("AT")), kSilent);
        QVERIFY(f.Link.ConfigurePort(after.Baud, after.Bits, after.StopBits, after.Parity));
        QCOMPARE(Ask(f.Link, QStringLiteral("AT")), QStringLiteral("OK"));
    }

    // An adapter that cannot take 7 data bits answers with the 8 it keeps,
    // and the program knows its line was not set.
    void line_refusedSettingIsNotTakenForSet()
    {
        TScriptedFixture f;
        f.Device.RefuseDataBits(7);
        QVERIFY(f.Link.OpenPort());
        QVERIFY(!f.Link.ConfigurePort(9600, 7, 1, 'E'));
        QCOMPARE(LineText(f.Device.LineSettings()), QStringLiteral("9600 8E1"));
        QVERIFY(LoggedTexts(f.Link.Log(), TLogKind::Event).contains(QStringLiteral("Линия не установлена: 9600 бод, 7E1")));
        QVERIFY(f.Link.ConfigurePort(9600, 8, 1, 'N'));
        QVERIFY(!f.Link.IsLineLost());
    }

    // The answer waits for the device's delay, then on the wire, then in
    // the adapter for its latency.
    void line_answerDelayAndLatencyHoldTheAnswer_data()
    {
        QTest::addColumn<int>("delayMs");
        QTest::addColumn<int>("latencyMs");
        QTest::addColumn<int>("baud");
        QTest::newRow("at once") << 0 << 0 << 115200;
        QTest::newRow("late device") << 60 << 0 << 115200;
        QTest::newRow("slow adapter") << 0 << 60 << 115200;
        // "ATI\r", then "ATI\r\r\nORTAN\r\n\r\nOK\r\n": 22 characters
        // of 10 bits at 1200 baud are some 180 ms.
        QTest::newRow("slow line") << 0 << 0 << 1200;
    }
    void line_answerDelayAndLatencyHoldTheAnswer()
    {
        QFETCH(int, delayMs);
        QFETCH(int, latencyMs);
        QFETCH(int, baud);
        TScriptedFixture f;
        f.Device.SetAnswerDelay(delayMs);
        f.Device.SetAdapterLatency(latencyMs);
        f.Model->SetOwnLine(Line(baud, 8, 'N', 1));
        QVERIFY(f.Link.OpenPort());
        QVERIFY(f.Link.ConfigurePort(baud, 8, 1, 'N'));
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(Ask(f.Link, QStringLiteral("ATI"), 1000), QStringLiteral("ORTAN"));
        // The adapter's latency runs from its first character on.
        const double lineMs = 22 * CharacterMs(Line(baud, 8, 'N', 1));
        const qint64 leastMs = delayMs + qint64(std::max<double>(latencyMs, lineMs));
        QVERIFY2(clock.elapsed() >= leastMs, qPrintable(QString::number(clock.elapsed())));
    }

    // The program's purge takes from the adapter what it holds; what the
    // device is still sending arrives all the same.
    void line_purgeTakesWhatTheAdapterHolds()
    {
        TScriptedFixture f;
        f.Device.SetAdapterLatency(300);
        QVERIFY(f.Link.OpenPort());
        QVERIFY(f.Link.ConfigurePort(115200, 8, 1, 'N'));
        f.Device.Send("STALE\r\n");
        QTest::qWait(50);
        QCOMPARE(Ask(f.Link, QStringLiteral("ATI"), 1000), QStringLiteral("ORTAN"));
        QVERIFY(!LoggedBytes(f.Link.Log()).contains("STALE"));
    }

    void line_vanishes()
    {
        TScriptedFixture f;
        QVERIFY(f.Link.OpenPort());
        QVERIFY(f.Link.ConfigurePort(115200, 8, 1, 'N'));
        QCOMPARE(Ask(f.Link, QStringLiteral("ATI")), QStringLiteral("ORTAN"));
        f.Device.HangUp();
        QVERIFY(!f.Device.IsOpen());
        QCOMPARE(Ask(f.Link, QStringLiteral("ATI")), kSilent);
        QVERIFY(f.Link.IsLineLost());
        QVERIFY(!f.Link.ConfigurePort(115200, 8, 1, 'N'));
        f.Link.ClosePort();
        QVERIFY(!f.Link.OpenPort());
    }
};

QTEST_GUILESS_MAIN(TestSimFaithfulLine)
#include "tst_sim_faithful_line.moc"
