// What the link itself costs: one AT exchange against a simulated device
// that answers at once, and one banner attempt on a silent line (about
// 210 ms by design: a 10 ms settle and a 200 ms listening window).

#include "link/serial_link.h"
#include "sim_device.h"
#include "support/cpu_time.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

namespace {
class TQuietDisplay : public TLinkDisplay
{
public:
    void ShowStatus() override {}
    void ShowProgress() override {}
    void StepProgress() override {}
    void RebuildPortMenu() override {}
    void CloseRebootWaitDialog() override {}
};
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
    QString answer;
    QElapsedTimer clock;
    const double cpuBefore = ProcessCpuSeconds();
    clock.start();
    for (int i = 0; i < exchanges; ++i) {
        if (!link.SendAT(QStringLiteral("AT$VERSION?"), 1, 5000, answer)) {
            fprintf(stderr, "exchange %d failed\n", i);
            return 1;
        }
    }
    const double wallUs = clock.nsecsElapsed() / 1000.0 / exchanges;
    const double cpuUs = (ProcessCpuSeconds() - cpuBefore) * 1e6 / exchanges;
    printf("AT exchange (echo, answer, OK; device answers at once): %.1f us wall, %.1f us CPU "
           "(program and simulator together) per exchange over %d\n",
           wallUs, cpuUs, exchanges);

    device.SetFault(sim::TFault::Silence);
    const int attempts = 10;
    const double cpuBeforeWait = ProcessCpuSeconds();
    clock.restart();
    for (int i = 0; i < attempts; ++i)
        link.IdentifyDevice();
    const double waitMs = clock.nsecsElapsed() / 1e6;
    printf("banner attempt on a silent line: %.1f ms (designed: about 210 ms), "
           "processor busy %.2f%% of the wait\n",
           waitMs / attempts, (ProcessCpuSeconds() - cpuBeforeWait) * 1e3 / waitMs * 100);
    link.ClosePort();
    return 0;
}
