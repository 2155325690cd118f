#pragma once

#include <QList>
#include <QtGlobal>
#include <deque>
#include <optional>

// The signal levels of one signal test, for a technician who moves the
// antenna and watches the level follow: one point per measurement over the
// last minutes, in dBm, with a gap where the modem measured nothing. Free of
// widgets; TSignalHistoryPlot draws it.
class TSignalHistory
{
public:
    struct TPoint
    {
        qint64 Ms;               // when measured, on a monotonic clock
        std::optional<int> Dbm;  // none: no measurement
    };

    explicit TSignalHistory(qint64 spanMs = 5 * 60 * 1000) : FSpanMs(spanMs) {}

    // The level of a "+CSQ" answer in dBm: -113 + 2n for n from 0 to 31;
    // 99 (not measured) and anything outside the scale give none.
    static std::optional<int> LevelToDbm(int level);

    // A measurement at `ms` of the level as the modem reported it. Points
    // older than the span before it go.
    void Add(qint64 ms, int reportedLevel);
    void Clear() { FPoints.clear(); }

    const std::deque<TPoint> &Points() const { return FPoints; }
    qint64 SpanMs() const { return FSpanMs; }
    // The latest measurement; none when there is none or it measured nothing.
    std::optional<int> Current() const;
    // The lowest and highest level among the points kept.
    std::optional<int> Minimum() const;
    std::optional<int> Maximum() const;

    // The time the plot shows: always the whole span, from the test's start
    // (time 0) until the span has passed, so that the line grows across it;
    // then the span up to the latest measurement.
    qint64 WindowStartMs() const;
    qint64 WindowEndMs() const { return WindowStartMs() + FSpanMs; }
    // Where `ms` lies across that window, 0 at its start and 1 at its end.
    double TimeFraction(qint64 ms) const;
    // The whole minutes of the test within the window, for the time axis.
    QList<int> MinutesShown() const;

private:
    qint64 FSpanMs;
    std::deque<TPoint> FPoints;
};
