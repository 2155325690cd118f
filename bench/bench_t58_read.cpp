// Wall time of a full E29 read against the simulated controller at real
// speed, compared with the least time the read's own pauses allow: the
// banner attempt that catches the banner, the settling pause after it, the
// pause after each of the 21 queries and the extra pause after each port
// line. The ratio shows what the link and the workers add on top.

#include "devices/t58/async_t58new.h"
#include "link/meter_catalogue.h"
#include "link/time_scale.h"
#include "read_bench_support.h"
#include "sim_t58.h"
#include "support/fake_frame_t58.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>
#include <functional>

namespace {
bool RunEventsUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

// Banner attempt (10 ms pause + 200 ms of silence after the banner), the
// 100 ms pause after the banner, 21 queries with 100 ms each, and 100 ms
// more after each of the two port lines.
const int kFloorMs = 210 + 100 + 21 * 100 + 2 * 100;
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TTimeScale::SetFactorForTesting(1.0);
    int index = 0;
    BuildMeterCatalogue([&](const QString &name, int speed, int bits, int stop, char parity,
                            int timing1, int timing2) {
        StoreDevice(++index, name, speed, bits, stop, parity, timing1, timing2);
    });

    const int runs = 3;
    double total = 0;
    std::printf("E29 full read at real speed, floor %d ms\n", kFloorMs);
    for (int run = 1; run <= runs; ++run) {
        sim::TSimDevice device(std::make_shared<sim::TSimT58>(sim::TSimT58::TVariant::E29));
        TLastStatusDisplay display;
        TSerialLink link(display);
        display.Link = &link;
        link.PortName = device.PortPath();
        link.FDeviceKind = dkE29;
        TFakeFrameT58 frame;
        TReadConfT58newThread reader(link, frame);

        QElapsedTimer clock;
        clock.start();
        reader.start();
        const bool waiting = RunEventsUntil(
            [&] { return display.Status == QStringLiteral("Установка связи с устройством..."); }, 10000);
        device.Restart();
        const bool read = waiting && RunEventsUntil([&] {
            return display.Status == QStringLiteral("Чтение конфигурации завершено успешно")
                || reader.isFinished();
        }, 30000);
        const qint64 wallMs = clock.elapsed();
        reader.RequestStop();
        RunEventsUntil([&] { return reader.isFinished(); }, 30000);
        if (!read || frame.Read.Monitor.isEmpty()) {
            std::printf("run %d: the read did not complete (%s)\n", run,
                        qPrintable(display.Status));
            return 1;
        }
        const double ratio = double(wallMs) / kFloorMs;
        total += ratio;
        std::printf("run %d: %lld ms, ratio %.3f, %d commands\n", run,
                    static_cast<long long>(wallMs), ratio, int(device.Commands().size()));
    }
    std::printf("mean ratio %.3f\n", total / runs);
    return 0;
}
