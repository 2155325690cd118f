/*
 * Runs a simulated serial device behind a pseudo-terminal, with one thread that reads what the
 * program sends and writes what is due. Input goes from Run to HandleInput, which cuts text into
 * commands or passes binary chunks on; the model's replies, shaped by the configured faults, enter
 * FOutgoing with a due time, and WriteDue sends them. Tests call the public methods from their own
 * threads. FLock guards the shared state, and a byte in the wake pipe makes the device thread look
 * again after a change. A registry creates models by name.
 */
#include "sim_device.h"

#include <QMap>
#include <QRandomGenerator>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace sim {

namespace {
using Clock = std::chrono::steady_clock;

int BaudOf(speed_t speed)
{
    static const QMap<speed_t, int> rates = {
        {B300, 300},     {B600, 600},     {B1200, 1200},     {B1800, 1800},
        {B2400, 2400},   {B4800, 4800},   {B9600, 9600},     {B19200, 19200},
        {B38400, 38400}, {B57600, 57600}, {B115200, 115200}, {B230400, 230400},
    };
    return rates.value(speed, 0);
}
} // namespace

TSimDevice::TSimDevice(std::shared_ptr<TSimModel> model) : FModel(std::move(model))
{
    FStart = FLastInput = Clock::now();
    char name[128] = {};
    if (openpty(&FMaster, &FSlave, name, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    // Raw at once: a cooked line would turn CR into LF and eat binary frames.
    termios raw{};
    tcgetattr(FSlave, &raw);
    cfmakeraw(&raw);
    tcsetattr(FSlave, TCSANOW, &raw);
    // Without non-blocking mode a full pty would hold WriteDue in write with FLock taken, and
    // callers of the setters would wait with it.
    fcntl(FMaster, F_SETFL, fcntl(FMaster, F_GETFL) | O_NONBLOCK);
    FPortPath = QString::fromLocal8Bit(name);
    if (pipe(FWakePipe) != 0)
        throw std::runtime_error("pipe failed");
    // The read end must not block, since Run drains it until read fails. The write end must not
    // block either, so that Wake returns even when the pipe is full.
    fcntl(FWakePipe[0], F_SETFL, O_NONBLOCK);
    fcntl(FWakePipe[1], F_SETFL, O_NONBLOCK);
    // Started last, because Run uses the pty and the wake pipe from its first round.
    FThread = std::thread([this] { Run(); });
}

TSimDevice::~TSimDevice()
{
    {
        std::lock_guard<std::mutex> lock(FLock);
        FQuit = true;
    }
    Wake();
    // Joined without the lock, which Run needs in order to see FQuit. The descriptors are closed
    // only after the thread has ended, so it cannot poll a closed or reused one.
    FThread.join();
    std::lock_guard<std::mutex> lock(FLock);
    CloseLocked();
    close(FWakePipe[0]);
    close(FWakePipe[1]);
}

bool TSimDevice::IsOpen() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FMaster >= 0;
}

void TSimDevice::CloseLocked()
{
    // The slave is held open by the simulator between the program's opens,
    // so that the master never sees a hang-up of its own.
    if (FSlave >= 0)
        close(FSlave);
    if (FMaster >= 0)
        close(FMaster);
    FSlave = FMaster = -1;
}

void TSimDevice::Wake()
{
    const char byte = 1;
    // A full pipe loses this byte, but those already in it wake the thread.
    [[maybe_unused]] ssize_t written = write(FWakePipe[1], &byte, 1);
}

qint64 TSimDevice::ElapsedMs() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - FStart).count();
}

void TSimDevice::Run()
{
    // Each round finds the earliest due time under the lock, sleeps in poll without it, then
    // handles input and writes what is due. The lock must be free during poll, or no test could
    // queue anything while the device is idle.
    for (;;) {
        int timeoutMs = -1;
        int master = -1;
        {
            std::lock_guard<std::mutex> lock(FLock);
            if (FQuit)
                return;
            master = FMaster;
            const auto now = Clock::now();
            auto next = Clock::time_point::max();
            if (!FOutgoing.empty())
                next = FOutgoing.front().When;
            if (FRepeatPeriodMs > 0)
                next = std::min(next, FNextRepeat);
            if (FTalking)
                next = std::min(next, FNextTalk);
            // The cast drops fractions of a millisecond, so one is added: 2.7 ms becomes 2 and
            // then 3. Without it poll would return early and the loop would spin through zero
            // timeouts until the entry is due. The lower bound of 0 keeps a long overdue entry
            // from giving a negative timeout, which would wait without end. With nothing scheduled
            // the timeout stays -1, and input or a wake ends the wait.
            if (next != Clock::time_point::max())
                timeoutMs = static_cast<int>(std::max<qint64>(
                    0, std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count()
                           + 1));
        }
        pollfd fds[2] = {{FWakePipe[0], POLLIN, 0}, {master, POLLIN, 0}};
        // After a hang-up only the pipe is polled, so that the thread can still be told to quit.
        const int count = master >= 0 ? 2 : 1;
        const int ready = poll(fds, static_cast<nfds_t>(count), timeoutMs);
        if (ready < 0 && errno != EINTR)
            return;
        if (fds[0].revents & POLLIN) {
            char drain[64];
            while (read(FWakePipe[0], drain, sizeof drain) > 0) {
            }
        }
        if (count == 2 && (fds[1].revents & POLLIN)) {
            char buffer[4096];
            const ssize_t got = read(master, buffer, sizeof buffer);
            if (got > 0)
                HandleInput(QByteArray(buffer, static_cast<int>(got)));
        }
        WriteDue();
    }
}

// A talking fault's next line, when it is due.
void TSimDevice::TalkDueLocked(Clock::time_point now)
{
    if (!FTalking || now < FNextTalk)
        return;
    if (now >= FTalkUntil) {
        FTalking = false;
        return;
    }
    // Counted from now rather than from the last due time, so periods missed while the thread was
    // busy are not made up in a burst.
    FNextTalk = now + std::chrono::milliseconds(FTalkPeriodMs);
    if (FModel->IsBinary()) {
        FOutgoing.push_back({now, QByteArray(1, '\x5A')});
        return;
    }
    if (FTalkFault == TFault::Chatter) {
        FOutgoing.push_back({now, "\r\n" + FModel->Banner() + "\r\n"});
        return;
    }
    // Printable, so that it reads as lines; never "OK" or "ERROR".
    QByteArray noise(24, '\0');
    for (char &c : noise)
        c = static_cast<char>(QRandomGenerator::global()->bounded(0x21, 0x7F));
    FOutgoing.push_back({now, noise + "\r\n"});
}

void TSimDevice::StartTalkingLocked(TFault fault, int periodMs)
{
    const auto now = Clock::now();
    FTalkFault = fault;
    FTalkPeriodMs = periodMs;
    FTalking = true;
    // The first line comes after the answer delay, as a reply would, and the talking ends by
    // itself after ten minutes if no command or SetFault stops it earlier.
    FNextTalk = now + std::chrono::milliseconds(FAnswerDelayMs);
    FTalkUntil = now + std::chrono::minutes(10);
}

void TSimDevice::WriteDue()
{
    std::lock_guard<std::mutex> lock(FLock);
    const auto now = Clock::now();
    TalkDueLocked(now);
    if (FRepeatPeriodMs > 0 && now >= FNextRepeat) {
        FNextRepeat = now + std::chrono::milliseconds(FRepeatPeriodMs);
        if (!FModel->Banner().isEmpty())
            FOutgoing.push_back({now, "\r\n" + FModel->Banner() + "\r\n"});
    }
    // Only the front is tested, so an entry waits for those queued before it even if its own time
    // has come. With the port closed, due entries are taken out without being recorded.
    while (!FOutgoing.empty() && FOutgoing.front().When <= now) {
        const QByteArray bytes = FOutgoing.front().Bytes;
        FOutgoing.pop_front();
        if (FMaster < 0)
            continue;
        FTranscript.append({ElapsedMs(), false, bytes});
        // A program that does not read (its port closed) cannot take more
        // than the pty holds: what does not fit within a short while is
        // dropped, as a real line would lose it.
        qsizetype done = 0;
        // Only waits for room count as tries: at most ten of 10 ms each for one entry, about 100
        // ms, before the rest is dropped. FLock stays held meanwhile. The transcript entry above
        // holds the full bytes even if some are lost.
        for (int tries = 0; done < bytes.size() && tries < 10;) {
            const ssize_t put = write(FMaster, bytes.constData() + done,
                                      static_cast<size_t>(bytes.size() - done));
            if (put > 0) {
                done += put;
            } else if (put < 0 && errno == EAGAIN) {
                pollfd out{FMaster, POLLOUT, 0};
                poll(&out, 1, 10);
                ++tries;
            } else {
                break;
            }
        }
    }
}

void TSimDevice::HandleInput(const QByteArray &bytes)
{
    std::unique_lock<std::mutex> lock(FLock);
    FReceived += bytes;
    FLastInput = Clock::now();
    FTranscript.append({ElapsedMs(), true, bytes});
    if (FModel->IsBinary()) {
        if (FHangUpOnRequest) {
            FHangUpOnRequest = false;
            CloseLocked();
            FOutgoing.clear();
        } else if (FFault == TFault::Chatter || FFault == TFault::Babble) {
            // A switch that dribbles bytes and never completes a reply.
            StartTalkingLocked(FFault, FFaultPeriodMs);
        } else if (FFault != TFault::Silence) {
            // The model gets the chunk as it was read, which may be part of a request or more than
            // one; an empty result queues nothing.
            const QByteArray reply = FFault == TFault::Garbage
                                         ? QByteArray(7, '\x5A')
                                         : FModel->AnswerBinary(bytes);
            if (!reply.isEmpty())
                QueueLocked(reply, 0, 0, FAnswerDelayMs);
        }
        FRecorded.notify_all();
        return;
    }
    // Input may end in the middle of a command. "AT\r\nAT$AP" runs "AT" and keeps "\nAT$AP"; the
    // newline is removed once the closing CR has arrived.
    FLineBuffer += bytes;
    for (;;) {
        const int end = static_cast<int>(FLineBuffer.indexOf('\r'));
        if (end < 0)
            break;
        QByteArray command = FLineBuffer.left(end);
        FLineBuffer.remove(0, end + 1);
        command.replace("\n", "");
        HandleCommand(command);
    }
    FRecorded.notify_all();
}

// Called with FLock held.
void TSimDevice::HandleCommand(const QByteArray &command)
{
    // Recorded before any fault is applied, so the wait methods also see commands that get no
    // answer.
    FCommands.append(command);
    // A new command ends the talking started by an earlier one; a fault that applies to it starts
    // the talking again below.
    FTalking = false;
    if (!FHangUpOn.isEmpty() && command == FHangUpOn) {
        CloseLocked();
        FOutgoing.clear();
        return;
    }
    // The fault bound to this command replaces the general one for it, along with its period.
    const bool faultOn = !FFaultOn.isEmpty() && command == FFaultOn;
    const TFault fault = faultOn ? FFaultOnFault : FFault;
    if (fault == TFault::Silence)
        return;
    // What arrives at the wrong speed is noise to the device: no echo, no
    // answer, unless it is to babble anyway.
    const bool heard = FModel->Hears(LineSettingsLocked());
    if (!heard && fault != TFault::Garbage)
        return;
    QByteArray out;
    if (FEcho && heard)
        out += command + "\r";
    if (fault == TFault::Chatter || fault == TFault::Babble) {
        QueueLocked(out, 0, 0, FAnswerDelayMs);
        StartTalkingLocked(fault, faultOn ? FFaultOnPeriodMs : FFaultPeriodMs);
        return;
    }
    if (fault == TFault::Garbage) {
        QByteArray noise(24, '\0');
        for (char &c : noise)
            c = static_cast<char>(QRandomGenerator::global()->bounded(1, 256));
        noise.replace('\r', '#');
        noise.replace('\n', '#');
        out += "\r\n" + noise;
        QueueLocked(out, 0, 0, FAnswerDelayMs);
        return;
    }
    if (fault == TFault::Restarting && !FModel->Banner().isEmpty())
        out += "\r\n" + FModel->Banner() + "\r\n";
    TAtReply reply;
    // The model is not asked, so the refused command leaves its state unchanged.
    if (!FErrorOn.isEmpty() && command == FErrorOn)
        reply = TAtReply::Error();
    else
        reply = FModel->Answer(command);
    // The echo and banner gathered so far are dropped too.
    if (reply.Silent)
        return;
    // The model has already carried the command out; only its answer is cut. "APN: internet"
    // leaves "\r\nAPN", with no line end and no "OK".
    if (!FCutShortOn.isEmpty() && command == FCutShortOn) {
        out += "\r\n" + (reply.Lines.isEmpty() ? QByteArray("PART") : reply.Lines.first().left(3));
        QueueLocked(out, 0, 0, FAnswerDelayMs);
        return;
    }
    if (!reply.Lines.isEmpty())
        out += "\r\n" + reply.Lines.join("\r\n") + "\r\n";
    out += reply.Ok ? "\r\nOK\r\n" : "\r\nERROR\r\n";
    QueueLocked(out, 0, 0, FAnswerDelayMs);
}

void TSimDevice::QueueLocked(const QByteArray &bytes, int chunkSize, int gapMs, int delayMs)
{
    auto when = Clock::now() + std::chrono::milliseconds(delayMs);
    // Not earlier than the last entry, so bytes keep their order: behind an entry due in 200 ms,
    // one queued with no delay also goes at 200 ms.
    if (!FOutgoing.empty())
        when = std::max(when, FOutgoing.back().When);
    if (chunkSize <= 0) {
        FOutgoing.push_back({when, bytes});
    } else {
        for (qsizetype pos = 0; pos < bytes.size(); pos += chunkSize) {
            FOutgoing.push_back({when, bytes.mid(pos, chunkSize)});
            when += std::chrono::milliseconds(gapMs);
        }
    }
}

void TSimDevice::SetEcho(bool on)
{
    std::lock_guard<std::mutex> lock(FLock);
    FEcho = on;
}

void TSimDevice::SetFault(TFault fault, int periodMs)
{
    {
        std::lock_guard<std::mutex> lock(FLock);
        FFault = fault;
        // A period of 0 would make a talking fault due in every round and keep the thread from
        // sleeping.
        FFaultPeriodMs = std::max(periodMs, 1);
        FTalking = false;
    }
    Wake();
}

void TSimDevice::SetFaultOn(const QByteArray &command, TFault fault, int periodMs)
{
    std::lock_guard<std::mutex> lock(FLock);
    FFaultOn = command;
    FFaultOnFault = fault;
    FFaultOnPeriodMs = std::max(periodMs, 1);
}

void TSimDevice::SetErrorOn(const QByteArray &command)
{
    std::lock_guard<std::mutex> lock(FLock);
    FErrorOn = command;
}

void TSimDevice::SetCutShortOn(const QByteArray &command)
{
    std::lock_guard<std::mutex> lock(FLock);
    FCutShortOn = command;
}

void TSimDevice::SetHangUpOn(const QByteArray &command)
{
    std::lock_guard<std::mutex> lock(FLock);
    FHangUpOn = command;
}

void TSimDevice::SetHangUpOnRequest()
{
    std::lock_guard<std::mutex> lock(FLock);
    FHangUpOnRequest = true;
}

void TSimDevice::SetAnswerDelay(int ms)
{
    std::lock_guard<std::mutex> lock(FLock);
    FAnswerDelayMs = ms;
}

void TSimDevice::Send(const QByteArray &bytes, int chunkSize, int gapMs)
{
    {
        std::lock_guard<std::mutex> lock(FLock);
        QueueLocked(bytes, chunkSize, gapMs);
    }
    Wake();
}

bool TSimDevice::SendNow(const QByteArray &bytes, int timeoutMs)
{
    // What the program's side holds unread; the pty hands written bytes
    // over to it a moment after the write.
    const auto unread = [this] {
        std::lock_guard<std::mutex> lock(FLock);
        int count = 0;
        // A closed device counts as -1, so the loop below runs into its deadline and the result is
        // false. The lock is released between the checks because the device thread needs it to
        // write.
        return FSlave >= 0 && ioctl(FSlave, FIONREAD, &count) == 0 ? count : -1;
    };
    const int before = unread();
    Send(bytes);
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    // Bytes the program reads meanwhile lower the count, so this works only while it is not
    // reading.
    while (unread() < before + bytes.size()) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void TSimDevice::SendLater(const QByteArray &bytes, int delayMs)
{
    {
        std::lock_guard<std::mutex> lock(FLock);
        QueueLocked(bytes, 0, 0, delayMs);
    }
    Wake();
}

void TSimDevice::Restart(const TBannerStyle &style)
{
    QByteArray banner;
    {
        std::lock_guard<std::mutex> lock(FLock);
        // A restarted device has forgotten a line it had half received.
        FLineBuffer.clear();
        // SendBanner takes the lock itself, so the banner is copied here and sent after this block
        // has released it.
        banner = FModel->Banner();
    }
    // A device without a banner (the switch) starts silently.
    if (!banner.isEmpty())
        SendBanner(banner, style);
}

void TSimDevice::Plug(std::shared_ptr<TSimModel> model)
{
    std::lock_guard<std::mutex> lock(FLock);
    FModel = std::move(model);
}

void TSimDevice::SendBanner(const QByteArray &banner, const TBannerStyle &style)
{
    const QByteArray text = style.Prefix + banner + style.Suffix;
    {
        std::lock_guard<std::mutex> lock(FLock);
        if (style.ZeroBytesBefore > 0)
            QueueLocked(QByteArray(style.ZeroBytesBefore, '\0'), 0, 0);
        // Both delays count from now. "\r\nREADY\r\n" split at 4 goes as "\r\nRE" and, SplitGapMs
        // later, "ADY\r\n"; output already queued for a later time can shorten that gap.
        if (style.SplitAt >= 0) {
            QueueLocked(text.left(style.SplitAt), 0, 0);
            QueueLocked(text.mid(style.SplitAt), 0, 0, style.SplitGapMs);
        } else {
            QueueLocked(text, 0, 0);
        }
    }
    Wake();
}

void TSimDevice::RepeatBanner(int periodMs)
{
    {
        std::lock_guard<std::mutex> lock(FLock);
        FRepeatPeriodMs = periodMs;
        FNextRepeat = Clock::now();
    }
    Wake();
}

void TSimDevice::StopRepeating()
{
    std::lock_guard<std::mutex> lock(FLock);
    FRepeatPeriodMs = 0;
}

void TSimDevice::HangUp()
{
    {
        std::lock_guard<std::mutex> lock(FLock);
        CloseLocked();
        FOutgoing.clear();
    }
    // Without this the thread would go on polling the old descriptor until something else woke it.
    Wake();
}

QList<QByteArray> TSimDevice::Commands() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FCommands;
}

QByteArray TSimDevice::Received() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FReceived;
}

QList<TTranscriptEntry> TSimDevice::Transcript() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FTranscript;
}

void TSimDevice::ClearRecord()
{
    std::lock_guard<std::mutex> lock(FLock);
    FCommands.clear();
    FReceived.clear();
    FTranscript.clear();
}

bool TSimDevice::WaitForCommand(const QByteArray &command, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(FLock);
    // The lock is released while waiting, so the device thread can record. A command that came
    // before the call also counts, unless ClearRecord removed it.
    return FRecorded.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&] { return FCommands.contains(command); });
}

bool TSimDevice::WaitForCommandCount(int count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(FLock);
    return FRecorded.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&] { return FCommands.size() >= count; });
}

bool TSimDevice::WaitForReceivedBytes(int count, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(FLock);
    return FRecorded.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&] { return FReceived.size() >= count; });
}

TSimLineSettings TSimDevice::LineSettings() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return LineSettingsLocked();
}

TSimLineSettings TSimDevice::LineSettingsLocked() const
{
    TSimLineSettings line;
    termios attributes{};
    // A pty has one set of line settings, so the slave held here shows what the program set on its
    // own descriptor.
    if (FSlave < 0 || tcgetattr(FSlave, &attributes) != 0)
        return line;
    line.Baud = BaudOf(cfgetospeed(&attributes));
    line.Bits = (attributes.c_cflag & CSIZE) == CS7 ? 7 : (attributes.c_cflag & CSIZE) == CS8 ? 8 : 0;
    line.Parity = !(attributes.c_cflag & PARENB) ? 'N' : (attributes.c_cflag & PARODD) ? 'O' : 'E';
    line.StopBits = (attributes.c_cflag & CSTOPB) ? 2 : 1;
    return line;
}

qint64 TSimDevice::QuietMs() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - FLastInput).count();
}

TAtReply TScriptedModel::Answer(const QByteArray &command)
{
    // Scripted replies come first, so even a plain "AT" can be given another answer.
    for (const auto &entry : FReplies)
        if (entry.first == command)
            return entry.second;
    if (command == "AT")
        return TAtReply::Okay();
    return TAtReply::Error();
}

void TScriptedModel::On(const QByteArray &command, TAtReply reply)
{
    for (auto &entry : FReplies) {
        if (entry.first == command) {
            entry.second = std::move(reply);
            return;
        }
    }
    FReplies.append({command, std::move(reply)});
}

namespace {
struct TRegistered
{
    QString Description;
    TModelFactory Factory;
};

QMap<QString, TRegistered> &Registry()
{
    // Built on first use, so models can register from static initializers in other source files,
    // whose order is not fixed.
    static QMap<QString, TRegistered> registry;
    return registry;
}
} // namespace

void RegisterModel(const QString &name, const QString &description, TModelFactory factory)
{
    Registry().insert(name, {description, std::move(factory)});
}

std::shared_ptr<TSimModel> CreateModel(const QString &name)
{
    const auto found = Registry().constFind(name);
    // An unknown name gives null; a known one runs its factory on each call.
    return found == Registry().constEnd() ? nullptr : found->Factory();
}

QList<QPair<QString, QString>> ModelNames()
{
    QList<QPair<QString, QString>> names;
    for (auto it = Registry().constBegin(); it != Registry().constEnd(); ++it)
        names.append({it.key(), it->Description});
    return names;
}

} // namespace sim
