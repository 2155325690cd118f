#pragma once

#include "devices/gsm/signal_history.h"

#include <QElapsedTimer>
#include <QWidget>

// A small plot of the signal level over the last minutes of a signal test,
// with the current, lowest and highest level in dBm above it, its guide
// lines labelled with their dBm and its time axis with the test's minutes.
// Drawn with
// QPainter: a few dozen points and three numbers are not worth a chart
// library. It repaints only when a measurement arrives, so it costs nothing
// while no test runs.
class TSignalHistoryPlot : public QWidget
{
    Q_OBJECT
public:
    explicit TSignalHistoryPlot(QWidget *parent = nullptr);

    // A new test: the plot starts empty.
    void Restart();
    // A measurement taken now, the level as the modem reported it.
    void AddMeasurement(int reportedLevel);

    const TSignalHistory &History() const { return FHistory; }
    // "-83 дБм (мин -91, макс -79)", with a dash for what was not measured.
    QString SummaryText() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TSignalHistory FHistory;
    QElapsedTimer FClock;
};
