#include "devices/common/device_frame.h"

#include "app/main.h"


TDeviceFrame::TDeviceFrame(TForm1 &form, QWidget *parent) : QWidget(parent), FForm(form) {}

void TDeviceFrame::StopReadWorker()
{
    FReadWorker.RequestStop();
    FReadWorker.WaitUntilEmpty();
}

void TDeviceFrame::EnterBusy()
{
    FForm.BeginBusy();
}

void TDeviceFrame::LeaveBusy()
{
    FForm.EndBusy();
}
