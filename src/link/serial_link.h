#pragma once

#include "link/block_serial.h"
#include "link/exchange_log.h"
#include "link/exchange_recorder.h"

#include <QMutex>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>

// What the link asks of whoever shows its work: the status text and the
// progress. All of these run on the main thread.
class TLinkDisplay
{
public:
    virtual ~TLinkDisplay() = default;
    virtual void ShowStatus() = 0;
    virtual void ShowProgress() = 0;
    virtual void StepProgress() = 0;
};

// Device type codes identified from a start-up banner.
enum TDeviceType {
    dtNone = 0,
    dtAtInterpreter = 1,
    dtT58 = 4,
    dtT58Lite = 5,
    dtT58L = 6,
    dtT58LNew = 7,
    dtE29 = 8,
    dtXB64 = 9,
    dtAssv030Core = 10,
    dtAssv030Firmware = 11,
};

// The one serial session of the program. Every operation holds FPortLock
// for its whole duration, so the exchanges of different threads never
// interleave; a command sequence is a series of separate operations.
class TSerialLink : public QObject
{
    Q_OBJECT
public:
    explicit TSerialLink(TLinkDisplay &display, QObject *parent = nullptr);
    // A link of several at once, recording into their one `log`, where its
    // entries name `port`.
    TSerialLink(TLinkDisplay &display, TExchangeLog &log, const QString &port, QObject *parent = nullptr);
    ~TSerialLink() override;

    // A network port that its server still holds is waited for (within the
    // connect time-out) until `cut` says to give up.
    bool OpenPort(const TBlockSerial::TCutCheck &cut = {});
    void ClosePort();
    bool IsPortOpen() const;
    // Why the last OpenPort failed, where the user can mend it.
    TBlockSerial::TOpenFailure PortOpenFailure() const;
    // True when the line now runs these settings; false when the port or
    // its server could not set them (see TBlockSerial::Config), which the
    // exchange log records as well.
    bool ConfigurePort(int baud, int bits, int stopBits, char parity);
    bool ConfigurePortByCodes(int speedCode, int bitsCode, int stopCode, int parityCode);
    // The port has gone since it was opened (TBlockSerial::LineLost).
    bool IsLineLost() const;
    // An event of the work in the exchange log, beside the line's own.
    void LogEvent(const QString &text);
    // Every operation that waits on the line takes a cut check (see
    // TBlockSerial::TCutCheck): a worker that is to end gives the wait up
    // at once. None (the default) waits as long as the operation does.
    using TCutCheck = TBlockSerial::TCutCheck;

    // Throws away what came and was not read yet, and what was not sent.
    void Purge();
    // How a banner attempt begins: a fresh one throws away what came before
    // it; one that goes on listening keeps it, for the attempts of a wait
    // that purged the line once before the user was asked to restart the
    // device, so that a banner arriving before an attempt or between two
    // of them is heard.
    enum class TAttempt { Fresh, GoesOn };
    // One banner attempt. A cut attempt identifies nothing.
    int IdentifyDevice(const TCutCheck &cut = {}, TAttempt attempt = TAttempt::Fresh);
    // The banner the last identification attempt found; empty for none.
    QString HeardBanner() const;
    // Hands the banner just identified (FDeviceType) to the next banner
    // wait on this link, which takes it at once instead of waiting for
    // another restart: the device is in its command mode since it announced
    // itself. For an identification that goes on to read the device.
    void KeepHeardBanner() { FKeptBanner = FDeviceType.load(); }
    // The banner kept for this wait, once; dtNone when none was.
    int TakeKeptBanner() { return FKeptBanner.exchange(dtNone); }
    // `source` marks what the exchange records in the log.
    bool SendAT(const QString &command, int lineIndex, int timeoutMs, QString &answer,
                TLogSource source = TLogSource::Work, const TCutCheck &cut = {});
    int SendReceive(const quint8 *out, int count, quint8 *in, int capacity, int timeoutMs,
                    const TCutCheck &cut = {});

    // Secrets in `text` are blanked (TSecretTable); the text is also logged.
    void SetStatusText(const QString &text);
    QString StatusText() const;

    // Runs `call` on the main thread and returns when it has run.
    void RunOnMainThread(const std::function<void()> &call);
    // Runs `show` (a modal box, say) on the main thread at once, or, when
    // a worker waits for the call in progress, once that call has returned:
    // a worker must never wait on a window the user has to close.
    void ShowWhenWorkerFree(const std::function<void()> &show);

    TLinkDisplay &Display() { return FDisplay; }
    // Everything said on the line and every status text, as it happened.
    TExchangeLog &Log() { return FLog; }
    // Benchmarks only: the link's cost without the recording, to compare.
    void SuspendRecordingForBenchmark(bool suspended);

    // The port chosen in the "Сом-порт" menu; changed on the main thread only
    // while no worker uses the port.
    QString PortName;

    std::atomic<int> FDeviceType{dtNone};
    std::atomic<int> FProgressMax{0};
    std::atomic<int> FProgressPosition{0};
    QStringList FAnswerLines;

private:
    void SerialStatus(TBlockSerial::TStatusReason reason);

    TLinkDisplay &FDisplay;
    // The log and its recorder outlive the port, which records its closing.
    std::unique_ptr<TExchangeLog> FOwnLog;
    TExchangeLog &FLog;
    quint16 FChannel = 0;
    TExchangeRecorder FRecorder{FLog};
    std::atomic<bool> FRecording{true};
    TBlockSerial FSerial;
    mutable QMutex FPortLock;
    mutable QMutex FStatusLock;
    bool FConnected = false;
    QString FHeardBanner; // under FPortLock
    std::atomic<int> FKeptBanner{dtNone};
    int FWorkerCallDepth = 0; // main thread only
    QString FStatusText;
};
