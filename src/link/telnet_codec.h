#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>

// The client's half of a Telnet connection to a serial device server: strips
// the server's commands out of the byte stream, answers its option requests
// and builds the COM-PORT-OPTION commands (RFC 2217) that set the line and
// purge it. No I/O: what arrives is fed in, what the server must get back is
// taken out. Everything the server sends is untrusted; any byte sequence,
// split anywhere, gives the same data and events as when fed whole.
//
// The server's half (the simulated device server of the tests) parses the
// same way and differs only in what it agrees to: it takes the client's
// COM-PORT-OPTION instead of offering it.
class TTelnetCodec
{
public:
    enum class TRole { Client, Server };

    enum : quint8 {
        Iac = 255, Dont = 254, Do = 253, Wont = 252, Will = 251,
        Sb = 250, Se = 240,
        OptBinary = 0, OptSga = 3, OptComPort = 44,
    };
    // COM-PORT-OPTION commands the client sends; the server answers each
    // with the same code plus kServerOffset.
    enum : quint8 {
        CpSetBaudRate = 1, CpSetDataSize = 2, CpSetParity = 3, CpSetStopSize = 4,
        CpPurgeData = 12,
    };
    static constexpr quint8 kServerOffset = 100;
    // A subnegotiation longer than this is kept only up to it: no legitimate
    // COM-PORT-OPTION answer comes near, and a server must not make the
    // client hold an unbounded buffer.
    static constexpr qsizetype kMostSubnegotiation = 64;

    struct TEvent
    {
        enum TKind { WillOption, WontOption, DoOption, DontOption, Subnegotiation };
        TKind Kind = WillOption;
        quint8 Option = 0;
        QByteArray Payload;     // a subnegotiation's bytes after the option, unescaped
        bool Truncated = false; // the subnegotiation ran past kMostSubnegotiation
        bool operator==(const TEvent &) const = default;
    };

    explicit TTelnetCodec(TRole role = TRole::Client) : FRole(role) {}

    // What the client says first: it offers COM-PORT-OPTION.
    QByteArray Opening();
    void Feed(const char *data, qsizetype count);
    void Feed(const QByteArray &bytes) { Feed(bytes.constData(), bytes.size()); }
    // The device's data received so far, commands stripped; emptied.
    QByteArray TakeData();
    // The server's commands received so far, in order; emptied.
    QList<TEvent> TakeEvents();
    // What the client must send back to the server's requests; emptied.
    QByteArray TakeReplies();

    // Whether the server agreed to COM-PORT-OPTION, or refused it; on the
    // server's side, whether the client offered it.
    bool ComPortAgreed() const { return FRole == TRole::Client ? FLocal[OptComPort] : FRemote[OptComPort]; }
    bool ComPortRefused() const { return FComPortRefused; }

    // Device data made safe for the stream: every 0xFF doubled.
    static QByteArray Escape(const QByteArray &data);
    static QByteArray Negotiation(quint8 verb, quint8 option);
    static QByteArray ComPortCommand(quint8 command, const QByteArray &value);
    // SET-BAUDRATE, SET-DATASIZE, SET-PARITY, SET-STOPSIZE for a line;
    // parity 'N', 'O' or 'E' in either case.
    static QByteArray LineCommands(int baud, int bits, char parity, int stopBits);
    // PURGE-DATA of both directions.
    static QByteArray PurgeCommand();

    // Readable forms for the exchange log.
    static QString Describe(const TEvent &event);
    static QString DescribeSent(const QByteArray &commands);

private:
    enum class TState { Data, Command, Verb, SubOption, SubData, SubCommand };
    void Command(quint8 byte);
    void Negotiate(quint8 verb, quint8 option);
    void EndSubnegotiation();
    // The options this side turns on itself (WILL), and lets the other side
    // turn on (DO).
    bool AgreedLocally(quint8 option) const;
    bool AgreedRemotely(quint8 option) const;

    TRole FRole;
    TState FState = TState::Data;
    quint8 FVerb = 0;
    TEvent FSub;
    QByteArray FData;
    QByteArray FReplies;
    QList<TEvent> FEvents;
    std::array<bool, 256> FLocal{};  // options this side has on (WILL agreed)
    std::array<bool, 256> FRemote{}; // options the server has on (DO agreed)
    std::array<bool, 256> FOffered{}; // WILL sent, no answer yet
    bool FComPortRefused = false;
};
