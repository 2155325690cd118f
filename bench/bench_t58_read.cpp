// Wall time of a full E29 read against the simulated device at real speed,
// from its banner, compared with the least time the read's own pauses allow:
// the silence that ends the banner attempt, the settling pause after it, the
// pause after each of the 21 queries and the extra pause after each port
// line.

#include "devices/t58/async_t58new.h"
#include "read_benchmark.h"
#include "sim_t58.h"
#include "support/fake_frame_t58.h"

namespace {
// From the banner: the 200 ms of silence that end the banner attempt, the
// 100 ms pause after the banner, 21 queries with 100 ms each, and 100 ms
// more after each of the two port lines.
const int kFloorMs = 200 + 100 + 21 * 100 + 2 * 100;
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return bench::RunReadBenchmark<TFakeReportsT58, sim::TSimT58>(
        "E29 full read", kFloorMs,
        [](TSerialLink &link, TFakeReportsT58 &frame) -> std::unique_ptr<TLinkWorker> {
            return std::make_unique<TReadConfT58newThread>(link, frame, dkE29, DeviceCount);
        },
        [] { return std::make_shared<sim::TSimT58>(sim::TSimT58::TVariant::E29); },
        [](const TFakeReportsT58 &frame) { return !frame.Read.Settings.Monitor.isEmpty(); });
}
