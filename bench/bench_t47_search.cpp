// The GSM modem read's serial format search at real speed, against a
// simulated modem at 9600 baud 8N1, the 55th format the search tries. The
// search's wall time (from the first "AT+IPR?" to the "AT+CGSN" after the
// last, as the modem receives them, plus the pause before the first) is
// compared with the sum of its prescribed pauses and time-outs: 50 ms before
// each try and the time-out of each of the 54 tries that stay unanswered.
// The processor time is that of the whole process over the read, simulator
// included, against the search's wall time.

#include "devices/gsm/async_t47.h"
#include "link/meter_catalogue.h"
#include "link/time_scale.h"
#include "support/cpu_time.h"
#include "support/fake_frame_t47.h"
#include "support/line_aware_modem.h"
#include "support/test_catalogue.h"
#include "support/test_support.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>

namespace {
const int kTries = 55;
const int kPauseMs = 50;

// 54 unanswered tries with their time-outs, and the pause before every try.
int FloorMs()
{
    int floor = 0;
    const QVector<TLineCodes> &order = FormatSearchOrder();
    for (int i = 0; i < kTries; ++i) {
        floor += kPauseMs;
        if (i < kTries - 1)
            floor += FormatQueryTimeoutMs(order.at(i).Speed);
    }
    return floor;
}

qint64 ArrivalMs(const sim::TSimDevice &device, const QByteArray &command)
{
    for (const sim::TTranscriptEntry &entry : device.Transcript()) {
        if (entry.FromProgram && entry.Bytes.contains(command))
            return entry.Ms;
    }
    return -1;
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    TTimeScale::SetFactorForTesting(1.0);
    BuildTestCatalogue();

    const int floorMs = FloorMs();
    const int runs = 3;
    double wallRatios = 0;
    double cpuShares = 0;
    std::printf("format search to the %dth format at real speed, floor %d ms\n", kTries, floorMs);
    for (int run = 1; run <= runs; ++run) {
        TLineWatch watch;
        // A T47 while the Enfora is chosen: the read ends at the IMEI, right
        // after the search.
        auto modem = std::make_shared<TLineAwareModem>(sim::TSimGsmModem::TVariant::T47, watch);
        modem->SetFormat({9600, 8, 'N', 1});
        sim::TSimDevice device(modem);
        TRecordingDisplay display;
        TSerialLink link(display);
        display.Link = &link;
        link.PortName = device.PortPath();
        TFakeFrameT47 frame;
        TReadConfT47Thread reader(link, frame, dkEnfora1318, TNetworkDefaults());

        QEventLoop loop;
        QObject::connect(&reader, &QThread::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(30000, &loop, &QEventLoop::quit);
        const double cpuBefore = ProcessCpuSeconds();
        reader.start();
        loop.exec();
        const double cpuSeconds = ProcessCpuSeconds() - cpuBefore;
        reader.wait();

        const qint64 first = ArrivalMs(device, "AT+IPR?");
        const qint64 last = ArrivalMs(device, "AT+CGSN");
        // Each try sets its line first; the simulator's own count may miss an
        // unanswered query that the next try's purge took back.
        const int tries = int(watch.Lines().size());
        if (first < 0 || last < 0 || tries != kTries) {
            std::printf("run %d: the search did not find the modem at its place (%d tries)\n", run, tries);
            return 1;
        }
        const qint64 wallMs = last - first + kPauseMs;
        const double ratio = double(wallMs) / floorMs;
        const double cpuShare = 100.0 * cpuSeconds / (wallMs / 1000.0);
        wallRatios += ratio;
        cpuShares += cpuShare;
        std::printf("run %d: %lld ms, ratio %.4f, processor %.1f ms (%.2f %% of the search)\n", run,
                    static_cast<long long>(wallMs), ratio, cpuSeconds * 1000, cpuShare);
    }
    std::printf("mean ratio %.4f (target <= 1.01), mean processor share %.2f %% (target < 1 %%)\n",
                wallRatios / runs, cpuShares / runs);
    return 0;
}
