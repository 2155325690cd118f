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

void TFrameT58::miLoadNetworkSetT58Click()
{
    QStringList refused;
    FNetworkFile.Load(
        [this, &refused](const TNetworkSettingsFile::TSource &source) { refused = ApplyLoaded(source, nullptr); });
    ShowLoadWarnings(FHost.Dialogs(), refused);
}

// The values applied before a failure stay applied and shown; the message
// gives the reason alone. Returns the choices the file names but the lists
// lack, which were not taken.
QStringList TFrameT58::ApplyLoaded(const TNetworkSettingsFile::TSource &network,
                                   const TNetworkSettingsFile::TSource *ports)
{
    QStringList refused;
    try {
        refused = FModel.ApplyNetwork(network);
        if (ports)
            FModel.ApplyPorts(*ports);
    } catch (const TSettingFailureT58 &failure) {
        Paint();
        throw TSettingsFileFailure(failure.Reason());
    } catch (const TSettingsFileFailure &) {
        Paint();
        throw;
    }
    if (ports) {
        ShowPortRead(1);
        ShowPortRead(2);
    }
    Paint();
    return refused;
}

QList<TSettingsSection> TFrameT58::SettingsSections() const
{
    return {{FNetworkFile.Section(), FModel.NetworkValues()},
            {QLatin1String(TSettingsModelT58::PortSection()), FModel.PortValues()}};
}

// A recorded configuration carries the port settings too, which a file
// saved by the window has not.
bool TFrameT58::LoadSettings(const TIniFile &file)
{
    const QString portSection = QLatin1String(TSettingsModelT58::PortSection());
    const TNetworkSettingsFile::TSource ports(file, portSection);
    QStringList refused;
    FNetworkFile.LoadFrom(file, [this, &ports, &refused](const TNetworkSettingsFile::TSource &network) {
        refused = ApplyLoaded(network, &ports);
    });
    ShowLoadWarnings(FHost.Dialogs(), refused);
    return true;
}

void TFrameT58::miPrevNetworkSetT58Click()
{
    const QStringList failures = FModel.RestoreRead();
    Paint();
    ReportAll(failures);
    ui->pSetAllPortsT58->setEnabled(true);
    ui->pNetworkSetT58->setEnabled(true);
}
