#include "link/exchange_log.h"
#include "link/link_worker.h"
#include "link/worker_slot.h"
#include "sim_device.h"
#include "support/cpu_time.h"
#include "support/probe_worker.h"
#include "support/simulated_link.h"
#include "support/test_support.h"

#include <QTest>

#include <atomic>


using namespace sim;

namespace {
const QString kPortFailed = QString::fromUtf8(LinkStatus::PortFailed);
const QString kStopped = QString::fromUtf8(LinkStatus::WaitStopped);
const QString kGaveUp = QString::fromUtf8(LinkStatus::NoDevice);
const QString kWrongDevice = QString::fromUtf8(LinkStatus::WrongDevice);
const QString kLinkLost = QString::fromUtf8(LinkStatus::LinkLost);
const QByteArray kBanner("\r\nORTAN-T58 READY\r\n");

} // namespace

class TestLinkWorker : public QObject
{
    Q_OBJECT

    struct TFixture : TSimulatedLink<>
    {
        TScopedTimeScale Scale{0.1};
        TWorkerSlot Slot;
        TProbeWorker *Worker = nullptr;
        // Copied when the worker ends, since it frees itself.
        int LinkLostCalls = -1;
        int EndOfWorkCalls = -1;
        bool PortOpenAtEndOfWork = true;
        QString Answer;
        TWorkResult Result;

        TFixture() : TSimulatedLink(std::make_shared<TScriptedModel>(QByteArray("ORTAN-T58 READY")))
        {
            Model->On("AT$VERSION?", TAtReply::Okay({"5.3.4724.26034"}));
        }
        TProbeWorker &Start(TBannerWait wait = {}, bool watch = true,
                            const std::function<void(TProbeWorker &)> &configure = {})
        {
            if (wait.AcceptedTypes.isEmpty())
                wait.AcceptedTypes = {dtT58};
            Worker = Display.Watch(new TProbeWorker(Link, wait));
            Worker->Watch = watch;
            if (configure)
                configure(*Worker);
            QObject::connect(Worker, &QThread::finished, &Slot, [this] {
                LinkLostCalls = Worker->LinkLostCalls;
                EndOfWorkCalls = Worker->EndOfWorkCalls;
                PortOpenAtEndOfWork = Worker->PortOpenAtEndOfWork;
                Answer = Worker->Answer;
                Result = Worker->Result();
            }, Qt::DirectConnection);
            Slot.Hold(Worker);
            Worker->StartSelfFreeing();
            return *Worker;
        }
        bool WaitForEnd(int timeoutMs = 10000)
        {
            return WaitUntil([this] { return Slot.IsEmpty(); }, timeoutMs);
        }
        // A read, then the link watch until it has said "AT" twice; then
        // the stop. False when the watch never got that far.
        bool ReadAndWatchThenStop()
        {
            Device.RepeatBanner(50);
            Start();
            const bool watched = WaitUntil([this] { return Device.Commands().count("AT") >= 2; }, 5000);
            Device.StopRepeating();
            Slot.RequestStop();
            Slot.WaitUntilEmpty();
            return watched;
        }
    };

private slots:
    void bannerOnTheLastPermittedAttemptIsAccepted()
    {
        TFixture f;
        // Half speed: the single attempt listens for about 100 ms, and the
        // banner comes 30 ms after the wait has begun.
        TScopedTimeScale halfSpeed(0.5);
        f.Display.OnStatus = [&](const QString &status) {
            if (status == QStringLiteral("Установка связи с устройством..."))
                f.Device.SendLater("\r\nORTAN-T58 READY\r\n", 30);
        };
        TBannerWait wait;
        wait.Attempts = 1;
        f.Start(wait, false);
        QVERIFY(f.WaitForEnd());
        QCOMPARE(f.Answer, QStringLiteral("5.3.4724.26034"));
        QCOMPARE(f.Display.Statuses.mid(0, 2),
                 (QStringList{QStringLiteral("Ожидание соединения с com портом..."),
                              QStringLiteral("Установка связи с устройством...")}));
        QCOMPARE(f.Display.LastStatus(), QStringLiteral("Чтение конфигурации завершено"));
        QCOMPARE(f.Result.Kind, TWorkEnd::Succeeded);
        QCOMPARE(f.Display.DialogCloses, 1);
        QCOMPARE(f.EndOfWorkCalls, 1);
        QVERIFY2(!f.PortOpenAtEndOfWork, "the next worker must find the port closed");
        QCOMPARE(f.Display.ProgressMax, 1);
        QCOMPARE(f.Display.ProgressPosition, 1);
    }

    // Once the wait has begun, whatever arrives may be the banner: a device
    // restarted at once, before the first attempt listens, or one whose
    // banner comes between two attempts, is heard.
    void bannerBeforeOrBetweenAttempts_isHeard_data()
    {
        QTest::addColumn<bool>("beforeTheFirst");
        QTest::newRow("before the first attempt") << true;
        QTest::newRow("between two attempts") << false;
    }
    void bannerBeforeOrBetweenAttempts_isHeard()
    {
        QFETCH(bool, beforeTheFirst);
        TFixture f;
        std::atomic<bool> sent{false};
        int checks = 0;
        TBannerWait wait;
        if (beforeTheFirst) {
            // The waiting text shows just before the first attempt.
            f.Display.OnStatus = [&](const QString &status) {
                if (status == QStringLiteral("Установка связи с устройством..."))
                    sent = f.Device.SendNow(kBanner);
            };
            wait.Attempts = 1;
        } else {
            // Asked after every attempt: after the first, the banner.
            wait.Asked = [&] {
                if (++checks == 1)
                    sent = f.Device.SendNow(kBanner);
                return true;
            };
            wait.Attempts = 2;
        }
        f.Start(wait, false);
        QVERIFY(f.WaitForEnd());
        QVERIFY(sent);
        QCOMPARE(f.Answer, QStringLiteral("5.3.4724.26034"));
    }

    // A wait that listens before the user is asked to restart the device
    // (one prompt for several ports, given once all of them listen) has all
    // its attempts after the prompt.
    void bannerWaitAttempts_countFromThePrompt()
    {
        TFixture f;
        std::atomic<bool> sent{false};
        int checks = 0;
        TBannerWait wait;
        wait.Attempts = 2;
        // Four attempts before the prompt; the banner comes with it.
        wait.Asked = [&] {
            if (++checks == 5)
                sent = f.Device.SendNow(kBanner);
            return checks >= 5;
        };
        f.Start(wait, false);
        QVERIFY(f.WaitForEnd());
        QVERIFY(sent);
        QCOMPARE(f.Answer, QStringLiteral("5.3.4724.26034"));
    }

    void bannerWaitFailures_data()
    {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QByteArray>("banner");
        QTest::addColumn<QString>("status");
        QTest::addColumn<TWorkEnd>("end");
        QTest::addColumn<int>("deviceType");
        QTest::newRow("absent port") << "/dev/ortandesk-no-such-port" << QByteArray() << kPortFailed
                                     << TWorkEnd::PortNotOpened << int(dtNone);
        QTest::newRow("no port chosen") << "" << QByteArray() << kPortFailed << TWorkEnd::PortNotOpened
                                        << int(dtNone);
        QTest::newRow("silent device") << "sim" << QByteArray() << kGaveUp << TWorkEnd::NoDevice << int(dtNone);
        QTest::newRow("another device") << "sim" << QByteArray("ORTAN-E29 READY") << kWrongDevice
                                        << TWorkEnd::WrongDevice << int(dtE29);
    }
    void bannerWaitFailures()
    {
        QFETCH(QString, port);
        QFETCH(QByteArray, banner);
        QFETCH(QString, status);
        QFETCH(TWorkEnd, end);
        QFETCH(int, deviceType);
        TFixture f;
        if (port != QLatin1String("sim"))
            f.Link.PortName = port;
        if (!banner.isEmpty()) {
            f.Model->SetBanner(banner);
            f.Device.RepeatBanner(50);
        }
        TBannerWait wait;
        wait.Attempts = 3;
        f.Start(wait);
        QVERIFY(f.WaitForEnd());
        QCOMPARE(f.Display.LastStatus(), status);
        QCOMPARE(f.Result.Kind, end);
        QCOMPARE(f.Result.DeviceType, deviceType);
        QCOMPARE(f.Result.Status, status);
        QCOMPARE(f.Display.DialogCloses, 1);
        QCOMPARE(f.EndOfWorkCalls, 1);
        QVERIFY(f.Device.Commands().isEmpty());
    }

    // An identification that heard the banner hands it to the reader that
    // follows: its wait takes it without another restart, and only once.
    void keptBanner_isTakenByTheNextWaitOnly()
    {
        TFixture f;
        // The identification runs in the test's thread. The port is closed again before the worker
        // opens it from its own.
        QVERIFY(f.Link.OpenPort());
        f.Device.RepeatBanner(50);
        const bool heard = WaitUntil([&] { return f.Link.IdentifyDevice() == dtT58; }, 5000);
        // From here the device is silent, so the first worker can get its banner from nowhere but
        // the link.
        f.Device.StopRepeating();
        QVERIFY(heard);
        f.Link.KeepHeardBanner();
        f.Link.ClosePort();
        QTest::qWait(100);

        TBannerWait wait;
        wait.Attempts = 3;
        f.Start(wait, false);
        QVERIFY(f.WaitForEnd());
        QCOMPARE(f.Answer, QStringLiteral("5.3.4724.26034"));
        // The same fixture is used again, its slot being empty. The kept banner is used up, so
        // this wait runs through its three attempts and gives up.
        f.Start(wait, false);
        QVERIFY(f.WaitForEnd());
        QCOMPARE(f.Display.LastStatus(), kGaveUp);
    }

    void stopDuringBannerWaitEndsPromptly()
    {
        TFixture f;
        f.Start();
        QVERIFY(WaitUntil([&] { return f.Display.Statuses.contains(
                                    QStringLiteral("Установка связи с устройством...")); }, 5000));
        f.Slot.RequestStop();
        f.Slot.WaitUntilEmpty();
        QCOMPARE(f.Display.LastStatus(), kStopped);
        QCOMPARE(f.Result.Kind, TWorkEnd::Stopped);
        QCOMPARE(f.Display.DialogCloses, 0);
        QVERIFY(f.Device.Commands().isEmpty());
    }

    void stopDuringLinkWatchSendsNoFurtherAt()
    {
        TFixture f;
        QVERIFY(f.ReadAndWatchThenStop());
        const int sent = int(f.Device.Commands().count("AT"));
        QCOMPARE(f.Display.LastStatus(), kLinkLost);
        // Stopped on request after the read: the read stands.
        QCOMPARE(f.Result.Kind, TWorkEnd::Succeeded);
        QCOMPARE(f.LinkLostCalls, 1);
        QTest::qWait(300); // several watch periods at this time scale
        QCOMPARE(int(f.Device.Commands().count("AT")), sent);
    }

    // The log tells the link watch's exchanges from the read's, so that a
    // reader of the log can put them out of sight.
    void linkWatchExchanges_areMarkedInTheLog()
    {
        TFixture f;
        QVERIFY(f.ReadAndWatchThenStop());

        int watchReplies = 0;
        for (const TLogEntry &entry : f.Link.Log().Read().Entries) {
            const bool watch = entry.Source == TLogSource::LinkWatch;
            const QString text = LogEntryText(entry);
            switch (entry.Kind) {
            case TLogKind::SentText:
                // Checked both ways: an "AT" must be marked as the watch's, and any other command
                // must not be.
                QVERIFY2(watch == (entry.Data == "AT\r"), qPrintable(text));
                break;
            case TLogKind::ReceivedText:
                // Echoes and other lines pass unchecked here. The version must belong to the read,
                // and an "OK" is counted if it carries the watch's mark.
                if (entry.Data.contains("5.3.4724.26034"))
                    QVERIFY2(!watch, qPrintable(text));
                if (watch && entry.Data == "OK\r\n")
                    ++watchReplies;
                break;
            default:
                // The port's story and the statuses, the link lost among
                // them, are the work's.
                QVERIFY2(!watch, qPrintable(text));
            }
        }
        // The stop may come before the last "AT" seen by the device is
        // answered; one answer read back marked is what this is about.
        QVERIFY(watchReplies >= 1);
    }

    void deviceVanishingDuringLinkWatchEndsTheWorkerWithoutSpinning()
    {
        TFixture f;
        f.Device.RepeatBanner(50);
        f.Start();
        QVERIFY(WaitUntil([&] { return f.Device.Commands().count("AT") >= 1; }, 5000));
        const double cpuBefore = ProcessCpuSeconds();
        f.Device.HangUp();
        QVERIFY(f.WaitForEnd(5000));
        QVERIFY(ProcessCpuSeconds() - cpuBefore < 1.0);
        QCOMPARE(f.Display.LastStatus(), kLinkLost);
        QCOMPARE(f.Result.Kind, TWorkEnd::LinkLost);
        QVERIFY(f.Result.ReadIn());
        QCOMPARE(f.LinkLostCalls, 1);
    }

    void deviceVanishingMidExchangeEndsTheWorkerAtOnce()
    {
        TFixture f;
        f.Device.RepeatBanner(50);
        // The device hangs up on hearing the query, so the connection breaks in the middle of the
        // read.
        f.Device.SetHangUpOn("AT$VERSION?");
        const double cpuBefore = ProcessCpuSeconds();
        f.Start();
        QVERIFY(f.WaitForEnd(5000));
        QVERIFY(ProcessCpuSeconds() - cpuBefore < 1.0);
        // A connection lost during the read is told as a failed command; the status of a lost link
        // belongs to the watch.
        QCOMPARE(f.Display.LastStatus(),
                 QStringLiteral("При чтении настроек произошла ошибка, команда: AT$VERSION?"));
        QCOMPARE(f.EndOfWorkCalls, 1);
    }

    void failedExchangeShowsTheCommand()
    {
        TFixture f;
        f.Device.RepeatBanner(50);
        f.Device.SetErrorOn("AT$VERSION?");
        f.Start();
        QVERIFY(f.WaitForEnd());
        QCOMPARE(f.Display.LastStatus(),
                 QStringLiteral("При чтении настроек произошла ошибка, команда: AT$VERSION?"));
        QCOMPARE(f.Result.Kind, TWorkEnd::Failed);
        QCOMPARE(f.Result.Command, QStringLiteral("AT$VERSION?"));
        QCOMPARE(f.LinkLostCalls, 0);
        QCOMPARE(f.EndOfWorkCalls, 1);
    }

    // An abort cuts the exchange that waits: the sequence fails where it
    // is, and the end says it was the abort's doing, not the device's.
    void abortDuringAnExchange_endsStoppedAtItsCommand()
    {
        TFixture f;
        f.Model->On("AT$VERSION?", TAtReply::Silence());
        f.Device.RepeatBanner(50);
        f.Start({}, false);
        QVERIFY(WaitUntil([&] { return f.Device.Commands().contains("AT$VERSION?"); }, 5000));
        f.Slot.RequestAbort();
        QVERIFY(f.WaitForEnd(2000));
        QCOMPARE(f.Display.LastStatus(),
                 QStringLiteral("При чтении настроек произошла ошибка, команда: AT$VERSION?"));
        QCOMPARE(f.Result.Kind, TWorkEnd::Stopped);
        QCOMPARE(f.Result.Command, QStringLiteral("AT$VERSION?"));
    }

    void anyFailureInsideTheSequenceEndsInTheErrorStatus()
    {
        TFixture f;
        f.Device.RepeatBanner(50);
        // The flag makes the probe fail in another way than by a refused command. The status keeps
        // its usual beginning and ends in the failure's own text, "5.3.x", where a command would
        // stand.
        f.Start({}, false, [](TProbeWorker &worker) { worker.FailWithOtherError = true; });
        QVERIFY(f.WaitForEnd());
        QCOMPARE(f.Display.LastStatus(),
                 QStringLiteral("При чтении настроек произошла ошибка, команда: 5.3.x"));
        QCOMPARE(f.EndOfWorkCalls, 1);
    }

    void bannerAfterPowerUpNoiseIsRecognised()
    {
        TFixture f;
        TBannerStyle noisy;
        noisy.ZeroBytesBefore = 12;
        f.Start({}, false);
        // The second status shows that the wait has begun. Restarting the device earlier could
        // lose both the noise and the one banner that follows it.
        QVERIFY(WaitUntil([&] { return f.Display.Statuses.size() >= 2; }, 5000));
        f.Device.Restart(noisy);
        QVERIFY(f.WaitForEnd());
        QCOMPARE(f.Answer, QStringLiteral("5.3.4724.26034"));
    }
};

QTEST_GUILESS_MAIN(TestLinkWorker)
#include "tst_link_worker.moc"
