#pragma once

#include "devices/common/device_operation.h"
#include "devices/common/family_session.h"
#include "devices/common/frame_host.h"
#include "devices/common/network_settings_file.h"
#include "link/worker_slot.h"

#include <QWidget>
#include <functional>
#include <memory>

class QComboBox;
class TIniFile;
struct TWriteOutcome;

// What every settings frame offers the main window, and the worker start and
// stop that every family shares. A frame is the view of its family's
// session (TFamilySession), which holds the device's settings; what the
// window and the registry ask of a frame, the session answers. A frame runs at most one reader (which may
// stay in its link watch after the read) and one writer or signal test, never
// at the same time: each click stops and waits for the workers before it
// starts its own.
class TDeviceFrame : public QWidget
{
    Q_OBJECT
public:
    TDeviceFrame(TFrameHost &host, QWidget *parent);

    virtual void DisableLinkControls() = 0;
    virtual void EnableLinkControls() = 0;
    virtual void ResetFrame() = 0;
    virtual void ResetChangeMarks() {}
    // A model of the frame's family was chosen in the menu: after
    // ResetFrame, the frame shows what that model has (captions, ports,
    // list items) and its session serves that model.
    virtual void ConfigureForKind(int kind) { Session().SetDeviceKind(kind); }
    // The frame's meter lists, which the catalogue fills.
    virtual QList<QComboBox *> MeterLists() const = 0;

    // The session of the device the frame shows.
    virtual TFamilySession &Session() = 0;
    const TFamilySession &Session() const { return const_cast<TDeviceFrame *>(this)->Session(); }

    // Whether the frame holds edits marked changed that no write has sent
    // yet; the window asks before it drops them.
    bool HasUnwrittenChanges() const { return Session().HasUnwrittenChanges(); }
    // True when nothing unwritten would be lost, or the user has agreed to
    // lose it; a read click asks this before it resets anything.
    bool ConfirmDiscard();

    // What the device registry keeps of the device: its serial number and
    // firmware as read, and the settings the frame holds as the family's
    // settings file holds them (the network section, then the port
    // settings), secrets included; empty before a read.
    QString DeviceSerial() const { return Session().Identity().Serial; }
    QString DeviceFirmware() const { return Session().Identity().Firmware; }
    QList<TSettingsSection> SettingsSections() const { return Session().Sections(); }
    // The keys of the settings a write would send, in the order of the file.
    QStringList ChangedSettingKeys() const { return Session().ChangedKeys(); }
    // Applies a recorded configuration (a settings file's sections, the
    // port settings among them) as loading a settings file does, with its
    // messages.
    void LoadSettings(const TIniFile &file);

    // Whether the frame's writer relies on a read just before it (its
    // family watches the link after a read): it waits for no banner and
    // talks to a device that the read's link watch kept in its command
    // mode, and it sends what differs from the read (the device's own
    // secrets among them).
    bool WriteFollowsRead() const;
    // Whether a write may start: a frame whose write follows a read holds a
    // read of its device since its last write and since the last choice of
    // a port or a model.
    bool MayWrite() const { return !WriteFollowsRead() || FReadInForce; }
    // A port or a model was chosen: the read no longer stands for the
    // device on the line. A load held for the next read stays over a port
    // choice (the device it is for is chosen so) and goes with a model.
    void PortChosen();
    void ModelChosen();
    // A load that needs the device's read (a recorded configuration, whose
    // secrets are the device's own) waits for the next successful read and
    // is applied then, once the frame is usable; a later one replaces it.
    void LoadAfterRead(std::function<void()> load);
    bool HoldsLoadForRead() const { return bool(FLoadAfterRead); }

    // Asks the reader to stop and returns once it has ended, letting window
    // messages and the worker's synchronous calls run meanwhile.
    void StopReadWorker();
    // Asks every worker of the frame to end at once, as the window's closing
    // needs (a writer fails at the command it is at, see
    // TLinkWorker::RequestAbort); true when none is running.
    bool RequestAbortAll();
    bool IsIdle() const { return FReadWorker.IsEmpty() && FWriteWorker.IsEmpty(); }

    // The frame's running reader and writer (or signal test), if any;
    // cleared when they end.
    TWorkerSlot &ReadWorker() { return FReadWorker; }
    TWorkerSlot &WriteWorker() { return FWriteWorker; }

    // Around every worker: the frame's own controls and the window's busy
    // state. The frame enters it when it starts a worker and leaves it when
    // the worker ends; a reader's listener leaves it earlier, once the read
    // is in. Entering twice is entering once. They must not dispatch events
    // themselves.
    void EnterBusy();
    void LeaveBusy();
    bool IsBusy() const { return FBusy; }
    // Around a test that runs until it is stopped (a signal test): the
    // window is busy as for any worker, but the frame keeps the control that
    // stops the test.
    void EnterTestRunning();
    void LeaveTestRunning();

protected:
    // The family's part of the busy state (its main panel, say).
    virtual void ShowBusy(bool busy) { Q_UNUSED(busy) }
    // The family's part while a test runs; the busy look unless it has one.
    virtual void ShowTestRunning(bool running) { ShowBusy(running); }
    // The family's part once a read is in and its reader only watches the
    // link, right after the frame has left the busy state.
    virtual void ReadSettled() {}
    // The family's part once a write may no longer start (MayWrite()).
    virtual void WriteBarred() {}
    // The family's part once a load has applied what it could (`failed`:
    // it stopped at a value; `ports`: the port settings were loaded too).
    virtual void ShowLoaded(bool failed, bool ports) = 0;
    // The caption of the message after a successful load.
    virtual TNetworkSettingsFile::TLoadedCaption LoadedCaption() const
    {
        return TNetworkSettingsFile::TLoadedCaption::Information;
    }

    // The frame's settings file items: a save of the network section (the
    // session's first), a load of it (no port settings: the window's files
    // have none), both through the file dialogs, with their messages.
    void SaveSettingsFile();
    void LoadSettingsFile();

    // The reboot wait dialog that a read shows while the device restarts.
    struct TRebootWait
    {
        bool Shown = false;
        QString Message; // empty: the dialog's own
        int Seconds = 0; // 0: the dialog's own
    };
    static TRebootWait NoRebootWait() { return {}; }
    static TRebootWait StandardRebootWait() { return {true, QString(), 0}; }

    // The click sequences. The frame is busy from the call until the new
    // worker's end of work, without a gap: the old reader's end of work,
    // which runs while it is waited for, does not end the busy state. The
    // worker takes what it needs of the frame when it is created (before
    // these calls), and the frame stays busy, so nothing changes under it.
    void StartReader(std::unique_ptr<TLinkWorker> reader, const TRebootWait &wait);
    // A writer that waits for a restarted device shows the dialog as well.
    void StartWriter(std::unique_ptr<TLinkWorker> writer, const TRebootWait &wait = NoRebootWait());
    // A test takes the writer's place: the frame runs one or the other.
    void StartTest(std::unique_ptr<TLinkWorker> test);

    // The family's ReadDone calls NoteRead once the read is shown, its
    // WriteDone calls NoteWrite before the written values become the read
    // ones: the window records them in the device registry.
    void NoteRead();
    void NoteWrite(const TWriteOutcome &outcome);

    TFrameHost &FHost;

private:
    // After a read that ended on another model's banner: offers that model.
    void OfferModelOfBanner(const TWorkResult &result);

    void StartInSlot(TWorkerSlot &slot, std::unique_ptr<TLinkWorker> worker,
                     void (TDeviceFrame::*enter)(), void (TDeviceFrame::*leave)());
    // The reboot wait dialog, when shown for `worker`, closes at the end of
    // its banner wait.
    void CloseWaitWithBanner(TLinkWorker &worker, const TRebootWait &wait);
    void BarWrite();
    // The load held for the read, once the reader has handed the read over
    // and the frame is usable again.
    void ApplyLoadAfterRead();
    TNetworkSettingsFile SettingsFile() const;
    // Applies `file` to the session as a load, its failure told as the window tells it.
    QStringList Load(const TIniFile &file, bool ports);

    // The settings as the device holds them, to the frame's knowledge: as
    // read, or as the last successful write left them.
    QList<TSettingsSection> FKnownSettings;
    // What the running write sends, as it was when it started: its session
    // may count them written before the write is noted.
    QStringList FWriteKeys;
    TWorkerSlot FReadWorker;
    TWorkerSlot FWriteWorker;
    bool FHoldBusy = false;
    bool FBusy = false;
    // A read of the device is shown and no write, port or model choice
    // came after it.
    bool FReadInForce = false;
    std::function<void()> FLoadAfterRead;
};
