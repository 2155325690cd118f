#pragma once

#include "help/cable_catalogue.h"

#include <QDialog>

#include <array>
#include <memory>
#include <vector>

class QPainter;
class TPaintConnectGroups;
class TPaintGroupElements;
class TPaintPort;

namespace Ui {
class TfHelpCable;
}

// Shows how to make the serial cable between a device (or a PC) and a meter:
// the connector of each side as a block of labelled pins, a converter in
// between when the interfaces differ, and coloured wires from pin to pin.
class TfHelpCable : public QDialog
{
    Q_OBJECT

public:
    static constexpr int MaxWires = 10;

    // What the drawing area shows.
    enum TDiagramView {
        dvNothing,   // no diagram built, or the window was closed since
        dvDrawn,     // the diagram of the current choices
        dvCleared,   // the device changed since the last build: that diagram
                     // no longer matches the choices and is not shown
        dvNoDiagram  // both sides chosen, but the wiring catalogue has no
                     // diagram for the pair: one line says so
    };

    explicit TfHelpCable(QWidget *parent = nullptr);
    ~TfHelpCable() override;

    // The last diagram built, for whoever needs to look at it; it stays
    // until the next build even when it is not shown.
    TPaintPort *Block(TBlockPosition APosition) const;
    int WireCount() const;
    TPaintConnectGroups *Wire(int AIndex) const;
    TDiagramView DiagramView() const { return FView; }
    // The line the drawing area shows instead of a diagram, if any.
    QString DiagramNote() const;

public slots:
    void cbDeviceChange();
    void cbPriborChange();
    void paintShem();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void PaintBox1Paint(QPainter *ACanvas);
    void PaintBox1MouseMove(int AX, int AY);
    void FormClose();

    void ClearDiagram();
    void PlaceBlock(TBlockPosition APosition, const TBlockSpec &ASpec, int AX, int AY,
                    bool AMirrored);
    int BlockHeight(TBlockPosition APosition) const;
    TPaintGroupElements *FindPin(const TWirePin &APin) const;
    void FitPaintBoxHeight();

    std::unique_ptr<Ui::TfHelpCable> ui;
    // Wires reference the pins of the blocks, so the blocks are declared
    // first and outlive them.
    std::array<std::unique_ptr<TPaintPort>, BlockPositionCount> FBlocks;
    std::vector<std::unique_ptr<TPaintConnectGroups>> FWires;
    TDiagramView FView = dvNothing;
};
