#pragma once

#include "cli/cli_output.h"
#include "link/serial_link.h"

#include <QString>
#include <functional>

class QCommandLineParser;
class TCliBoard;

// How the command line shows the workers' progress and statuses: on a
// terminal one line on the standard error, redrawn in place; otherwise (or
// when quiet) nothing, so that only results are printed. One port among
// several shows its line on a board instead.
class TCliDisplay : public TLinkDisplay
{
public:
    explicit TCliDisplay(bool showProgress) : FShowProgress(showProgress) {}
    // One port's line of `board` (which draws it only on a terminal).
    TCliDisplay(TCliBoard &board, int row) : FShowProgress(true), FBoard(&board), FRow(row) {}
    void SetLink(TSerialLink *link) { FLink = link; }

    void ShowStatus() override;
    void ShowProgress() override;
    void StepProgress() override;

    // A message on a line of its own (a prompt to the user), unless quiet.
    void Message(const QString &text);
    // A worker's banner wait has the port open (TLinkWorker::BannerWaitBegins):
    // the prompt set by PromptAtBannerWait is shown.
    void BannerWaitBegins();
    // The banner wait is over: a board's line stops asking for the restart.
    void BannerWaitEnded();
    // What the user is to learn of a turn that does not end it (a bench's
    // device seen again): a message, or the port's result on a board.
    void Notice(const QString &text);
    // `text` is shown as a message once the next banner wait has the port
    // open, so that nobody restarts a device the program cannot hear yet
    // (or on a port that does not open); empty: none.
    // A board counts `seconds` down beside it, as the window's wait dialog,
    // and shows `onBoard` instead where it is given.
    void PromptAtBannerWait(const QString &text, int seconds = 0, const QString &onBoard = QString())
    {
        FPrompt = FBoard && !onBoard.isEmpty() ? onBoard : text;
        FPromptSeconds = seconds;
    }
    // `listener` hears (on the main thread) each banner wait that has the
    // port open and is about to listen; empty: none.
    void OnBannerWait(std::function<void()> listener) { FBannerWaitListener = std::move(listener); }
    // Clears the progress line, so that what follows starts on a clean line.
    void ClearLine();
    void SetQuiet(bool quiet) { FQuiet = quiet; }
    // The serial number of the device read, for a board's line.
    void ShowDevice(const QString &serial);

private:
    void Draw();

    const bool FShowProgress;
    bool FQuiet = false;
    TCliBoard *const FBoard = nullptr;
    const int FRow = 0;
    TSerialLink *FLink = nullptr;
    QString FPrompt;
    int FPromptSeconds = 0;
    std::function<void()> FBannerWaitListener;
    QString FStatus;
    int FMaximum = 0;
    int FPosition = 0;
    int FTurn = 0;
    bool FDrawn = false;
};

// The help option of a command, described in Russian as every other text
// of the program (Qt's own description is English), and the help it shows:
// printed, then the program ends successfully.
void AddCliHelpOption(QCommandLineParser &parser);
[[noreturn]] void ShowCliHelp(const QCommandLineParser &parser);
