#pragma once

#include "devices/t58/async_t58new.h"
#include "link/meter_catalogue.h"

#include <QStringList>

// Stands in for the settings frame: keeps the records the workers hand over
// and remembers, in order, which frame operations they ran.
class TFakeFrameT58 : public TFrameT58Operations
{
public:
    QStringList Calls;
    TSettingsT58 Read = EmptySettingsT58;
    TSettingsT58 Pending = EmptySettingsT58;
    TChangeSetT58 Changes;
    int FirmwareCmp = -2;
    int DeviceType = -1;
    TPortChoiceT58 Ports[2];

    TFakeFrameT58()
    {
        for (TPortChoiceT58 &port : Ports)
            port.MeterCount = DeviceCount;
    }

    void ResetPortChoice() override { Calls << QStringLiteral("ResetPortChoice"); }
    void EnterBusy() override { Calls << QStringLiteral("EnterBusy"); }
    void LeaveBusy() override { Calls << QStringLiteral("LeaveBusy"); }
    void SetPort1ChoiceEnabled(bool on) override
    {
        Calls << QStringLiteral("SetPort1ChoiceEnabled(%1)").arg(on);
    }
    void ShowPort1Settings() override { Calls << QStringLiteral("ShowPort1Settings"); }
    void SetPort2ChoiceEnabled(bool on) override
    {
        Calls << QStringLiteral("SetPort2ChoiceEnabled(%1)").arg(on);
    }
    void ShowPort2Settings() override { Calls << QStringLiteral("ShowPort2Settings"); }
    void ShowReadSettings() override { Calls << QStringLiteral("ShowReadSettings"); }
    void ResetChangeMarks() override { Calls << QStringLiteral("ResetChangeMarks"); }
    void DisableWriteButton() override { Calls << QStringLiteral("DisableWriteButton"); }
    void DisablePortsPanel() override { Calls << QStringLiteral("DisablePortsPanel"); }
    void DisableNetworkPanel() override { Calls << QStringLiteral("DisableNetworkPanel"); }

    TSettingsT58 ReadSettings() const override { return Read; }
    void SetReadSettings(const TSettingsT58 &s) override { Read = s; }
    TSettingsT58 PendingSettings() const override { return Pending; }
    void SetPendingSettings(const TSettingsT58 &s) override { Pending = s; }
    TChangeSetT58 ChangeSet() const override { return Changes; }
    void SetChangeSet(const TChangeSetT58 &c) override { Changes = c; }
    void SetFirmwareCmp(int c) override { FirmwareCmp = c; }
    void SetDeviceType(int type) override { DeviceType = type; }
    // What the frame hands a writer when the write is clicked.
    TWriteInputT58 WriteInput(int deviceType) const
    {
        return {Pending, Changes, Read, Ports[0], Ports[1], deviceType};
    }
    TPortChoiceT58 PortChoice(int port) const override { return Ports[port - 1]; }
};
