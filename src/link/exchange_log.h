#pragma once

#include "link/log_ring.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QFile>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVector>

#include <atomic>

// The most memory the log's entries may take; beyond it the oldest go.
const qsizetype kExchangeLogBytes = 8 * 1024 * 1024;

enum class TLogKind : quint8 {
    Event,         // the port opened or closed, the line set
    Status,        // a status text the program showed
    SentText,      // AT traffic, one line with its line end
    ReceivedText,
    SentFrame,     // binary traffic (the switch's frames), one block or chunk
    ReceivedFrame,
};

// Which part of the work an entry belongs to: a read, write or test
// sequence, or the link watch that keeps a read device awake with "AT" once
// a second (which a reader of the log may want out of sight).
enum class TLogSource : quint8 { Work, LinkWatch };

struct TLogEntry
{
    quint64 Serial = 0; // 1, 2, ... in the order of recording
    qint64 Ms = 0;      // since the program started, on a monotonic clock
    TLogKind Kind = TLogKind::Event;
    TLogSource Source = TLogSource::Work;
    QByteArray Data;    // the bytes, secrets blanked; text in UTF-8
    QString Port;       // the port it was said on, where one log serves several
    bool Cut = false;   // larger than the whole log: only its beginning is held
};

// What the log holds after a given entry, read in one go.
struct TLogBatch
{
    QVector<TLogEntry> Entries; // oldest first
    quint64 FirstSerial = 1;    // the oldest entry held (the next one when empty)
    quint64 Dropped = 0;        // entries dropped for room since the last clearing
};

// Everything said on the line and shown in the status bar, timestamped:
// one preallocated ring of `capacityBytes` holding the entries' bytes, and
// optionally a file that receives every entry as it is recorded. Any thread
// appends (several links may share one log); the lock is held only to
// number an entry and copy its bytes in, so that recording costs about what
// the copy costs. Readers take batches. Secrets are blanked before entries
// get here.
class TExchangeLog
{
public:
    explicit TExchangeLog(qsizetype capacityBytes = kExchangeLogBytes);
    ~TExchangeLog();
    TExchangeLog(const TExchangeLog &) = delete;
    TExchangeLog &operator=(const TExchangeLog &) = delete;

    // `channel` (from AddChannel) names the port the entry was said on.
    void Append(TLogKind kind, QByteArrayView data, TLogSource source = TLogSource::Work,
                quint16 channel = 0);
    void AppendText(TLogKind kind, const QString &text, quint16 channel = 0)
    {
        Append(kind, text.toUtf8(), TLogSource::Work, channel);
    }
    // The channel under which a link records what is said on `port`, for a
    // log that serves several links; 0, the default, names no port.
    quint16 AddChannel(const QString &port);

    // The entries after `afterSerial` (0: all of them).
    TLogBatch Read(quint64 afterSerial = 0) const;
    void Clear();
    qsizetype Bytes() const;
    quint64 Dropped() const;

    // Appends every entry from now on to the file at `path`, each flushed as
    // it is written, after a header; false (and no file) when it cannot be
    // opened. For ORTANDESK_LOG_FILE and a command line's log option.
    bool OpenLogFile(const QString &path, QString *error = nullptr);
    void CloseLogFile();

    // The program's name and version, for the headers.
    void SetProgram(const QString &program);
    // The header of a log file or a saved log: program, system, start time.
    QString Header() const;
    // Writes the header and the entries held now to `path` (UTF-8);
    // false with `error` set when the file cannot be written.
    bool SaveTo(const QString &path, QString &error) const;

    // The memory an entry counts for against the bound.
    static qsizetype Cost(const TLogEntry &entry);

private:
    TLogRecordHead Push(TLogKind kind, TLogSource source, quint16 channel, QByteArrayView data);

    mutable QMutex FLock; // guards the ring; held only to number and copy bytes
    TLogRing FRing;
    quint64 FDropped = 0;
    QStringList FChannels;
    QString FProgram;

    QMutex FFileLock; // keeps the file's order that of the ring
    QFile FFile;
    std::atomic<bool> FFileOpen{false};
};

// The wall-clock time at which the program started; entries' times count
// from it.
QDateTime ProgramStartTime();
// Milliseconds since then, on a monotonic clock.
qint64 ProgramElapsedMs();

// How an entry reads: its time of day, its direction ("→" sent, "←"
// received, empty otherwise) and its text (line ends and other control
// bytes as escapes such as \r and \n, frames as hex bytes).
QString LogEntryTime(const TLogEntry &entry);
QString LogEntryDirection(const TLogEntry &entry);
QString LogEntryText(const TLogEntry &entry);
// One line of a log file: time, milliseconds since the start, direction and
// text, separated by tabs.
QString LogEntryLine(const TLogEntry &entry);
// The note that stands for the entries the bound has dropped.
QString DroppedEntriesText(quint64 dropped);
