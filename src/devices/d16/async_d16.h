#pragma once

#include "devices/d16/d16_records.h"
#include "link/link_worker.h"
#include "link/meter_port.h"
#include "link/worker_reports.h"

#include <QList>
#include <QString>
#include <QtGlobal>
#include <array>

// The switch's workers: one binary request and its reply, over the line
// every switch speaks. The switch answers at any time, so there is no
// banner to wait for and nothing to stop.
class TD16Worker : public TLinkWorker
{
    Q_OBJECT
public:
    TD16Worker(TSerialLink &link, TReportsD16 &reports);

protected:
    // Sends the request in FBuffer and receives the reply into it.
    int Transact(int requestLength);
    void ReportStatus(const QString &text) { TLinkWorker::ReportStatus(text); }
    bool OpenAndConfigure(const QString &workingText);

    quint8 FBuffer[d16::kBufferSize] = {};
    TReportsD16 &FReports;
};

// Reads the settings of all four ports.
class TReadConfD16Thread : public TD16Worker
{
    Q_OBJECT
public:
    // `customMeterIndex`: the last item of the meter lists, on which every
    // port read is shown.
    TReadConfD16Thread(TSerialLink &link, TReportsD16 &reports, int customMeterIndex);

protected:
    void Execute() override;
    QString FailureText() const override;

private:
    const int FCustomMeterIndex;
};

// Writes the ports marked as changed, in ascending port order, and reports
// whether the switch took them all.
class TWriteConfD16Thread : public TD16Worker
{
    Q_OBJECT
public:
    TWriteConfD16Thread(TSerialLink &link, TReportsD16 &reports, const TPortChoices &ports);

protected:
    void Execute() override;
    QString FailureText() const override;

private:
    bool Write();

    const TPortChoices FPorts;
};
