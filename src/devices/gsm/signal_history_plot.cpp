#include "devices/gsm/signal_history_plot.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace {
// The scale of "+CSQ" in dBm, bottom to top of the plot.
const int kLowestDbm = -113;
const int kHighestDbm = -51;
const int kGuideDbm[] = {-100, -80, -60};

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
    return {220, 110};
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

    // The scales' labels in a smaller face: the guide lines' dBm on the
    // left, the minutes of the test below.
    QFont small = font();
    if (small.pixelSize() > 0)
        small.setPixelSize(std::max(8, small.pixelSize() * 4 / 5));
    else
        small.setPointSizeF(std::max(6.0, small.pointSizeF() * 0.8));
    painter.setFont(small);
    const QFontMetrics smallMetrics(small);
    const int labelHeight = smallMetrics.height();
    const int labelWidth = smallMetrics.horizontalAdvance(Dbm(-100)) + 4;
    const QRectF plot = QRectF(all).adjusted(4 + labelWidth, textHeight + 4 + labelHeight / 2.0, -8,
                                             -4 - labelHeight);
    const auto y = [&](int dbm) {
        return plot.bottom() - plot.height() * (dbm - kLowestDbm) / (kHighestDbm - kLowestDbm);
    };
    const auto x = [&](qint64 ms) { return plot.left() + plot.width() * FHistory.TimeFraction(ms); };
    for (const int dbm : kGuideDbm) {
        painter.setPen(QPen(palette().mid().color(), 0, Qt::DotLine));
        painter.drawLine(QPointF(plot.left(), y(dbm)), QPointF(plot.right(), y(dbm)));
        painter.setPen(palette().text().color());
        painter.drawText(QRectF(2, y(dbm) - labelHeight / 2.0, labelWidth, labelHeight),
                         Qt::AlignRight | Qt::AlignVCenter, Dbm(dbm));
    }
    // The time axis: whole minutes of the test, the last with its unit.
    painter.setPen(palette().mid().color());
    painter.drawLine(plot.bottomLeft(), plot.bottomRight());
    const QList<int> minutes = FHistory.MinutesShown();
    for (const int minute : minutes) {
        const qreal at = x(qint64(minute) * 60 * 1000);
        const QString text = minute == minutes.last() ? QStringLiteral("%1 мин").arg(minute) : QString::number(minute);
        const qreal wide = smallMetrics.horizontalAdvance(text);
        // The last label ends at the plot's edge rather than past the frame.
        const qreal left = std::min(at - wide / 2, qreal(width() - 3) - wide);
        painter.setPen(palette().mid().color());
        painter.drawLine(QPointF(at, plot.bottom()), QPointF(at, plot.bottom() + 3));
        painter.setPen(palette().text().color());
        painter.drawText(QRectF(left, plot.bottom() + 2, wide + 1, labelHeight), Qt::AlignLeft | Qt::AlignTop,
                         text);
    }

    const std::deque<TSignalHistory::TPoint> &points = FHistory.Points();
    if (points.empty())
        return;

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
