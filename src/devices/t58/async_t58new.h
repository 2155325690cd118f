#pragma once

#include "devices/t58/t58_records.h"
#include "link/at_worker.h"
#include "link/meter_port.h"
#include "link/worker_reports.h"

#include <QString>
#include <QVector>

// What the family's workers share: the listener they report to, a settings
// frame or the command line.
class TT58Worker : public TAtWorker
{
    Q_OBJECT
public:
    TT58Worker(TSerialLink &link, TWorkerReports<TReadT58> &reports, QObject *parent = nullptr);

protected:
    TWorkerReports<TReadT58> &FReports;
};

// Reads a T58-family controller after it has been restarted, reporting each
// meter port as it is read and then the whole read, and keeps the link alive
// until it is stopped or the device stops answering. `meterCount` is the
// items of a meter list (the prompt, the catalogue, the custom entry last).
class TReadConfT58newThread : public TT58Worker
{
    Q_OBJECT
public:
    // `deviceKind` is the controller chosen, whose banners alone are taken.
    TReadConfT58newThread(TSerialLink &link, TWorkerReports<TReadT58> &reports, int deviceKind,
                          int meterCount, QObject *parent = nullptr);

protected:
    void Execute() override;
    QString FailureText() const override;

private:
    void QueryPortLine(int port, TSettingsT58 &settings);
    void ReadPort(int port, TSettingsT58 &settings);

    const int FDeviceKind;
    const int FMeterCount;
};

// Sends the settings changed since the last read, then "AT$SAVE", and
// reports whether every command was accepted. Relies on the device still
// being in command mode from the reader's link watch.
class TWriteConfT58newThread : public TT58Worker
{
    Q_OBJECT
public:
    TWriteConfT58newThread(TSerialLink &link, TWorkerReports<TReadT58> &reports,
                           const TWriteInputT58 &input, QObject *parent = nullptr);

    // The commands of a write in the order sent, as a table.
    static TWriteSlots WriteTable(const TWriteInputT58 &input);

protected:
    void Execute() override;
    QString FailureText() const override;
    void EndOfWork() override;

private:
    const TWriteInputT58 FInput;
    bool FWritten = false;
};
