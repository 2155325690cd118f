#include "link/time_scale.h"

#include <QThread>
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
    return std::max(1, static_cast<int>(std::lround(ms * factor)));
}

void TTimeScale::SetFactorForTesting(double factor)
{
    gFactor.store(factor > 0 ? factor : 1.0);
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
