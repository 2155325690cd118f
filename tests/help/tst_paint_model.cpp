// Geometry, hit testing, routing and hover behaviour of the diagram drawing
// classes, checked without any window on screen.

#include "help/paint_connect_groups.h"
#include "help/paint_element.h"
#include "help/paint_group_elements.h"
#include "help/paint_port.h"

#include <QImage>
#include <QPainter>
#include <QTest>
#include <QWidget>

#include <functional>

namespace {

// Colours are compared exactly: kLime has to equal the colour that Highlight sets, while black and
// blue are the normal colours the tests give to blocks and wires.
const QColor kBlack(0, 0, 0);
const QColor kLime(0, 255, 0);
const QColor kBlue(0, 0, 255);

// Unites one-pixel rectangles around the dark pixels, starting from a null QRect, which leaves the
// other operand unchanged. An image without ink therefore returns an empty rectangle. Pale
// antialiasing pixels, with a grey value of 128 or more, do not widen the bounds.
QRect InkBounds(const QImage &AImage)
{
    QRect bounds;
    for (int y = 0; y < AImage.height(); ++y)
        for (int x = 0; x < AImage.width(); ++x)
            if (qGray(AImage.pixel(x, y)) < 128)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// Both edges of ARect are included, matching QRect's own right() and bottom(). The rectangle has
// to lie inside the image, because QImage::pixel must not be asked for outside positions.
int InkIn(const QImage &AImage, const QRect &ARect)
{
    int count = 0;
    for (int y = ARect.top(); y <= ARect.bottom(); ++y)
        for (int x = ARect.left(); x <= ARect.right(); ++x)
            if (qGray(AImage.pixel(x, y)) < 128)
                ++count;
    return count;
}

QImage Render(const TElement &AElement, const QSize &ASize)
{
    QImage image(ASize, QImage::Format_RGB32);
    // A new QImage has undefined contents; without the fill, leftover memory could count as ink.
    image.fill(Qt::white);
    QPainter painter(&image);
    AElement.Paint(painter);
    return image;
}

} // namespace

// Ports own their pin groups and wires are given plain pointers to them, so every test declares
// its ports before the wires that join them. Most objects get a null first argument because no
// widget is needed; only the repaint test passes a real one.
class PaintModelTest : public QObject
{
    Q_OBJECT

private slots:
    void elementHitTest_data();
    void elementHitTest();
    void rectangleTakesWidthAndHeightLineTakesEndPoint();
    void highlightSwitchesToLimeAndBack();

    void multiLineTextIsCentredInItsBox();
    void verticalTitleIsCentredAndReadsUpwards();

    void mirroredBlockLaysOutLeftOfItsAnchor();
    void normalBlockLaysOutRightOfItsAnchor();
    void pinGroupsExistForEveryPinButOnlyLabelledOnesAreFound();

    void wireRoutesStubsAndRunBetweenAttachPoints();
    void wireOfThreeGroupsHasSixSegments();
    void wireSkipsPairsWithMissingPins();

    void pointingAtWireLightsWholeWireAndItsPins();
    void pointingAtUnwiredPinLightsThatPinAlone();
    void laterWireDecidesSharedPinWhenEarlierIsPointedAt();
    void hoverAsksForRepaint();
};

// The columns x2 and y2 follow the element kind: width and height for a rectangle, the end point
// for a line. The rectangle rows 10, 10, 24, 24 thus cover 10 to 34 in both directions.
void PaintModelTest::elementHitTest_data()
{
    QTest::addColumn<int>("x1");
    QTest::addColumn<int>("y1");
    QTest::addColumn<int>("x2");
    QTest::addColumn<int>("y2");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("penWidth");
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<bool>("hit");

    // Rectangles: edges included.
    QTest::newRow("rect inside") << 10 << 10 << 24 << 24 << int(ekRectangle) << 2 << QPoint(20, 20) << true;
    QTest::newRow("rect top-left corner") << 10 << 10 << 24 << 24 << int(ekRectangle) << 2 << QPoint(10, 10) << true;
    QTest::newRow("rect bottom-right corner") << 10 << 10 << 24 << 24 << int(ekRectangle) << 2 << QPoint(34, 34) << true;
    // The right edge is at 10 + 24 = 34, so x = 35 is the first column outside. Rectangles get no
    // pen width tolerance.
    QTest::newRow("rect just outside") << 10 << 10 << 24 << 24 << int(ekRectangle) << 2 << QPoint(35, 20) << false;

    // Horizontal wire segment of pen width 5.
    QTest::newRow("horizontal 5 above") << 100 << 50 << 200 << 50 << int(ekLine) << 5 << QPoint(150, 45) << true;
    QTest::newRow("horizontal 5 below") << 100 << 50 << 200 << 50 << int(ekLine) << 5 << QPoint(150, 55) << true;
    // The tolerance across a level line equals the pen width, inclusive: 55 - 50 = 5 still hits,
    // 56 - 50 = 6 does not.
    QTest::newRow("horizontal 6 below") << 100 << 50 << 200 << 50 << int(ekLine) << 5 << QPoint(150, 56) << false;
    // The start is right of the end here, so the range check along the line has to order the two
    // ends first.
    QTest::newRow("horizontal reversed") << 200 << 50 << 100 << 50 << int(ekLine) << 5 << QPoint(120, 50) << true;
    // There is no tolerance along the line: one pixel past the end misses although the point is
    // level with the segment.
    QTest::newRow("horizontal past end") << 100 << 50 << 200 << 50 << int(ekLine) << 5 << QPoint(201, 50) << false;

    // Vertical segment.
    QTest::newRow("vertical 5 right") << 80 << 10 << 80 << 90 << int(ekLine) << 5 << QPoint(85, 50) << true;
    QTest::newRow("vertical 6 left") << 80 << 10 << 80 << 90 << int(ekLine) << 5 << QPoint(74, 50) << false;
    QTest::newRow("vertical reversed") << 80 << 90 << 80 << 10 << int(ekLine) << 5 << QPoint(80, 20) << true;

    // A slanted segment 500 long (300 across, 400 down): the unscaled
    // tolerance leaves about two pixels either side.
    QTest::newRow("slanted on line") << 0 << 0 << 300 << 400 << int(ekLine) << 5 << QPoint(150, 200) << true;
    // Measured square to the line, this point is (152 * 400 - 200 * 300) / 500 = 1.6 pixels off,
    // and the one in the next row 2.4. A changed hit test has to keep its limit between the two.
    QTest::newRow("slanted 2px off") << 0 << 0 << 300 << 400 << int(ekLine) << 5 << QPoint(152, 200) << true;
    QTest::newRow("slanted 3px off") << 0 << 0 << 300 << 400 << int(ekLine) << 5 << QPoint(153, 200) << false;
    // The point lies only 0.2 pixels from the extended line, so it is the end of the segment that
    // has to rule it out.
    QTest::newRow("slanted outside bounding box") << 0 << 0 << 300 << 400 << int(ekLine) << 5 << QPoint(301, 401) << false;
    // A short slanted segment is a wide target.
    QTest::newRow("short slanted 20px off") << 0 << 0 << 30 << 40 << int(ekLine) << 5 << QPoint(30, 20) << true;
}

void PaintModelTest::elementHitTest()
{
    QFETCH(int, x1);
    QFETCH(int, y1);
    QFETCH(int, x2);
    QFETCH(int, y2);
    QFETCH(int, kind);
    QFETCH(int, penWidth);
    QFETCH(QPoint, point);
    QFETCH(bool, hit);

    // The kind travels through the data table as an int, which spares the enum a meta-type
    // declaration, and is cast back here.
    TElement element(nullptr, kBlack, x1, y1, x2, y2, TElementKind(kind));
    element.PenWidth = penWidth;
    QCOMPARE(element.HitTest(point.x(), point.y()), hit);
}

// The same four numbers are read differently by kind: 10, 20, 30, 40 ends at (40, 60) as a
// rectangle and at (30, 40) as a line.
void PaintModelTest::rectangleTakesWidthAndHeightLineTakesEndPoint()
{
    TElement rect(nullptr, kBlack, 10, 20, 30, 40, ekRectangle, QStringLiteral("x"));
    // X2 is X1 plus the width with no pixel taken off, so the box spans 31 columns when both edges
    // are counted.
    QCOMPARE(QRect(QPoint(rect.X1, rect.Y1), QPoint(rect.X2, rect.Y2)), QRect(QPoint(10, 20), QPoint(40, 60)));
    QCOMPARE(rect.Width, 30);
    QCOMPARE(rect.Height, 40);
    QCOMPARE(rect.PenWidth, 1);

    TElement line(nullptr, kBlue, 10, 20, 30, 40, ekLine);
    QCOMPARE(QPoint(line.X2, line.Y2), QPoint(30, 40));
    // A line reports -1 for both sizes, so code that needs its extent has to work from the end
    // points.
    QCOMPARE(line.Width, -1);
    QCOMPARE(line.Height, -1);
}

// Unhighlight takes no colour: the element itself has to remember the one it was constructed with.
void PaintModelTest::highlightSwitchesToLimeAndBack()
{
    TElement element(nullptr, kBlue, 0, 0, 10, 0, ekLine);
    element.Highlight();
    QCOMPARE(element.Color, kLime);
    element.Unhighlight();
    QCOMPARE(element.Color, kBlue);
}

void PaintModelTest::multiLineTextIsCentredInItsBox()
{
    // A wide box with no outline in the way: three short lines stacked
    // around the box centre.
    TElement box(nullptr, Qt::white, 0, 0, 300, 200, ekRectangle, QStringLiteral("AB\nAB\nAB"));
    // The edges at x = 300 and y = 200 are drawn too, so the image is one pixel larger than the
    // box each way.
    const QImage image = Render(box, QSize(301, 201));
    const QRect ink = InkBounds(image);
    QVERIFY(!ink.isEmpty());
    QVERIFY2(qAbs(ink.center().x() - 150) <= 3, qPrintable(QString::number(ink.center().x())));
    // The vertical tolerance is wider because capitals have no descenders, which puts their ink
    // above the middle of the line's full height by an amount that depends on the font.
    QVERIFY2(qAbs(ink.center().y() - 100) <= 6, qPrintable(QString::number(ink.center().y())));
    // Rules out the text being drawn as a single line. The division is in integers: ink 20 wide
    // has to be more than 13 high.
    QVERIFY(ink.height() > 2 * ink.width() / 3);

    // Three separate rows of ink, with gaps in between.
    int rows = 0;
    bool inRow = false;
    // A row of text is counted where a blank scan line is followed by an inked one, so a letter
    // many pixels high still counts once.
    for (int y = ink.top(); y <= ink.bottom(); ++y) {
        const bool inked = InkIn(image, QRect(ink.left(), y, ink.width(), 1)) > 0;
        if (inked && !inRow)
            ++rows;
        inRow = inked;
    }
    QCOMPARE(rows, 3);
}

void PaintModelTest::verticalTitleIsCentredAndReadsUpwards()
{
    // "M" followed by dots: with the text reading upwards the heavy letter
    // sits at the bottom of the box.
    TElement title(nullptr, Qt::white, 0, 0, 70, 240, ekRectangle, QStringLiteral("M......"),
                   toVertical);
    const QImage image = Render(title, QSize(71, 241));
    const QRect ink = InkBounds(image);
    QVERIFY(!ink.isEmpty());
    QVERIFY(ink.height() > ink.width());
    QVERIFY2(qAbs(ink.center().x() - 35) <= 4, qPrintable(QString::number(ink.center().x())));
    QVERIFY2(qAbs(ink.center().y() - 120) <= 4, qPrintable(QString::number(ink.center().y())));
    // For an odd height the spare line goes to the lower half: 81 lines split into 40 above and 41
    // below.
    const int half = ink.height() / 2;
    const int lower = InkIn(image, QRect(ink.left(), ink.top() + half, ink.width(), ink.height() - half));
    const int upper = InkIn(image, QRect(ink.left(), ink.top(), ink.width(), half));
    QVERIFY2(lower > upper, qPrintable(QStringLiteral("lower %1 upper %2").arg(lower).arg(upper)));
}

// A mirrored block takes its anchor as the right edge of the title, 900 - 70 = 830, and puts pins
// and then labels further to the left. The height is 24 per pin, so four pins give 96.
void PaintModelTest::mirroredBlockLaysOutLeftOfItsAnchor()
{
    TPaintPort port(nullptr, 4, {{1, QStringLiteral("A")}}, 900, 10, true, QStringLiteral("T"), kBlack);
    QCOMPARE(port.TitleBox->X1, 830);
    QCOMPARE(port.TitleBox->X2, 900);
    QCOMPARE(port.TitleBox->Y2 - port.TitleBox->Y1, 4 * 24);
    QCOMPARE(port.TotalHeight, 96);

    for (int pin = 0; pin < 4; ++pin) {
        const TElement &pinBox = *port.Boxes[pin];
        // Boxes holds the pin boxes first and the label boxes after them, so the label of a pin is
        // found at the pin count plus its index.
        const TElement &labelBox = *port.Boxes[4 + pin];
        // Pins alternate between two columns, each 24 wide. Even indexes sit next to the title and
        // overlap its edge at 830 by one pixel, so the two outlines join; odd indexes sit one
        // column further out.
        const QPair<int, int> expectedPin = pin % 2 == 0 ? qMakePair(807, 831) : qMakePair(783, 807);
        QCOMPARE(qMakePair(pinBox.X1, pinBox.X2), expectedPin);
        QCOMPARE(qMakePair(pinBox.Y1, pinBox.Y2), qMakePair(10 + 24 * pin, 34 + 24 * pin));
        QCOMPARE(pinBox.Text, QString::number(pin + 1));
        // The labels of both pin columns line up: each is 53 wide and ends 10 pixels before the
        // outer column, at 783 - 10 = 773.
        QCOMPARE(qMakePair(labelBox.X1, labelBox.X2), qMakePair(720, 773));
        // A label is one pixel lower than the 24 pixel pitch, so neighbouring labels do not share
        // an edge as the pin boxes do.
        QCOMPARE(labelBox.Y2 - labelBox.Y1, 23);

        // The group spans from the label box to the pin box.
        const TPaintGroupElements &group = *port.PinGroups[pin];
        QVERIFY(group.Mirrored);
        QCOMPARE(QPoint(group.StartX, group.StartY), QPoint(720, 10 + 24 * pin));
        QCOMPARE(QPoint(group.EndX, group.EndY), QPoint(pinBox.X2, pinBox.Y2));
    }
    QCOMPARE(port.TitleBox->PenWidth, 2);
    QCOMPARE(port.Boxes[0]->PenWidth, 2);
    QCOMPARE(port.Boxes[4]->PenWidth, 1);
}

void PaintModelTest::normalBlockLaysOutRightOfItsAnchor()
{
    // Here the anchor is the left edge of the title, and the columns run the other way: pins from
    // 79 and 103, then the labels from 137, which is 10 past the outer column's end at 127.
    TPaintPort port(nullptr, 2, {{2, QStringLiteral("GND")}}, 10, 10, false, QStringLiteral("T"), kBlack);
    QCOMPARE(qMakePair(port.TitleBox->X1, port.TitleBox->X2), qMakePair(10, 80));
    QCOMPARE(port.Boxes[0]->X1, 79);
    QCOMPARE(port.Boxes[1]->X1, 103);
    QCOMPARE(qMakePair(port.Boxes[2]->X1, port.Boxes[2]->X2), qMakePair(137, 190));
    QCOMPARE(port.Boxes[3]->Text, QStringLiteral("GND"));
    // Pin 1 has no label but still gets a label box. Leaving it out would shift the indexes of the
    // boxes after it.
    QVERIFY(port.Boxes[2]->Text.isEmpty());

    const TPaintGroupElements &group = *port.PinGroups[1];
    QVERIFY(!group.Mirrored);
    // The start is the top left of the pin box and the end the bottom right of the label box, the
    // reverse of a mirrored block. The end is at y = 34 + 23 = 57 because the label is the lower
    // box.
    QCOMPARE(QPoint(group.StartX, group.StartY), QPoint(103, 34));
    QCOMPARE(QPoint(group.EndX, group.EndY), QPoint(190, 57));
}

void PaintModelTest::pinGroupsExistForEveryPinButOnlyLabelledOnesAreFound()
{
    TPaintPort port(nullptr, 9,
                    {{2, QStringLiteral("RX")}, {3, QStringLiteral("TX")}, {5, QStringLiteral("GND")}},
                    10, 10, false, QStringLiteral("DB9\nRS232"), kBlack);
    for (int i = 0; i < 9; ++i)
        QVERIFY(port.PinGroups[i]);
    // Index 9 can be read and is null, as the block has only nine pins.
    QVERIFY(!port.PinGroups[9]);

    // Pin numbers count from 1 and PinGroups from 0, so pin 2 is found at index 1. FindGroup
    // returns the block's own object, not a copy.
    QCOMPARE(port.FindGroup(QStringLiteral("RX")), port.PinGroups[1].get());
    QCOMPARE(port.FindGroup(QStringLiteral("TX")), port.PinGroups[2].get());
    QCOMPARE(port.FindGroup(QStringLiteral("GND")), port.PinGroups[4].get());
    // Six of the nine pins have no label, so an empty name must not match the first of them.
    QCOMPARE(port.FindGroup(QString()), nullptr);
    // Labels are compared with regard to case.
    QCOMPARE(port.FindGroup(QStringLiteral("rx")), nullptr);
    QCOMPARE(port.FindGroup(QStringLiteral("CTS")), nullptr);
}

void PaintModelTest::wireRoutesStubsAndRunBetweenAttachPoints()
{
    TPaintPort left(nullptr, 2, {{1, QStringLiteral("RX")}}, 10, 10, false, QStringLiteral("L"), kBlack);
    TPaintPort right(nullptr, 3, {{3, QStringLiteral("RX")}}, 900, 10, true, QStringLiteral("R"), kBlack);
    TPaintGroupElements *from = left.FindGroup(QStringLiteral("RX"));
    TPaintGroupElements *to = right.FindGroup(QStringLiteral("RX"));

    TPaintConnectGroups wire(nullptr, {from, to}, kBlue, 10, epsDashed);
    // A pair of groups makes three segments in this order: the stub at the first pin, the run, and
    // the stub at the second pin.
    QCOMPARE(wire.SegmentCount, 3);

    // Normal side attaches 12 above the group's bottom right, mirrored side
    // 12 below its top left; stubs are offset + 25 long.
    const QPoint a(from->EndX, from->EndY - 12);
    const QPoint b(to->StartX, to->StartY + 12);
    // The first pin's group ends at y = 10 + 23 = 33, and 12 above that is 21.
    QCOMPARE(a, QPoint(190, 21));
    // The third pin starts at y = 10 + 2 * 24 = 58, and 12 below that is 70.
    QCOMPARE(b, QPoint(720, 70));
    // The offset of 10 makes each stub 35 long, so the bends are at 190 + 35 = 225 and 720 - 35 =
    // 685. The run joins them directly and slopes when the pins are at different heights.
    const QList<QLine> expected = {QLine(a, QPoint(225, 21)), QLine(QPoint(225, 21), QPoint(685, 70)),
                                   QLine(QPoint(685, 70), b)};
    for (int i = 0; i < 3; ++i) {
        const TElement &segment = *wire.Segments[i];
        QCOMPARE(QLine(segment.X1, segment.Y1, segment.X2, segment.Y2), expected.at(i));
        QCOMPARE(segment.PenWidth, 5);
        QCOMPARE(segment.PenStyle, epsDashed);
        QCOMPARE(segment.Color, kBlue);
    }
}

void PaintModelTest::wireOfThreeGroupsHasSixSegments()
{
    TPaintPort device(nullptr, 1, {{1, QStringLiteral("TX")}}, 10, 10, false, QStringLiteral("D"), kBlack);
    TPaintPort meter(nullptr, 1, {{1, QStringLiteral("RX")}}, 900, 10, true, QStringLiteral("M"), kBlack);
    TPaintPort terminal(nullptr, 1, {{1, QStringLiteral("RX")}}, 900, 50, true, QStringLiteral("T"), kBlack);
    // The groups are chained in list order, device to meter and meter to terminal, and not each
    // joined to the first.
    TPaintConnectGroups wire(nullptr,
                             {device.FindGroup(QStringLiteral("TX")), meter.FindGroup(QStringLiteral("RX")),
                              terminal.FindGroup(QStringLiteral("RX"))},
                             kBlue);
    // Each neighbouring pair adds three segments, so three groups give 2 * 3.
    QCOMPARE(wire.SegmentCount, 6);
    // Between two mirrored pins the run goes down the column of their stubs.
    const TElement &run = *wire.Segments[4];
    QCOMPARE(run.X1, run.X2);
    // Without an offset argument the stubs are 25 long. Both pins start at 720, so both stubs bend
    // at 695.
    QCOMPARE(run.X1, 720 - 25);
}

void PaintModelTest::wireSkipsPairsWithMissingPins()
{
    TPaintPort a(nullptr, 1, {{1, QStringLiteral("X")}}, 10, 10, false, QStringLiteral("A"), kBlack);
    TPaintPort b(nullptr, 1, {{1, QStringLiteral("X")}}, 900, 10, true, QStringLiteral("B"), kBlack);

    // FindGroup returns null for an unknown label, so a list of groups may contain null. A pair
    // with a null on either side gets no segments.
    TPaintConnectGroups missingEnd(nullptr, {a.FindGroup(QStringLiteral("X")), nullptr}, kBlue);
    QCOMPARE(missingEnd.SegmentCount, 0);

    TPaintConnectGroups missingMiddle(nullptr,
                                      {a.FindGroup(QStringLiteral("X")), nullptr, b.FindGroup(QStringLiteral("X"))},
                                      kBlue);
    // The null belongs to both pairs, and its neighbours are not joined across it.
    QCOMPARE(missingMiddle.SegmentCount, 0);

    TPaintConnectGroups missingFirst(nullptr,
                                     {nullptr, a.FindGroup(QStringLiteral("X")), b.FindGroup(QStringLiteral("X"))},
                                     kBlue);
    // Only the first pair is lost; the pair after the null is still drawn.
    QCOMPARE(missingFirst.SegmentCount, 3);

    // A wire without segments is never hit by pointing at empty space.
    missingEnd.Hover(500, 500);
    // The wire still has this pin in its list, so a false hit would have turned it lime.
    QCOMPARE(a.Boxes[0]->Color, kBlack);
}

void PaintModelTest::pointingAtWireLightsWholeWireAndItsPins()
{
    TPaintPort left(nullptr, 2, {{1, QStringLiteral("RX")}, {2, QStringLiteral("TX")}}, 10, 10, false,
                    QStringLiteral("L"), kBlack);
    TPaintPort right(nullptr, 2, {{1, QStringLiteral("RX")}}, 900, 10, true, QStringLiteral("R"), kBlack);
    TPaintGroupElements *from = left.FindGroup(QStringLiteral("RX"));
    TPaintGroupElements *to = right.FindGroup(QStringLiteral("RX"));
    TPaintConnectGroups wire(nullptr, {from, to}, kBlue);

    // The wire has to come first. It clears HoverEnabled on its pins, and that has to keep them
    // lime through the blocks' own Hover calls, which would otherwise restore a pin that is not
    // pointed at.
    const auto hoverAll = [&](int x, int y) {
        wire.Hover(x, y);
        left.Hover(x, y);
        right.Hover(x, y);
    };

    // Middle of the nearly level run between the stubs.
    hoverAll(450, 21);
    // The run goes from (215, 21) to (695, 22), so the pointer touches neither stub, yet both have
    // to light up.
    for (int i = 0; i < wire.SegmentCount; ++i)
        QCOMPARE(wire.Segments[i]->Color, kLime);
    for (TPaintGroupElements *group : {from, to}) {
        QVERIFY(!group->HoverEnabled);
        for (int i = 0; i < group->Count; ++i)
            QCOMPARE(group->Elements[i]->Color, kLime);
    }
    // The other pin of the block stays as it was.
    QCOMPARE(left.FindGroup(QStringLiteral("TX"))->Elements[0]->Color, kBlack);

    // Pointing at a pin of the wire lights the whole wire as well.
    hoverAll(500, 300);
    QCOMPARE(wire.Segments[1]->Color, kBlue);
    // The wire hands hovering back to its pins once it is no longer pointed at.
    QVERIFY(from->HoverEnabled);
    // This point is in the label box but 10 above the height where the wire attaches, outside the
    // tolerance of 5, so the hit comes from the pin and not from a stub.
    hoverAll(to->StartX + 2, to->StartY + 2);
    QCOMPARE(wire.Segments[1]->Color, kLime);
    QCOMPARE(from->Elements[0]->Color, kLime);

    // And moving away restores every colour.
    hoverAll(500, 300);
    QCOMPARE(wire.Segments[0]->Color, kBlue);
    QCOMPARE(from->Elements[1]->Color, kBlack);
    QCOMPARE(to->Elements[1]->Color, kBlack);
}

// With no labels FindGroup has nothing to find, but the pins still respond. In a block of three,
// Boxes[4] is 3 + 1, the label box of the second pin, and it lights together with Boxes[1].
void PaintModelTest::pointingAtUnwiredPinLightsThatPinAlone()
{
    TPaintPort port(nullptr, 3, {}, 10, 10, false, QStringLiteral("P"), kBlack);
    // Label box of the second pin.
    port.Hover(port.Boxes[4]->X1 + 3, port.Boxes[4]->Y1 + 3);
    QCOMPARE(port.Boxes[1]->Color, kLime);
    QCOMPARE(port.Boxes[4]->Color, kLime);
    QCOMPARE(port.Boxes[0]->Color, kBlack);
    QCOMPARE(port.Boxes[5]->Color, kBlack);
    QCOMPARE(port.TitleBox->Color, kBlack);

    // The highlight lasts until the next Hover call, so a pointer that has left the block must
    // still be reported.
    port.Hover(500, 500);
    QCOMPARE(port.Boxes[1]->Color, kBlack);
}

void PaintModelTest::laterWireDecidesSharedPinWhenEarlierIsPointedAt()
{
    TPaintPort device(nullptr, 2, {{1, QStringLiteral("VCC")}}, 10, 10, false, QStringLiteral("D"), kBlack);
    TPaintPort meter(nullptr, 9, {{6, QStringLiteral("PWR")}, {8, QStringLiteral("(PWR)")}}, 900, 10, true,
                     QStringLiteral("M"), kBlack);
    TPaintGroupElements *shared = meter.FindGroup(QStringLiteral("PWR"));
    // Both pins are mirrored, so with an offset of 30 the run is vertical at x = 720 - 55 = 665.
    // The later wire bends in the same column, but only at the height of the shared pin.
    TPaintConnectGroups earlier(nullptr, {meter.FindGroup(QStringLiteral("(PWR)")), shared}, kBlue, 30, epsDashed);
    TPaintConnectGroups later(nullptr, {device.FindGroup(QStringLiteral("VCC")), shared}, kBlue, 30);

    // The vertical run of the earlier wire only: the later wire is not hit
    // and hands the shared pin back to its normal colour.
    const TElement &run = *earlier.Segments[1];
    const int x = run.X1;
    // The run spans y = 142 to 190, so its middle is 166, which is 24 below the later wire's stub
    // and clear of its tolerance.
    const int y = (run.Y1 + run.Y2) / 2;
    QVERIFY(run.HitTest(x, y));
    QVERIFY(!later.Segments[1]->HitTest(x, y));

    // The order of these two calls is what the test is about: both wires set the shared pin, and
    // the last one called decides its colour.
    earlier.Hover(x, y);
    later.Hover(x, y);
    device.Hover(x, y);
    meter.Hover(x, y);

    QCOMPARE(earlier.Segments[1]->Color, kLime);
    QCOMPARE(meter.FindGroup(QStringLiteral("(PWR)"))->Elements[0]->Color, kLime);
    QCOMPARE(shared->Elements[0]->Color, kBlack);
    QCOMPARE(shared->Elements[1]->Color, kBlack);
    QCOMPARE(later.Segments[1]->Color, kBlue);
}

void PaintModelTest::hoverAsksForRepaint()
{
    // A repaint request on a hidden widget is dropped, so count the paints
    // of a shown one.
    class Surface : public QWidget
    {
    public:
        int Paints = 0;

    protected:
        void paintEvent(QPaintEvent *) override { ++Paints; }
    } surface;
    // Large enough to hold both blocks, the mirrored one being anchored at x = 900.
    surface.resize(1000, 200);
    surface.show();
    QVERIFY(QTest::qWaitForWindowExposed(&surface));

    TPaintPort port(&surface, 2, {}, 10, 10, false, QStringLiteral("P"), kBlack);
    TPaintPort other(&surface, 1, {{1, QStringLiteral("X")}}, 900, 10, true, QStringLiteral("Q"), kBlack);
    // The first pin has no label to search for, so its group is taken from PinGroups directly.
    TPaintConnectGroups wire(&surface, {port.PinGroups[0].get(), other.FindGroup(QStringLiteral("X"))}, kBlue);

    // Widget updates are queued rather than painted at once. The first delivery clears requests
    // left from showing the window or an earlier hover, so that the count covers only what AHover
    // asked for.
    const auto paintsAfter = [&surface](const std::function<void()> &AHover) {
        QCoreApplication::sendPostedEvents();
        surface.Paints = 0;
        AHover();
        QCoreApplication::sendPostedEvents();
        return surface.Paints;
    };
    // Nothing lies at (1, 1) and no colour changes, yet a repaint is expected: Hover asks for one
    // on every call, not only on a hit.
    QVERIFY(paintsAfter([&] { port.Hover(1, 1); }) > 0);
    QVERIFY(paintsAfter([&] { wire.Hover(1, 1); }) > 0);
}

// Drawing text and showing a widget need the full application object that QTEST_MAIN creates.
QTEST_MAIN(PaintModelTest)
#include "tst_paint_model.moc"
