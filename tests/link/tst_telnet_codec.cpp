/*
 * Feeds raw Telnet byte streams to the codec and checks the three things it yields: device data,
 * events, and reply bytes for the other side. Feed() takes input and the Take calls drain the
 * results, so Run() collects after each piece and the totals must not depend on where the stream
 * was cut. A codec's answers depend on what was negotiated before, which is why each run starts
 * with a new one and client runs call Opening() first. The remaining tables cover the static
 * helpers that build, escape and describe commands without a codec's state.
 */
#include "link/telnet_codec.h"

#include <QTest>

namespace {

using TEvent = TTelnetCodec::TEvent;
using TEvents = QList<TEvent>;

// Takes ints because byte values above 127 in braces would be a narrowing error for a signed char.
// Zero bytes are kept, where a string literal would end.
QByteArray Bytes(std::initializer_list<int> values)
{
    QByteArray bytes;
    for (const int value : values)
        bytes.append(char(value));
    return bytes;
}

// The command bytes of Telnet. IAC introduces a command, so a data byte of the same value, 255,
// has to be sent twice.
constexpr int IAC = 255, DONT = 254, DO = 253, WONT = 252, WILL = 251, SB = 250, SE = 240;
constexpr int NOP = 241, ECHO = 1, COMPORT = 44;

// Holds sums over the whole input. Where one piece ended and the next began is lost on purpose, so
// runs with different cuts can be compared.
struct TOutcome
{
    QByteArray Data;
    TEvents Events;
    QByteArray Replies;
};

// Feeds `input` in pieces of `piece` bytes (0: whole), after the client's
// opening offer when `opened`.
TOutcome Run(const QByteArray &input, qsizetype piece, bool opened)
{
    TTelnetCodec codec;
    // The returned offer is dropped; the call matters for the state it leaves. Without it, DO
    // COM-PORT-OPTION would not be the answer to an offer.
    if (opened)
        codec.Opening();
    TOutcome outcome;
    // Piece 0 becomes the whole length, so the loop runs once. Otherwise mid() shortens the last
    // piece: 8 bytes in threes are fed as 3, 3 and 2.
    const qsizetype step = piece > 0 ? piece : std::max<qsizetype>(1, input.size());
    for (qsizetype at = 0; at < input.size(); at += step) {
        codec.Feed(input.mid(at, step));
        // Each Take call must also empty what it returns, or bytes from an earlier piece would be
        // added again.
        outcome.Data += codec.TakeData();
        outcome.Events += codec.TakeEvents();
        outcome.Replies += codec.TakeReplies();
    }
    return outcome;
}

} // namespace

Q_DECLARE_METATYPE(TEvents)

class TestTelnetCodec : public QObject
{
    Q_OBJECT

private slots:
    // What the server sends is cut into the device's data, its commands and
    // the answers they need, the same however the stream is split.
    void serverStream_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<TEvents>("events");
        QTest::addColumn<QByteArray>("replies");
        // The expected payload leaves out the option byte, which the event carries separately, and
        // the closing IAC SE.
        const auto sub = [](QByteArray payload, bool truncated = false) {
            return TEvent{TEvent::Subnegotiation, COMPORT, std::move(payload), truncated};
        };
        QTest::newRow("plain data passes")
            << QByteArray("OK\r\n") << QByteArray("OK\r\n") << TEvents{} << QByteArray();
        QTest::newRow("doubled IAC is one 0xFF data byte")
            << Bytes({0x01, IAC, IAC, 0x02, IAC, IAC, IAC, IAC}) << Bytes({0x01, 0xFF, 0x02, 0xFF, 0xFF})
            << TEvents{} << QByteArray();
        // Plain Telnet text pairs a bare CR with a NUL that the receiver drops. Here both bytes
        // must survive, since a binary frame may hold them side by side.
        QTest::newRow("binary frame keeps CR, NUL and 0xFF")
            << Bytes({0x0D, 0x00, IAC, IAC, 0x0A, 0x00}) << Bytes({0x0D, 0x00, 0xFF, 0x0A, 0x00})
            << TEvents{} << QByteArray();
        // Both requests are reported as events, but the second changes nothing and gets no reply.
        // Answering a request for a state already in force could keep two sides acknowledging each
        // other without end.
        QTest::newRow("DO BINARY agreed once")
            << Bytes({IAC, DO, 0, 'a', IAC, DO, 0}) << QByteArray("a")
            << TEvents{{TEvent::DoOption, 0, {}, false}, {TEvent::DoOption, 0, {}, false}}
            << Bytes({IAC, WILL, 0});
        QTest::newRow("WILL BINARY and WILL SGA agreed")
            << Bytes({IAC, WILL, 0, IAC, WILL, 3})
            << QByteArray()
            << TEvents{{TEvent::WillOption, 0, {}, false}, {TEvent::WillOption, 3, {}, false}}
            << Bytes({IAC, DO, 0, IAC, DO, 3});
        // A DO is refused with WONT and a WILL with DONT, each naming the option, including one
        // the codec has no name for.
        QTest::newRow("unknown options refused")
            << Bytes({IAC, DO, ECHO, IAC, WILL, ECHO, IAC, DO, 200})
            << QByteArray()
            << TEvents{{TEvent::DoOption, ECHO, {}, false}, {TEvent::WillOption, ECHO, {}, false},
                       {TEvent::DoOption, 200, {}, false}}
            << Bytes({IAC, WONT, ECHO, IAC, DONT, ECHO, IAC, WONT, 200});
        QTest::newRow("DONT for an option that is off needs no answer")
            << Bytes({IAC, DONT, ECHO, IAC, WONT, ECHO}) << QByteArray()
            << TEvents{{TEvent::DontOption, ECHO, {}, false}, {TEvent::WontOption, ECHO, {}, false}}
            << QByteArray();
        QTest::newRow("agreed option switched off is acknowledged")
            << Bytes({IAC, WILL, 3, IAC, WONT, 3})
            << QByteArray()
            << TEvents{{TEvent::WillOption, 3, {}, false}, {TEvent::WontOption, 3, {}, false}}
            << Bytes({IAC, DO, 3, IAC, DONT, 3});
        QTest::newRow("DO COM-PORT-OPTION answers the offer without a reply")
            << Bytes({IAC, DO, COMPORT}) << QByteArray()
            << TEvents{{TEvent::DoOption, COMPORT, {}, false}} << QByteArray();
        // Code 101 is the server's form of command 1. The escaped pair inside the value becomes
        // one byte, giving 00 01 FF 00, and the surrounding "x" and "y" join up as data.
        QTest::newRow("server answer with escaped 0xFF in the value")
            << Bytes({'x', IAC, SB, COMPORT, 101, 0x00, 0x01, IAC, IAC, 0x00, IAC, SE, 'y'})
            << QByteArray("xy") << TEvents{sub(Bytes({101, 0x00, 0x01, 0xFF, 0x00}))} << QByteArray();
        // A command other than SE ends the subnegotiation: the payload so far is delivered, not
        // marked truncated, and DO BINARY is then answered as usual.
        QTest::newRow("subnegotiation cut by a command, which is obeyed")
            << Bytes({IAC, SB, COMPORT, 103, IAC, DO, 0, 'z'}) << QByteArray("z")
            << TEvents{sub(Bytes({103})), {TEvent::DoOption, 0, {}, false}} << Bytes({IAC, WILL, 0});
        // The first kMostSubnegotiation bytes are kept and the event is marked truncated. The rest
        // is dropped up to IAC SE, so "d" is data again.
        QTest::newRow("absurdly long subnegotiation kept bounded")
            << Bytes({IAC, SB, COMPORT}) + QByteArray(5000, 'L') + Bytes({IAC, SE, 'd'})
            << QByteArray("d")
            << TEvents{sub(QByteArray(TTelnetCodec::kMostSubnegotiation, 'L'), true)} << QByteArray();
        QTest::newRow("NOP and stray SE carry nothing")
            << Bytes({'a', IAC, NOP, 'b', IAC, SE, 'c'}) << QByteArray("abc") << TEvents{} << QByteArray();
        QTest::newRow("stream ending inside a command waits for the rest")
            << Bytes({'a', IAC, SB, COMPORT, 101}) << QByteArray("a") << TEvents{} << QByteArray();
    }
    void serverStream()
    {
        QFETCH(QByteArray, input);
        QFETCH(QByteArray, data);
        QFETCH(TEvents, events);
        QFETCH(QByteArray, replies);
        // Pieces of one byte cut between an IAC and what follows it, and inside doubled pairs; the
        // larger sizes shift the cuts to other places.
        for (const qsizetype piece : {qsizetype(0), qsizetype(1), qsizetype(2), qsizetype(3), qsizetype(7)}) {
            const TOutcome outcome = Run(input, piece, true);
            QCOMPARE(outcome.Data, data);
            QCOMPARE(outcome.Events, events);
            QCOMPARE(outcome.Replies, replies);
        }
    }

    // A refusal of the client's offer needs no reply, since the option was never on. Refused and
    // agreed must also exclude each other, which the second codec checks from the other side.
    void refusedComPortOptionIsKnown()
    {
        TTelnetCodec codec;
        QCOMPARE(codec.Opening(), Bytes({IAC, WILL, COMPORT}));
        codec.Feed(Bytes({IAC, DONT, COMPORT}));
        QVERIFY(codec.ComPortRefused());
        QVERIFY(!codec.ComPortAgreed());
        QVERIFY(codec.TakeReplies().isEmpty());

        TTelnetCodec agreeing;
        agreeing.Opening();
        agreeing.Feed(Bytes({IAC, DO, COMPORT}));
        QVERIFY(agreeing.ComPortAgreed());
        QVERIFY(!agreeing.ComPortRefused());
    }

    // The server's side takes the client's offer of COM-PORT-OPTION, and
    // does not offer the option itself.
    void serverRoleTakesTheOffer()
    {
        TTelnetCodec server(TTelnetCodec::TRole::Server);
        TTelnetCodec client;
        server.Feed(client.Opening());
        QVERIFY(server.ComPortAgreed());
        const QByteArray answer = server.TakeReplies();
        QCOMPARE(answer, Bytes({IAC, DO, COMPORT}));
        client.Feed(answer);
        QVERIFY(client.ComPortAgreed());
        QVERIFY(client.TakeReplies().isEmpty());
        // The two directions of an option are negotiated apart. The server has agreed that the
        // client uses COM-PORT-OPTION, yet it answers a request to use it itself with WONT.
        server.Feed(Bytes({IAC, DO, COMPORT, IAC, WILL, 3}));
        QCOMPARE(server.TakeReplies(), Bytes({IAC, WONT, COMPORT, IAC, DO, 3}));
    }

    void clientCommands_data()
    {
        QTest::addColumn<QByteArray>("commands");
        QTest::addColumn<QByteArray>("expected");
        // The body is not escaped here, so a row with 0xFF in a value has to write the doubled IAC
        // itself.
        const auto sub = [](std::initializer_list<int> body) {
            return Bytes({IAC, SB, COMPORT}) + Bytes(body) + Bytes({IAC, SE});
        };
        // The rate goes out as four bytes, highest first: 115200 is 0x0001C200. Data size, parity
        // and stop bits follow as one command each, in that order.
        QTest::newRow("115200 8N1")
            << TTelnetCodec::LineCommands(115200, 8, 'N', 1)
            << sub({1, 0x00, 0x01, 0xC2, 0x00}) + sub({2, 8}) + sub({3, 1}) + sub({4, 1});
        // Parity letters are taken in either case and become numbers: N is 1, O is 2 and E is 3.
        QTest::newRow("9600 7E2")
            << TTelnetCodec::LineCommands(9600, 7, 'e', 2)
            << sub({1, 0x00, 0x00, 0x25, 0x80}) + sub({2, 7}) + sub({3, 3}) + sub({4, 2});
        QTest::newRow("odd parity")
            << TTelnetCodec::LineCommands(1200, 8, 'O', 1)
            << sub({1, 0x00, 0x00, 0x04, 0xB0}) + sub({2, 8}) + sub({3, 2}) + sub({4, 1});
        // 255 is chosen for its last byte, 0xFF, which would otherwise be read as the start of a
        // command.
        QTest::newRow("0xFF in a value is doubled")
            << TTelnetCodec::LineCommands(0xFF, 8, 'N', 1)
            << sub({1, 0x00, 0x00, 0x00, IAC, IAC}) + sub({2, 8}) + sub({3, 1}) + sub({4, 1});
        QTest::newRow("purge both directions") << TTelnetCodec::PurgeCommand() << sub({12, 3});
        QTest::newRow("data escaped")
            << TTelnetCodec::Escape(Bytes({0x01, 0xFF, 0xFF, 0x0D})) << Bytes({0x01, IAC, IAC, IAC, IAC, 0x0D});
    }
    void clientCommands()
    {
        QFETCH(QByteArray, commands);
        QFETCH(QByteArray, expected);
        QCOMPARE(commands, expected);
    }

    void escapedDataReadsBackUnchanged()
    {
        // Holds each byte value once and is sent twice over, so 0xFF occurs both before another
        // byte and at the very end. An unescaped one would swallow its neighbour or leave the
        // codec waiting, and stray events would betray it.
        QByteArray every;
        for (int value = 0; value < 256; ++value)
            every.append(char(value));
        TTelnetCodec codec;
        codec.Feed(TTelnetCodec::Escape(every + every));
        QCOMPARE(codec.TakeData(), every + every);
        QVERIFY(codec.TakeEvents().isEmpty());
    }

    void negotiationReadsForTheLog_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("offer") << Bytes({IAC, WILL, COMPORT}) << "WILL COM-PORT-OPTION";
        QTest::newRow("line") << TTelnetCodec::LineCommands(9600, 7, 'E', 2)
                              << "SB COM-PORT-OPTION SET-BAUDRATE 9600, SB COM-PORT-OPTION SET-DATASIZE 7, "
                                 "SB COM-PORT-OPTION SET-PARITY 3, SB COM-PORT-OPTION SET-STOPSIZE 2";
        // The server's code 101 is described by the same name as the client's 1, and the four
        // value bytes are read back as one number. An option without a name, as in the next row,
        // is shown by its number.
        QTest::newRow("server answer")
            << Bytes({IAC, SB, COMPORT, 101, 0x00, 0x01, 0xC2, 0x00, IAC, SE})
            << "SB COM-PORT-OPTION SET-BAUDRATE 115200";
        QTest::newRow("refusal") << Bytes({IAC, WONT, ECHO}) << "WONT 1";
    }
    void negotiationReadsForTheLog()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(TTelnetCodec::DescribeSent(bytes), text);
    }
};

// The codec works on bytes alone, so a QCoreApplication is enough and the test runs without a
// display.
QTEST_GUILESS_MAIN(TestTelnetCodec)
#include "tst_telnet_codec.moc"
