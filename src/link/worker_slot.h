#pragma once

#include "link/link_worker.h"

#include <QObject>
#include <QPointer>

// A frame's reference to its running worker. The worker's termination
// notification clears it; whoever waits for the worker waits for that.
class TWorkerSlot : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    TLinkWorker *Worker() const { return FWorker; }
    bool IsEmpty() const { return FWorker == nullptr; }

    // Remembers `worker` until its thread has finished.
    void Hold(TLinkWorker *worker);
    void Clear();

    // Asks the worker to stop, if there is one.
    void RequestStop();
    // Asks the worker to end at once, if there is one (TLinkWorker::RequestAbort).
    void RequestAbort();

    // Returns once the slot is empty, dispatching window messages and the
    // worker's synchronous calls meanwhile (the worker may be waiting on
    // one of them).
    void WaitUntilEmpty();

signals:
    void Cleared();

private:
    QPointer<TLinkWorker> FWorker;
};
