#pragma once

#include "link/serial_link.h"

#include <QMutex>
#include <QString>
#include <QThread>
#include <QVector>
#include <QWaitCondition>
#include <functional>
#include <optional>
#include <stdexcept>

// The statuses by which the common steps of every worker end, for callers
// that act on how a worker ended (the command line's exit status).
namespace LinkStatus {
inline constexpr char PortFailed[] = "Соединение с COM портом не удалось";
inline constexpr char WaitStopped[] = "Ожидание прервано";
inline constexpr char NoDevice[] = "Не удалось подключиться к устройству";
inline constexpr char WrongDevice[] = "Выбрано некорректное устройство";
inline constexpr char LinkLost[] = "Соединение с устройством разорвано";
// A read or a write of the settings that went through, in every family
// that reports it in these words.
inline constexpr char ReadDone[] = "Чтение конфигурации завершено успешно";
inline constexpr char WriteDone[] = "Запись настроек завершилась успешно";
} // namespace LinkStatus

// How a worker's run ended, for whoever started it: callers decide by the
// kind, never by the wording of a status text, which is for people.
enum class TWorkEnd {
    Succeeded,     // the read handed over (its link watch then stopped), the write done
    PortNotOpened, // the port could not be opened
    NoDevice,      // nothing answered: no banner in time, or the switch silent
    WrongDevice,   // a device other than the one chosen; DeviceType names its banner
    Stopped,       // a stop or an abort ended it before its work was done
    LinkLost,      // the read handed over, then the device fell silent in the link watch
    Failed,        // the device refused or failed; Command names where, if it was a command
};

struct TWorkResult
{
    TWorkEnd Kind = TWorkEnd::Failed;
    QString Status;          // the last status text the worker showed
    int DeviceType = dtNone; // WrongDevice: the device type its banner gave
    QString Command;         // Failed: the command (blanked) the failure named

    // The read was handed over, whatever came of the link watch after it.
    bool ReadIn() const { return Kind == TWorkEnd::Succeeded || Kind == TWorkEnd::LinkLost; }
};

// A failed exchange inside a worker; its message is the command.
class TExchangeFailure : public std::runtime_error
{
public:
    explicit TExchangeFailure(const QString &command)
        : std::runtime_error(command.toStdString()), FCommand(command) {}
    const QString &Command() const { return FCommand; }

private:
    QString FCommand;
};

// Line settings of an exchange: by default the line every device of the
// program speaks in its command mode, 115200 baud 8N1; or catalogue codes.
struct TLineSettings
{
    int Baud = 115200;
    int Bits = 8;
    int StopBits = 1;
    char Parity = 'N';

    static TLineSettings FromCodes(int speedCode, int bitsCode, int stopCode, int parityCode);
};

// Parameters of the common wait for a freshly started device.
struct TBannerWait
{
    TLineSettings Line;
    QString WaitingText = QStringLiteral("Установка связи с устройством...");
    QString GiveUpText = QString::fromUtf8(LinkStatus::NoDevice);
    int Attempts = 146;
    QVector<int> AcceptedTypes; // empty: any type
    // Whether the user has been asked to restart the device yet; the
    // attempts count from then, so a wait that listens before the prompt
    // (one prompt for several ports, given once all of them listen) still
    // has all its attempts after it. Called on the worker's thread between
    // attempts. Empty: asked as the wait begins.
    std::function<bool()> Asked;
};

// How one exchange runs. The defaults are those of almost every command:
// answer line 1, a 100 ms pause after it, a progress step, a 5000 ms
// time-out and a failure raised; a sequence names its departures, as in
// Options().Line(0).Pause(500).
struct TExchangeOptions
{
    int LineIndex = 1;
    int PauseMs = 100;
    bool Step = true;
    int TimeoutMs = 5000;
    bool Raise = true;

    TExchangeOptions Line(int index) const { auto o = *this; o.LineIndex = index; return o; }
    TExchangeOptions Pause(int ms) const { auto o = *this; o.PauseMs = ms; return o; }
    TExchangeOptions Timeout(int ms) const { auto o = *this; o.TimeoutMs = ms; return o; }
    TExchangeOptions NoStep() const { auto o = *this; o.Step = false; return o; }
    TExchangeOptions NoRaise() const { auto o = *this; o.Raise = false; return o; }
};

// Base of every device worker: one run of a read, write or test sequence on
// its own thread. It reports to the main window only through synchronous
// calls into the main thread, and frees itself when it has finished.
class TLinkWorker : public QThread
{
    Q_OBJECT
public:
    explicit TLinkWorker(TSerialLink &link, QObject *parent = nullptr);

    // Asks the worker to stop; honoured in the banner wait and the link
    // watch (and in a test that runs until stopped), whose waiting exchange
    // it cuts short. A running command sequence finishes or fails first.
    void RequestStop();
    bool StopRequested() const;
    // Asks the worker to end at once, as ending the program or closing the
    // window needs: a stop, and besides the exchange or pause that waits is
    // cut short and every later exchange fails unsent. A running sequence
    // thus fails where it is, with its failure status naming the command,
    // and nothing it left half done is reported as done.
    void RequestAbort();

    // Starts the worker; it deletes itself once it has finished and the
    // main thread has delivered its termination notification.
    void StartSelfFreeing();

    // How the run ended; complete once the thread has finished.
    TWorkResult Result() const;

signals:
    // Emitted on the main thread once a read is in and only the link is
    // watched: whoever started the worker may let the user edit meanwhile.
    void ReadSettled();
    // Emitted on the main thread, the worker waiting, when the port is open
    // and the wait for the device's start-up banner begins: the moment to
    // ask the user to restart the device, on the connection the wait listens
    // on. Not emitted for a banner kept from an identification.
    void BannerWaitBegins();
    // Emitted on the main thread, the worker waiting, when its wait for a
    // restarted device is over (found, given up, or the port not opened):
    // whoever asked the user to restart the device stops asking.
    void BannerWaitEnded();

protected:
    void run() override;

    // The sequence of this worker; failures raised here are caught by run().
    virtual void Execute() = 0;
    // The status prefix of a failed exchange, followed by the command.
    virtual QString FailureText() const = 0;
    // End-of-work operations of the frame, run on the main thread once the
    // port is closed.
    virtual void EndOfWork() {}

    void ReportStatus(const std::optional<QString> &text, bool appendCommand = false);
    void ReportProgress(int maximum, int position);
    void ReportStep();
    // One AT exchange: the command, its answer line, then as `options` say.
    bool Exchange(const QString &command, QString &answer,
                  const TExchangeOptions &options = TExchangeOptions());
    // The wait for a freshly started device; `announces` whether its end is
    // told (BannerWaitEnded). Ends the run as the wait failed when it did.
    bool WaitForDevice(const TBannerWait &wait, bool announces = true);
    // Opens the port with the usual statuses; false (and the failure status)
    // when it cannot be opened. The line is the caller's to set.
    bool OpenWithStatus();
    // Opens the port with the usual statuses and configures `line`; false
    // (and the failure status) when it cannot be opened. For sequences that
    // wait for no banner: a write (the device is still in command mode from
    // the read before) or a device that answers at any time.
    bool OpenWithoutBanner(const TLineSettings &line = TLineSettings());
    // Where the frame's link-lost operations run once the link watch ends:
    // before the status "Соединение с устройством разорвано" or after it.
    enum class TLinkLostOrder { OperationsFirst, StatusFirst };
    void WatchLink(const std::function<void()> &linkLost,
                   TLinkLostOrder order = TLinkLostOrder::OperationsFirst);
    // The end of every successful read of a device that stays in command
    // mode: `handOver` gives the read to its listener on the main thread,
    // the status says the read is complete, ReadSettled() lets the frame be
    // edited, and the link is watched until a stop or the device's silence
    // (then `linkLost` on the main thread).
    void FinishRead(const std::function<void()> &handOver, const std::function<void()> &linkLost,
                    TLinkLostOrder order = TLinkLostOrder::OperationsFirst);

    void RunOnMainThread(const std::function<void()> &call);
    // Tells the listeners of BannerWaitEnded, and waits for them.
    void AnnounceBannerWaitEnded();
    // How the run ends, unless a later end is set or a failure is raised.
    // A run that sets none has failed.
    void EndAs(TWorkEnd kind, int deviceType = dtNone);
    // The end of a port that did not open, with its status.
    void EndAsPortNotOpened();
    // Sleeps, but wakes early when a stop is requested; false if it was.
    bool PauseUnlessStopped(int ms);
    // Sleeps, but wakes early when waits are to be cut (ExchangeCut); false
    // if they are.
    bool PauseUnlessCut(int ms);

    // While one lives, a stop request also cuts short the exchange or pause
    // that waits, as an abort does: in the banner wait, the link watch, a
    // search or a test that runs until stopped, where what is given up is
    // only a look at the device.
    class TStopCutsWaits
    {
    public:
        explicit TStopCutsWaits(TLinkWorker &worker);
        ~TStopCutsWaits();
        TStopCutsWaits(const TStopCutsWaits &) = delete;
        TStopCutsWaits &operator=(const TStopCutsWaits &) = delete;

    private:
        TLinkWorker &FWorker;
    };
    // Whether the exchange or pause that waits is to be given up now: an
    // abort, or a stop where it cuts waits. A failed exchange that this
    // explains is no device's failure.
    bool ExchangeCut() const;
    // What the link's waits ask (ExchangeCut), for operations of the link
    // that a worker calls directly.
    const TSerialLink::TCutCheck &CutCheck() const { return FCutCheck; }

    TSerialLink &FLink;
    QString FStatus;
    QString FCommand;

private:
    // What the exchanges record in the log: the link watch marks its own.
    TLogSource FLogSource = TLogSource::Work;
    bool PauseWhile(int ms, bool (TLinkWorker::*goesOn)() const);
    bool NotStopped() const { return !FStopRequested; }
    bool NotCut() const { return !CutLocked(); }
    bool CutLocked() const { return FAbortRequested || (FStopRequested && FStopCutsWaits > 0); }

    mutable QMutex FResultLock;
    TWorkResult FResult; // under FResultLock

    mutable QMutex FStopLock;
    QWaitCondition FStopSignal;
    bool FStopRequested = false;
    bool FAbortRequested = false;
    int FStopCutsWaits = 0; // TStopCutsWaits alive, under FStopLock
    const TSerialLink::TCutCheck FCutCheck = [this] { return ExchangeCut(); };
};
