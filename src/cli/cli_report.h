#pragma once

#include "cli/cli_session.h"

#include <QFile>
#include <QMutex>

// The --report file: one JSON object a line for each device's turn, appended
// and flushed as the turn ends, so a bench's record survives an interrupted
// run. Several ports' threads may add to one report.
class TCliReport
{
public:
    // False (with `error`) when the file cannot be opened for appending.
    bool Open(const QString &path, QString &error);
    void Add(const QString &port, const QString &model, const TCliOutcome &outcome);

    // The result's word in the report ("ok", "failed", ...).
    static QString ResultName(TCliResult result);

private:
    QMutex FLock; // a line is written whole
    QFile FFile;
};
