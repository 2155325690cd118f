#pragma once

#include "devices/t58/async_t58new.h"
#include "link/meter_catalogue.h"

#include <QStringList>

// Stands in for the settings frame as the T58 workers' listener: keeps what
// they report, and remembers the reports in order. Its records and port
// choices are what a write is given, as the frame's model would give them.
class TFakeReportsT58 : public TWorkerReports<TReadT58>
{
public:
    // "ReadProgress(port,custom)" (a port read, its line open for editing
    // when it runs the custom entry), "ReadDone", "WriteDone(ok)",
    // "LinkLost".
    QStringList Calls;
    TSettingsT58 Read = EmptySettingsT58; // as last reported, partly or whole
    TSettingsT58 Pending = EmptySettingsT58;
    TChangeSetT58 Changes;
    int FirmwareCmp = -2;
    int DeviceType = -1;
    TWriteOutcome Written;
    TPortChoiceT58 Ports[2];

    TFakeReportsT58()
    {
        for (TPortChoiceT58 &port : Ports)
            port.MeterCount = DeviceCount;
    }

    void ReadProgress(const TReadT58 &partial) override
    {
        const bool second = partial.Settings.MeterIndex2 >= 0;
        const int meter = second ? partial.Settings.MeterIndex2 : partial.Settings.MeterIndex1;
        Calls << QStringLiteral("ReadProgress(%1,%2)").arg(second ? 2 : 1).arg(meter == DeviceCount - 1);
        Read = partial.Settings;
        DeviceType = partial.DeviceType;
    }
    void ReadDone(const TReadT58 &read) override
    {
        Calls << QStringLiteral("ReadDone");
        Read = read.Settings;
        DeviceType = read.DeviceType;
        FirmwareCmp = read.FirmwareCmp;
    }
    void WriteDone(const TWriteOutcome &outcome) override
    {
        Calls << QStringLiteral("WriteDone(%1)").arg(outcome.Ok);
        Written = outcome;
    }
    void LinkLost() override { Calls << QStringLiteral("LinkLost"); }

    // What the frame hands a writer when the write is clicked.
    TWriteInputT58 WriteInput(int deviceType) const
    {
        return {Pending, Changes, Read, Ports[0], Ports[1], deviceType};
    }
};
