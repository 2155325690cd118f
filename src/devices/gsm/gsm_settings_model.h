#pragma once

#include "devices/common/network_settings_file.h"
#include "devices/gsm/async_t47.h"
#include "link/meter_port.h"

#include <QStringList>
#include <optional>

// The GSM modem frame's port choices without widgets, for the modems and
// the ASSV030 second firmware alike: what the frame shows once a read is
// handed over, and what a user's choice of meter and format makes the write
// send. The frame uses the same rules.

// What the frame's choices show after a read (ShowReadSettings): the custom
// entry (the last of `meterCount` items) with the format read.
TPortSettings ReadPortChoiceT47(const TReadSettingsT47 &read, int meterCount);
// The write's condition on the choices (VerifyChangePort, the serial port
// aside): a meter chosen and all four format choices made.
bool IsFormatChosenT47(const TPortSettings &shown);
// The format choices as codes (their item indexes).
TLineCodes LineCodesOfChoice(const TPortSettings &shown);

// The GSM modem frame's state without widgets: the state of the device
// (TModemState), what was read or last written, and the port choices.
class TSettingsModelT47
{
public:
    // Nothing read: the meter list (of `meterCount` items) on its prompt.
    explicit TSettingsModelT47(int meterCount = 0);
    // A read handed over with the frame's `state`: shown by ShowReadSettings,
    // or, for a modem not configured, left on the prompt by
    // ShowNotConfigured, so the user chooses the format.
    TSettingsModelT47(int state, const TReadSettingsT47 &read, int meterCount);

    // The frame learns its meter list's length once the catalogue fills it.
    void SetMeterCount(int meterCount) { FPort.MeterCount = meterCount; }

    // Nothing read; the choices on the prompt without a format.
    void Reset();
    // The choices alone on the prompt without a format.
    void ResetPort();
    // A modem read is under way: it counts as not configured.
    void StartModemRead() { FState = msNotConfigured; }
    // A read handed over (see the constructor).
    void ShowRead(const TReadT47 &read);
    // The meter chosen, with its catalogue line (the custom entry's too).
    void ChooseMeter(int meterIndex);
    // The four format choices and the meter as the user set them.
    void ChooseLine(const TMeterPortValues &shown) { FPort = shown; }

    // What a modem write of the choices works from; remembered, so that a
    // write that goes through leaves the model holding what it sent.
    TWriteInputT47 WriteInput(int deviceKind, const TNetworkDefaults &network);
    // The adapter's write: the format choices alone, remembered alike.
    TLineCodes FirmwareWriteInput();
    // The last write asked for went through: the device runs the default
    // network profile (the modem) and the chosen format.
    void WriteSucceeded();

    int State() const { return FState; }
    const TReadSettingsT47 &Read() const { return FRead; }
    const TMeterPortValues &Port() const { return FPort; }

    // The port's section: the meter item ("Port1Meter") and the format
    // ("Port1", as 9600,8,N,1), nothing while on the prompt.
    static const char *PortSection() { return "Port settings T47"; }
    QList<TNetworkSettingsFile::TValue> PortValues() const;
    // Chooses the meter and format as a user does in the frame: a catalogue
    // meter brings its line, the custom entry takes the format given.
    void ApplyPorts(const TNetworkSettingsFile::TSource &source);

    // A meter and a whole format are chosen (the serial port aside).
    bool CanWrite() const { return IsFormatChosenT47(FPort); }
    TLineCodes Chosen() const { return LineCodesOfChoice(FPort); }
    // What a write changes: "Port1" when the format chosen is not the one
    // read, and "Network" when the modem does not run the default network
    // profile, which the write then sets up from factory defaults.
    QStringList ChangedKeys() const;

private:
    int FState = msNothingRead;
    TReadSettingsT47 FRead = EmptyReadSettingsT47;
    TMeterPortValues FPort;
    // The write last asked for; nothing once it went through.
    std::optional<TReadSettingsT47> FPendingWrite;
};
