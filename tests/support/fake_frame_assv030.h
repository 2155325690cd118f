#pragma once

#include "devices/assv030/async_assv30.h"

#include <QList>
#include <QStringList>

// Stands in for the ASSV030 settings frame: keeps what the workers report,
// and the reports' names in the order they came.
class TFakeFrameAssv030 : public TWorkerReports<TReadAssv30>
{
public:
    QStringList Reports;
    TReadAssv30 Partial = EmptySettingsASSV030;
    TReadAssv30 Read = EmptySettingsASSV030;
    QList<TWriteOutcome> Writes;

    void ReadProgress(const TReadAssv30 &partial) override
    {
        Partial = partial;
        Reports << QStringLiteral("ReadProgress");
    }
    void ReadDone(const TReadAssv30 &read) override
    {
        Read = read;
        Reports << QStringLiteral("ReadDone");
    }
    void WriteDone(const TWriteOutcome &outcome) override
    {
        Writes << outcome;
        Reports << QStringLiteral("WriteDone");
    }
    void LinkLost() override { Reports << QStringLiteral("LinkLost"); }
};
