#pragma once

#include "app/application.h"
#include "app/main.h"
#include "devices/common/scripted_user_dialogs.h"
#include "sim_device.h"
#include "support/test_support.h"

#include <QAbstractButton>
#include <QTimer>

// The program's windows, offscreen, for the tests that drive a frame
// through the real main window: pauses shortened by `timeScale`, message
// boxes and file dialogs answered by Dialogs().
class TWindowUnderTest
{
public:
    explicit TWindowUnderTest(double timeScale) : FScale(timeScale)
    {
        CreateApplicationWindows();
        Form1->SetUserDialogs(&FDialogs);
    }
    ~TWindowUnderTest() { DestroyApplicationWindows(); }
    TWindowUnderTest(const TWindowUnderTest &) = delete;
    TWindowUnderTest &operator=(const TWindowUnderTest &) = delete;

    TScriptedUserDialogs &Dialogs() { return FDialogs; }

private:
    TScopedTimeScale FScale;
    TScriptedUserDialogs FDialogs;
};

// Clicks a read button, which returns once the reboot wait dialog has
// closed; meanwhile the device restarts every `periodMs` until the program
// has sent it a command, that is, until the reader has taken the banner.
inline void ClickWhileRestarting(QAbstractButton *read, sim::TSimDevice &device, int periodMs = 100)
{
    device.ClearRecord();
    QTimer restarter;
    restarter.setInterval(periodMs);
    QObject::connect(&restarter, &QTimer::timeout, [&device] {
        if (device.Commands().isEmpty())
            device.Restart();
    });
    restarter.start();
    read->click();
}
