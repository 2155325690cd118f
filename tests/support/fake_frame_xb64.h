#pragma once

#include "devices/xb64/async_xb64.h"
#include "link/meter_catalogue.h"

#include <QStringList>

// Stands in for the XB64 settings frame: keeps the records the workers hand
// over and remembers, in order, which frame operations they ran.
class TFakeFrameXB64 : public TFrameXB64Operations
{
public:
    QStringList Calls;
    TSettingsXB64 Read = EmptySettingsXB64;
    TSettingsXB64 Pending = EmptySettingsXB64;
    TChangeSetXB64 Changes;

    void SetPortChoiceEnabled(bool on) override
    {
        Calls << QStringLiteral("SetPortChoiceEnabled(%1)").arg(on);
    }
    void ShowPortSettings() override { Calls << QStringLiteral("ShowPortSettings"); }
    void ShowReadSettings() override { Calls << QStringLiteral("ShowReadSettings"); }
    void ResetChangeMarks() override { Calls << QStringLiteral("ResetChangeMarks"); }
    void LeaveBusy() override { Calls << QStringLiteral("LeaveBusy"); }
    void DisableWriteButton() override { Calls << QStringLiteral("DisableWriteButton"); }
    void DisablePortPanel() override { Calls << QStringLiteral("DisablePortPanel"); }
    void DisableNetworkPanel() override { Calls << QStringLiteral("DisableNetworkPanel"); }

    int CustomMeterIndex() const override { return DeviceCount - 1; }
    void SetReadSettings(const TSettingsXB64 &s) override { Read = s; }
    void SetPendingSettings(const TSettingsXB64 &s) override { Pending = s; }
    void SetChangeSet(const TChangeSetXB64 &c) override { Changes = c; }
};
