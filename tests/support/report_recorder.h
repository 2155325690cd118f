#pragma once

#include "link/worker_reports.h"

#include <QList>
#include <QString>
#include <QStringList>

// Stands in for a settings frame as a family's workers' listener: keeps
// what they report, and names each report in the order it came
// ("ReadProgress", "ReadDone", "WriteDone(1)" or "WriteDone(0)" as every
// command was accepted or not, "LinkLost"). A family whose workers report
// more adds those reports in a class of its own on this one.
template <typename TRead, typename TReports = TWorkerReports<TRead>>
class TReportRecorder : public TReports
{
public:
    // `empty`: what Partial and Read hold before any report.
    explicit TReportRecorder(const TRead &empty = TRead{}) : Partial(empty), Read(empty) {}

    QStringList Calls;
    TRead Partial; // as the last ReadProgress gave it
    TRead Read;    // as ReadDone gave it
    QList<TWriteOutcome> Writes;

    void ReadProgress(const TRead &partial) override
    {
        Partial = partial;
        Calls << ProgressCall(partial);
    }
    void ReadDone(const TRead &read) override
    {
        Read = read;
        Calls << QStringLiteral("ReadDone");
    }
    void WriteDone(const TWriteOutcome &outcome) override
    {
        Writes << outcome;
        Calls << QStringLiteral("WriteDone(%1)").arg(outcome.Ok);
    }
    void LinkLost() override { Calls << QStringLiteral("LinkLost"); }

protected:
    // The name of a ReadProgress in Calls.
    virtual QString ProgressCall(const TRead &partial) const
    {
        Q_UNUSED(partial)
        return QStringLiteral("ReadProgress");
    }
};
