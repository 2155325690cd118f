#include "link/exchange_log.h"

#include "ortandesk_version.h"

#include <QElapsedTimer>
#include <QMutexLocker>
#include <QSaveFile>
#include <QSysInfo>

namespace {
// What one heap block costs beyond its bytes: the array header and the
// allocator's bookkeeping.
const qsizetype kBlockOverhead = 32;
// How much room beyond its bytes a block may have and still be kept.
const qsizetype kSlack = 16;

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

TExchangeLog::TExchangeLog(qsizetype capacityBytes) : FCapacity(capacityBytes) {}

TExchangeLog::~TExchangeLog()
{
    CloseLogFile();
}

qsizetype TExchangeLog::Cost(const TLogEntry &entry)
{
    const qsizetype block = entry.Data.isEmpty() ? 0 : entry.Data.capacity() + kBlockOverhead;
    return static_cast<qsizetype>(sizeof(TLogEntry)) + block;
}

void TExchangeLog::Append(TLogKind kind, QByteArray data, TLogSource source)
{
    TLogEntry entry;
    entry.Kind = kind;
    entry.Source = source;
    // A block of its own and no larger than the bytes: a piece of a larger
    // buffer would keep all of that buffer alive.
    const bool ownsTightBlock = data.isDetached() && data.capacity() >= data.size()
                                && data.capacity() - data.size() <= kSlack;
    entry.Data = ownsTightBlock ? std::move(data) : QByteArray(data.constData(), data.size());
    // Serial and time are given under the ring's lock, so that both follow
    // the order of the entries.
    if (!FFileOpen.load(std::memory_order_acquire)) {
        Push(entry);
        return;
    }
    QMutexLocker fileLock(&FFileLock);
    Push(entry);
    if (!FFile.isOpen())
        return;
    const QByteArray line = LogEntryLine(entry).toUtf8() + '\n';
    if (FFile.write(line) != line.size() || !FFile.flush()) {
        // A full disk must not stop the device work; the ring keeps going.
        FFile.close();
        FFileOpen = false;
        TLogEntry note;
        note.Data = QStringLiteral("Запись в файл журнала прекращена: %1")
                        .arg(FFile.errorString()).toUtf8();
        Push(note);
    }
}

void TExchangeLog::Push(TLogEntry &entry)
{
    QMutexLocker lock(&FLock);
    entry.Serial = ++FLastSerial;
    entry.Ms = ProgramElapsedMs();
    FBytes += Cost(entry);
    FEntries.push_back(entry);
    while (FBytes > FCapacity && FEntries.size() > 1) {
        FBytes -= Cost(FEntries.front());
        FEntries.pop_front();
        ++FDropped;
    }
}

TLogBatch TExchangeLog::Read(quint64 afterSerial) const
{
    TLogBatch batch;
    QMutexLocker lock(&FLock);
    batch.Dropped = FDropped;
    batch.FirstSerial = FEntries.empty() ? FLastSerial + 1 : FEntries.front().Serial;
    const quint64 from = std::max(afterSerial + 1, batch.FirstSerial);
    if (from > FLastSerial)
        return batch;
    const auto begin = FEntries.begin() + static_cast<qsizetype>(from - batch.FirstSerial);
    batch.Entries.reserve(static_cast<qsizetype>(FEntries.end() - begin));
    batch.Entries.append(QVector<TLogEntry>(begin, FEntries.end()));
    return batch;
}

void TExchangeLog::Clear()
{
    std::deque<TLogEntry> gone;
    QMutexLocker lock(&FLock);
    gone.swap(FEntries);
    FBytes = 0;
    FDropped = 0;
}

qsizetype TExchangeLog::Bytes() const
{
    QMutexLocker lock(&FLock);
    return FBytes;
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
    return QStringLiteral("Журнал обмена\n"
                          "Программа: %1\n"
                          "Система: %2, %3 %4, %5\n"
                          "Запуск программы: %6\n")
        .arg(program, QSysInfo::prettyProductName(), QSysInfo::kernelType(),
             QSysInfo::kernelVersion(), QSysInfo::currentCpuArchitecture(),
             start.toOffsetFromUtc(start.offsetFromUtc()).toString(Qt::ISODateWithMs));
}

bool TExchangeLog::OpenLogFile(const QString &path, QString *error)
{
    QMutexLocker fileLock(&FFileLock);
    if (FFile.isOpen())
        FFile.close();
    FFileOpen = false;
    FFile.setFileName(path);
    if (!FFile.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
        if (error)
            *error = FFile.errorString();
        return false;
    }
    const QByteArray header = (FFile.size() > 0 ? QStringLiteral("\n") : QString()).toUtf8()
                              + Header().toUtf8() + '\n';
    if (FFile.write(header) != header.size() || !FFile.flush()) {
        if (error)
            *error = FFile.errorString();
        FFile.close();
        return false;
    }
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
        error = file.errorString();
        return false;
    }
    QByteArray content = Header().toUtf8() + '\n';
    if (batch.Dropped > 0)
        content += DroppedEntriesText(batch.Dropped).toUtf8() + '\n';
    for (const TLogEntry &entry : batch.Entries)
        content += LogEntryLine(entry).toUtf8() + '\n';
    file.write(content);
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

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

QString LogEntryText(const TLogEntry &entry)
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

QString LogEntryLine(const TLogEntry &entry)
{
    // Tabs between the fields, so that a spreadsheet takes the file apart;
    // the text itself holds none (escaped or replaced).
    return QStringLiteral("%1\t+%2\t%3\t%4")
        .arg(LogEntryTime(entry))
        .arg(entry.Ms)
        .arg(LogEntryDirection(entry), LogEntryText(entry));
}

QString DroppedEntriesText(quint64 dropped)
{
    return QStringLiteral("… старые записи удалены из памяти: %1").arg(dropped);
}
