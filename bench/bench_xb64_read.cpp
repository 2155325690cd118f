// Wall time of a full XB64 read against the simulated device at real speed,
// from its banner, compared with the least time the read's own pauses allow:
// the silence that ends the banner attempt, the settling pause after it, the
// pause after each of the seven queries and the extra pause after the port
// line.

#include "devices/xb64/async_xb64.h"
#include "read_benchmark.h"
#include "sim_xb64.h"
#include "support/report_recorder.h"

namespace {
// From the banner: the 200 ms of silence that end the banner attempt, the
// 100 ms pause after the banner, 7 queries with 100 ms each, and 100 ms
// more after the port line.
const int kFloorMs = 200 + 100 + 7 * 100 + 100;
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return bench::RunReadBenchmark<TReportRecorder<TReadXB64>, sim::TSimXB64>(
        "XB64 full read", kFloorMs,
        [](TSerialLink &link, TReportRecorder<TReadXB64> &frame) -> std::unique_ptr<TLinkWorker> {
            return std::make_unique<TReadConfXB64Thread>(link, frame);
        },
        [] { return std::make_shared<sim::TSimXB64>(); },
        [](const TReportRecorder<TReadXB64> &frame) { return !frame.Read.Settings.NetKey.isEmpty(); });
}
