#pragma once

#include "devices/common/family_session.h"
#include "devices/common/ini_file.h"

#include <QPair>
#include <optional>

// The KEY=VALUE lines of `text` (what --set-stdin reads from the standard
// input) as --set takes them: empty lines skipped, a CR before the line
// break dropped. Raises TSettingsFileFailure for text that is no UTF-8 or
// larger than a settings file may be.
QStringList SetsFromText(const QByteArray &text);
// What a refusal shows of a KEY=VALUE given: the key alone, since the value
// may be a secret; the whole text when it has no "=".
QString ShownSet(const QString &set);
// The keys of `sets` that name secrets (TSecretTable::IsSecretKey), each
// once: given with --set they stand in the process list for every local
// user while the program runs.
QStringList SecretKeysOf(const QStringList &sets);

// What a write is to set: a settings file (--settings) and single values
// (--set KEY=VALUE) over it, both over the device's own settings as read:
// a file changes the keys it holds and --set the keys it names, and the
// device keeps the rest.
class TCliSettings
{
public:
    // Raises TSettingsFileFailure for an unreadable file, a --set without
    // "=" or with a key the family has not (`keys` is any adapter of it).
    TCliSettings(const QString &path, const QStringList &sets, const TFamilySession &keys);
    // The same over a file made in memory (a recorded configuration); the
    // `deviceKeys` (secrets the record does not hold) keep the device's own
    // values.
    TCliSettings(const TIniFile &file, const QStringList &deviceKeys, const QStringList &sets,
                 const TFamilySession &keys);

    // Refuses, before the device is touched, what no device would take.
    void Check(const TFamilySession &family) const;
    // The file to apply to the device read by `family`.
    TIniFile For(const TFamilySession &family) const;

private:
    void AddSets(const QStringList &sets, const TFamilySession &keys);
    void ApplySets(TIniFile &file) const;

    std::optional<TIniFile> FFile;
    QStringList FDeviceKeys;
    struct TSet
    {
        QString Section, Key, Value;
    };
    QList<TSet> FSets;
};
