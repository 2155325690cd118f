// The Windows build of ortandesk-cli under Wine beside the native program,
// in the same run: a full E29 read through ser2net with RFC 2217 on
// loopback, from the device's banner to "read complete" in the program's
// own exchange log, against the least time the read's pauses allow (the
// 200 ms of silence ending the banner attempt, 100 ms after the banner and
// after each query, 100 ms after each of the two port lines). Target: ratio
// <= 1.02 for both. The Windows program is the first argument (or
// ORTANDESK_WINDOWS_CLI); WINEPREFIX the Wine prefix it runs in.

#include "cli_benchmark.h"
#include "sim_t58.h"
#include "support/ser2net_server.h"

#include <QCoreApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {
using namespace bench;
const QString kRead = QStringLiteral("Чтение конфигурации завершено успешно");

bool LogHolds(const QString &path, const QString &text)
{
    return Occurrences(path, text) > 0;
}

// One read by `program` (its first item, then the arguments before the
// command's); false when it did not complete. `windows` names the log as
// a Windows program under Wine sees this system's files.
bool MeasureRead(const QStringList &program, bool windows, const QString &log, double &ratio)
{
    sim::TSimDevice device(std::make_shared<sim::TSimT58>(sim::TSimT58::TVariant::E29));
    TSer2NetServer server(device.PortPath(), TSer2NetServer::Rfc2217);
    if (!server.IsReady())
        return false;
    QProcess process;
    process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    process.start(program.constFirst(),
                  program.mid(1)
                      + QStringList{QStringLiteral("read"), QStringLiteral("--port"), server.PortName(),
                                    QStringLiteral("--device"), QStringLiteral("e29"), QStringLiteral("--quiet"),
                                    QStringLiteral("--registry"), QStringLiteral("off"), QStringLiteral("--log"),
                                    windows ? QStringLiteral("Z:") + log : log});
    bool ok = WaitFor([&] { return LogHolds(log, kWaiting); }, 60000);
    QThread::msleep(kListenMs);
    QElapsedTimer clock;
    clock.start();
    device.Restart();
    ok = ok && WaitFor([&] { return LogHolds(log, kRead); }, 30000);
    const qint64 wallMs = clock.elapsed();
    ok = process.waitForFinished(60000) && process.exitCode() == 0 && ok;
    if (!ok)
        return false;
    int queries = 0;
    for (const QByteArray &command : device.Commands())
        if (command.endsWith('?'))
            ++queries;
    const int floorMs = 200 + 100 + queries * 100 + 2 * 100;
    ratio = double(wallMs) / floorMs;
    std::printf("  %lld ms, floor %d ms (%d queries), ratio %.3f\n", static_cast<long long>(wallMs), floorMs,
                queries, ratio);
    return true;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString windowsCli = argc > 1 ? QString::fromLocal8Bit(argv[1]) : qEnvironmentVariable("ORTANDESK_WINDOWS_CLI");
    if (windowsCli.isEmpty()) {
        std::printf("usage: bench_wine_cli PATH-OF-ortandesk-cli.exe (WINEPREFIX: its Wine prefix)\n");
        return 2;
    }
    QTemporaryDir dir;
    const int runs = 5;
    QList<double> native, windows;
    std::printf("E29 full read over RFC 2217 (ser2net, loopback), banner to read complete (target ratio <= 1.02)\n");
    for (int run = 1; run <= runs; ++run) {
        double ratio = 0;
        std::printf("run %d, native ortandesk-cli:\n", run);
        if (!MeasureRead({QStringLiteral(ORTANDESK_CLI_PATH)}, false,
                         dir.filePath(QStringLiteral("native%1.log").arg(run)), ratio)) {
            std::printf("  the read did not complete\n");
            return 1;
        }
        native << ratio;
        std::printf("run %d, ortandesk-cli.exe under Wine:\n", run);
        if (!MeasureRead({QStringLiteral("wine"), windowsCli}, true,
                         dir.filePath(QStringLiteral("wine%1.log").arg(run)), ratio)) {
            std::printf("  the read did not complete\n");
            return 1;
        }
        windows << ratio;
    }
    std::printf("median ratio: native %.3f, Windows under Wine %.3f\n", Median(native), Median(windows));
    return 0;
}
