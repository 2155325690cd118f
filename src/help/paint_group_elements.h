#pragma once

#include <QPoint>
#include <QString>

#include <array>

class QWidget;
class TElement;

// The boxes that together stand for one pin (pin number box and label box).
// Wires find pins by Name and attach on the side given by Mirrored.
class TPaintGroupElements
{
public:
    static constexpr int MaxElements = 10;

    // The members stay owned by their block.
    TPaintGroupElements(QWidget *AOwner, int ACount, TElement *const *AElements,
                        const QPoint &AEnd, const QPoint &AStart);

    bool HitTest(int AX, int AY) const;
    // Lights the group while the pointer is over it; does nothing while a
    // lit wire has taken the group over.
    void Hover(int AX, int AY);
    void HighlightAll();
    void UnhighlightAll();

    QWidget *Owner = nullptr;
    QString Name;
    std::array<TElement *, MaxElements> Elements{};
    int Count = 0;
    int StartX = 0;
    int StartY = 0;
    int EndX = 0;
    int EndY = 0;
    bool HoverEnabled = true;
    bool Mirrored = false;
};
