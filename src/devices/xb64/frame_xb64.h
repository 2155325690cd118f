#pragma once

#include "devices/common/device_frame.h"
#include "devices/common/meter_port_choice.h"
#include "devices/common/network_settings_file.h"
#include "devices/xb64/xb64_session.h"

#include <memory>

class QLineEdit;
class TNetworkFilePicture;

namespace Ui {
class TFrameXb64;
}

// The settings panel of the XB64 radio modem: a view of its session's
// settings model. Each edit goes to the model, and the panel paints what
// the model reports (values, changed captions, invalid entries, the write
// button). The workers report to the session, which hands each report on to
// the panel once the model has taken it.
class TFrameXb64 : public TDeviceFrame, private TWorkerReports<TReadXB64>
{
    Q_OBJECT
public:
    TFrameXb64(TFrameHost &host, QWidget *parent);
    ~TFrameXb64() override;

    // Operations of the main window.
    void DisableLinkControls() override;
    void EnableLinkControls() override;
    void ResetFrame() override;
    void ResetChangeMarks() override;
    QList<QComboBox *> MeterLists() const override;
    TFamilySession &Session() override { return FSession; }
    // Where the workers report: the session, which hands each report on to
    // the frame once its model has taken it.
    TWorkerReports<TReadXB64> &Reports() { return FSession; }

    const TSettingsModelXB64 &Model() const { return FModel; }
    const TSettingsXB64 &ReadSettings() const { return FModel.Read(); }
    const TSettingsXB64 &PendingSettings() const { return FModel.Pending(); }
    const TChangeSetXB64 &ChangeSet() const { return FModel.Changes(); }
    const TErrorSetXB64 &Errors() const { return FModel.Errors(); }
    bool CanWrite() const { return FModel.CanWrite(); }

public slots:
    void bReadSetXB64Click();
    void bWriteSetXB64Click();
    void Image3Click();
    void miSaveNetworkSetXB64Click();
    void miLoadNetworkSetXB64Click();
    void miPrevNetworkSetXB64Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void ShowBusy(bool busy) override;
    void ReadSettled() override;
    void WriteBarred() override;
    void ShowLoaded(bool failed, bool ports) override;
    TNetworkSettingsFile::TLoadedCaption LoadedCaption() const override
    {
        return TNetworkSettingsFile::TLoadedCaption::None;
    }

private:
    // The reports as the session hands them on (main thread).
    void ReadProgress(const TReadXB64 &partial) override;
    void ReadDone(const TReadXB64 &read) override;
    void WriteDone(const TWriteOutcome &outcome) override;
    void LinkLost() override;

    void ConnectHandlers();
    TMeterPortChoice Port() const;
    // Puts the model's values into the controls (silently, only where they
    // differ) and shows its marks; the write button follows it when
    // `withWriteButton`.
    void Paint(bool withWriteButton = true);
    void PaintMarks();
    void PaintChannels();
    void ShowPanels(bool on);

    void sDeviceXB64Change();
    void advancedSettingsChange();
    bool FilterKey(QObject *watched, const QString &text);

    std::unique_ptr<Ui::TFrameXb64> ui;
    TNetworkFilePicture *FPicture = nullptr;
    QLineEdit *FPowerText = nullptr; // the power field's text line
    TSessionXB64 FSession;
    TSettingsModelXB64 &FModel;
    // Once a "-" has been typed, the power field holds three characters.
    bool FPowerLimited = false;
};
