// The T58 frame's network settings files: a save writes the model's values,
// a load hands the file to the session's model, the restore item shows the
// read again.
#include "devices/t58/frame_t58.h"
#include "ui_frame_t58.h"

#include "devices/common/network_file_picture.h"

void TFrameT58::Image1Click()
{
    FPicture->Popup();
}

void TFrameT58::miSaveNetworkSetT58Click()
{
    SaveSettingsFile();
}

void TFrameT58::miLoadNetworkSetT58Click()
{
    LoadSettingsFile();
}

// The values applied before a failure stay applied and shown.
void TFrameT58::ShowLoaded(bool failed, bool ports)
{
    if (!failed && ports) {
        ShowPortRead(1);
        ShowPortRead(2);
    }
    Paint();
}

void TFrameT58::miPrevNetworkSetT58Click()
{
    const QStringList failures = FModel.RestoreRead();
    Paint();
    ReportAll(failures);
    ui->pSetAllPortsT58->setEnabled(true);
    ui->pNetworkSetT58->setEnabled(true);
}
