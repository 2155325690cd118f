#pragma once

#include "devices/assv030/frame_assv030_rules.h"
#include "devices/common/network_settings_file.h"

#include <QStringList>

// The ASSV030 settings panel without widgets, for callers that have no
// window (the command line): what the frame shows after a read, what its
// save writes, and what its load of a settings file makes pending, changed
// and invalid, through the family's rules (frame_assv030_rules.h). The
// interface port is chosen as a user chooses it in the frame.
class TSettingsModelAssv30
{
public:
    // A read as the frame shows it once the reader hands it over;
    // `meterCount` is the items of the meter list (the prompt, the
    // catalogue, the custom entry last).
    TSettingsModelAssv30(const TSettingsASSV30 &read, int meterCount);

    // The network section as a save writes it.
    QList<TNetworkSettingsFile::TValue> NetworkValues() const;
    // Applies the network section as the frame's load does. A masked entry's
    // value that fits no position of its layout raises TSettingsFileFailure
    // naming its key.
    void ApplyNetwork(const TNetworkSettingsFile::TSource &source);

    // The interface port's section: its meter item ("Port1Meter") and line
    // ("Port1", as 9600,8,N,1).
    static const char *PortSection() { return "Port settings ASSV030"; }
    QList<TNetworkSettingsFile::TValue> PortValues() const;
    void ApplyPorts(const TNetworkSettingsFile::TSource &source);

    // The first key whose value is marked invalid, empty when none is.
    QString InvalidKey() const;
    // The keys of the settings marked changed, in the order of the files.
    QStringList ChangedKeys() const;
    // What a write sends.
    TWriteInputAssv30 WriteInput() const;

    const TSettingsASSV30 &Pending() const { return FPending; }

private:
    void Evaluate(TEntryAssv30 entry);
    void EvaluateSimPin();
    void ChooseMeter(int meterIndex);
    void ChooseLine(const TMeterPortValues &line);

    const TSettingsASSV30 FRead;
    QString FTexts[int(TEntryAssv30::AbonTime) + 1]; // by entry
    bool FSim = false;
    QString FSimPin;
    TMeterPortValues FPort;

    TSettingsASSV30 FPending = EmptySettingsASSV030;
    TChangeSetAssv30 FChanges;
    TErrorSetAssv30 FErrors;
};
