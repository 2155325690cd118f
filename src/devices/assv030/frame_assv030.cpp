#include "devices/assv030/frame_assv030.h"
#include "ui_frame_assv030.h"

TFrameAssv030::TFrameAssv030(TFrameHost &host, QWidget *parent)
    : TDeviceFrame(host, parent), ui(std::make_unique<Ui::TFrameAssv030>())
{
    ui->setupUi(this);
}

TFrameAssv030::~TFrameAssv030() = default;

void TFrameAssv030::SetLinkControlsEnabled(bool enabled)
{
    ui->sDevice1Assv30->setEnabled(enabled);
    ui->bReadSetAssv30->setEnabled(enabled);
}

void TFrameAssv030::DisableLinkControls()
{
    SetLinkControlsEnabled(false);
}

void TFrameAssv030::EnableLinkControls()
{
    SetLinkControlsEnabled(true);
}

void TFrameAssv030::ResetFrame()
{
    ui->sDevice1Assv30->setCurrentIndex(0);
}
