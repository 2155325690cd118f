#pragma once

#include <QObject>

class QSocketNotifier;

// Ctrl+C (SIGINT) on the main thread: the handler only writes a byte into a
// pipe, whose reading end a socket notifier watches, so the event loop
// learns of it without polling. A second Ctrl+C ends the program at once.
class TCliInterrupt : public QObject
{
    Q_OBJECT
public:
    explicit TCliInterrupt(QObject *parent = nullptr);
    ~TCliInterrupt() override;
    bool Requested() const { return FRequested; }

signals:
    void Interrupted();

private:
    void Take();

    QSocketNotifier *FNotifier = nullptr;
    bool FRequested = false;
};
