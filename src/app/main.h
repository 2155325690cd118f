#pragma once

#include "devices/common/device_family.h"
#include "devices/common/device_frame.h"
#include "devices/common/frame_host.h"
#include "devices/common/window_dialogs.h"
#include "link/network_defaults.h"
#include "link/serial_link.h"

#include <QElapsedTimer>
#include <QMap>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <memory>

class QAction;
class QActionGroup;
class QLabel;
class QSettings;
class QTimer;
class TfExchangeLog;
class TfRegistry;
class TRegistryRecorder;
struct TRegistryRecord;

namespace Ui {
class TForm1;
}

extern TNetworkDefaults NetworkDefaults;


// The elapsed time of a busy period in `locale`'s long time format, with
// its separators and leading zeros but without a day period or time zone
// (an elapsed time has neither), followed by a blank.
QString FormatElapsed(qint64 milliseconds, const QLocale &locale);

class TForm1 : public QMainWindow, public TLinkDisplay, public TFrameHost
{
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // TFrameHost, all on the main thread.
    TSerialLink &Link() override { return *FLink; }
    int DeviceKind() const override { return FDeviceKind; }
    void ChooseDevice(int kind) override;
    void BeginBusy() override;
    void EndBusy() override;
    void ShowRebootWait(TWorkerSlot &worker, const QString &message, int seconds) override;
    void CloseRebootWait() override;
    TUserDialogs &Dialogs() override { return *FDialogs; }
    const TNetworkDefaults &DefaultNetwork() const override { return NetworkDefaults; }
    void RecordOperation(const TDeviceOperation &operation) override;
    // `dialogs` (not owned) answers the frames' dialogs instead of the real
    // ones; nullptr restores them. For runs without a user.
    void SetUserDialogs(TUserDialogs *dialogs) { FDialogs->SetReplacement(dialogs); }

    void AddDevice(const QString &name, int speed, int bits, int stopBits, char parity,
                   int timing1, int timing2);
    static bool IsAllowedKey(QChar key, bool digitsOnly);

    void StopAllSessions();
    // Chooses the network port `typed` names, as a click on its menu item
    // would, and keeps it among the recent ones; a bad address gets an error
    // message and changes nothing. True when it is now the port.
    bool ChooseNetworkPort(const QString &typed);
    // Asks every worker to end at once (TDeviceFrame::RequestAbortAll) and
    // waits for them, letting messages run, at most `timeoutMs`; true when
    // none is left.
    bool StopAllWorkers(int timeoutMs);

    // TLinkDisplay, all on the main thread.
    void ShowStatus() override;
    void ShowProgress() override;
    void StepProgress() override;

    // The frame of class `TFrame`, one of the families' frames.
    template <typename TFrame> TFrame *FrameOf() const
    {
        for (TDeviceFrame *frame : FFrames)
            if (auto *found = qobject_cast<TFrame *>(frame))
                return found;
        return nullptr;
    }

    // The setup guide and the cable diagrams, created at start after the
    // main window and shown from the hidden help items.
    void SetHelpWindows(QWidget *setupGuide, QWidget *cableDiagrams)
    {
        FHelpSet = setupGuide;
        FHelpCable = cableDiagrams;
    }

    // Whether the frames' last reads and writes are still being recorded.
    bool RegistryRecording() const;
    // Applies a recorded configuration to its model's frame as loading a
    // settings file does, choosing that model in "Устройство" first as a
    // click on its item would; empty when done, else why not.
    QString LoadRecord(const TRegistryRecord &record);

    // The exchange log window, once it has been opened.
    TfExchangeLog *ExchangeLogWindow() const;

public slots:
    void miComPortClick();
    void MenuPortClick(QAction *item);
    // "Сетевой порт...": asks for an address and chooses it as the port.
    void miNetworkPortClick();
    void miEnforaClick();
    void miD16Click();
    void miT47Click();
    void miT58Click();
    void miT58LiteClick();
    void miE29Click();
    void miXB64Click();
    void miAssv30Click();
    void miAssv030FirmwareClick();
    void miHelpItemSpeedClick();
    void miHelpItemClick();
    void miHelpItemCablesClick();
    void miHelpItemLogClick();
    void miRegistryClick();

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void Timer1Timer();

private:
    void FormCreate();
    void FormDestroy();
    void SwitchDevice(int kind, QAction *item);
    TDeviceFrame *FrameOfKind(int kind) const;
    // False when the chosen frame holds unwritten changes and the user
    // answers Нет to dropping them.
    bool MayDropUnwrittenChanges();
    void FitToContent(const QPoint &centre);
    QList<TDeviceFrame *> Frames() const;
    QList<TDeviceFrame *> WatchingFrames() const;
    void SetUpExchangeLogItem();

    std::unique_ptr<Ui::TForm1> ui;
    std::unique_ptr<TSerialLink> FLink;
    // The choice of the "Устройство" menu (TDeviceKind).
    int FDeviceKind = dkEnfora1318;
    // The frames, one for each row of the frame table, in its order.
    QList<TDeviceFrame *> FFrames;
    QActionGroup *FPortGroup = nullptr;
    QActionGroup *FDeviceGroup = nullptr;
    QLabel *FStatusPanel = nullptr;
    QLabel *FTimePanel = nullptr;
    QLabel *FRegistryPanel = nullptr;
    QTimer *Timer1 = nullptr;
    QElapsedTimer FWorkStart;
    QPointer<QWidget> FHelpSet;
    QPointer<QWidget> FHelpCable;
    QPointer<TfExchangeLog> FExchangeLog;
    QPointer<TfRegistry> FRegistryWindow;
    std::unique_ptr<TWindowDialogs> FDialogs;
    std::unique_ptr<TRegistryRecorder> FRecorder;
};

extern TForm1 *Form1;
