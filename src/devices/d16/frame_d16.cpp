#include "devices/d16/frame_d16.h"

#include "ui_frame_d16.h"

#include "devices/common/frame_looks.h"
#include "devices/d16/d16_ports.h"


namespace {

size_t Slot(int port)
{
    return static_cast<size_t>(port - 1);
}

bool IsPort(int port)
{
    return port >= 1 && port <= 4;
}
} // namespace

TFrameD16::TFrameD16(TFrameHost &host, QWidget *parent)
    : TDeviceFrame(host, parent), ui(std::make_unique<Ui::TFrameD16>())
{
    ui->setupUi(this);
    FPortViews = {{
        {{ui->sSpeed1D16, ui->sBit1D16, ui->sParity1D16, ui->sStopBit1D16, ui->sDevice1D16},
         ui->pOtherSetPort1D16, ui->lblCaptionPort1, false},
        {{ui->sSpeed2D16, ui->sBit2D16, ui->sParity2D16, ui->sStopBit2D16, ui->sDevice2D16},
         ui->pOtherSetPort2D16, ui->lblCaptionPort2, false},
        {{ui->sSpeed3D16, ui->sBit3D16, ui->sParity3D16, ui->sStopBit3D16, ui->sDevice3D16},
         ui->pOtherSetPort3D16, ui->lblCaptionPort3, false},
        {{ui->sSpeed4D16, ui->sBit4D16, ui->sParity4D16, ui->sStopBit4D16, ui->sDevice4D16},
         ui->pOtherSetPort4D16, ui->lblCaptionPort4, false},
    }};

    for (const TPortView &view : FPortViews) {
        QComboBox *meters = view.MeterList;
        connect(meters, qOverload<int>(&QComboBox::currentIndexChanged), this,
                [this, meters] { sDeviceChange(meters); });
        for (QComboBox *list : {view.SpeedList, view.BitsList, view.ParityList, view.StopList})
            connect(list, qOverload<int>(&QComboBox::currentIndexChanged), this,
                    &TFrameD16::onSettingsChange);
    }
    connect(ui->bReadSetD16, &QPushButton::clicked, this, &TFrameD16::bReadSetD16Click);
    connect(ui->bWriteSetD16, &QPushButton::clicked, this, &TFrameD16::bWriteSetD16Click);

    ResetFrame();
}

TFrameD16::~TFrameD16() = default;

void TFrameD16::SetLinkControlsEnabled(bool enabled)
{
    for (const TPortView &view : FPortViews)
        TMeterPortChoice(view).SetEnabled(enabled);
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

void TFrameD16::ShowChangeMark(TPortView &view, bool changed)
{
    view.Changed = changed;
    QFont font = view.CaptionLabel->font();
    font.setItalic(true);
    view.CaptionLabel->setFont(font);
    ShowChangedLook(view.CaptionLabel, changed);
}

void TFrameD16::ResetFrame()
{
    for (size_t i = 0; i < FPortViews.size(); ++i) {
        FPortSettings[i] = EmptyPortSettings;
        TMeterPortChoice(FPortViews[i]).Show(FPortSettings[i]);
        ShowChangeMark(FPortViews[i], false);
        FPortViews[i].DetailPanel->setEnabled(false);
    }
    ui->bWriteSetD16->setEnabled(false);
}

bool TFrameD16::HasUnwrittenChanges() const
{
    for (const TPortView &view : FPortViews)
        if (view.Changed)
            return true;
    return false;
}

void TFrameD16::SetPortSettings(int port, const TPortSettings &settings)
{
    if (IsPort(port))
        FPortSettings[Slot(port)] = settings;
}

TPortSettings TFrameD16::PortSettings(int port) const
{
    return IsPort(port) ? FPortSettings[Slot(port)] : EmptyPortSettings;
}

void TFrameD16::ShowPortSettings()
{
    for (size_t i = 0; i < FPortViews.size(); ++i) {
        TMeterPortChoice(FPortViews[i]).Show(FPortSettings[i]);
        FPortViews[i].Changed = false;
    }
    onSettingsChange();
}

const TPortView &TFrameD16::PortView(int port) const
{
    return FPortViews[Slot(IsPort(port) ? port : 1)];
}

TPortChoices TFrameD16::PortChoices() const
{
    TPortChoices choices;
    for (size_t i = 0; i < FPortViews.size(); ++i) {
        const TMeterPortValues shown = TMeterPortChoice(FPortViews[i]).Shown();
        choices[i] = PortChoiceD16(shown, FPortSettings[i], shown.CustomIndex());
    }
    return choices;
}

void TFrameD16::sDeviceChange(QComboBox *sender)
{
    EncoderIndexDevice(sender->currentIndex(), sender);
    onSettingsChange();
}

void TFrameD16::EncoderIndexDevice(int index, QComboBox *sender)
{
    if (index < 0 || index > kLastCatalogueIndex)
        return;
    for (const TPortView &view : FPortViews)
        if (view.MeterList == sender)
            TMeterPortChoice(view).ApplyMeterProfile(index);
}

void TFrameD16::onSettingsChange()
{
    bool anyChanged = false;
    for (size_t i = 0; i < FPortViews.size(); ++i) {
        TPortView &view = FPortViews[i];
        const TMeterPortValues shown = TMeterPortChoice(view).Shown();
        const bool changed = IsPortChanged(shown, FPortSettings[i]);
        ShowChangeMark(view, changed);
        anyChanged = anyChanged || changed;
        view.DetailPanel->setEnabled(shown.CustomIndex() > 0 && shown.HoldsCustomEntry());
    }
    ui->bWriteSetD16->setEnabled(anyChanged);
}

void TFrameD16::ShowBusy(bool busy)
{
    ui->pD16->setEnabled(!busy);
}

void TFrameD16::bReadSetD16Click()
{
    if (!ConfirmDiscard())
        return;
    ResetFrame();
    StartReader(std::make_unique<TReadConfD16Thread>(FHost.Link(), *this, PortChoices()),
                NoRebootWait());
}

void TFrameD16::bWriteSetD16Click()
{
    StartWriter(std::make_unique<TWriteConfD16Thread>(FHost.Link(), *this, PortChoices()));
}
