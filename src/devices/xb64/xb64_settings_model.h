#pragma once

#include "devices/common/network_settings_file.h"
#include "devices/xb64/xb64_rules.h"
#include "link/meter_port.h"

#include <QStringList>

// The XB64 settings panel without widgets, for callers that have no window
// (the command line): what the frame shows after a read, what its save
// writes, and what its load of a settings file makes pending, changed and
// invalid, all through the family's rules (xb64_rules.h). The interface
// port is chosen as in the frame's meter and line choices.
class TSettingsModelXB64
{
public:
    // A read, shown as the frame shows it once the reader hands it over.
    // `meterCount` is the items of the meter list (the prompt, the
    // catalogue, the custom entry last).
    TSettingsModelXB64(const TSettingsXB64 &read, int meterCount);

    // The network section as a save writes it.
    QList<TNetworkSettingsFile::TValue> NetworkValues() const;
    // Applies the network section as the frame's load does: the mode first
    // (it builds the channel list), then the channel, power and key, each
    // whatever the device holds. A power that is no number raises
    // TSettingsFileFailure, with the keys before it applied.
    void ApplyNetwork(const TNetworkSettingsFile::TSource &source);

    // The interface port's section: its meter item ("Port1Meter") and its
    // line ("Port1", as 9600,8,N,1).
    static const char *PortSection() { return "Port settings XB64"; }
    QList<TNetworkSettingsFile::TValue> PortValues() const;
    void ApplyPort(const TNetworkSettingsFile::TSource &source);

    // The first key whose value is marked invalid, empty when none is; a
    // changed port whose line is not whole counts as invalid too.
    QString InvalidKey() const;
    // The keys of the settings marked changed, in the order of the files.
    QStringList ChangedKeys() const;
    // What a write sends.
    TWriteInputXB64 WriteInput() const;
    // The interface port as chosen.
    const TMeterPortValues &Port() const { return FPort; }

private:
    bool RouterChosen() const { return FMode == 0; }
    QString ModeText() const;
    void EvaluateMode();
    void EvaluateChannel();
    void EvaluatePower();
    void EvaluateKey();
    TPortLine ReadLine() const;
    void ChooseMeter(int meterIndex);
    void ChooseLine(const TMeterPortValues &line);

    const TSettingsXB64 FRead;
    int FMode = -1;    // item of the mode choice
    int FChannel = -1; // item of the channel choice of the mode chosen
    int FPower = 0;
    QString FKey;
    TMeterPortValues FPort;

    TSettingsXB64 FPending = EmptySettingsXB64;
    TChangeSetXB64 FChanges;
    TErrorSetXB64 FErrors;
};
