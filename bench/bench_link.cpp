// What the link itself costs: one AT exchange against a simulated device
// that answers at once, and one banner attempt on a silent line (about
// 210 ms by design: a 10 ms settle and a 200 ms listening window). Then what
// the exchange log adds: the cost of an exchange with recording and without,
// and the memory an hour of a signal test's traffic takes.

#include "bench_support.h"
#include "link/serial_link.h"
#include "link/time_scale.h"
#include "sim_device.h"
#include "support/cpu_time.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <QFile>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {
class TQuietDisplay : public TLinkDisplay
{
public:
    void ShowStatus() override {}
    void ShowProgress() override {}
    void StepProgress() override {}
};

// The resident memory of this process, in KiB.
long ResidentKib()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

// `count` exchanges: wall time, processor time of the process and of the
// calling thread, each per exchange in microseconds; false when one failed.
bool Exchanges(TSerialLink &link, int count, double &wallUs, double &cpuUs,
               double *threadUs = nullptr)
{
    QString answer;
    QElapsedTimer clock;
    const double cpuBefore = ProcessCpuSeconds();
    const double threadBefore = ThreadCpuSeconds();
    clock.start();
    for (int i = 0; i < count; ++i) {
        if (!link.SendAT(QStringLiteral("AT$VERSION?"), 1, 5000, answer))
            return false;
    }
    wallUs = clock.nsecsElapsed() / 1000.0 / count;
    cpuUs = (ProcessCpuSeconds() - cpuBefore) * 1e6 / count;
    if (threadUs)
        *threadUs = (ThreadCpuSeconds() - threadBefore) * 1e6 / count;
    return true;
}

// The recorder's own work for one AT exchange as the line brings it (the
// command, then echo, answer and "OK" in one chunk), without the line: the
// part of the cost that does not drown in the line's noise.
double RecorderUsPerExchange()
{
    TExchangeLog log;
    TExchangeRecorder recorder(log);
    const QByteArray command("AT$VERSION?\r");
    const QByteArray reply("AT$VERSION?\r\r\n5.3.4724.26034\r\n\r\nOK\r\n");
    const int exchanges = 200000;
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < exchanges; ++i) {
        recorder.Sent(command);
        recorder.Received(reply);
        recorder.Flush();
    }
    return clock.nsecsElapsed() / 1000.0 / exchanges;
}

// A GSM signal test as the modem workers run it, "AT+COPS?", "AT+CSQ" and
// "AT$NETIP?" with 200 ms after each, for one hour of the device's time:
// the pauses are scaled away, the number of rounds is what an hour holds.
bool SignalTestHour(sim::TSimDevice &device, sim::TScriptedModel &model, TSerialLink &link)
{
    model.On("AT+COPS?", sim::TAtReply::Okay({"+COPS: 0,0,\"MTS RUS\""}));
    model.On("AT+CSQ", sim::TAtReply::Okay({"+CSQ: 17,99"}));
    model.On("AT$NETIP?", sim::TAtReply::Okay({"$NETIP: \"10.172.4.19\""}));
    const char *const commands[] = {"AT+COPS?", "AT+CSQ", "AT$NETIP?"};
    // A real modem at 115200 baud answers one of these within some 20 ms.
    const double roundMs = 3 * (200 + 20);
    const int rounds = static_cast<int>(3600 * 1000 / roundMs);

    TExchangeLog &log = link.Log();
    log.Clear();
    const long residentBefore = ResidentKib();
    // The pauses shrink to their floor of 1 ms; the time-out stays ample.
    TTimeScale::SetFactorForTesting(0.001);
    QString answer;
    quint64 entries = 0;
    quint64 bytes = 0;
    quint64 lastSerial = 0;
    for (int round = 0; round < rounds; ++round) {
        for (const char *command : commands) {
            if (!link.SendAT(QLatin1String(command), 1, 500000, answer))
                return false;
            Pause(200);
        }
        // Only the program's memory counts: the simulator forgets.
        if (round % 500 == 0)
            device.ClearRecord();
        for (const TLogEntry &entry : log.Read(lastSerial).Entries) {
            ++entries;
            bytes += static_cast<quint64>(TExchangeLog::Cost(entry));
            lastSerial = entry.Serial;
        }
    }
    TTimeScale::SetFactorForTesting(1.0);
    printf("one hour of a signal test (%d rounds of three queries): %llu entries of %.1f MiB "
           "recorded; held %.2f MiB (bound %.0f MiB) in %d entries, %llu dropped; "
           "resident memory grew by %.1f MiB\n",
           rounds, static_cast<unsigned long long>(entries), bytes / 1048576.0,
           log.Bytes() / 1048576.0, kExchangeLogBytes / 1048576.0,
           static_cast<int>(log.Read().Entries.size()),
           static_cast<unsigned long long>(log.Dropped()),
           (ResidentKib() - residentBefore) / 1024.0);
    return true;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    auto model = std::make_shared<sim::TScriptedModel>();
    model->On("AT$VERSION?", sim::TAtReply::Okay({"5.3.4724.26034"}));
    sim::TSimDevice device(model);
    TQuietDisplay display;
    TSerialLink link(display);
    link.PortName = device.PortPath();
    if (!link.OpenPort()) {
        fprintf(stderr, "cannot open %s\n", qPrintable(device.PortPath()));
        return 1;
    }

    const int exchanges = 500;
    double wallUs = 0;
    double cpuUs = 0;
    if (!Exchanges(link, exchanges, wallUs, cpuUs)) {
        fprintf(stderr, "an exchange failed\n");
        return 1;
    }
    printf("AT exchange (echo, answer, OK; device answers at once): %.1f us wall, %.1f us CPU "
           "(program and simulator together) per exchange over %d\n",
           wallUs, cpuUs, exchanges);

    // The log full, as after a long run, so that recording also drops.
    if (!SignalTestHour(device, *model, link)) {
        fprintf(stderr, "a signal test exchange failed\n");
        return 1;
    }

    printf("the recorder's own work per AT exchange (no line; log filling and then dropping): "
           "%.2f us\n", RecorderUsPerExchange());

    // Filled to its bound, the log drops an entry for every one it takes.
    while (link.Log().Dropped() == 0)
        link.Log().Append(TLogKind::ReceivedText, "+CSQ: 17,99\r\n\r\n");

    // Short rounds with and without recording taken in turns, so that a
    // busy spell of the machine (other builds, say) hits both alike; the
    // fastest round shows the cost with the least interference.
    const int rounds = 60;
    const int perRound = 100;
    std::vector<double> wall[2], thread[2];
    for (int round = 0; round < rounds; ++round) {
        for (const bool recording : {true, false}) {
            link.SuspendRecordingForBenchmark(!recording);
            double threadUs = 0;
            if (!Exchanges(link, perRound, wallUs, cpuUs, &threadUs)) {
                fprintf(stderr, "an exchange failed\n");
                return 1;
            }
            wall[recording].push_back(wallUs);
            thread[recording].push_back(threadUs);
        }
    }
    link.SuspendRecordingForBenchmark(false);
    const auto fastest = [](const std::vector<double> &v) { return *std::min_element(v.begin(), v.end()); };
    printf("AT exchange with the exchange log recording into a full log, against without: "
           "wall %.1f / %.1f us (fastest round, %+.1f%%), %.1f / %.1f us (median, %+.1f%%); "
           "the program thread's processor time %.1f / %.1f us (median, %+.1f%%); "
           "%d rounds of %d each way; goal at most +5%%\n",
           fastest(wall[1]), fastest(wall[0]), (fastest(wall[1]) / fastest(wall[0]) - 1) * 100,
           Median(wall[1]), Median(wall[0]), (Median(wall[1]) / Median(wall[0]) - 1) * 100,
           Median(thread[1]), Median(thread[0]), (Median(thread[1]) / Median(thread[0]) - 1) * 100,
           rounds, perRound);

    device.SetFault(sim::TFault::Silence);
    const int attempts = 10;
    const double cpuBeforeWait = ProcessCpuSeconds();
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < attempts; ++i)
        link.IdentifyDevice();
    const double waitMs = clock.nsecsElapsed() / 1e6;
    printf("banner attempt on a silent line: %.1f ms (designed: about 210 ms), "
           "processor busy %.2f%% of the wait\n",
           waitMs / attempts, (ProcessCpuSeconds() - cpuBeforeWait) * 1e3 / waitMs * 100);
    link.ClosePort();
    return 0;
}
