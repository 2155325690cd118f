/*
 * Renders a turn's outcome and the sections read from a device as a status line, INI text or JSON,
 * and saves settings to disk. The functions keep no state and work from their arguments alone.
 * SaveSettings takes both forms but uses one: JSON arrives already rendered, while INI is written
 * value by value from the sections.
 */
#include "cli/cli_texts.h"

#include "devices/common/ini_file.h"
#include "platform/system_error_text.h"

#include <QSaveFile>
#include <QJsonObject>

QString DeviceText(const QString &port, const QString &model, const TCliOutcome &outcome)
{
    QString text = port + QLatin1Char(' ') + model;
    // A turn that read no device has neither serial nor firmware, which leaves just the port and
    // model.
    if (!outcome.Serial.isEmpty())
        text += QStringLiteral(" S/N ") + outcome.Serial;
    if (!outcome.Firmware.isEmpty())
        text += QStringLiteral(", ПО ") + outcome.Firmware;
    return text;
}

QString ResultText(const TCliOutcome &outcome, bool verify)
{
    switch (outcome.Result) {
    case TCliResult::Ok:
        // With nothing changed, TCliSession returns before any write or read back, so "verified"
        // is not claimed even when verify is set.
        if (outcome.Changed.isEmpty())
            return QStringLiteral("изменений нет");
        return QStringLiteral("записано: ") + outcome.Changed.join(QStringLiteral(", "))
               + (verify ? QStringLiteral("; проверено") : QString());
    case TCliResult::Differs:
        return QStringLiteral("записано, но после записи отличаются: ")
               + outcome.Differing.join(QStringLiteral(", "));
    // The remaining results carry their explanation in Status; Differs needs its own case because
    // it leaves Status empty.
    default:
        return outcome.Status;
    }
}

QString IniText(const QList<TSettingsSection> &sections)
{
    QString text;
    for (const TSettingsSection &section : sections) {
        text += QLatin1Char('[') + section.Name + QStringLiteral("]\n");
        for (const TNetworkSettingsFile::TValue &value : section.Values)
            text += value.Key + QLatin1Char('=') + value.Text + QLatin1Char('\n');
    }
    return text;
}

QJsonObject SettingsJson(const QString &port, const QString &model, const TCliOutcome &outcome,
                         const QList<TSettingsSection> &sections)
{
    // QJsonObject sorts its keys, so the order can differ from IniText, which keeps the order of
    // the sections.
    QJsonObject settings;
    for (const TSettingsSection &section : sections) {
        QJsonObject values;
        for (const TNetworkSettingsFile::TValue &value : section.Values)
            values.insert(value.Key, value.Text);
        settings.insert(section.Name, values);
    }
    return QJsonObject{
        {QStringLiteral("port"), port},             {QStringLiteral("model"), model},
        {QStringLiteral("serial"), outcome.Serial}, {QStringLiteral("firmware"), outcome.Firmware},
        {QStringLiteral("settings"), settings},
    };
}

void SaveSettings(const QString &path, bool json, const QByteArray &jsonText, const QList<TSettingsSection> &sections)
{
    if (json) {
        // Passwords and PINs are in it, as in the INI file.
        QSaveFile file(path);
        // QSaveFile writes a temporary file and renames it on commit; the fallback writes the
        // target directly where the directory allows no new file.
        file.setDirectWriteFallback(true);
        // The order matters: KeepForOwner must succeed before the first byte of the secrets is
        // written, and commit runs only after a complete write.
        if (!file.open(QIODevice::WriteOnly) || !KeepForOwner(file, path) || file.write(jsonText) != jsonText.size()
            || !file.commit())
            throw TSettingsFileFailure(QStringLiteral("Файл %1 не записан: %2").arg(path, SystemErrorText(file.errorString())));
        return;
    }
    TIniFile file(path);
    for (const TSettingsSection &section : sections)
        for (const TNetworkSettingsFile::TValue &value : section.Values)
            file.WriteString(section.Name, value.Key, value.Text);
    // Called once, after the last value has been set.
    file.UpdateFile();
}
