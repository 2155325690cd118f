#pragma once

#include "cli/cli_session.h"
#include "cli/cli_settings.h"
#include "registry/registry.h"

#include <functional>

// The exit status of a command that lost a device's record (one neither
// stored nor spooled).
inline constexpr int kExitRecordLost = 5;
// The exit status of a command whose device work ended with `status` and
// that lost a record: the device work's own when it is worse (130
// interrupted, 2 settings refused, 1 a device failed, perhaps half
// written), else kExitRecordLost: a port that did not open (3) or a device
// that did not answer (4) made no record, and a bench must hear first of
// the device whose history is gone.
int ExitStatusWithLostRecord(int status);

// The command line's records in the device registry: each read, write and
// verify of a device, made from the turn's outcome, and a recorded
// configuration brought back as a settings file.
class TCliRegistry
{
public:
    // `option` is --registry's value; without it ORTANDESK_REGISTRY or the
    // default file. Raises TSettingsFileFailure for a location not
    // understood.
    explicit TCliRegistry(const QString &option);

    // Where what becomes of a record is told (the standard error unless
    // set).
    void SetTeller(std::function<void(const QString &)> tell) { FTell = std::move(tell); }

    void RecordRead(const QString &port, const QString &model, const TCliOutcome &outcome);
    void RecordWrite(const QString &port, const QString &model, const TCliOutcome &outcome, bool verify);

    // The settings of `reference` (SERIAL, or SERIAL@RECORD) for a write
    // of `model`: the device's last good configuration or the one chosen,
    // without its secrets, which the device keeps. Raises
    // TSettingsFileFailure when there is no such record or no registry.
    TCliSettings Restore(const QString &reference, const QString &model, const QStringList &sets,
                         const TFamilySession &keys);

    TRegistry &Registry() { return FRegistry; }
    // Whether a record could be neither stored nor spooled.
    bool RecordLost() const { return FLost; }
    // The command's exit status after device work that ended with `status`.
    int ExitStatus(int status) const { return FLost ? ExitStatusWithLostRecord(status) : status; }

private:
    TRegistryRecord Made(const QString &port, const QString &model, const TCliOutcome &outcome) const;
    void Add(const TRegistryRecord &record);

    TRegistry FRegistry;
    std::function<void(const QString &)> FTell;
    bool FLost = false;
};
