#pragma once

#include "devices/common/device_frame.h"
#include "devices/common/meter_port_choice.h"
#include "devices/common/network_keys.h"
#include "devices/common/network_settings_file.h"
#include "devices/xb64/async_xb64.h"
#include "devices/xb64/xb64_rules.h"

#include <memory>

class QLineEdit;
class TNetworkFilePicture;

namespace Ui {
class TFrameXb64;
}

// The settings panel of the XB64 radio modem: a view over the settings as
// read and the settings pending for the write. Every edit of the radio
// settings is compared with the read value; a difference is marked on its
// caption, kept as pending and flagged for the writer, and invalid entries
// keep the write button off. The interface port is chosen from the meter
// catalogue.
class TFrameXb64 : public TDeviceFrame, public TFrameXB64Operations
{
    Q_OBJECT
public:
    TFrameXb64(TFrameHost &host, QWidget *parent);
    ~TFrameXb64() override;

    // Operations of the main window.
    void DisableLinkControls() override;
    void EnableLinkControls() override;
    void ResetFrame() override;
    bool HasUnwrittenChanges() const override { return FChanges.Any(); }
    void ResetChangeMarks() override;

    // Operations of the workers (main thread).
    void SetPortChoiceEnabled(bool enabled) override;
    void ShowPortSettings() override;
    void ShowReadSettings() override;
    void LeaveBusy() override { TDeviceFrame::LeaveBusy(); }
    void DisableWriteButton() override;
    void DisablePortPanel() override;
    void DisableNetworkPanel() override;
    int CustomMeterIndex() const override;
    void SetReadSettings(const TSettingsXB64 &settings) override { FReadSettings = settings; }
    void SetPendingSettings(const TSettingsXB64 &settings) override { FPendingSettings = settings; }
    void SetChangeSet(const TChangeSetXB64 &changes) override { FChanges = changes; }

    const TSettingsXB64 &ReadSettings() const { return FReadSettings; }
    const TSettingsXB64 &PendingSettings() const { return FPendingSettings; }
    const TChangeSetXB64 &ChangeSet() const { return FChanges; }
    const TErrorSetXB64 &Errors() const { return FErrors; }

    // The write button's condition.
    bool CanWrite() const;
    // What a write sends, taken when the write is clicked.
    TWriteInputXB64 WriteInput() const;
    void ResetSettings();
    void ResetPortChoice();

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

private:
    void ConnectHandlers();
    TMeterPortChoice Port() const;
    TPortLine ReadLine() const;
    bool RouterChosen() const;
    // Empties the channel choice and fills it for the mode chosen.
    void FillChannels();

    // The change handlers; values put in from code run the evaluations
    // directly instead.
    void cbModeXB64Change();
    void cbChannelXB64Change();
    void ePowerXB64Change();
    void eAccessKeyXB64Change();
    void sDeviceXB64Change();
    void advancedSettingsChange();
    void EvaluateMode();
    void EvaluateChannel();
    void EvaluatePower();
    void EvaluateKey();
    void UpdateWriteButton();
    // The values read, in the controls, without enabling the panels.
    void ShowReadValues();
    // The radio settings' marks and pending values cleared; the port's are
    // left as they are.
    void ClearRadioMarks();

    bool FilterKey(QObject *watched, const QString &text);
    void ApplyNetworkFile(const TNetworkSettingsFile::TSource &source);

    std::unique_ptr<Ui::TFrameXb64> ui;
    TNetworkFilePicture *FPicture = nullptr;
    TNetworkSettingsFile FNetworkFile;
    TNetworkKeys FNetworkKeys;
    QLineEdit *FPowerText = nullptr; // the power field's text line

    TSettingsXB64 FReadSettings = EmptySettingsXB64;
    TSettingsXB64 FPendingSettings = EmptySettingsXB64;
    TChangeSetXB64 FChanges;
    TErrorSetXB64 FErrors;
    // Once a "-" has been typed, the power field holds three characters.
    bool FPowerLimited = false;
};
