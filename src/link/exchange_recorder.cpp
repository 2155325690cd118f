#include "link/exchange_recorder.h"

#include "link/secret_table.h"

#include <cstring>

namespace {
// A line longer than this (noise without line ends) is recorded in pieces.
const qsizetype kLongestLine = 4096;

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

qsizetype LineEnd(const QByteArray &text)
{
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (IsLineEnd(text.at(at)))
            return at;
    }
    return -1;
}
} // namespace

void TTextLines::Feed(const QByteArray &bytes, const TRecord &record)
{
    qsizetype from = 0;
    if (FSkipSecret) {
        // The rest of a secret whose line was cut for its length: its "***"
        // stands already.
        from = LineEnd(bytes);
        if (from < 0)
            return;
        FSkipSecret = false;
    }
    FLine.append(bytes.constData() + from, bytes.size() - from);
    for (;;) {
        // A line ends with all the line ends that follow it (the empty lines
        // of an AT answer go with the line before), so it is over only when
        // something else comes.
        const qsizetype end = LineEnd(FLine);
        if (end < 0)
            break;
        qsizetype next = end;
        while (next < FLine.size() && IsLineEnd(FLine.at(next)))
            ++next;
        if (next == FLine.size())
            break;
        EmitLine(next, true, record);
        FLine.remove(0, next);
    }
    if (FLine.size() > kLongestLine) {
        bool open = false;
        TSecretTable::Blank(FLine, &open);
        EmitLine(FLine.size(), true, record);
        FLine.clear();
        FSkipSecret = open;
    }
}

void TTextLines::Flush(const TRecord &record)
{
    if (FLine.size() > FShownRaw)
        EmitLine(FLine.size(), false, record);
}

void TTextLines::Finish(const TRecord &record)
{
    bool open = false;
    if (!FLine.isEmpty())
        TSecretTable::Blank(FLine, &open);
    Flush(record);
    FLine.clear();
    FShown.resize(0);
    FShownRaw = 0;
    // Should the line's secret go on after all, its rest is not recorded.
    FSkipSecret = FSkipSecret || open;
}

void TTextLines::Reset()
{
    FLine.clear();
    FShown.resize(0);
    FShownRaw = 0;
    FSkipSecret = false;
}

void TTextLines::EmitLine(qsizetype length, bool ended, const TRecord &record)
{
    // All of the line recorded already: nothing to blank again.
    if (length <= FShownRaw) {
        if (ended) {
            FShown.resize(0);
            FShownRaw = 0;
        }
        return;
    }
    // Without a secret the line is recorded from where it lies, copied only
    // into the log: no allocation for the common line.
    const QByteArray blanked = TSecretTable::Blank(QByteArray::fromRawData(FLine.constData(), length));
    // What was recorded of the line before is a beginning of the whole line
    // blanked; should blanking the whole have changed that beginning, the
    // whole line is recorded again rather than anything of a secret.
    QByteArrayView piece(blanked);
    if (!FShown.isEmpty() && piece.startsWith(FShown))
        piece = piece.sliced(FShown.size());
    if (!piece.isEmpty())
        record(piece);
    if (ended) {
        FShown.resize(0);
        FShownRaw = 0;
    } else {
        // Kept beyond FLine's changes: a copy, into the room it had.
        FShown.resize(blanked.size());
        memcpy(FShown.data(), blanked.constData(), size_t(blanked.size()));
        FShownRaw = length;
    }
}

void TExchangeRecorder::SetTraffic(TTraffic traffic)
{
    if (traffic == FTraffic)
        return;
    FinishText();
    FTraffic = traffic;
}

void TExchangeRecorder::Opened(const QString &port)
{
    FinishText();
    FReceivedLines.Reset();
    FPort = port;
    Event(QStringLiteral("Порт %1 открыт").arg(port));
}

void TExchangeRecorder::OpenFailed(const QString &port, const QString &reason)
{
    FinishText();
    Event(QStringLiteral("Порт %1 не открыт: %2").arg(port, reason));
}

void TExchangeRecorder::Closed()
{
    FinishText();
    FReceivedLines.Reset();
    Event(QStringLiteral("Порт %1 закрыт").arg(FPort));
}

void TExchangeRecorder::LineSet(int baud, int bits, char parity, int stopBits, bool applied)
{
    Flush();
    const QString line = QStringLiteral("%1 бод, %2%3%4")
                             .arg(baud)
                             .arg(bits)
                             .arg(QChar::fromLatin1(parity).toUpper())
                             .arg(stopBits);
    Event(applied ? QStringLiteral("Линия: ") + line
                  : QStringLiteral("Линия не установлена: ") + line);
}

void TExchangeRecorder::LineLeftToServer(int baud, int bits, char parity, int stopBits)
{
    Flush();
    Event(QStringLiteral("Линия задаётся сервером, не установлена: %1 бод, %2%3%4")
              .arg(baud)
              .arg(bits)
              .arg(QChar::fromLatin1(parity).toUpper())
              .arg(stopBits));
}

void TExchangeRecorder::Telnet(const QString &text)
{
    Flush();
    Event(QStringLiteral("Telnet ") + text);
}

void TExchangeRecorder::ServerRefused(const QString &port, const QString &said)
{
    FinishText();
    Event(said.isEmpty()
              ? QStringLiteral("Сервер порта %1 сразу закрыл соединение; подключение повторяется").arg(port)
              : QStringLiteral("Порт %1 занят на сервере (\"%2\"); подключение повторяется").arg(port, said));
}

TTextLines::TRecord TExchangeRecorder::Into(TLogKind kind)
{
    return [this, kind](QByteArrayView line) { FLog.Append(kind, line, FSource, FChannel); };
}

void TExchangeRecorder::Sent(const QByteArray &bytes)
{
    if (bytes.isEmpty())
        return;
    if (FTraffic == TTraffic::Frames) {
        FLog.Append(TLogKind::SentFrame, bytes, FSource, FChannel);
        return;
    }
    // What the device said before comes first. The program sends every
    // command whole, so a block is blanked as it stands.
    Flush();
    FLog.Append(TLogKind::SentText, TSecretTable::Blank(bytes), FSource, FChannel);
}

void TExchangeRecorder::Received(const QByteArray &bytes)
{
    if (FTraffic == TTraffic::Text)
        FReceivedLines.Feed(bytes, Into(TLogKind::ReceivedText));
    else if (!bytes.isEmpty())
        FLog.Append(TLogKind::ReceivedFrame, bytes, FSource, FChannel);
}

void TExchangeRecorder::Flush()
{
    FReceivedLines.Flush(Into(TLogKind::ReceivedText));
}

void TExchangeRecorder::FinishText()
{
    FReceivedLines.Finish(Into(TLogKind::ReceivedText));
}

void TExchangeRecorder::Event(const QString &text)
{
    FLog.Append(TLogKind::Event, text.toUtf8(), FSource, FChannel);
}
