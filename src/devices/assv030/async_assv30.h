#pragma once

#include "devices/assv030/assv030_records.h"
#include "link/at_worker.h"
#include "link/meter_catalogue.h"
#include "link/worker_reports.h"

#include <QString>

// The workers of the "Взлет АССВ030" adapter in its core firmware. They
// report to whoever started them (the settings frame, the command line)
// through the family's reports, and take what they need when created.

// What the adapter's reader and writer share: the listener of their reports.
class TAssv30Worker : public TAtWorker
{
    Q_OBJECT
protected:
    TAssv30Worker(TSerialLink &link, TWorkerReports<TReadAssv30> &reports, QObject *parent);

    TWorkerReports<TReadAssv30> &FReports;
};

// Reads the adapter after it has been restarted, reports the interface
// port as soon as it is in and then the whole read, and keeps the link alive
// until it is stopped or the adapter stops answering. `meterCount` is the
// items of the meter list the read chooses from (the prompt, the
// catalogue, the custom entry last).
class TReadConfAssv30Thread : public TAssv30Worker
{
    Q_OBJECT
public:
    TReadConfAssv30Thread(TSerialLink &link, TWorkerReports<TReadAssv30> &reports,
                          int meterCount = DeviceCount, QObject *parent = nullptr);

    // The adapter keeps the dispatcher's number as +7 and ten digits and its
    // server without leading zeros; the frame shows them in the layout of
    // its masked edits. A value that does not fit gives an empty text.
    static QString AbonentFromDevice(const QString &value);
    static QString AbonServerFromDevice(const QString &value);
    // The version answer's four parts after its prefix as the frame shows
    // them, or "Ошибка" when it has fewer.
    static QString VersionFromDevice(const QString &line);

protected:
    void Execute() override;
    QString FailureText() const override;

private:
    int ReadProfile(TSettingsASSV30 &settings);
    void QueryPortLine(TSettingsASSV30 &settings);
    void HandOverPort(int profile, TSettingsASSV30 &settings);

    const int FMeterCount;
};

// Sends the settings changed since the last read, then "AT$SAVE", and
// reports how the write ended. Relies on the adapter still being in command
// mode from the reader's link watch.
class TWriteConfAssv30Thread : public TAssv30Worker
{
    Q_OBJECT
public:
    TWriteConfAssv30Thread(TSerialLink &link, TWorkerReports<TReadAssv30> &reports,
                           const TWriteInputAssv30 &input, QObject *parent = nullptr);

    // The commands of a write in the order sent, as a table.
    static TWriteSlots WriteTable(const TWriteInputAssv30 &input);
    // The masked edits' texts as the adapter takes them: the number without
    // its layout, the server with its blanks as zeros; nothing entered is an
    // empty value.
    static QString AbonentToDevice(const QString &text);
    static QString AbonServerToDevice(const QString &text);

protected:
    void Execute() override;
    QString FailureText() const override;
    void EndOfWork() override;

private:
    const TWriteInputAssv30 FInput;
    bool FWritten = false; // every command was accepted
};
