#include "link/network_port.h"

#include "platform/system_error_text.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QTcpSocket>
#include <QThread>

#include <algorithm>
#include <utility>

namespace {

const QLatin1String kRfc2217Prefix("rfc2217://");
const QLatin1String kTcpPrefix("tcp://");
// How long a new connection is watched for a refusal: three times the
// connect's own round trip, within these bounds.
const qint64 kLeastWatchMs = 10;
const qint64 kMostWatchMs = 1000;
// The first pause after a refusal; each next one doubles, up to 64 times it.
const int kFirstRetryMs = 2;
// How often a pause between attempts asks whether to give up.
const qint64 kCutSliceMs = 20;
// How much of a refusing server's text is kept for the log.
const qsizetype kMostRefusalText = 80;

} // namespace

bool TNetworkAddress::IsNetworkName(const QString &name)
{
    return name.startsWith(kRfc2217Prefix, Qt::CaseInsensitive)
           || name.startsWith(kTcpPrefix, Qt::CaseInsensitive);
}

std::optional<TNetworkAddress> TNetworkAddress::Parse(const QString &name, QString *why)
{
    // On success `why` is left untouched, so the caller must look at the returned optional and not
    // at the text.
    const auto fail = [why](const QString &reason) -> std::optional<TNetworkAddress> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    TNetworkAddress address;
    QString rest = name.trimmed();
    if (rest.startsWith(kRfc2217Prefix, Qt::CaseInsensitive)) {
        address.Scheme = Rfc2217;
        rest = rest.mid(kRfc2217Prefix.size());
    } else if (rest.startsWith(kTcpPrefix, Qt::CaseInsensitive)) {
        address.Scheme = RawTcp;
        rest = rest.mid(kTcpPrefix.size());
    } else {
        return fail(QStringLiteral("Адрес должен начинаться с rfc2217:// или tcp://"));
    }
    // The last colon is the separator, since an IPv6 host has colons of its own: "[::1]:4001"
    // splits into "[::1]" and "4001".
    const qsizetype colon = rest.lastIndexOf(QLatin1Char(':'));
    if (colon < 0)
        return fail(QStringLiteral("Не указан номер порта (адрес:порт)"));
    QString host = rest.left(colon);
    const QString portText = rest.mid(colon + 1);
    if (host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']'))) {
        host = host.mid(1, host.size() - 2);
        // Brackets are for IPv6 alone; an IPv4 address inside them is turned down here.
        if (QHostAddress(host).protocol() != QAbstractSocket::IPv6Protocol)
            return fail(QStringLiteral("Неверный адрес IPv6: %1").arg(host));
    } else {
        // Letters, digits, dots and hyphens: a name or an IPv4 address, and
        // nothing a resolver or a log could take for something else.
        static const auto allowed = [](QChar c) {
            return (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                   || (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
                   || (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
                   || c == QLatin1Char('.') || c == QLatin1Char('-');
        };
        if (host.isEmpty())
            return fail(QStringLiteral("Не указан адрес сервера"));
        // 253 characters is the longest a DNS name can be in text form.
        if (host.size() > 253 || !std::all_of(host.cbegin(), host.cend(), allowed))
            return fail(QStringLiteral("Неверное имя сервера: %1").arg(host));
    }
    // Five digits at most keep toInt from overflowing; "99999" gets through here and fails the
    // range check below. QChar::isDigit also accepts digits of other scripts, hence the limit to
    // ASCII. Text that is not numeric becomes port 0 and is refused by the same check.
    bool numeric = !portText.isEmpty() && portText.size() <= 5
                   && std::all_of(portText.cbegin(), portText.cend(),
                                  [](QChar c) { return c.isDigit() && c.unicode() < 128; });
    const int port = numeric ? portText.toInt() : 0;
    if (port < 1 || port > 65535)
        return fail(QStringLiteral("Номер порта должен быть от 1 до 65535"));
    address.Host = host;
    address.Port = static_cast<quint16>(port);
    return address;
}

QString TNetworkAddress::Name() const
{
    // In a parsed address only an IPv6 host holds a colon. Putting its brackets back lets Parse
    // read the name again; the scheme comes out in lower case however it was typed.
    const QString host = Host.contains(QLatin1Char(':')) ? QStringLiteral("[%1]").arg(Host) : Host;
    return (Scheme == Rfc2217 ? QString(kRfc2217Prefix) : QString(kTcpPrefix)) + host
           + QLatin1Char(':') + QString::number(Port);
}

TNetworkPort::TNetworkPort(TNetworkAddress address) : FAddress(std::move(address)) {}

TNetworkPort::~TNetworkPort()
{
    if (FSocket)
        FSocket->abort();
}

bool TNetworkPort::Open(int timeoutMs, QString &error)
{
    QElapsedTimer clock;
    clock.start();
    QString said;
    for (int refusals = 0;; ++refusals) {
        const int left = timeoutMs - static_cast<int>(clock.elapsed());
        if (refusals > 0 && Cut && Cut()) {
            error = QStringLiteral("ожидание прервано");
            return false;
        }
        if (refusals > 0 && left <= 0) {
            error = said.isEmpty() ? QStringLiteral("сервер сразу закрывает соединение")
                                   : QStringLiteral("сервер занят: ") + said;
            return false;
        }
        QString refusal;
        switch (Attempt(std::max(left, 1), error, refusal)) {
        case TAttempt::Kept:
            return true;
        case TAttempt::Failed:
            return false;
        case TAttempt::Refused:
            break;
        }
        // The server's words, once it has said any.
        if (!refusal.isEmpty() || refusals == 0)
            said = refusal;
        if (refusals == 0 && OnRefused)
            OnRefused(said);
        // Servers let go of a port within milliseconds as a rule, longer
        // while what the last client sent still drains to a slow line.
        QElapsedTimer paused;
        paused.start();
        const int pause = std::min(kFirstRetryMs << std::min(refusals, 6),
                                   timeoutMs - static_cast<int>(clock.elapsed()));
        while (paused.elapsed() < pause && !(Cut && Cut()))
            QThread::msleep(static_cast<unsigned long>(std::min<qint64>(kCutSliceMs, pause - paused.elapsed())));
    }
}

TNetworkPort::TAttempt TNetworkPort::Attempt(int timeoutMs, QString &error, QString &said)
{
    QElapsedTimer clock;
    clock.start();
    auto socket = std::make_unique<QTcpSocket>();
    socket->connectToHost(FAddress.Host, FAddress.Port);
    if (!socket->waitForConnected(timeoutMs)) {
        error = socket->error() == QAbstractSocket::SocketTimeoutError
                    ? QStringLiteral("сервер не ответил")
                    : SystemErrorText(socket->errorString());
        socket->abort();
        return TAttempt::Failed;
    }
    const qint64 connectMs = clock.elapsed();
    // Short blocks are the rule here (an AT command, a switch frame): they
    // must go out at once, not wait for more.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    FSocket = std::move(socket);
    FCodec = TTelnetCodec();
    FData.clear();
    FLineAnswers = 0;
    FComPortAnswers = 0;
    FBroken = false;
    FHoldNegotiation = true;
    FHeldNegotiation.clear();
    if (!IsRaw()) {
        const QByteArray opening = FCodec.Opening();
        Negotiated(QStringLiteral("→"), TTelnetCodec::DescribeSent(opening));
        SendRaw(opening);
    }
    // A refusal comes with the connection: the server writes its text and
    // closes as it accepts. A connection still open a few of its round
    // trips later (the connect took one) is kept; on RFC 2217 a
    // COM-PORT-OPTION command from the server (ser2net's modem state) says
    // so at once: a server sends none to a client it turns away.
    const qint64 watchMs = std::min<qint64>(std::clamp(3 * connectMs + kLeastWatchMs, kLeastWatchMs, kMostWatchMs),
                                            timeoutMs - connectMs);
    bool kept = true;
    while (FComPortAnswers == 0) {
        if (FSocket->bytesAvailable() > 0)
            ReadSocket();
        if (FBroken || FSocket->state() != QAbstractSocket::ConnectedState) {
            kept = false;
            break;
        }
        const qint64 left = watchMs - (clock.elapsed() - connectMs);
        if (left <= 0)
            break;
        if (!FSocket->waitForReadyRead(static_cast<int>(left)) && FSocket->bytesAvailable() == 0
            && FSocket->error() != QAbstractSocket::SocketTimeoutError) {
            kept = false;
            break;
        }
    }
    FHoldNegotiation = false;
    if (kept) {
        for (const QString &text : std::exchange(FHeldNegotiation, {}))
            if (OnNegotiation)
                OnNegotiation(text);
        SendReplies();
        return TAttempt::Kept;
    }
    // What the server said before it closed is its reason, and untrusted:
    // kept as one short line of plain characters.
    QString reason;
    for (const char c : FData.left(kMostRefusalText))
        reason += (c >= 0x20 && c < 0x7f) ? QLatin1Char(c) : QLatin1Char(' ');
    said = reason.simplified();
    FHeldNegotiation.clear();
    FData.clear();
    FSocket->abort();
    FSocket.reset();
    return TAttempt::Refused;
}

bool TNetworkPort::IsOpen() const
{
    return FSocket && !FBroken && FSocket->state() == QAbstractSocket::ConnectedState;
}

bool TNetworkPort::SendRaw(const QByteArray &bytes)
{
    if (!FSocket || FBroken)
        return false;
    if (FSocket->write(bytes) != bytes.size()) {
        FBroken = true;
        return false;
    }
    // write() only queues the bytes; with no event loop running they leave during these waits. The
    // 5 seconds apply to each wait, not to the whole block.
    while (FSocket->bytesToWrite() > 0) {
        if (!FSocket->waitForBytesWritten(5000)) {
            FBroken = true;
            return false;
        }
    }
    return true;
}

bool TNetworkPort::SetLine(int baud, int bits, char parity, int stopBits, int answerWaitMs)
{
    if (IsRaw())
        return IsOpen();
    const QByteArray commands = TTelnetCodec::LineCommands(baud, bits, parity, stopBits);
    Negotiated(QStringLiteral("→"), TTelnetCodec::DescribeSent(commands));
    // Counting starts anew for each call, so confirmations read earlier cannot end the wait below.
    FLineAnswers = 0;
    if (!SendRaw(commands))
        return false;
    const int kSettings = 4;
    QElapsedTimer clock;
    clock.start();
    while (FLineAnswers < kSettings && !FCodec.ComPortRefused() && !FBroken) {
        // Bytes already buffered are handled before waiting, because waitForReadyRead reports only
        // new arrivals.
        if (FSocket->bytesAvailable() > 0) {
            ReadSocket();
            continue;
        }
        // Each wait gets just the time that remains: with 500 ms allowed and 480 gone, at most 20
        // more. Running out of time does not in itself make the call fail.
        const int left = answerWaitMs - static_cast<int>(clock.elapsed());
        if (left <= 0 || FSocket->state() != QAbstractSocket::ConnectedState)
            break;
        if (!FSocket->waitForReadyRead(left) && FSocket->bytesAvailable() == 0)
            break;
    }
    // A plain Telnet server that refused the option keeps its own line.
    return !FBroken && !FCodec.ComPortRefused();
}

QByteArray TNetworkPort::Purge()
{
    if (!IsRaw() && IsOpen()) {
        const QByteArray command = TTelnetCodec::PurgeCommand();
        Negotiated(QStringLiteral("→"), TTelnetCodec::DescribeSent(command));
        SendRaw(command);
    }
    // What the socket already holds joins FData and is returned with it, so that it is not later
    // taken for an answer to the next command. Bytes still on their way are not waited for.
    if (FSocket && FSocket->bytesAvailable() > 0)
        ReadSocket();
    return TakeData();
}

bool TNetworkPort::Write(const QByteArray &data)
{
    // In Telnet a data byte of 0xFF would begin a command, so data is escaped; a raw port must
    // pass it unchanged.
    return SendRaw(IsRaw() ? data : TTelnetCodec::Escape(data));
}

// Takes in what the socket holds: data for the device's reader, commands
// answered at once.
void TNetworkPort::ReadSocket()
{
    const QByteArray bytes = FSocket->readAll();
    if (IsRaw()) {
        FData += bytes;
        return;
    }
    FCodec.Feed(bytes);
    FData += FCodec.TakeData();
    for (const TTelnetCodec::TEvent &event : FCodec.TakeEvents()) {
        Negotiated(QStringLiteral("←"), TTelnetCodec::Describe(event));
        if (event.Kind == TTelnetCodec::TEvent::Subnegotiation && event.Option == TTelnetCodec::OptComPort
            && !event.Payload.isEmpty()) {
            ++FComPortAnswers;
            const auto command = static_cast<quint8>(event.Payload.at(0));
            if (command >= TTelnetCodec::kServerOffset + TTelnetCodec::CpSetBaudRate
                && command <= TTelnetCodec::kServerOffset + TTelnetCodec::CpSetStopSize)
                ++FLineAnswers;
        }
    }
    // A connection still watched is answered once kept: a reply to a
    // server that is closing it would be met with a reset, which takes what
    // it said before with it.
    if (!FHoldNegotiation)
        SendReplies();
}

void TNetworkPort::SendReplies()
{
    const QByteArray replies = FCodec.TakeReplies();
    if (!replies.isEmpty()) {
        Negotiated(QStringLiteral("→"), TTelnetCodec::DescribeSent(replies));
        SendRaw(replies);
    }
}

TNetworkPort::TWait TNetworkPort::WaitForData(int timeoutMs)
{
    // Data in hand comes before any trouble with the connection: even on a broken port the caller
    // first gets what had arrived.
    if (!FData.isEmpty())
        return TWait::Data;
    if (!FSocket)
        return TWait::Broken;
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        // Reading comes before the state check, so the last bytes of a server that has just closed
        // the connection are still delivered. A block holding only Telnet commands leaves FData
        // empty, and the wait goes on.
        if (FSocket->bytesAvailable() > 0) {
            ReadSocket();
            if (!FData.isEmpty())
                return TWait::Data;
        }
        if (FBroken || FSocket->state() != QAbstractSocket::ConnectedState) {
            FBroken = true;
            return TWait::Broken;
        }
        // The time left is taken from one clock, so Telnet chatter cannot stretch the wait: of
        // 1000 ms, 700 remain after a negotiation at 300. A timeout of 0 only picks up what is
        // already there.
        const int left = timeoutMs - static_cast<int>(clock.elapsed());
        if (left <= 0)
            return TWait::Timeout;
        if (!FSocket->waitForReadyRead(left)) {
            if (FSocket->bytesAvailable() > 0)
                continue;
            // Silence on a live connection is an ordinary timeout and leaves the port usable; any
            // other failure marks it broken.
            if (FSocket->error() == QAbstractSocket::SocketTimeoutError
                && FSocket->state() == QAbstractSocket::ConnectedState)
                return TWait::Timeout;
            FBroken = true;
            return TWait::Broken;
        }
    }
}

QByteArray TNetworkPort::TakeData()
{
    // Emptying FData in the same step hands each byte out once.
    return std::exchange(FData, {});
}

void TNetworkPort::Negotiated(const QString &direction, const QString &text)
{
    if (text.isEmpty())
        return;
    if (FHoldNegotiation)
        FHeldNegotiation << direction + QLatin1Char(' ') + text;
    else if (OnNegotiation)
        OnNegotiation(direction + QLatin1Char(' ') + text);
}
