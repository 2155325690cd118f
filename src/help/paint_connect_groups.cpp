/*
 * Draws one wire through a list of pin groups and lights it together with its pins. The
 * constructor turns each neighbouring pair of pins into three line segments, and Hover tests pins
 * and segments as one target. The wire owns its segments but only points to the groups.
 */
#include "help/paint_connect_groups.h"

#include "help/paint_group_elements.h"

#include <QPoint>
#include <QWidget>

#include <algorithm>

namespace {

// A wire leaves from the pin's outer side: the left edge if mirrored, otherwise the right.
QPoint AttachPoint(const TPaintGroupElements &AGroup)
{
    return AGroup.Mirrored
        ? QPoint(AGroup.StartX, AGroup.StartY + TPaintConnectGroups::AttachHeight)
        : QPoint(AGroup.EndX, AGroup.EndY - TPaintConnectGroups::AttachHeight);
}

int Outwards(const TPaintGroupElements &AGroup)
{
    return AGroup.Mirrored ? -1 : 1;
}

} // namespace

TPaintConnectGroups::TPaintConnectGroups(QWidget *AOwner,
                                         const std::vector<TPaintGroupElements *> &AGroups,
                                         const QColor &AColor, quint8 AOffset,
                                         TElementPenStyle APenStyle)
    : Color(AColor), Owner(AOwner), Offset(AOffset), PenStyle(APenStyle)
{
    // Pins beyond MaxGroups are dropped. Four pins make three pairs and nine segments, which fits
    // in MaxSegments.
    FGroupCount = std::min(int(AGroups.size()), MaxGroups);
    for (int i = 0; i < FGroupCount; ++i)
        Groups[i] = AGroups[i];

    // The offset lengthens the stubs so that wires with different offsets turn at different
    // places. With offset 8 the stub is 33: a pin ending at x = 200 and a mirrored one starting at
    // x = 500 are joined by a run from 233 to 467.
    const int stub = Offset + StubLength;
    for (int i = 0; i + 1 < FGroupCount; ++i) {
        const TPaintGroupElements *from = Groups[i];
        const TPaintGroupElements *to = Groups[i + 1];
        if (!from || !to)
            continue;
        const QPoint a = AttachPoint(*from);
        const QPoint b = AttachPoint(*to);
        const int aOut = a.x() + Outwards(*from) * stub;
        const int bOut = b.x() + Outwards(*to) * stub;
        AddSegment(a.x(), a.y(), aOut, a.y());
        AddSegment(aOut, a.y(), bOut, b.y());
        AddSegment(bOut, b.y(), b.x(), b.y());
    }
}

TPaintConnectGroups::~TPaintConnectGroups() = default;

void TPaintConnectGroups::AddSegment(int AX1, int AY1, int AX2, int AY2)
{
    auto segment = std::make_unique<TElement>(Owner, Color, AX1, AY1, AX2, AY2, ekLine,
                                              QString(), toHorizontal, PenStyle);
    // The width is also the hit tolerance of straight segments in TElement::HitTest.
    segment->PenWidth = SegmentWidth;
    Segments[SegmentCount++] = std::move(segment);
}

void TPaintConnectGroups::Paint(QPainter &ACanvas) const
{
    for (int i = 0; i < SegmentCount; ++i)
        Segments[i]->Paint(ACanvas);
}

bool TPaintConnectGroups::HitTest(int AX, int AY) const
{
    for (int i = 0; i < FGroupCount; ++i)
        if (Groups[i] && Groups[i]->HitTest(AX, AY))
            return true;
    for (int i = 0; i < SegmentCount; ++i)
        if (Segments[i]->HitTest(AX, AY))
            return true;
    return false;
}

void TPaintConnectGroups::Hover(int AX, int AY)
{
    const bool hit = HitTest(AX, AY);
    // While the wire is hit, its pins must ignore their block's Hover, which would otherwise
    // switch off those not under the pointer.
    for (int i = 0; i < FGroupCount; ++i)
        if (Groups[i])
            Groups[i]->HoverEnabled = !hit;
    if (hit)
        HighlightAll();
    else
        UnhighlightAll();
    if (Owner)
        Owner->update();
}

void TPaintConnectGroups::HighlightAll()
{
    for (int i = 0; i < FGroupCount; ++i)
        if (Groups[i])
            Groups[i]->HighlightAll();
    for (int i = 0; i < SegmentCount; ++i)
        Segments[i]->Highlight();
}

void TPaintConnectGroups::UnhighlightAll()
{
    for (int i = 0; i < FGroupCount; ++i)
        if (Groups[i])
            Groups[i]->UnhighlightAll();
    for (int i = 0; i < SegmentCount; ++i)
        Segments[i]->Unhighlight();
}
