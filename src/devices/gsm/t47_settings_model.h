#pragma once

#include "devices/common/network_settings_file.h"
#include "devices/gsm/async_t47.h"
#include "link/meter_port.h"

#include <QStringList>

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

class TSettingsModelT47
{
public:
    // A read handed over with the frame's `state`: shown by ShowReadSettings,
    // or, for a modem not configured, left on the prompt by
    // ShowNotConfigured, so the user chooses the format.
    TSettingsModelT47(int state, const TReadSettingsT47 &read, int meterCount);

    // The port's section: the meter item ("Port1Meter") and the format
    // ("Port1", as 9600,8,N,1), nothing while on the prompt.
    static const char *PortSection() { return "Port settings T47"; }
    QList<TNetworkSettingsFile::TValue> PortValues() const;
    // Chooses the meter and format as a user does in the frame: a catalogue
    // meter brings its line, the custom entry takes the format given.
    void ApplyPorts(const TNetworkSettingsFile::TSource &source);

    bool CanWrite() const { return IsFormatChosenT47(FPort); }
    TLineCodes Chosen() const { return LineCodesOfChoice(FPort); }
    // What a write changes: "Port1" when the format chosen is not the one
    // read, and "Network" when the modem does not run the default network
    // profile, which the write then sets up from factory defaults.
    QStringList ChangedKeys() const;

private:
    const int FState;
    const TReadSettingsT47 FRead;
    TMeterPortValues FPort;
};
