#include "link/serial_link.h"
#include "sim_device.h"
#include "support/cpu_time.h"
#include "support/simulated_link.h"
#include "support/test_support.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <optional>
#include <thread>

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

// Runs `exchange` on a thread of its own, which opens and closes the port
// (a port is used by the thread that opened it), and waits at most
// `limitMs` for it. An exchange still waiting then is ended by hanging up
// the device, so that a test of a hang fails instead of hanging itself.
// Returns how long it took, or -1 when it had to be hung up.
qint64 RunBounded(TSerialLink &link, TSimDevice &device, const std::function<void()> &exchange, int limitMs)
{
    std::atomic<bool> done{false};
    QElapsedTimer clock;
    clock.start();
    std::thread thread([&] {
        if (link.OpenPort())
            exchange();
        link.ClosePort();
        done = true;
    });
    const bool ended = WaitUntil([&] { return done.load(); }, limitMs);
    const qint64 elapsed = clock.elapsed();
    if (!ended)
        device.HangUp();
    thread.join();
    return ended ? elapsed : -1;
}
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
        // An empty line at the index is passed over and the next line is taken, so index 1 gives
        // "VALUE".
        QTest::newRow("empty line 1 gives line 2") << true << QList<QByteArray>{"", "VALUE"} << true << 1 << true << "VALUE";
        // An index past the answer is a failure with an empty text, although the device itself
        // answered OK.
        QTest::newRow("line index past the answer") << true << QList<QByteArray>{"A"} << true << 5 << false << "";
        // "ERROR" ends the exchange before any "OK", so the whole text comes back.
        QTest::newRow("ERROR at the line index") << true << QList<QByteArray>{"ERROR"} << true << 1 << false << "\r\nERROR\r\n";
        // This text counts as success even though the reply does not end in OK.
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
        // Okay() closes the lines with OK. The row with ok false builds its reply by hand, so that
        // it ends without one.
        f.Model->On("AT$VERSION?", ok ? TAtReply::Okay(lines) : TAtReply{lines, false, false});
        QVERIFY(f.Link.OpenPort());
        QString answer;
        QCOMPARE(f.Link.SendAT(QStringLiteral("AT$VERSION?"), lineIndex, 1000, answer), expectedResult);
        QCOMPARE(answer, expectedAnswer);
        // Exactly one command may have gone out, so a silent retry would fail here even if its
        // answer were right.
        QCOMPARE(f.Device.Commands(), QList<QByteArray>{"AT$VERSION?"});
    }

    void sendAt_errorOnlyKeepsWholeText()
    {
        TFixture f;
        f.Device.SetErrorOn("AT$X");
        QVERIFY(f.Link.OpenPort());
        QString answer;
        QVERIFY(!f.Link.SendAT(QStringLiteral("AT$X"), 1, 1000, answer));
        // After an error the caller gets the raw text with its line breaks, not a single line,
        // whatever index was asked for.
        QCOMPARE(answer, QStringLiteral("\r\nERROR\r\n"));
    }

    void sendAt_answerSplitInOddChunks()
    {
        TFixture f;
        // The device stays silent on commands, so the bytes sent by hand below are the whole
        // answer.
        f.Device.SetFault(TFault::Silence);
        QVERIFY(f.Link.OpenPort());
        // The text starts with an echo, as with echo on. Cut into threes, its 21 bytes end in
        // "\r\nO" and "K\r\n", so even the closing OK is split and has to be put together before
        // it can be recognised.
        f.Device.Send("AT$V?\r\r\n1.2.3\r\n\r\nOK\r\n", 3, 20);
        QString answer;
        QVERIFY(f.Link.SendAT(QStringLiteral("AT$V?"), 1, 1000, answer));
        QCOMPARE(answer, QStringLiteral("1.2.3"));
    }

    void sendAt_silenceAndGarbageFail_data()
    {
        // The fault travels as an int, which needs no metatype declaration, and is cast back in
        // the test.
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
        // Neither silence nor garbage brings a valid ending, so the call must fail; the limit of
        // 300 ms keeps both rows short.
        QVERIFY(!f.Link.SendAT(QStringLiteral("AT"), 1, 300, answer));
    }

    void sendAt_cutShortAnswerFails()
    {
        TFixture f;
        f.Model->On("AT$V?", TAtReply::Okay({"1.2.3"}));
        // The model has a proper answer ready, but it is cut off on the way. Part of an answer
        // must not pass for success.
        f.Device.SetCutShortOn("AT$V?");
        QVERIFY(f.Link.OpenPort());
        QString answer;
        QVERIFY(!f.Link.SendAT(QStringLiteral("AT$V?"), 1, 300, answer));
    }

    // A device that keeps talking without ever finishing its answer holds
    // the exchange for its whole bound at most, a silent one for its time-out:
    // then it fails as a time-out does. The wait for each line restarts with
    // every chunk, so without the bound each of these would wait for ever.
    void sendAt_deviceThatNeverFinishes_failsWithinTheBound_data()
    {
        QTest::addColumn<QString>("fault");
        QTest::newRow("banner again and again") << "chatter";
        QTest::newRow("noise lines") << "babble";
        QTest::newRow("answer cut short, then a banner every while") << "cut short";
        QTest::newRow("silent") << "silence";
    }
    void sendAt_deviceThatNeverFinishes_failsWithinTheBound()
    {
        QFETCH(QString, fault);
        const int timeoutMs = 300;
        const int periodMs = 50; // well within the time-out: each line restarts the wait
        TSimulatedLink<> f(std::make_shared<TScriptedModel>("ORTAN-T58 READY"));
        f.Model->On("AT$APN?", TAtReply::Okay({"APN: internet"}));
        if (fault == QLatin1String("chatter"))
            f.Device.SetFault(TFault::Chatter, periodMs);
        else if (fault == QLatin1String("babble"))
            f.Device.SetFault(TFault::Babble, periodMs);
        else if (fault == QLatin1String("silence"))
            f.Device.SetFault(TFault::Silence);
        if (fault == QLatin1String("cut short")) {
            f.Device.SetCutShortOn("AT$APN?");
            f.Device.RepeatBanner(periodMs);
        }
        bool ok = true;
        QString answer;
        const qint64 took = RunBounded(f.Link, f.Device, [&] {
            ok = f.Link.SendAT(QStringLiteral("AT$APN?"), 1, timeoutMs, answer);
        }, 20000);
        QVERIFY2(took >= 0, "the exchange was still waiting");
        QVERIFY(!ok);
        QCOMPARE(f.Device.Commands(), QList<QByteArray>{"AT$APN?"});
        if (fault != QLatin1String("silence")) {
            // It listened all along: it gave up on the device, not on a pause.
            QVERIFY2(took >= 2 * timeoutMs, qPrintable(QString::number(took)));
            QVERIFY(answer.count(QStringLiteral("\r\n")) > 3);
        }
    }

    // The check a worker gives every wait ends one that the device holds,
    // at once, and nothing is sent once it says so.
    void sendAt_cutCheckEndsAWaitingExchangeAtOnce()
    {
        TSimulatedLink<> f(std::make_shared<TScriptedModel>("ORTAN-T58 READY"));
        f.Device.SetFault(TFault::Chatter, 50);
        std::atomic<bool> cut{false};
        const TSerialLink::TCutCheck check = [&cut] { return cut.load(); };
        bool ok = true;
        bool sentAfterCut = true;
        QString answer;
        QElapsedTimer sinceCut;
        QTimer::singleShot(300, [&] {
            sinceCut.start();
            cut = true;
        });
        const qint64 took = RunBounded(f.Link, f.Device, [&] {
            // 5000 ms a line: the whole bound is far beyond the cut.
            ok = f.Link.SendAT(QStringLiteral("AT$MDMID?"), 1, 5000, answer, TLogSource::Work, check);
            sentAfterCut = f.Link.SendAT(QStringLiteral("AT"), 1, 5000, answer, TLogSource::Work, check);
        }, 20000);
        QVERIFY2(took >= 0, "the exchange was still waiting");
        QVERIFY(!ok);
        QVERIFY(!sentAfterCut);
        QVERIFY2(sinceCut.elapsed() < 3000, qPrintable(QString::number(sinceCut.elapsed())));
        QCOMPARE(f.Device.Commands(), QList<QByteArray>{"AT$MDMID?"});
    }

    // A switch that dribbles bytes without ever completing its reply holds
    // the binary exchange no longer than its bound either.
    void sendReceive_deviceThatDribbles_endsWithinTheBound()
    {
        struct TSwitch : TSimModel
        {
            QString Name() const override { return "switch"; }
            bool IsBinary() const override { return true; }
            TAtReply Answer(const QByteArray &) override { return TAtReply::Silence(); }
        };
        TSimulatedLink<TSwitch> f;
        // A byte every 250 ms, within the 300 ms time-out: 64 of them would
        // take 16 s.
        f.Device.SetFault(TFault::Babble, 250);
        quint8 buffer[64] = {0xA4, 0x00, 0x7B, 0x70};
        int received = -1;
        const qint64 took = RunBounded(f.Link, f.Device, [&] {
            received = f.Link.SendReceive(buffer, 4, buffer, 64, 300);
        }, 20000);
        QVERIFY2(took >= 0 && took < 5000, qPrintable(QString::number(took)));
        QVERIFY(received > 0 && received < 64);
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
        // "ORTAN-T58L" is the beginning of "ORTAN-T58LITE", so matching by prefix alone could
        // confuse the two types.
        QTest::newRow("T58Lite") << QByteArray("\r\nORTAN-T58LITE READY\r\n") << int(dtT58Lite)
            << QStringLiteral("ORTAN-T58LITE READY");
        QTest::newRow("AT interpreter") << QByteArray("AT-Command Interpreter ready\r\n") << int(dtAtInterpreter)
            << QStringLiteral("AT-Command Interpreter ready");
        QTest::newRow("E29") << QByteArray("ORTAN-E29 READY") << int(dtE29)
            << QStringLiteral("ORTAN-E29 READY");
        QTest::newRow("ASSV030 core") << QByteArray("ORTAN-VZLET_ASSV030 READY") << int(dtAssv030Core)
            << QStringLiteral("ORTAN-VZLET_ASSV030 READY");
        // XB64A and XB64 share one type; just the reported banner tells them apart.
        QTest::newRow("XB64A") << QByteArray("ORTAN-XB64A READY") << int(dtXB64)
            << QStringLiteral("ORTAN-XB64A READY");
        QTest::newRow("XB64") << QByteArray("ORTAN-XB64 READY") << int(dtXB64)
            << QStringLiteral("ORTAN-XB64 READY");
        // The length is given because the text begins with zero bytes, where a plain C string
        // would end: 4 zeros and 15 characters make 19. The zeros must not appear in the reported
        // banner.
        QTest::newRow("zero bytes before banner") << QByteArray("\0\0\0\0ORTAN-E29 READY", 19) << int(dtE29)
            << QStringLiteral("ORTAN-E29 READY");
        // A bare READY is accepted after line breaks, digits, punctuation or zero bytes, but not
        // after a blank or a letter. Named banners have a blank before READY, so an unknown name
        // does not turn into this type.
        QTest::newRow("READY after CR LF") << QByteArray("\r\nREADY\r\n") << int(dtAssv030Firmware)
            << QStringLiteral("READY");
        // Digits and punctuation before READY stay in the reported banner, unlike zero bytes and
        // line breaks.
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
        // IdentifyDevice blocks, so a second thread sends the bytes 60 ms later. It uses the
        // fixture and the row by reference, so both must outlive it.
        std::thread sender([&] {
            QThread::msleep(60);
            f.Device.Send(sent);
        });
        const int type = f.Link.IdentifyDevice();
        // The join comes before the comparisons: a failing QCOMPARE returns from the test, and
        // destroying a thread not yet joined ends the whole program.
        sender.join();
        QCOMPARE(type, expected);
        QCOMPARE(int(f.Link.FDeviceType), expected);
        QCOMPARE(f.Link.HeardBanner(), heard);
    }

    void identifyDevice_silentLineGivesNone()
    {
        TFixture f;
        QVERIFY(f.Link.OpenPort());
        // The type is set beforehand, so the test shows that a failed attempt clears an old result
        // and doesn't leave it standing.
        f.Link.FDeviceType = dtT58;
        QCOMPARE(f.Link.IdentifyDevice(), int(dtNone));
        QCOMPARE(int(f.Link.FDeviceType), int(dtNone));
    }

    void identifyDevice_bannerSplitByLongPauseIsMissed()
    {
        TFixture f;
        QVERIFY(f.Link.OpenPort());
        TBannerStyle split;
        // The first 9 characters are "ORTAN-T58", and " READY" follows after 400 ms. Neither half
        // is a banner: the first lacks READY and the second has it after a blank.
        split.SplitAt = 9;
        split.SplitGapMs = 400;
        std::thread sender([&] {
            QThread::msleep(40);
            f.Device.SendBanner("ORTAN-T58 READY", split);
        });
        const int first = f.Link.IdentifyDevice();
        // A second attempt follows at once, so that the late half can't be taken for a device
        // either.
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
#ifdef ORTAN_SANITIZED
        // The sanitizer's first check of a socket's virtual call opens a pipe,
        // and reports the call as undefined when no descriptor is left for it.
        if (!simulated && !descriptorsLeft)
            QSKIP("the sanitizer's own checks need descriptors; the plain build runs this row");
#endif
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
        QString answer;
        QVERIFY(f.Link.SendAT(QStringLiteral("AT"), 1, 1000, answer));
    }

    void openPort_alreadyOpenKeepsTheLine()
    {
        TFixture f;
        QVERIFY(f.Link.OpenPort());
        // A new name has no effect while the port is open: OpenPort succeeds on the old line and
        // the device still answers. After ClosePort the absent port is really tried, and the open
        // fails.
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
                // The request comes back with two bytes added, one of them zero, so a 4-byte
                // request gives 6 bytes, and an answer treated as a C string would be cut short.
                return QByteArray(request).append('\0').append('\xAA');
            }
        };
        TSimulatedLink<TMirror> f;
        TSerialLink &link = f.Link;
        TSimDevice &device = f.Device;
        QVERIFY(link.OpenPort());
        quint8 buffer[64] = {0xA4, 0x00, 0x7B, 0x70};
        // The rest of the buffer is filled with 0x55, so that bytes cleared by the call can be
        // told from bytes left alone.
        std::fill(buffer + 4, buffer + 64, 0x55);
        // Request and answer share one buffer, so the 4 bytes must have been sent or copied before
        // the buffer is cleared for the answer.
        const int received = link.SendReceive(buffer, 4, buffer, 64, 200);
        QCOMPARE(received, 6);
        const quint8 expected[] = {0xA4, 0x00, 0x7B, 0x70, 0x00, 0xAA};
        QCOMPARE(QByteArray(reinterpret_cast<char *>(buffer), 6),
                 QByteArray(reinterpret_cast<const char *>(expected), 6));
        QCOMPARE(int(buffer[6]), 0); // the reused buffer was cleared first
        // The device got the request unharmed, which shows the clearing came after the sending.
        // The length is explicit because the second byte is zero.
        QCOMPARE(device.Received(), QByteArray("\xA4\x00\x7B\x70", 4));
    }

    void hangUpMidExchange_failsAtOnceWithoutSpinning()
    {
        TFixture f;
        // The line drops when this command arrives, so the loss comes in the middle of an exchange
        // and not before it.
        f.Device.SetHangUpOn("AT$V?");
        QVERIFY(f.Link.OpenPort());
        const double cpuBefore = ProcessCpuSeconds();
        QElapsedTimer clock;
        clock.start();
        QString answer;
        QVERIFY(!f.Link.SendAT(QStringLiteral("AT$V?"), 1, 5000, answer));
        // Each further command must fail at once too. If all 21 calls waited their 5 seconds, the
        // test would take 105 seconds; the limit below is 2.
        for (int i = 0; i < 20; ++i)
            QVERIFY(!f.Link.SendAT(QStringLiteral("AT"), 1, 5000, answer));
        QVERIFY2(clock.elapsed() < 2000, "a hung-up line must not wait for time-outs");
        // Failing quickly is not enough: a loop that keeps polling the dead line would show up as
        // processor time, which is limited to one second.
        QVERIFY(ProcessCpuSeconds() - cpuBefore < 1.0);
        f.Link.ClosePort();
    }
};

QTEST_GUILESS_MAIN(TestSerialLink)
#include "tst_serial_link.moc"
