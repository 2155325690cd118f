/*
 * Records timestamped entries in a bounded ring in memory, copies them to a log file while one is
 * open, and turns them into lines of text. An entry comes in through Append, gets its serial and
 * time in Push and goes out through Read as a decoded copy; SaveTo formats such a batch with the
 * same LogEntryLine the open file uses. FLock guards the ring, the drop count, the channel names
 * and the program name; FFileLock guards the file. Where both are needed FFileLock is taken first,
 * since the opposite order could deadlock.
 */
#include "link/exchange_log.h"

#include "ortandesk_version.h"
#include "platform/system_error_text.h"

#include <QElapsedTimer>
#include <QMutexLocker>
#include <QSaveFile>
#include <QSysInfo>

namespace {
// Pairs the wall clock with a monotonic timer taken at the same moment: Start is initialised
// before the constructor's body starts the timer. An entry then needs to hold only its
// milliseconds.
struct TProgramClock
{
    TProgramClock() { Elapsed.start(); }
    QDateTime Start = QDateTime::currentDateTime();
    QElapsedTimer Elapsed;
};

const TProgramClock &ProgramClock()
{
    static const TProgramClock clock;
    return clock;
}

// Started as the program loads, not at its first use.
const TProgramClock &gProgramClock = ProgramClock();

QString ByteEscape(uchar c)
{
    return QStringLiteral("\\x") + QString::number(c, 16).toUpper().rightJustified(2, QLatin1Char('0'));
}

// A run of bytes from 0x80 up is decoded as a whole. If it is not valid UTF-8, only its first byte
// is escaped and the rest is tried again: FF D0 9F gives \xFF and then "П".
QString EscapedLine(const QByteArray &bytes)
{
    QString shown;
    shown.reserve(bytes.size() + 8);
    for (qsizetype at = 0; at < bytes.size(); ++at) {
        const auto c = static_cast<uchar>(bytes.at(at));
        if (c >= 0x80) {
            // A device's UTF-8 text (an operator name, say) stays readable;
            // anything else shows byte by byte.
            qsizetype end = at;
            while (end < bytes.size() && static_cast<uchar>(bytes.at(end)) >= 0x80)
                ++end;
            const QString decoded = QString::fromUtf8(bytes.constData() + at, end - at);
            if (!decoded.contains(QChar::ReplacementCharacter)) {
                shown += decoded;
                // One short of the run's end, as the loop's own ++at makes the last step.
                at = end - 1;
                continue;
            }
            shown += ByteEscape(c);
        } else if (c == '\r') {
            shown += QLatin1String("\\r");
        } else if (c == '\n') {
            shown += QLatin1String("\\n");
        } else if (c == '\t') {
            shown += QLatin1String("\\t");
        } else if (c == '\\') {
            // Doubled, so that a backslash the device sent followed by "r" cannot be mistaken for
            // an escaped carriage return.
            shown += QLatin1String("\\\\");
        } else if (c < 0x20 || c == 0x7F) {
            shown += ByteEscape(c);
        } else {
            shown += QLatin1Char(static_cast<char>(c));
        }
    }
    return shown;
}

// Program texts keep to one line in a file.
QString OneLine(const QByteArray &utf8)
{
    QString text = QString::fromUtf8(utf8);
    for (QChar &c : text) {
        if (c.unicode() < 0x20)
            c = QLatin1Char(' ');
    }
    return text;
}
} // namespace

QDateTime ProgramStartTime()
{
    return ProgramClock().Start;
}

qint64 ProgramElapsedMs()
{
    return ProgramClock().Elapsed.elapsed();
}

TExchangeLog::TExchangeLog(qsizetype capacityBytes) : FRing(capacityBytes) {}

TExchangeLog::~TExchangeLog()
{
    CloseLogFile();
}

qsizetype TExchangeLog::Cost(const TLogEntry &entry)
{
    return TLogRing::RecordSize(entry.Data.size());
}

// A channel is the port's place in the list plus one, which leaves 0 for "no port": the first port
// gets 1, the second 2, and a port added again gets its old number. Names are only ever appended,
// so numbers given out stay valid.
quint16 TExchangeLog::AddChannel(const QString &port)
{
    QMutexLocker lock(&FLock);
    const qsizetype known = FChannels.indexOf(port);
    if (known >= 0)
        return quint16(known + 1);
    FChannels << port;
    return quint16(FChannels.size());
}

void TExchangeLog::Append(TLogKind kind, QByteArrayView data, TLogSource source, quint16 channel)
{
    if (!FFileOpen.load(std::memory_order_acquire)) {
        Push(kind, source, channel, data);
        return;
    }
    // The file's lock is taken first, so that the file's order is the
    // ring's.
    QMutexLocker fileLock(&FFileLock);
    const TLogRecordHead head = Push(kind, source, channel, data);
    // The file may have been closed between the unlocked look at FFileOpen and the taking of the
    // lock. The entry is in the ring by then, so nothing more is due.
    if (!FFile.isOpen())
        return;
    // Built from `data`, not read back from the ring, so the file gets the whole entry even where
    // the ring holds only its beginning.
    TLogEntry entry;
    entry.Serial = head.Serial;
    entry.Ms = head.Ms;
    entry.Kind = kind;
    entry.Source = source;
    entry.Data = data.toByteArray();
    if (channel > 0) {
        QMutexLocker lock(&FLock);
        entry.Port = FChannels.value(channel - 1);
    }
    const QByteArray line = LogEntryLine(entry).toUtf8() + '\n';
    if (FFile.write(line) != line.size() || !FFile.flush()) {
        // A full disk must not stop the device work; the ring keeps going.
        FFile.close();
        FFileOpen = false;
        Push(TLogKind::Event, TLogSource::Work, 0,
             QStringLiteral("Запись в файл журнала прекращена: %1").arg(SystemErrorText(FFile.errorString())).toUtf8());
    }
}

TLogRecordHead TExchangeLog::Push(TLogKind kind, TLogSource source, quint16 channel, QByteArrayView data)
{
    TLogRecordHead head;
    head.Kind = quint8(kind);
    head.Source = quint8(source);
    head.Channel = channel;
    QMutexLocker lock(&FLock);
    // Serial and time are given under the lock, so that both follow the
    // order of the entries.
    head.Serial = FRing.LastSerial() + 1;
    head.Ms = ProgramElapsedMs();
    FDropped += FRing.Push(head, data);
    return head;
}

// Under the lock only raw records are copied; decoding them into entries, with its allocations,
// comes after, so that recording threads wait little.
TLogBatch TExchangeLog::Read(quint64 afterSerial) const
{
    TLogBatch batch;
    QByteArray copied;
    QStringList channels;
    qsizetype size = 0;
    for (;;) {
        {
            QMutexLocker lock(&FLock);
            // The size needed comes back even when the buffer is too small. The first pass, with
            // an empty buffer, thus only measures, and ends the loop at once if there is nothing
            // to copy.
            size = FRing.CopyAfter(afterSerial, copied.data(), copied.size());
            if (size <= copied.size()) {
                batch.Dropped = FDropped;
                batch.FirstSerial = FRing.FirstSerial();
                channels = FChannels;
                break;
            }
        }
        // Room is made without the lock; the ring may have grown meanwhile.
        copied.resize(size + size / 4 + 4096);
    }
    const QByteArrayView records(copied.constData(), size);
    qsizetype count = 0;
    TLogRing::ForEach(records, [&count](const TLogRecordHead &, QByteArrayView) { ++count; });
    batch.Entries.reserve(count);
    TLogRing::ForEach(records, [&](const TLogRecordHead &head, QByteArrayView bytes) {
        TLogEntry entry;
        entry.Serial = head.Serial;
        entry.Ms = head.Ms;
        entry.Kind = static_cast<TLogKind>(head.Kind);
        entry.Source = static_cast<TLogSource>(head.Source);
        entry.Data = bytes.toByteArray();
        entry.Cut = head.Length < head.Full;
        if (head.Channel > 0)
            entry.Port = channels.value(head.Channel - 1);
        batch.Entries.append(std::move(entry));
    });
    return batch;
}

// The channel names stay, because links go on recording under the numbers they hold. An open log
// file is not touched.
void TExchangeLog::Clear()
{
    QMutexLocker lock(&FLock);
    FRing.Clear();
    FDropped = 0;
}

qsizetype TExchangeLog::Bytes() const
{
    QMutexLocker lock(&FLock);
    return FRing.Bytes();
}

quint64 TExchangeLog::Dropped() const
{
    QMutexLocker lock(&FLock);
    return FDropped;
}

void TExchangeLog::SetProgram(const QString &program)
{
    QMutexLocker lock(&FLock);
    FProgram = program;
}

QString TExchangeLog::Header() const
{
    QString program;
    {
        QMutexLocker lock(&FLock);
        program = FProgram.isEmpty() ? QStringLiteral("OrtanDesk %1").arg(QLatin1String(kOrtanDeskVersion))
                                      : FProgram;
    }
    const QDateTime start = ProgramStartTime();
    // One arg() call fills in all the values, so a "%2" inside a program name is not taken for a
    // place to fill. The start time is given its UTC offset explicitly, as the ISO text of a plain
    // local time shows none.
    return QStringLiteral("Журнал обмена\n"
                          "Программа: %1\n"
                          "Система: %2, %3 %4, %5\n"
                          "Запуск программы: %6\n")
        .arg(program, QSysInfo::prettyProductName(), QSysInfo::kernelType(),
             QSysInfo::kernelVersion(), QSysInfo::currentCpuArchitecture(),
             start.toOffsetFromUtc(start.offsetFromUtc()).toString(Qt::ISODateWithMs));
}

// Replaces a file opened earlier. Entries already in the ring are not written to the new one, and
// `error` may be null.
bool TExchangeLog::OpenLogFile(const QString &path, QString *error)
{
    QMutexLocker fileLock(&FFileLock);
    if (FFile.isOpen())
        FFile.close();
    FFileOpen = false;
    FFile.setFileName(path);
    if (!FFile.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        if (error)
            *error = SystemErrorText(FFile.errorString());
        return false;
    }
    const QByteArray header = (FFile.size() > 0 ? QStringLiteral("\n") : QString()).toUtf8()
                              + Header().toUtf8() + '\n';
    if (FFile.write(header) != header.size() || !FFile.flush()) {
        if (error)
            *error = SystemErrorText(FFile.errorString());
        FFile.close();
        return false;
    }
    // Set only once the header is written; until then Append records to the ring alone, so no
    // entry can precede the header.
    FFileOpen = true;
    return true;
}

void TExchangeLog::CloseLogFile()
{
    QMutexLocker fileLock(&FFileLock);
    FFileOpen = false;
    if (FFile.isOpen())
        FFile.close();
}

bool TExchangeLog::SaveTo(const QString &path, QString &error) const
{
    const TLogBatch batch = Read();
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        error = SystemErrorText(file.errorString());
        return false;
    }
    QByteArray content = Header().toUtf8() + '\n';
    if (batch.Dropped > 0)
        content += DroppedEntriesText(batch.Dropped).toUtf8() + '\n';
    for (const TLogEntry &entry : batch.Entries)
        content += LogEntryLine(entry).toUtf8() + '\n';
    file.write(content);
    // QSaveFile remembers a failed write and makes commit() fail, so this one check covers write()
    // too. Until the commit succeeds, a file already at `path` keeps its old content.
    if (!file.commit()) {
        error = SystemErrorText(file.errorString());
        return false;
    }
    return true;
}

// Counted from the start time, so setting the system clock during a run does not disturb the order
// of times. Only the time of day shows: a start at 23:59:59.500 with Ms 1000 gives 00:00:00.500.
QString LogEntryTime(const TLogEntry &entry)
{
    return ProgramStartTime().addMSecs(entry.Ms).toString(QStringLiteral("HH:mm:ss.zzz"));
}

QString LogEntryDirection(const TLogEntry &entry)
{
    switch (entry.Kind) {
    case TLogKind::SentText:
    case TLogKind::SentFrame:
        return QStringLiteral("→");
    case TLogKind::ReceivedText:
    case TLogKind::ReceivedFrame:
        return QStringLiteral("←");
    default:
        return QString();
    }
}

namespace {
QString WholeEntryText(const TLogEntry &entry)
{
    switch (entry.Kind) {
    case TLogKind::SentText:
    case TLogKind::ReceivedText:
        return EscapedLine(entry.Data);
    case TLogKind::SentFrame:
    case TLogKind::ReceivedFrame:
        return QString::fromLatin1(entry.Data.toHex(' ').toUpper());
    case TLogKind::Status:
        return QStringLiteral("Состояние: ") + OneLine(entry.Data);
    case TLogKind::Event:
        break;
    }
    return OneLine(entry.Data);
}
} // namespace

QString LogEntryText(const TLogEntry &entry)
{
    return entry.Cut ? WholeEntryText(entry) + QStringLiteral(" …") : WholeEntryText(entry);
}

// Without a port a line has four fields, with one five. An event's direction is empty but its tab
// remains, which keeps the text in the same column.
QString LogEntryLine(const TLogEntry &entry)
{
    // Tabs between the fields, so that a spreadsheet takes the file apart;
    // the text itself holds none (escaped or replaced). A log of several
    // ports names each entry's port after the time.
    const QString time = QStringLiteral("%1\t+%2").arg(LogEntryTime(entry)).arg(entry.Ms);
    const QString said = LogEntryDirection(entry) + QLatin1Char('\t') + LogEntryText(entry);
    if (entry.Port.isEmpty())
        return time + QLatin1Char('\t') + said;
    return time + QLatin1Char('\t') + entry.Port + QLatin1Char('\t') + said;
}

QString DroppedEntriesText(quint64 dropped)
{
    return QStringLiteral("… старые записи удалены из памяти: %1").arg(dropped);
}
