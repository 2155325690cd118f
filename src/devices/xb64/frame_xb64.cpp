#include "devices/xb64/frame_xb64.h"
#include "ui_frame_xb64.h"

TFrameXb64::TFrameXb64(TFrameHost &host, QWidget *parent)
    : TDeviceFrame(host, parent), ui(std::make_unique<Ui::TFrameXb64>())
{
    ui->setupUi(this);
}

TFrameXb64::~TFrameXb64() = default;

void TFrameXb64::SetLinkControlsEnabled(bool enabled)
{
    ui->sDeviceXB64->setEnabled(enabled);
    ui->bReadSetXB64->setEnabled(enabled);
}

void TFrameXb64::DisableLinkControls()
{
    SetLinkControlsEnabled(false);
}

void TFrameXb64::EnableLinkControls()
{
    SetLinkControlsEnabled(true);
}

void TFrameXb64::ResetFrame()
{
    ui->sDeviceXB64->setCurrentIndex(0);
}
