#pragma once

#include <QColor>

#include <array>
#include <memory>
#include <vector>

#include "help/paint_element.h"

class QPainter;
class QWidget;
class TPaintGroupElements;

// One wire of a cable diagram joining pins of different blocks. It is routed
// as a stub out of each pin and a straight run between the stubs. The joined
// pins belong to their blocks, which must outlive the wire.
class TPaintConnectGroups
{
public:
    static constexpr int MaxGroups = 4;
    static constexpr int MaxSegments = 3 * MaxGroups;
    static constexpr int StubLength = 25;
    static constexpr int AttachHeight = 12;

    // AGroups in wiring order; a null entry stands for a pin the diagram
    // lacks and every pair touching it is left out.
    TPaintConnectGroups(QWidget *AOwner, const std::vector<TPaintGroupElements *> &AGroups,
                        const QColor &AColor, quint8 AOffset = 0,
                        TElementPenStyle APenStyle = epsSolid);
    ~TPaintConnectGroups();

    TPaintConnectGroups(const TPaintConnectGroups &) = delete;
    TPaintConnectGroups &operator=(const TPaintConnectGroups &) = delete;

    void Paint(QPainter &ACanvas) const;
    void Hover(int AX, int AY);
    void HighlightAll();
    void UnhighlightAll();

    int GroupCount() const { return FGroupCount; }

    QColor Color;
    QWidget *Owner = nullptr;
    std::array<std::unique_ptr<TElement>, MaxSegments> Segments;
    std::array<TPaintGroupElements *, MaxGroups> Groups{};
    int SegmentWidth = 5;
    int SegmentCount = 0;
    quint8 Offset = 0;
    TElementPenStyle PenStyle = epsSolid;

private:
    void AddSegment(int AX1, int AY1, int AX2, int AY2);
    bool HitTest(int AX, int AY) const;

    int FGroupCount = 0;
};
