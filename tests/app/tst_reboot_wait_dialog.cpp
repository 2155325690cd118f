/*
 * Checks the dialog that asks for a device restart: its countdown, the ways it closes and its
 * layout. The worker tests run a real worker thread against a scripted simulated device: the
 * fixture puts the worker in a slot, ShowFor blocks on that slot, and either Escape or the
 * worker's BannerWaitEnded signal closes the dialog. Whatever must happen while the dialog is up
 * therefore has to be arranged before ShowFor. The windows are globals built anew for each test,
 * so a changed countdown or message does not leak into the next one.
 */
#include "app/application.h"
#include "app/main.h"
#include "app/write_set_wait_unit.h"
#include "link/worker_slot.h"
#include "sim_device.h"
#include "support/probe_worker.h"
#include "support/test_support.h"

#include <QLabel>
#include <QStatusBar>
#include <QTest>
#include <QTimer>

using namespace sim;

namespace {
QLabel *TimeLabel()
{
    return fWriteSetWait->findChild<QLabel *>(QStringLiteral("lblTime"));
}

QString MainStatus()
{
    return Form1->findChild<QLabel *>(QStringLiteral("StatusPanel1"))->text();
}
} // namespace

class TestRebootWaitDialog : public QObject
{
    Q_OBJECT

    // A banner wait started the way a frame starts its reader.
    struct TFixture
    {
        // Declared first, so the scale is set before the device and the worker exist and is lifted
        // only after the other members are gone.
        TScopedTimeScale Scale{0.25};
        std::shared_ptr<TScriptedModel> Model =
            std::make_shared<TScriptedModel>(QByteArray("ORTAN-T58 READY"));
        TSimDevice Device{Model};
        TWorkerSlot Slot;
        QString Answer = QStringLiteral("(not read)");

        TFixture()
        {
            Model->On("AT$VERSION?", TAtReply::Okay({"5.3.4724.26034"}));
            Form1->Link().PortName = Device.PortPath();
        }
        void StartWorker()
        {
            TBannerWait wait;
            wait.AcceptedTypes = {dtT58};
            auto *worker = new TProbeWorker(Form1->Link(), wait);
            worker->Watch = false;
            // As a frame that shows the dialog for its worker.
            QObject::connect(worker, &TLinkWorker::BannerWaitEnded, Form1, [] { Form1->CloseRebootWait(); });
            // The direct connection copies the answer while finished is being emitted, in the
            // emitting thread, so Answer does not depend on the test's event loop coming round.
            QObject::connect(worker, &QThread::finished, &Slot,
                             [this, worker] { Answer = worker->Answer; }, Qt::DirectConnection);
            Slot.Hold(worker);
            worker->StartSelfFreeing();
        }
    };

private slots:
    void init() { CreateApplicationWindows(); }
    void cleanup() { DestroyApplicationWindows(); }

    void countdownStartsAtThirtySecondsAndStopsAtZero()
    {
        fWriteSetWait->show();
        QCOMPARE(TimeLabel()->text(), QStringLiteral("00:00:30"));
        QCOMPARE(fWriteSetWait->windowTitle(), QStringLiteral("Внимание!"));
        QCOMPARE(fWriteSetWait->findChild<QLabel *>(QStringLiteral("Label1"))->text(),
                 QStringLiteral("Перезагрузите устройство!!!"));
        fWriteSetWait->hide();

        // Starting from 1 brings zero soon. The extra 300 ms check that the dialog stays open at
        // 00:00:00, and closing it must put FSeconds back to 30.
        fWriteSetWait->FSeconds = 1;
        fWriteSetWait->show();
        QTRY_COMPARE_WITH_TIMEOUT(TimeLabel()->text(), QStringLiteral("00:00:00"), 5000);
        QTest::qWait(300);
        QVERIFY(fWriteSetWait->isVisible());
        QCOMPARE(TimeLabel()->text(), QStringLiteral("00:00:00"));
        fWriteSetWait->close();
        QCOMPARE(fWriteSetWait->FSeconds, 30);
    }

    void escapeWithoutAWorkerClosesAtOnce()
    {
        TWorkerSlot empty;
        // ShowFor returns only when the dialog closes, so the key press is scheduled beforehand
        // and delivered from the dialog's own event loop.
        QTimer::singleShot(50, fWriteSetWait, [] { QTest::keyClick(fWriteSetWait, Qt::Key_Escape); });
        fWriteSetWait->ShowFor(&empty);
        QVERIFY(!fWriteSetWait->isVisible());
        QVERIFY(fWriteSetWait->FWorkerRef == nullptr);
    }

    void escapeStopsTheWaitingWorker()
    {
        TFixture f;
        f.StartWorker();
        // The device sends no banner here, so the worker is still waiting when Escape arrives; the
        // empty command list below shows that it never went on to talk to the device.
        QTimer::singleShot(150, fWriteSetWait, [] { QTest::keyClick(fWriteSetWait, Qt::Key_Escape); });
        fWriteSetWait->ShowFor(&f.Slot);
        // The dialog returns only once the worker has ended.
        QVERIFY(f.Slot.IsEmpty());
        QVERIFY(!fWriteSetWait->isVisible());
        QCOMPARE(MainStatus(), QString::fromUtf8(LinkStatus::WaitStopped));
        QVERIFY(f.Device.Commands().isEmpty());
    }

    void workerClosesTheDialogAndGoesOn()
    {
        TFixture f;
        f.Device.RepeatBanner(40);
        f.StartWorker();
        fWriteSetWait->ShowFor(&f.Slot);
        QVERIFY(!fWriteSetWait->isVisible());
        QVERIFY(fWriteSetWait->FWorkerRef == nullptr);
        // The dialog closes at the end of the banner wait, while the worker may still be asking
        // for the version; Answer is compared only once the slot is empty.
        QVERIFY(WaitUntil([&] { return f.Slot.IsEmpty(); }, 10000));
        QCOMPARE(f.Answer, QStringLiteral("5.3.4724.26034"));

        // The next showing counts down from the start again.
        fWriteSetWait->show();
        QCOMPARE(TimeLabel()->text(), QStringLiteral("00:00:30"));
        fWriteSetWait->close();
    }

    void longMessagePutsTheCountdownOnItsOwnLine()
    {
        auto *message = fWriteSetWait->findChild<QLabel *>(QStringLiteral("Label1"));
        auto *caption = fWriteSetWait->findChild<QLabel *>(QStringLiteral("Label2"));
        fWriteSetWait->show();
        QCOMPARE(caption->geometry().top(), message->geometry().top());
        QVERIFY(caption->geometry().left() > message->geometry().left());
        fWriteSetWait->close();

        fWriteSetWait->FMessage = QStringLiteral("Выключите и снова включите питание адаптера и подождите");
        fWriteSetWait->show();
        // With the short message both labels share a top edge; with the long one the caption must
        // start below the message's bottom edge.
        QVERIFY(caption->geometry().top() > message->geometry().bottom());
        fWriteSetWait->close();
        QCOMPARE(fWriteSetWait->FMessage, QStringLiteral("Перезагрузите устройство!!!"));
    }
};

QTEST_MAIN(TestRebootWaitDialog)
#include "tst_reboot_wait_dialog.moc"
