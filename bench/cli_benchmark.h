#pragma once

// What the benchmarks of the command line's binary share: they follow the
// program's exchange log to tell when it waits for a banner and when it is
// done, and report medians.

#include "bench_support.h"
#include <QElapsedTimer>
#include <QFile>
#include <QList>
#include <QString>
#include <QThread>

#include <algorithm>
#include <functional>

namespace bench {

inline const QString kWaiting = QStringLiteral("Установка связи с устройством...");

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

} // namespace bench
