#include "devices/gsm/signal_history_plot.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {
// The scale of "+CSQ" in dBm, bottom to top of the plot.
const int kLowestDbm = -113;
const int kHighestDbm = -51;
const int kGuideDbm[] = {-100, -80, -60};
// The time across the plot grows with the test from this up to the span
// kept, so that the first measurements are not a speck at the right edge.
const qint64 kShortestWindowMs = 20 * 1000;

QString Dbm(const std::optional<int> &dbm)
{
    // A typographic minus reads better than a hyphen beside a number.
    return dbm ? QString::number(*dbm).replace(QLatin1Char('-'), QChar(0x2212))
               : QStringLiteral("—");
}
} // namespace

TSignalHistoryPlot::TSignalHistoryPlot(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SignalHistoryPlot"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

QSize TSignalHistoryPlot::sizeHint() const
{
    return {220, 90};
}

void TSignalHistoryPlot::Restart()
{
    FHistory.Clear();
    FClock.start();
    update();
}

void TSignalHistoryPlot::AddMeasurement(int reportedLevel)
{
    if (!FClock.isValid())
        FClock.start();
    FHistory.Add(FClock.elapsed(), reportedLevel);
    update();
}

QString TSignalHistoryPlot::SummaryText() const
{
    return QStringLiteral("%1 дБм (мин %2, макс %3)")
        .arg(Dbm(FHistory.Current()), Dbm(FHistory.Minimum()), Dbm(FHistory.Maximum()));
}

void TSignalHistoryPlot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRect all = rect().adjusted(0, 0, -1, -1);
    painter.fillRect(all, palette().base());
    painter.setPen(palette().mid().color());
    painter.drawRect(all);

    const int textHeight = fontMetrics().height();
    painter.setPen(palette().text().color());
    painter.drawText(QRect(4, 2, width() - 8, textHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     SummaryText());

    const QRectF plot = QRectF(all).adjusted(4, textHeight + 4, -4, -4);
    const auto y = [&](int dbm) {
        return plot.bottom() - plot.height() * (dbm - kLowestDbm) / (kHighestDbm - kLowestDbm);
    };
    painter.setPen(QPen(palette().mid().color(), 0, Qt::DotLine));
    for (const int dbm : kGuideDbm)
        painter.drawLine(QPointF(plot.left(), y(dbm)), QPointF(plot.right(), y(dbm)));

    const std::deque<TSignalHistory::TPoint> &points = FHistory.Points();
    if (points.empty())
        return;
    // The latest measurement at the right edge.
    const qint64 end = points.back().Ms;
    const qint64 window = std::clamp(end - points.front().Ms, kShortestWindowMs,
                                     std::max(kShortestWindowMs, FHistory.SpanMs()));
    const auto x = [&](qint64 ms) { return plot.right() - plot.width() * (end - ms) / window; };

    QPainterPath line;
    bool drawing = false;
    for (const TSignalHistory::TPoint &point : points) {
        if (!point.Dbm) {
            drawing = false; // no measurement: a gap, not a fall to the bottom
            continue;
        }
        const QPointF at(x(point.Ms), y(*point.Dbm));
        if (drawing)
            line.lineTo(at);
        else
            line.moveTo(at);
        drawing = true;
    }
    const QColor trace(0, 125, 0);
    painter.setPen(QPen(trace, 1.5));
    painter.drawPath(line);
    // Single points between gaps would not show as a line.
    painter.setBrush(trace);
    painter.setPen(Qt::NoPen);
    for (const TSignalHistory::TPoint &point : points) {
        if (point.Dbm)
            painter.drawEllipse(QPointF(x(point.Ms), y(*point.Dbm)), 1.5, 1.5);
    }
}
