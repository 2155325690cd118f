/*
 * Shortens waits by one process-wide factor, held in an atomic so that threads can read it while
 * it is set.
 */
#include "link/time_scale.h"

#include <QThread>
#include <QtGlobal>
#include <atomic>
#include <cmath>

namespace {
std::atomic<double> gFactor{1.0};
}

int TTimeScale::Scaled(int ms)
{
    if (ms <= 0)
        return ms;
    const double factor = gFactor.load();
    if (factor == 1.0)
        return ms;
    // A positive wait never rounds down to 0: 10 ms at a factor of 0.01 gives 0.1, which becomes
    // 1.
    return std::max(1, static_cast<int>(std::lround(ms * factor)));
}

void TTimeScale::SetFactorForTesting(double factor)
{
    gFactor.store(factor > 0 ? factor : 1.0);
}

void TTimeScale::SetFactorFromTestEnvironment()
{
    bool ok = false;
    const double factor = qEnvironmentVariable("ORTANDESK_TEST_TIME_SCALE").toDouble(&ok);
    if (ok && factor > 0 && factor <= 1)
        SetFactorForTesting(factor);
}

double TTimeScale::Factor()
{
    return gFactor.load();
}

void Pause(int ms)
{
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(TTimeScale::Scaled(ms)));
}
