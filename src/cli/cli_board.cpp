#include "cli/cli_board.h"

#include "cli/cli_output.h"
#include "platform/platform.h"

#include <QMutexLocker>

#include <utility>

namespace {
int TerminalWidth()
{
    const int width = TPlatform::TerminalWidth(80);
    return width > 20 ? width : 80;
}

// The countdown of the window's wait dialog: down to zero, where it stays
// (the worker's wait may go on a little longer).
QString Remaining(qint64 countMs, qint64 elapsedMs)
{
    const qint64 seconds = (std::max<qint64>(0, countMs - elapsedMs) + 999) / 1000;
    return QStringLiteral("00:%1:%2")
        .arg(seconds / 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

// Minutes do not roll over into hours: 125000 ms gives 02:05 and 3725000 ms gives 62:05.
QString Elapsed(qint64 ms)
{
    const qint64 seconds = ms / 1000;
    return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}
} // namespace

TCliBoard::TCliBoard(const QStringList &ports, const QStringList &models, bool live, bool quiet)
    : FLive(live), FQuiet(quiet), FOutputOnTerminal(live && TPlatform::IsTerminal(TPlatform::TStream::Output))
{
    for (qsizetype i = 0; i < ports.size(); ++i) {
        TRow row;
        row.Port = ports.at(i);
        row.Model = models.value(i);
        FPortWidth = std::max(FPortWidth, int(row.Port.size()));
        FModelWidth = std::max(FModelWidth, int(row.Model.size()));
        FRows << row;
    }
}

QString TCliBoard::RowText(const TRow &row) const
{
    const int width = TerminalWidth() - 1;
    QString text = row.Port.leftJustified(FPortWidth) + QLatin1Char(' ') + row.Model.leftJustified(FModelWidth);
    // While the port waits for its banner the worker's stage ("Установка
    // связи с устройством...") says nothing the technician can act on: the
    // line asks for the restart with the time left, as the window's dialog
    // does, and gives nothing else its room (there is no serial number yet,
    // and the time left stands for the time elapsed).
    if (!row.Prompt.isEmpty()) {
        text += QLatin1Char(' ');
        if (row.PromptMs > 0) {
            const QString left = Remaining(row.PromptMs, row.PromptClock.elapsed());
            const QString full = row.Prompt + QStringLiteral(" Ожидание перезагрузки: ") + left;
            // On a narrow terminal the time comes first, so that cutting the
            // line cuts the request's end rather than the count.
            text += text.size() + full.size() <= width ? full : left + QLatin1Char(' ') + row.Prompt;
        } else {
            text += row.Prompt;
        }
        // The last device's result too, where it fits whole.
        if (!row.Result.isEmpty() && text.size() + 3 + row.Result.size() <= width)
            text += QStringLiteral(" | ") + row.Result;
        if (text.size() > width)
            text = text.left(width - 1) + QStringLiteral("…");
        return text;
    }
    text += QStringLiteral(" S/N ") + (row.Serial.isEmpty() ? QStringLiteral("-") : row.Serial);
    if (row.Clock.isValid())
        text += QLatin1Char(' ') + Elapsed(row.FinalMs >= 0 ? row.FinalMs : row.Clock.elapsed());
    if (row.Maximum > 0)
        text += QStringLiteral(" %1/%2").arg(row.Position).arg(row.Maximum);
    if (!row.Stage.isEmpty())
        text += QLatin1Char(' ') + row.Stage;
    if (!row.Result.isEmpty())
        text += QStringLiteral(" | ") + row.Result;
    // A line that wrapped would shift every line below it.
    if (text.size() > width)
        text = text.left(width - 1) + QStringLiteral("…");
    return text;
}

void TCliBoard::DrawAllLocked()
{
    if (!FLive || FClosed)
        return;
    QString text;
    if (FDrawn)
        text += QStringLiteral("\x1b[%1A").arg(FRows.size());
    for (const TRow &row : FRows)
        text += QStringLiteral("\r\x1b[K") + RowText(row) + QLatin1Char('\n');
    PrintError(text);
    FDrawn = true;
}

void TCliBoard::DrawRowLocked(int row)
{
    if (!FLive || FClosed)
        return;
    if (!FDrawn) {
        DrawAllLocked();
        return;
    }
    const int up = int(FRows.size()) - row;
    PrintError(QStringLiteral("\x1b[%1A\r\x1b[K").arg(up) + RowText(FRows.at(row))
               + QStringLiteral("\x1b[%1B\r").arg(up));
}

void TCliBoard::PrintAboveLocked(const QString &text, bool error)
{
    const bool sharesTerminal = FDrawn && !FClosed && (error || FOutputOnTerminal);
    if (sharesTerminal)
        PrintError(QStringLiteral("\x1b[%1A\r\x1b[J").arg(FRows.size()));
    if (error)
        PrintError(text);
    else
        PrintOutput(text);
    if (sharesTerminal) {
        FDrawn = false;
        DrawAllLocked();
    }
}

void TCliBoard::StartTurn(int row)
{
    QMutexLocker lock(&FLock);
    TRow &r = FRows[row];
    r.Serial.clear();
    r.Stage.clear();
    r.Position = r.Maximum = 0;
    r.Prompt.clear();
    r.Clock.start();
    r.FinalMs = -1;
    DrawRowLocked(row);
}

void TCliBoard::Progress(int row, int position, int maximum, const QString &stage)
{
    QMutexLocker lock(&FLock);
    FRows[row].Stage = stage;
    FRows[row].Position = position;
    FRows[row].Maximum = maximum;
    DrawRowLocked(row);
}

void TCliBoard::Device(int row, const QString &serial)
{
    QMutexLocker lock(&FLock);
    FRows[row].Serial = serial;
    DrawRowLocked(row);
}

void TCliBoard::Result(int row, const QString &text)
{
    QMutexLocker lock(&FLock);
    TRow &r = FRows[row];
    r.Result = text;
    r.Stage.clear();
    r.Prompt.clear();
    r.Position = r.Maximum = 0;
    if (r.Clock.isValid())
        r.FinalMs = r.Clock.elapsed();
    DrawRowLocked(row);
}

void TCliBoard::Prompt(int row, const QString &text, int seconds)
{
    QMutexLocker lock(&FLock);
    if (FLive) {
        if (!std::exchange(FPromptExplained, true))
            PrintAboveLocked(QStringLiteral("Перезагрузите каждое устройство, строка порта которого ниже просит "
                                            "об этом, пока идет отсчет.\n"),
                             true);
        FRows[row].Prompt = text;
        FRows[row].PromptClock.start();
        FRows[row].PromptMs = seconds * 1000LL;
        DrawRowLocked(row);
    } else if (!FQuiet) {
        PrintError(FRows.at(row).Port + QStringLiteral(": ") + text + QLatin1Char('\n'));
    }
}

void TCliBoard::EndPrompt(int row)
{
    QMutexLocker lock(&FLock);
    if (FRows.at(row).Prompt.isEmpty())
        return;
    FRows[row].Prompt.clear();
    DrawRowLocked(row);
}

void TCliBoard::Close(const QString &text, bool error)
{
    QMutexLocker lock(&FLock);
    // The cursor is below the lines already.
    FClosed = true;
    if (error)
        PrintError(text);
    else
        PrintOutput(text);
}

void TCliBoard::Output(const QString &text)
{
    QMutexLocker lock(&FLock);
    PrintAboveLocked(text, false);
}

void TCliBoard::Error(const QString &text)
{
    QMutexLocker lock(&FLock);
    PrintAboveLocked(text, true);
}

void TCliBoard::Tick()
{
    QMutexLocker lock(&FLock);
    // The block first appears when a row reports something; a tick before that draws nothing.
    if (FDrawn)
        DrawAllLocked();
}
