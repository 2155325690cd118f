#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace sim {

// What a device answers to one AT command: its answer lines, then "OK" or
// "ERROR". A silent reply sends nothing at all.
struct TAtReply
{
    QList<QByteArray> Lines;
    bool Ok = true;
    bool Silent = false;

    static TAtReply Okay(QList<QByteArray> lines = {}) { return {std::move(lines), true, false}; }
    static TAtReply Error() { return {{}, false, false}; }
    static TAtReply Silence() { return {{}, false, true}; }
};

// Line settings the program set on its side, read back from the pty. A pty
// keeps the baud rate and the stop bits but always reads back 8 data bits
// and no parity, whatever the program set.
struct TSimLineSettings
{
    int Baud = 0;
    int Bits = 0;
    char Parity = 'N';
    int StopBits = 0;
};

// The behaviour of one kind of device. Models are called on the
// simulator's thread, one call at a time.
class TSimModel
{
public:
    virtual ~TSimModel() = default;
    virtual QString Name() const = 0;
    // From now on the device names itself as a hostile one would: the
    // model's serial number or IMEI, and its firmware, become Hostile's.
    virtual void PresentHostileIdentity() {}
    // What the device announces when it starts; empty for none.
    virtual QByteArray Banner() const { return {}; }
    // The serial number or IMEI the device reports, one of its own in the
    // run (sim_identity.h); empty for a device without one.
    virtual QByteArray SerialNumber() const { return {}; }
    // Whether the device makes out what arrives on the line as the program
    // set it. A device that does not neither echoes nor answers (only the
    // garbage fault still sends noise). Called with the simulator's lock
    // held, so a model must not call back into its TSimDevice here.
    virtual bool Hears(const TSimLineSettings &line) const
    {
        Q_UNUSED(line)
        return true;
    }
    virtual TAtReply Answer(const QByteArray &command) = 0;
    // Binary devices answer every received chunk instead of AT lines.
    virtual bool IsBinary() const { return false; }
    virtual QByteArray AnswerBinary(const QByteArray &request)
    {
        Q_UNUSED(request)
        return {};
    }
};

// How a banner goes out on a restart.
struct TBannerStyle
{
    int ZeroBytesBefore = 0; // power-up noise before the text
    int SplitAt = -1;        // send the text in two parts cut here...
    int SplitGapMs = 0;      // ...with this pause between them
    QByteArray Prefix = "\r\n";
    QByteArray Suffix = "\r\n";
};

// Named faults, chosen by tests.
enum class TFault {
    None,
    Silence,   // answers nothing, echoes nothing
    Garbage,   // answers every command with bytes that mean nothing
    // The faults of a device that keeps talking and never finishes its
    // answer: after the echo of every command, a line every fault period
    // (SetFault's), without "OK" or "ERROR", until the next command.
    Chatter,   // its banner again and again: a controller that keeps restarting
    Babble,    // lines of noise
    // A device that restarts as it is asked: its banner comes where the
    // answer belongs, then the answer and "OK" as usual.
    Restarting,
};

struct TTranscriptEntry
{
    qint64 Ms;          // since the simulator started
    bool FromProgram;   // received (true) or sent (false)
    QByteArray Bytes;
};

// A simulated device on a pseudo-terminal. The program under test opens
// PortPath() like any serial port. The simulator's side is raw from the
// start; a thread of its own drains everything the program writes into a
// transcript, splits AT commands at CR and answers them through the model.
class TSimDevice
{
public:
    explicit TSimDevice(std::shared_ptr<TSimModel> model);
    ~TSimDevice();
    TSimDevice(const TSimDevice &) = delete;
    TSimDevice &operator=(const TSimDevice &) = delete;

    QString PortPath() const { return FPortPath; }
    bool IsOpen() const;

    template <typename T> T &Model() const { return static_cast<T &>(*FModel); }

    // Another device is plugged into the same port (a production bench):
    // from now on `model` answers and announces itself. Faults set on the
    // port stay until changed.
    void Plug(std::shared_ptr<TSimModel> model);

    void SetEcho(bool on);
    // `periodMs` paces the faults that keep talking (Chatter, Babble).
    void SetFault(TFault fault, int periodMs = 1000);
    // Answers this command (exactly as received, without CR) as `fault`
    // makes a device answer every command; the others as before.
    void SetFaultOn(const QByteArray &command, TFault fault, int periodMs = 1000);
    // Answers this command (exactly as received, without CR) with "ERROR".
    void SetErrorOn(const QByteArray &command);
    // Answers this command with part of a reply and no final "OK".
    void SetCutShortOn(const QByteArray &command);
    // Closes the line when this command arrives, without answering.
    void SetHangUpOn(const QByteArray &command);
    // A binary device: closes the line when the next request arrives,
    // without replying (a switch pulled out mid-exchange).
    void SetHangUpOnRequest();
    // Waits this long before each answer.
    void SetAnswerDelay(int ms);

    // Sends bytes to the program, at once or in chunks with gaps.
    void Send(const QByteArray &bytes, int chunkSize = 0, int gapMs = 0);
    void SendLater(const QByteArray &bytes, int delayMs);
    // Sends bytes at once and returns when they wait, unread, on the
    // program's side of the line (or after `timeoutMs`: false), so that a
    // test knows they came before whatever the program does next.
    bool SendNow(const QByteArray &bytes, int timeoutMs = 5000);
    // Sends the model's banner as a freshly restarted device does.
    void Restart(const TBannerStyle &style = {});
    void SendBanner(const QByteArray &banner, const TBannerStyle &style = {});
    // Keeps restarting every `periodMs` until stopped (a device being
    // power-cycled by the user while the program waits).
    void RepeatBanner(int periodMs);
    void StopRepeating();
    // Vanishes: the line closes like a pulled USB adapter.
    void HangUp();

    QList<QByteArray> Commands() const;
    QByteArray Received() const;
    QList<TTranscriptEntry> Transcript() const;
    void ClearRecord();
    bool WaitForCommand(const QByteArray &command, int timeoutMs) const;
    bool WaitForCommandCount(int count, int timeoutMs) const;
    bool WaitForReceivedBytes(int count, int timeoutMs) const;

    TSimLineSettings LineSettings() const;
    // How long the program has sent nothing (since the start if never).
    qint64 QuietMs() const;

private:
    struct TOutgoing
    {
        std::chrono::steady_clock::time_point When;
        QByteArray Bytes;
    };

    void Run();
    void HandleInput(const QByteArray &bytes);
    void HandleCommand(const QByteArray &command);
    void QueueLocked(const QByteArray &bytes, int chunkSize, int gapMs, int delayMs = 0);
    void WriteDue();
    void TalkDueLocked(std::chrono::steady_clock::time_point now);
    void StartTalkingLocked(TFault fault, int periodMs);
    void Wake();
    void CloseLocked();
    TSimLineSettings LineSettingsLocked() const;
    qint64 ElapsedMs() const;

    std::shared_ptr<TSimModel> FModel;
    QString FPortPath;
    int FMaster = -1;
    int FSlave = -1;
    int FWakePipe[2] = {-1, -1};
    std::thread FThread;
    bool FQuit = false;

    mutable std::mutex FLock;
    mutable std::condition_variable FRecorded;
    std::deque<TOutgoing> FOutgoing;
    QByteArray FLineBuffer;
    QList<QByteArray> FCommands;
    QByteArray FReceived;
    QList<TTranscriptEntry> FTranscript;
    bool FEcho = true;
    TFault FFault = TFault::None;
    int FFaultPeriodMs = 1000;
    QByteArray FFaultOn;
    TFault FFaultOnFault = TFault::None;
    int FFaultOnPeriodMs = 1000;
    // While a talking fault answers: which, its pace, when its next line is
    // due, and when it gives up (a program long gone is not talked to for
    // ever).
    TFault FTalkFault = TFault::None;
    int FTalkPeriodMs = 1000;
    bool FTalking = false;
    std::chrono::steady_clock::time_point FNextTalk;
    std::chrono::steady_clock::time_point FTalkUntil;
    QByteArray FErrorOn;
    QByteArray FCutShortOn;
    QByteArray FHangUpOn;
    bool FHangUpOnRequest = false;
    int FAnswerDelayMs = 0;
    int FRepeatPeriodMs = 0;
    std::chrono::steady_clock::time_point FNextRepeat;
    std::chrono::steady_clock::time_point FStart;
    std::chrono::steady_clock::time_point FLastInput;
};

// A device that knows a fixed set of commands; tests fill it as they need.
class TScriptedModel : public TSimModel
{
public:
    explicit TScriptedModel(QByteArray banner = {}) : FBanner(std::move(banner)) {}
    QString Name() const override { return QStringLiteral("scripted"); }
    QByteArray Banner() const override { return FBanner; }
    TAtReply Answer(const QByteArray &command) override;

    void On(const QByteArray &command, TAtReply reply);
    void SetBanner(const QByteArray &banner) { FBanner = banner; }

private:
    QByteArray FBanner;
    QList<QPair<QByteArray, TAtReply>> FReplies;
};

// The models the standalone simulator can run, by name.
using TModelFactory = std::function<std::shared_ptr<TSimModel>()>;
void RegisterModel(const QString &name, const QString &description, TModelFactory factory);
std::shared_ptr<TSimModel> CreateModel(const QString &name);
QList<QPair<QString, QString>> ModelNames();

} // namespace sim
