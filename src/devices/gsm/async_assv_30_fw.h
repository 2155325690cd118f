#pragma once

#include "devices/gsm/async_t47.h"

// The "Взлет АССВ030" adapter in its second firmware, served by the GSM
// modem frame. Restarted with switch П1:1 OFF it announces itself with a
// bare "READY" (device type 11); its serial number begins with "8".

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
    TReadConfAssv30FwThread(TSerialLink &link, TFrameT47Operations &frame, QObject *parent = nullptr);

protected:
    void Execute() override;
    QString FailureText() const override;
    void EndOfWork() override;

    // Opens the command port, which runs at 115200 baud 8N1.
    bool OpenCommandPort();
    // "AT$MDMID?" as the reader and writer exchange it; empty when the
    // serial number is not this adapter's.
    QString QuerySerial();
    static bool IsAdapterSerial(const QString &serial);
};

// Writes the interface port settings chosen in the frame.
class TWriteConfAssv30FwThread : public TReadConfAssv30FwThread
{
    Q_OBJECT
public:
    // `read`: the frame's settings as last read; `chosen`: its four port
    // choices when the write was clicked.
    TWriteConfAssv30FwThread(TSerialLink &link, TFrameT47Operations &frame,
                             const TReadSettingsT47 &read, const TLineCodes &chosen,
                             QObject *parent = nullptr);

protected:
    void Execute() override;
    QString FailureText() const override;

private:
    const TReadSettingsT47 FRead;
    const TLineCodes FChosen;
};

// Shows operator, signal and bit errors until it is stopped.
class TTestSignalAssv30FwThread : public TReadConfAssv30FwThread
{
    Q_OBJECT
public:
    using TReadConfAssv30FwThread::TReadConfAssv30FwThread;

protected:
    void Execute() override;
    QString FailureText() const override;
    void EndOfWork() override;
};
