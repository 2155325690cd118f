/*
 * Reads or writes several ports at once, one thread per port, and turns their results into one
 * exit status. RunPorts checks the descriptor limit, opens the outputs, starts a TCliPortRun per
 * port and stays in an event loop until the last thread has finished. Each thread builds its own
 * display, link, session and registry, takes one read turn or one or more write turns, and counts
 * the results in its own tally. The threads share the board, log and report. The tallies are read
 * after the threads have been waited for, then summed for the summary and ranked for the exit
 * status.
 */
#include "cli/cli_ports.h"

#include "cli/cli_board.h"
#include "cli/cli_display.h"
#include "cli/cli_interrupt.h"
#include "cli/cli_registry.h"
#include "cli/cli_report.h"
#include "cli/cli_session.h"
#include "cli/cli_texts.h"
#include "platform/platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QJsonDocument>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QTimer>

#include <atomic>

namespace {
// How one port's work ended, counted per device.
struct TPortTally
{
    int Programmed = 0;
    int Failed = 0;
    int NotFound = 0;
    bool PortFailed = false;
    bool Refused = false; // a device's settings refused (bad settings)
    bool Interrupted = false;
    bool RecordLost = false; // neither stored nor spooled

    // Refused settings add to Failed and also set Refused: the summary shows them among the
    // errors, while DeviceExitOf, which tests Refused before Failed, returns the refusal's own
    // status. An unopened port and an interruption are only flags, so they add nothing to the
    // three counts.
    void Count(TCliResult result)
    {
        switch (result) {
        case TCliResult::Ok: ++Programmed; break;
        case TCliResult::Failed:
        case TCliResult::Differs: ++Failed; break;
        case TCliResult::BadSettings: ++Failed; Refused = true; break;
        case TCliResult::PortFailed: PortFailed = true; break;
        case TCliResult::NoDevice: ++NotFound; break;
        case TCliResult::Interrupted: Interrupted = true; break;
        }
    }
};

// A file name for a port's settings: its name with anything but letters,
// digits, '-' and '_' turned into '_', so that no port name can lead the
// file elsewhere.
QString FileNameOf(const QString &port)
{
    QString name = port;
    if (name.startsWith(QLatin1String("/dev/")))
        name = name.mid(5);
    // isLetterOrNumber() also accepts letters outside ASCII, hence the bound of 0x80. Path
    // separators left after "/dev/" are replaced too: "/dev/serial/by-id/x" becomes
    // "serial_by-id_x".
    for (QChar &c : name)
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != QLatin1Char('-'))
            c = QLatin1Char('_');
    return name;
}

// Shared by every port's thread: what they write into.
struct TSharedOutputs
{
    TCliBoard &Board;
    TExchangeLog &Log;
    TCliReport &Report;
};

// One port's work on a thread of its own. The link and the session are
// made on this thread, so the workers' calls "to the main thread" are
// answered here, not by the program's main thread or another port.
class TCliPortRun : public QThread
{
public:
    // The job and its port entry are kept by reference, so the job must outlive the thread;
    // RunPorts waits for every run before it returns.
    TCliPortRun(const TCliPortsJob &job, int row, TSharedOutputs outputs)
        : FJob(job), FPort(job.Ports.at(row)), FRow(row), FOut(outputs)
    {
    }

    // From any thread: stops this port's worker as the window's stop does.
    void Interrupt()
    {
        // The flag is set before the pointer is looked at, and run() publishes the pointer before
        // it looks at the flag, so an interrupt during start-up is seen by at least one side. The
        // call is queued so that the session handles it on its own thread.
        FInterrupted = true;
        QMutexLocker lock(&FSessionLock);
        if (FSession)
            QMetaObject::invokeMethod(FSession, &TCliSession::Interrupt, Qt::QueuedConnection);
    }

    // Read once the thread has finished.
    const TPortTally &Tally() const { return FTally; }

protected:
    void run() override
    {
        TCliDisplay display(FOut.Board, FRow);
        TSerialLink link(display, FOut.Log, FPort.Name);
        link.PortName = FPort.Name;
        display.SetLink(&link);
        TCliSession session(link, display, *FPort.Model);
        {
            QMutexLocker lock(&FSessionLock);
            FSession = &session;
        }
        if (FInterrupted)
            session.Interrupt();
        // A registry connection of this thread's own.
        TCliRegistry registry(FJob.RegistryOption);
        registry.SetTeller(
            [this](const QString &text) { FOut.Board.Error(FPort.Name + QStringLiteral(": ") + text); });
        if (FJob.Write)
            WriteTurns(session, registry);
        else
            ReadTurn(session, registry);
        FTally.RecordLost = registry.RecordLost();
        // This lock is the last local made, so it is released before the session is destroyed.
        // Once the pointer is null, a late Interrupt() finds nothing to call.
        QMutexLocker lock(&FSessionLock);
        FSession = nullptr;
    }

private:
    QString Model() const { return FPort.Model->Name; }

    void Hint(const TCliOutcome &outcome)
    {
        const QString hint = PortHint(outcome, FPort.Name);
        if (!hint.isEmpty())
            FOut.Board.Error(hint + QLatin1Char('\n'));
    }

    void ReadTurn(TCliSession &session, TCliRegistry &registry)
    {
        FOut.Board.StartTurn(FRow);
        TCliOutcome outcome;
        QElapsedTimer clock;
        clock.start();
        const std::unique_ptr<TFamilySession> family = session.Read(outcome);
        outcome.DurationMs = clock.elapsed();
        QString saved;
        if (family) {
            outcome.Sections = family->Sections();
            if (!FJob.OutputFolder.isEmpty()) {
                saved = QDir(FJob.OutputFolder)
                            .filePath(FileNameOf(FPort.Name) + (FJob.Json ? QStringLiteral(".json") : QStringLiteral(".ini")));
                try {
                    SaveSettings(saved, FJob.Json, JsonText(outcome), outcome.Sections);
                } catch (const TSettingsFileFailure &failure) {
                    // A settings file that cannot be saved turns the read into BadSettings before
                    // anything is reported, so the report, the board and the exit status agree.
                    // The sections stay in the outcome, and RecordRead, which decides by them
                    // alone, still records the device's configuration.
                    outcome.Result = TCliResult::BadSettings;
                    outcome.Status = failure.Text();
                }
            }
        }
        FOut.Report.Add(FPort.Name, Model(), outcome);
        registry.RecordRead(FPort.Name, Model(), outcome);
        const bool ok = outcome.Result == TCliResult::Ok;
        const QString result = ok ? QStringLiteral("прочитано") : outcome.Status;
        const QString line = DeviceText(FPort.Name, Model(), outcome) + QStringLiteral(": ") + result;
        if (!FJob.OutputFolder.isEmpty()) {
            FOut.Board.Output(line + (ok ? QStringLiteral(" → ") + saved : QString()) + QLatin1Char('\n'));
        } else if (FJob.Json) {
            // Compact JSON has no line breaks, so each device takes one line and the ports'
            // results can be split line by line. A failed read gets its line too, with the status
            // added.
            QJsonObject device = SettingsJson(FPort.Name, Model(), outcome, outcome.Sections);
            device.insert(QStringLiteral("result"), TCliReport::ResultName(outcome.Result));
            if (!ok)
                device.insert(QStringLiteral("status"), outcome.Status);
            FOut.Board.Output(QString::fromUtf8(QJsonDocument(device).toJson(QJsonDocument::Compact)) + QLatin1Char('\n'));
        } else {
            // One stream of settings files: each device's sections after a
            // comment naming it.
            FOut.Board.Output(QStringLiteral("; ") + line + QLatin1Char('\n')
                              + (ok ? IniText(outcome.Sections) + QLatin1Char('\n') : QString()));
        }
        FOut.Board.Result(FRow, result);
        Hint(outcome);
        FTally.Count(outcome.Result);
    }

    QByteArray JsonText(const TCliOutcome &outcome) const
    {
        return QJsonDocument(SettingsJson(FPort.Name, Model(), outcome, outcome.Sections)).toJson(QJsonDocument::Indented);
    }

    void WriteTurns(TCliSession &session, TCliRegistry &registry)
    {
        session.SetBench(FJob.Repeat);
        for (;;) {
            FOut.Board.StartTurn(FRow);
            const TCliOutcome outcome = session.Write(*FPort.Settings, FJob.Verify);
            // FInterrupted is set at once from the other thread, while the session hears of the
            // interrupt through a queued call; either one is enough.
            const bool stopped = FInterrupted || session.Interrupted();
            // On a bench the wait for the next device goes on until Ctrl+C.
            const bool waitedInVain = outcome.Result == TCliResult::NoDevice
                                      || outcome.Result == TCliResult::Interrupted;
            // On a bench, a turn that met no device, or whose outcome is marked SeenAgain, gets no
            // report entry, no record and no count. An interrupted turn with a serial number did
            // meet a device, so unless it is SeenAgain it goes on to be reported.
            if (FJob.Repeat && ((waitedInVain && outcome.Serial.isEmpty()) || outcome.SeenAgain)) {
                if (stopped)
                    break;
                continue;
            }
            FOut.Report.Add(FPort.Name, Model(), outcome);
            registry.RecordWrite(FPort.Name, Model(), outcome, FJob.Verify);
            const QString result = ResultText(outcome, FJob.Verify);
            FOut.Board.Output(DeviceText(FPort.Name, Model(), outcome) + QStringLiteral(": ") + result
                              + QLatin1Char('\n'));
            FOut.Board.Result(FRow, result);
            Hint(outcome);
            FTally.Count(outcome.Result);
            const bool benchGoesOn = outcome.Result == TCliResult::Ok || outcome.Result == TCliResult::Failed
                                     || outcome.Result == TCliResult::Differs;
            // FInterrupted is read again because Ctrl+C may have come while this turn was being
            // reported. A bench goes on after a failed or differing device, but refused settings
            // or a failed port end it, as the next turn would use the same settings and port.
            if (!FJob.Repeat || stopped || FInterrupted || !benchGoesOn)
                break;
        }
    }

    const TCliPortsJob &FJob;
    const TCliPortsJob::TPort &FPort;
    const int FRow;
    TSharedOutputs FOut;
    std::atomic<bool> FInterrupted{false};
    QMutex FSessionLock;
    TCliSession *FSession = nullptr;
    TPortTally FTally;
};

QString SummaryLine(const QString &what, const TPortTally &tally)
{
    QString line = QStringLiteral("Итого%1: успешно %2, с ошибкой %3, не найдено %4")
                       .arg(what)
                       .arg(tally.Programmed)
                       .arg(tally.Failed)
                       .arg(tally.NotFound);
    if (tally.PortFailed)
        line += QStringLiteral(", порт не открыт");
    return line + QLatin1Char('\n');
}

// The results are ranked over all ports, not taken from the first port in trouble: with one port
// unopened and a device failed on another, Failed is tested first and its status is returned.
int DeviceExitOf(const QList<TPortTally> &tallies, bool repeat)
{
    const auto any = [&tallies](auto test) {
        return std::any_of(tallies.begin(), tallies.end(), test);
    };
    if (!repeat && any([](const TPortTally &t) { return t.Interrupted; }))
        return ExitStatus(TCliResult::Interrupted);
    if (any([](const TPortTally &t) { return t.Refused; }))
        return ExitStatus(TCliResult::BadSettings);
    if (any([](const TPortTally &t) { return t.Failed > 0; }))
        return ExitStatus(TCliResult::Failed);
    if (any([](const TPortTally &t) { return t.PortFailed; }))
        return ExitStatus(TCliResult::PortFailed);
    if (any([](const TPortTally &t) { return t.NotFound > 0; }))
        return ExitStatus(TCliResult::NoDevice);
    return 0;
}

// For example, a port that did not open gives 3, but 5 if any port also lost a record; a failed
// device's 1 stays 1.
int ExitOf(const QList<TPortTally> &tallies, bool repeat)
{
    const int status = DeviceExitOf(tallies, repeat);
    const bool lost = std::any_of(tallies.begin(), tallies.end(), [](const TPortTally &t) { return t.RecordLost; });
    return lost ? ExitStatusWithLostRecord(status) : status;
}
} // namespace

int RunPorts(const TCliPortsJob &job)
{
    // Each port holds a few descriptors at once (its thread's and its
    // worker's wake-ups, its device or socket, its lock). Past the limit a
    // thread cannot start, and Qt's event dispatcher then ends the program
    // without a word: a bench the limit cannot hold is refused before any
    // port starts.
    const qint64 kDescriptorsBesidesPorts = 32;
    // With 200 ports the need is 32 + 5 * 200 = 1032, which a limit of 1024 refuses; 198 ports
    // need 1022 and pass. A limit of zero or less skips the check.
    const qint64 kDescriptorsPerPort = 5;
    const qint64 limit = TPlatform::DescriptorLimit();
    const qint64 needed = kDescriptorsBesidesPorts + kDescriptorsPerPort * job.Ports.size();
    if (limit > 0 && needed > limit) {
        PrintError(QStringLiteral("Портов больше, чем позволяет предел дескрипторов файлов: %1 портам нужно около %2, "
                                  "предел %3. Поднимите предел (ulimit -n) или раздайте порты нескольким запускам.\n")
                       .arg(job.Ports.size())
                       .arg(needed)
                       .arg(limit));
        return ExitStatus(TCliResult::PortFailed);
    }
    QStringList ports;
    QStringList models;
    for (const TCliPortsJob::TPort &port : job.Ports) {
        ports << port.Name;
        models << port.Model->Name;
    }
    TCliBoard board(ports, models, TPlatform::IsTerminal(TPlatform::TStream::Error) && !job.Quiet, job.Quiet);
    TExchangeLog log;
    log.SetProgram(QStringLiteral("ortandesk-cli %1").arg(QCoreApplication::applicationVersion()));
    QString error;
    // The log, the report and the output folder are all tried before any thread exists, so a bad
    // path ends the command before a device has been touched.
    if (!job.LogPath.isEmpty() && !log.OpenLogFile(job.LogPath, &error)) {
        PrintError(QStringLiteral("Файл журнала %1 не открыт: %2\n").arg(job.LogPath, error));
        return ExitStatus(TCliResult::BadSettings);
    }
    TCliReport report;
    if (!job.ReportPath.isEmpty() && !report.Open(job.ReportPath, error)) {
        PrintError(QStringLiteral("Файл отчета %1 не открыт: %2\n").arg(job.ReportPath, error));
        return ExitStatus(TCliResult::BadSettings);
    }
    if (!job.OutputFolder.isEmpty() && !QDir().mkpath(job.OutputFolder)) {
        PrintError(QStringLiteral("Папка %1 не создана\n").arg(job.OutputFolder));
        return ExitStatus(TCliResult::BadSettings);
    }

    // Each port records from its own thread.
    TRegistryStore::SetUpForThreads();
    // Declared after the board, log and report, which the threads write into, and before the loop
    // and the interrupt, whose handlers refer to it: locals are destroyed in reverse order.
    std::vector<std::unique_ptr<TCliPortRun>> runs;
    QEventLoop loop;
    int running = 0;
    for (int row = 0; row < job.Ports.size(); ++row) {
        runs.push_back(std::make_unique<TCliPortRun>(job, row, TSharedOutputs{board, log, report}));
        // With the loop as context object the handler runs on this thread, although the signal is
        // emitted on the port's own, so the counter needs no lock.
        QObject::connect(runs.back().get(), &QThread::finished, &loop, [&loop, &running] {
            if (--running == 0)
                loop.quit();
        });
    }
    TCliInterrupt interrupt;
    QObject::connect(&interrupt, &TCliInterrupt::Interrupted, &loop, [&runs] {
        for (const auto &run : runs)
            run->Interrupt();
    });
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &loop, [&board] { board.Tick(); });
    tick.start(1000);
    for (const auto &run : runs) {
        // Counted before the start. Even a thread that ends at once cannot bring the count to zero
        // too early, because its queued signal is handled only once the loop runs.
        ++running;
        run->start();
    }
    loop.exec();
    tick.stop();

    QList<TPortTally> tallies;
    TPortTally total;
    QString summary;
    for (int row = 0; row < job.Ports.size(); ++row) {
        // The finished signal comes just before the thread ends; wait() makes sure it is over
        // before its tally is read.
        runs.at(size_t(row))->wait();
        const TPortTally &tally = runs.at(size_t(row))->Tally();
        tallies << tally;
        total.Programmed += tally.Programmed;
        total.Failed += tally.Failed;
        total.NotFound += tally.NotFound;
        summary += SummaryLine(QLatin1Char(' ') + job.Ports.at(row).Name, tally);
    }
    summary += SummaryLine(QString(), total);
    // A read's standard output may be the settings themselves.
    board.Close(summary, !job.Write && job.OutputFolder.isEmpty());
    return ExitOf(tallies, job.Repeat);
}
