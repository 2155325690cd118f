#pragma once

#include "devices/common/device_frame.h"
#include "devices/common/network_settings_file.h"
#include "devices/t58/async_t58new.h"

#include <QString>
#include <memory>
#include <stdexcept>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;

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
    TChangeSetT58 ChangeSet() const override;
    void SetChangeSet(const TChangeSetT58 &changes) override;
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
    // A read value that is not the number it should be; the user is told,
    // and the evaluation that met it stops there.
    class TConversionFailure : public std::runtime_error
    {
    public:
        explicit TConversionFailure(const QString &text)
            : std::runtime_error(text.toStdString()), FText(text) {}
        const QString &Text() const { return FText; }

    private:
        QString FText;
    };

    enum class TEditRule { None, NotEmpty, AtMost65535, NonZeroAtMost65535 };
    struct TEditBinding
    {
        QLineEdit *Edit;
        QLabel *Caption;
        QString TSettingsT58::*Field;
        bool TFrameT58::*Changed;
        bool TFrameT58::*Error; // nullptr: no validity rule
        TEditRule Rule;
    };
    struct TPortControls
    {
        QLabel *Heading;
        QComboBox *Meter;
        QComboBox *Speed;
        QComboBox *Bits;
        QComboBox *Stop;
        QComboBox *Parity;
    };

    void ConnectHandlers();
    TPortControls Port(int port) const;
    const TEditBinding &Binding(const QLineEdit *edit) const;

    // Evaluations; they raise TConversionFailure where a number is needed
    // and the text is none. The handlers show that failure to the user, a
    // load of a settings file ends with it.
    void EvaluateEdit(const TEditBinding &binding);
    void EvaluateDevmode();
    void EvaluateActiveport();
    void EvaluateSmspin();
    void EvaluateSimpin();
    void EvaluatePin(QCheckBox *box, QLineEdit *edit, QLabel *caption, const QString &state,
                     bool unknownCounts, bool &changed, bool &error, QString &pending);
    void RunHandler(const std::function<void()> &evaluation);
    static qint64 ToInteger(const QString &text);

    void EditChange(QLineEdit *edit);
    void SetEditText(QLineEdit *edit, const QString &text);
    void cbDevmodeT58Change();
    void cbActiveportT58Change();
    void cbOnOffMonitorT58Change();
    void SmspinChange();
    void SimpinChange();
    void sDevice1T58Change();
    void sDevice2T58Change();
    void advancedSettingsPort1Change();
    void advancedSettingsPort2Change();
    void MeterChange(int port);
    void PortSettingsChange(int port);
    void ApplyMeterProfile(int port, int index);
    void ShowPortSettings(int port, bool selectMeter);
    void SetPortChoiceEnabled(int port, bool enabled);
    void SetPortChoicesOfLink(bool enabled);
    void UpdateWriteButton();

    QList<TNetworkSettingsFile::TValue> NetworkFileValues() const;
    void ApplyNetworkFile(const TNetworkSettingsFile::TSource &source);

    static void SelectSilently(QComboBox *choice, int index);
    static void CheckSilently(QCheckBox *box, bool checked);
    bool IsOn(const QWidget *control) const;

    std::unique_ptr<Ui::TFrameT58> ui;
    QMenu *PopupMenu1 = nullptr;
    QList<TEditBinding> FEdits;
    TNetworkSettingsFile FNetworkFile;

    bool FSelectMeter1OnShow = true;
    bool FSelectMeter2OnShow = true;
    int FFirmwareCmp = 0;
    int FDeviceType = dtNone; // of the device read
    TSettingsT58 FReadSettings = EmptySettingsT58;
    TSettingsT58 FPendingSettings = EmptySettingsT58;

    bool FPort1Changed = false;
    bool FPort2Changed = false;
    bool FApnChanged = false;
    bool FServerChanged = false;
    bool FKeepaliveChanged = false;
    bool FLoginChanged = false;
    bool FPasswordChanged = false;
    bool FCTimeoutChanged = false;
    bool FTcpPortChanged = false;
    bool FDevModeChanged = false;
    bool FWpwrupChanged = false;
    bool FInittimeChanged = false;
    bool FPwrdntimeChanged = false;
    bool FSmsPinChanged = false;
    bool FSimPinChanged = false;
    bool FActPortChanged = false;
    bool FMonitorChanged = false;

    bool FApnError = false;
    bool FServerError = false;
    bool FKeepaliveError = false;
    bool FCTimeoutError = false;
    bool FTcpPortError = false;
    bool FWpwrupError = false;
    bool FInittimeError = false;
    bool FPwrdntimeError = false;
    bool FSmsPinError = false;
    bool FSimPinError = false;
};
