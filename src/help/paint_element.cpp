/*
 * Draws a single line or captioned rectangle and tells whether a point hits it. Highlighting only
 * swaps Color between HighlightColor and NormalColor, so the change shows at the next repaint,
 * which the caller has to request.
 */
#include "help/paint_element.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPen>
#include <QStringList>

#include <algorithm>
#include <cstdlib>

QFont DiagramFont()
{
    QFont font(QStringLiteral("Times New Roman"), 12);
    font.setBold(true);
    return font;
}

TElement::TElement(QWidget *AOwner, const QColor &AColor, int AX, int AY,
                   int AX2OrWidth, int AY2OrHeight, TElementKind AKind,
                   const QString &AText, TTextOrientation ATextOrientation,
                   TElementPenStyle APenStyle)
    : Color(AColor), X1(AX), Y1(AY), Owner(AOwner), Kind(AKind), Text(AText),
      NormalColor(AColor), TextOrientation(ATextOrientation), PenStyle(APenStyle)
{
    if (Kind == ekRectangle) {
        Width = AX2OrWidth;
        Height = AY2OrHeight;
        X2 = X1 + Width;
        Y2 = Y1 + Height;
    } else {
        // Lines keep Width and Height at -1; only the end points describe them.
        X2 = AX2OrWidth;
        Y2 = AY2OrHeight;
    }
}

void TElement::Paint(QPainter &ACanvas) const
{
    const QStringList lines = Text.split(QLatin1Char('\n'));

    ACanvas.save();
    ACanvas.setFont(DiagramFont());
    QPen pen(Color);
    pen.setWidth(PenWidth);
    pen.setStyle(PenStyle == epsDashed ? Qt::DashLine : Qt::SolidLine);
    ACanvas.setPen(pen);
    ACanvas.setBrush(Qt::NoBrush);
    if (Kind == ekLine)
        ACanvas.drawLine(X1, Y1, X2, Y2);
    else
        ACanvas.drawRect(X1, Y1, X2 - X1, Y2 - Y1);

    if (!Text.isEmpty()) {
        const QFontMetrics metrics(ACanvas.font());
        const int h = metrics.height();
        const int n = int(lines.size());
        // Captions keep the default text colour; only outlines light up.
        ACanvas.setPen(QPen(Qt::black));
        for (int i = 0; i < n; ++i) {
            const int w = metrics.horizontalAdvance(lines.at(i));
            if (TextOrientation == toHorizontal) {
                // Centres each line by its own width and the stack of lines by its total height. A
                // text 20 wide in a box from x = 10 to 60 starts at (50 - 20) / 2 + 10 = 25.
                // drawText expects the baseline, hence the added ascent.
                const int x = (X2 - X1 - w) / 2 + X1;
                const int y = (Y2 - Y1 - n * h) / 2 + Y1 + h * i;
                ACanvas.drawText(x, y + metrics.ascent(), lines.at(i));
            } else {
                // (x, y) is where the top left corner of the turned text
                // lands; the text runs upwards from there.
                const int x = (X2 - X1 - n * h) / 2 + X1 + h * i;
                // A text 100 long in a box from y = 10 to 190 starts at 190 - 40 = 150 and runs up
                // to 50, leaving 40 at both ends.
                const int y = Y2 - (Y2 - Y1 - w) / 2;
                // Without this inner save and restore, the shift and rotation would add up from
                // line to line.
                ACanvas.save();
                ACanvas.translate(x, y);
                ACanvas.rotate(-90);
                ACanvas.drawText(0, metrics.ascent(), lines.at(i));
                ACanvas.restore();
            }
        }
    }
    ACanvas.restore();
}

bool TElement::HitTest(int AX, int AY) const
{
    const int left = std::min(X1, X2);
    const int right = std::max(X1, X2);
    const int top = std::min(Y1, Y2);
    const int bottom = std::max(Y1, Y2);

    // Corners are compared as stored, so a rectangle needs a non-negative width and height to be
    // hit.
    if (Kind == ekRectangle)
        return X1 <= AX && AX <= X2 && Y1 <= AY && AY <= Y2;
    if (Y1 == Y2)
        return left <= AX && AX <= right && Y1 - PenWidth <= AY && AY <= Y1 + PenWidth;
    if (X1 == X2)
        return top <= AY && AY <= bottom && X1 - PenWidth <= AX && AX <= X1 + PenWidth;
    if (AX < left || AX > right || AY < top || AY > bottom)
        return false;
    // For a line from (0, 0) to (100, 50), the point (50, 30) gives 2500 - 3000 = -500 and hits,
    // while (50, 40) gives -1500 and misses. The wide type keeps the products from overflowing.
    const long long cross = static_cast<long long>(Y2 - Y1) * (AX - X1)
                          - static_cast<long long>(X2 - X1) * (AY - Y1);
    return std::llabs(cross) <= SlantTolerance;
}

void TElement::Highlight()
{
    Color = HighlightColor;
}

void TElement::Unhighlight()
{
    Color = NormalColor;
}
