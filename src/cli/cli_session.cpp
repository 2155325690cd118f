#include "cli/cli_session.h"

#include "cli/cli_settings.h"
#include "devices/device_families.h"
#include "link/network_defaults.h"
#include "platform/platform.h"

#include <QEventLoop>

namespace {
const char kRestart[] = "Перезагрузите устройство!!!";
const char kRestartToVerify[] = "Перезагрузите устройство для проверки записанных настроек!!!";
// A bench's port line, once its device is done: restarting that device
// would only bring it back.
const char kConnectNext[] = "Подключите следующее устройство";

// `sections` with the values of the `changed` keys as `file` sets them.
QList<TSettingsSection> WithChanges(QList<TSettingsSection> sections, const QStringList &changed, const TIniFile &file)
{
    for (TSettingsSection &section : sections)
        for (TNetworkSettingsFile::TValue &value : section.Values)
            if (changed.contains(value.Key, Qt::CaseInsensitive))
                value.Text = file.ReadString(section.Name, value.Key, value.Text);
    return sections;
}
} // namespace

std::unique_ptr<TFamilySession> NewSession(const TDeviceModel &model)
{
    std::unique_ptr<TFamilySession> session =
        FamilyOfKind(model.Kind)->MakeSession(model.Kind, SystemNetworkDefaults());
    // What the user must see (the adapter's switch П1:1).
    session->SetNoticeListener([](const QString &text) { PrintError(text + QLatin1Char('\n')); });
    return session;
}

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

TCliSession::TCliSession(TSerialLink &link, TCliDisplay &display, const TDeviceModel &model)
    : FLink(link), FDisplay(display), FModel(model)
{
}

void TCliSession::Interrupt()
{
    FInterrupted = true;
    if (FRunning)
        FRunning->RequestAbort();
}

TWorkResult TCliSession::Run(std::unique_ptr<TLinkWorker> worker, TFamilySession *family)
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
    return worker->Result();
}

// The user restarts the device only once the worker has opened the port
// and listens for the banner: a port that does not open is reported
// without asking, and the worker's connection is the operation's only one
// (a serial device server may hold a port a moment after a client leaves,
// and each connection opens and closes its serial device).
TWorkResult TCliSession::RunPrompting(std::unique_ptr<TLinkWorker> worker, TFamilySession *family,
                                      const char *prompt, int seconds, const char *onBoard)
{
    FDisplay.PromptAtBannerWait(QString::fromUtf8(prompt), seconds, QString::fromUtf8(onBoard));
    connect(worker.get(), &TLinkWorker::BannerWaitBegins, this, [this] { FDisplay.BannerWaitBegins(); });
    connect(worker.get(), &TLinkWorker::BannerWaitEnded, this, [this] { FDisplay.BannerWaitEnded(); });
    const TWorkResult result = Run(std::move(worker), family);
    FDisplay.PromptAtBannerWait(QString());
    return result;
}

TCliResult TCliSession::ResultOfRead(const TWorkResult &read) const
{
    switch (read.Kind) {
    case TWorkEnd::PortNotOpened: return TCliResult::PortFailed;
    case TWorkEnd::NoDevice: return TCliResult::NoDevice;
    case TWorkEnd::Stopped: return TCliResult::Interrupted;
    default: return FInterrupted ? TCliResult::Interrupted : TCliResult::Failed;
    }
}

std::unique_ptr<TFamilySession> TCliSession::Read(TCliOutcome &outcome, TPrompt prompt)
{
    std::unique_ptr<TFamilySession> family = NewSession(FModel);
    const char *restart = prompt == TPrompt::Read ? kRestart : prompt == TPrompt::Verify ? kRestartToVerify : "";
    const TWorkResult read = RunPrompting(family->CreateReader(FLink), family.get(), restart,
                                          family->RestartWaitSeconds(),
                                          FBench && FTurnDone && prompt == TPrompt::Read ? kConnectNext : "");
    FDisplay.ClearLine();
    if (!family->HasRead()) {
        outcome.Status = read.Status;
        // The window offers the model its banner named; the command line
        // names it (as --device takes it), so nobody needs `identify`.
        if (read.Kind == TWorkEnd::WrongDevice)
            if (const TDeviceModel *found = DeviceModelOfBanner(read.DeviceType))
                outcome.Status += QStringLiteral(", на порту: ") + found->Name;
        outcome.Result = ResultOfRead(read);
        if (outcome.Result == TCliResult::PortFailed)
            outcome.PortFailure = FLink.PortOpenFailure();
        return nullptr;
    }
    outcome.Serial = family->Identity().Serial;
    outcome.Firmware = family->Identity().Firmware;
    FDisplay.ShowDevice(outcome.Serial);
    return family;
}

TCliOutcome TCliSession::Write(const TCliSettings &settings, bool verify)
{
    QElapsedTimer clock;
    clock.start();
    TCliOutcome outcome = WriteSteps(settings, verify);
    outcome.DurationMs = clock.elapsed();
    if (FBench && outcome.Result == TCliResult::Ok)
        FProgrammed = outcome.Serial;
    FTurnDone = FTurnDone || outcome.SeenAgain || outcome.Result == TCliResult::Ok
                || outcome.Result == TCliResult::Failed || outcome.Result == TCliResult::Differs;
    return outcome;
}

TCliOutcome TCliSession::WriteSteps(const TCliSettings &settings, bool verify)
{
    TCliOutcome outcome;
    std::unique_ptr<TFamilySession> family = Read(outcome);
    if (!family)
        return outcome;
    // A device programmed a moment ago that starts again (nobody has put
    // the next one on the port yet) is the same device, not the next.
    if (FBench && !outcome.Serial.isEmpty() && outcome.Serial == FProgrammed) {
        outcome.Result = TCliResult::NoDevice;
        outcome.SeenAgain = true;
        FDisplay.Notice(QStringLiteral("S/N %1 уже записано: подключите следующее устройство").arg(outcome.Serial));
        return outcome;
    }
    outcome.Sections = family->Sections();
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
    const TWorkResult write =
        RunPrompting(family->CreateWriter(FLink), nullptr, family->WriterWaitsForRestart() ? kRestart : "",
                     family->RestartWaitSeconds());
    FDisplay.ClearLine();
    if (!family->WriteSucceeded()) {
        outcome.Status = write.Status;
        // A writer whose port did not open has sent nothing; one cut short
        // by Ctrl+C has its status name the command it stopped at.
        const bool portFailed = write.Kind == TWorkEnd::PortNotOpened;
        outcome.Result = FInterrupted || write.Kind == TWorkEnd::Stopped ? TCliResult::Interrupted
                         : portFailed                                    ? TCliResult::PortFailed
                                                                         : TCliResult::Failed;
        if (portFailed)
            outcome.PortFailure = FLink.PortOpenFailure();
        return outcome;
    }
    outcome.WriteDone = true;
    if (verify) {
        TCliOutcome check;
        const std::unique_ptr<TFamilySession> readBack = Read(check, family->RestartsAfterWrite() ? TPrompt::None : TPrompt::Verify);
        if (!readBack) {
            outcome.Result = check.Result == TCliResult::Interrupted ? check.Result : TCliResult::Failed;
            outcome.Status = check.Status;
        } else {
            outcome.ReadBack = readBack->Sections();
            outcome.Differing = readBack->Differences(file);
            if (!outcome.Differing.isEmpty())
                outcome.Result = TCliResult::Differs;
        }
    }
    return outcome;
}
