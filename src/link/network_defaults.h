#pragma once

#include "link/setting_rules.h"

#include <QMap>
#include <QString>
#include <optional>

class QSettings;

// The default network profile for the GSM modem and adapter firmware
// sequences: built in ("ortan"), or "custom" from the system profile. The
// main window reads it once at start; workers take a copy when created.
struct TNetworkDefaults
{
    QString Mode;
    QString Apn;
    QString KeepAlive;
    QString Server1;
    QString Server2;
    QString Login;
    QString Password;
    QString TcpPort;
};

// The profile's values by name; empty for a profile that holds none or
// cannot be read as a whole.
using TProfileValues = QMap<QString, QString>;
TProfileValues ReadProfileValues(QSettings &profile);
// The unnamed default value ("Default") chooses built-in ("ortan" or empty)
// or custom values; the server addresses come back zero-padded.
TNetworkDefaults NetworkDefaultsFrom(const TProfileValues &values);
// Both steps.
TNetworkDefaults LoadNetworkDefaults(QSettings &profile);
TNetworkDefaults BuiltInNetworkDefaults();
// The profile of this installation (the system's "OrtanDesk/System" key),
// as the window and the command line read it at start.
TNetworkDefaults SystemNetworkDefaults();
// The refusal of a profile value that the GSM modems' write could not send
// as one value: the APN, the servers, the login and the password go between
// double quotes, the TCP port as it is (the password's refusal does not show
// it). None when every value fits.
std::optional<TValueVerdict> JudgeNetworkDefaults(const TNetworkDefaults &defaults);
// 10.1.20.5 becomes 010.001.020.005; anything but four decimal parts
// (a host name, say) is kept as it is.
QString NormaliseServer(const QString &server);
