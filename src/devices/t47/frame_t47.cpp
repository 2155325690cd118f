/*
 * Runs the T47 frame's device list and read button, which are enabled and disabled together; a
 * reset returns the list to its first item.
 */
#include "devices/t47/frame_t47.h"
#include "ui_frame_t47.h"

TFrameT47::TFrameT47(TFrameHost &host, QWidget *parent)
    : TDeviceFrame(host, parent), ui(std::make_unique<Ui::TFrameT47>())
{
    ui->setupUi(this);
}

// The destructor stands here because unique_ptr needs the complete Ui class to delete it.
TFrameT47::~TFrameT47() = default;

void TFrameT47::SetLinkControlsEnabled(bool enabled)
{
    ui->sDeviceT47->setEnabled(enabled);
    ui->bReadSetT47->setEnabled(enabled);
}

void TFrameT47::DisableLinkControls()
{
    SetLinkControlsEnabled(false);
}

void TFrameT47::EnableLinkControls()
{
    SetLinkControlsEnabled(true);
}

void TFrameT47::ResetFrame()
{
    ui->sDeviceT47->setCurrentIndex(0);
}
