#pragma once

#include "devices/common/device_family.h"
#include "link/meter_port.h"
#include "link/worker_reports.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <array>

// The records of the D14/D16 switch and the reading of device answers into them.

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

// What a write reply of `length` bytes says, as the statuses a write shows
// in order: a checksum or command that does not fit gives one status; then
// one status for each (port, status) pair up to the first refusal, other
// status values passed over. Applied when no pair refused a port: the
// settings sent are the switch's now.
struct TWriteStepD16
{
    QString Status;
    bool Reconfigured = false; // the switch needs a moment after it
};
struct TWriteReplyD16
{
    QList<TWriteStepD16> Steps;
    bool Applied = false;
};
TWriteReplyD16 ReadWriteReplyD16(const quint8 *reply, int length);

// What a worker needs to know of one port, copied on the main thread when
// the worker is created: the frame stays busy until the worker ends, so the
// copy cannot go stale, and the worker never touches a widget.
struct TPortChoice
{
    TPortSettings Shown;      // the lists as they stand
    bool Changed = false;
    int CustomMeterIndex = 0; // last item of the meter list
};
using TPortChoices = std::array<TPortChoice, 4>;

// What a read of the switch found: its four ports (each on the custom
// meter entry, since the switch knows nothing of meters). A read that
// fails part way hands over, as it goes, the ports decoded before the
// failure, the others empty.
struct TReadD16
{
    std::array<TPortSettings, 4> Ports{};
};

using TReportsD16 = TWorkerReports<TReadD16>;
