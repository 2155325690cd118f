#pragma once

#include "devices/gsm/async_t47.h"
#include "support/report_recorder.h"

// The GSM modem workers' reports recorded, with the two of their own
// ("SignalMeasured", "Notice") and the serial number as last shown.
class TFakeFrameT47 : public TReportRecorder<TReadT47, TReportsT47>
{
public:
    QString SerialText;             // by the last ReadProgress or ReadDone
    QList<TTestSignalData> Signals; // every measurement shown
    QString NoticeText;

    void ReadProgress(const TReadT47 &partial) override
    {
        TReportRecorder::ReadProgress(partial);
        SerialText = partial.SerialText;
    }
    void ReadDone(const TReadT47 &read) override
    {
        TReportRecorder::ReadDone(read);
        SerialText = read.SerialText;
    }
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
