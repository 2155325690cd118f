/*
 * Runs a read worker and then a write worker over one link to a simulated E29, and checks the
 * link's exchange log against the device's own transcript. Both records are reduced to the same
 * form: neighbouring bytes of one direction are joined into runs, the device's side is blanked
 * with the secret table, and the runs are rendered as the log renders its entries. The workers run
 * one after the other on the same link, and the comparison waits until both have ended, when the
 * record is complete.
 */
#include "devices/t58/async_t58new.h"
#include "link/exchange_log.h"
#include "link/secret_table.h"
#include "sim_t58.h"
#include "support/fake_frame_t58.h"
#include "support/secret_commands.h"
#include "support/simulated_link.h"
#include "support/test_catalogue.h"
#include "support/worker_rig.h"

#include <QTest>

#include <memory>

using namespace sim;

namespace {
const int kMaxWaitMs = 15000;

// One direction's bytes between two changes of direction.
struct TRun
{
    bool FromProgram;
    QByteArray Bytes;
};

// Joins bytes to the last run if the direction is the same, otherwise starts a new one: "A" and
// "T" sent, then "OK" received, give two runs. The log and the device may cut the same stream into
// different pieces, which must not count as a difference.
void AddTo(QList<TRun> &runs, bool fromProgram, const QByteArray &bytes)
{
    if (!runs.isEmpty() && runs.last().FromProgram == fromProgram)
        runs.last().Bytes += bytes;
    else
        runs.append({fromProgram, bytes});
}

// Both sides are rendered by the log's own functions, so unequal strings mean unequal bytes or
// directions.
QStringList Shown(const QList<TRun> &runs)
{
    QStringList shown;
    for (const TRun &run : runs) {
        TLogEntry entry;
        entry.Kind = run.FromProgram ? TLogKind::SentText : TLogKind::ReceivedText;
        entry.Data = run.Bytes;
        shown << LogEntryDirection(entry) + LogEntryText(entry);
    }
    return shown;
}

// The line as the log has it, in runs of one direction.
QStringList LoggedRuns(const TExchangeLog &log)
{
    QList<TRun> runs;
    for (const TLogEntry &entry : log.Read().Entries) {
        if (entry.Kind == TLogKind::SentText || entry.Kind == TLogKind::ReceivedText)
            AddTo(runs, entry.Kind == TLogKind::SentText, entry.Data);
    }
    return Shown(runs);
}

// The line as the device had it, secrets blanked as the log blanks them.
QStringList DeviceRuns(const TSimDevice &device)
{
    QList<TRun> runs;
    for (const TTranscriptEntry &entry : device.Transcript())
        AddTo(runs, entry.FromProgram, entry.Bytes);
    // Blanked after joining, since a secret command split over two transcript entries could go
    // unrecognised in its pieces.
    for (TRun &run : runs)
        run.Bytes = TSecretTable::Blank(run.Bytes);
    return Shown(runs);
}
} // namespace

class TestT58ExchangeLog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { BuildTestCatalogue(); }

    // A whole read, its link watch and a write with new secrets: the log
    // holds every byte the device received and sent, in order and with its
    // direction, secrets blanked, and the story around them.
    void readAndWrite_logEqualsTheDevicesTranscript()
    {
        TScopedTimeScale scale(0.1);
        auto model = std::make_shared<TSimT58>(TSimT58::TVariant::E29);
        model->SetValue("PASSW", "Rk5Pw7Xy");
        TSimulatedLink<TSimT58> rig(model);
        TSimDevice &device = rig.Device;
        TRecordingDisplay &display = rig.Display;
        TSerialLink &link = rig.Link;
        TFakeReportsT58 frame;

        TWorkerHandle<TReadConfT58newThread> reader(new TReadConfT58newThread(link, frame, dkE29, DeviceCount));
        ReadThroughBanner(*reader, device, display, kMaxWaitMs);
        QVERIFY(display.Statuses.contains(QString::fromUtf8(LinkStatus::ReadDone)));
        // The link watch sends "AT" after the read; waiting for two puts its traffic into the
        // comparison too.
        QVERIFY(WaitUntil([&] { return device.Commands().count("AT") >= 2; }, kMaxWaitMs));
        // The reader has to be off the link before the writer starts on it.
        QVERIFY(StopWorker(*reader, kMaxWaitMs));
        // Blanking concerns the log only: the frame receives the real password.
        QCOMPARE(frame.Read.Settings.Password, QStringLiteral("Rk5Pw7Xy"));

        frame.Changes.Password = frame.Changes.SimPin = frame.Changes.Apn = true;
        frame.Pending.Password = QStringLiteral("Nw3Qs8Lm");
        frame.Pending.SimPin = QStringLiteral("4817");
        frame.Pending.Apn = QStringLiteral("inet.new");
        TWorkerHandle<TWriteConfT58newThread> writer(
            new TWriteConfT58newThread(link, frame, frame.WriteInput(dtE29)));
        writer->start();
        QVERIFY(WaitUntil([&] { return writer->isFinished(); }, kMaxWaitMs));
        QCOMPARE(display.LastStatus(), QString::fromUtf8(LinkStatus::WriteDone));
        QVERIFY(device.Commands().contains("AT$PASSW=Nw3Qs8Lm"));

        QCOMPARE(LoggedRuns(link.Log()), DeviceRuns(device));

        QByteArray everything;
        QStringList statuses;
        QStringList events;
        for (const TLogEntry &entry : link.Log().Read().Entries) {
            everything += entry.Data;
            if (entry.Kind == TLogKind::Status)
                statuses << QString::fromUtf8(entry.Data);
            if (entry.Kind == TLogKind::Event)
                events << QString::fromUtf8(entry.Data);
        }
        // The data of all entries was joined first, so a secret spread over neighbouring entries
        // would be found as well.
        for (const QByteArray secret : {"Rk5Pw7Xy", "Nw3Qs8Lm", "4817"})
            QVERIFY2(!RevealsSecret(everything, secret), secret.constData());
        // In the user's words, as the status bar showed them.
        QCOMPARE(statuses, display.Statuses);
        const QString port = device.PortPath();
        // Two equal rounds, one for each worker: open, line parameters, close.
        QCOMPARE(events, (QStringList{QStringLiteral("Порт %1 открыт").arg(port),
                                      QStringLiteral("Линия: 115200 бод, 8N1"),
                                      QStringLiteral("Порт %1 закрыт").arg(port),
                                      QStringLiteral("Порт %1 открыт").arg(port),
                                      QStringLiteral("Линия: 115200 бод, 8N1"),
                                      QStringLiteral("Порт %1 закрыт").arg(port)}));
    }
};

// The frame is a fake without widgets, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestT58ExchangeLog)
#include "tst_t58_exchange_log.moc"
