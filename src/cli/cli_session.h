#pragma once

#include "cli/cli_display.h"
#include "devices/common/device_family.h"
#include "devices/common/family_session.h"

#include <QElapsedTimer>
#include <QPointer>

class TCliSettings;
class TIniFile;

// How a device's turn ended, in the order of their exit statuses.
enum class TCliResult {
    Ok,          // read, or written (and verified)
    Failed,      // the device refused a command, failed or is another model
    Differs,     // written, but the read back differs
    BadSettings, // the settings file or the arguments
    PortFailed,  // the port could not be opened
    NoDevice,    // no device announced itself
    Interrupted, // Ctrl+C
};

// A fresh session of a device of `model`, its notices printed.
std::unique_ptr<TFamilySession> NewSession(const TDeviceModel &model);

// The process exit status of a result: 0 success, 1 the device refused or
// failed, 2 bad arguments or settings, 3 the port, 4 no device, 130 (the
// shells' code for Ctrl+C) interrupted.
int ExitStatus(TCliResult result);

// One device's turn: what was read of it and what became of it.
struct TCliOutcome
{
    TCliResult Result = TCliResult::Ok;
    QString Status;          // the failing status text
    QString Serial;
    QString Firmware;
    QStringList Changed;     // the settings written
    QStringList Differing;   // what the read back does not hold
    qint64 DurationMs = 0;   // the whole turn, the wait for the banner included
    // For the registry: the settings as read (before a write), as a write
    // leaves them (the read with the written values in place), as read back.
    QList<TSettingsSection> Sections;
    QList<TSettingsSection> Written;
    QList<TSettingsSection> ReadBack;
    bool WriteDone = false;  // a write sent everything (or had nothing to send)
    // On a bench: the banner was the device just programmed, which was
    // left alone (no turn of a device).
    bool SeenAgain = false;
    // Why the port failed, where the user can mend it (lack of permission
    // on it, or of descriptors).
    TBlockSerial::TOpenFailure PortFailure = TBlockSerial::TOpenFailure::Other;
};

// What the user can do about a port the system refused them (joining the
// dialout group, raising the descriptor limit), or empty for any other
// outcome. The window's status text stays as it is; the command line adds
// this on the standard error.
QString PortHint(const TCliOutcome &outcome, const QString &port);

// Runs the family's workers for one device after another on the link, as
// the window's clicks would: a read waits for the banner, stops once the
// read is handed over, then the writer takes the port; Ctrl+C ends the
// running worker as the window's closing does.
class TCliSession : public QObject
{
    Q_OBJECT
public:
    TCliSession(TSerialLink &link, TCliDisplay &display, const TDeviceModel &model);

    // Asks the running worker to end at once (Ctrl+C): a waiting exchange
    // is cut short, and a running read or write fails at the command it is
    // at, so nothing half written counts as written.
    void Interrupt();
    bool Interrupted() const { return FInterrupted; }
    // A bench (--repeat): a device that has just been programmed and
    // announces itself again is not written again; the user is told to
    // connect the next one.
    void SetBench(bool bench) { FBench = bench; }

    // Asks the user to restart the device and reads it once it has; the
    // adapter holds the read, or the outcome says why there is none.
    enum class TPrompt { Read, Verify, None };
    std::unique_ptr<TFamilySession> Read(TCliOutcome &outcome, TPrompt prompt = TPrompt::Read);
    // Reads, applies the settings and writes what differs; with `verify`
    // reads the device back and compares.
    TCliOutcome Write(const TCliSettings &settings, bool verify);

private:
    // Runs `worker` until it ends, or, when `family` is given, until the
    // family has the read (the reader then stops its link watch); returns
    // how it ended.
    TWorkResult Run(std::unique_ptr<TLinkWorker> worker, TFamilySession *family);
    // A read that handed nothing over, as a turn's result.
    TCliResult ResultOfRead(const TWorkResult &read) const;
    // Runs `worker` as Run does, asking the user to restart the device with
    // `prompt` once its banner wait has the port open, giving them `seconds`.
    TWorkResult RunPrompting(std::unique_ptr<TLinkWorker> worker, TFamilySession *family, const char *prompt,
                             int seconds, const char *onBoard = "");
    TCliOutcome WriteSteps(const TCliSettings &settings, bool verify);

    TSerialLink &FLink;
    TCliDisplay &FDisplay;
    const TDeviceModel &FModel;
    QPointer<TLinkWorker> FRunning;
    bool FInterrupted = false;
    bool FBench = false;
    QString FProgrammed; // on a bench, the serial number of the last device programmed
    bool FTurnDone = false; // on a bench, a device's turn has ended: the next device is due
};
