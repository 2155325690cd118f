// The command line on eight ports at once against one port alone, at real
// speed, through its real binary: eight simulated T58 each written (three
// settings changed) and verified, from the devices' first banner to the
// program's end, against one T58 the same way. Each device is restarted as
// soon as its port waits for a banner (the user's part, the same in both
// runs). Reported: the wall-time ratio (target <= 1.10) and the program's
// processor time per device, parallel against alone (target <= 1.2).

#include "bench_support.h"
#include "sim_t58.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <sys/resource.h>
#include <vector>

namespace {
const QByteArray kWaiting = QStringLiteral("Установка связи с устройством...").toUtf8();

// The log as it grows, read a new piece at a time: which ports have begun
// a banner wait how often.
class TLogFollower
{
public:
    explicit TLogFollower(const QString &path) : FFile(path) {}

    // New banner waits since the last call, by port ("" for a log of one).
    QList<QString> NewWaits()
    {
        QList<QString> ports;
        if (!FFile.isOpen() && !FFile.open(QIODevice::ReadOnly))
            return ports;
        FPending += FFile.readAll();
        qsizetype end;
        while ((end = FPending.indexOf('\n')) >= 0) {
            const QByteArray line = FPending.left(end);
            FPending.remove(0, end + 1);
            if (!line.contains(kWaiting))
                continue;
            const QList<QByteArray> fields = line.split('\t');
            ports << (fields.size() >= 5 ? QString::fromUtf8(fields.at(2)) : QString());
        }
        return ports;
    }

private:
    QFile FFile;
    QByteArray FPending;
};

struct TRun
{
    double WallMs = 0;
    double CpuMsPerDevice = 0;
};

// Writes and verifies `count` T58 on as many ports in one run of the
// program; false when one was not written and verified.
bool Run(int count, int run, const QString &folder, TRun &result)
{
    std::vector<std::unique_ptr<sim::TSimDevice>> devices;
    QHash<QString, sim::TSimDevice *> byPort;
    QStringList arguments{QStringLiteral("write")};
    for (int i = 0; i < count; ++i) {
        devices.push_back(std::make_unique<sim::TSimDevice>(std::make_shared<sim::TSimT58>(sim::TSimT58::TVariant::T58)));
        byPort.insert(count == 1 ? QString() : devices.back()->PortPath(), devices.back().get());
        arguments << QStringLiteral("--port") << devices.back()->PortPath();
    }
    const QString log = QStringLiteral("%1/ports%2-%3.log").arg(folder).arg(count).arg(run);
    arguments << QStringLiteral("--device") << QStringLiteral("t58") << QStringLiteral("-q") << QStringLiteral("--log")
              << log << QStringLiteral("--verify") << QStringLiteral("--set") << QStringLiteral("Apn=bench%1").arg(run)
              << QStringLiteral("--set") << QStringLiteral("Keepalive=%1").arg(100 + run) << QStringLiteral("--set")
              << QStringLiteral("eServer=10.1.1.%1").arg(run)
              // A registry of the benchmark's own, as a bench's run records into the technician's.
              << QStringLiteral("--registry") << QStringLiteral("%1/registry.sqlite").arg(folder);

    const double cpuBefore = ChildrenCpuSeconds();
    QProcess process;
    process.start(QStringLiteral(ORTANDESK_CLI_PATH), arguments);
    TLogFollower follower(log);
    // Restarts due: a device and when.
    std::vector<std::pair<qint64, sim::TSimDevice *>> due;
    QElapsedTimer clock;
    bool started = false;
    int waits = 0;
    QElapsedTimer limit;
    limit.start();
    for (;;) {
        if (process.state() == QProcess::NotRunning || process.waitForFinished(0))
            break;
        if (limit.elapsed() > 120000)
            return false;
        if (!clock.isValid())
            clock.start();
        for (const QString &port : follower.NewWaits()) {
            if (sim::TSimDevice *device = byPort.value(port)) {
                due.emplace_back(clock.elapsed() + kListenMs, device);
                ++waits;
            }
        }
        // The clock runs from the first devices' restart: all of them
        // once every port waits.
        if (!started && waits == count) {
            clock.start();
            for (auto &restart : due)
                restart.first = kListenMs;
            started = true;
        }
        if (started) {
            for (auto it = due.begin(); it != due.end();) {
                if (clock.elapsed() >= it->first) {
                    it->second->Restart();
                    it = due.erase(it);
                } else {
                    ++it;
                }
            }
        }
        // Measuring only: looks every half millisecond.
        QThread::usleep(500);
    }
    process.waitForFinished();
    result.WallMs = clock.nsecsElapsed() / 1e6 - kListenMs;
    result.CpuMsPerDevice = (ChildrenCpuSeconds() - cpuBefore) * 1000 / count;
    const QByteArray output = process.readAllStandardOutput();
    if (process.exitCode() != 0 || output.count("проверено") != count) {
        std::printf("run %d (%d ports): not written and verified: %s\n", run, count, output.constData());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const int runs = 3;
    const int ports = 8;
    std::vector<double> wallRatios, cpuRatios;
    std::printf("T58: banner to written and verified (three settings), %d ports at once against one alone\n", ports);
    for (int run = 1; run <= runs; ++run) {
        TRun alone, parallel;
        if (!Run(1, run, dir.path(), alone) || !Run(ports, run, dir.path(), parallel))
            return 1;
        wallRatios.push_back(parallel.WallMs / alone.WallMs);
        cpuRatios.push_back(parallel.CpuMsPerDevice / alone.CpuMsPerDevice);
        std::printf("run %d: wall %.0f ms alone, %.0f ms for %d (ratio %.3f); processor %.1f ms per device alone, "
                    "%.1f ms per device at once (ratio %.3f)\n",
                    run, alone.WallMs, parallel.WallMs, ports, wallRatios.back(), alone.CpuMsPerDevice,
                    parallel.CpuMsPerDevice, cpuRatios.back());
    }
    std::printf("median wall-time ratio %.3f (target <= 1.10), processor time per device ratio %.3f "
                "(target <= 1.2)\n",
                Median(wallRatios), Median(cpuRatios));
    return 0;
}
