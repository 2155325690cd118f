#include "platform/console_interrupt.h"

#include <QMetaObject>

#include <mutex>

#include <windows.h>

namespace {
// The object that hears the next Ctrl+C; the handler runs on a thread of
// the system's, so the object is reached only under the lock, and only to
// post a call into its own thread.
std::mutex gLock;
TConsoleInterrupt *gTarget = nullptr;
void (*gTake)(TConsoleInterrupt *) = nullptr;

BOOL WINAPI OnControl(DWORD event)
{
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT)
        return FALSE;
    std::lock_guard lock(gLock);
    if (!gTarget)
        return FALSE; // the second one: the system's default ends the program
    gTake(gTarget);
    gTarget = nullptr;
    return TRUE;
}
} // namespace

TConsoleInterrupt::TConsoleInterrupt(QObject *parent) : QObject(parent)
{
    std::lock_guard lock(gLock);
    gTarget = this;
    gTake = [](TConsoleInterrupt *target) {
        QMetaObject::invokeMethod(target, [target] { target->Take(); }, Qt::QueuedConnection);
    };
    SetConsoleCtrlHandler(OnControl, TRUE);
}

TConsoleInterrupt::~TConsoleInterrupt()
{
    SetConsoleCtrlHandler(OnControl, FALSE);
    std::lock_guard lock(gLock);
    if (gTarget == this)
        gTarget = nullptr;
}

void TConsoleInterrupt::Take()
{
    FRequested = true;
    emit Interrupted();
}
