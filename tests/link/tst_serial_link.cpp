#include "link/serial_link.h"
#include "sim_device.h"
#include "support/cpu_time.h"
#include "support/simulated_link.h"
#include "support/test_support.h"

#include <QElapsedTimer>
#include <QTest>

#include <optional>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace sim;

Q_DECLARE_METATYPE(QList<QByteArray>)
Q_DECLARE_METATYPE(TBlockSerial::TOpenFailure)

namespace {
// Holds every descriptor the process may still open, under a soft limit
// lowered to keep that quick, and gives them all back at the end: what a
// bench of too many ports leaves for its next one.
class TDescriptorsTaken
{
public:
    TDescriptorsTaken()
    {
        getrlimit(RLIMIT_NOFILE, &FSaved);
        rlimit lowered = FSaved;
        lowered.rlim_cur = std::min<rlim_t>(FSaved.rlim_cur, 512);
        setrlimit(RLIMIT_NOFILE, &lowered);
        for (int descriptor; (descriptor = ::open("/dev/null", O_RDONLY | O_CLOEXEC)) >= 0;)
            FTaken << descriptor;
    }
    ~TDescriptorsTaken()
    {
        for (int descriptor : std::as_const(FTaken))
            ::close(descriptor);
        setrlimit(RLIMIT_NOFILE, &FSaved);
    }

private:
    rlimit FSaved{};
    QList<int> FTaken;
};
} // namespace


class TestSerialLink : public QObject
{
    Q_OBJECT

    using TFixture = TSimulatedLink<>;

private slots:
    void sendAt_data()
    {
        QTest::addColumn<bool>("echo");
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<int>("lineIndex");
        QTest::addColumn<bool>("expectedResult");
        QTest::addColumn<QString>("expectedAnswer");

        QTest::newRow("usual answer with echo") << true << QList<QByteArray>{"1.2.232.1221"} << true << 1 << true << "1.2.232.1221";
        QTest::newRow("usual answer without echo") << false << QList<QByteArray>{"1.2.232.1221"} << true << 1 << true << "1.2.232.1221";
        QTest::newRow("empty line 1 gives line 2") << true << QList<QByteArray>{"", "VALUE"} << true << 1 << true << "VALUE";
        QTest::newRow("line index past the answer") << true << QList<QByteArray>{"A"} << true << 5 << false << "";
        // "ERROR" ends the exchange before any "OK", so the whole text comes back.
        QTest::newRow("ERROR at the line index") << true << QList<QByteArray>{"ERROR"} << true << 1 << false << "\r\nERROR\r\n";
        QTest::newRow("interpreter ready beats ERROR") << true << QList<QByteArray>{"AT-Command Interpreter ready"} << false << 1 << true << "AT-Command Interpreter ready";
    }
    void sendAt()
    {
        QFETCH(bool, echo);
        QFETCH(QList<QByteArray>, lines);
        QFETCH(bool, ok);
        QFETCH(int, lineIndex);
        QFETCH(bool, expectedResult);
        QFETCH(QString, expectedAnswer);

        TFixture f;
        f.Device.SetEcho(echo);
        f.Model->On("AT$VERSION?", ok ? TAtReply::Okay(lines) : TAtReply{lines, false, false});
        QVERIFY(f.Link.OpenPort());
        QString answer;
        QCOMPARE(f.Link.SendAT(QStringLiteral("AT$VERSION?"), lineIndex, 1000, answer), expectedResult);
        QCOMPARE(answer, expectedAnswer);
        QCOMPARE(f.Device.Commands(), QList<QByteArray>{"AT$VERSION?"});
    }

    void sendAt_errorOnlyKeepsWholeText()
    {
        TFixture f;
        f.Device.SetErrorOn("AT$X");
        QVERIFY(f.Link.OpenPort());
        QString answer;
        QVERIFY(!f.Link.SendAT(QStringLiteral("AT$X"), 1, 1000, answer));
        QCOMPARE(answer, QStringLiteral("\r\nERROR\r\n"));
    }

    void sendAt_answerSplitInOddChunks()
    {
        TFixture f;
        f.Device.SetFault(TFault::Silence);
        QVERIFY(f.Link.OpenPort());
        f.Device.Send("AT$V?\r\r\n1.2.3\r\n\r\nOK\r\n", 3, 20);
        QString answer;
        QVERIFY(f.Link.SendAT(QStringLiteral("AT$V?"), 1, 1000, answer));
        QCOMPARE(answer, QStringLiteral("1.2.3"));
    }

    void sendAt_silenceAndGarbageFail_data()
    {
        QTest::addColumn<int>("fault");
        QTest::newRow("silence") << int(TFault::Silence);
        QTest::newRow("garbage") << int(TFault::Garbage);
    }
    void sendAt_silenceAndGarbageFail()
    {
        QFETCH(int, fault);
        TFixture f;
        f.Device.SetFault(TFault(fault));
        QVERIFY(f.Link.OpenPort());
        QString answer;
        QVERIFY(!f.Link.SendAT(QStringLiteral("AT"), 1, 300, answer));
    }

    void sendAt_cutShortAnswerFails()
    {
        TFixture f;
        f.Model->On("AT$V?", TAtReply::Okay({"1.2.3"}));
        f.Device.SetCutShortOn("AT$V?");
        QVERIFY(f.Link.OpenPort());
        QString answer;
        QVERIFY(!f.Link.SendAT(QStringLiteral("AT$V?"), 1, 300, answer));
    }

    void identifyDevice_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QString>("heard"); // the banner as identification reports it
        QTest::newRow("T58") << QByteArray("\r\nORTAN-T58 READY\r\n") << int(dtT58)
            << QStringLiteral("ORTAN-T58 READY");
        QTest::newRow("T58L") << QByteArray("\r\nORTAN-T58L READY\r\n") << int(dtT58L)
            << QStringLiteral("ORTAN-T58L READY");
        QTest::newRow("T58Lite") << QByteArray("\r\nORTAN-T58LITE READY\r\n") << int(dtT58Lite)
            << QStringLiteral("ORTAN-T58LITE READY");
        QTest::newRow("AT interpreter") << QByteArray("AT-Command Interpreter ready\r\n") << int(dtAtInterpreter)
            << QStringLiteral("AT-Command Interpreter ready");
        QTest::newRow("E29") << QByteArray("ORTAN-E29 READY") << int(dtE29)
            << QStringLiteral("ORTAN-E29 READY");
        QTest::newRow("ASSV030 core") << QByteArray("ORTAN-VZLET_ASSV030 READY") << int(dtAssv030Core)
            << QStringLiteral("ORTAN-VZLET_ASSV030 READY");
        QTest::newRow("XB64A") << QByteArray("ORTAN-XB64A READY") << int(dtXB64)
            << QStringLiteral("ORTAN-XB64A READY");
        QTest::newRow("XB64") << QByteArray("ORTAN-XB64 READY") << int(dtXB64)
            << QStringLiteral("ORTAN-XB64 READY");
        QTest::newRow("zero bytes before banner") << QByteArray("\0\0\0\0ORTAN-E29 READY", 19) << int(dtE29)
            << QStringLiteral("ORTAN-E29 READY");
        QTest::newRow("READY after CR LF") << QByteArray("\r\nREADY\r\n") << int(dtAssv030Firmware)
            << QStringLiteral("READY");
        QTest::newRow("READY after digits and punctuation") << QByteArray("12:34.READY") << int(dtAssv030Firmware)
            << QStringLiteral("12:34.READY");
        QTest::newRow("READY after zero bytes") << QByteArray("\0\0READY", 7) << int(dtAssv030Firmware)
            << QStringLiteral("READY");
        QTest::newRow("READY after a blank") << QByteArray(" READY") << int(dtNone) << QStringLiteral("");
        QTest::newRow("READY after a letter") << QByteArray("xREADY") << int(dtNone) << QStringLiteral("");
        QTest::newRow("noise") << QByteArray("\x01\x02garbage") << int(dtNone) << QStringLiteral("");
    }
    void identifyDevice()
    {
        QFETCH(QByteArray, sent);
        QFETCH(int, expected);
        QFETCH(QString, heard);
        TFixture f;
        QVERIFY(f.Link.OpenPort());
        // Sent while the attempt listens: the purge at its start drops
        // anything that came before.
        f.Model->SetBanner(QByteArray());
        std::thread sender([&] {
            QThread::msleep(60);
            f.Device.Send(sent);
        });
        const int type = f.Link.IdentifyDevice();
        sender.join();
        QCOMPARE(type, expected);
        QCOMPARE(int(f.Link.FDeviceType), expected);
        QCOMPARE(f.Link.HeardBanner(), heard);
    }

    void identifyDevice_silentLineGivesNone()
    {
        TFixture f;
        QVERIFY(f.Link.OpenPort());
        f.Link.FDeviceType = dtT58;
        QCOMPARE(f.Link.IdentifyDevice(), int(dtNone));
        QCOMPARE(int(f.Link.FDeviceType), int(dtNone));
    }

    void identifyDevice_bannerSplitByLongPauseIsMissed()
    {
        TFixture f;
        QVERIFY(f.Link.OpenPort());
        TBannerStyle split;
        split.SplitAt = 9;
        split.SplitGapMs = 400;
        std::thread sender([&] {
            QThread::msleep(40);
            f.Device.SendBanner("ORTAN-T58 READY", split);
        });
        const int first = f.Link.IdentifyDevice();
        const int second = f.Link.IdentifyDevice();
        sender.join();
        QCOMPARE(first, int(dtNone));
        QCOMPARE(second, int(dtNone));
    }

    void openPort_failures_data()
    {
        QTest::addColumn<QString>("port");
        QTest::newRow("no port chosen") << QString();
        QTest::newRow("absent port") << QStringLiteral("/dev/ortandesk-no-such-port");
    }
    void openPort_failures()
    {
        QFETCH(QString, port);
        TRecordingDisplay display;
        TSerialLink link(display);
        display.Link = &link;
        link.PortName = port;
        QVERIFY(!link.OpenPort());
        QCOMPARE(display.PortMenuRebuilds, 0);
    }

    // A port that fails because the program has no descriptor left says
    // so, serial or network, so the user is told what to raise; other
    // failures do not claim it.
    void openPort_outOfDescriptors_saysSo_data()
    {
        QTest::addColumn<bool>("simulated");
        QTest::addColumn<QString>("port");
        QTest::addColumn<bool>("descriptorsLeft");
        QTest::addColumn<TBlockSerial::TOpenFailure>("failure");
        const QString refused = QStringLiteral("tcp://127.0.0.1:1");
        const QString absent = QStringLiteral("/dev/ortandesk-no-such-port");
        using F = TBlockSerial::TOpenFailure;
        QTest::newRow("serial, none left") << true << QString() << false << F::NoDescriptors;
        QTest::newRow("network, none left") << false << refused << false << F::NoDescriptors;
        QTest::newRow("absent serial, some left") << false << absent << true << F::Other;
        QTest::newRow("refused network, some left") << false << refused << true << F::Other;
    }
    void openPort_outOfDescriptors_saysSo()
    {
        QFETCH(bool, simulated);
        QFETCH(QString, port);
        QFETCH(bool, descriptorsLeft);
        QFETCH(TBlockSerial::TOpenFailure, failure);
        TFixture f;
        if (!simulated)
            f.Link.PortName = port;
        bool opened = false;
        {
            std::optional<TDescriptorsTaken> taken;
            if (!descriptorsLeft)
                taken.emplace();
            opened = f.Link.OpenPort();
        }
        QVERIFY(!opened);
        QCOMPARE(f.Link.PortOpenFailure(), failure);
        // Once descriptors are back, the same port opens.
        if (simulated) {
            QVERIFY(f.Link.OpenPort());
            QCOMPARE(f.Link.PortOpenFailure(), TBlockSerial::TOpenFailure::Other);
        }
    }

    // The open reports itself connected from inside the call: the link
    // neither waits for it nor gives up on a port that did open.
    void openPort_connectedByTheOpenItself()
    {
        TFixture f;
        QVERIFY(f.Link.OpenPort());
        QVERIFY(f.Link.IsPortOpen());
        QCOMPARE(f.Display.PortMenuRebuilds, 0);
        QString answer;
        QVERIFY(f.Link.SendAT(QStringLiteral("AT"), 1, 1000, answer));
    }

    void openPort_alreadyOpenKeepsTheLine()
    {
        TFixture f;
        QVERIFY(f.Link.OpenPort());
        f.Link.PortName = QStringLiteral("/dev/ortandesk-no-such-port");
        QVERIFY(f.Link.OpenPort());
        QString answer;
        QVERIFY(f.Link.SendAT(QStringLiteral("AT"), 1, 1000, answer));
        f.Link.ClosePort();
        QVERIFY(!f.Link.OpenPort());
    }

    void sendReceive_binaryExchange()
    {
        struct TMirror : TSimModel
        {
            QString Name() const override { return "mirror"; }
            bool IsBinary() const override { return true; }
            TAtReply Answer(const QByteArray &) override { return TAtReply::Silence(); }
            QByteArray AnswerBinary(const QByteArray &request) override
            {
                return QByteArray(request).append('\0').append('\xAA');
            }
        };
        TSimulatedLink<TMirror> f;
        TSerialLink &link = f.Link;
        TSimDevice &device = f.Device;
        QVERIFY(link.OpenPort());
        quint8 buffer[64] = {0xA4, 0x00, 0x7B, 0x70};
        std::fill(buffer + 4, buffer + 64, 0x55);
        const int received = link.SendReceive(buffer, 4, buffer, 64, 200);
        QCOMPARE(received, 6);
        const quint8 expected[] = {0xA4, 0x00, 0x7B, 0x70, 0x00, 0xAA};
        QCOMPARE(QByteArray(reinterpret_cast<char *>(buffer), 6),
                 QByteArray(reinterpret_cast<const char *>(expected), 6));
        QCOMPARE(int(buffer[6]), 0); // the reused buffer was cleared first
        QCOMPARE(device.Received(), QByteArray("\xA4\x00\x7B\x70", 4));
    }

    void hangUpMidExchange_failsAtOnceWithoutSpinning()
    {
        TFixture f;
        f.Device.SetHangUpOn("AT$V?");
        QVERIFY(f.Link.OpenPort());
        const double cpuBefore = ProcessCpuSeconds();
        QElapsedTimer clock;
        clock.start();
        QString answer;
        QVERIFY(!f.Link.SendAT(QStringLiteral("AT$V?"), 1, 5000, answer));
        for (int i = 0; i < 20; ++i)
            QVERIFY(!f.Link.SendAT(QStringLiteral("AT"), 1, 5000, answer));
        QVERIFY2(clock.elapsed() < 2000, "a hung-up line must not wait for time-outs");
        QVERIFY(ProcessCpuSeconds() - cpuBefore < 1.0);
        f.Link.ClosePort();
    }
};

QTEST_GUILESS_MAIN(TestSerialLink)
#include "tst_serial_link.moc"
