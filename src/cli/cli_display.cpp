/*
 * Turns a worker's link state into what the user sees. Status and progress calls store their
 * values and go through one drawing routine, which either rewrites a single terminal line or
 * passes the values to a row of a shared board. Messages and restart prompts take the same two
 * routes. The help functions at the end stand apart from this state.
 */
#include "cli/cli_display.h"

#include "cli/cli_board.h"

#include <QCommandLineParser>

#include <cstdlib>
#include <utility>

void TCliDisplay::ShowStatus()
{
    FStatus = FLink ? FLink->StatusText() : QString();
    Draw();
}

void TCliDisplay::ShowProgress()
{
    if (!FLink)
        return;
    FMaximum = FLink->FProgressMax;
    // Keeping the position within the maximum keeps the bar's padding in Draw from going negative.
    FPosition = std::min<int>(FLink->FProgressPosition, FMaximum);
    Draw();
}

void TCliDisplay::StepProgress()
{
    if (FPosition < FMaximum)
        ++FPosition;
    Draw();
}

void TCliDisplay::Draw()
{
    if (!FShowProgress || FQuiet)
        return;
    if (FBoard) {
        FBoard->Progress(FRow, FPosition, FMaximum, FStatus);
        return;
    }
    const int width = 20;
    QString bar;
    if (FMaximum == 0) {
        // Activity without a known end, as the window's bar shows it.
        static const char turns[] = "|/-\\";
        bar = QStringLiteral("[%1]").arg(QString(width, QLatin1Char(' ')));
        // The mark moves through the 20 cells between the brackets: at turn 25 it is "/" at index
        // 6.
        bar[1 + FTurn % width] = QLatin1Char(turns[FTurn % 4]);
        ++FTurn;
    } else {
        // Integer division rounds down: 3 of 8 fills 7 of 20 cells, and the bar is full only at
        // the maximum.
        const int filled = width * FPosition / FMaximum;
        bar = QStringLiteral("[%1%2] %3/%4")
                  .arg(QString(filled, QLatin1Char('#')), QString(width - filled, QLatin1Char(' ')))
                  .arg(FPosition)
                  .arg(FMaximum);
    }
    PrintError(QStringLiteral("\r\x1b[K") + bar + QLatin1Char(' ') + FStatus);
    FDrawn = true;
}

void TCliDisplay::ClearLine()
{
    if (FDrawn && !FBoard)
        PrintError(QStringLiteral("\r\x1b[K"));
    FDrawn = false;
}

void TCliDisplay::ShowDevice(const QString &serial)
{
    if (FBoard)
        FBoard->Device(FRow, serial);
}

void TCliDisplay::BannerWaitBegins()
{
    if (FBannerWaitListener)
        FBannerWaitListener();
    if (FPrompt.isEmpty())
        return;
    // Taking the prompt out shows it once; a later wait stays silent unless a new one is set.
    const QString prompt = std::exchange(FPrompt, QString());
    if (FBoard)
        FBoard->Prompt(FRow, prompt, FPromptSeconds);
    else
        Message(prompt);
}

void TCliDisplay::BannerWaitEnded()
{
    if (FBoard)
        FBoard->EndPrompt(FRow);
}

void TCliDisplay::Notice(const QString &text)
{
    if (FBoard)
        FBoard->Result(FRow, text);
    else
        Message(text);
}

void TCliDisplay::Message(const QString &text)
{
    if (FBoard) {
        // Zero seconds shows the text without a countdown.
        FBoard->Prompt(FRow, text, 0);
        return;
    }
    if (FQuiet)
        return;
    // Without this the message would be appended to the progress line.
    ClearLine();
    PrintError(text + QLatin1Char('\n'));
}

void AddCliHelpOption(QCommandLineParser &parser)
{
    parser.addOption({{QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Показать эту справку.")});
}

void ShowCliHelp(const QCommandLineParser &parser)
{
    // Qt's headings stay English whatever the descriptions are.
    QString text = parser.helpText();
    text.replace(QStringLiteral("Usage:"), QStringLiteral("Использование:"));
    text.replace(QStringLiteral("Options:"), QStringLiteral("Параметры:"));
    text.replace(QStringLiteral("Arguments:"), QStringLiteral("Аргументы:"));
    text.replace(QStringLiteral("[options]"), QStringLiteral("[параметры]"));
    PrintOutput(text);
    // Does not return, and the callers' local objects are not destroyed.
    std::exit(0);
}
