/*
 * Lays out a connector as a title box with rows of numbered pin boxes and label boxes beside it.
 * The block owns the boxes, and each row's pair is also wrapped in a group that wires find by
 * label through FindGroup. Mirroring swaps the sides, so the labels always face away from the
 * title.
 */
#include "help/paint_port.h"

#include "help/paint_element.h"
#include "help/paint_group_elements.h"

#include <QWidget>

#include <algorithm>

TPaintPort::TPaintPort(QWidget *AOwner, int APinCount, const std::vector<TPinLabel> &ALabels,
                       int AX, int AY, bool AMirrored, const QString &ATitle,
                       const QColor &AColor, int ATitleWidth, int APinWidth, int APitch)
    : Owner(AOwner), X(AX), Y(AY), Color(AColor), Title(ATitle),
      PinCount(quint8(std::clamp(APinCount, 1, MaxPins))), Mirrored(AMirrored)
{
    const int n = PinCount;
    const int W = ATitleWidth;
    const int P = APinWidth;
    const int H = APitch;
    TotalHeight = n * H;

    const int titleLeft = Mirrored ? X - W : X;
    TitleBox = std::make_unique<TElement>(Owner, Color, titleLeft, Y, W, TotalHeight,
                                          ekRectangle, Title, toVertical);
    TitleBox->PenWidth = 2;

    // Pins overlap the title box outline by one pixel so the block reads as
    // one piece.
    const int R = Mirrored ? TitleBox->X1 + 1 : TitleBox->X2 - 1;
    // Index i starts at 0, so evenPinX holds pins 1, 3, 5 and oddPinX pins 2, 4, 6. With P = 25
    // and R = 481, a mirrored block has them at 456 and 431 and its label at 366. The label is 55
    // wide and ends at 421, the same gap of 10 as in the unmirrored layout.
    const int evenPinX = Mirrored ? R - P : R;
    const int oddPinX = Mirrored ? R - 2 * P : R + P;
    const int labelX = Mirrored ? R - 4 * P - 15 : R + 2 * P + 10;

    for (int i = 0; i < n; ++i) {
        const int rowTop = Y + i * H;
        QString label;
        const auto found = std::find_if(ALabels.begin(), ALabels.end(),
                                        [i](const TPinLabel &l) { return l.Pin == i + 1; });
        if (found != ALabels.end())
            label = found->Label;

        auto pinBox = std::make_unique<TElement>(Owner, Color, (i % 2 == 0) ? evenPinX : oddPinX,
                                                 rowTop, P, H, ekRectangle, QString::number(i + 1));
        pinBox->PenWidth = 2;
        auto labelBox = std::make_unique<TElement>(Owner, Color, labelX, rowTop, 2 * P + 5, H - 1,
                                                   ekRectangle, label);

        // The group runs from its left box to its right one, so a wire attaches to the label box
        // in both layouts.
        TElement *left = Mirrored ? labelBox.get() : pinBox.get();
        TElement *right = Mirrored ? pinBox.get() : labelBox.get();
        TElement *members[2] = {left, right};
        PinGroups[i] = std::make_unique<TPaintGroupElements>(
            Owner, 2, members, QPoint(right->X2, right->Y2), QPoint(left->X1, left->Y1));
        PinGroups[i]->Name = label;
        PinGroups[i]->Mirrored = Mirrored;

        // Pin boxes fill the first n places and labels the next n: with nine pins, pin 1 is at 0
        // and its label at 9. Moving the owners does not move the boxes, so the group's pointers
        // stay valid.
        Boxes[i] = std::move(pinBox);
        Boxes[n + i] = std::move(labelBox);
    }
}

TPaintPort::~TPaintPort() = default;

void TPaintPort::Paint(QPainter &ACanvas) const
{
    TitleBox->Paint(ACanvas);
    for (const auto &box : Boxes)
        if (box)
            box->Paint(ACanvas);
}

void TPaintPort::Hover(int AX, int AY)
{
    for (const auto &group : PinGroups)
        if (group)
            group->Hover(AX, AY);
    if (Owner)
        Owner->update();
}

TPaintGroupElements *TPaintPort::FindGroup(const QString &ALabel) const
{
    // Pins without a label are skipped, and of several equal labels the lowest pin is returned.
    for (const auto &group : PinGroups)
        if (group && !group->Name.isEmpty() && group->Name == ALabel)
            return group.get();
    return nullptr;
}
