#pragma once

#include "devices/common/device_frame.h"
#include "devices/common/meter_port_choice.h"
#include "devices/common/network_settings_file.h"
#include "devices/t58/t58_session.h"

#include <QHash>
#include <QList>
#include <memory>

class QLabel;
class QLineEdit;
class TNetworkFilePicture;

namespace Ui {
class TFrameT58;
}

// The settings panel of the T58, T58Lite and E29 controllers: a view of its
// session's settings model. Each control is bound to a setting of the
// model; an edit is handed to the model, and the captions' looks, the
// invalid marks, the enabled states and the write button are painted from
// what it reports. The workers report to the session, which hands each
// report on to the frame once the model has it.
class TFrameT58 : public TDeviceFrame, private TWorkerReports<TReadT58>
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
    // Captions, visible port panels and list items of the chosen controller
    // model (T58, T58Lite or E29), applied after ResetFrame.
    void ConfigureForKind(int kind) override;
    QList<QComboBox *> MeterLists() const override;
    TFamilySession &Session() override { return FSession; }

    TChangeSetT58 ChangeSet() const { return FModel.Changes(); }
    TSettingsT58 PendingSettings() const { return FModel.Pending(); }
    bool CanWrite() const { return FModel.CanWrite(); }
    // Where the workers report: the session, which hands each report on to
    // the frame once its model has taken it.
    TWorkerReports<TReadT58> &Reports() { return FSession; }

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
    void ShowLoaded(bool failed, bool ports) override;

private:
    using K = TNetworkKeyT58;

    // The reports as the session hands them on (main thread).
    void ReadProgress(const TReadT58 &partial) override;
    void ReadDone(const TReadT58 &read) override;
    void WriteDone(const TWriteOutcome &outcome) override;
    void LinkLost() override;

    void ConnectHandlers();
    // Port 1 (sDevice1T58 and its choices) or port 2.
    TMeterPortChoice Port(int port) const;
    // Tells the user why an evaluation stopped, once no worker holds the line.
    void Report(const TEvaluation &evaluation);
    void ReportAll(const QStringList &failures);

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
    TSessionT58 FSession;
    TSettingsModelT58 &FModel;
    int FPortPanelsPainted = -1;

    // The control of each network key, in the order of the keys.
    QList<QWidget *> FControls;
    // The edits whose keys are filtered: true for digits only.
    QHash<QObject *, bool> FFilteredKeys;
    QList<std::pair<QLabel *, bool TChangeSetT58::*>> FCaptions;
    QList<std::pair<QLineEdit *, bool TErrorSetT58::*>> FInvalidMarks;
};
