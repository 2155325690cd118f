/*
 * Ties the widgets of the four ports to the session's ports model. A change in a list goes to the
 * model through ChooseMeter or ChooseLine, and Paint then redraws every port and the write button
 * from the model, so the widgets hold no state of their own that matters. Reading empties the
 * model before the reader starts; writing sends what the model holds at the click. Worker reports
 * reach the session first, so the model is already up to date when ReadDone or WriteDone paints
 * it.
 */
#include "devices/d16/frame_d16.h"

#include "ui_frame_d16.h"

#include "devices/common/frame_looks.h"
#include "link/meter_catalogue.h"

// FPorts refers to a member of FSession, so FSession has to stay declared before it in the class.
TFrameD16::TFrameD16(TFrameHost &host, QWidget *parent)
    : TDeviceFrame(host, parent), ui(std::make_unique<Ui::TFrameD16>()), FPorts(FSession.Ports())
{
    ui->setupUi(this);
    FSession.SetView(this);
    // Rows follow port order, as PortView indexes them by port - 1. Within a row the order is that
    // of the struct's fields; all five are combo boxes, so a swap would compile and feed the wrong
    // setting.
    FPortViews = {{
        {{ui->sSpeed1D16, ui->sBit1D16, ui->sParity1D16, ui->sStopBit1D16, ui->sDevice1D16},
         ui->pOtherSetPort1D16, ui->lblCaptionPort1},
        {{ui->sSpeed2D16, ui->sBit2D16, ui->sParity2D16, ui->sStopBit2D16, ui->sDevice2D16},
         ui->pOtherSetPort2D16, ui->lblCaptionPort2},
        {{ui->sSpeed3D16, ui->sBit3D16, ui->sParity3D16, ui->sStopBit3D16, ui->sDevice3D16},
         ui->pOtherSetPort3D16, ui->lblCaptionPort3},
        {{ui->sSpeed4D16, ui->sBit4D16, ui->sParity4D16, ui->sStopBit4D16, ui->sDevice4D16},
         ui->pOtherSetPort4D16, ui->lblCaptionPort4},
    }};

    for (int port = 1; port <= 4; ++port) {
        const TPortView &view = PortView(port);
        connect(view.MeterList, qOverload<int>(&QComboBox::currentIndexChanged), this,
                [this, port](int index) {
                    FPorts.ChooseMeter(port, index);
                    Paint();
                });
        for (QComboBox *list : {view.SpeedList, view.BitsList, view.ParityList, view.StopList})
            connect(list, qOverload<int>(&QComboBox::currentIndexChanged), this, [this, port] {
                // Reads back the port's whole set of lists, the meter included, so one handler
                // serves all four line lists.
                FPorts.ChooseLine(port, TMeterPortChoice(PortView(port)).Shown());
                Paint();
            });
    }
    connect(ui->bReadSetD16, &QPushButton::clicked, this, &TFrameD16::bReadSetD16Click);
    connect(ui->bWriteSetD16, &QPushButton::clicked, this, &TFrameD16::bWriteSetD16Click);

    ResetFrame();
}

// Defined here because the header only declares Ui::TFrameD16, and unique_ptr needs the complete
// type to delete it.
TFrameD16::~TFrameD16() = default;

void TFrameD16::SetLinkControlsEnabled(bool enabled)
{
    for (const TPortView &view : FPortViews)
        TMeterPortChoice(view).SetEnabled(enabled);
    // The write button is left out, since Paint sets it from the model's changes.
    ui->bReadSetD16->setEnabled(enabled);
}

void TFrameD16::DisableLinkControls()
{
    SetLinkControlsEnabled(false);
}

void TFrameD16::EnableLinkControls()
{
    SetLinkControlsEnabled(true);
}

int TFrameD16::MeterCount() const
{
    return DeviceCount;
}

QList<QComboBox *> TFrameD16::MeterLists() const
{
    return {ui->sDevice1D16, ui->sDevice2D16, ui->sDevice3D16, ui->sDevice4D16};
}

void TFrameD16::Paint()
{
    // Has to come before the loop: IsDetailOpen compares each port's meter with the custom index
    // derived from this count.
    FPorts.SetMeterCount(MeterCount());
    for (int port = 1; port <= 4; ++port) {
        const TPortView &view = PortView(port);
        TMeterPortChoice(view).Show(FPorts.Shown(port));
        QFont font = view.CaptionLabel->font();
        font.setItalic(true);
        view.CaptionLabel->setFont(font);
        ShowChangedLook(view.CaptionLabel, FPorts.IsChanged(port));
        view.DetailPanel->setEnabled(FPorts.IsDetailOpen(port));
    }
    ui->bWriteSetD16->setEnabled(FPorts.CanWrite());
}

void TFrameD16::ResetFrame()
{
    FPorts.Reset();
    Paint();
}

const TPortView &TFrameD16::PortView(int port) const
{
    // A number outside 1 to 4 gives port 1's view, so the returned reference stays within the
    // array.
    return FPortViews[static_cast<size_t>(port >= 1 && port <= 4 ? port - 1 : 0)];
}

TPortChoices TFrameD16::PortChoices()
{
    FPorts.SetMeterCount(MeterCount());
    return FPorts.Choices();
}

void TFrameD16::ReadProgress(const TReadD16 &partial)
{
    // Nothing is painted: the model has stored the partial ports, but the lists stay empty until
    // the read completes.
    Q_UNUSED(partial)
}

void TFrameD16::ReadDone(const TReadD16 &read)
{
    Q_UNUSED(read)
    Paint();
    NoteRead();
}

void TFrameD16::WriteDone(const TWriteOutcome &outcome)
{
    NoteWrite(outcome);
    // Success made the stored ports equal to the shown ones, so painting clears the marks. After a
    // failure the model is unchanged and the marks stay for another try.
    if (outcome.Ok)
        Paint();
}

// The switch has no settings files of its own: a recorded configuration
// is loaded as the other frames load theirs, with the same messages. One
// without the switch's section changes nothing.
void TFrameD16::ShowLoaded(bool failed, bool ports)
{
    Q_UNUSED(failed)
    Q_UNUSED(ports)
    Paint();
}

void TFrameD16::ShowBusy(bool busy)
{
    // Disabling the parent keeps each child's own enabled state, so a child that Paint disabled
    // stays disabled when the panel comes back.
    ui->pD16->setEnabled(!busy);
}

void TFrameD16::bReadSetD16Click()
{
    if (!ConfirmDiscard())
        return;
    // Emptied before the reader starts, so a read that fails does not leave old settings on view
    // as if just read.
    ResetFrame();
    StartReader(FSession.CreateReader(FHost.Link()), NoRebootWait());
}

void TFrameD16::bWriteSetD16Click()
{
    StartWriter(FSession.CreateWriter(FHost.Link()));
}
