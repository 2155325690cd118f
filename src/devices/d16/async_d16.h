#pragma once

#include "devices/d16/frame_d16.h"
#include "link/link_worker.h"

#include <QtGlobal>

// The switch's binary frames: a command byte, its data, then CRC-16/MODBUS
// of everything before it, low byte first.
namespace d16 {

constexpr int kBufferSize = 64;
constexpr quint8 kReadCommand = 0xA4;
constexpr quint8 kWriteCommand = 0xA7;
constexpr int kReadReplyLength = 23;
constexpr int kEntryLength = 5;
constexpr quint8 kStatusDone = 0xAA;
constexpr quint8 kStatusBadPort = 2;
constexpr quint8 kStatusBadSettings = 9;

quint16 Crc16Modbus(const quint8 *data, int length);

} // namespace d16

// Writes the checksum of the first length - 2 bytes into the last two.
void AppendCrc(quint8 *buffer, int length);
// False for frames too short to hold any data besides the checksum.
bool CheckCrc(const quint8 *buffer, int length);
// One 5-byte port entry; an index outside its list gives a 0 byte.
void EncodePort(quint8 *destination, int port, int speedIndex, int bitsIndex, int stopIndex,
                int parityIndex);

// Item indexes of port p's entry in a read reply of `length` bytes. They
// throw TExchangeFailure with the reason; an entry that the reply does not
// hold in full (a short reply) counts as a wrong port number.
int DecodeSpeed(const quint8 *reply, int length, int port);
int DecodeBits(const quint8 *reply, int length, int port);
int DecodeStop(const quint8 *reply, int length, int port);
int DecodeParity(const quint8 *reply, int length, int port);

// Reads the settings of all four ports. The switch answers at any time, so
// there is no banner to wait for and nothing to stop.
class TReadConfD16Thread : public TLinkWorker
{
    Q_OBJECT
public:
    TReadConfD16Thread(TSerialLink &link, TFrameD16 &frame, const TPortChoices &ports);

protected:
    void Execute() override;
    QString FailureText() const override;
    void EndOfWork() override;

    // Sends the request in FBuffer and receives the reply into it.
    int Transact(int requestLength);
    void ReportStatus(const QString &text) { TLinkWorker::ReportStatus(text); }
    bool OpenAndConfigure(const QString &workingText);

    quint8 FBuffer[d16::kBufferSize] = {};
    TFrameD16 &FFrame;
    const TPortChoices FPorts;
};

// Writes the ports marked as changed, in ascending port order.
class TWriteConfD16Thread : public TReadConfD16Thread
{
    Q_OBJECT
public:
    using TReadConfD16Thread::TReadConfD16Thread;

protected:
    void Execute() override;
    QString FailureText() const override;
};
