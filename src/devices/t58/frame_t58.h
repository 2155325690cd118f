#pragma once

#include "devices/common/device_frame.h"
#include "devices/common/edit_binding.h"
#include "devices/common/meter_port_choice.h"
#include "devices/common/network_keys.h"
#include "devices/common/network_settings_file.h"
#include "devices/t58/async_t58new.h"
#include "devices/t58/t58_rules.h"

#include <QString>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class TNetworkFilePicture;

namespace Ui {
class TFrameT58;
}

// The settings panel of the T58, T58Lite and E29 controllers: a view over
// the settings as read and the settings pending for the write. Every edit is
// compared with the read value; a difference is marked on its caption,
// stored as pending and flagged for the writer, and invalid entries keep the
// write button off.
class TFrameT58 : public TDeviceFrame, public TFrameT58Operations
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
    bool HasUnwrittenChanges() const override { return ChangeSet().Any(); }
    // Captions, visible port panels and list items of the chosen controller
    // model (T58, T58Lite or E29), applied after ResetFrame.
    void ConfigureForKind(int kind);

    // Operations of the workers (main thread).
    void ResetPortChoice() override;
    void EnterBusy() override { TDeviceFrame::EnterBusy(); }
    void LeaveBusy() override { TDeviceFrame::LeaveBusy(); }
    void SetPort1ChoiceEnabled(bool enabled) override;
    void ShowPort1Settings() override;
    void SetPort2ChoiceEnabled(bool enabled) override;
    void ShowPort2Settings() override;
    void ShowReadSettings() override;
    void DisableWriteButton() override;
    void DisablePortsPanel() override;
    void DisableNetworkPanel() override;
    TSettingsT58 ReadSettings() const override { return FReadSettings; }
    void SetReadSettings(const TSettingsT58 &settings) override { FReadSettings = settings; }
    TSettingsT58 PendingSettings() const override { return FPendingSettings; }
    void SetPendingSettings(const TSettingsT58 &settings) override { FPendingSettings = settings; }
    TChangeSetT58 ChangeSet() const override { return FChanges; }
    void SetChangeSet(const TChangeSetT58 &changes) override { FChanges = changes; }
    void SetFirmwareCmp(int comparison) override { FFirmwareCmp = comparison; }
    void SetDeviceType(int deviceType) override { FDeviceType = deviceType; }
    TPortChoiceT58 PortChoice(int port) const override;

    // Enables the network controls the connected device has.
    void ApplyModelRules();
    // The write button's condition: a complete meter choice, something
    // changed and nothing invalid.
    bool CanWrite() const;
    // What a write sends, taken when the write is clicked.
    TWriteInputT58 WriteInput() const;
    void ResetSettings();
    int FirmwareCmp() const { return FFirmwareCmp; }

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

private:
    using TEditBindingT58 = TEditBinding<TSettingsT58, TChangeSetT58, TErrorSetT58>;
    using TPinBindingT58 = TPinBinding<TSettingsT58, TChangeSetT58, TErrorSetT58>;

    void ConnectHandlers();
    // Port 1 (sDevice1T58 and its choices) or port 2.
    TMeterPortChoice Port(int port) const;
    // The line and meter of the port as last read.
    TPortLine ReadLine(int port) const;
    int ReadMeterIndex(int port) const;
    const TEditBindingT58 &Binding(const QLineEdit *edit) const;

    // Evaluations. Where a number is needed and the text is none they stop
    // there; the handlers tell the user, a load of a settings file ends.
    TEvaluation EvaluateEdit(const TEditBindingT58 &binding);
    TEvaluation EvaluateDevmode();
    TEvaluation EvaluateActiveport();
    void EvaluatePin(const TPinBindingT58 &pin);
    void EvaluateSmspin() { EvaluatePin(FSmsPin); }
    void EvaluateSimpin() { EvaluatePin(FSimPin); }
    void Report(const TEvaluation &evaluation);

    void EditChange(QLineEdit *edit);
    void SetEditText(QLineEdit *edit, const QString &text);
    void cbDevmodeT58Change();
    void cbActiveportT58Change();
    void cbOnOffMonitorT58Change();
    void sDevice1T58Change();
    void sDevice2T58Change();
    void advancedSettingsPort1Change();
    void advancedSettingsPort2Change();
    void MeterChange(int port);
    void PortSettingsChange(int port);
    // The profile that goes with the port's choices is pending, except on
    // port 1 of the newer T58L, whose profile slot holds the TCP port.
    bool KeepsProfile(int port) const;
    void ShowPortSettings(int port);
    void SetPortChoicesOfLink(bool enabled);
    void UpdateWriteButton();

    void ApplyNetworkFile(const TNetworkSettingsFile::TSource &source);
    bool IsOn(const QWidget *control) const;

    std::unique_ptr<Ui::TFrameT58> ui;
    TNetworkFilePicture *FPicture = nullptr;
    QList<TEditBindingT58> FEdits;
    TPinBindingT58 FSmsPin;
    TPinBindingT58 FSimPin;
    TNetworkSettingsFile FNetworkFile;
    TNetworkKeys FNetworkKeys;

    int FFirmwareCmp = 0;
    int FDeviceType = dtNone; // of the device read
    TSettingsT58 FReadSettings = EmptySettingsT58;
    TSettingsT58 FPendingSettings = EmptySettingsT58;
    TChangeSetT58 FChanges;
    TErrorSetT58 FErrors;
};
