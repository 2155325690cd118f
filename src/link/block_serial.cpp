#include "link/block_serial.h"

#include "link/answer_lines.h"
#include "link/exchange_recorder.h"
#include "link/network_port.h"
#include "link/time_scale.h"
#include "platform/platform.h"
#include "platform/system_error_text.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <limits>

namespace {
// How long a network port may take to connect, host lookup included.
const int kConnectTimeoutMs = 5000;
// How long a device server may take to confirm a line setting.
const int kLineAnswerMs = 2000;
// How long a write may go without a byte leaving before it fails.
const int kWriteStallMs = 5000;
// How many of its time-outs a whole receive may last (see WholeWaitMs).
const int kWholeWaitTimeouts = 3;
// How often a wait asks its cut check: a worker asked to end is let go
// within this much (real time: it is for the user waiting).
const int kWaitSliceMs = 100;

// A receive's whole bound for the duration of one call.
class TWholeWait
{
public:
    TWholeWait(QDeadlineTimer &whole, int ms) : FWhole(whole) { FWhole.setRemainingTime(ms); }
    ~TWholeWait() { FWhole = QDeadlineTimer(QDeadlineTimer::Forever); }
    TWholeWait(const TWholeWait &) = delete;
    TWholeWait &operator=(const TWholeWait &) = delete;

private:
    QDeadlineTimer &FWhole;
};

} // namespace

TBlockSerial::TBlockSerial() = default;

TBlockSerial::~TBlockSerial()
{
    CloseSocket();
}

void TBlockSerial::Connect(const QString &portName)
{
    CloseSocket();
    FLastError = ErrNone;
    FOpenFailure = TOpenFailure::Other;
    if (TNetworkAddress::IsNetworkName(portName)) {
        ConnectNetwork(portName);
        return;
    }
    auto port = std::make_unique<QSerialPort>();
    port->setPortName(TPlatform::SerialDevicePath(portName));
    if (!port->open(QIODevice::ReadWrite)) {
        FLastError = ErrOpen;
        // Qt reports a port in use by another program as a permission
        // error too; only the device's own rights tell the user's lack of
        // them apart.
        if (TPlatform::DescriptorsRanOut())
            FOpenFailure = TOpenFailure::NoDescriptors;
        else if (port->error() == QSerialPort::PermissionError && !TPlatform::MayOpenSerialDevice(portName))
            FOpenFailure = TOpenFailure::Denied;
        if (Recorder)
            Recorder->OpenFailed(portName, SystemErrorText(port->errorString()));
        return;
    }
    if (Recorder)
        Recorder->Opened(portName);
    // Pseudo-terminals and some adapters have no modem lines; that is no
    // reason to refuse the port, and the error must not linger.
    port->setDataTerminalReady(true);
    port->setRequestToSend(true);
    port->clearError();
    // A USB adapter otherwise holds what it receives up to its latency
    // timer (16 ms is usual) before the computer sees it; a port that has
    // no such setting keeps its own ways.
    TPlatform::RequestSerialLowLatency(qintptr(port->handle()));
    FPort = std::move(port);
    FBroken = false;
    Purge();
    if (OnStatus)
        OnStatus(HR_Connect);
}

void TBlockSerial::ConnectNetwork(const QString &portName)
{
    QString error;
    const std::optional<TNetworkAddress> address = TNetworkAddress::Parse(portName, &error);
    auto port = address ? std::make_unique<TNetworkPort>(*address) : nullptr;
    if (port) {
        port->OnNegotiation = [this](const QString &text) {
            if (Recorder)
                Recorder->Telnet(text);
        };
        port->OnRefused = [this, portName](const QString &said) {
            if (Recorder)
                Recorder->ServerRefused(portName, said);
        };
        port->Cut = [this] { return IsCut(); };
    }
    if (!port || !port->Open(TTimeScale::Scaled(kConnectTimeoutMs), error)) {
        FLastError = IsCut() ? ErrCut : ErrOpen;
        if (port && TPlatform::DescriptorsRanOut())
            FOpenFailure = TOpenFailure::NoDescriptors;
        if (Recorder)
            Recorder->OpenFailed(portName, error);
        return;
    }
    if (Recorder)
        Recorder->Opened(portName);
    FNetwork = std::move(port);
    FBroken = false;
    Purge();
    if (OnStatus)
        OnStatus(HR_Connect);
}

void TBlockSerial::CloseSocket()
{
    if (!FPort && !FNetwork)
        return;
    if (FPort)
        FPort->close();
    FPort.reset();
    FNetwork.reset();
    FPending.clear();
    if (Recorder)
        Recorder->Closed();
    if (OnStatus)
        OnStatus(HR_SerialClose);
}

bool TBlockSerial::InstanceActive() const
{
    return (FPort && FPort->isOpen()) || FNetwork;
}

bool TBlockSerial::Config(int baud, int bits, char parity, int stopBits)
{
    if (!InstanceActive() || FBroken) {
        FLastError = ErrPortNotOpen;
        return false;
    }
    FBaud = baud > 0 ? baud : FBaud;
    FCharBits = 1 + (bits == 7 ? 7 : 8) + (parity == 'O' || parity == 'o' || parity == 'E' || parity == 'e' ? 1 : 0)
                + (stopBits == 2 ? 2 : 1);
    if (FNetwork) {
        const bool set = FNetwork->SetLine(baud, bits, parity, stopBits,
                                           TTimeScale::Scaled(kLineAnswerMs));
        FLastError = set ? ErrNone : ErrConfig;
        if (!FNetwork->IsOpen())
            FBroken = true;
        if (Recorder) {
            if (FNetwork->IsRaw())
                Recorder->LineLeftToServer(baud, bits, parity, stopBits);
            else
                Recorder->LineSet(baud, bits, parity, stopBits, set);
        }
        return set && !FNetwork->IsRaw();
    }
    QSerialPort::Parity qtParity = QSerialPort::NoParity;
    switch (parity) {
    case 'O': case 'o': qtParity = QSerialPort::OddParity; break;
    case 'E': case 'e': qtParity = QSerialPort::EvenParity; break;
    default: break;
    }
    bool ok = FPort->setBaudRate(baud);
    ok = FPort->setDataBits(bits == 7 ? QSerialPort::Data7 : QSerialPort::Data8) && ok;
    ok = FPort->setParity(qtParity) && ok;
    ok = FPort->setStopBits(stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop) && ok;
    ok = FPort->setFlowControl(QSerialPort::NoFlowControl) && ok;
    FLastError = ok ? ErrNone : ErrConfig;
    if (!ok)
        NoteFailure();
    FPort->clearError();
    if (Recorder)
        Recorder->LineSet(baud, bits, parity, stopBits, ok);
    return ok;
}

void TBlockSerial::NoteFailure()
{
    if (FPort && FPort->error() == QSerialPort::ResourceError)
        FBroken = true;
}

void TBlockSerial::Purge()
{
    FPending.clear();
    FLastTerminator = 0;
    if (!InstanceActive() || FBroken)
        return;
    if (FNetwork) {
        const QByteArray unread = FNetwork->Purge();
        if (Recorder && !unread.isEmpty())
            Recorder->Received(unread);
        return;
    }
    if (!Recorder || !DrainIntoRecorder()) {
        RecordTakenIn();
        FPort->clear(QSerialPort::AllDirections);
    }
    FPort->clearError();
}

int TBlockSerial::SendBuffer(const char *data, int count)
{
    FLastError = ErrNone;
    if (!InstanceActive() || FBroken) {
        FLastError = ErrPortNotOpen;
        return 0;
    }
    if (IsCut()) {
        FLastError = ErrCut;
        return 0;
    }
    if (FNetwork) {
        if (!FNetwork->Write(QByteArray::fromRawData(data, count))) {
            FLastError = ErrWrite;
            FBroken = !FNetwork->IsOpen();
            return 0;
        }
        if (Recorder)
            Recorder->Sent(QByteArray::fromRawData(data, count));
        return count;
    }
    const qint64 queued = FPort->write(data, count);
    if (queued != count) {
        FLastError = ErrWrite;
        NoteFailure();
        FPort->clearError();
        return 0;
    }
    // Leave room for the bytes to drain at slow line speeds, in slices, so
    // that a caller cut short need not wait for the rest.
    int written = count;
    QElapsedTimer stalled;
    stalled.start();
    qint64 left = FPort->bytesToWrite();
    while (left > 0) {
        const bool progressed = FPort->waitForBytesWritten(kWaitSliceMs);
        const QSerialPort::SerialPortError error = FPort->error();
        FPort->clearError();
        if (FPort->bytesToWrite() < left) {
            left = FPort->bytesToWrite();
            stalled.restart();
        }
        const bool failed = !progressed && error != QSerialPort::NoError && error != QSerialPort::TimeoutError;
        if (left > 0 && (failed || IsCut() || stalled.elapsed() >= kWriteStallMs)) {
            FLastError = IsCut() ? ErrCut : ErrWrite;
            // A device that is gone (a pulled adapter) leaves the line lost.
            if (failed && error == QSerialPort::ResourceError)
                FBroken = true;
            written = static_cast<int>(count - left);
            break;
        }
    }
    if (Recorder)
        Recorder->Sent(QByteArray::fromRawData(data, written));
    return written;
}

void TBlockSerial::TakeAvailable()
{
    const QByteArray chunk = FPort->readAll();
    if (Recorder)
        Recorder->Received(chunk);
    FPending.append(chunk);
}

// What the port has taken in but nobody has read: thrown away by a purge,
// but said on the line all the same.
void TBlockSerial::RecordTakenIn()
{
    if (Recorder && FPort->bytesAvailable() > 0)
        Recorder->Received(FPort->readAll());
}

// A purge that records what it throws away: everything the system holds is
// read into the log instead of being flushed unseen. On an idle line this is
// one read that finds nothing, which costs what the flush it replaces costs,
// so recording adds no call to the system per exchange. False when the line
// still needs the flush: a write cut short (its rest must not go out late),
// a device that keeps talking, or a read that fails.
bool TBlockSerial::DrainIntoRecorder()
{
    if (FPort->bytesToWrite() > 0)
        return false;
    RecordTakenIn();
    const qsizetype kMostDrained = 64 * 1024;
    const TPlatform::TSerialInput input = TPlatform::DrainSerialInput(
        qintptr(FPort->handle()), kMostDrained, [this](const QByteArray &chunk) { Recorder->Received(chunk); });
    // Asked without waiting: a timed-out wait of the port would cost an
    // error report and its clearing before every exchange.
    if (input == TPlatform::TSerialInput::Waiting) {
        FPort->waitForReadyRead(0);
        RecordTakenIn();
    }
    return input == TPlatform::TSerialInput::Drained;
}

// Waits until at least one new byte has been taken into FPending, or until
// no byte has come for `timeoutMs`, the running receive's whole bound has
// passed or the caller's cut check says so. A read error means the other
// side is gone (a pulled adapter, a closed pty); such a line keeps failing
// at once, so it is marked broken and never waited on again.
bool TBlockSerial::WaitForData(int timeoutMs)
{
    if (!InstanceActive() || FBroken) {
        FLastError = FBroken ? ErrRead : ErrPortNotOpen;
        return false;
    }
    const QDeadlineTimer quiet(std::max(timeoutMs, 0));
    for (;;) {
        if (IsCut()) {
            FLastError = ErrCut;
            return false;
        }
        // Checked before what has arrived is taken: a device that never
        // stops sending would otherwise always have something.
        if (FWhole.hasExpired()) {
            FLastError = ErrTimeout;
            return false;
        }
        qint64 left = quiet.remainingTime();
        if (!FWhole.isForever())
            left = std::min(left, FWhole.remainingTime());
        const int slice = static_cast<int>(std::clamp<qint64>(left, 0, kWaitSliceMs));
        switch (FNetwork ? WaitNetworkSlice(slice) : WaitPortSlice(slice)) {
        case TSlice::Data:
            return true;
        case TSlice::Broken:
            FBroken = true;
            FLastError = ErrRead;
            return false;
        case TSlice::Quiet:
            if (quiet.hasExpired()) {
                FLastError = ErrTimeout;
                return false;
            }
            break;
        }
    }
}

// One slice of a wait on the serial port; what is there already counts
// at once.
TBlockSerial::TSlice TBlockSerial::WaitPortSlice(int ms)
{
    if (FPort->bytesAvailable() > 0) {
        TakeAvailable();
        return TSlice::Data;
    }
    const bool ready = FPort->waitForReadyRead(ms);
    if (ready && FPort->bytesAvailable() > 0) {
        TakeAvailable();
        return TSlice::Data;
    }
    const QSerialPort::SerialPortError error = FPort->error();
    if (error != QSerialPort::NoError && error != QSerialPort::TimeoutError)
        return TSlice::Broken;
    // Timed out, or woken without data and without error.
    FPort->clearError();
    return TSlice::Quiet;
}

// As above, on a network port: a connection the server dropped is a line
// hung up.
TBlockSerial::TSlice TBlockSerial::WaitNetworkSlice(int ms)
{
    switch (FNetwork->WaitForData(ms)) {
    case TNetworkPort::TWait::Data: {
        const QByteArray chunk = FNetwork->TakeData();
        if (Recorder)
            Recorder->Received(chunk);
        FPending.append(chunk);
        return TSlice::Data;
    }
    case TNetworkPort::TWait::Timeout:
        return TSlice::Quiet;
    case TNetworkPort::TWait::Broken:
        break;
    }
    return TSlice::Broken;
}

int TBlockSerial::WholeWaitMs(int timeoutMs, int bytes) const
{
    const qint64 carryMs = qint64(bytes) * FCharBits * 1000 / std::max(FBaud, 1);
    return static_cast<int>(std::min<qint64>(qint64(kWholeWaitTimeouts) * std::max(timeoutMs, 0) + carryMs,
                                             std::numeric_limits<int>::max()));
}

int TBlockSerial::RecvBufferEx(char *buffer, int capacity, int timeoutMs)
{
    FLastError = ErrNone;
    const TWholeWait whole(FWhole, WholeWaitMs(timeoutMs, capacity));
    int received = 0;
    while (received < capacity) {
        if (FPending.isEmpty() && !WaitForData(timeoutMs))
            break;
        const int take = std::min(capacity - received, static_cast<int>(FPending.size()));
        memcpy(buffer + received, FPending.constData(), static_cast<size_t>(take));
        FPending.remove(0, take);
        received += take;
    }
    return received;
}

bool TBlockSerial::RecvLine(QByteArray &line, int timeoutMs)
{
    line.clear();
    while (!CutAnswerLine(FPending, FLastTerminator, line)) {
        if (!WaitForData(timeoutMs))
            return false;
    }
    return true;
}

QByteArray TBlockSerial::ATCommand(const QByteArray &command)
{
    FATResult = false;
    QByteArray answer;
    const QByteArray out = command + '\r';
    if (SendBuffer(out.constData(), static_cast<int>(out.size())) != out.size())
        return answer;
    const TWholeWait whole(FWhole, WholeWaitMs(ATTimeout, kLongestAnswerBytes));
    for (;;) {
        QByteArray line;
        const bool received = RecvLine(line, ATTimeout);
        if (line != command)
            answer += line + "\r\n";
        if (!received)
            break;
        if (line == "OK") {
            FATResult = true;
            break;
        }
        if (line == "ERROR")
            break;
    }
    return answer;
}

QList<TBlockSerial::TPortEntry> TBlockSerial::ListPortEntries()
{
    QList<TPortEntry> entries;
    QStringList names;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
        entries << TPortEntry{info.portName(), info.description(), info.serialNumber()};
        names << info.portName();
    }
    const QString extra = qEnvironmentVariable("ORTANDESK_EXTRA_PORTS");
    for (const TPortEntry &entry : ParseExtraPorts(extra, QDir::listSeparator())) {
        if (names.contains(entry.Name))
            continue;
        entries << entry;
        names << entry.Name;
    }
    return entries;
}

QList<TBlockSerial::TPortEntry> TBlockSerial::ParseExtraPorts(const QString &value, QChar separator)
{
    QList<TPortEntry> entries;
    qsizetype at = 0;
    while (at < value.size()) {
        // A network port's address may hold the separator: it is read to
        // the end of its port number before the separator counts again.
        qsizetype from = at;
        if (TNetworkAddress::IsNetworkName(value.mid(at, 10))) {
            from = value.indexOf(QStringLiteral("://"), at) + 3;
            if (from < value.size() && value.at(from) == QLatin1Char('[')) {
                const qsizetype close = value.indexOf(QLatin1Char(']'), from);
                from = close < 0 ? value.size() : close + 1;
            }
            while (from < value.size() && value.at(from) != QLatin1Char(':')
                   && value.at(from) != separator && value.at(from) != QLatin1Char('='))
                ++from;
            if (from < value.size() && value.at(from) == QLatin1Char(':')) {
                ++from;
                while (from < value.size() && value.at(from).isDigit())
                    ++from;
            }
        }
        qsizetype end = value.indexOf(separator, from);
        if (end < 0)
            end = value.size();
        const QString item = value.mid(at, end - at);
        at = end + 1;
        const qsizetype equals = item.indexOf(QLatin1Char('='));
        const QString path = equals < 0 ? item : item.left(equals);
        if (path.isEmpty())
            continue;
        const QString description = equals < 0 ? QString() : item.mid(equals + 1).trimmed();
        entries << TPortEntry{path, description, QString()};
    }
    return entries;
}

QStringList TBlockSerial::ListPorts()
{
    QStringList names;
    for (const TPortEntry &entry : ListPortEntries())
        names << entry.Name;
    return names;
}
