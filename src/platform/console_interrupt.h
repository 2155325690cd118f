#pragma once

#include <QObject>

// Ctrl+C in the console, heard on the thread that made this object, through
// its event loop and without polling: on Unix SIGINT, whose handler only
// writes a byte into a pipe that a socket notifier watches; on Windows the
// console's control handler, which runs on a thread of the system's own and
// hands the event over as a queued call. A second Ctrl+C ends the program
// at once, as the systems' own handling does.
class TConsoleInterrupt : public QObject
{
    Q_OBJECT
public:
    explicit TConsoleInterrupt(QObject *parent = nullptr);
    ~TConsoleInterrupt() override;
    bool Requested() const { return FRequested; }

signals:
    void Interrupted();

private:
    void Take();

    QObject *FWatch = nullptr;
    bool FRequested = false;
};
