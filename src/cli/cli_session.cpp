#include "cli/cli_session.h"

#include "cli/cli_settings.h"
#include "platform/platform.h"

#include <QEventLoop>

namespace {
const char kRestart[] = "Перезагрузите устройство!!!";
const char kRestartToVerify[] = "Перезагрузите устройство для проверки записанных настроек!!!";
// The give-up text of the GSM modem workers' banner wait.
const char kNoModem[] = "Не удалось подключиться к модему";

// `sections` with the values of the `changed` keys as `file` sets them.
QList<TCliSection> WithChanges(QList<TCliSection> sections, const QStringList &changed, const TIniFile &file)
{
    for (TCliSection &section : sections)
        for (TNetworkSettingsFile::TValue &value : section.Values)
            if (changed.contains(value.Key, Qt::CaseInsensitive))
                value.Text = file.ReadString(section.Name, value.Key, value.Text);
    return sections;
}
} // namespace

int ExitStatus(TCliResult result)
{
    switch (result) {
    case TCliResult::Ok: return 0;
    case TCliResult::Failed:
    case TCliResult::Differs: return 1;
    case TCliResult::BadSettings: return 2;
    case TCliResult::PortFailed: return 3;
    case TCliResult::NoDevice: return 4;
    case TCliResult::Interrupted: return 130;
    }
    return 1;
}

QString PortHint(const TCliOutcome &outcome, const QString &port)
{
    if (outcome.Result != TCliResult::PortFailed)
        return {};
    switch (outcome.PortFailure) {
    case TBlockSerial::TOpenFailure::Denied:
        return QStringLiteral("Нет прав на порт %1: последовательные порты открывают члены группы dialout. "
                              "Добавьте себя в нее (sudo adduser $USER dialout) и войдите в систему заново.")
            .arg(port);
    case TBlockSerial::TOpenFailure::NoDescriptors:
        return QStringLiteral("Порт %1 не открыт: программе не хватило дескрипторов файлов (предел %2, "
                              "каждый порт занимает несколько). Поднимите предел (ulimit -n) "
                              "или раздайте порты нескольким запускам.")
            .arg(port)
            .arg(TPlatform::DescriptorLimit());
    case TBlockSerial::TOpenFailure::Other:
        break;
    }
    return {};
}

TCliSession::TCliSession(TSerialLink &link, TCliDisplay &display, const TCliModel &model)
    : FLink(link), FDisplay(display), FModel(model)
{
    FLink.FDeviceKind = model.DeviceKind;
}

void TCliSession::Interrupt()
{
    FInterrupted = true;
    if (FRunning)
        FRunning->RequestAbort();
}

void TCliSession::Run(std::unique_ptr<TLinkWorker> worker, TCliFamily *family)
{
    QEventLoop loop;
    connect(worker.get(), &QThread::finished, &loop, &QEventLoop::quit);
    if (family)
        family->SetReadListener([&loop] { loop.quit(); });
    FRunning = worker.get();
    worker->start();
    if (FInterrupted)
        worker->RequestAbort();
    if (!worker->isFinished())
        loop.exec();
    // The read is in: the link watch is not needed, the write (or the end)
    // takes the port next, as after the window's write click.
    if (!worker->isFinished()) {
        worker->RequestStop();
        loop.exec();
    }
    if (family)
        family->SetReadListener(nullptr);
    FRunning.clear();
}

// The user restarts the device only once the worker has opened the port
// and listens for the banner: a port that does not open is reported
// without asking, and the worker's connection is the operation's only one
// (a serial device server may hold a port a moment after a client leaves,
// and each connection opens and closes its serial device).
void TCliSession::RunPrompting(std::unique_ptr<TLinkWorker> worker, TCliFamily *family, const char *prompt)
{
    FDisplay.PromptAtBannerWait(QString::fromUtf8(prompt));
    Run(std::move(worker), family);
    FDisplay.PromptAtBannerWait(QString());
}

TCliResult TCliSession::ResultOfStatus(const QString &status, const TCliFamily &family) const
{
    if (status == QString::fromUtf8(LinkStatus::PortFailed))
        return TCliResult::PortFailed;
    if (status == QString::fromUtf8(LinkStatus::NoDevice) || status == QString::fromUtf8(kNoModem)
        || family.MeansNoDevice(status))
        return TCliResult::NoDevice;
    if (status == QString::fromUtf8(LinkStatus::WaitStopped) || FInterrupted)
        return TCliResult::Interrupted;
    return TCliResult::Failed;
}

std::unique_ptr<TCliFamily> TCliSession::Read(TCliOutcome &outcome, TPrompt prompt)
{
    std::unique_ptr<TCliFamily> family = FModel.CreateFamily(FModel.DeviceKind);
    const char *restart = prompt == TPrompt::Read ? kRestart : prompt == TPrompt::Verify ? kRestartToVerify : "";
    RunPrompting(family->CreateReader(FLink), family.get(), restart);
    FDisplay.ClearLine();
    if (!family->HasRead()) {
        outcome.Status = FLink.StatusText();
        outcome.Result = ResultOfStatus(outcome.Status, *family);
        if (outcome.Result == TCliResult::PortFailed)
            outcome.PortFailure = FLink.PortOpenFailure();
        return nullptr;
    }
    outcome.Serial = family->SerialNumber();
    outcome.Firmware = family->Firmware();
    FDisplay.ShowDevice(outcome.Serial);
    return family;
}

TCliOutcome TCliSession::Write(const TCliSettings &settings, bool verify)
{
    QElapsedTimer clock;
    clock.start();
    TCliOutcome outcome = WriteSteps(settings, verify);
    outcome.DurationMs = clock.elapsed();
    return outcome;
}

TCliOutcome TCliSession::WriteSteps(const TCliSettings &settings, bool verify)
{
    TCliOutcome outcome;
    std::unique_ptr<TCliFamily> family = Read(outcome);
    if (!family)
        return outcome;
    outcome.Sections = family->ReadSections();
    const TIniFile file = settings.For(*family);
    try {
        outcome.Changed = family->ApplyFile(file);
        outcome.Written = WithChanges(outcome.Sections, outcome.Changed, file);
    } catch (const TSettingsFileFailure &failure) {
        outcome.Result = TCliResult::BadSettings;
        outcome.Status = failure.Text();
        return outcome;
    }
    outcome.WriteDone = outcome.Changed.isEmpty();
    if (outcome.WriteDone)
        return outcome;
    RunPrompting(family->CreateWriter(FLink), nullptr, family->WriterWaitsForRestart() ? kRestart : "");
    FDisplay.ClearLine();
    if (!family->WriteSucceeded()) {
        outcome.Status = FLink.StatusText();
        // A writer whose port did not open has sent nothing; one cut short
        // by Ctrl+C has its status name the command it stopped at.
        const bool portFailed = outcome.Status == QString::fromUtf8(LinkStatus::PortFailed);
        outcome.Result = FInterrupted ? TCliResult::Interrupted
                         : portFailed ? TCliResult::PortFailed
                                      : TCliResult::Failed;
        if (portFailed)
            outcome.PortFailure = FLink.PortOpenFailure();
        return outcome;
    }
    outcome.WriteDone = true;
    if (verify) {
        TCliOutcome check;
        const std::unique_ptr<TCliFamily> readBack = Read(check, family->RestartsAfterWrite() ? TPrompt::None : TPrompt::Verify);
        if (!readBack) {
            outcome.Result = check.Result == TCliResult::Interrupted ? check.Result : TCliResult::Failed;
            outcome.Status = check.Status;
        } else {
            outcome.ReadBack = readBack->ReadSections();
            outcome.Differing = readBack->Differences(file);
            if (!outcome.Differing.isEmpty())
                outcome.Result = TCliResult::Differs;
        }
    }
    return outcome;
}
