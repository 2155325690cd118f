#include "app/registry_recorder.h"

#include "devices/device_families.h"
#include "link/time_scale.h"

#include <ortandesk_version.h>

namespace {
// How often an unreachable registry is tried while the window waits.
const int kProbeMs = 30000;
} // namespace

void TRegistryRecordWriter::Add(const TRegistryRecord &record)
{
    // Created here and not in the constructor, which runs on the creating thread before the writer
    // is moved.
    if (!FRegistry)
        FRegistry = std::make_unique<TRegistry>(FLocation);
    QString error;
    const TRegistry::TOutcome outcome = FRegistry->Add(record, error);
    // As a plain int the outcome can be queued between threads without registering the enum as a
    // metatype.
    emit Added(int(outcome), error);
}

void TRegistryRecordWriter::Probe()
{
    if (!FRegistry)
        FRegistry = std::make_unique<TRegistry>(FLocation);
    QString error;
    emit Probed(FRegistry->SendSpool(error));
}

TRegistryRecorder::TRegistryRecorder()
{
    TRegistryLocation location;
    QString error;
    // A location not understood records nothing; the registry's window
    // tells why.
    if (!TRegistryLocation::FromEnvironment(location, error))
        location.Kind = TRegistryLocation::TKind::Off;
    TRegistryStore::SetUpForThreads();
    FWriter = new TRegistryRecordWriter(location);
    FWriter->moveToThread(&FThread);
    connect(&FThread, &QThread::finished, FWriter, &QObject::deleteLater);
    connect(FWriter, &TRegistryRecordWriter::Added, this, &TRegistryRecorder::Stored);
    connect(FWriter, &TRegistryRecordWriter::Probed, this, &TRegistryRecorder::Probed);
    FProbe.setInterval(TTimeScale::Scaled(kProbeMs));
    connect(&FProbe, &QTimer::timeout, this, [this] {
        QMetaObject::invokeMethod(FWriter, &TRegistryRecordWriter::Probe, Qt::QueuedConnection);
    });
    FThread.start();
}

// The empty blocking call is queued behind the earlier Add calls to the same writer, so it returns
// only after they have run. Calling quit() alone could end the event loop with records still
// queued. The count may also be non-zero just because answers are undelivered; then the call
// returns at once.
TRegistryRecorder::~TRegistryRecorder()
{
    // The records still queued are stored before the thread ends.
    if (FAwaited != 0)
        QMetaObject::invokeMethod(FWriter, [] {}, Qt::BlockingQueuedConnection);
    FThread.quit();
    // A QThread must not be destroyed while it still runs.
    FThread.wait();
}

TRegistryRecord TRegistryRecorder::RecordOf(const TDeviceOperation &operation, const QString &port, int deviceKind)
{
    TRegistryRecord record = TRegistryRecord::Made(QLatin1String(kOrtanDeskVersion));
    record.Port = port;
    // A kind without a model still gives a record, with the model left empty.
    const TDeviceModel *model = DeviceModelOfKind(deviceKind);
    record.Model = model ? model->Name : QString();
    // The switch has no serial number: it is known by its port.
    record.Serial = operation.Serial.isEmpty() ? port : operation.Serial;
    record.Firmware = operation.Firmware;
    record.Action = operation.Write ? QStringLiteral("write") : QStringLiteral("read");
    record.Result = operation.Ok ? QStringLiteral("ok") : QStringLiteral("failed");
    record.Status = operation.Status;
    for (const TSettingsSection &section : operation.Settings) {
        TRegistryRecord::TSection copy{section.Name, {}};
        for (const TNetworkSettingsFile::TValue &value : section.Values)
            copy.Values << TRegistryRecord::TValue{value.Key, value.Text};
        record.Configuration << copy;
    }
    for (const TDeviceOperation::TChange &change : operation.Changes)
        record.Changes << TRegistryRecord::TChange{change.Key, change.Before, change.After};
    return record;
}

void TRegistryRecorder::Record(const TDeviceOperation &operation, const QString &port, int deviceKind)
{
    // Counted before the record is queued, so Recording() is already true when this returns.
    ++FAwaited;
    // Blanked here already, so that no secret is queued between threads.
    const TRegistryRecord record = RecordOf(operation, port, deviceKind).Blanked();
    // FWriter as the context makes the call run on its thread. The lambda holds its own copy of
    // the record, because the local one is gone by then.
    QMetaObject::invokeMethod(FWriter, [writer = FWriter, record] { writer->Add(record); }, Qt::QueuedConnection);
}

void TRegistryRecorder::Stored(int outcome, const QString &error)
{
    --FAwaited;
    switch (TRegistry::TOutcome(outcome)) {
    case TRegistry::TOutcome::Stored:
    case TRegistry::TOutcome::Off:
        FLost.clear();
        Tell(QString());
        return;
    case TRegistry::TOutcome::Spooled:
        // A later record kept in the spool does not make up for one lost.
        Tell(FLost.isEmpty() ? TRegistry::SpooledText() : FLost, error);
        return;
    case TRegistry::TOutcome::Lost:
        FLost = TRegistry::LostText(error);
        Tell(FLost, error);
        return;
    }
}

void TRegistryRecorder::Probed(bool reached)
{
    // A record handed over meanwhile tells for itself.
    if (!reached || FAwaited != 0)
        return;
    FLost.clear();
    Tell(QString());
}

void TRegistryRecorder::Tell(const QString &text, const QString &why)
{
    // While the registry is out of reach it is tried now and then, so that
    // the message goes once it is back, without waiting for a record.
    if (text.isEmpty())
        FProbe.stop();
    else if (!FProbe.isActive())
        FProbe.start();
    emit Told(text, why);
}
