/*
 * Turns reported signal levels into a queue of dBm points and derives a plot's figures and time
 * axis from it. Add converts and trims; the figures and the window are computed from the points
 * left. Times passed to Add must not go backwards, since trimming starts at the front and the
 * window follows the back.
 */
#include "devices/gsm/signal_history.h"

#include <algorithm>

namespace {
const int kLowestLevel = 0;
const int kHighestLevel = 31;

template <typename TBetter>
std::optional<int> Extreme(const std::deque<TSignalHistory::TPoint> &points, TBetter better)
{
    std::optional<int> extreme;
    for (const TSignalHistory::TPoint &point : points) {
        if (point.Dbm && (!extreme || better(*point.Dbm, *extreme)))
            extreme = point.Dbm;
    }
    return extreme;
}
} // namespace

std::optional<int> TSignalHistory::LevelToDbm(int level)
{
    if (level < kLowestLevel || level > kHighestLevel)
        return std::nullopt;
    // Level 15 gives -113 + 30 = -83 dBm.
    return -113 + 2 * level;
}

void TSignalHistory::Add(qint64 ms, int reportedLevel)
{
    FPoints.push_back({ms, LevelToDbm(reportedLevel)});
    // With a span of zero or more, the point just added stays, so the queue never empties here.
    while (FPoints.front().Ms < ms - FSpanMs)
        FPoints.pop_front();
}

std::optional<int> TSignalHistory::Current() const
{
    return FPoints.empty() ? std::nullopt : FPoints.back().Dbm;
}

std::optional<int> TSignalHistory::Minimum() const
{
    return Extreme(FPoints, std::less<int>());
}

std::optional<int> TSignalHistory::Maximum() const
{
    return Extreme(FPoints, std::greater<int>());
}

qint64 TSignalHistory::WindowStartMs() const
{
    return FPoints.empty() ? 0 : std::max<qint64>(0, FPoints.back().Ms - FSpanMs);
}

double TSignalHistory::TimeFraction(qint64 ms) const
{
    return FSpanMs > 0 ? double(ms - WindowStartMs()) / double(FSpanMs) : 1.0;
}

QList<int> TSignalHistory::MinutesShown() const
{
    const qint64 minuteMs = 60 * 1000;
    QList<int> minutes;
    // The start is rounded up to a whole minute: a window from 70000 to 370000 ms gives 2 to 6.
    for (qint64 minute = (WindowStartMs() + minuteMs - 1) / minuteMs; minute * minuteMs <= WindowEndMs(); ++minute)
        minutes << int(minute);
    return minutes;
}
