#pragma once

#include "devices/assv030/assv030_session.h"
#include "devices/common/device_frame.h"
#include "devices/common/meter_port_choice.h"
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
// view of its session's settings model. Each control hands its new value to
// the model and paints what the model reports: the changed captions, the
// invalid entries and the write button. The workers report to the session,
// which hands each report on to the panel once the model has taken it.
class TFrameAssv030 : public TDeviceFrame, private TWorkerReports<TReadAssv30>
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
    QList<QComboBox *> MeterLists() const override;
    TFamilySession &Session() override { return FSession; }
    // Where the workers report: the session, which hands each report on to
    // the frame once its model has taken it.
    TWorkerReports<TReadAssv30> &Reports() { return FSession; }

    const TSettingsModelAssv30 &Model() const { return FModel; }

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
    void WriteBarred() override { DisableWriteButton(); }
    void ShowLoaded(bool failed, bool ports) override;
    TNetworkSettingsFile::TLoadedCaption LoadedCaption() const override
    {
        return TNetworkSettingsFile::TLoadedCaption::None;
    }

private:
    // The reports as the session hands them on.
    void ReadProgress(const TReadAssv30 &partial) override;
    void ReadDone(const TReadAssv30 &read) override;
    void WriteDone(const TWriteOutcome &outcome) override;
    void LinkLost() override;

    // A text entry bound to the model's entry it shows.
    struct TEntry
    {
        QLineEdit *Edit;
        QLabel *Caption;
        TEntryAssv30 Id;
    };

    void ConnectHandlers();
    TMeterPortChoice Port() const;
    int MeterCount() const;

    // The handlers: each hands the control's value to the model and paints
    // the model's answer.
    void EntryChange(const TEntry &entry);
    void SimpinChange();
    void sDevice1Assv30Change();
    void advancedSettingsChange();

    // Painting what the model holds; values are put silently.
    void PaintEntry(const TEntry &entry);
    void PaintSimPin();
    void PaintSettings(bool withSerial);
    void PaintPort();
    void UpdateWriteButton();
    void DisableWriteButton();
    void SetPanelsEnabled(bool enabled);
    void ResetSettings();

    std::unique_ptr<Ui::TFrameAssv030> ui;
    TNetworkFilePicture *FPicture = nullptr;
    QList<TEntry> FEntries;
    TSessionAssv30 FSession;
    TSettingsModelAssv30 &FModel;
};
