#include "devices/common/device_frame.h"

#include <QCoreApplication>

TDeviceFrame::TDeviceFrame(TFrameHost &host, QWidget *parent) : QWidget(parent), FHost(host) {}

void TDeviceFrame::StopReadWorker()
{
    FReadWorker.RequestStop();
    FReadWorker.WaitUntilEmpty();
}

bool TDeviceFrame::RequestStopAll()
{
    FReadWorker.RequestStop();
    FWriteWorker.RequestStop();
    return IsIdle();
}

void TDeviceFrame::EnterBusy()
{
    ShowBusy(true);
    FHost.BeginBusy();
}

void TDeviceFrame::LeaveBusy()
{
    if (FHoldBusy)
        return;
    ShowBusy(false);
    FHost.EndBusy();
}

void TDeviceFrame::EnterTestRunning()
{
    ShowTestRunning(true);
    FHost.BeginBusy();
}

void TDeviceFrame::LeaveTestRunning()
{
    if (FHoldBusy)
        return;
    ShowTestRunning(false);
    FHost.EndBusy();
}

void TDeviceFrame::StartReader(std::unique_ptr<TLinkWorker> reader, const TRebootWait &wait)
{
    StartInSlot(FReadWorker, std::move(reader), &TDeviceFrame::EnterBusy);
    if (wait.Shown)
        FHost.ShowRebootWait(FReadWorker, wait.Message, wait.Seconds);
}

void TDeviceFrame::StartWriter(std::unique_ptr<TLinkWorker> writer, const TRebootWait &wait)
{
    StartInSlot(FWriteWorker, std::move(writer), &TDeviceFrame::EnterBusy);
    if (wait.Shown)
        FHost.ShowRebootWait(FWriteWorker, wait.Message, wait.Seconds);
}

void TDeviceFrame::StartTest(std::unique_ptr<TLinkWorker> test)
{
    StartInSlot(FWriteWorker, std::move(test), &TDeviceFrame::EnterTestRunning);
}

void TDeviceFrame::StartInSlot(TWorkerSlot &slot, std::unique_ptr<TLinkWorker> worker,
                               void (TDeviceFrame::*enter)())
{
    (this->*enter)();
    FHoldBusy = true;
    // Let the disabled look show before the wait.
    QCoreApplication::processEvents();
    StopReadWorker();
    // A worker still finishing (its last synchronous calls) is waited for,
    // so two workers never share the line.
    FWriteWorker.WaitUntilEmpty();
    FHoldBusy = false;
    slot.Hold(worker.get());
    worker.release()->StartSelfFreeing();
}
