#include "devices/d16/frame_d16.h"
#include "ui_frame_d16.h"

TFrameD16::TFrameD16(TForm1 &form, QWidget *parent)
    : TDeviceFrame(form, parent), ui(std::make_unique<Ui::TFrameD16>())
{
    ui->setupUi(this);
}

TFrameD16::~TFrameD16() = default;

void TFrameD16::SetLinkControlsEnabled(bool enabled)
{
    ui->sDevice1D16->setEnabled(enabled);
    ui->sDevice2D16->setEnabled(enabled);
    ui->sDevice3D16->setEnabled(enabled);
    ui->sDevice4D16->setEnabled(enabled);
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

void TFrameD16::ResetFrame()
{
    ui->sDevice1D16->setCurrentIndex(0);
    ui->sDevice2D16->setCurrentIndex(0);
    ui->sDevice3D16->setCurrentIndex(0);
    ui->sDevice4D16->setCurrentIndex(0);
}
