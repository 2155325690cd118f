#pragma once

#include "devices/common/network_settings_file.h"

#include <QList>
#include <QString>

// One section of a family's settings file with its values in the order a
// save writes them.
struct TSettingsSection
{
    QString Name;
    QList<TNetworkSettingsFile::TValue> Values;
};

// A read or a write of a frame's device as the window hands it to the
// device registry: what the device is, its settings as the family's
// settings file holds them and, for a write, what it changed. Secrets are
// still in it: the registry blanks them before anything is kept.
struct TDeviceOperation
{
    struct TChange
    {
        QString Key;
        QString Before;
        QString After;
    };

    bool Write = false;
    bool Ok = true;
    QString Status; // the failing status text
    QString Serial;
    QString Firmware;
    // A read: as read. A write: as it left the device, or as known before
    // it when it failed.
    QList<TSettingsSection> Settings;
    QList<TChange> Changes;
};
