// Ctrl+C while an exchange waits, at real speed, through the real binary:
// from SIGINT to the end of ortandesk-cli while a simulated T58 keeps its
// answer to AT$APN? going with its banner every second (the exchange would
// otherwise last its whole bound, 15 s), and while a simulated D16 dribbles
// a byte every 900 ms into the switch's reply. Target: within a second.

#include "sim_d16.h"
#include "sim_t58.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <functional>
#include <vector>

namespace {
// One run: starts the program on `device`, restarts the device while the
// program waits for its banner, waits until `held` says the exchange is
// held, then interrupts it. The time from SIGINT to its end, or -1.
double Run(sim::TSimDevice &device, const QString &model, const std::function<bool()> &held)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The bench measures the link, not the registry.
    environment.insert(QStringLiteral("ORTANDESK_REGISTRY"), QStringLiteral("off"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(ORTANDESK_CLI_PATH),
                  {QStringLiteral("read"), QStringLiteral("--port"), device.PortPath(), QStringLiteral("--device"),
                   model, QStringLiteral("-q")});
    if (!process.waitForStarted())
        return -1;
    QElapsedTimer sinceStart;
    sinceStart.start();
    QElapsedTimer sinceRestart;
    while (!held()) {
        if (process.waitForFinished(1) || sinceStart.elapsed() > 30000)
            return -1;
        if (device.QuietMs() > 150 && (!sinceRestart.isValid() || sinceRestart.elapsed() > 300)) {
            device.Restart();
            sinceRestart.start();
        }
    }
    // Well inside the exchange.
    QThread::msleep(300);
    QElapsedTimer clock;
    clock.start();
    ::kill(pid_t(process.processId()), SIGINT);
    const bool ended = process.waitForFinished(20000);
    const double ms = clock.nsecsElapsed() / 1e6;
    if (!ended) {
        process.kill();
        process.waitForFinished();
        return -1;
    }
    return process.exitCode() == 130 ? ms : -1;
}

bool Measure(const char *title, const std::function<double()> &run)
{
    const int runs = 5;
    std::printf("%s (target <= 1000 ms)\n", title);
    std::vector<double> times;
    for (int i = 1; i <= runs; ++i) {
        const double ms = run();
        if (ms < 0) {
            std::printf("run %d: did not end with status 130\n", i);
            return false;
        }
        times.push_back(ms);
        std::printf("run %d: %.1f ms\n", i, ms);
    }
    std::sort(times.begin(), times.end());
    std::printf("median %.1f ms, longest %.1f ms\n\n", times.at(times.size() / 2), times.back());
    return true;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const bool t58 = Measure("T58 read, Ctrl+C while AT$APN? is answered by banners", [] {
        sim::TSimDevice device(std::make_shared<sim::TSimT58>(sim::TSimT58::TVariant::T58));
        device.SetFaultOn("AT$APN?", sim::TFault::Chatter, 1000);
        return Run(device, QStringLiteral("t58"), [&] { return device.Commands().contains("AT$APN?"); });
    });
    const bool d16 = Measure("D16 read, Ctrl+C while the reply dribbles", [] {
        sim::TSimDevice device(std::make_shared<sim::TD16Model>());
        device.SetFault(sim::TFault::Babble, 900);
        return Run(device, QStringLiteral("d16"), [&] { return !device.Received().isEmpty(); });
    });
    return t58 && d16 ? 0 : 1;
}
