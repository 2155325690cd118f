#pragma once

#include "devices/gsm/async_t47.h"

#include <QStringList>

// Stands in for the GSM modem frame: keeps what the workers report and
// remembers, in order, which report points they called.
class TFakeFrameT47 : public TReportsT47
{
public:
    QStringList Calls;
    int State = msNothingRead;
    TReadSettingsT47 Read = EmptyReadSettingsT47;
    QString SerialText;
    QList<TTestSignalData> Signals; // every measurement shown
    QList<TWriteOutcome> Writes;
    QString NoticeText;

    void ReadProgress(const TReadT47 &partial) override
    {
        Calls << QStringLiteral("ReadProgress");
        SerialText = partial.SerialText;
    }
    void ReadDone(const TReadT47 &read) override
    {
        Calls << QStringLiteral("ReadDone");
        State = read.State;
        Read = read.Settings;
        SerialText = read.SerialText;
    }
    void WriteDone(const TWriteOutcome &outcome) override
    {
        Calls << QStringLiteral("WriteDone");
        Writes << outcome;
    }
    void LinkLost() override { Calls << QStringLiteral("LinkLost"); }
    void SignalMeasured(const TTestSignalData &signal) override
    {
        Calls << QStringLiteral("SignalMeasured");
        Signals << signal;
    }
    void Notice(const QString &text) override
    {
        Calls << QStringLiteral("Notice");
        NoticeText = text;
    }
};
