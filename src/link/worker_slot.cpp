/*
 * Tracks one running worker and empties itself when that worker's thread finishes or the object is
 * destroyed; waiting runs a nested event loop until then.
 */
#include "link/worker_slot.h"

#include "link/link_worker.h"

#include <QEventLoop>

void TWorkerSlot::Hold(TLinkWorker *worker)
{
    FWorker = worker;
    // A destroyed worker has already nulled the QPointer, hence the isNull test; a late signal
    // from an earlier worker leaves its successor held.
    const auto ended = [this, worker] {
        if (FWorker == worker || FWorker.isNull())
            Clear();
    };
    connect(worker, &QThread::finished, this, ended);
    connect(worker, &QObject::destroyed, this, ended);
}

void TWorkerSlot::Clear()
{
    FWorker = nullptr;
    emit Cleared();
}

void TWorkerSlot::RequestStop()
{
    if (FWorker)
        FWorker->RequestStop();
}

void TWorkerSlot::RequestAbort()
{
    if (FWorker)
        FWorker->RequestAbort();
}

void TWorkerSlot::WaitUntilEmpty()
{
    while (!IsEmpty()) {
        QEventLoop loop;
        connect(this, &TWorkerSlot::Cleared, &loop, &QEventLoop::quit);
        loop.exec();
    }
}
