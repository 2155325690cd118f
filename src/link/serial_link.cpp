#include "link/serial_link.h"

#include "link/answer_lines.h"
#include "link/meter_catalogue.h"
#include "link/secret_table.h"
#include "link/time_scale.h"

#include <QCoreApplication>
#include <QMutexLocker>
#include <QThread>

namespace {
const int kBannerCapacity = 65;
const int kBannerText = 64;
const int kBannerTimeoutMs = 200;

// The cut check of one operation, given to the port for its duration.
class TCutScope
{
public:
    TCutScope(TBlockSerial &serial, const TBlockSerial::TCutCheck &cut) : FSerial(serial)
    {
        FSerial.SetCutCheck(cut ? &cut : nullptr);
    }
    ~TCutScope() { FSerial.SetCutCheck(nullptr); }
    TCutScope(const TCutScope &) = delete;
    TCutScope &operator=(const TCutScope &) = delete;

private:
    TBlockSerial &FSerial;
};
} // namespace

// Without a log from outside the link makes its own. Members are initialised in the order of their
// declaration, so FOwnLog must be declared before FLog.
TSerialLink::TSerialLink(TLinkDisplay &display, QObject *parent)
    : QObject(parent), FDisplay(display), FOwnLog(std::make_unique<TExchangeLog>()), FLog(*FOwnLog)
{
    FSerial.ATTimeout = 1000;
    FSerial.Recorder = &FRecorder;
    FSerial.OnStatus = [this](TBlockSerial::TStatusReason reason) { SerialStatus(reason); };
}

TSerialLink::TSerialLink(TLinkDisplay &display, TExchangeLog &log, const QString &port, QObject *parent)
    : QObject(parent), FDisplay(display), FLog(log), FChannel(log.AddChannel(port))
{
    FRecorder.SetChannel(FChannel);
    FSerial.ATTimeout = 1000;
    FSerial.Recorder = &FRecorder;
    FSerial.OnStatus = [this](TBlockSerial::TStatusReason reason) { SerialStatus(reason); };
}

TSerialLink::~TSerialLink()
{
    // Waits for an exchange running in another thread to finish before the port is closed.
    QMutexLocker lock(&FPortLock);
    FSerial.CloseSocket();
}

void TSerialLink::SerialStatus(TBlockSerial::TStatusReason reason)
{
    if (reason == TBlockSerial::HR_Connect)
        FConnected = true;
}

bool TSerialLink::OpenPort(const TCutCheck &cut)
{
    QMutexLocker lock(&FPortLock);
    const TCutScope scope(FSerial, cut);
    if (FSerial.InstanceActive()) {
        FConnected = true;
        return true;
    }
    FConnected = false;
    if (PortName.isEmpty())
        return false;
    // Connect reports HR_Connect to SerialStatus from inside the call when
    // the port opened, and leaves an error code when it did not: there is
    // nothing to wait for afterwards.
    FSerial.Connect(PortName);
    return FSerial.LastError() == TBlockSerial::ErrNone && FConnected;
}

TBlockSerial::TOpenFailure TSerialLink::PortOpenFailure() const
{
    QMutexLocker lock(&FPortLock);
    return FSerial.OpenFailure();
}

void TSerialLink::ClosePort()
{
    QMutexLocker lock(&FPortLock);
    FConnected = false;
    FSerial.CloseSocket();
}

bool TSerialLink::IsPortOpen() const
{
    QMutexLocker lock(&FPortLock);
    return FSerial.InstanceActive();
}

bool TSerialLink::ConfigurePort(int baud, int bits, int stopBits, char parity)
{
    QMutexLocker lock(&FPortLock);
    return FSerial.Config(baud, bits, parity, stopBits == 2 ? 2 : 1);
}

bool TSerialLink::IsLineLost() const
{
    QMutexLocker lock(&FPortLock);
    return FSerial.LineLost();
}

void TSerialLink::LogEvent(const QString &text)
{
    if (FRecording)
        FLog.AppendText(TLogKind::Event, text, FChannel);
}

bool TSerialLink::ConfigurePortByCodes(int speedCode, int bitsCode, int stopCode, int parityCode)
{
    return ConfigurePort(CodeToSpeed(speedCode), CodeToBits(bitsCode), CodeToStop(stopCode),
                         CodeToParity(parityCode));
}

void TSerialLink::Purge()
{
    QMutexLocker lock(&FPortLock);
    if (FSerial.Recorder)
        FRecorder.SetTraffic(TExchangeRecorder::TTraffic::Text);
    FSerial.Purge();
    if (FSerial.Recorder)
        FRecorder.Flush();
}

int TSerialLink::IdentifyDevice(const TCutCheck &cut, TAttempt attempt)
{
    QMutexLocker lock(&FPortLock);
    const TCutScope scope(FSerial, cut);
    char buffer[kBannerCapacity] = {};
    if (FSerial.Recorder)
        FRecorder.SetTraffic(TExchangeRecorder::TTraffic::Text);
    if (attempt == TAttempt::Fresh)
        FSerial.Purge();
    Pause(10);
    const int received = FSerial.RecvBufferEx(buffer, kBannerCapacity,
                                              TTimeScale::Scaled(kBannerTimeoutMs));
    if (FSerial.Recorder)
        FRecorder.Flush();
    FHeardBanner.clear();
    if (received <= 0 || FSerial.LastError() == TBlockSerial::ErrCut) {
        FDeviceType = dtNone;
        return dtNone;
    }
    QByteArray banner;
    const int type = BannerDeviceType(QByteArray(buffer, kBannerText), &banner);
    FHeardBanner = QString::fromLatin1(banner);
    FDeviceType = type;
    return type;
}

QString TSerialLink::HeardBanner() const
{
    QMutexLocker lock(&FPortLock);
    return FHeardBanner;
}

bool TSerialLink::SendAT(const QString &command, int lineIndex, int timeoutMs, QString &answer,
                         TLogSource source, const TCutCheck &cut)
{
    QMutexLocker lock(&FPortLock);
    const TCutScope scope(FSerial, cut);
    FSerial.ATTimeout = TTimeScale::Scaled(timeoutMs);
    if (FSerial.Recorder)
        FRecorder.SetTraffic(TExchangeRecorder::TTraffic::Text);
    FRecorder.SetSource(source);
    FSerial.Purge();
    FAnswerLines.clear();
    answer = QString::fromUtf8(FSerial.ATCommand(command.toUtf8()));
    if (FSerial.Recorder)
        FRecorder.Flush();
    FRecorder.SetSource(TLogSource::Work);

    return SelectAnswerLine(answer, FSerial.ATResult(), lineIndex, FAnswerLines);
}

int TSerialLink::SendReceive(const quint8 *out, int count, quint8 *in, int capacity, int timeoutMs,
                             const TCutCheck &cut)
{
    QMutexLocker lock(&FPortLock);
    const TCutScope scope(FSerial, cut);
    if (FSerial.Recorder)
        FRecorder.SetTraffic(TExchangeRecorder::TTraffic::Frames);
    const int written = FSerial.SendBuffer(reinterpret_cast<const char *>(out), count);
    if (written < count || FSerial.LastError() != TBlockSerial::ErrNone)
        return 0;
    if (in == out)
        memset(in, 0, static_cast<size_t>(capacity));
    return FSerial.RecvBufferEx(reinterpret_cast<char *>(in), capacity,
                                TTimeScale::Scaled(timeoutMs));
}

void TSerialLink::SetStatusText(const QString &text)
{
    // Secrets are blanked before the text is logged or kept, so StatusText returns the blanked
    // form too.
    const QString shown = TSecretTable::Blank(text);
    if (!shown.isEmpty() && FRecording)
        FLog.AppendText(TLogKind::Status, shown, FChannel);
    // Separate from the port lock, so the status can be read while a long exchange is running.
    QMutexLocker lock(&FStatusLock);
    FStatusText = shown;
}

void TSerialLink::SuspendRecordingForBenchmark(bool suspended)
{
    QMutexLocker lock(&FPortLock);
    // Changed under the port lock, so no exchange loses its recorder halfway. Status texts are
    // still kept meanwhile, but not logged.
    FSerial.Recorder = suspended ? nullptr : &FRecorder;
    FRecording = !suspended;
}

QString TSerialLink::StatusText() const
{
    QMutexLocker lock(&FStatusLock);
    return FStatusText;
}

void TSerialLink::RunOnMainThread(const std::function<void()> &call)
{
    // A blocking call queued to one's own thread would deadlock, so here the work is done
    // directly.
    if (QThread::currentThread() == thread()) {
        call();
        return;
    }
    // The worker sleeps until the call has run, which is why capturing `call` by reference holds.
    // It must not hold a lock that the main thread may want, or both would wait forever.
    QMetaObject::invokeMethod(
        this,
        [this, &call] {
            ++FWorkerCallDepth;
            call();
            --FWorkerCallDepth;
        },
        Qt::BlockingQueuedConnection);
}

void TSerialLink::ShowWhenWorkerFree(const std::function<void()> &show)
{
    // While a worker waits for its call, showing something that blocks would keep it waiting;
    // queued, it runs from the event loop instead.
    if (FWorkerCallDepth > 0)
        QMetaObject::invokeMethod(this, show, Qt::QueuedConnection);
    else
        show();
}
