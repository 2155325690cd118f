#pragma once

#include "cli/cli_session.h"
#include "cli/cli_settings.h"
#include "registry/registry.h"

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

    void RecordRead(const QString &port, const QString &model, const TCliOutcome &outcome);
    void RecordWrite(const QString &port, const QString &model, const TCliOutcome &outcome, bool verify);

    // The settings of `reference` (SERIAL, or SERIAL@RECORD) for a write
    // of `model`: the device's last good configuration or the one chosen,
    // without its secrets, which the device keeps. Raises
    // TSettingsFileFailure when there is no such record or no registry.
    TCliSettings Restore(const QString &reference, const QString &model, const QStringList &sets,
                         const TCliFamily &keys);

    TRegistry &Registry() { return FRegistry; }

private:
    TRegistryRecord Made(const QString &port, const QString &model, const TCliOutcome &outcome) const;
    void Add(const TRegistryRecord &record);

    TRegistry FRegistry;
};
