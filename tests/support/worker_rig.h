#pragma once

#include "link/link_worker.h"
#include "sim_device.h"
#include "support/test_support.h"

#include <QByteArray>
#include <QList>

#include <memory>

// What the worker tests share: ending a worker safely and reading a
// simulated device that has to be restarted before it answers.

// Ends its worker before letting go of it, also when a test fails early.
struct TWorkerDeleter
{
    void operator()(TLinkWorker *worker) const
    {
        worker->RequestStop();
        WaitUntil([&] { return worker->isFinished(); }, 60000);
        delete worker;
    }
};
template <typename TWorker>
using TWorkerHandle = std::unique_ptr<TWorker, TWorkerDeleter>;

// Starts `reader` (not yet started) and restarts the device until the
// reader has taken its banner; returns once the reader has finished its
// read (it is in its link watch) or has ended.
inline void ReadThroughBanner(TLinkWorker &reader, sim::TSimDevice &device,
                              const TRecordingDisplay &display, int maxWaitMs)
{
    const auto shown = [&display](const char *status) {
        return display.Statuses.contains(QString::fromUtf8(status));
    };
    reader.start();
    if (!WaitUntil([&] { return shown("Установка связи с устройством...") || reader.isFinished(); },
                   maxWaitMs))
        return;
    while (!reader.isFinished() && device.Commands().isEmpty()) {
        device.Restart();
        WaitUntil([&] { return reader.isFinished() || !device.Commands().isEmpty(); }, 500);
    }
    WaitUntil([&] { return reader.isFinished() || shown(LinkStatus::ReadDone); },
              maxWaitMs);
}

// Ends a reader's link watch (or waits for a worker that has ended).
inline bool StopWorker(TLinkWorker &worker, int maxWaitMs)
{
    worker.RequestStop();
    return WaitUntil([&] { return worker.isFinished(); }, maxWaitMs);
}

// What the device received, without the link watch's "AT".
inline QList<QByteArray> CommandsWithoutLinkCheck(const sim::TSimDevice &device)
{
    QList<QByteArray> commands = device.Commands();
    commands.removeAll("AT");
    return commands;
}
