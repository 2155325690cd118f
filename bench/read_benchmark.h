#pragma once

// A full read of a simulated device at real speed, measured against the
// least time the read's own pauses allow. The ratio shows what the link and
// the workers add on top.

#include "bench_support.h"
#include "link/serial_link.h"
#include "link/time_scale.h"
#include "sim_device.h"
#include "support/test_catalogue.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>

namespace bench {

class TQuietDisplay : public TLinkDisplay
{
public:
    TSerialLink *Link = nullptr;
    QString Status;
    void ShowStatus() override { Status = Link->StatusText(); }
    void ShowProgress() override {}
    void StepProgress() override {}
};

// Runs a real event loop, as the program's main thread does, so that the
// worker's synchronous calls are served as soon as they are posted.
inline bool RunEventsUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done() || clock.elapsed() > timeoutMs)
            loop.quit();
    });
    check.start(1);
    if (!done())
        loop.exec();
    return done();
}

// Reads a fresh `TModel` device `runs` times with the reader `makeReader`
// makes, reporting to a `TFrame`; `complete` tells whether the frame got the
// whole read. Prints a line per run and the mean ratio; returns the process
// exit code. `portOf`, when given, names the port the program opens for the
// device (a network port in front of its pty, say) instead of its pty.
template <typename TFrame, typename TModel>
int RunReadBenchmark(const char *title, int floorMs,
                     const std::function<std::unique_ptr<TLinkWorker>(TSerialLink &, TFrame &)> &makeReader,
                     const std::function<std::shared_ptr<TModel>()> &makeModel,
                     const std::function<bool(const TFrame &)> &complete, int runs = 3,
                     const std::function<QString(const sim::TSimDevice &)> &portOf = {})
{
    TTimeScale::SetFactorForTesting(1.0);
    BuildTestCatalogue();
    double total = 0;
    std::printf("%s at real speed, floor %d ms\n", title, floorMs);
    for (int run = 1; run <= runs; ++run) {
        sim::TSimDevice device(makeModel());
        TQuietDisplay display;
        TSerialLink link(display);
        display.Link = &link;
        link.PortName = portOf ? portOf(device) : device.PortPath();
        TFrame frame;
        const std::unique_ptr<TLinkWorker> worker = makeReader(link, frame);
        TLinkWorker &reader = *worker;

        reader.start();
        const bool waiting = RunEventsUntil(
            [&] { return display.Status == QStringLiteral("Установка связи с устройством..."); }, 10000);
        // The banner goes out once the reader listens: a banner that
        // arrives before the attempt's purge is lost, as on a real line.
        QElapsedTimer settle;
        settle.start();
        RunEventsUntil([&] { return settle.elapsed() >= kListenMs; }, kListenMs * 2);
        QElapsedTimer clock;
        clock.start();
        device.Restart();
        const bool read = waiting && RunEventsUntil([&] {
            return display.Status == QString::fromUtf8(LinkStatus::ReadDone)
                || reader.isFinished();
        }, 30000);
        const qint64 wallMs = clock.elapsed();
        reader.RequestStop();
        RunEventsUntil([&] { return reader.isFinished(); }, 30000);
        if (!read || !complete(frame)) {
            std::printf("run %d: the read did not complete (%s)\n", run, qPrintable(display.Status));
            return 1;
        }
        const double ratio = double(wallMs) / floorMs;
        total += ratio;
        std::printf("run %d: %lld ms, ratio %.3f, %d commands\n", run,
                    static_cast<long long>(wallMs), ratio, int(device.Commands().size()));
    }
    std::printf("mean ratio %.3f\n", total / runs);
    return 0;
}

} // namespace bench
