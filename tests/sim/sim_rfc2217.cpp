#include "sim_rfc2217.h"

#include "sim_uart.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <stdexcept>

namespace sim {

namespace {
using TClock = TSimRfc2217Port::TClock;

TClock::duration Milliseconds(double ms)
{
    return std::chrono::duration_cast<TClock::duration>(std::chrono::duration<double, std::milli>(ms));
}

void MakeNonBlocking(int fd)
{
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, fcntl(fd, F_GETFD) | FD_CLOEXEC);
}

QByteArray BigEndian(quint32 value)
{
    const char bytes[] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    return QByteArray(bytes, 4);
}

// RFC 2217's parity codes: 1 none, 2 odd, 3 even.
char ParityOf(quint8 code, char current)
{
    switch (code) {
    case 1: return 'N';
    case 2: return 'O';
    case 3: return 'E';
    default: return current; // a query, or mark and space, which no UART here has
    }
}

// NOTIFY-MODEMSTATE, as the server sends it.
const quint8 kNotifyModemState = 7 + TTelnetCodec::kServerOffset;

quint8 ParityCode(char parity)
{
    return parity == 'O' ? 2 : parity == 'E' ? 3 : 1;
}
} // namespace

TSimRfc2217Port::TSimRfc2217Port(quint16 port, const TSimLineSettings &initial,
                                 TClock::time_point start)
    : FInitial(initial), FLine(initial), FStart(start)
{
    FListener = socket(AF_INET, SOCK_STREAM, 0);
    if (FListener < 0)
        throw std::runtime_error("socket failed");
    const int on = 1;
    setsockopt(FListener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (bind(FListener, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0
        || listen(FListener, 4) != 0) {
        close(FListener);
        throw std::runtime_error("cannot listen on the RFC 2217 port");
    }
    socklen_t length = sizeof address;
    getsockname(FListener, reinterpret_cast<sockaddr *>(&address), &length);
    FPort = ntohs(address.sin_port);
    MakeNonBlocking(FListener);
    FWireToDeviceFree = FWireToProgramFree = start;
}

TSimRfc2217Port::~TSimRfc2217Port()
{
    Close();
}

QString TSimRfc2217Port::Name() const
{
    return QStringLiteral("rfc2217://127.0.0.1:%1").arg(FPort);
}

void TSimRfc2217Port::Close()
{
    DropClient();
    FToDevice.clear();
    if (FListener >= 0)
        close(FListener);
    FListener = -1;
}

// What is on the wire to the device still arrives; what the adapter holds
// for the program has nobody to go to.
void TSimRfc2217Port::DropClient()
{
    if (FClient >= 0)
        close(FClient);
    FClient = -1;
    FToProgram.clear();
    FDeliverAt.reset();
}

void TSimRfc2217Port::AddPollDescriptors(std::vector<pollfd> &fds) const
{
    if (FListener >= 0)
        fds.push_back({FListener, POLLIN, 0});
    if (FClient >= 0)
        fds.push_back({FClient, POLLIN, 0});
}

std::optional<TClock::time_point> TSimRfc2217Port::NextDue() const
{
    std::optional<TClock::time_point> due;
    if (!FToDevice.empty())
        due = FToDevice.front().When;
    if (!FToProgram.empty()) {
        const TClock::time_point deliver =
            FDeliverAt ? *FDeliverAt : FToProgram.front().Ready + std::chrono::milliseconds(FLatencyMs);
        due = due ? std::min(*due, deliver) : deliver;
    }
    return due;
}

void TSimRfc2217Port::Service(TClock::time_point now, const std::optional<TSimLineSettings> &device)
{
    if (FListener >= 0)
        Accept();
    if (FClient >= 0)
        ReadClient(now, device);
}

void TSimRfc2217Port::Accept()
{
    for (;;) {
        const int client = accept(FListener, nullptr, nullptr);
        if (client < 0)
            return;
        // The newest connection wins, on the line the server starts with.
        DropClient();
        FClient = client;
        MakeNonBlocking(FClient);
        const int on = 1;
        setsockopt(FClient, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        FCodec = TTelnetCodec(TTelnetCodec::TRole::Server);
        FLine = FInitial;
    }
}

void TSimRfc2217Port::ReadClient(TClock::time_point now, const std::optional<TSimLineSettings> &device)
{
    char buffer[4096];
    for (;;) {
        const ssize_t got = recv(FClient, buffer, sizeof buffer, 0);
        if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
            DropClient(); // the program closed its port
            return;
        }
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        FCodec.Feed(buffer, got);
        // A client sends its line settings apart from its data (it waits for
        // their answers), so a chunk's data goes on the wire on the line it
        // found set.
        const QByteArray data = FCodec.TakeData();
        if (!data.isEmpty()) {
            const TSimLineSettings receiver = device.value_or(FLine);
            const TClock::time_point start = std::max(now, FWireToDeviceFree);
            const TClock::time_point end = start + Milliseconds(data.size() * CharacterMs(FLine));
            FToDevice.push_back({end, FlawlessValuesOf(ReceiveAsUart(data, FLine, receiver))});
            FWireToDeviceFree = end;
        }
        QByteArray replies;
        for (const TTelnetCodec::TEvent &event : FCodec.TakeEvents()) {
            replies += FCodec.TakeReplies();
            if (event.Kind == TTelnetCodec::TEvent::WillOption && event.Option == TTelnetCodec::OptComPort) {
                // As ser2net does: the modem lines' state once the option
                // is on, which tells the client it is served.
                replies += TTelnetCodec::ComPortCommand(kNotifyModemState, QByteArray(1, '\0'));
            } else if (event.Kind == TTelnetCodec::TEvent::Subnegotiation
                       && event.Option == TTelnetCodec::OptComPort && !event.Payload.isEmpty()) {
                SendToClient(replies);
                replies.clear();
                ComPortCommand(quint8(event.Payload.at(0)), event.Payload.mid(1), now);
            }
        }
        replies += FCodec.TakeReplies();
        if (!replies.isEmpty())
            SendToClient(replies);
        if (FClient < 0)
            return;
    }
}

// Sets what the client asks for and answers with the value in force, as
// RFC 2217 has a server do; a zero value only asks.
void TSimRfc2217Port::ComPortCommand(quint8 command, const QByteArray &value, TClock::time_point now)
{
    const quint8 answer = quint8(command + TTelnetCodec::kServerOffset);
    const auto reply = [&](const QByteArray &bytes) {
        SendToClient(TTelnetCodec::ComPortCommand(answer, bytes));
    };
    const quint8 first = value.isEmpty() ? 0 : quint8(value.at(0));
    switch (command) {
    case TTelnetCodec::CpSetBaudRate: {
        quint32 rate = 0;
        for (const char byte : value.left(4))
            rate = (rate << 8) | quint8(byte);
        if (rate != 0)
            FLine.Baud = int(rate);
        reply(BigEndian(quint32(FLine.Baud)));
        break;
    }
    case TTelnetCodec::CpSetDataSize:
        if (first >= 5 && first <= 8 && first != FRefusedBits)
            FLine.Bits = first;
        reply(QByteArray(1, char(FLine.Bits)));
        break;
    case TTelnetCodec::CpSetParity:
        FLine.Parity = ParityOf(first, FLine.Parity);
        reply(QByteArray(1, char(ParityCode(FLine.Parity))));
        break;
    case TTelnetCodec::CpSetStopSize:
        if (first == 1 || first == 2)
            FLine.StopBits = first;
        reply(QByteArray(1, char(FLine.StopBits)));
        if (first != 0)
            FLines.append({std::chrono::duration_cast<std::chrono::milliseconds>(now - FStart).count(),
                           FLine});
        break;
    case TTelnetCodec::CpPurgeData:
        // What the adapter holds for the program goes; what is still on
        // the wire arrives all the same.
        while (!FToProgram.empty() && FToProgram.front().Ready <= now)
            FToProgram.pop_front();
        FDeliverAt.reset();
        reply(value.left(1));
        break;
    default:
        // Signature, control lines, masks: acknowledged as they came.
        reply(value);
        break;
    }
}

QByteArray TSimRfc2217Port::TakeArrived(TClock::time_point now, bool &carried)
{
    QByteArray arrived;
    carried = false;
    while (!FToDevice.empty() && FToDevice.front().When <= now) {
        carried = true;
        arrived += FToDevice.front().Bytes;
        FToDevice.pop_front();
    }
    return arrived;
}

void TSimRfc2217Port::Transmit(const QByteArray &bytes, const std::optional<TSimLineSettings> &device,
                               TClock::time_point now)
{
    // Nobody connected: the server reads nothing, and what the device says
    // is lost.
    if (FClient < 0 || bytes.isEmpty())
        return;
    const TSimLineSettings sender = device.value_or(FLine);
    const TClock::time_point start = std::max(now, FWireToProgramFree);
    for (const TUartCharacter &character : ReceiveAsUart(bytes, sender, FLine))
        FToProgram.push_back({start + Milliseconds(character.EndMs), char(character.Value)});
    FWireToProgramFree = start + Milliseconds(bytes.size() * CharacterMs(sender));
}

void TSimRfc2217Port::Deliver(TClock::time_point now)
{
    QByteArray out;
    while (!FToProgram.empty()) {
        if (!FDeliverAt)
            FDeliverAt = FToProgram.front().Ready + std::chrono::milliseconds(FLatencyMs);
        if (*FDeliverAt > now)
            break;
        while (!FToProgram.empty() && FToProgram.front().Ready <= *FDeliverAt) {
            out.append(FToProgram.front().Value);
            FToProgram.pop_front();
        }
        FDeliverAt.reset();
    }
    if (!out.isEmpty())
        SendToClient(TTelnetCodec::Escape(out));
}

void TSimRfc2217Port::SendToClient(const QByteArray &bytes)
{
    qsizetype done = 0;
    for (int tries = 0; FClient >= 0 && done < bytes.size() && tries < 50;) {
        const ssize_t put = send(FClient, bytes.constData() + done, size_t(bytes.size() - done),
                                 MSG_NOSIGNAL);
        if (put > 0) {
            done += put;
        } else if (put < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd out{FClient, POLLOUT, 0};
            poll(&out, 1, 10);
            ++tries;
        } else if (put < 0 && errno == EINTR) {
            continue;
        } else {
            DropClient();
        }
    }
}

} // namespace sim
