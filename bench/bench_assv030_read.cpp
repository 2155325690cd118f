// Wall time of a full ASSV030 core read against the simulated adapter at
// real speed, from its banner, compared with the least time the read's own
// pauses allow: the silence that ends the banner attempt, the settling
// pause after it, the pause after each of the 14 queries and the extra
// pause after the port line.

#include "devices/assv030/async_assv30.h"
#include "read_benchmark.h"
#include "sim_assv030.h"
#include "support/report_recorder.h"

namespace {
// From the banner: the 200 ms of silence that end the banner attempt, the
// 100 ms pause after the banner, 14 queries with 100 ms each, and 100 ms
// more after the port line.
const int kFloorMs = 200 + 100 + 14 * 100 + 100;
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return bench::RunReadBenchmark<TReportRecorder<TReadAssv30>, sim::TSimAssv030>(
        "ASSV030 core full read", kFloorMs,
        [](TSerialLink &link, TReportRecorder<TReadAssv30> &frame) -> std::unique_ptr<TLinkWorker> {
            return std::make_unique<TReadConfAssv30Thread>(link, frame);
        },
        [] { return std::make_shared<sim::TSimAssv030>(); },
        [](const TReportRecorder<TReadAssv30> &frame) { return !frame.Read.AbonTime.isEmpty(); });
}
