#include "devices/common/device_frame.h"

#include "devices/common/user_dialogs.h"
#include "devices/device_families.h"
#include "link/worker_reports.h"

#include <QCoreApplication>
#include <QScopeGuard>

TDeviceFrame::TDeviceFrame(TFrameHost &host, QWidget *parent) : QWidget(parent), FHost(host) {}

bool TDeviceFrame::ConfirmDiscard()
{
    return !HasUnwrittenChanges() || AskDropUnwrittenChanges(FHost.Dialogs());
}

void TDeviceFrame::BarWrite()
{
    FReadInForce = false;
    WriteBarred();
}

void TDeviceFrame::PortChosen()
{
    BarWrite();
}

void TDeviceFrame::ModelChosen()
{
    FLoadAfterRead = nullptr;
    BarWrite();
}

void TDeviceFrame::LoadAfterRead(std::function<void()> load)
{
    FLoadAfterRead = std::move(load);
}

void TDeviceFrame::ApplyLoadAfterRead()
{
    if (!FLoadAfterRead)
        return;
    // Queued: the reader goes on to its link watch meanwhile, and a message
    // the load shows does not hold it.
    QMetaObject::invokeMethod(this, [this] {
        if (!FLoadAfterRead || !FReadInForce || IsBusy())
            return;
        const std::function<void()> load = std::move(FLoadAfterRead);
        FLoadAfterRead = nullptr;
        load();
    }, Qt::QueuedConnection);
}

void TDeviceFrame::StopReadWorker()
{
    FReadWorker.RequestStop();
    FReadWorker.WaitUntilEmpty();
}

bool TDeviceFrame::RequestAbortAll()
{
    FReadWorker.RequestAbort();
    FWriteWorker.RequestAbort();
    return IsIdle();
}

void TDeviceFrame::EnterBusy()
{
    // Entered once per worker: a second entry would restart the window's
    // elapsed time.
    if (FBusy)
        return;
    FBusy = true;
    ShowBusy(true);
    FHost.BeginBusy();
}

void TDeviceFrame::LeaveBusy()
{
    if (FHoldBusy || !FBusy)
        return;
    FBusy = false;
    ShowBusy(false);
    FHost.EndBusy();
}

void TDeviceFrame::EnterTestRunning()
{
    if (FBusy)
        return;
    FBusy = true;
    ShowTestRunning(true);
    FHost.BeginBusy();
}

void TDeviceFrame::LeaveTestRunning()
{
    if (FHoldBusy || !FBusy)
        return;
    FBusy = false;
    ShowTestRunning(false);
    FHost.EndBusy();
}

void TDeviceFrame::StartReader(std::unique_ptr<TLinkWorker> reader, const TRebootWait &wait)
{
    // Posted once more, so that it comes after the reader's end of work
    // (its statuses, the busy state left, its slot cleared).
    TLinkWorker *worker = reader.get();
    connect(worker, &QThread::finished, this, [this, worker] {
        const TWorkResult result = worker->Result();
        QMetaObject::invokeMethod(this, [this, result] { OfferModelOfBanner(result); }, Qt::QueuedConnection);
    });
    CloseWaitWithBanner(*worker, wait);
    BarWrite();
    StartInSlot(FReadWorker, std::move(reader), &TDeviceFrame::EnterBusy, &TDeviceFrame::LeaveBusy);
    if (wait.Shown)
        FHost.ShowRebootWait(FReadWorker, wait.Message, wait.Seconds);
}

void TDeviceFrame::CloseWaitWithBanner(TLinkWorker &worker, const TRebootWait &wait)
{
    if (wait.Shown)
        connect(&worker, &TLinkWorker::BannerWaitEnded, this, [this] { FHost.CloseRebootWait(); });
}

void TDeviceFrame::OfferModelOfBanner(const TWorkResult &result)
{
    if (!IsIdle() || result.Kind != TWorkEnd::WrongDevice)
        return;
    const TDeviceModel *model = DeviceModelOfBanner(result.DeviceType);
    if (!model || model->Kind == FHost.DeviceKind())
        return;
    const QString question = QStringLiteral("Подключено устройство %1. Выбрать его?").arg(model->Caption);
    if (AskQuestion(FHost.Dialogs(), question))
        FHost.ChooseDevice(model->Kind);
}

void TDeviceFrame::StartWriter(std::unique_ptr<TLinkWorker> writer, const TRebootWait &wait)
{
    // After a write the device is read again before the next one.
    FWriteKeys = ChangedSettingKeys();
    CloseWaitWithBanner(*writer, wait);
    BarWrite();
    StartInSlot(FWriteWorker, std::move(writer), &TDeviceFrame::EnterBusy, &TDeviceFrame::LeaveBusy);
    if (wait.Shown)
        FHost.ShowRebootWait(FWriteWorker, wait.Message, wait.Seconds);
}

void TDeviceFrame::StartTest(std::unique_ptr<TLinkWorker> test)
{
    StartInSlot(FWriteWorker, std::move(test), &TDeviceFrame::EnterTestRunning,
                &TDeviceFrame::LeaveTestRunning);
}

void TDeviceFrame::StartInSlot(TWorkerSlot &slot, std::unique_ptr<TLinkWorker> worker,
                               void (TDeviceFrame::*enter)(), void (TDeviceFrame::*leave)())
{
    (this->*enter)();
    FHoldBusy = true;
    // Let the disabled look show before the wait.
    QCoreApplication::processEvents();
    StopReadWorker();
    // A worker still finishing (its last synchronous calls) is waited for,
    // so two workers never share the line.
    FWriteWorker.WaitUntilEmpty();
    FHoldBusy = false;
    // The frame leaves the busy state when its worker ends, whatever the
    // worker did before (a reader leaves it once its read is in, as its link
    // watch goes on). Connected before the slot's own end, so that whoever
    // waits for the slot finds the busy state already settled.
    connect(worker.get(), &QThread::finished, this, [this, leave] { (this->*leave)(); });
    connect(worker.get(), &TLinkWorker::ReadSettled, this, [this] {
        LeaveBusy();
        ReadSettled();
        ApplyLoadAfterRead();
    });
    slot.Hold(worker.get());
    worker.release()->StartSelfFreeing();
}

namespace {
QString ValueOf(const QList<TSettingsSection> &sections, const QString &key)
{
    for (const TSettingsSection &section : sections)
        for (const TNetworkSettingsFile::TValue &value : section.Values)
            if (value.Key.compare(key, Qt::CaseInsensitive) == 0)
                return value.Text;
    return QString();
}
} // namespace

void TDeviceFrame::NoteRead()
{
    FReadInForce = true;
    FKnownSettings = SettingsSections();
    TDeviceOperation read;
    read.Serial = DeviceSerial();
    read.Firmware = DeviceFirmware();
    read.Settings = FKnownSettings;
    FHost.RecordOperation(read);
}

void TDeviceFrame::NoteWrite(const TWriteOutcome &outcome)
{
    TDeviceOperation write;
    write.Write = true;
    write.Ok = outcome.Ok;
    if (!outcome.Ok)
        write.Status = outcome.Status;
    write.Serial = DeviceSerial();
    write.Firmware = DeviceFirmware();
    const QList<TSettingsSection> sent = SettingsSections();
    for (const QString &key : FWriteKeys)
        write.Changes << TDeviceOperation::TChange{key, ValueOf(FKnownSettings, key), ValueOf(sent, key)};
    if (outcome.Ok)
        FKnownSettings = sent;
    write.Settings = FKnownSettings;
    FHost.RecordOperation(write);
}

bool TDeviceFrame::WriteFollowsRead() const
{
    const TDeviceFamily *family = FamilyOfKind(Session().DeviceKind());
    return family && family->WatchesLink;
}

TNetworkSettingsFile TDeviceFrame::SettingsFile() const
{
    return TNetworkSettingsFile(Session().LoadSection(), FHost.Dialogs(), LoadedCaption());
}

// The window tells a failure that names its key by its reason alone.
QStringList TDeviceFrame::Load(const TIniFile &file, bool ports)
{
    bool failed = true;
    const auto show = qScopeGuard([this, &failed, ports] { ShowLoaded(failed, ports); });
    try {
        const QStringList notes = Session().Load(file, ports);
        failed = false;
        return notes;
    } catch (const TKeyedSettingsFailure &failure) {
        throw TSettingsFileFailure(failure.Reason());
    }
}

void TDeviceFrame::LoadSettings(const TIniFile &file)
{
    QStringList notes;
    SettingsFile().LoadFrom(file, [this, &file, &notes](const TNetworkSettingsFile::TSource &) {
        notes = Load(file, true);
    });
    ShowLoadWarnings(FHost.Dialogs(), notes);
}

void TDeviceFrame::LoadSettingsFile()
{
    QStringList notes;
    SettingsFile().Load([this, &notes](const TNetworkSettingsFile::TSource &source) {
        notes = Load(source.File(), false);
    });
    ShowLoadWarnings(FHost.Dialogs(), notes);
}

void TDeviceFrame::SaveSettingsFile()
{
    SettingsFile().Save(Session().Sections().value(0).Values);
}
