// The command line at real speed against a simulated T58, through its real
// binary: (1) from the start of the command to its first banner wait, and
// (2) from the device's banner to "written and verified" for three changed
// settings, against the least time the prescribed pauses of the read, the
// write and the read back allow. The user's restart before the read back is
// not counted: the clock stops from the program's second banner wait until
// the device announces itself again.

#include "cli_benchmark.h"
#include "sim_t58.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {
using namespace bench;

// The program records into a registry of the benchmark's own, as a bench's
// run records into the technician's.
QProcess *Start(QStringList arguments, const QTemporaryDir &dir)
{
    arguments << QStringLiteral("--registry") << dir.filePath(QStringLiteral("registry.sqlite"));
    auto *process = new QProcess;
    process->start(QStringLiteral(ORTANDESK_CLI_PATH), arguments);
    return process;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const int runs = 5;

    std::printf("ortandesk-cli start-up to its first banner wait (target <= 50 ms)\n");
    QList<double> startups;
    for (int run = 1; run <= runs; ++run) {
        sim::TSimDevice device(std::make_shared<sim::TSimT58>(sim::TSimT58::TVariant::T58));
        const QString log = dir.filePath(QStringLiteral("start%1.log").arg(run));
        QElapsedTimer clock;
        clock.start();
        QProcess *process = Start({QStringLiteral("read"), QStringLiteral("--port"), device.PortPath(),
                                   QStringLiteral("--device"), QStringLiteral("t58"), QStringLiteral("-q"),
                                   QStringLiteral("--log"), log},
                                  dir);
        const bool waiting = WaitFor([&] { return Occurrences(log, kWaiting) > 0; }, 10000);
        const double ms = clock.nsecsElapsed() / 1e6;
        process->kill();
        process->waitForFinished();
        delete process;
        if (!waiting) {
            std::printf("run %d: no banner wait\n", run);
            return 1;
        }
        startups << ms;
        std::printf("run %d: %.1f ms\n", run, ms);
    }
    std::printf("median %.1f ms\n\n", Median(startups));

    std::printf("T58: banner to written and verified, three settings changed (target ratio <= 1.02)\n");
    QList<double> ratios;
    for (int run = 1; run <= runs; ++run) {
        auto model = std::make_shared<sim::TSimT58>(sim::TSimT58::TVariant::T58);
        sim::TSimDevice device(model);
        const QString log = dir.filePath(QStringLiteral("write%1.log").arg(run));
        QProcess *process = Start({QStringLiteral("write"), QStringLiteral("--port"), device.PortPath(),
                                   QStringLiteral("--device"), QStringLiteral("t58"), QStringLiteral("-q"),
                                   QStringLiteral("--log"), log, QStringLiteral("--verify"),
                                   QStringLiteral("--set"), QStringLiteral("Apn=bench%1").arg(run),
                                   QStringLiteral("--set"), QStringLiteral("Keepalive=%1").arg(100 + run),
                                   QStringLiteral("--set"), QStringLiteral("eServer=10.1.1.%1").arg(run)},
                                  dir);
        bool ok = WaitFor([&] { return Occurrences(log, kWaiting) >= 1; }, 10000);
        QThread::msleep(kListenMs);
        QElapsedTimer clock;
        clock.start();
        device.Restart();
        // The read back's wait: the user restarts the device.
        ok = ok && WaitFor([&] { return Occurrences(log, kWaiting) >= 2; }, 30000);
        const qint64 secondWait = clock.elapsed();
        QThread::msleep(kListenMs);
        const qint64 secondBanner = clock.elapsed();
        device.Restart();
        ok = ok && process->waitForFinished(30000) && process->exitCode() == 0;
        const qint64 wallMs = clock.elapsed() - (secondBanner - secondWait);
        const QByteArray output = process->readAllStandardOutput();
        delete process;
        if (!ok || !output.contains("проверено")) {
            std::printf("run %d: not written and verified: %s\n", run, output.constData());
            return 1;
        }
        // The floor: for each read the 200 ms of silence ending the banner
        // attempt, the 100 ms after the banner, 100 ms after each query and
        // after each of the two port lines; for the write 100 ms after each
        // set command and 1000 ms after "AT$SAVE".
        int queries = 0, sets = 0;
        for (const QByteArray &command : device.Commands()) {
            if (command.endsWith('?'))
                ++queries;
            else if (command != "AT")
                ++sets;
        }
        const int floorMs = 2 * (200 + 100 + 2 * 100) + queries * 100 + (sets - 1) * 100 + 1000;
        const double ratio = double(wallMs) / floorMs;
        ratios << ratio;
        std::printf("run %d: %lld ms, floor %d ms (%d queries, %d set commands), ratio %.3f\n", run,
                    static_cast<long long>(wallMs), floorMs, queries, sets, ratio);
    }
    std::printf("median ratio %.3f\n", Median(ratios));
    return 0;
}
