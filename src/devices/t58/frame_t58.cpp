#include "devices/t58/frame_t58.h"
#include "ui_frame_t58.h"

TFrameT58::TFrameT58(TForm1 &form, QWidget *parent)
    : TDeviceFrame(form, parent), ui(std::make_unique<Ui::TFrameT58>())
{
    ui->setupUi(this);
}

TFrameT58::~TFrameT58() = default;

void TFrameT58::SetLinkControlsEnabled(bool enabled)
{
    ui->sDevice1T58->setEnabled(enabled);
    ui->sDevice2T58->setEnabled(enabled);
    ui->bReadSetT58->setEnabled(enabled);
}

void TFrameT58::DisableLinkControls()
{
    SetLinkControlsEnabled(false);
}

void TFrameT58::EnableLinkControls()
{
    SetLinkControlsEnabled(true);
}

void TFrameT58::ResetFrame()
{
    ui->sDevice1T58->setCurrentIndex(0);
    ui->sDevice2T58->setCurrentIndex(0);
}

void TFrameT58::ConfigureForKind(int kind)
{
    Q_UNUSED(kind)
}
