#pragma once

#include "cli/cli_display.h"
#include "devices/common/family_session.h"
#include "cli/cli_session.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>
#include <memory>

// What identification found on one port.
struct TIdentified
{
    QString Port;
    QString Model;     // as --device takes it; empty when nothing answered
    QString Serial;
    QString Firmware;
    QString Banner;    // the start-up banner heard; empty for none
    TCliResult Result = TCliResult::NoDevice;
    // Why nothing was identified, or why the short read that gives the
    // serial number and firmware failed after the model was named.
    QString Status;
    TBlockSerial::TOpenFailure PortFailure = TBlockSerial::TOpenFailure::Other;
};

// The one prompt to restart the devices being identified, for every port
// at once. It is given when every port that waits for a banner listens for
// it and every other port needs none (its switch answered, it did not
// open), so that nobody restarts a device whose port cannot hear it yet:
// still in its switch query, which would take the banner for a garbled
// reply, or not yet open again. Each port's wait counts its time from it.
// Main thread, but for Given().
class TRestartPrompt
{
public:
    TRestartPrompt(int ports, const QString &text) : FLeft(ports), FText(text) {}
    // One port is ready for the prompt, once: its banner wait listens
    // (`listening`), or it waits for no banner. The last one shows the
    // prompt on `display`, its own (a quiet one asks without a word).
    void PortReady(bool listening, TCliDisplay &display);
    // Whether the prompt has been given; any thread.
    bool Given() const { return FGiven; }

private:
    int FLeft;
    const QString FText;
    bool FAnyListening = false;
    std::atomic<bool> FGiven{false};
};

// Finds out which device is on one port, on a link of its own, each step
// one of the families' own workers, as the window's read click would run
// it:
//   1. the D14/D16 switch's query: the switch answers at any time, so it is
//      found without bothering the technician with a restart;
//   2. the restart prompt and the wait for a start-up banner, which names
//      the model; the model's own reader then reads it (taking the banner
//      already heard, so one restart does) for its serial number and
//      firmware. The GSM modems' banner does not tell the Enfora from the
//      T47: their reader's format search and IMEI do;
//   3. with the format search asked for, when no banner came: the GSM
//      modems' reader, for a modem whose speed garbles its banner. It runs
//      last because other devices in command mode answer AT commands too,
//      while a banner names its model for certain.
// Runs on the event loop without blocking it, so that several ports are
// identified at once.
class TPortIdentification : public QObject
{
    Q_OBJECT
public:
    struct TOptions
    {
        int BannerAttempts = 0;
        bool FormatSearch = false;
        bool ShowProgress = false;
        bool Quiet = false;
    };
    // `prompt` is told when this port is ready for it; it outlives the
    // identification.
    TPortIdentification(const QString &port, const TOptions &options, TRestartPrompt &prompt,
                        QObject *parent = nullptr);
    ~TPortIdentification() override;

    void Start();
    // Ctrl+C: the running worker stops as the window's stop would stop it.
    void Interrupt();
    const TIdentified &Result() const { return FResult; }
    TCliDisplay &Display() { return FDisplay; }

signals:
    void Finished();

private:
    using TStep = void (TPortIdentification::*)();
    void Run(std::unique_ptr<TLinkWorker> worker, TStep next);
    void RunFamily(int deviceKind, TStep next);
    void AfterSwitchQuery();
    void AfterBannerWait();
    void AfterModelRead();
    void AfterModemRead();
    // Ends with what the failed step's end says.
    void EndWithStatus();
    void End();
    // Tells the prompt, once, that this port is ready for it.
    void ReadyForPrompt(bool listening);

    const TOptions FOptions;
    TRestartPrompt &FPrompt;
    bool FReadyForPrompt = false;
    TCliDisplay FDisplay;
    TSerialLink FLink;
    std::unique_ptr<TLinkWorker> FWorker;
    // How the last step's worker ended.
    TWorkResult FLast;
    std::unique_ptr<TFamilySession> FFamily;
    TStep FNext = nullptr;
    bool FInterrupted = false;
    TIdentified FResult;
};

// `ortandesk-cli identify`; `arguments` start with the program's name.
// Returns the exit status; bad arguments raise TSettingsFileFailure.
int IdentifyDevices(const QStringList &arguments);
