#pragma once

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QSerialPort;
class TExchangeRecorder;
class TNetworkPort;

// The blocking serial port the link talks through: open by name, set the
// line, purge, send, receive with an inactivity time-out and the line-based
// AT exchange. Every call blocks the calling thread; none needs an event loop.
// A name "rfc2217://HOST:PORT" or "tcp://HOST:PORT" reaches the port through
// a serial device server on the network instead (TNetworkPort); everything
// above this class works the same on either.
//
// The QSerialPort behind it is created by Connect() in the calling thread and
// destroyed by CloseSocket(): a QSerialPort must be used from the thread it
// lives in, and in this program the worker that opens the port is the one
// that uses and closes it.
class TBlockSerial
{
public:
    enum TStatusReason { HR_Connect, HR_SerialClose };

    // Last-error codes besides 0 (success).
    enum TError {
        ErrNone = 0,
        ErrOpen = 1,
        ErrPortNotOpen = 2,
        ErrWrite = 3,
        ErrRead = 4,
        ErrTimeout = 5,
        ErrConfig = 6,
        ErrCut = 7, // given up at once: the caller's cut check said so
    };

    // Asked by the caller whether a wait is to be given up at once (a worker
    // that is to end); a check that says so makes every wait and send of the
    // call end as failed, with ErrCut.
    using TCutCheck = std::function<bool()>;

    TBlockSerial();
    ~TBlockSerial();
    TBlockSerial(const TBlockSerial &) = delete;
    TBlockSerial &operator=(const TBlockSerial &) = delete;

    // Opens the port exclusively for reading and writing, switches DTR and
    // RTS on, discards pending input and reports HR_Connect to OnStatus
    // before returning. A failure leaves LastError non-zero.
    void Connect(const QString &portName);
    void CloseSocket();
    bool InstanceActive() const;

    // parity: 'N', 'O' or 'E' in either case; stopBits: 1 or 2. True when
    // the line now runs exactly these settings: false when the port (a
    // pseudo-terminal takes no 7 data bits, an adapter may lack a speed) or
    // a device server refused them, and on a raw network port, whose line
    // is the server's.
    bool Config(int baud, int bits, char parity, int stopBits);
    void Purge();

    int SendBuffer(const char *data, int count);
    // Collects bytes until `capacity` is reached or no further byte arrives
    // within `timeoutMs` (the wait restarts after every chunk). A device
    // that keeps sending slowly cannot hold it for longer than the whole
    // wait of WholeWaitMs.
    int RecvBufferEx(char *buffer, int capacity, int timeoutMs);

    // Sends the command and CR, then collects answer lines (echo dropped)
    // until "OK", "ERROR" or a failed receive; ATResult tells whether "OK"
    // ended it. The wait for a line restarts with every chunk, and the whole
    // exchange ends as a time-out once WholeWaitMs of ATTimeout has passed
    // without "OK" or "ERROR": a device that keeps talking (a banner again
    // and again, noise, an answer it never finishes) cannot hold it.
    QByteArray ATCommand(const QByteArray &command);

    // The longest a receive with the time-out `timeoutMs` may take as a
    // whole: three of its time-outs, and the time the line (at its speed)
    // takes to carry `bytes`. Answers come within one time-out of each
    // other, and the longest any device gives (the GSM modems' ten servers
    // of AT$FRIEND?, a few hundred bytes) fits into kLongestAnswerBytes.
    int WholeWaitMs(int timeoutMs, int bytes) const;
    static constexpr int kLongestAnswerBytes = 512;

    // The check every wait and send of the following calls asks; null (the
    // default) for none. Not owned: the caller keeps it alive meanwhile.
    void SetCutCheck(const TCutCheck *cut) { FCut = cut; }

    int LastError() const { return FLastError; }
    // The port has gone since it was opened (a pulled adapter, a closed
    // pseudo-terminal, a server that dropped the connection): nothing more
    // will pass until it is opened again.
    bool LineLost() const { return FBroken; }
    // Why the last Connect failed, where the user can mend it: Denied, the
    // user may not open the port (on Linux: not in the group that owns the
    // device, dialout for /dev/ttyUSB*), rather than it being missing or
    // in use; NoDescriptors, the program has opened as many files and
    // ports as the system lets it.
    enum class TOpenFailure { Other, Denied, NoDescriptors };
    TOpenFailure OpenFailure() const { return FOpenFailure; }
    bool ATResult() const { return FATResult; }
    int ATTimeout = 1000;
    std::function<void(TStatusReason)> OnStatus;
    // Hears every open and close, line setting, block sent and chunk
    // received (also what a purge discards); none when null.
    TExchangeRecorder *Recorder = nullptr;

    // A serial port as the system knows it. The name is what the program
    // opens; the rest only helps the user tell ports apart.
    struct TPortEntry
    {
        QString Name;
        QString Description;  // the adapter's product or driver, if known
        QString SerialNumber; // USB adapters' serial number, if known
    };

    // Ports the system lists, followed by the extra ports named in
    // ORTANDESK_EXTRA_PORTS (separated like PATH) so that simulated, virtual
    // and network ports can be chosen like real ones. An extra entry may
    // carry a description after its path: "/dev/pts/4=симулятор t58".
    static QList<TPortEntry> ListPortEntries();
    // The entries of an ORTANDESK_EXTRA_PORTS value: split at `separator`,
    // except where it separates the host and the port number of a network
    // port ("rfc2217://host:4001" stays whole even when ':' separates).
    static QList<TPortEntry> ParseExtraPorts(const QString &value, QChar separator);
    // Their names.
    static QStringList ListPorts();

private:
    void ConnectNetwork(const QString &portName);
    enum class TSlice { Data, Quiet, Broken };
    bool WaitForData(int timeoutMs);
    TSlice WaitPortSlice(int ms);
    TSlice WaitNetworkSlice(int ms);
    bool IsCut() const { return FCut && *FCut && (*FCut)(); }
    bool RecvLine(QByteArray &line, int timeoutMs);
    void TakeAvailable();
    void RecordTakenIn();
    bool DrainIntoRecorder();
    // A failed call left the port's error: one that means the device is gone
    // marks the line lost.
    void NoteFailure();

    std::unique_ptr<QSerialPort> FPort;
    std::unique_ptr<TNetworkPort> FNetwork; // instead of FPort for a network port
    QByteArray FPending;      // bytes received but not yet handed out
    char FLastTerminator = 0; // what ended the previous AT line, for CR LF pairing
    QDeadlineTimer FWhole{QDeadlineTimer::Forever}; // the end of the running receive
    const TCutCheck *FCut = nullptr;
    int FBaud = 115200;  // of the line as last set
    int FCharBits = 10;  // start, data, parity and stop bits of one character
    bool FBroken = false;     // the line reported a read error: hung up
    int FLastError = ErrNone;
    TOpenFailure FOpenFailure = TOpenFailure::Other;
    bool FATResult = false;
};
