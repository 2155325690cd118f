#pragma once

#include "devices/gsm/async_t47.h"

#include <QStringList>

// Stands in for the GSM modem frame: keeps what the workers hand over and
// remembers, in order, which frame operations they ran.
class TFakeFrameT47 : public TFrameT47Operations
{
public:
    QStringList Calls;
    int State = msNothingRead;
    TReadSettingsT47 Read = EmptyReadSettingsT47;
    QString SerialText;
    TTestSignalData Signal = EmptyTestSignalData;
    QList<TTestSignalData> Signals; // every measurement shown
    QString Notice;

    void ShowSerial() override { Calls << QStringLiteral("ShowSerial"); }
    void ShowReadSettings() override { Calls << QStringLiteral("ShowReadSettings"); }
    void ShowNotConfigured() override { Calls << QStringLiteral("ShowNotConfigured"); }
    void ShowSignal() override
    {
        Calls << QStringLiteral("ShowSignal");
        Signals << Signal;
    }
    void SignalTestFinished() override { Calls << QStringLiteral("SignalTestFinished"); }
    void ShowNotice() override { Calls << QStringLiteral("ShowNotice"); }
    void ResetFrame() override
    {
        Calls << QStringLiteral("ResetFrame");
        State = msNothingRead;
    }
    void LeaveBusy() override { Calls << QStringLiteral("LeaveBusy"); }

    void SetState(int state) override { State = state; }
    void SetReadSettings(const TReadSettingsT47 &settings) override { Read = settings; }
    void SetSerialText(const QString &text) override { SerialText = text; }
    void SetSignal(const TTestSignalData &signal) override { Signal = signal; }
    void SetNotice(const QString &text) override { Notice = text; }
};
