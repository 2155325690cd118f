#include "link/link_worker.h"

#include "link/meter_catalogue.h"
#include "link/time_scale.h"

#include <QDeadlineTimer>
#include <QMutexLocker>

TLineSettings TLineSettings::FromCodes(int speedCode, int bitsCode, int stopCode, int parityCode)
{
    TLineSettings line;
    line.Baud = CodeToSpeed(speedCode);
    line.Bits = CodeToBits(bitsCode);
    line.StopBits = CodeToStop(stopCode);
    line.Parity = CodeToParity(parityCode);
    return line;
}

TLinkWorker::TLinkWorker(TSerialLink &link, QObject *parent) : QThread(parent), FLink(link) {}

// Only sets the flag and wakes a waiting pause; an exchange under way runs to its end first.
void TLinkWorker::RequestStop()
{
    QMutexLocker lock(&FStopLock);
    FStopRequested = true;
    FStopSignal.wakeAll();
}

bool TLinkWorker::StopRequested() const
{
    QMutexLocker lock(&FStopLock);
    return FStopRequested;
}

void TLinkWorker::RequestAbort()
{
    QMutexLocker lock(&FStopLock);
    FStopRequested = true;
    FAbortRequested = true;
    FStopSignal.wakeAll();
}

bool TLinkWorker::ExchangeCut() const
{
    QMutexLocker lock(&FStopLock);
    return CutLocked();
}

TLinkWorker::TStopCutsWaits::TStopCutsWaits(TLinkWorker &worker) : FWorker(worker)
{
    QMutexLocker lock(&FWorker.FStopLock);
    ++FWorker.FStopCutsWaits;
}

TLinkWorker::TStopCutsWaits::~TStopCutsWaits()
{
    QMutexLocker lock(&FWorker.FStopLock);
    --FWorker.FStopCutsWaits;
}

void TLinkWorker::StartSelfFreeing()
{
    // Connected before the start, so that even a very short run is freed. The object deletes
    // itself after finishing, so the caller must not rely on its pointer beyond that.
    connect(this, &QThread::finished, this, &QObject::deleteLater);
    start();
}

TWorkResult TLinkWorker::Result() const
{
    QMutexLocker lock(&FResultLock);
    return FResult;
}

void TLinkWorker::EndAs(TWorkEnd kind, int deviceType)
{
    QMutexLocker lock(&FResultLock);
    FResult.Kind = kind;
    FResult.DeviceType = deviceType;
    FResult.Command.clear();
}

void TLinkWorker::run()
{
    // A failure raised where a cut was asked for is the cut's doing, no
    // device's.
    const auto failed = [this](const QString &command) {
        const bool cut = ExchangeCut();
        QMutexLocker lock(&FResultLock);
        FResult.Kind = cut ? TWorkEnd::Stopped : TWorkEnd::Failed;
        FResult.DeviceType = dtNone;
        FResult.Command = command;
    };
    EndAs(TWorkEnd::Failed);
    try {
        Execute();
    } catch (const TExchangeFailure &failure) {
        failed(failure.Command());
        ReportStatus(FailureText() + failure.Command());
    } catch (const std::exception &failure) {
        failed(QString::fromUtf8(failure.what()));
        ReportStatus(FailureText() + QString::fromUtf8(failure.what()));
    }
    {
        QMutexLocker lock(&FResultLock);
        FResult.Status = FLink.StatusText();
    }
    ReportProgress(1, 1);
    // The port is closed before the frame leaves its busy state: a worker
    // started right after must not find this one's port still open (it
    // would take it over and then lose it when this worker closes it).
    FLink.ClosePort();
    RunOnMainThread([this] { EndOfWork(); });
}

void TLinkWorker::ReportStatus(const std::optional<QString> &text, bool appendCommand)
{
    // Without a text the last status stays. The command is added only to what is shown, not to
    // FStatus, so it does not pile up over repeated calls.
    if (text)
        FStatus = *text;
    FLink.SetStatusText(appendCommand ? FStatus + QLatin1Char(' ') + FCommand : FStatus);
    RunOnMainThread([this] { FLink.Display().ShowStatus(); });
}

void TLinkWorker::ReportProgress(int maximum, int position)
{
    FLink.FProgressMax = maximum;
    FLink.FProgressPosition = position;
    RunOnMainThread([this] { FLink.Display().ShowProgress(); });
}

void TLinkWorker::ReportStep()
{
    RunOnMainThread([this] { FLink.Display().StepProgress(); });
}

bool TLinkWorker::Exchange(const QString &command, QString &answer,
                           const TExchangeOptions &options)
{
    FCommand = command;
    const bool ok = FLink.SendAT(command, options.LineIndex, options.TimeoutMs, answer, FLogSource, FCutCheck);
    if (options.Raise && !ok)
        throw TExchangeFailure(FCommand);
    if (options.Step)
        ReportStep();
    if (options.PauseMs != 0)
        PauseUnlessCut(options.PauseMs);
    return ok;
}

// A port that did not open, unless the worker is to end: a network port
// whose server still holds it is waited for, and an end cuts that short.
void TLinkWorker::EndAsPortNotOpened()
{
    const bool cut = ExchangeCut();
    EndAs(cut ? TWorkEnd::Stopped : TWorkEnd::PortNotOpened);
    ReportStatus(QString::fromUtf8(cut ? LinkStatus::WaitStopped : LinkStatus::PortFailed));
}

bool TLinkWorker::OpenWithStatus()
{
    ReportStatus(QStringLiteral("Ожидание соединения с com портом..."));
    if (FLink.OpenPort(FCutCheck))
        return true;
    EndAsPortNotOpened();
    return false;
}

bool TLinkWorker::WaitForDevice(const TBannerWait &wait, bool announces)
{
    const auto closeDialog = [&] {
        if (announces)
            AnnounceBannerWaitEnded();
    };
    ReportProgress(0, 0);
    ReportStatus(QStringLiteral("Ожидание соединения с com портом..."));
    if (!FLink.OpenPort(FCutCheck)) {
        // The dialog goes before the failure shows, so the status is seen.
        closeDialog();
        EndAsPortNotOpened();
        return false;
    }
    FLink.ConfigurePort(wait.Line.Baud, wait.Line.Bits, wait.Line.StopBits, wait.Line.Parity);
    // An identification that has just heard the banner hands it over.
    const int kept = FLink.TakeKeptBanner();
    // What came before the wait is thrown away once, before the user is
    // asked to restart the device; from then on everything that arrives may
    // be the banner, so the attempts keep it, also what comes before the
    // first of them or between two.
    FLink.Purge();
    if (kept == dtNone)
        RunOnMainThread([this] { emit BannerWaitBegins(); });
    ReportStatus(wait.WaitingText);
    const TStopCutsWaits stopCuts(*this);
    FLink.FDeviceType = kept;
    int attempts = 0;
    while (FLink.FDeviceType == dtNone) {
        if (StopRequested()) {
            EndAs(TWorkEnd::Stopped);
            ReportStatus(QString::fromUtf8(LinkStatus::WaitStopped));
            return false;
        }
        FLink.IdentifyDevice(FCutCheck, TSerialLink::TAttempt::GoesOn);
        if (!wait.Asked || wait.Asked())
            ++attempts;
        if (FLink.FDeviceType == dtNone && attempts >= wait.Attempts) {
            EndAs(TWorkEnd::NoDevice);
            ReportStatus(wait.GiveUpText);
            closeDialog();
            return false;
        }
    }
    if (!PauseUnlessStopped(100)) {
        EndAs(TWorkEnd::Stopped);
        ReportStatus(QString::fromUtf8(LinkStatus::WaitStopped));
        return false;
    }
    closeDialog();
    if (!wait.AcceptedTypes.isEmpty() && !wait.AcceptedTypes.contains(FLink.FDeviceType)) {
        EndAs(TWorkEnd::WrongDevice, FLink.FDeviceType);
        ReportStatus(QString::fromUtf8(LinkStatus::WrongDevice));
        return false;
    }
    return true;
}

bool TLinkWorker::OpenWithoutBanner(const TLineSettings &line)
{
    if (!OpenWithStatus())
        return false;
    FLink.ConfigurePort(line.Baud, line.Bits, line.StopBits, line.Parity);
    return true;
}

void TLinkWorker::WatchLink(const std::function<void()> &linkLost, TLinkLostOrder order)
{
    QString answer;
    FLogSource = TLogSource::LinkWatch;
    {
        const TStopCutsWaits stopCuts(*this);
        while (!StopRequested()) {
            if (!Exchange(QStringLiteral("AT"), answer, TExchangeOptions().NoRaise())) {
                // Silent, unless the stop cut the exchange short.
                if (!StopRequested())
                    EndAs(TWorkEnd::LinkLost);
                break;
            }
            if (!PauseUnlessStopped(1000))
                break;
        }
    }
    FLogSource = TLogSource::Work;
    const QString lost = QString::fromUtf8(LinkStatus::LinkLost);
    if (order == TLinkLostOrder::StatusFirst)
        ReportStatus(lost);
    RunOnMainThread(linkLost);
    if (order == TLinkLostOrder::OperationsFirst)
        ReportStatus(lost);
}

void TLinkWorker::FinishRead(const std::function<void()> &handOver,
                             const std::function<void()> &linkLost, TLinkLostOrder order)
{
    RunOnMainThread(handOver);
    EndAs(TWorkEnd::Succeeded);
    ReportStatus(QString::fromUtf8(LinkStatus::ReadDone));
    ReportProgress(1, 1);
    RunOnMainThread([this] { emit ReadSettled(); });
    WatchLink(linkLost, order);
}

void TLinkWorker::RunOnMainThread(const std::function<void()> &call)
{
    FLink.RunOnMainThread(call);
}

void TLinkWorker::AnnounceBannerWaitEnded()
{
    RunOnMainThread([this] { emit BannerWaitEnded(); });
}

bool TLinkWorker::PauseUnlessStopped(int ms)
{
    return PauseWhile(ms, &TLinkWorker::NotStopped);
}

bool TLinkWorker::PauseUnlessCut(int ms)
{
    return PauseWhile(ms, &TLinkWorker::NotCut);
}

bool TLinkWorker::PauseWhile(int ms, bool (TLinkWorker::*goesOn)() const)
{
    QMutexLocker lock(&FStopLock);
    // Precise: a pause that ends late adds to every step of a sequence.
    QDeadlineTimer deadline(TTimeScale::Scaled(ms), Qt::PreciseTimer);
    while ((this->*goesOn)()) {
        if (!FStopSignal.wait(&FStopLock, deadline))
            break;
    }
    return (this->*goesOn)();
}
