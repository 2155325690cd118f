#pragma once

#include "devices/gsm/gsm_records.h"
#include "link/at_worker.h"
#include "link/network_defaults.h"
#include "link/worker_reports.h"

#include <QString>
#include <QVector>
#include <array>
#include <functional>
#include <optional>

// The workers of a device with a GSM modem: the operator and signal queries
// of the signal tests, the adapter's serial number, and the hand-over of
// what they found to their listener.
class TGsmWorker : public TAtWorker
{
    Q_OBJECT
public:
    TGsmWorker(TSerialLink &link, TReportsT47 &reports, QObject *parent = nullptr);

protected:
    // How these devices' commands are usually exchanged: answer line 1,
    // a 500 ms pause, a step, 5000 ms, a failure raised.
    static TExchangeOptions Usual() { return TExchangeOptions().Pause(500); }

    // "AT+COPS?" and "AT+CSQ" into `signal`; false, with the failure's
    // status, when one of them fails. A level that is no number raises.
    bool MeasureSignal(TTestSignalData &signal);
    void ShowSignal(const TTestSignalData &signal);
    // The serial number (an IMEI) alone, or what a read has of the device.
    void ShowSerial(const QString &serial);
    void ShowSerial(const TReadT47 &partial);
    // True when the line now runs `line` (TSerialLink::ConfigurePort).
    bool ConfigureLine(const TLineCodes &line);
    // The chosen model is the Enfora 1318 but the IMEI is a T47's.
    static bool IsWrongModel(const QString &imei, int deviceKind);

    // The ASSV030 second firmware: its command port runs at 115200 baud
    // 8N1; its serial number begins with "8".
    bool OpenCommandPort();
    static bool IsAdapterSerial(const QString &serial);
    // "AT$MDMID?" as the adapter's reader and writer exchange it; empty
    // when the serial number is not the adapter's.
    QString QueryAdapterSerial();

    // Runs a write sequence (true: everything accepted, reported by the
    // sequence itself) and reports every other end, with the status it ended
    // on; a failure raised goes on to the base, which shows it.
    void ReportWriteEnd(const std::function<bool()> &write);

    TReportsT47 &FReports;
};

// Finds the modem's serial format, checks its IMEI against the chosen model
// and tells whether it runs the default network profile.
class TReadConfT47Thread : public TGsmWorker
{
    Q_OBJECT
public:
    // `deviceKind` is the model chosen, which the IMEI must not belie.
    TReadConfT47Thread(TSerialLink &link, TReportsT47 &reports, int deviceKind,
                       const TNetworkDefaults &network, QObject *parent = nullptr);

protected:
    void Execute() override;
    QString FailureText() const override;

private:
    // The first format at which the modem answers "AT+IPR?", with that
    // answer; nothing when none does or a stop is requested. A port that
    // vanishes raises the failure of the query.
    std::optional<TLineCodes> SearchFormat(QString &answer);
    // One "AT+IPR?" on the line set for `line`: true when its answer says
    // the format is right.
    bool QueryFormat(const TLineCodes &line, QString &answer);
    void ReadNetwork(TReadSettingsT47 &settings);

    const int FDeviceKind;
    const TNetworkDefaults FNetwork;
};

// Sets the chosen serial format and, for a modem not configured to the
// default network profile, reconfigures it from factory defaults.
class TWriteConfT47Thread : public TGsmWorker
{
    Q_OBJECT
public:
    TWriteConfT47Thread(TSerialLink &link, TReportsT47 &reports, const TWriteInputT47 &input,
                        QObject *parent = nullptr);

protected:
    void Execute() override;
    QString FailureText() const override;

private:
    bool Write();
    bool Connect();
    bool LineTakes(const TLineCodes &chosen);
    void ResetToNetworkDefaults(const QString &imei);
    void WriteFormat(const TSetModem &format, TLineCodes &modemLine);
    void WriteT47Events();
    void Send(const QString &command, const TExchangeOptions &options);

    const TWriteInputT47 FInput;
};

// Shows operator, signal, bit errors and IP address until it is stopped.
class TTestSignalT47Thread : public TGsmWorker
{
    Q_OBJECT
public:
    TTestSignalT47Thread(TSerialLink &link, TReportsT47 &reports, const TLineCodes &line,
                         QObject *parent = nullptr);

protected:
    void Execute() override;
    QString FailureText() const override;

private:
    const TLineCodes FLine;
};
