#pragma once

#include "link/telnet_codec.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QTcpSocket;

// A serial port reached through a device server on the network, named like
// a port: "rfc2217://HOST:PORT" (Telnet with COM-PORT-OPTION: the program
// sets the line) or "tcp://HOST:PORT" (raw bytes: the line is the server's).
// An IPv6 host is written in brackets: "tcp://[::1]:4001".
struct TNetworkAddress
{
    enum TScheme { Rfc2217, RawTcp };
    TScheme Scheme = Rfc2217;
    QString Host;
    quint16 Port = 0;

    // Whether the name means a network port at all (by its scheme), valid or not.
    static bool IsNetworkName(const QString &name);
    // The address, or nothing with the reason in `why` (Russian, for the user).
    static std::optional<TNetworkAddress> Parse(const QString &name, QString *why = nullptr);
    QString Name() const;
};

// The socket side of a network port, used synchronously by the one thread
// that opened it (the worker's), like the serial port it stands in for: the
// socket is created by Open in the calling thread and waited on with its
// blocking calls, never with an event loop.
class TNetworkPort
{
public:
    enum class TWait { Data, Timeout, Broken };

    explicit TNetworkPort(TNetworkAddress address);
    ~TNetworkPort();
    TNetworkPort(const TNetworkPort &) = delete;
    TNetworkPort &operator=(const TNetworkPort &) = delete;

    // Connects within `timeoutMs`, offers COM-PORT-OPTION (RFC 2217), and
    // returns once the server keeps the connection. A serial device server
    // that still holds the port (for another client, or for the last one
    // for a moment after it left) takes the connection and closes it at
    // once, ser2net after the text "Port already in use": such a refusal
    // is waited out, connecting again within `timeoutMs`. False with the
    // reason in `error` (the server's own words when it kept refusing).
    bool Open(int timeoutMs, QString &error);
    bool IsOpen() const;
    bool IsRaw() const { return FAddress.Scheme == TNetworkAddress::RawTcp; }

    // False when the server is gone, refused COM-PORT-OPTION or answered a
    // setting with another value than asked (it answers with the value in
    // force: its port could not take the one asked); on a raw port nothing
    // is sent. Returns
    // once the server has confirmed all four settings (or `answerWaitMs`
    // has passed): a server may apply them while it goes on passing data,
    // and what the program sends next must go out on the new line.
    bool SetLine(int baud, int bits, char parity, int stopBits, int answerWaitMs);
    // Asks the server to purge its buffers (RFC 2217 only) and hands out
    // what had arrived but was not read, so that it can be recorded.
    QByteArray Purge();
    // Sends device data; false when it could not all go out.
    bool Write(const QByteArray &data);
    // Waits until device data has arrived (Telnet alone does not count).
    TWait WaitForData(int timeoutMs);
    // Device data received and not yet handed out.
    QByteArray TakeData();

    // Hears the Telnet negotiation in readable form, "→" sent, "←" received.
    std::function<void(const QString &)> OnNegotiation;
    // Hears the first refusal of an Open, with what the server said (empty
    // when it said nothing).
    std::function<void(const QString &)> OnRefused;
    // Asked while an Open waits out a refusal: true gives the wait up.
    std::function<bool()> Cut;

private:
    enum class TAttempt { Kept, Refused, Failed };
    // One connection, watched until the server keeps or refuses it.
    TAttempt Attempt(int timeoutMs, QString &error, QString &said);
    bool SendRaw(const QByteArray &bytes);
    void ReadSocket();
    bool AnsweredAsAsked(quint8 command, const QByteArray &value) const;
    // Answers the server's option requests received so far.
    void SendReplies();
    void Negotiated(const QString &direction, const QString &text);

    TNetworkAddress FAddress;
    std::unique_ptr<QTcpSocket> FSocket;
    TTelnetCodec FCodec;
    QByteArray FData;
    int FLineAnswers = 0; // the server's answers to line settings since the last SetLine
    std::array<QByteArray, TTelnetCodec::CpSetStopSize + 1> FLineAsked; // values asked, by command
    bool FLineRefused = false; // an answer since the last SetLine held another value
    int FComPortAnswers = 0; // every COM-PORT-OPTION subnegotiation the server sent
    // While a new connection is watched, its negotiation is kept back from
    // the log and the server's requests wait for their answers: a refused
    // connection is no part of the log, and gets nothing sent.
    bool FHoldNegotiation = false;
    QStringList FHeldNegotiation;
    bool FBroken = false;
};
