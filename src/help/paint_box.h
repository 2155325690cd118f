#pragma once

#include <QWidget>

class QPainter;

// A plain drawing surface: whoever owns the picture paints it in response to
// `painting`, and follows the pointer through `mouseMoved`.
class TPaintBox : public QWidget
{
    Q_OBJECT

public:
    explicit TPaintBox(QWidget *parent = nullptr);

signals:
    void painting(QPainter *canvas);
    void mouseMoved(int x, int y);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
};
