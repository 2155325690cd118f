#pragma once

#include "devices/common/device_family.h"
#include "link/meter_port.h"
#include "link/serial_link.h"
#include "link/worker_reports.h"

#include <QString>
#include <QVector>

// The records of T58-family controllers and the reading of device answers into them.

// Settings of a T58-family controller (T58, T58Lite, E29). Strings are the
// texts as exchanged with the device; -1 in an integer field means that no
// value has been read.
struct TSettingsT58
{
    QString Mdmid;
    QString Version;
    int MeterIndex1 = -1;
    int Profile1 = -1;
    int Speed1 = -1;
    int DataBits1 = -1;
    int StopBits1 = -1;
    QString Parity1;
    int MeterIndex2 = -1;
    int Profile2 = -1;
    int Speed2 = -1;
    int DataBits2 = -1;
    int StopBits2 = -1;
    QString Parity2;
    QString Apn;
    QString Server;
    QString Keepalive;
    QString Login;
    QString Password;
    QString CTimeout;
    QString TcpPort;
    QString DevMode;
    QString Wpwrup;
    QString Inittime;
    QString Pwrdntime;
    QString SmsPin;      // pending record only: PIN to write, "0" switches it off
    QString SmsPinState; // read record only: "ENABLED", "DISABLED" or "UNKNOWN"
    QString SimPin;      // pending record only
    QString SimPinState; // read record only: "ENABLED" or "DISABLED"
    QString ActPort;
    QString Monitor;

    bool operator==(const TSettingsT58 &other) const = default;
};

// Resetting a record means assigning this value.
extern const TSettingsT58 EmptySettingsT58;

// The operating modes as the device numbers them ("AT$DEVMODE") and as the
// frame's mode list orders them.
enum TDevModeT58 { dmOrtanNet = 0, dmClient = 1, dmServer = 2, dmModem = 3 };
inline QString DevModeText(TDevModeT58 mode) { return QString::number(mode); }

// Which settings the user changed since the last read; the writer sends a
// setting only when its flag is set. Order as the frame keeps them.
struct TChangeSetT58
{
    bool Port1 = false;
    bool Port2 = false;
    bool Apn = false;
    bool Server = false;
    bool Keepalive = false;
    bool Login = false;
    bool Password = false;
    bool CTimeout = false;
    bool TcpPort = false;
    bool DevMode = false;
    bool Wpwrup = false;
    bool Inittime = false;
    bool Pwrdntime = false;
    bool SmsPin = false;
    bool SimPin = false;
    bool ActPort = false;
    bool Monitor = false;

    // Both compare every flag, including any added later.
    bool operator==(const TChangeSetT58 &) const = default;
    bool Any() const { return *this != TChangeSetT58{}; }
};

struct TFirmwareVersion
{
    int Major = 0;
    int Minor = 0;
    int Build = 0;
    int Revision = 0;
};

// The version of the last controller read in this program run. Zero at
// start, replaced only by a read that parsed a version answer, never cleared.
// Readers take and keep it through KeptFirmwareVersion/KeepFirmwareVersion,
// since the command line reads several ports at once.
extern TFirmwareVersion FirmwareVersion;
TFirmwareVersion KeptFirmwareVersion();
void KeepFirmwareVersion(const TFirmwareVersion &version);

// -1, 0 or 1 as `version` is older than, equal to or newer than the
// reference firmware of `deviceType` (types 4 to 8). 1 means the device has
// its model's extended command set; the E29 (8) always has it. Other types
// give 0.
int CompareFirmware(const TFirmwareVersion &version, int deviceType);

// The version answer ("VERSION: 5.3.4724.26034") after its colon, read part
// by part: NotNumeric at the first part that is no decimal number, Short
// when the parts end before the fourth; `version` is set only for a
// complete one.
enum class TVersionAnswerT58 { Complete, Short, NotNumeric };
TVersionAnswerT58 ReadVersionT58(const QString &text, TFirmwareVersion &version);

// A profile number as the controller reports it; -1 when it is no decimal.
int ProfileNumberT58(const QString &text);

// Device types a read accepts for the controller chosen in the device menu
// (its device kind): T58 -> 4, T58Lite -> 5 or 6, E29 -> 8. Any other kind
// accepts no device at all.
QVector<int> AcceptedTypesT58(int deviceKind);
bool IsAcceptedT58(int deviceKind, int deviceType);

// One meter port's choices on the frame (sDevice1T58 or sDevice2T58 and the
// four port choices) as plain values.
using TPortChoiceT58 = TMeterPortValues;

// What a read learnt: the settings, the type the device turned out to be
// (type 6 may become 7 by its firmware) and its firmware against the
// reference of that type.
struct TReadT58
{
    TSettingsT58 Settings = EmptySettingsT58;
    int DeviceType = dtNone;
    int FirmwareCmp = 0;
};

// What a write sends, taken when the write is clicked: the frame stays busy
// until the write ends, so it cannot go stale.
struct TWriteInputT58
{
    TSettingsT58 Pending;
    TChangeSetT58 Changes;
    TSettingsT58 Read;
    TPortChoiceT58 Port1;
    TPortChoiceT58 Port2;
    int DeviceType = dtNone;

    bool operator==(const TWriteInputT58 &) const = default;
};
