#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class QPainter;
class QWidget;

enum TElementKind { ekLine = 0, ekRectangle = 1 };
enum TTextOrientation { toHorizontal = 0, toVertical = 1 };
enum TElementPenStyle { epsSolid = 0, epsDashed = 1 };

// One drawable piece of a cable diagram: a line, or a rectangle with a
// (possibly multi-line) caption. It never owns the surface it draws on.
class TElement
{
public:
    // For ekRectangle the third and fourth numbers are width and height,
    // for ekLine they are the end point.
    TElement(QWidget *AOwner, const QColor &AColor, int AX, int AY,
             int AX2OrWidth, int AY2OrHeight, TElementKind AKind,
             const QString &AText = QString(),
             TTextOrientation ATextOrientation = toHorizontal,
             TElementPenStyle APenStyle = epsSolid);

    void Paint(QPainter &ACanvas) const;
    bool HitTest(int AX, int AY) const;
    void Highlight();
    void Unhighlight();

    // Slanted lines are hit when the cross product of the line and the
    // point offset stays within this bound; it is deliberately not divided
    // by the line length, so long slanted lines are thinner targets.
    static constexpr int SlantTolerance = 1000;

    QColor Color;
    int X1 = 0;
    int Y1 = 0;
    int X2 = 0;
    int Y2 = 0;
    QWidget *Owner = nullptr;
    int Width = -1;
    int Height = -1;
    TElementKind Kind = ekLine;
    QString Text;
    int PenWidth = 1;
    QColor HighlightColor = QColor(0, 255, 0);
    QColor NormalColor;
    TTextOrientation TextOrientation = toHorizontal;
    TElementPenStyle PenStyle = epsSolid;
};

// The diagram font: shared by the elements and by anyone measuring text.
QFont DiagramFont();
