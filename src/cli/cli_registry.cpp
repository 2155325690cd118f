/*
 * Turns the outcome of a device's turn into registry records, and a stored record back into
 * settings for a write. RecordRead and RecordWrite build records with Made() and hand them to
 * Add(), which tells the user when a record was spooled or lost and remembers a loss for the exit
 * status. Restore goes the other way: it finds a record by its reference, checks that it fits the
 * device and model, and rebuilds a settings file from it.
 */
#include "cli/cli_registry.h"

#include "cli/cli_display.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>

namespace {
TRegistryLocation LocationOf(const QString &option)
{
    TRegistryLocation location;
    QString error;
    const bool parsed = option.isNull() ? TRegistryLocation::FromEnvironment(location, error)
                                        : TRegistryLocation::Parse(option, location, error);
    if (!parsed)
        throw TSettingsFileFailure(error);
    return location;
}

QList<TRegistryRecord::TSection> RecordSections(const QList<TSettingsSection> &sections)
{
    QList<TRegistryRecord::TSection> recorded;
    for (const TSettingsSection &section : sections) {
        TRegistryRecord::TSection copy{section.Name, {}};
        for (const TNetworkSettingsFile::TValue &value : section.Values)
            copy.Values << TRegistryRecord::TValue{value.Key, value.Text};
        recorded << copy;
    }
    return recorded;
}

// The changed keys with their values as read and as written.
QList<TRegistryRecord::TChange> ChangesOf(const TCliOutcome &outcome)
{
    QList<TRegistryRecord::TChange> changes;
    for (const QString &key : outcome.Changed) {
        TRegistryRecord::TChange change{key, {}, {}};
        // Keys are compared without regard to case and across all sections, and the last match
        // wins. A key missing from one side leaves that side's text empty, so a setting found only
        // in the written sections has no Before text.
        const auto find = [&](const QList<TSettingsSection> &sections, QString &text) {
            for (const TSettingsSection &section : sections)
                for (const TNetworkSettingsFile::TValue &value : section.Values)
                    if (value.Key.compare(key, Qt::CaseInsensitive) == 0)
                        text = value.Text;
        };
        find(outcome.Sections, change.Before);
        find(outcome.Written, change.After);
        changes << change;
    }
    return changes;
}
} // namespace

int ExitStatusWithLostRecord(int status)
{
    const int worse[] = {ExitStatus(TCliResult::Interrupted), ExitStatus(TCliResult::BadSettings),
                         ExitStatus(TCliResult::Failed)};
    return std::find(std::begin(worse), std::end(worse), status) != std::end(worse) ? status : kExitRecordLost;
}

TCliRegistry::TCliRegistry(const QString &option) : FRegistry(LocationOf(option)), FTell(PrintError) {}

TRegistryRecord TCliRegistry::Made(const QString &port, const QString &model, const TCliOutcome &outcome) const
{
    TRegistryRecord record = TRegistryRecord::Made(QCoreApplication::applicationVersion());
    record.Port = port;
    record.Model = model;
    // The switch has no serial number: it is known by its port.
    record.Serial = outcome.Serial.isEmpty() ? port : outcome.Serial;
    record.Firmware = outcome.Firmware;
    return record;
}

void TCliRegistry::Add(const TRegistryRecord &record)
{
    QString error;
    switch (FRegistry.Add(record, error)) {
    case TRegistry::TOutcome::Stored:
    case TRegistry::TOutcome::Off: return;
    case TRegistry::TOutcome::Spooled:
        FTell(TRegistry::SpooledText() + QStringLiteral(" (%1)\n").arg(error));
        return;
    case TRegistry::TOutcome::Lost:
        // The loss is kept for the life of this object: a later record that is stored does not
        // clear it. A spooled record is told to the user but does not count as lost.
        FLost = true;
        FTell(TRegistry::LostText(error) + QLatin1Char('\n'));
        return;
    }
}

void TCliRegistry::RecordRead(const QString &port, const QString &model, const TCliOutcome &outcome)
{
    if (outcome.Sections.isEmpty())
        return;
    TRegistryRecord record = Made(port, model, outcome);
    record.Action = QStringLiteral("read");
    // The result is fixed because sections stand for a completed read, whatever else went wrong in
    // the turn, such as a settings file that could not be saved.
    record.Result = QStringLiteral("ok");
    record.Configuration = RecordSections(outcome.Sections);
    Add(record);
}

void TCliRegistry::RecordWrite(const QString &port, const QString &model, const TCliOutcome &outcome, bool verify)
{
    // Only a device that was read has something to record.
    if (outcome.Sections.isEmpty())
        return;
    TRegistryRecord write = Made(port, model, outcome);
    write.Action = QStringLiteral("write");
    write.Result = outcome.WriteDone ? QStringLiteral("ok") : QStringLiteral("failed");
    if (!outcome.WriteDone)
        write.Status = outcome.Status;
    // After a write that was not done, the configuration recorded is the one read beforehand, as
    // the new one cannot be taken for what the device holds. The changes still list the intended
    // values.
    write.Configuration = RecordSections(outcome.WriteDone ? outcome.Written : outcome.Sections);
    write.Changes = ChangesOf(outcome);
    Add(write);
    // The check gets a record of its own, so a write that went through but read back differently
    // leaves two: write "ok" and verify "failed". With nothing changed there is no second record.
    if (!verify || !outcome.WriteDone || outcome.Changed.isEmpty())
        return;
    TRegistryRecord check = Made(port, model, outcome);
    check.Action = QStringLiteral("verify");
    check.Result = outcome.Result == TCliResult::Ok ? QStringLiteral("ok") : QStringLiteral("failed");
    if (outcome.Result == TCliResult::Differs)
        check.Status = QStringLiteral("после записи отличаются: ") + outcome.Differing.join(QStringLiteral(", "));
    else if (outcome.Result != TCliResult::Ok)
        check.Status = outcome.Status;
    check.Configuration = RecordSections(outcome.ReadBack);
    Add(check);
}

TCliSettings TCliRegistry::Restore(const QString &reference, const QString &model, const QStringList &sets,
                                   const TFamilySession &keys)
{
    QString serial = reference;
    QString id;
    // A serial number may hold "@" itself: only what can be a record's id
    // (or the beginning of one) after the last one chooses a record.
    const qsizetype at = reference.lastIndexOf(QLatin1Char('@'));
    static const QRegularExpression idLike(QStringLiteral("^[0-9A-Fa-f-]+$"));
    // "AB12@3f2a" gives serial number AB12 and record 3f2a. In "AB@XY" the tail is not made of
    // hexadecimal digits and hyphens, so the whole text stays the serial number, as it does when
    // nothing follows the "@".
    if (at >= 0 && idLike.match(reference.mid(at + 1)).hasMatch()) {
        serial = reference.left(at);
        id = reference.mid(at + 1);
    }
    QString error;
    TRegistryStore *store = FRegistry.Store(error);
    if (!store)
        throw TSettingsFileFailure(QStringLiteral("Реестр недоступен: %1").arg(error));
    QString refusal;
    const std::optional<TRegistryRecord> record =
        id.isEmpty() ? store->LastGood(serial, model, error) : store->NamedRecord(id, refusal, error);
    // Errors are tested first, so that a registry that could not be searched is not reported as
    // one without the record.
    if (!error.isEmpty())
        throw TSettingsFileFailure(QStringLiteral("Реестр недоступен: %1").arg(error));
    if (!record && !refusal.isEmpty())
        throw TSettingsFileFailure(refusal);
    // A record chosen by its id is looked up without the serial number or model, so both are
    // compared here and below; otherwise one device's settings could go to another.
    if (!record || record->Serial != serial)
        throw TSettingsFileFailure(
            id.isEmpty() ? QStringLiteral("В реестре нет удачной записи устройства %1 модели %2").arg(serial, model)
                         : QStringLiteral("В реестре нет записи %1 устройства %2").arg(id, serial));
    if (record->Model != model)
        throw TSettingsFileFailure(QStringLiteral("Запись %1 относится к модели %2, а не %3")
                                       .arg(record->Id, record->Model, model));
    if (record->Configuration.isEmpty())
        throw TSettingsFileFailure(QStringLiteral("Запись %1 не содержит настроек").arg(record->Id));
    TIniFile file{QString()};
    QStringList deviceKeys;
    for (const TRegistryRecord::TSection &section : record->Configuration)
        for (const TRegistryRecord::TValue &value : section.Values) {
            // Either sign is enough: a value stored blanked, or a key that counts as secret even
            // if its text is in the record. Just the key's name is passed on, so neither the blank
            // mark nor a secret is written into the file as a setting.
            if (value.Text == QLatin1String(kRegistryBlanked) || TRegistryRecord::IsSecretKey(value.Key))
                deviceKeys << value.Key;
            else
                file.WriteString(section.Name, value.Key, value.Text);
        }
    return TCliSettings(file, deviceKeys, sets, keys);
}
