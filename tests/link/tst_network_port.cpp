/*
 * Exercises TBlockSerial over network ports: how addresses and the list of extra ports are parsed,
 * how a connection is opened, refused, waited for, cut short or lost, and whether bytes and line
 * settings get through. Tests that need a working line build a chain: a simulated device, a
 * ser2net server given the device's port path, then the serial given the server's port name, so
 * they are made in that order. Where the log matters, a recorder is hung on the serial before
 * Connect and the logged events are compared with the expected words. TPortHolder plays the rival
 * client for the tests of a busy server.
 */
#include "link/block_serial.h"
#include "link/exchange_log.h"
#include "link/exchange_recorder.h"
#include "link/network_port.h"
#include "sim_device.h"
#include "support/log_inspection.h"
#include "support/ser2net_server.h"
#include "support/test_support.h"

#include <QSemaphore>
#include <QTcpServer>
#include <QTest>
#include <QThread>

#include <atomic>
#include <thread>

using TPortEntries = QList<TBlockSerial::TPortEntry>;
// Lets the list travel as a column of test data through QVariant. The macro specialises a template
// of Qt's and so has to stand outside the unnamed namespace below.
Q_DECLARE_METATYPE(TPortEntries)

namespace {

QByteArray EveryByte()
{
    QByteArray bytes;
    // The counter is an int because a char could not reach 256, and the loop would not end. Among
    // the values are 255, which Telnet takes for the start of a command, and 0.
    for (int value = 0; value < 256; ++value)
        bytes.append(char(value));
    return bytes;
}

// A closed loopback port: one a listener had a moment ago.
quint16 ClosedPort()
{
    QTcpServer server;
    // Port 0 has the system choose a free one. The listener closes as the function returns, after
    // its number has been taken.
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

// Another client that has the server's port, for `holdMs` once served, on
// a thread of its own (the test's own waits in Connect meanwhile).
class TPortHolder
{
public:
    // The constructor returns once the connection attempt is settled and 100 ms have passed, so
    // Served() can be asked at once; holdMs counts from there. These are real milliseconds, which
    // TScopedTimeScale does not stretch or shrink.
    TPortHolder(quint16 port, int holdMs)
        : FThread([this, port, holdMs] {
              QTcpSocket socket;
              socket.connectToHost(QHostAddress::LocalHost, port);
              FServed = socket.waitForConnected(2000);
              // The server opens the device for it meanwhile.
              QThread::msleep(100);
              FReady.release();
              QThread::msleep(static_cast<unsigned long>(holdMs));
              socket.abort();
              FReleased = true;
          })
    {
        FReady.acquire();
    }
    // Waits out what is left of holdMs, so a test that ends early still takes that long, and the
    // thread cannot outlive the members it writes to.
    ~TPortHolder() { FThread.join(); }
    TPortHolder(const TPortHolder &) = delete;
    TPortHolder &operator=(const TPortHolder &) = delete;
    bool Served() const { return FServed; }
    bool Released() const { return FReleased; }

private:
    QSemaphore FReady;
    std::atomic<bool> FServed{false};
    std::atomic<bool> FReleased{false};
    // Has to stay last: members are initialised in order of declaration, and the thread uses the
    // semaphore and both flags as soon as it starts.
    std::thread FThread;
};

} // namespace

class TestNetworkPort : public QObject
{
    Q_OBJECT

private slots:
    void addressesAreChecked_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        // What Name() gives back for a valid address, with the scheme in small letters. Rows for a
        // refused one leave it empty, and the test asks for a reason instead.
        QTest::addColumn<QString>("normalised");
        QTest::newRow("rfc2217 host") << "rfc2217://bench-7.local:4001" << true << "rfc2217://bench-7.local:4001";
        QTest::newRow("tcp ipv4") << "tcp://192.168.0.10:23" << true << "tcp://192.168.0.10:23";
        QTest::newRow("scheme in capitals") << "RFC2217://host:1" << true << "rfc2217://host:1";
        // The brackets keep the address's own colons apart from the one before the port; 65535 is
        // the highest port taken, and 1, in the row above, the lowest.
        QTest::newRow("ipv6 in brackets") << "tcp://[::1]:65535" << true << "tcp://[::1]:65535";
        QTest::newRow("port zero") << "tcp://host:0" << false << "";
        QTest::newRow("port too big") << "tcp://host:65536" << false << "";
        QTest::newRow("port not a number") << "tcp://host:4o01" << false << "";
        QTest::newRow("port missing") << "rfc2217://host" << false << "";
        QTest::newRow("host missing") << "rfc2217://:4001" << false << "";
        QTest::newRow("host with a blank") << "rfc2217://my host:4001" << false << "";
        QTest::newRow("host with a path") << "tcp://host/x:4001" << false << "";
        QTest::newRow("bad ipv6") << "tcp://[zz]:4001" << false << "";
        QTest::newRow("other scheme") << "ssh://host:22" << false << "";
        QTest::newRow("serial device") << "/dev/ttyUSB0" << false << "";
    }
    void addressesAreChecked()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QFETCH(QString, normalised);
        QString why;
        const std::optional<TNetworkAddress> address = TNetworkAddress::Parse(name, &why);
        QCOMPARE(address.has_value(), valid);
        if (valid)
            QCOMPARE(address->Name(), normalised);
        else
            QVERIFY(!why.isEmpty());
    }

    // ORTANDESK_EXTRA_PORTS is separated like PATH: on Unix by ':', which
    // a network port's address holds as well.
    void extraPortsKeepNetworkAddressesWhole_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<TPortEntries>("entries");
        QTest::newRow("ptys") << "/dev/pts/4=симулятор t58:/dev/pts/5" << ":"
                              << TPortEntries{{"/dev/pts/4", "симулятор t58", ""}, {"/dev/pts/5", "", ""}};
        // Split at each colon this would fall into five pieces, "/dev/pts/4", "rfc2217",
        // "//bench", "4001" and "/dev/pts/5"; the parser has to see that the middle three are one
        // address.
        QTest::newRow("network between ptys")
            << "/dev/pts/4:rfc2217://bench:4001:/dev/pts/5" << ":"
            << TPortEntries{{"/dev/pts/4", "", ""}, {"rfc2217://bench:4001", "", ""}, {"/dev/pts/5", "", ""}};
        QTest::newRow("network with a description")
            << "tcp://10.0.0.2:23=шкаф 3:rfc2217://[::1]:4002" << ":"
            << TPortEntries{{"tcp://10.0.0.2:23", "шкаф 3", ""}, {"rfc2217://[::1]:4002", "", ""}};
        QTest::newRow("windows separator")
            << "COM3;rfc2217://bench:4001=стенд;COM4" << ";"
            << TPortEntries{{"COM3", "", ""}, {"rfc2217://bench:4001", "стенд", ""}, {"COM4", "", ""}};
        QTest::newRow("empty entries skipped") << "::tcp://h:1::" << ":" << TPortEntries{{"tcp://h:1", "", ""}};
    }
    void extraPortsKeepNetworkAddressesWhole()
    {
        QFETCH(QString, value);
        QFETCH(QString, separator);
        QFETCH(TPortEntries, entries);
        const TPortEntries parsed = TBlockSerial::ParseExtraPorts(value, separator.at(0));
        // The sizes come first: a mismatch leaves the function here, so the loop cannot index past
        // the shorter list. The third field of an entry is not compared.
        QCOMPARE(parsed.size(), entries.size());
        for (qsizetype i = 0; i < parsed.size(); ++i) {
            QCOMPARE(parsed.at(i).Name, entries.at(i).Name);
            QCOMPARE(parsed.at(i).Description, entries.at(i).Description);
        }
    }

    // The log says why in the program's words, not the system's English.
    void refusedOrMalformedAddressOpensNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("why"); // empty: not looked at
        QTest::newRow("refused") << QStringLiteral("rfc2217://127.0.0.1:%1").arg(ClosedPort())
                                 << QStringLiteral("в соединении отказано");
        QTest::newRow("malformed") << QStringLiteral("tcp://127.0.0.1:99999") << QString();
        QTest::newRow("absent serial device") << QStringLiteral("/dev/ortandesk-no-such-port")
                                              << QStringLiteral("нет такого файла или каталога");
    }
    void refusedOrMalformedAddressOpensNothing()
    {
        QFETCH(QString, name);
        QFETCH(QString, why);
        TExchangeLog log;
        // The serial keeps a pointer to the recorder, which writes into the log, so the three are
        // declared in this order and destroyed in the reverse one.
        TExchangeRecorder recorder(log);
        TBlockSerial serial;
        serial.Recorder = &recorder;
        bool connected = false;
        serial.OnStatus = [&connected](TBlockSerial::TStatusReason reason) {
            connected = connected || reason == TBlockSerial::HR_Connect;
        };
        serial.Connect(name);
        QCOMPARE(serial.LastError(), int(TBlockSerial::ErrOpen));
        QVERIFY(!serial.InstanceActive());
        QVERIFY(!connected);
        const QStringList events = LoggedTexts(log, TLogKind::Event);
        QCOMPARE(events.size(), 1);
        QVERIFY2(events.first().startsWith(QStringLiteral("Порт %1 не открыт: ").arg(name)),
                 qPrintable(events.first()));
        if (!why.isEmpty())
            QCOMPARE(events.first(), QStringLiteral("Порт %1 не открыт: %2").arg(name, why));
        QCOMPARE(serial.SendBuffer("AT\r", 3), 0);
    }

    // Through a real ser2net, either way: what one side sends, the other
    // gets unchanged, every byte value included.
    void bytesPassUnchanged_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::newRow("rfc2217") << int(TSer2NetServer::Rfc2217);
        QTest::newRow("raw tcp") << int(TSer2NetServer::RawTcp);
    }
    void bytesPassUnchanged()
    {
        QFETCH(int, protocol);
        auto model = std::make_shared<sim::TScriptedModel>();
        model->On("ATI", sim::TAtReply::Okay({"ORTAN"}));
        sim::TSimDevice device(model);
        TSer2NetServer server(device.PortPath(), TSer2NetServer::TProtocol(protocol));
        QVERIFY(server.IsReady());
        TBlockSerial serial;
        serial.Connect(server.PortName());
        QCOMPARE(serial.LastError(), int(TBlockSerial::ErrNone));
        serial.Config(115200, 8, 'N', 1);

        serial.ATTimeout = 3000;
        QCOMPARE(serial.ATCommand("ATI"), QByteArray("\r\nORTAN\r\n\r\nOK\r\n"));
        QVERIFY(serial.ATResult());

        // From here on the bytes are no commands: the device only listens.
        device.SetFault(sim::TFault::Silence);
        // Both sides are emptied of the ATI exchange, as the device's record is compared whole
        // below and leftovers would shift it.
        serial.Purge();
        device.ClearRecord();
        // Two rounds, 512 bytes, so that 255 is also followed directly by 0 in the middle. Over
        // RFC 2217 a data byte 255 has to be doubled on the wire and made single again at the far
        // end; a slip there would change the length or the bytes after it.
        const QByteArray every = EveryByte() + EveryByte();
        QCOMPARE(serial.SendBuffer(every.constData(), int(every.size())), int(every.size()));
        QVERIFY(device.WaitForReceivedBytes(int(every.size()), 5000));
        QCOMPARE(device.Received(), every);

        device.Send(every, 7, 1);
        QByteArray received(every.size(), '\0');
        QCOMPARE(serial.RecvBufferEx(received.data(), int(received.size()), 3000), int(every.size()));
        QCOMPARE(received, every);
    }

    void lineSettingsReachTheDevice_data()
    {
        QTest::addColumn<int>("baud");
        QTest::addColumn<int>("stopBits");
        // Neither speed is 115200, the one an untouched simulated device reports in the raw port's
        // test, so a setting that never arrived would show.
        QTest::newRow("9600 two stop bits") << 9600 << 2;
        QTest::newRow("57600 one stop bit") << 57600 << 1;
    }
    void lineSettingsReachTheDevice()
    {
        QFETCH(int, baud);
        QFETCH(int, stopBits);
        sim::TSimDevice device(std::make_shared<sim::TScriptedModel>());
        TSer2NetServer server(device.PortPath(), TSer2NetServer::Rfc2217);
        QVERIFY(server.IsReady());
        TExchangeLog log;
        TExchangeRecorder recorder(log);
        TBlockSerial serial;
        serial.Recorder = &recorder;
        serial.Connect(server.PortName());
        serial.Config(baud, 8, 'E', stopBits);
        QCOMPARE(serial.LastError(), int(TBlockSerial::ErrNone));
        // Set once the call returns: what is sent next goes out on it.
        QCOMPARE(device.LineSettings().Baud, baud);
        QCOMPARE(device.LineSettings().StopBits, stopBits);
        const QStringList events = LoggedTexts(log, TLogKind::Event);
        QVERIFY(events.contains(QStringLiteral("Telnet → WILL COM-PORT-OPTION")));
        QVERIFY(events.contains(QStringLiteral("Линия: %1 бод, 8E%2").arg(baud).arg(stopBits)));
        // This one comes from the server: its answer carries the stop bits it has set, where the
        // WILL above is the client's own offer.
        QVERIFY(events.contains(QStringLiteral("Telnet ← SB COM-PORT-OPTION SET-STOPSIZE %1").arg(stopBits)));
        // The negotiation is the log's events, never the device's data.
        QVERIFY(LoggedTexts(log, TLogKind::ReceivedText).isEmpty());
    }

    // A raw port cannot set the line: the log says so and nothing is sent.
    void rawPortLeavesTheLineToTheServer()
    {
        sim::TSimDevice device(std::make_shared<sim::TScriptedModel>());
        TSer2NetServer server(device.PortPath(), TSer2NetServer::RawTcp);
        QVERIFY(server.IsReady());
        TExchangeLog log;
        TExchangeRecorder recorder(log);
        TBlockSerial serial;
        serial.Recorder = &recorder;
        serial.Connect(server.PortName());
        serial.Config(9600, 7, 'E', 2);
        QCOMPARE(serial.LastError(), int(TBlockSerial::ErrNone));
        QVERIFY(LoggedTexts(log, TLogKind::Event)
                    .contains(QStringLiteral("Линия задаётся сервером, не установлена: 9600 бод, 7E2")));
        // Nothing arriving cannot be waited for as an event, so the test gives stray bytes 200 ms
        // to show up before it looks.
        QTest::qWait(200);
        QVERIFY(device.Received().isEmpty());
        QCOMPARE(device.LineSettings().Baud, 115200);
    }

    void serverGoneIsALineHungUp()
    {
        sim::TSimDevice device(std::make_shared<sim::TScriptedModel>());
        TSer2NetServer server(device.PortPath(), TSer2NetServer::Rfc2217);
        QVERIFY(server.IsReady());
        TBlockSerial serial;
        serial.Connect(server.PortName());
        QVERIFY(serial.InstanceActive());
        server.Stop();
        char buffer[8];
        // Ends with ErrRead and not ErrTimeout: a closed connection must be told from a quiet one,
        // which silentServerTimesOut covers with the same call.
        QCOMPARE(serial.RecvBufferEx(buffer, sizeof buffer, 3000), 0);
        QCOMPARE(serial.LastError(), int(TBlockSerial::ErrRead));
        QCOMPARE(serial.SendBuffer("AT\r", 3), 0);
        serial.CloseSocket();
        QVERIFY(!serial.InstanceActive());
    }

    // A ser2net as installed (no kickolduser) serves one client and answers
    // another by taking the connection, writing "Port already in use" and
    // closing it. Such a refusal is a wait: the port is connected again
    // until the server lets it go, within the connect time-out; then it
    // works as ever, and the log tells of the refusal once.
    void portHeldByAnotherClient_isWaitedOut_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::newRow("rfc2217") << int(TSer2NetServer::Rfc2217);
        QTest::newRow("raw tcp") << int(TSer2NetServer::RawTcp);
    }
    void portHeldByAnotherClient_isWaitedOut()
    {
        QFETCH(int, protocol);
        auto model = std::make_shared<sim::TScriptedModel>();
        model->On("ATI", sim::TAtReply::Okay({"ORTAN"}));
        sim::TSimDevice device(model);
        TSer2NetServer server(device.PortPath(), TSer2NetServer::TProtocol(protocol), TSer2NetServer::Defaults);
        QVERIFY(server.IsReady());
        TExchangeLog log;
        TExchangeRecorder recorder(log);
        TBlockSerial serial;
        serial.Recorder = &recorder;
        {
            // Connect starts with about 300 ms of the hold left. The time-out at full scale is 5
            // s, going by the next test's 500 ms at a scale of 0.1, so the port comes free well
            // within it. The end of the block joins the holder's thread before the exchange below.
            TPortHolder holder(server.Port(), 300);
            QVERIFY(holder.Served());
            serial.Connect(server.PortName());
        }
        QCOMPARE(serial.LastError(), int(TBlockSerial::ErrNone));
        serial.Config(115200, 8, 'N', 1);
        serial.ATTimeout = 3000;
        QCOMPARE(serial.ATCommand("ATI"), QByteArray("\r\nORTAN\r\n\r\nOK\r\n"));
        const QStringList events = LoggedTexts(log, TLogKind::Event);
        QCOMPARE(events.filter(QStringLiteral("подключение повторяется")),
                 QStringList{QStringLiteral("Порт %1 занят на сервере (\"Port already in use\"); "
                                            "подключение повторяется").arg(server.PortName())});
        // The refused connections' negotiation is no part of the log.
        QCOMPARE(events.filter(QStringLiteral("Telnet → WILL COM-PORT-OPTION")).size(),
                 protocol == TSer2NetServer::Rfc2217 ? 1 : 0);
        QVERIFY(LoggedTexts(log, TLogKind::ReceivedText).filter(QStringLiteral("in use")).isEmpty());
    }

    // A port the server goes on holding fails to open once the connect
    // time-out has passed, with the server's words.
    void portHeldPastTheConnectTimeOut_failsWithTheServersWords()
    {
        sim::TSimDevice device(std::make_shared<sim::TScriptedModel>());
        TSer2NetServer server(device.PortPath(), TSer2NetServer::Rfc2217, TSer2NetServer::Defaults);
        QVERIFY(server.IsReady());
        TExchangeLog log;
        TExchangeRecorder recorder(log);
        TBlockSerial serial;
        serial.Recorder = &recorder;
        // The connect time-out: 500 ms.
        TScopedTimeScale scale(0.1);
        // Holds for 1500 ms of real time against a time-out of 500 ms, so the port is still taken
        // when Connect gives up. On leaving the test the holder's destructor waits for the
        // remainder.
        TPortHolder holder(server.Port(), 1500);
        QVERIFY(holder.Served());
        serial.Connect(server.PortName());
        QCOMPARE(serial.LastError(), int(TBlockSerial::ErrOpen));
        QVERIFY(!serial.InstanceActive());
        const QStringList events = LoggedTexts(log, TLogKind::Event);
        QVERIFY2(events.contains(QStringLiteral("Порт %1 не открыт: сервер занят: Port already in use")
                                     .arg(server.PortName())),
                 qPrintable(events.join(u'\n')));
    }

    // A worker that is to end (Ctrl+C) gives the wait for a held port up at
    // once, long before the server lets the port go.
    void portHeld_waitGivenUpWhenCut()
    {
        sim::TSimDevice device(std::make_shared<sim::TScriptedModel>());
        TSer2NetServer server(device.PortPath(), TSer2NetServer::Rfc2217, TSer2NetServer::Defaults);
        QVERIFY(server.IsReady());
        TBlockSerial serial;
        QElapsedTimer sinceStart;
        // The clock starts before the holder is made, so the 100 ms its constructor sleeps count
        // towards the limit in the check below.
        sinceStart.start();
        const TBlockSerial::TCutCheck cut = [&sinceStart] { return sinceStart.elapsed() > 100; };
        TPortHolder holder(server.Port(), 1500);
        QVERIFY(holder.Served());
        serial.SetCutCheck(&cut);
        serial.Connect(server.PortName());
        // The serial is declared before the check and so outlives it; the pointer must be taken
        // back before the check is destroyed.
        serial.SetCutCheck(nullptr);
        // ErrCut tells a wait given up on request from one that ran out, which the test before
        // this expects as ErrOpen.
        QCOMPARE(serial.LastError(), int(TBlockSerial::ErrCut));
        QVERIFY(!serial.InstanceActive());
        // The holder still has the port, so Connect came back because of the check and not because
        // the port came free.
        QVERIFY(!holder.Released());
    }

    // A server that takes the connection and never says a word: reads time
    // out like a silent line, the connection stays usable.
    void silentServerTimesOut()
    {
        // The test never takes the pending connection: the system completes the handshake for a
        // listening socket by itself, so the client is connected while nobody reads or answers it.
        QTcpServer server;
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        TBlockSerial serial;
        serial.Connect(QStringLiteral("rfc2217://127.0.0.1:%1").arg(server.serverPort()));
        // Opening succeeds although the Telnet offer gets no answer.
        QCOMPARE(serial.LastError(), int(TBlockSerial::ErrNone));
        char buffer[8];
        QCOMPARE(serial.RecvBufferEx(buffer, sizeof buffer, 200), 0);
        QCOMPARE(serial.LastError(), int(TBlockSerial::ErrTimeout));
        QVERIFY(serial.InstanceActive());
        // Sending takes the bytes though nobody reads them: the time-out has not closed the port.
        QCOMPARE(serial.SendBuffer("AT\r", 3), 3);
    }
};

QTEST_GUILESS_MAIN(TestNetworkPort)
#include "tst_network_port.moc"
