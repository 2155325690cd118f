#pragma once

#include <QString>
#include <QtGlobal>

// How a write ended, as its worker reports it.
struct TWriteOutcome
{
    bool Ok = false; // every command was accepted
    QString Status;  // the status text it ended with
};

// What a family's workers report to whoever started them, a settings frame
// or the command line: a few events, each delivered on the main thread and
// carrying what it says. `TRead` is the family's read with what the read
// learnt of the device besides its settings (its type, its firmware).
//
// A worker takes everything else it needs as a snapshot when it is created;
// it never asks its listener for values while it runs.
template <typename TRead>
class TWorkerReports
{
public:
    virtual ~TWorkerReports() = default;

    // Part of the read is in (a meter port's line), shown while the rest is
    // read.
    virtual void ReadProgress(const TRead &partial) { Q_UNUSED(partial) }
    // The whole read is in; the reader goes on to watch the link.
    virtual void ReadDone(const TRead &read) = 0;
    // A write ended, with every command accepted or not.
    virtual void WriteDone(const TWriteOutcome &outcome) = 0;
    // The reader ended after its read (stopped, or the device stopped
    // answering in the link watch): a write needs a new read.
    virtual void LinkLost() {}
};
