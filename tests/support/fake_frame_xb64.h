#pragma once

#include "devices/xb64/async_xb64.h"
#include "link/meter_catalogue.h"

#include <QStringList>

// Stands in for the XB64 settings frame: keeps what the workers report and
// remembers, in order, which reports they made.
class TFakeFrameXB64 : public TWorkerReports<TReadXB64>
{
public:
    QStringList Calls;
    TSettingsXB64 Partial = EmptySettingsXB64; // the read as ReadProgress gave it
    TSettingsXB64 Read = EmptySettingsXB64;    // the read as ReadDone gave it
    QList<TWriteOutcome> Writes;

    void ReadProgress(const TReadXB64 &partial) override
    {
        Partial = partial.Settings;
        Calls << QStringLiteral("ReadProgress");
    }
    void ReadDone(const TReadXB64 &read) override
    {
        Read = read.Settings;
        Calls << QStringLiteral("ReadDone");
    }
    void WriteDone(const TWriteOutcome &outcome) override
    {
        Writes << outcome;
        Calls << QStringLiteral("WriteDone(%1)").arg(outcome.Ok);
    }
    void LinkLost() override { Calls << QStringLiteral("LinkLost"); }
};
