#pragma once

#include "devices/common/device_family.h"
#include "link/meter_catalogue.h"
#include "link/meter_port.h"
#include "link/worker_reports.h"

#include <QString>

// The records of the XB64 radio modem and the reading of device answers into them.

// Settings of the XB64 radio modem: its radio part and the serial settings
// of its interface port. -1 in an integer field means that no value has been
// read (the power has no such value: 0 stands for none).
struct TSettingsXB64
{
    QString Mdmid;
    QString Version;
    QString Mode;     // "ROUTER", "CANPROXY" or "RS485"
    int Channel = -1; // 1 to 53
    int Power = 0;    // dBm, -16 to 14
    QString NetKey;
    int MeterIndex = 0; // item of the frame's meter list
    int Speed = -1;
    int DataBits = -1;
    int StopBits = -1;
    QString Parity; // as the device reports it ("N")

    bool operator==(const TSettingsXB64 &) const = default;
};

// Resetting a record means assigning this value.
extern const TSettingsXB64 EmptySettingsXB64;

// Which settings the user changed since the last read; the writer sends a
// setting only when its flag is set.
struct TChangeSetXB64
{
    bool Mode = false;
    bool Channel = false;
    bool Power = false;
    bool Key = false;
    bool Port = false;

    // Both look at every flag, including any added later.
    bool operator==(const TChangeSetXB64 &) const = default;
    bool Any() const { return *this != TChangeSetXB64{}; }
};

// The values of the modem's answers after their colon, as the record takes
// them: a value that is no decimal number (or none that fits an int) reads
// as -1, the power as 0. The port line is read by ReadPortLine.
int ReadChannelXB64(const QString &text);
int ReadPowerXB64(const QString &text);

// What a read of the modem yields: its settings. The port line comes in
// first (ReadProgress), the whole record once every query is answered.
struct TReadXB64
{
    TSettingsXB64 Settings;

    bool operator==(const TReadXB64 &) const = default;
};

// What a write sends, taken when the write is clicked: the frame stays busy
// until the write ends, so it cannot go stale.
struct TWriteInputXB64
{
    TSettingsXB64 Pending;
    TChangeSetXB64 Changes;
    QString PortString; // argument of "AT$PORT1=", composed from the port choices
};
