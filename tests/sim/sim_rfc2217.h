#pragma once

#include "link/telnet_codec.h"
#include "sim_device.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

struct pollfd;

namespace sim {

// The serial device server and the adapter in front of a simulated device,
// as the program meets them on a network port "rfc2217://127.0.0.1:PORT":
// it takes the Telnet connection, answers COM-PORT-OPTION as a server does
// and keeps the line the program set (the adapter's UART), and carries the
// bytes over a wire between that UART and the device's own: each character
// takes its time on the wire at the sender's speed, and arrives as the
// receiver's UART samples it (ReceiveAsUart), so that a line set to another
// speed or framing garbles it. The device drops the characters its UART
// flags; the program's side passes them on as they came, as a serial port
// without parity checking does. The adapter holds what it receives for its
// latency (a USB adapter's latency timer) before the program gets it.
//
// One connection at a time: a new one replaces the old (as ser2net's
// kickolduser) and starts at the initial line, as a server sets its port up
// again for each connection. Not thread-safe: its owner (TSimDevice) calls
// it under its own lock, from its thread and the test's.
class TSimRfc2217Port
{
public:
    using TClock = std::chrono::steady_clock;

    // Listens on 127.0.0.1 at `port` (0: a free port); throws when it cannot.
    TSimRfc2217Port(quint16 port, const TSimLineSettings &initial, TClock::time_point start);
    ~TSimRfc2217Port();
    TSimRfc2217Port(const TSimRfc2217Port &) = delete;
    TSimRfc2217Port &operator=(const TSimRfc2217Port &) = delete;

    quint16 Port() const { return FPort; }
    QString Name() const;
    bool IsOpen() const { return FListener >= 0; }
    bool IsConnected() const { return FClient >= 0; }
    // The port vanishes: the connection drops and nothing more is accepted.
    void Close();

    void SetLatency(int ms) { FLatencyMs = ms; }
    // The adapter cannot set this many data bits: it keeps the ones it had
    // and says so in its answer, as a server answers with the value in force.
    void RefuseDataBits(int bits) { FRefusedBits = bits; }

    // The program's side of the line: what it set.
    TSimLineSettings ProgramLine() const { return FLine; }
    // Every line the program set, recorded at its SET-STOPSIZE (the last of
    // the four settings a client sends).
    QList<TLineChange> Lines() const { return FLines; }
    void ClearLines() { FLines.clear(); }

    // The descriptors to wait on, and when the port next has something due.
    void AddPollDescriptors(std::vector<pollfd> &fds) const;
    std::optional<TClock::time_point> NextDue() const;
    // Takes in what the descriptors had (connections, the program's bytes,
    // Telnet) at `now`. `device` is the device's own line, nothing for one
    // that follows the program's.
    void Service(TClock::time_point now, const std::optional<TSimLineSettings> &device);
    // The bytes of the program that have reached the device by `now`, as
    // its UART made them out; `carried` tells whether the line carried
    // anything meanwhile, although the device may have made out nothing.
    QByteArray TakeArrived(TClock::time_point now, bool &carried);
    // The device sends `bytes` at `now` on its own line (nothing: the
    // program's); they reach the program as its line makes them out.
    void Transmit(const QByteArray &bytes, const std::optional<TSimLineSettings> &device,
                  TClock::time_point now);
    // Hands the program what the adapter holds once its latency has passed.
    void Deliver(TClock::time_point now);

private:
    struct TArriving
    {
        TClock::time_point When;
        QByteArray Bytes;
    };
    struct THeld
    {
        TClock::time_point Ready;
        char Value;
    };

    void Accept();
    void ReadClient(TClock::time_point now, const std::optional<TSimLineSettings> &device);
    void ComPortCommand(quint8 command, const QByteArray &value, TClock::time_point now);
    void SendToClient(const QByteArray &bytes);
    void DropClient();

    quint16 FPort = 0;
    int FListener = -1;
    int FClient = -1;
    TTelnetCodec FCodec{TTelnetCodec::TRole::Server};
    const TSimLineSettings FInitial;
    TSimLineSettings FLine;
    QList<TLineChange> FLines;
    const TClock::time_point FStart;
    int FLatencyMs = 0;
    int FRefusedBits = 0;
    std::deque<TArriving> FToDevice;
    std::deque<THeld> FToProgram;
    std::optional<TClock::time_point> FDeliverAt;
    TClock::time_point FWireToDeviceFree;
    TClock::time_point FWireToProgramFree;
};

} // namespace sim
