#pragma once

// What the full-read benchmarks share: a display that keeps only the last
// status, and a main thread that answers the worker's synchronous calls as
// soon as they arrive.

#include "link/serial_link.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <functional>

class TLastStatusDisplay : public TLinkDisplay
{
public:
    TSerialLink *Link = nullptr;
    QString Status;
    void ShowStatus() override { Status = Link->StatusText(); }
    void ShowProgress() override {}
    void StepProgress() override {}
    void RebuildPortMenu() override {}
    void CloseRebootWaitDialog() override {}
};

// Runs events until `done` holds or `timeoutMs` passes. The main thread
// sleeps until an event arrives, so it adds no polling delay of its own to
// the worker's calls; a timer bounds each sleep.
inline bool RunEventsPromptlyUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    QTimer tick;
    tick.start(10);
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}
