#pragma once

#include "devices/common/device_operation.h"
#include "devices/common/ini_file.h"
#include "link/link_worker.h"
#include "link/worker_reports.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

// What a device told of itself: its serial number (MDMID, IMEI) and its
// firmware, each empty where it tells none.
struct TDeviceIdentity
{
    QString Serial;
    QString Firmware;
};

// One device of a family as the settings frame and the command line work
// with it, without widgets: the family's workers, which report to the
// session; what their reads learnt (the identity, the settings as the
// family's settings file holds them); a settings file or a recorded
// configuration applied as the window's load applies it, with its refusals
// and limits; and the keys a write would change. The frame paints what the
// session holds (it listens to the workers' reports through it); the
// command line makes a fresh session for each device and each read back.
//
// All of it runs on the main thread (the link's, for a port of its own).
class TFamilySession
{
public:
    explicit TFamilySession(int deviceKind) : FDeviceKind(deviceKind) {}
    virtual ~TFamilySession() = default;
    TFamilySession(const TFamilySession &) = delete;
    TFamilySession &operator=(const TFamilySession &) = delete;

    // The model chosen (TDeviceKind); a frame serves each of its family's
    // models in turn.
    int DeviceKind() const { return FDeviceKind; }
    virtual void SetDeviceKind(int kind) { FDeviceKind = kind; }

    // ---- the workers ------------------------------------------------------
    // The reader of the device on `link`; the reader of a device that
    // announces itself waits for its banner.
    virtual std::unique_ptr<TLinkWorker> CreateReader(TSerialLink &link) = 0;
    // The writer of what is pending now (a snapshot: the session may change
    // while it runs).
    virtual std::unique_ptr<TLinkWorker> CreateWriter(TSerialLink &link) = 0;
    // Whether the writer waits for the device's banner (the user restarts
    // it when the write begins).
    virtual bool WriterWaitsForRestart() const { return false; }
    // How long the user is given to restart the device when asked, as the
    // window's wait dialog counts it down.
    virtual int RestartWaitSeconds() const { return 30; }
    // Whether the device restarts by itself after a write; if not, the user
    // restarts it before it is read back.
    virtual bool RestartsAfterWrite() const { return false; }

    // ---- what the reads learnt --------------------------------------------
    // A whole read is in (since the session was made).
    bool HasRead() const { return FHasRead; }
    // Called once a whole read is in, after the session took it.
    void SetReadListener(std::function<void()> listener) { FReadListener = std::move(listener); }
    virtual TDeviceIdentity Identity() const = 0;
    // The settings as the family's settings file holds them: the window's
    // network section with its keys, then the port settings; secrets
    // included. Empty values before a read.
    virtual QList<TSettingsSection> Sections() const = 0;
    // The section a key given on the command line (--set KEY=VALUE)
    // belongs to; empty for a key the family has not.
    virtual QString SectionOfKey(const QString &key) const = 0;
    // The section a load needs in a file (the window's network section, or
    // the port settings where there is none): without it a file holds no
    // settings of the family.
    virtual QString LoadSection() const = 0;

    // ---- settings files and records ---------------------------------------
    // Refuses (TSettingsFileFailure naming the key) before the device is
    // touched what no device of the model takes, whatever it holds.
    virtual void Judge(const TIniFile &file) const = 0;
    // Applies the file as the window's load does: its load section and,
    // with `ports`, the port settings too (a window's settings file has
    // none; a recorded configuration and the command line's files have).
    // Returns what the user is to learn of it: choices the model lacks,
    // which were not taken, and values limited to their range. A value that
    // cannot be taken raises TSettingsFileFailure; the values before it
    // stay applied.
    virtual QStringList Load(const TIniFile &file, bool ports = true) = 0;
    // The first value the window would mark invalid (or a choice a write
    // needs and lacks), as its refusal; nothing when a write may start.
    virtual std::optional<QString> Refusal() const = 0;
    // The keys of the settings a write would send, in the order of the file.
    virtual QStringList ChangedKeys() const = 0;
    // Whether edits marked changed are not yet written.
    virtual bool HasUnwrittenChanges() const { return !ChangedKeys().isEmpty(); }
    // The keys whose values this session's read (a read back) does not
    // hold as `file` sets them; settings a device never reports (PINs) are
    // compared by what it does report.
    virtual QStringList Differences(const TIniFile &file) const = 0;

    // The command line's load: the file applied, refused as a whole at the
    // first note or invalid value; returns the keys that differ.
    QStringList ApplyFile(const TIniFile &file);

    // ---- how the last write went ------------------------------------------
    bool WriteSucceeded() const { return FWriteSucceeded; }

    // Where a message the user must see goes when no view shows it (the
    // command line).
    void SetNoticeListener(std::function<void(const QString &)> listener) { FNotices = std::move(listener); }

protected:
    // The family's reports call these once the session has taken them.
    void NoteReadIn();
    void NoteWriteEnd(const TWriteOutcome &outcome) { FWriteSucceeded = outcome.Ok; }
    void Tell(const QString &text)
    {
        if (FNotices)
            FNotices(text);
    }

private:
    int FDeviceKind;
    bool FHasRead = false;
    bool FWriteSucceeded = false;
    std::function<void()> FReadListener;
    std::function<void(const QString &)> FNotices;
};

// A family's session that its workers report to, and that hands each
// report on to its view (a settings frame) once it has taken it.
template <typename TRead, typename TReports = TWorkerReports<TRead>>
class TReportingSession : public TFamilySession, public TReports
{
public:
    using TFamilySession::TFamilySession;
    // `view` (not owned; nullptr: none) hears every report after the session.
    void SetView(TReports *view) { FView = view; }

    // Each report is taken by the family's session first (Take...), then
    // handed to the view; a whole read is noted in between, so that the
    // read's listener finds the session holding it.
    void ReadProgress(const TRead &partial) final
    {
        TakeProgress(partial);
        if (FView)
            FView->ReadProgress(partial);
    }
    void ReadDone(const TRead &read) final
    {
        TakeRead(read);
        NoteReadIn();
        if (FView)
            FView->ReadDone(read);
    }
    void WriteDone(const TWriteOutcome &outcome) final
    {
        NoteWriteEnd(outcome);
        if (outcome.Ok)
            TakeWritten();
        if (FView)
            FView->WriteDone(outcome);
    }
    void LinkLost() final
    {
        TakeLinkLost();
        if (FView)
            FView->LinkLost();
    }

protected:
    virtual void TakeProgress(const TRead &partial) { Q_UNUSED(partial) }
    virtual void TakeRead(const TRead &read) = 0;
    // A write with every command accepted.
    virtual void TakeWritten() {}
    virtual void TakeLinkLost() {}

    TReports *FView = nullptr;
};

// Whether a PIN written as `pending` (a PIN, or "0" to switch it off) shows
// in a read back: a device reports the PIN's state, never the PIN.
bool PinStateHolds(const QString &state, const QString &pending);

// The section of `key` (any letter case) in a family's settings files: the
// network section when it is one of `networkKeys`, the port section when it
// is the meter or line key of a port from 1 to `ports`; empty for neither.
QString SectionOfKeyIn(const QString &key, const QString &network, const QList<const char *> &networkKeys,
                       const QString &portSection, int ports);

// The refusal of a file without `sections` (none of them), as the window's
// load and the command line tell it.
void RequireSomeSection(const TIniFile &file, const QStringList &sections);
