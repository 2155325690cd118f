#pragma once

#include "devices/common/network_settings_file.h"
#include "devices/t58/t58_rules.h"

#include <QStringList>

// The T58 settings panel without widgets, for callers that have no window
// (the command line): what the frame shows after a read, what its save
// writes, and what its load of a settings file makes pending, changed and
// invalid, all through the family's rules (t58_rules.h). Each control is a
// value here, with the control's own enabled state, which decides as in the
// frame whether a load applies its key.
class TSettingsModelT58
{
public:
    // A read of a controller of `deviceKind`, shown as the frame shows it
    // once the reader hands it over. `meterCount` is the items of a meter
    // list (the prompt, the catalogue, the custom entry last).
    TSettingsModelT58(int deviceKind, int deviceType, int firmwareCmp, const TSettingsT58 &read,
                      int meterCount);

    // What showing the read could not show (a mode the model has not).
    const QStringList &Warnings() const { return FWarnings; }

    // The network section as a save writes it.
    QList<TNetworkSettingsFile::TValue> NetworkValues() const;
    // Applies the network section as the frame's load does; a value that is
    // no number where one is needed raises TSettingsFileFailure naming its
    // key, with the keys before it applied.
    void ApplyNetwork(const TNetworkSettingsFile::TSource &source);

    // The meter ports' section: for each port the meter item ("Port1Meter")
    // and its line ("Port1", as 9600,8,N,1).
    static const char *PortSection() { return "Port settings T58"; }
    QList<TNetworkSettingsFile::TValue> PortValues() const;
    // Chooses the meters and lines of the section's ports as a user would in
    // the frame: a catalogue meter brings its own line, the custom entry
    // takes the line given. A port without keys stays as read; a meter or
    // line that the frame could not show raises TSettingsFileFailure.
    void ApplyPorts(const TNetworkSettingsFile::TSource &source);

    // The first key whose value is marked invalid, empty when none is.
    QString InvalidKey() const;
    // The keys of the settings marked changed, in the order of the files.
    QStringList ChangedKeys() const;
    // The frame's write button condition.
    bool CanWrite() const;
    // What a write sends.
    TWriteInputT58 WriteInput() const;

    const TSettingsT58 &Pending() const { return FPending; }
    const TChangeSetT58 &Changes() const { return FChanges; }
    const TErrorSetT58 &Errors() const { return FErrors; }

private:
    void ShowRead();
    void ApplyModelRules();
    TEvaluation EvaluateText(TNetworkKeyT58 key);
    TEvaluation EvaluateDevmode();
    TEvaluation EvaluateActiveport();
    void EvaluatePins();
    void EvaluateMonitor();
    void SetOn(std::initializer_list<TNetworkKeyT58> keys, bool on);
    bool IsOn(TNetworkKeyT58 key) const { return FOn[int(key)]; }
    TMeterPortValues &Port(int port) { return port == 1 ? FPort1 : FPort2; }
    const TMeterPortValues &Port(int port) const { return port == 1 ? FPort1 : FPort2; }
    TPortLine ReadLine(int port) const;
    void ChooseMeter(int port, int meterIndex);
    void ChooseLine(int port, const TMeterPortValues &line);

    const int FDeviceKind;
    const int FDeviceType;
    const int FFirmwareCmp;
    const TSettingsT58 FRead;
    const QStringList FModes;
    const QStringList FActivePorts;

    QString FTexts[kNetworkKeyCountT58]; // the text settings and the PINs, by key
    int FMode = -1;
    int FActivePort = -1;
    bool FSms = false, FSim = false, FMonitor = false;
    bool FOn[kNetworkKeyCountT58];
    TMeterPortValues FPort1, FPort2;

    TSettingsT58 FPending = EmptySettingsT58;
    TChangeSetT58 FChanges;
    TErrorSetT58 FErrors;
    QStringList FWarnings;
};
