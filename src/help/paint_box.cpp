#include "help/paint_box.h"

#include <QMouseEvent>
#include <QPainter>

TPaintBox::TPaintBox(QWidget *parent)
    : QWidget(parent)
{
    // Wires light up under the pointer without a button being held.
    setMouseTracking(true);
}

void TPaintBox::paintEvent(QPaintEvent *)
{
    QPainter canvas(this);
    emit painting(&canvas);
}

void TPaintBox::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    emit mouseMoved(pos.x(), pos.y());
    QWidget::mouseMoveEvent(event);
}
