#pragma once

#include "link/link_worker.h"
#include "link/serial_link.h"
#include "link/time_scale.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QList>
#include <QPair>
#include <QStringList>
#include <QTest>

#include <functional>

// A display that remembers what the link showed, for tests that run the
// link and its workers without the main window.
class TRecordingDisplay : public TLinkDisplay
{
public:
    TSerialLink *Link = nullptr;
    QStringList Statuses;
    int ProgressMax = -1;
    int ProgressPosition = -1;
    QList<QPair<int, int>> Progress; // every (maximum, position) shown, in order
    int Steps = 0;
    // The banner waits that ended, as the reboot wait dialog would be
    // closed, of the workers watched (Watch).
    int DialogCloses = 0;

    std::function<void(const QString &)> OnStatus;

    void ShowStatus() override
    {
        Statuses << Link->StatusText();
        if (OnStatus)
            OnStatus(Statuses.last());
    }
    void ShowProgress() override
    {
        ProgressMax = Link->FProgressMax;
        ProgressPosition = Link->FProgressPosition;
        Progress << qMakePair(ProgressMax, ProgressPosition);
    }
    void StepProgress() override { ++Steps; }
    // Counts the ends of `worker`'s banner waits in DialogCloses.
    template <typename TWorker> TWorker *Watch(TWorker *worker)
    {
        QObject::connect(worker, &TLinkWorker::BannerWaitEnded, [this] { ++DialogCloses; });
        return worker;
    }
    QString LastStatus() const { return Statuses.isEmpty() ? QString() : Statuses.last(); }
};

// Shortens every pause and time-out of the program for one test.
class TScopedTimeScale
{
public:
    explicit TScopedTimeScale(double factor) { TTimeScale::SetFactorForTesting(factor); }
    ~TScopedTimeScale() { TTimeScale::SetFactorForTesting(1.0); }
};

// Lets events run until `done` holds or `timeoutMs` passes.
inline bool WaitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QTest::qWait(5);
    }
    return true;
}
