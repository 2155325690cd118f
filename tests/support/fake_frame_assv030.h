#pragma once

#include "devices/assv030/async_assv30.h"
#include "link/meter_catalogue.h"

#include <QStringList>

// Stands in for the ASSV030 settings frame: keeps the records the workers
// hand over and remembers, in order, which frame operations they ran.
class TFakeFrameAssv030 : public TFrameAssv030Operations
{
public:
    QStringList Calls;
    TSettingsASSV30 Read = EmptySettingsASSV030;
    TSettingsASSV30 Pending = EmptySettingsASSV030;
    TChangeSetAssv30 Changes;

    void SetPortChoiceEnabled(bool on) override
    {
        Calls << QStringLiteral("SetPortChoiceEnabled(%1)").arg(on);
    }
    void ShowPortSettings() override { Calls << QStringLiteral("ShowPortSettings"); }
    void ShowReadSettings() override { Calls << QStringLiteral("ShowReadSettings"); }
    void LeaveBusy() override { Calls << QStringLiteral("LeaveBusy"); }
    void DisableWriteButton() override { Calls << QStringLiteral("DisableWriteButton"); }
    void DisablePortsPanel() override { Calls << QStringLiteral("DisablePortsPanel"); }
    void DisableNetworkPanel() override { Calls << QStringLiteral("DisableNetworkPanel"); }
    void SetReadSettings(const TSettingsASSV30 &s) override { Read = s; }
    void SetPendingSettings(const TSettingsASSV30 &s) override { Pending = s; }
    void SetChangeSet(const TChangeSetAssv30 &c) override { Changes = c; }
    int MeterCount() const override { return DeviceCount; }
};
