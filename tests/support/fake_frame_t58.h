#pragma once

#include "devices/t58/async_t58new.h"
#include "link/meter_catalogue.h"
#include "support/report_recorder.h"

// The T58 workers' reports recorded, a port's progress named
// "ReadProgress(port,custom)" (its line open for editing when it runs the
// custom entry); Read holds what was last reported, partly or whole. Its
// records and port choices are what a write is given, as the frame's model
// would give them.
class TFakeReportsT58 : public TReportRecorder<TReadT58>
{
public:
    TSettingsT58 Pending = EmptySettingsT58;
    TChangeSetT58 Changes;
    TPortChoiceT58 Ports[2];

    TFakeReportsT58()
    {
        for (TPortChoiceT58 &port : Ports)
            port.MeterCount = DeviceCount;
    }

    void ReadProgress(const TReadT58 &partial) override
    {
        TReportRecorder::ReadProgress(partial);
        Read.Settings = partial.Settings;
        Read.DeviceType = partial.DeviceType;
    }

    // What the frame hands a writer when the write is clicked.
    TWriteInputT58 WriteInput(int deviceType) const
    {
        return {Pending, Changes, Read.Settings, Ports[0], Ports[1], deviceType};
    }

protected:
    QString ProgressCall(const TReadT58 &partial) const override
    {
        const bool second = partial.Settings.MeterIndex2 >= 0;
        const int meter = second ? partial.Settings.MeterIndex2 : partial.Settings.MeterIndex1;
        return QStringLiteral("ReadProgress(%1,%2)").arg(second ? 2 : 1).arg(meter == DeviceCount - 1);
    }
};
