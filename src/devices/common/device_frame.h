#pragma once

#include "link/worker_slot.h"

#include <QWidget>

class TForm1;

// What every settings frame offers the main window. The frames of the
// families that keep a read worker alive (the link watch) also stop it and
// forget their change marks when the device or the port changes.
class TDeviceFrame : public QWidget
{
    Q_OBJECT
public:
    TDeviceFrame(TForm1 &form, QWidget *parent);

    virtual void DisableLinkControls() = 0;
    virtual void EnableLinkControls() = 0;
    virtual void ResetFrame() = 0;
    virtual void StopReadWorker();
    virtual void ResetChangeMarks() {}

    // The frame's running read worker, if any (cleared when it ends).
    TWorkerSlot &ReadWorker() { return FReadWorker; }

protected:
    // Around every worker: the main window's busy state; families add the
    // locking of their own controls. Workers call these on the main thread
    // too, so they must not dispatch events themselves.
    virtual void EnterBusy();
    virtual void LeaveBusy();

    TForm1 &FForm;
    TWorkerSlot FReadWorker;
};
