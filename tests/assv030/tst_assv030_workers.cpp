// The ASSV030 core workers' reports against the simulated adapter: the port
// reported before the rest of the read, the read, the link lost after it,
// a read that fails, and how a write ended.
#include "devices/assv030/async_assv30.h"
#include "link/time_scale.h"
#include "sim_assv030.h"
#include "support/report_recorder.h"
#include "support/test_catalogue.h"
#include "support/worker_rig.h"

#include <QTest>

using namespace sim;

namespace {
// The read and write workers run against a simulated adapter, and the tests compare which reports
// reach the frame, in what order, and which status the display shows last. Each test builds a
// TAdapterRig, starts a reader through Read(), and then looks at the recorded calls and values.
// The write test takes its input from what such a read recorded, so its read has to succeed first.
// Workers share the rig's one link, and a reader is stopped before a writer starts on it.
const int kMaxWaitMs = 20000;
const QString kReadDone = QString::fromUtf8(LinkStatus::ReadDone);
const QString kReadFailed = QStringLiteral("При чтении настроек произошла ошибка, команда: ");
const QString kWriteFailed = QStringLiteral("При записи настроек произошла ошибка, команда: ");
const QString kLinkLost = QString::fromUtf8(LinkStatus::LinkLost);

struct TAdapterRig
{
    // The order of the members matters: the device is built from the model and the link from the
    // display, so the ones needed first are declared first. On destruction the link goes before
    // the display it refers to, and the device before its own reference to the model.
    std::shared_ptr<TSimAssv030> Model = std::make_shared<TSimAssv030>();
    TSimDevice Device{Model};
    TRecordingDisplay Display;
    TSerialLink Link{Display};
    TReportRecorder<TReadAssv30> Frame{EmptySettingsASSV030};

    TAdapterRig()
    {
        // The link and the display refer to each other. The link takes the display in its
        // initializer, so the way back can only be set here, once both exist.
        Display.Link = &Link;
        Link.PortName = Device.PortPath();
    }

    // A reader through the adapter's restart up to its link watch (or its
    // end); the handle stops it when it goes.
    TWorkerHandle<TReadConfAssv30Thread> Read(int meterCount = DeviceCount)
    {
        TWorkerHandle<TReadConfAssv30Thread> reader(new TReadConfAssv30Thread(Link, Frame, meterCount));
        ReadThroughBanner(*reader, Device, Display, kMaxWaitMs);
        return reader;
    }
};
} // namespace

class TestAssv030Workers : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { BuildTestCatalogue(); }
    // Qt Test calls init and cleanup around each data row, and cleanup also after a failed one, so
    // the shortened factor does not outlast its test. A factor of 1.0 leaves the pauses real.
    void init() { TTimeScale::SetFactorForTesting(0.05); }
    void cleanup() { TTimeScale::SetFactorForTesting(1.0); }

    // The meter item comes from the profile and the line read, chosen in
    // the meter list the reader was given.
    void read_reportsThePortBeforeTheRest_data()
    {
        QTest::addColumn<QByteArray>("profile");
        QTest::addColumn<QByteArray>("port");
        QTest::addColumn<int>("meterCount");
        QTest::addColumn<int>("meter"); // -1: the list's custom entry
        QTest::addColumn<QString>("speed");
        QTest::newRow("catalogue meter") << QByteArray("8") << QByteArray("2400,8,N,1,200,5000") << 0 << 8 << "2400";
        QTest::newRow("port set by hand") << QByteArray("99") << QByteArray("19200,8,N,1,200,5000") << 0 << -1
                                          << "19200";
        // Profile 8 has no place in a list of 5, so the reader has to fall back to the last entry,
        // index 4, although the same profile gives index 8 in the first row.
        QTest::newRow("profile beyond a shorter list")
            << QByteArray("8") << QByteArray("2400,8,N,1,200,5000") << 5 << -1 << "2400";
    }
    void read_reportsThePortBeforeTheRest()
    {
        QFETCH(QByteArray, profile);
        QFETCH(QByteArray, port);
        QFETCH(int, meterCount);
        QFETCH(int, meter);
        QFETCH(QString, speed);
        // A meterCount of 0 stands for the full list. With 5 and a meter of -1, count is 5 and the
        // expected index is 4.
        const int count = meterCount > 0 ? meterCount : DeviceCount;
        const int expected = meter >= 0 ? meter : count - 1;
        TAdapterRig rig;
        rig.Model->SetValue("PROFILE1", profile);
        rig.Model->SetValue("PORT1", port);
        auto reader = rig.Read(count);
        QCOMPARE(rig.Display.Statuses.last(), kReadDone);
        QCOMPARE(rig.Frame.Calls, (QStringList{"ReadProgress", "ReadDone"}));
        // The port is shown while the network settings are still being read.
        QCOMPARE(rig.Frame.Partial.MeterIndex, expected);
        QCOMPARE(rig.Frame.Partial.Speed, speed);
        QCOMPARE(rig.Frame.Partial.Mdmid, QString::fromLatin1(rig.Model->SerialNumber()));
        // Partial keeps what was known at ReadProgress. An APN already there would mean that the
        // port was reported too late; the finished read below does hold it.
        QVERIFY(rig.Frame.Partial.Apn.isEmpty());
        const TReadAssv30 &read = rig.Frame.Read;
        QCOMPARE(read.MeterIndex, expected);
        QCOMPARE(read.Profile, QString::fromLatin1(profile));
        QCOMPARE(read.Apn, QStringLiteral("internet"));
        QCOMPARE(read.Abonent, QStringLiteral("+7(900)123-45-67"));
        QCOMPARE(read.AbonTime, QStringLiteral("5"));
    }

    void read_failedReportsNoRead_data()
    {
        QTest::addColumn<QByteArray>("refused"); // a query answered "ERROR"
        QTest::addColumn<QStringList>("reports");
        // The place of the refused query in the read decides what was reported: the port query
        // fails before anything could be shown, the server query only after ReadProgress.
        QTest::newRow("before the port") << QByteArray("AT$PORT1?") << QStringList{};
        QTest::newRow("after the port") << QByteArray("AT$SERVER1?") << QStringList{"ReadProgress"};
    }
    void read_failedReportsNoRead()
    {
        QFETCH(QByteArray, refused);
        QFETCH(QStringList, reports);
        TAdapterRig rig;
        rig.Device.SetErrorOn(refused);
        auto reader = rig.Read();
        // The calls are compared only after the thread has ended, so a report sent after the
        // failure would be caught as well.
        QVERIFY(WaitUntil([&] { return reader->isFinished(); }, kMaxWaitMs));
        QCOMPARE(rig.Display.Statuses.last(), kReadFailed + QString::fromLatin1(refused));
        // No read handed over, and no link that could be lost.
        QCOMPARE(rig.Frame.Calls, reports);
    }

    void linkWatch_reportsTheLinkLost_data()
    {
        QTest::addColumn<bool>("silence");
        QTest::newRow("stopped") << false;
        QTest::newRow("adapter falls silent") << true;
    }
    void linkWatch_reportsTheLinkLost()
    {
        QFETCH(bool, silence);
        TAdapterRig rig;
        auto reader = rig.Read();
        QCOMPARE(rig.Display.Statuses.last(), kReadDone);
        // The reader's last calls into this thread run while it waits.
        QVERIFY(WaitUntil([&] { return rig.Device.Commands().contains("AT"); }, kMaxWaitMs));
        // A requested stop and a silent adapter have to end the same way, with one LinkLost after
        // ReadDone and the same last status.
        if (silence)
            rig.Device.SetFault(TFault::Silence);
        else
            reader->RequestStop();
        QVERIFY(WaitUntil([&] { return reader->isFinished(); }, kMaxWaitMs));
        QCOMPARE(rig.Frame.Calls, (QStringList{"ReadProgress", "ReadDone", "LinkLost"}));
        QCOMPARE(rig.Display.Statuses.last(), kLinkLost);
    }

    // The command line's "write succeeded" is the report's, whatever the
    // statuses say.
    void write_reportsHowItEnded_data()
    {
        QTest::addColumn<QByteArray>("refused");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QString>("status");
        QTest::newRow("every command accepted")
            << QByteArray() << true << QString::fromUtf8(LinkStatus::WriteDone);
        QTest::newRow("APN refused") << QByteArray("AT$APN=m2m") << false << kWriteFailed + "AT$APN=m2m";
        QTest::newRow("save refused") << QByteArray("AT$SAVE") << false << kWriteFailed + "AT$SAVE";
    }
    void write_reportsHowItEnded()
    {
        QFETCH(QByteArray, refused);
        QFETCH(bool, ok);
        QFETCH(QString, status);
        TAdapterRig rig;
        {
            // The inner block ends the reader's life: its handle stops it at the closing brace, so
            // the link is free before the writer starts on it.
            auto reader = rig.Read();
            QCOMPARE(rig.Display.Statuses.last(), kReadDone);
        }
        TWriteInputAssv30 input{EmptySettingsASSV030, {}, rig.Frame.Read, {}};
        // Only the APN differs from the read and is marked as changed. The expected command
        // AT$APN=m2m is built from this value, so the "APN refused" row has to name the same one.
        input.Pending.Apn = QStringLiteral("m2m");
        input.Changes.Apn = true;
        if (!refused.isEmpty())
            rig.Device.SetErrorOn(refused);
        // The read has left its own reports in Calls. Without clearing them the comparison below
        // would not see WriteDone alone.
        rig.Frame.Calls.clear();
        TWorkerHandle<TWriteConfAssv30Thread> writer(new TWriteConfAssv30Thread(rig.Link, rig.Frame, input));
        writer->start();
        QVERIFY(WaitUntil([&] { return !rig.Frame.Writes.isEmpty(); }, kMaxWaitMs));
        // The bool becomes a number in the text, so an accepted write is expected as WriteDone(1)
        // and a refused one as WriteDone(0).
        QCOMPARE(rig.Frame.Calls, QStringList{QStringLiteral("WriteDone(%1)").arg(ok)});
        QCOMPARE(rig.Frame.Writes.first().Ok, ok);
        QCOMPARE(rig.Frame.Writes.first().Status, status);
        QCOMPARE(rig.Display.Statuses.last(), status);
    }
};

// No window is needed, so a main without the GUI is enough. The class with Q_OBJECT stands in this
// source file, which is why the moc output is included below it.
QTEST_GUILESS_MAIN(TestAssv030Workers)
#include "tst_assv030_workers.moc"
