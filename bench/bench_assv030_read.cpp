// Wall time of a full ASSV030 core read against the simulated adapter at
// real speed, from the adapter's banner to the read's success, compared
// with the least time the read's own pauses allow: the silence that ends
// the identification attempt after the banner, the settling pause after
// it, the pause after each of the 14 queries and the extra pause after the
// port line. The ratio shows what the link and the workers add on top.

#include "devices/assv030/async_assv30.h"
#include "link/meter_catalogue.h"
#include "link/time_scale.h"
#include "read_bench_support.h"
#include "sim_assv030.h"
#include "support/fake_frame_assv030.h"
#include "support/test_catalogue.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {
// 200 ms of silence after the banner, the 100 ms pause after it, 14
// queries with 100 ms each, and 100 ms more after the port line.
const int kFloorMs = 200 + 100 + 14 * 100 + 100;
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TTimeScale::SetFactorForTesting(1.0);
    BuildTestCatalogue();

    const int runs = 3;
    double total = 0;
    std::printf("ASSV030 core full read at real speed, floor %d ms\n", kFloorMs);
    for (int run = 1; run <= runs; ++run) {
        sim::TSimDevice device(std::make_shared<sim::TSimAssv030>());
        TLastStatusDisplay display;
        TSerialLink link(display);
        display.Link = &link;
        link.PortName = device.PortPath();
        link.FDeviceKind = dkAssv030Core;
        TFakeFrameAssv030 frame;
        TReadConfAssv30Thread reader(link, frame);

        reader.start();
        const bool waiting = RunEventsPromptlyUntil(
            [&] { return display.Status == QStringLiteral("Установка связи с устройством..."); }, 10000);
        // The read starts with the banner, sent into the listening window of
        // an identification attempt (after its 10 ms settle). One that meets
        // the purge at the start of an attempt is lost, as with a real
        // device; then the device restarts again and the clock with it.
        QElapsedTimer clock;
        bool taken = false;
        for (int attempt = 0; waiting && !taken && attempt < 10; ++attempt) {
            clock.start();
            RunEventsPromptlyUntil([&] { return clock.elapsed() >= 50; }, 100);
            clock.start();
            device.Restart();
            taken = RunEventsPromptlyUntil([&] { return !device.Commands().isEmpty(); }, 500);
        }
        const bool read = taken && RunEventsPromptlyUntil([&] {
            return display.Status == QStringLiteral("Чтение конфигурации завершено успешно")
                || reader.isFinished();
        }, 30000);
        const qint64 wallMs = clock.elapsed();
        reader.RequestStop();
        RunEventsPromptlyUntil([&] { return reader.isFinished(); }, 30000);
        if (!read || frame.Read.AbonTime.isEmpty()) {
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
