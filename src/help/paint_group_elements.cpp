/*
 * Treats several elements as one pin: a hit on one of them lights them all. The group stores plain
 * pointers, so the elements must outlive it.
 */
#include "help/paint_group_elements.h"

#include "help/paint_element.h"

#include <algorithm>

TPaintGroupElements::TPaintGroupElements(QWidget *AOwner, int ACount,
                                         TElement *const *AElements,
                                         const QPoint &AEnd, const QPoint &AStart)
    : Owner(AOwner),
      Count(std::clamp(ACount, 0, MaxElements)),
      StartX(AStart.x()), StartY(AStart.y()), EndX(AEnd.x()), EndY(AEnd.y())
{
    // Count is already clamped to 0 to MaxElements; AElements must hold at least that many
    // entries.
    for (int i = 0; i < Count; ++i)
        Elements[i] = AElements[i];
}

bool TPaintGroupElements::HitTest(int AX, int AY) const
{
    for (int i = 0; i < Count; ++i)
        if (Elements[i] && Elements[i]->HitTest(AX, AY))
            return true;
    return false;
}

void TPaintGroupElements::Hover(int AX, int AY)
{
    // Returning early leaves the colours as the wire set them, instead of unlighting the group.
    if (!HoverEnabled)
        return;
    if (HitTest(AX, AY))
        HighlightAll();
    else
        UnhighlightAll();
}

void TPaintGroupElements::HighlightAll()
{
    for (int i = 0; i < Count; ++i)
        if (Elements[i])
            Elements[i]->Highlight();
}

void TPaintGroupElements::UnhighlightAll()
{
    for (int i = 0; i < Count; ++i)
        if (Elements[i])
            Elements[i]->Unhighlight();
}
