#pragma once

#include "devices/common/device_frame.h"
#include "devices/common/meter_port_choice.h"
#include "devices/common/network_settings_file.h"
#include "devices/t58/async_t58new.h"
#include "devices/t58/t58_settings_model.h"

#include <QList>
#include <memory>

class QLabel;
class QLineEdit;
class TNetworkFilePicture;

namespace Ui {
class TFrameT58;
}

// The settings panel of the T58, T58Lite and E29 controllers: a view of its
// settings model. Each control is bound to a setting of the model; an edit
// is handed to the model, and the captions' looks, the invalid marks, the
// enabled states and the write button are painted from what it reports.
class TFrameT58 : public TDeviceFrame, public TWorkerReports<TReadT58>
{
    Q_OBJECT
public:
    TFrameT58(TFrameHost &host, QWidget *parent);
    ~TFrameT58() override;

    // Operations of the main window.
    void DisableLinkControls() override;
    void EnableLinkControls() override;
    void ResetFrame() override;
    void ResetChangeMarks() override;
    bool HasUnwrittenChanges() const override { return FModel.HasUnwrittenChanges(); }
    bool WriteFollowsRead() const override { return true; }
    // Captions, visible port panels and list items of the chosen controller
    // model (T58, T58Lite or E29), applied after ResetFrame.
    void ConfigureForKind(int kind);

    // What the device registry keeps, and a recorded configuration loaded.
    QString DeviceSerial() const override { return FModel.Read().Settings.Mdmid; }
    QString DeviceFirmware() const override { return FModel.Read().Settings.Version; }
    QList<TSettingsSection> SettingsSections() const override;
    QStringList ChangedSettingKeys() const override { return FModel.ChangedKeys(); }
    bool LoadSettings(const TIniFile &file) override;

    TChangeSetT58 ChangeSet() const { return FModel.Changes(); }
    TSettingsT58 PendingSettings() const { return FModel.Pending(); }
    bool CanWrite() const { return FModel.CanWrite(); }

    // What the workers report (main thread).
    void ReadProgress(const TReadT58 &partial) override;
    void ReadDone(const TReadT58 &read) override;
    void WriteDone(const TWriteOutcome &outcome) override;
    void LinkLost() override;

public slots:
    void bReadSetT58Click();
    void bWriteSetT58Click();
    void Image1Click();
    void miSaveNetworkSetT58Click();
    void miLoadNetworkSetT58Click();
    void miPrevNetworkSetT58Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void ShowBusy(bool busy) override;
    void ReadSettled() override;
    void WriteBarred() override;

private:
    using K = TNetworkKeyT58;

    void ConnectHandlers();
    // Port 1 (sDevice1T58 and its choices) or port 2.
    TMeterPortChoice Port(int port) const;
    // Tells the user why an evaluation stopped, once no worker holds the line.
    void Report(const TEvaluation &evaluation);
    void ReportAll(const QStringList &failures);

    // A load's sections applied to the model and shown: the network
    // section, then the ports when `ports` is given.
    QStringList ApplyLoaded(const TNetworkSettingsFile::TSource &network, const TNetworkSettingsFile::TSource *ports);

    void ResetSettings();
    void ResetPortChoice();
    void ShowPortRead(int port);
    void MeterChange(int port);
    void LineChange(int port);

    // Values, enabled states, looks and the write button from the model.
    void Paint();
    void PaintMarks();
    // The port panels, after the model evaluated the active port.
    void PaintPortPanels();
    void SetPortChoicesOfLink(bool enabled);

    std::unique_ptr<Ui::TFrameT58> ui;
    TNetworkFilePicture *FPicture = nullptr;
    TNetworkSettingsFile FNetworkFile;
    TSettingsModelT58 FModel;
    int FPortPanelsPainted = -1;

    // The control of each network key, in the order of the keys.
    QList<QWidget *> FControls;
    QList<std::pair<QLabel *, bool TChangeSetT58::*>> FCaptions;
    QList<std::pair<QLineEdit *, bool TErrorSetT58::*>> FInvalidMarks;
};
