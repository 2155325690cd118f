#pragma once

#include "support/test_support.h"

#include <memory>

// A worker under test, on its own thread, while the test's main thread
// serves its synchronous calls. Leaving the scope, also when a check failed
// early, asks it to stop and waits for its end.
template <typename TWorker>
class TWorkerRun
{
public:
    explicit TWorkerRun(std::unique_ptr<TWorker> worker) : FWorker(std::move(worker))
    {
        FWorker->start();
    }
    ~TWorkerRun()
    {
        FWorker->RequestStop();
        WaitUntil([this] { return FWorker->isFinished(); }, 120000);
    }
    TWorkerRun(const TWorkerRun &) = delete;
    TWorkerRun &operator=(const TWorkerRun &) = delete;

    TWorker &operator*() const { return *FWorker; }
    TWorker *operator->() const { return FWorker.get(); }
    bool Finish(int timeoutMs = 60000) const
    {
        return WaitUntil([this] { return FWorker->isFinished(); }, timeoutMs);
    }

private:
    std::unique_ptr<TWorker> FWorker;
};

template <typename TWorker, typename... TArgs>
TWorkerRun<TWorker> RunWorker(TArgs &&...args)
{
    return TWorkerRun<TWorker>(std::make_unique<TWorker>(std::forward<TArgs>(args)...));
}

// The same, its banner waits' ends counted by `display` (TRecordingDisplay::Watch).
template <typename TWorker, typename... TArgs>
TWorkerRun<TWorker> RunWatchedWorker(TRecordingDisplay &display, TArgs &&...args)
{
    std::unique_ptr<TWorker> worker = std::make_unique<TWorker>(std::forward<TArgs>(args)...);
    display.Watch(worker.get());
    return TWorkerRun<TWorker>(std::move(worker));
}
