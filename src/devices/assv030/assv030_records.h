#pragma once

#include "devices/common/device_family.h"
#include "link/meter_port.h"

#include <QString>

// Settings of the "Взлет АССВ030" adapter in its core firmware, as texts
// exchanged with the adapter. The settings model keeps two of them (as
// read, and pending for the write); a pending field is empty while its
// setting is unchanged.
struct TSettingsASSV30
{
    QString Mdmid;
    QString Version;    // "Ошибка" when the adapter's answer is too short
    int MeterIndex = 0; // item of the meter list: 0 the prompt, last the custom entry
    QString Profile;
    QString Speed;
    QString DataBits;
    QString Parity;
    QString StopBits;
    QString Apn;
    QString Server1;
    QString Keepalive;
    QString Login;
    QString Password;
    QString CTimeout;
    QString SimPin;      // pending record only: PIN to write, "0" switches it off
    QString SimPinState; // read record only: "ENABLED", "DISABLED" or "UNKNOWN"
    QString Abonent;     // +7(DDD)DDD-DD-DD
    QString AbonServer;  // DDD.DDD.DDD.DDD
    QString AbonTime;

    bool operator==(const TSettingsASSV30 &) const = default;
};

// Resetting a record means assigning this value.
inline const TSettingsASSV30 EmptySettingsASSV030{};

// What a read of the adapter learns: its record holds the version and the
// meter item the read chose as well, so the read is the record.
using TReadAssv30 = TSettingsASSV30;

// Which settings the user changed since the last read; the writer sends a
// setting only when its flag is set.
struct TChangeSetAssv30
{
    bool Mdmid = false;
    bool Port = false;
    bool Apn = false;
    bool Server = false;
    bool Keepalive = false;
    bool Login = false;
    bool Password = false;
    bool CTimeout = false;
    bool SimPin = false;
    bool Abonent = false;
    bool AbonServer = false;
    bool AbonTime = false;

    // Both look at every flag, including any added later.
    bool operator==(const TChangeSetAssv30 &) const = default;
    bool Any() const { return *this != TChangeSetAssv30{}; }
};

// The interface port's meter choice and line choices, as plain values.
using TPortChoiceAssv30 = TMeterPortValues;

// What a write sends, taken from the settings model when the write starts:
// the frame stays busy until the write ends, so it cannot go stale.
struct TWriteInputAssv30
{
    TSettingsASSV30 Pending;
    TChangeSetAssv30 Changes;
    TSettingsASSV30 Read; // its login and password are written back
    TPortChoiceAssv30 Port;
};
