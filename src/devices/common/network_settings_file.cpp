#include "devices/common/network_settings_file.h"

#include "devices/common/ini_file.h"
#include "devices/common/user_dialogs.h"
#include "link/setting_rules.h"

#include <optional>

namespace {
const char kSaved[] = "Настройки успешно сохранены!";
const char kLoaded[] = "Настройки успешно загружены!";
const char kNoSettings[] = "В файле конфигурации не обнаружены настройки";

// Opening the file is where an unreadable file shows up; it is reported the
// same way as every other failure of the flow rather than left to escape
// into the event loop, which Qt does not allow.
std::optional<TIniFile> OpenFile(TUserDialogs &dialogs, const QString &path)
{
    try {
        return TIniFile(path);
    } catch (const TSettingsFileFailure &failure) {
        ShowErrorMessage(dialogs, failure.Text());
        return std::nullopt;
    }
}
} // namespace

QString TNetworkSettingsFile::NoSettingsText()
{
    return QString::fromUtf8(kNoSettings);
}

QString TNetworkSettingsFile::TSource::String(const QString &key) const
{
    if (!FFile.HoldsText(FSection, key))
        throw TSettingsFileFailure(
            QStringLiteral("Значение %1 не является текстом UTF-8 и не может быть загружено").arg(key));
    return FFile.ReadString(FSection, key);
}

QString TNetworkSettingsFile::TSource::Text(const QString &key) const
{
    const QString text = String(key);
    if (HoldsLineEnd(text))
        throw TSettingsFileFailure(
            QStringLiteral("Значение %1 содержит управляющие символы и не может быть загружено").arg(key));
    return text;
}

bool TNetworkSettingsFile::TSource::Bool(const QString &key) const
{
    return FFile.ReadBool(FSection, key);
}

TNetworkSettingsFile::TOutcome TNetworkSettingsFile::Save(const QList<TValue> &values) const
{
    const QString path = FDialogs.ChooseFile(TFileDialogKind::Save);
    // An empty path means that no file was chosen. The save ends without a message, as nothing was
    // attempted.
    if (path.isEmpty())
        return TOutcome::Cancelled;
    return SaveTo(path, values);
}

TNetworkSettingsFile::TOutcome TNetworkSettingsFile::Load(const TApply &apply) const
{
    const QString path = FDialogs.ChooseFile(TFileDialogKind::Open);
    if (path.isEmpty())
        return TOutcome::Cancelled;
    return LoadFrom(path, apply);
}

TNetworkSettingsFile::TOutcome TNetworkSettingsFile::SaveTo(const QString &path,
                                                           const QList<TValue> &values) const
{
    std::optional<TIniFile> file = OpenFile(FDialogs, path);
    if (!file)
        return TOutcome::Failed;
    try {
        // UpdateFile follows the last value inside the same try block, so a failure at either step
        // is told as an error and the success message is reached only once both are through.
        for (const TValue &value : values)
            file->WriteString(FSection, value.Key, value.Text);
        file->UpdateFile();
    } catch (const TSettingsFileFailure &failure) {
        ShowErrorMessage(FDialogs, failure.Text());
        return TOutcome::Failed;
    }
    ShowInformationMessage(FDialogs, QString::fromUtf8(kSaved));
    return TOutcome::Done;
}

TNetworkSettingsFile::TOutcome TNetworkSettingsFile::LoadFrom(const QString &path,
                                                             const TApply &apply) const
{
    const std::optional<TIniFile> file = OpenFile(FDialogs, path);
    if (!file)
        return TOutcome::Failed;
    return LoadFrom(*file, apply);
}

TNetworkSettingsFile::TOutcome TNetworkSettingsFile::LoadFrom(const TIniFile &file, const TApply &apply) const
{
    if (!file.SectionExists(FSection)) {
        ShowWarningMessage(FDialogs, NoSettingsText());
        return TOutcome::NoSettings;
    }
    try {
        apply(TSource(file, FSection));
    } catch (const TSettingsFileFailure &failure) {
        ShowErrorMessage(FDialogs, failure.Text());
        return TOutcome::Failed;
    }
    if (FLoadedCaption == TLoadedCaption::Information)
        ShowInformationMessage(FDialogs, QString::fromUtf8(kLoaded));
    else
        FDialogs.ShowMessage(TMessageKind::Information, QString(), QString::fromUtf8(kLoaded));
    return TOutcome::Done;
}
