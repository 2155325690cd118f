#pragma once

#include <QElapsedTimer>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QVector>

// What several ports at once show: on a terminal one line per port on the
// standard error, each redrawn in place (port, model, serial, stage,
// progress, elapsed time, last result), with results and messages printed
// above the lines; off a terminal nothing but what is printed. Every port's
// thread reports here; one lock keeps the lines and the output whole.
class TCliBoard
{
public:
    // `live`: draw the lines (the standard error is a terminal and the
    // user did not ask for quiet).
    TCliBoard(const QStringList &ports, const QStringList &models, bool live, bool quiet);

    const QString &Port(int row) const { return FRows.at(row).Port; }

    // A device's turn begins: serial, stage and progress are cleared and
    // the clock starts.
    void StartTurn(int row);
    // The worker's progress and status.
    void Progress(int row, int position, int maximum, const QString &stage);
    void Device(int row, const QString &serial);
    // The turn's end: its result stays shown until the next one ends.
    void Result(int row, const QString &text);
    // A request to restart the device, while the port listens for its
    // banner: on a terminal the port's line shows it with the time left as
    // the window's wait dialog counts it (the first one also says above the
    // lines what to do), otherwise a line of its own naming the port
    // (nothing when quiet).
    // `seconds`: the count's start (0: no count).
    void Prompt(int row, const QString &text, int seconds);
    // The banner wait is over: the line shows the worker's stage again.
    void EndPrompt(int row);

    // A whole line (or lines) to the standard output or error, printed
    // above the ports' lines when they share the terminal.
    void Output(const QString &text);
    void Error(const QString &text);
    // The last text, printed below the lines, which stay as they are and
    // are not drawn again.
    void Close(const QString &text, bool error);
    // Redraws every line (the elapsed times move on).
    void Tick();

private:
    struct TRow
    {
        QString Port;
        QString Model;
        QString Serial;
        QString Stage;
        QString Result;
        QString Prompt;
        QElapsedTimer PromptClock;
        qint64 PromptMs = 0;
        int Position = 0;
        int Maximum = 0;
        QElapsedTimer Clock;
        qint64 FinalMs = -1;
    };

    QString RowText(const TRow &row) const;
    void DrawRowLocked(int row);
    void DrawAllLocked();
    void PrintAboveLocked(const QString &text, bool error);

    mutable QMutex FLock;
    QVector<TRow> FRows;
    const bool FLive;
    const bool FQuiet;
    const bool FOutputOnTerminal;
    bool FDrawn = false;
    bool FPromptExplained = false;
    bool FClosed = false;
    int FPortWidth = 0;
    int FModelWidth = 0;
};
