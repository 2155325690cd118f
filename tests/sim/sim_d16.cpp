/*
 * Simulates a switch that speaks a binary protocol with checksums. AnswerBinary gathers incoming
 * bytes in FPending, cuts whole requests out of them and returns the replies joined together.
 * ReplyTo picks a canned reply, silence or a real reply, which Spoil may then damage. The public
 * methods that touch the state take FLock, and the private ones rely on AnswerBinary holding it.
 */
#include "sim_d16.h"

namespace sim {

namespace {
const char kRead = char(0xA4);
const char kWrite = char(0xA7);
// An entry is five bytes: port, speed code, data bits, stop bits and parity letter.
const int kEntry = 5;
// The longest request is 23 bytes: the command, four entries of five and two checksum bytes.
const int kMaxRequest = 4 * kEntry + 3;

bool ValidLine(const QByteArray &entry)
{
    // Without the cast a speed byte above 127 could turn negative where char is signed, and would
    // pass the limit of 14.
    const auto speed = static_cast<quint8>(entry[1]);
    return speed <= 14 && (entry[2] == 7 || entry[2] == 8) && (entry[3] == 1 || entry[3] == 2)
        && (entry[4] == 'N' || entry[4] == 'O' || entry[4] == 'E');
}

const bool kRegistered = [] {
    RegisterModel(QStringLiteral("d16"),
                  QStringLiteral("ORTAN D14/D16 interface switch, binary protocol with CRC"),
                  [] { return std::make_shared<TD16Model>(); });
    return true;
}();
} // namespace

// The CRC-16 known from Modbus: start value 0xFFFF, lowest bit first, with the reflected
// polynomial 0xA001.
quint16 TD16Model::Crc(const QByteArray &bytes)
{
    quint16 crc = 0xFFFF;
    for (const char c : bytes) {
        crc ^= static_cast<quint8>(c);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
    }
    return crc;
}

QByteArray TD16Model::WithCrc(QByteArray bytes)
{
    const quint16 crc = Crc(bytes);
    // The low byte goes first, so a checksum of 0x1234 is sent as 34 12.
    bytes.append(char(crc & 0xFF));
    bytes.append(char(crc >> 8));
    return bytes;
}

void TD16Model::SetPort(int port, const TPortLine &line)
{
    std::lock_guard<std::mutex> lock(FLock);
    // Port numbers count from 1 and the array from 0; a number outside 1 to 4 is ignored.
    if (port >= 1 && port <= 4)
        FPorts[size_t(port - 1)] = line;
}

TD16Model::TPortLine TD16Model::Port(int port) const
{
    std::lock_guard<std::mutex> lock(FLock);
    return port >= 1 && port <= 4 ? FPorts[size_t(port - 1)] : TPortLine{};
}

void TD16Model::SetFault(TFault fault, int port)
{
    std::lock_guard<std::mutex> lock(FLock);
    FFault = fault;
    // The port matters only for WrongPortByte and SpeedOutOfRange; the other faults affect the
    // whole reply.
    FFaultPort = port;
}

void TD16Model::SetWriteStatus(int port, quint8 status)
{
    std::lock_guard<std::mutex> lock(FLock);
    FWriteStatus[port] = status;
}

void TD16Model::SetCannedReply(const QByteArray &reply)
{
    std::lock_guard<std::mutex> lock(FLock);
    FCanned = reply;
    // A separate flag lets an empty canned reply be told from none.
    FCannedSet = true;
}

QList<QByteArray> TD16Model::Requests() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FRequests;
}

// Requests may arrive in pieces: collect bytes until a whole frame with a
// right checksum is there. A write request's length shows only through its
// checksum, so every possible entry count is tried.
QByteArray TD16Model::AnswerBinary(const QByteArray &chunk)
{
    std::lock_guard<std::mutex> lock(FLock);
    FPending += chunk;
    QByteArray replies;
    while (!FPending.isEmpty()) {
        int length = 0;
        if (FPending[0] == kRead) {
            // A read request is always four bytes, so a shorter rest stays in FPending for the
            // next chunk.
            if (FPending.size() < 4)
                break;
            length = 4;
        } else if (FPending[0] == kWrite) {
            // Tries 8, 13, 18 and 23 bytes and takes the first length whose checksum fits.
            for (int k = 1; k <= 4 && length == 0; ++k) {
                const int candidate = k * kEntry + 3;
                if (FPending.size() >= candidate
                    && WithCrc(FPending.left(candidate - 2)) == FPending.left(candidate))
                    length = candidate;
            }
            if (length == 0) {
                // With fewer than 23 bytes a longer request may still be on its way.
                if (FPending.size() < kMaxRequest)
                    break;
                // Never completes: the switch drops the stray byte and looks
                // for a request behind it.
                FPending.remove(0, 1);
                continue;
            }
        } else {
            FPending.remove(0, 1);
            continue;
        }
        const QByteArray request = FPending.left(length);
        FPending.remove(0, length);
        // Only a read request can fail here, since a write request got its length from a matching
        // checksum. All four bytes are dropped.
        if (WithCrc(request.left(length - 2)) != request)
            continue; // a damaged request gets no answer
        // Recorded before the reply is chosen, so requests that NoReply leaves unanswered are
        // listed too.
        FRequests.append(request);
        replies += ReplyTo(request);
    }
    return replies;
}

QByteArray TD16Model::ReplyTo(const QByteArray &request)
{
    // Both early returns come before WriteReply, so a write met by a canned reply or by silence
    // changes no port.
    if (FCannedSet)
        return FCanned;
    if (FFault == TFault::NoReply)
        return {};
    return Spoil(request[0] == kRead ? ReadReply() : WriteReply(request));
}

QByteArray TD16Model::ReadReply() const
{
    QByteArray reply(1, kRead);
    for (int port = 1; port <= 4; ++port) {
        const TPortLine &line = FPorts[size_t(port - 1)];
        const bool faulty = port == FFaultPort;
        // With the fault on port 3 the entries start with 1, 2, 4 and 4.
        reply.append(char(faulty && FFault == TFault::WrongPortByte ? port + 1 : port));
        reply.append(char(faulty && FFault == TFault::SpeedOutOfRange ? 15 : line.Speed));
        reply.append(char(line.Bits));
        reply.append(char(line.Stop));
        reply.append(line.Parity);
    }
    return WithCrc(reply);
}

QByteArray TD16Model::WriteReply(const QByteArray &request)
{
    QByteArray reply(1, kWrite);
    // The last two bytes are the checksum. A 13-byte request has entries at offsets 1 and 6, and
    // offset 11 ends the loop.
    for (int offset = 1; offset + kEntry <= request.size() - 2; offset += kEntry) {
        const QByteArray entry = request.mid(offset, kEntry);
        const int port = static_cast<quint8>(entry[0]);
        quint8 status = 0xAA;
        if (port < 1 || port > 4)
            status = 2;
        else if (!ValidLine(entry))
            status = 9;
        // A status set by the test replaces the computed one, so a valid entry can be refused and
        // its port stays as it was.
        const auto forced = FWriteStatus.find(port);
        if (forced != FWriteStatus.end())
            status = forced->second;
        // The port is checked again because a forced 0xAA may belong to a number outside 1 to 4,
        // which would index past FPorts.
        if (status == 0xAA && port >= 1 && port <= 4)
            FPorts[size_t(port - 1)] = {quint8(entry[1]), quint8(entry[2]), quint8(entry[3]),
                                        entry[4]};
        reply.append(char(port));
        reply.append(char(status));
    }
    return WithCrc(reply);
}

QByteArray TD16Model::Spoil(QByteArray reply) const
{
    // Runs after WriteReply, so a write whose reply is spoiled has still changed its ports.
    switch (FFault) {
    case TFault::BadChecksum:
        reply[reply.size() - 1] = char(reply[reply.size() - 1] + 1);
        return reply;
    case TFault::ForeignCommand:
        reply[0] = char(0xA5);
        // The checksum is made anew, so the command byte is the only thing wrong with the reply.
        return WithCrc(reply.left(reply.size() - 2));
    case TFault::ThreeByteReply:
        return WithCrc(reply.left(1));
    // The port and speed faults were already put in by ReadReply.
    default:
        return reply;
    }
}

} // namespace sim
