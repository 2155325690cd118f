// A network port against a local one. A full E29 read through ser2net with
// RFC 2217 on loopback, measured like bench_t58_read against the floor of
// its own pauses; then one AT exchange through ser2net as a raw TCP port
// and straight on the pty, wall and processor time of this process each, so
// that the difference is the socket's and the server's own cost.

#include "devices/t58/async_t58new.h"
#include "read_benchmark.h"
#include "sim_t58.h"
#include "support/cpu_time.h"
#include "support/fake_frame_t58.h"
#include "support/ser2net_server.h"

#include <list>

namespace {
// As bench_t58_read: the banner attempt's 200 ms of silence, the 100 ms
// pause after the banner, 21 queries with 100 ms each and 100 ms more after
// each of the two port lines.
const int kFloorMs = 200 + 100 + 21 * 100 + 2 * 100;
const int kExchanges = 500;

class TQuietLinkDisplay : public TLinkDisplay
{
public:
    void ShowStatus() override {}
    void ShowProgress() override {}
    void StepProgress() override {}
};

// Wall and processor time of one AT exchange, in microseconds; false when
// the port did not open or an exchange failed.
bool MeasureExchange(const QString &port, double &wallUs, double &cpuUs)
{
    TQuietLinkDisplay display;
    TSerialLink link(display);
    link.SuspendRecordingForBenchmark(true);
    link.PortName = port;
    if (!link.OpenPort())
        return false;
    link.ConfigurePort(115200, 8, 1, 'N');
    QString answer;
    for (int i = 0; i < 20; ++i) // warm-up
        if (!link.SendAT(QStringLiteral("AT$VERSION?"), 1, 5000, answer))
            return false;
    QElapsedTimer clock;
    const double cpuBefore = ProcessCpuSeconds();
    clock.start();
    for (int i = 0; i < kExchanges; ++i) {
        if (!link.SendAT(QStringLiteral("AT$VERSION?"), 1, 5000, answer))
            return false;
    }
    wallUs = clock.nsecsElapsed() / 1000.0 / kExchanges;
    cpuUs = (ProcessCpuSeconds() - cpuBefore) * 1e6 / kExchanges;
    link.ClosePort();
    return true;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // One server per run's device, kept until the end.
    std::list<TSer2NetServer> servers;
    const int read = bench::RunReadBenchmark<TFakeReportsT58, sim::TSimT58>(
        "E29 full read over RFC 2217 (ser2net, loopback)", kFloorMs,
        [](TSerialLink &link, TFakeReportsT58 &frame) -> std::unique_ptr<TLinkWorker> {
            return std::make_unique<TReadConfT58newThread>(link, frame, dkE29, DeviceCount);
        },
        [] { return std::make_shared<sim::TSimT58>(sim::TSimT58::TVariant::E29); },
        [](const TFakeReportsT58 &frame) { return !frame.Read.Settings.Monitor.isEmpty(); }, 3,
        [&servers](const sim::TSimDevice &device) {
            servers.emplace_back(device.PortPath(), TSer2NetServer::Rfc2217);
            return servers.back().PortName();
        });
    servers.clear();
    if (read != 0)
        return read;

    auto model = std::make_shared<sim::TScriptedModel>();
    model->On("AT$VERSION?", sim::TAtReply::Okay({"$VERSION: 5.3"}));
    sim::TSimDevice device(model);
    double ptyWall = 0, ptyCpu = 0, tcpWall = 0, tcpCpu = 0;
    if (!MeasureExchange(device.PortPath(), ptyWall, ptyCpu)) {
        std::printf("the exchange on the pty failed\n");
        return 1;
    }
    TSer2NetServer server(device.PortPath(), TSer2NetServer::RawTcp);
    if (!server.IsReady() || !MeasureExchange(server.PortName(), tcpWall, tcpCpu)) {
        std::printf("the exchange through ser2net failed\n");
        return 1;
    }
    std::printf("one AT exchange, %d runs, log off:\n", kExchanges);
    std::printf("  pty:               %8.1f us wall, %7.1f us processor\n", ptyWall, ptyCpu);
    std::printf("  raw TCP (ser2net): %8.1f us wall, %7.1f us processor\n", tcpWall, tcpCpu);
    std::printf("  the network's own: %8.1f us wall, %7.1f us processor\n", tcpWall - ptyWall,
                tcpCpu - ptyCpu);
    return 0;
}
