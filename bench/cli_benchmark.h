#pragma once

// What the benchmarks of the command line's binary share: they follow the
// program's exchange log to tell when it waits for a banner and when it is
// done, and report medians.

#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QString>
#include <QThread>

#include <algorithm>
#include <functional>

namespace bench {

inline const QString kWaiting = QStringLiteral("Установка связи с устройством...");
// How long after the banner wait has begun the device starts (see
// bench/read_benchmark.h).
inline constexpr int kCliListenMs = 30;

inline int Occurrences(const QString &path, const QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    return int(QString::fromUtf8(file.readAll()).count(text));
}

// Measuring only: looks every half millisecond.
inline bool WaitFor(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QThread::usleep(500);
    }
    return true;
}

inline double Median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

} // namespace bench
