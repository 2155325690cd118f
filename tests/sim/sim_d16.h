#pragma once

#include "sim_device.h"

#include <array>
#include <map>
#include <mutex>

namespace sim {

// The D14/D16 interface switch in its binary mode: four port settings, a
// read request (A4 00 crc) answered with all four entries, a write request
// (A7, entries, crc) answered with a (port, status) pair per entry.
class TD16Model : public TSimModel
{
public:
    struct TPortLine
    {
        quint8 Speed = 7; // code 0 to 14 of the switch's speed list
        quint8 Bits = 8;
        quint8 Stop = 1;
        char Parity = 'N';
        bool operator==(const TPortLine &o) const
        {
            return Speed == o.Speed && Bits == o.Bits && Stop == o.Stop && Parity == o.Parity;
        }
    };

    // Named faults; the affected port is chosen with SetFaultPort.
    enum class TFault {
        None,
        NoReply,          // requests vanish
        BadChecksum,      // the reply's last byte is off by one
        WrongPortByte,    // read reply: the fault port's entry starts with the next number
        SpeedOutOfRange,  // read reply: the fault port's speed byte is 15
        ForeignCommand,   // the reply carries another command byte (0xA5), checksum right
        ThreeByteReply,   // the command byte and the checksum only
    };

    QString Name() const override { return QStringLiteral("d16"); }
    TAtReply Answer(const QByteArray &) override { return TAtReply::Silence(); }
    bool IsBinary() const override { return true; }
    QByteArray AnswerBinary(const QByteArray &chunk) override;

    void SetPort(int port, const TPortLine &line);
    TPortLine Port(int port) const;
    void SetFault(TFault fault, int port = 3);
    // The status the switch gives a written port (0xAA by default: accepted
    // and applied; any other value leaves the port as it was).
    void SetWriteStatus(int port, quint8 status);
    // Answers every request with exactly these bytes, whatever it asked.
    void SetCannedReply(const QByteArray &reply);
    // The complete requests received so far.
    QList<QByteArray> Requests() const;

    static quint16 Crc(const QByteArray &bytes);
    static QByteArray WithCrc(QByteArray bytes);

private:
    QByteArray ReplyTo(const QByteArray &request);
    QByteArray ReadReply() const;
    QByteArray WriteReply(const QByteArray &request);
    QByteArray Spoil(QByteArray reply) const;

    mutable std::mutex FLock;
    std::array<TPortLine, 4> FPorts{};
    TFault FFault = TFault::None;
    int FFaultPort = 3;
    std::map<int, quint8> FWriteStatus;
    QByteArray FCanned;
    bool FCannedSet = false;
    QByteArray FPending;
    QList<QByteArray> FRequests;
};

} // namespace sim
