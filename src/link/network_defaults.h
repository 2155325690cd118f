#pragma once

#include <QString>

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
