#pragma once

#include <QString>

class QWidget;
class TSerialLink;
class TUserDialogs;
class TWorkerSlot;
struct TDeviceOperation;
struct TNetworkDefaults;

// What a settings frame needs of the window that holds it. The main window
// implements it; the frames know nothing else of the window.
class TFrameHost
{
public:
    virtual ~TFrameHost() = default;

    // The one serial session of the program.
    virtual TSerialLink &Link() = 0;
    // The choice of the "Устройство" menu (TDeviceKind).
    virtual int DeviceKind() const = 0;
    // Chooses `kind` in the "Устройство" menu as the user's click on its
    // item would.
    virtual void ChooseDevice(int kind) = 0;

    // The window's busy state around a worker: menus off, elapsed time on.
    virtual void BeginBusy() = 0;
    virtual void EndBusy() = 0;

    // Shows the reboot wait dialog modally for the worker held in `worker`
    // (asking the user to restart the device and counting `seconds` down);
    // returns when the worker or the user closes it. An empty message and
    // zero seconds keep the dialog's own.
    virtual void ShowRebootWait(TWorkerSlot &worker, const QString &message = QString(),
                                int seconds = 0) = 0;
    // Closes the reboot wait dialog: the worker's banner wait is over.
    virtual void CloseRebootWait() = 0;

    // The message boxes and file dialogs in force.
    virtual TUserDialogs &Dialogs() = 0;

    // The default network profile, read once at start.
    virtual const TNetworkDefaults &DefaultNetwork() const = 0;

    // A frame's read or write has ended; the window records it in the
    // device registry without waiting for it.
    virtual void RecordOperation(const TDeviceOperation &operation) { Q_UNUSED(operation) }
};
