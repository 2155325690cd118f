// The T58 frame's network settings files: a save writes the model's values,
// a load hands the file to the model, the restore item shows the read again.
#include "devices/t58/frame_t58.h"
#include "ui_frame_t58.h"

#include "devices/common/network_file_picture.h"

void TFrameT58::Image1Click()
{
    FPicture->Popup();
}

void TFrameT58::miSaveNetworkSetT58Click()
{
    FNetworkFile.Save(FModel.NetworkValues());
}

// The values applied before a failure stay applied and shown; the message
// gives the reason alone.
void TFrameT58::miLoadNetworkSetT58Click()
{
    FNetworkFile.Load([this](const TNetworkSettingsFile::TSource &source) {
        try {
            FModel.ApplyNetwork(source);
        } catch (const TSettingFailureT58 &failure) {
            Paint();
            throw TSettingsFileFailure(failure.Reason());
        } catch (const TSettingsFileFailure &) {
            Paint();
            throw;
        }
        Paint();
    });
}

void TFrameT58::miPrevNetworkSetT58Click()
{
    const QStringList failures = FModel.RestoreRead();
    Paint();
    ReportAll(failures);
    ui->pSetAllPortsT58->setEnabled(true);
    ui->pNetworkSetT58->setEnabled(true);
}
