#pragma once

#include "devices/assv030/async_assv30.h"
#include "devices/assv030/frame_assv030_rules.h"
#include "devices/common/device_frame.h"
#include "devices/common/edit_binding.h"
#include "devices/common/meter_port_choice.h"
#include "devices/common/network_keys.h"
#include "devices/common/network_settings_file.h"

#include <QList>
#include <memory>

class QLabel;
class QLineEdit;
class TNetworkFilePicture;

namespace Ui {
class TFrameAssv030;
}

// The settings panel of the "Взлет АССВ030" adapter in its core firmware: a
// view over the settings as read and the settings pending for the write.
// Every edit is compared with the read value; a difference is marked on its
// caption, stored as pending and flagged for the writer, and invalid entries
// keep the write button off.
class TFrameAssv030 : public TDeviceFrame, public TFrameAssv030Operations
{
    Q_OBJECT
public:
    TFrameAssv030(TFrameHost &host, QWidget *parent);
    ~TFrameAssv030() override;

    // Operations of the main window.
    void DisableLinkControls() override;
    void EnableLinkControls() override;
    // Also leaves both settings panels, the port choices and the write
    // button off until a read.
    void ResetFrame() override;
    void ResetChangeMarks() override;
    bool HasUnwrittenChanges() const override { return FChanges.Any(); }

    // Operations of the workers (main thread).
    void SetPortChoiceEnabled(bool enabled) override;
    void ShowPortSettings() override;
    void ShowReadSettings() override;
    void LeaveBusy() override { TDeviceFrame::LeaveBusy(); }
    void DisableWriteButton() override;
    void DisablePortsPanel() override;
    void DisableNetworkPanel() override;
    void SetReadSettings(const TSettingsASSV30 &settings) override { FReadSettings = settings; }
    void SetPendingSettings(const TSettingsASSV30 &settings) override { FPendingSettings = settings; }
    void SetChangeSet(const TChangeSetAssv30 &changes) override { FChanges = changes; }
    int MeterCount() const override;

    const TSettingsASSV30 &ReadSettings() const { return FReadSettings; }
    const TSettingsASSV30 &PendingSettings() const { return FPendingSettings; }
    const TChangeSetAssv30 &ChangeSet() const { return FChanges; }
    const TErrorSetAssv30 &Errors() const { return FErrors; }
    bool CanWrite() const;
    // What a write sends, taken when the write is clicked.
    TWriteInputAssv30 WriteInput() const;

    void ResetSettings();
    void ResetPortChoice();

public slots:
    void bReadSetAssv30Click();
    void bWriteSetAssv30Click();
    void Image2Click();
    void miSaveNetworkSetASSV030Click();
    void miLoadNetworkSetASSV030Click();
    void miPrevNetworkSetASSV030Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void ShowBusy(bool busy) override;

private:
    // A text entry with what it stands for; masked edits are judged by their
    // text with the layout.
    struct TEntry
    {
        QLineEdit *Edit;
        QLabel *Caption;
        const TTextSettingAssv30 *Setting;
    };
    using TPinBindingAssv30 = TPinBinding<TSettingsASSV30, TChangeSetAssv30, TErrorSetAssv30>;

    void ConnectHandlers();
    TMeterPortChoice Port() const;
    const TEntry &Entry(const QLineEdit *edit) const;
    static QString EntryText(const QLineEdit *edit);

    // The change evaluation of an entry, then the write button.
    void EvaluateEntry(const TEntry &entry);
    void EntryChange(QLineEdit *edit);
    // Puts a value into an entry and evaluates it.
    void SetEntryText(QLineEdit *edit, const QString &text);
    void SimpinChange();
    void sDevice1Assv30Change();
    void advancedSettingsChange();
    void ShowPortChanged(bool changed);
    void UpdateWriteButton();
    void SetPanelsEnabled(bool enabled);

    void ApplyNetworkFile(const TNetworkSettingsFile::TSource &source);

    std::unique_ptr<Ui::TFrameAssv030> ui;
    TNetworkFilePicture *FPicture = nullptr;
    QList<TEntry> FEntries;
    TPinBindingAssv30 FSimPin;
    TNetworkSettingsFile FNetworkFile;
    TNetworkKeys FNetworkKeys;

    TSettingsASSV30 FReadSettings = EmptySettingsASSV030;
    TSettingsASSV30 FPendingSettings = EmptySettingsASSV030;
    TChangeSetAssv30 FChanges;
    TErrorSetAssv30 FErrors;
};
