#pragma once

#include "devices/gsm/async_t47.h"

// The "Взлет АССВ030" adapter in its second firmware, served by the GSM
// modem frame. Restarted with switch П1:1 OFF it announces itself with a
// bare "READY" (device type 11); its serial number begins with "8".
//
// It lives here, on the GSM modems' worker base, rather than beside the
// adapter's core firmware: the modem frame and its session serve it, its
// workers fill the modems' record (TReadSettingsT47) and report as the
// modems' do (TReportsT47), with a signal test like theirs; with the core
// firmware it shares the maker, not its commands or its frame.

// The port command of this firmware for a line chosen as codes:
// AT$VZLWRITE=baudrate=9600,charsize=8,parity=N,stop=1.
QString VzlWriteCommand(const TLineCodes &line);

// The port settings of an "AT$VZLREAD" answer (name=value items) as codes,
// and its network values; a missing name gives an empty value, a value
// that is no decimal number or has no code the code -1.
void ReadVzlSettings(const QString &answer, TReadSettingsT47 &settings);

// Reads the serial number, firmware version and interface port settings
// after the adapter has been restarted.
class TReadConfAssv30FwThread : public TGsmWorker
{
    Q_OBJECT
public:
    TReadConfAssv30FwThread(TSerialLink &link, TReportsT47 &reports, QObject *parent = nullptr);

    // The adapter starts slowly: its banner is waited for about a minute,
    // the longest of any reader.
    static constexpr int BannerAttempts = 301;

protected:
    void Execute() override;
    QString FailureText() const override;
};

// Writes the interface port settings chosen in the frame.
class TWriteConfAssv30FwThread : public TGsmWorker
{
    Q_OBJECT
public:
    // `chosen`: the frame's four port choices when the write was clicked.
    TWriteConfAssv30FwThread(TSerialLink &link, TReportsT47 &reports, const TLineCodes &chosen,
                             QObject *parent = nullptr);

protected:
    void Execute() override;
    QString FailureText() const override;

private:
    bool Write();

    const TLineCodes FChosen;
};

// Shows operator, signal and bit errors until it is stopped.
class TTestSignalAssv30FwThread : public TGsmWorker
{
    Q_OBJECT
public:
    TTestSignalAssv30FwThread(TSerialLink &link, TReportsT47 &reports, QObject *parent = nullptr);

protected:
    void Execute() override;
    QString FailureText() const override;
};
