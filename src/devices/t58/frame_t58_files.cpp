// The T58 frame's network settings files: a save writes the model's values,
// a load hands the file to the model, the restore item shows the read again.
#include "devices/t58/frame_t58.h"
#include "ui_frame_t58.h"

#include "devices/common/network_file_picture.h"
#include "devices/common/user_dialogs.h"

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
    QStringList refused;
    FNetworkFile.Load([this, &refused](const TNetworkSettingsFile::TSource &source) {
        try {
            refused = FModel.ApplyNetwork(source);
        } catch (const TSettingFailureT58 &failure) {
            Paint();
            throw TSettingsFileFailure(failure.Reason());
        } catch (const TSettingsFileFailure &) {
            Paint();
            throw;
        }
        Paint();
    });
    // The choices the file names but the lists lack were not taken.
    if (!refused.isEmpty())
        ShowWarningMessage(FHost.Dialogs(), refused.join(QLatin1Char('\n')));
}

void TFrameT58::miPrevNetworkSetT58Click()
{
    const QStringList failures = FModel.RestoreRead();
    Paint();
    ReportAll(failures);
    ui->pSetAllPortsT58->setEnabled(true);
    ui->pNetworkSetT58->setEnabled(true);
}
