#pragma once

#include "link/exchange_log.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

// Text that arrives in chunks, cut into lines (each with its line ends) and
// blanked a whole line at a time, so that a secret split between two chunks
// is blanked all the same. A line may be recorded before it has ended (so
// that nothing said later is recorded ahead of it); its rest follows when
// it comes, still blanked as part of the whole line.
class TTextLines
{
public:
    // Gets the bytes to record; they are valid only during the call.
    using TRecord = std::function<void(QByteArrayView)>;

    void Feed(const QByteArray &bytes, const TRecord &record);
    // Records what has come of the current line; more of it may follow.
    void Flush(const TRecord &record);
    // Records what has come of the current line; what follows starts a new
    // line (but the rest of a secret it ended in is still left out).
    void Finish(const TRecord &record);
    // Forgets the current line: a new session on the port.
    void Reset();

private:
    // Records the first `length` bytes of FLine, as far as not yet recorded.
    void EmitLine(qsizetype length, bool ended, const TRecord &record);

    QByteArray FLine;           // the current line as received
    QByteArray FShown;          // what has been recorded of it, blanked
    qsizetype FShownRaw = 0;    // how much of FLine that was
    bool FSkipSecret = false;   // a line cut short ended inside a secret
};

// What passes through the serial port, turned into log entries: AT text the
// device sends a line at a time and what the program sends a block at a
// time, secrets blanked, binary frames as they are, and
// the port's opening, closing and line settings. Used under the link's port
// lock, by one thread at a time.
class TExchangeRecorder
{
public:
    enum class TTraffic { Text, Frames };

    explicit TExchangeRecorder(TExchangeLog &log) : FLog(log) {}

    // What the next bytes are: AT text or binary frames.
    void SetTraffic(TTraffic traffic);
    // Which part of the work the entries recorded from now on belong to.
    void SetSource(TLogSource source) { FSource = source; }
    // The port the entries are said on, in a log that serves several links.
    void SetChannel(quint16 channel) { FChannel = channel; }
    void Opened(const QString &port);
    void OpenFailed(const QString &port, const QString &reason);
    void Closed();
    void LineSet(int baud, int bits, char parity, int stopBits, bool applied);
    // A raw network port: the line is what its server set.
    void LineLeftToServer(int baud, int bits, char parity, int stopBits);
    // The Telnet negotiation with a network port's server, readable.
    void Telnet(const QString &text);
    // A network port's server refused the connection (`said`: its words,
    // if any); the port is connected again.
    void ServerRefused(const QString &port, const QString &said);
    void Sent(const QByteArray &bytes);
    void Received(const QByteArray &bytes);
    // Records a line the device has begun but not ended; called when an
    // operation on the port ends.
    void Flush();

    TExchangeLog &Log() { return FLog; }

private:
    void FinishText();
    void Event(const QString &text);
    TTextLines::TRecord Into(TLogKind kind);

    TExchangeLog &FLog;
    TTraffic FTraffic = TTraffic::Text;
    TLogSource FSource = TLogSource::Work;
    quint16 FChannel = 0;
    TTextLines FReceivedLines;
    QString FPort;
};
