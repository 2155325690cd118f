/*
 * Runs the dialog that draws the cable between a chosen device and meter. A pick by the user
 * reaches cbDeviceChange, cbPriborChange or paintShem; paintShem drops the old diagram, places the
 * connector blocks CableCatalogue names and then joins their pins with wires. FView decides what
 * the drawing area shows, so a diagram can stay built without being painted or answering the
 * pointer. Wires hold plain pointers to pin groups inside the blocks, so blocks are made before
 * wires and destroyed after them.
 */
#include "help/help_cable_unit.h"

#include "ui_help_cable_unit.h"

#include "devices/common/window_placement.h"
#include "help/paint_connect_groups.h"
#include "help/paint_group_elements.h"
#include "help/paint_port.h"

#include <QCloseEvent>
#include <QPainter>

#include <algorithm>

namespace {

const QColor kOutline(0, 0, 0);
constexpr int kMargin = 10;
const char kNoDiagramNote[] = "Для выбранных устройства и прибора учета схемы расшивки нет";

QString ChosenText(const QComboBox *ABox)
{
    // No choice gives an empty string, which paintShem tests to see whether both sides are
    // complete.
    return ABox->currentIndex() >= 0 ? ABox->currentText() : QString();
}

// Hidden choices keep their place so the window does not jump around.
void KeepPlaceWhenHidden(QWidget *AWidget)
{
    QSizePolicy policy = AWidget->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    AWidget->setSizePolicy(policy);
}

} // namespace

TfHelpCable::TfHelpCable(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfHelpCable>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);

    // Label4 and cbDevPort come back in cbDeviceChange, Label5 and cbPriborPort in cbPriborChange,
    // and Label2 in paintShem when a converter is needed.
    const QList<QWidget *> hiddenUntilChosen = {ui->Label4, ui->cbDevPort, ui->Label5,
                                                ui->cbPriborPort, ui->Label2};
    for (QWidget *widget : hiddenUntilChosen) {
        KeepPlaceWhenHidden(widget);
        widget->hide();
    }
    ui->cbDevice->setCurrentIndex(-1);
    ui->cbDevPort->setCurrentIndex(-1);
    ui->cbPribor->setCurrentIndex(-1);
    ui->cbPriborPort->setCurrentIndex(-1);

    // Only the user's picks rebuild the diagram; the window's own changes to
    // the choices must not.
    connect(ui->cbDevice, &QComboBox::activated, this, &TfHelpCable::cbDeviceChange);
    connect(ui->cbPribor, &QComboBox::activated, this, &TfHelpCable::cbPriborChange);
    connect(ui->cbDevPort, &QComboBox::activated, this, &TfHelpCable::paintShem);
    connect(ui->cbPriborPort, &QComboBox::activated, this, &TfHelpCable::paintShem);
    connect(ui->PaintBox1, &TPaintBox::painting, this, &TfHelpCable::PaintBox1Paint);
    connect(ui->PaintBox1, &TPaintBox::mouseMoved, this, &TfHelpCable::PaintBox1MouseMove);
}

TfHelpCable::~TfHelpCable()
{
    ClearDiagram();
}

TPaintPort *TfHelpCable::Block(TBlockPosition APosition) const
{
    // Null when the last build placed no block there. The index is not checked, so it must be
    // below BlockPositionCount.
    return FBlocks[APosition].get();
}

int TfHelpCable::WireCount() const
{
    return int(FWires.size());
}

TPaintConnectGroups *TfHelpCable::Wire(int AIndex) const
{
    return AIndex >= 0 && AIndex < WireCount() ? FWires[AIndex].get() : nullptr;
}

QString TfHelpCable::DiagramNote() const
{
    return FView == dvNoDiagram ? QString::fromUtf8(kNoDiagramNote) : QString();
}

void TfHelpCable::cbDeviceChange()
{
    // The device's interface choice starts empty, so what is drawn no
    // longer matches; it stays built (the next build replaces it) but is
    // not shown.
    if (FView != dvNothing) {
        FView = dvCleared;
        ui->PaintBox1->update();
    }
    ui->Label4->show();
    ui->cbDevPort->show();
    ui->cbDevPort->clear();
    ui->cbDevPort->addItems(CableCatalogue::DeviceInterfaces(ChosenText(ui->cbDevice)));
    // Filling an empty combo box selects its first item, so the index is reset to make the user
    // pick an interface. That pick, not this method, starts the rebuild.
    ui->cbDevPort->setCurrentIndex(-1);
}

void TfHelpCable::cbPriborChange()
{
    ui->Label5->show();
    ui->cbPriborPort->show();
    // Entries are picked by position, so the order of items in cbPriborPort matters. mirKeep
    // leaves both the entry and the enabled state as they were. Setting an index from code does
    // not emit activated, hence the direct call to paintShem below.
    switch (CableCatalogue::MeterInterfaceRule(ChosenText(ui->cbPribor))) {
    case mirFixedRS232:
        ui->cbPriborPort->setCurrentIndex(0);
        ui->cbPriborPort->setEnabled(false);
        break;
    case mirOpen:
        ui->cbPriborPort->setCurrentIndex(-1);
        ui->cbPriborPort->setEnabled(true);
        break;
    case mirFixedRS485:
        ui->cbPriborPort->setCurrentIndex(1);
        ui->cbPriborPort->setEnabled(false);
        break;
    case mirKeep:
        break;
    }
    paintShem();
}

void TfHelpCable::paintShem()
{
    ClearDiagram();

    const QString device = ChosenText(ui->cbDevice);
    const QString devicePort = ChosenText(ui->cbDevPort);
    const QString meter = ChosenText(ui->cbPribor);
    const QString meterPort = ChosenText(ui->cbPriborPort);
    const int width = ui->PaintBox1->width();

    if (const auto block = CableCatalogue::DeviceBlock(devicePort))
        PlaceBlock(bpDevice, *block, kMargin, kMargin, false);
    // Each block in the left column starts one margin below the previous one, so the order of
    // placing matters: BlockHeight is 0 until a block exists. With a device block 180 high and a
    // supply block 60 high, the supply starts at 180 + 20 = 200 and the 12 V block at 180 + 60 +
    // 30 = 270.
    if (const auto block = CableCatalogue::SupplyBlock(meter, devicePort))
        PlaceBlock(bpSupply, *block, kMargin, BlockHeight(bpDevice) + 2 * kMargin, false);
    if (const auto block = CableCatalogue::Plus12VBlock(meter, devicePort)) {
        const int y = FBlocks[bpSupply]
            ? BlockHeight(bpDevice) + BlockHeight(bpSupply) + 3 * kMargin
            : BlockHeight(bpDevice) + 2 * kMargin;
        PlaceBlock(bpPlus12V, *block, kMargin, y, false);
    }

    if (const auto block = CableCatalogue::MeterBlock(meter, meterPort))
        PlaceBlock(bpMeter, *block, width - kMargin, kMargin, true);
    if (const auto block = CableCatalogue::MeterTerminalBlock(meter, meterPort))
        PlaceBlock(bpMeterTerminal, *block, width - kMargin, BlockHeight(bpMeter) + 2 * kMargin,
                   true);

    ui->Label2->hide();
    // The converter is two blocks back to back around the middle, the left one mirrored so that
    // its pins face the device. In an area 800 wide their title boxes meet the centre at 397 and
    // 403.
    if (CableCatalogue::NeedsConverter(devicePort, meterPort)) {
        ui->Label2->show();
        PlaceBlock(bpConverterL, CableCatalogue::ConverterDeviceSide(devicePort),
                   width / 2 - 3, kMargin, true);
        PlaceBlock(bpConverterR, CableCatalogue::ConverterMeterSide(devicePort),
                   width / 2 + 3, kMargin, false);
    }

    const std::vector<TWireSpec> wires =
        CableCatalogue::Wires(device, devicePort, meter, meterPort);
    for (const TWireSpec &wire : wires) {
        if (int(FWires.size()) >= MaxWires)
            break;
        std::vector<TPaintGroupElements *> groups;
        for (const TWirePin &pin : wire.Pins)
            groups.push_back(FindPin(pin));
        // A pin that FindPin did not find stays in the list as null, and the wire leaves out the
        // runs that touch it. The offset is narrowed to eight bits, so it has to lie within 0 to
        // 255.
        FWires.push_back(std::make_unique<TPaintConnectGroups>(
            ui->PaintBox1, groups, wire.Color, quint8(wire.Offset),
            wire.Dashed ? epsDashed : epsSolid));
    }

    // With both sides chosen and no wires, the blocks alone would look like
    // a diagram with its wires missing.
    const bool pairChosen = !devicePort.isEmpty() && !meter.isEmpty() && !meterPort.isEmpty();
    // An incomplete choice still counts as drawn, so the blocks known so far are visible. In the
    // dvNoDiagram case the blocks stay built but are not painted.
    FView = pairChosen && wires.empty() ? dvNoDiagram : dvDrawn;
    FitPaintBoxHeight();
    ui->PaintBox1->update();
}

void TfHelpCable::showEvent(QShowEvent *event)
{
    // FitPaintBoxHeight repositions only a visible window; a height set while the dialog was
    // hidden is dealt with here.
    QDialog::showEvent(event);
    KeepOnScreen(this);
}

void TfHelpCable::closeEvent(QCloseEvent *event)
{
    // QDialog::closeEvent calls reject() for a visible dialog, so FormClose may run twice for one
    // close; the second run finds nothing left to clear.
    FormClose();
    QDialog::closeEvent(event);
}

// Escape hides the dialog without a close event; it must forget the diagram
// all the same.
void TfHelpCable::reject()
{
    FormClose();
    QDialog::reject();
}

void TfHelpCable::FormClose()
{
    ClearDiagram();
    FView = dvNothing;
    ui->PaintBox1->update();
}

void TfHelpCable::PaintBox1Paint(QPainter *ACanvas)
{
    if (FView == dvNoDiagram) {
        ACanvas->setPen(palette().color(QPalette::WindowText));
        ACanvas->drawText(QRect(kMargin, kMargin, ui->PaintBox1->width() - 2 * kMargin,
                                ACanvas->fontMetrics().height()),
                          Qt::AlignHCenter | Qt::AlignTop, DiagramNote());
        return;
    }
    if (FView != dvDrawn)
        return;
    for (const auto &block : FBlocks)
        if (block)
            block->Paint(*ACanvas);
    // Wires come after the blocks so that they lie on top where they cross.
    for (const auto &wire : FWires)
        wire->Paint(*ACanvas);
}

void TfHelpCable::PaintBox1MouseMove(int AX, int AY)
{
    if (FView != dvDrawn)
        return;
    // Wires go first because their Hover sets HoverEnabled on the pin groups, and the blocks read
    // that flag. In the other order the blocks would act on the flag left by the previous pointer
    // move.
    for (const auto &wire : FWires)
        wire->Hover(AX, AY);
    for (const auto &block : FBlocks)
        if (block)
            block->Hover(AX, AY);
}

void TfHelpCable::ClearDiagram()
{
    FWires.clear();
    for (auto &block : FBlocks)
        block.reset();
}

void TfHelpCable::PlaceBlock(TBlockPosition APosition, const TBlockSpec &ASpec, int AX, int AY,
                             bool AMirrored)
{
    // AX is the outer edge of the title box: its left side normally, its right side when mirrored.
    // Replacing a block frees its pin groups, so this must not run while wires still point to
    // them.
    FBlocks[APosition] = std::make_unique<TPaintPort>(ui->PaintBox1, ASpec.PinCount, ASpec.Labels,
                                                      AX, AY, AMirrored, ASpec.Title, kOutline);
}

int TfHelpCable::BlockHeight(TBlockPosition APosition) const
{
    return FBlocks[APosition] ? FBlocks[APosition]->TotalHeight : 0;
}

TPaintGroupElements *TfHelpCable::FindPin(const TWirePin &APin) const
{
    const TPaintPort *block = FBlocks[APin.Position].get();
    return block ? block->FindGroup(APin.Label) : nullptr;
}

void TfHelpCable::FitPaintBoxHeight()
{
    const auto columnHeight = [this](std::initializer_list<TBlockPosition> APositions) {
        // An empty column is just one margin, 10, so with no blocks at all the minimum of 20
        // applies. Blocks of 180 and 60 give 10 + 190 + 70 = 270.
        int height = kMargin;
        for (TBlockPosition position : APositions)
            if (FBlocks[position])
                height += BlockHeight(position) + kMargin;
        return height;
    };
    const int height = std::max({columnHeight({bpDevice, bpSupply, bpPlus12V}),
                                 columnHeight({bpConverterL}), columnHeight({bpConverterR}),
                                 columnHeight({bpMeter, bpMeterTerminal}), 20});
    ui->PaintBox1->setFixedHeight(height);
    // A taller diagram grows the window downwards; it must not leave the
    // screen.
    layout()->activate();
    if (isVisible())
        KeepOnScreen(this);
}
