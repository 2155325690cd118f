// The main window's part in the device registry: the frames' reads and
// writes recorded, and a recorded configuration loaded into its frame.
#include "app/main.h"

#include "app/registry_recorder.h"
#include "devices/common/device_frame.h"
#include "devices/device_families.h"
#include "devices/common/ini_file.h"
#include "devices/common/user_dialogs.h"

#include <QAction>
#include <QActionGroup>

namespace {
const char kLoadAfterRead[] = "Настройки записи будут применены после чтения настроек устройства: "
                              "нажмите «Определение настроек».";

QString ValueOf(const QList<TSettingsSection> &sections, const QString &section, const QString &key)
{
    for (const TSettingsSection &shown : sections)
        if (shown.Name.compare(section, Qt::CaseInsensitive) == 0)
            for (const TNetworkSettingsFile::TValue &value : shown.Values)
                if (value.Key.compare(key, Qt::CaseInsensitive) == 0)
                    return value.Text;
    return QString();
}

// `configuration` applied to `frame` as a settings file of the same values;
// empty when done, else why not.
QString ApplyRecorded(TDeviceFrame &frame, const QList<TRegistryRecord::TSection> &configuration)
{
    // Secrets were never recorded: the frame's own values stand in for
    // them, so that the device keeps its own.
    const QList<TSettingsSection> shown = frame.SettingsSections();
    TIniFile file{QString()};
    try {
        for (const TRegistryRecord::TSection &section : configuration)
            for (const TRegistryRecord::TValue &value : section.Values) {
                const bool secret =
                    value.Text == QLatin1String(kRegistryBlanked) || TRegistryRecord::IsSecretKey(value.Key);
                file.WriteString(section.Name, value.Key,
                                 secret ? ValueOf(shown, section.Name, value.Key) : value.Text);
            }
    } catch (const TSettingsFileFailure &failure) {
        return failure.Text();
    }
    frame.LoadSettings(file);
    return QString();
}
} // namespace

void TForm1::RecordOperation(const TDeviceOperation &operation)
{
    FRecorder->Record(operation, FLink->PortName, FDeviceKind);
}

bool TForm1::RegistryRecording() const
{
    return FRecorder->Recording();
}

QString TForm1::LoadRecord(const TRegistryRecord &record)
{
    const TDeviceModel *model = DeviceModelOfName(record.Model);
    const int kind = model ? model->Kind : -1;
    QAction *item = nullptr;
    for (QAction *action : FDeviceGroup->actions())
        if (action->data().toInt() == kind)
            item = action;
    if (!item)
        return QStringLiteral("Модель %1 программе не известна").arg(record.Model);
    if (record.Configuration.isEmpty())
        return QStringLiteral("Запись не содержит настроек");
    if (TDeviceFrame *frame = FrameOfKind(FDeviceKind); frame && frame->IsBusy())
        return QStringLiteral("Идет обмен с устройством: загрузите запись после него");
    if (kind != FDeviceKind) {
        // As the user's click: it asks before unwritten changes are dropped.
        item->trigger();
        if (kind != FDeviceKind)
            return QStringLiteral("Устройство %1 не выбрано: изменения в окне сохранены").arg(item->text());
    }
    TDeviceFrame *frame = FrameOfKind(kind);
    const QList<TRegistryRecord::TSection> configuration = record.Configuration;
    // A frame whose write follows a read judges the values against the
    // device's, and keeps the device's own secrets: without a read in force
    // it has neither, so the record waits for the next read.
    if (!frame->MayWrite()) {
        frame->LoadAfterRead([this, frame, configuration] {
            const QString why = ApplyRecorded(*frame, configuration);
            if (!why.isEmpty())
                ShowErrorMessage(*FDialogs, why);
        });
        ShowInformationMessage(*FDialogs, QString::fromUtf8(kLoadAfterRead));
        return QString();
    }
    return ApplyRecorded(*frame, configuration);
}
