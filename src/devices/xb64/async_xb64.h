#pragma once

#include "devices/xb64/xb64_records.h"
#include "link/at_worker.h"
#include "link/meter_catalogue.h"
#include "link/meter_port.h"
#include "link/worker_reports.h"

#include <QString>

// What the XB64 reader and writer share: whom they report to.
class TXB64Worker : public TAtWorker
{
    Q_OBJECT
public:
    TXB64Worker(TSerialLink &link, TWorkerReports<TReadXB64> &reports, QObject *parent = nullptr)
        : TAtWorker(link, parent), FReports(reports)
    {
    }

protected:
    TWorkerReports<TReadXB64> &FReports;
};

// Reads the XB64 after it has been restarted, reports the settings, then
// keeps the link alive until it is stopped or the device stops answering.
class TReadConfXB64Thread : public TXB64Worker
{
    Q_OBJECT
public:
    // `customMeterIndex` is the item of the meter list that stands for a
    // port set by hand (the list's last): the modem keeps no meter profile.
    TReadConfXB64Thread(TSerialLink &link, TWorkerReports<TReadXB64> &reports,
                        int customMeterIndex = CustomDeviceIndex(), QObject *parent = nullptr);

    // The line and the banner wait of a read.
    static TBannerWait BannerWait();

protected:
    void Execute() override;
    QString FailureText() const override;

private:
    void ReadPort(TSettingsXB64 &settings);

    const int FCustomMeterIndex;
};

// Sends the settings changed since the last read, then "AT$SAVE". Relies on
// the device still being in command mode from the reader's link watch.
class TWriteConfXB64Thread : public TXB64Worker
{
    Q_OBJECT
public:
    TWriteConfXB64Thread(TSerialLink &link, TWorkerReports<TReadXB64> &reports,
                         const TWriteInputXB64 &input, QObject *parent = nullptr);

    // The commands of a write in the order sent, as a table.
    static TWriteSlots WriteTable(const TWriteInputXB64 &input);

protected:
    void Execute() override;
    QString FailureText() const override;
    // A write that did not get through reports once the port is closed.
    void EndOfWork() override;

private:
    const TWriteInputXB64 FInput;
    bool FWritten = false;
};
