#pragma once

#include "devices/common/ini_file.h"
#include "devices/common/network_settings_file.h"
#include "devices/t58/t58_rules.h"

#include <QStringList>
#include <optional>

// The state of the T58 settings panel without widgets: the read, the pending
// record, the change and error sets, which settings are on, the port choices
// and whether a write may start. The frame shows it and hands it every
// edit; the command line applies settings files to it. All rules come from
// the family's rules (t58_rules.h).
class TSettingsModelT58
{
public:
    using K = TNetworkKeyT58;

    // An empty panel of controller model `deviceKind`; `meterCount` is the
    // items of a meter list (the prompt, the catalogue, the custom entry last).
    TSettingsModelT58(int deviceKind, int meterCount);
    // The same with `read` shown, as after a read.
    TSettingsModelT58(int deviceKind, const TReadT58 &read, int meterCount);

    // Another controller model: its mode and active port items, neither
    // selected.
    void SetDeviceKind(int deviceKind);
    // Both records empty, nothing changed or invalid, every value empty.
    void Reset();
    // Both ports on their prompt without a line, their meter lists of
    // `meterCount` items.
    void ResetPorts(int meterCount);
    // The ports read so far (a meter item of -1 is a port not read yet).
    void ShowReadPorts(const TReadT58 &partial);
    // The whole read: nothing changed, the values read shown; returns what
    // could not be shown (a mode the model has not).
    QStringList ShowRead(const TReadT58 &read);
    // The network values read shown again; edits of the ports and the PIN
    // texts stay.
    QStringList RestoreRead();

    // The user's edits. A number setting whose text is no number fails its
    // evaluation, which says why.
    TEvaluation SetText(K key, const QString &text); // a text setting or a PIN
    TEvaluation SetMode(int index);                  // -1: none
    TEvaluation SetActivePort(int index);
    TEvaluation SetChoice(K key, int index); // DevMode or Activeport
    void SetChecked(K key, bool on); // Sms, Sim or Monitor
    void ChooseMeter(int port, int meterIndex);
    void ChooseLine(int port, const TMeterPortValues &line);

    // What the view shows.
    QString Text(K key) const { return FTexts[int(key)]; }
    int Mode() const { return FMode; }
    int ActivePort() const { return FActivePort; }
    int Choice(K key) const; // the mode's or the active port's
    const QStringList &ChoiceItems(K key) const { return key == K::DevMode ? FModes : FActivePorts; }
    bool IsChecked(K key) const;
    // The setting's own enabled state.
    bool IsOn(K key) const { return FOn[int(key)]; }
    // The caption's changed look: the change flag as last evaluated, until
    // the marks are cleared (a write or a device choice clears them, the
    // flags stay).
    bool IsMarked(bool TChangeSetT58::*flag) const { return FMarks.*flag; }
    void ClearMarks() { FMarks = {}; }
    bool IsInvalid(bool TErrorSetT58::*flag) const { return FErrors.*flag; }
    // The port's panel and heading by the active port.
    bool IsPortPanelOn(int port) const { return FPortPanelOn[port - 1]; }
    // Counts the evaluations of the active port, which set the port panels:
    // a view repaints them only after one.
    int PortPanelsEvaluated() const { return FPortPanelsEvaluated; }
    const TMeterPortValues &Port(int port) const { return port == 1 ? FPort1 : FPort2; }
    // The line of the port as last read.
    TPortLine ReadLine(int port) const;
    const QStringList &Modes() const { return FModes; }
    const QStringList &ActivePorts() const { return FActivePorts; }
    const TReadT58 &Read() const { return FRead; }

    // The network section as a save writes it.
    QList<TNetworkSettingsFile::TValue> NetworkValues() const;
    // Applies the network section as the window's load does; a value that is
    // no number where one is needed raises TKeyedSettingsFailure, with the keys
    // before it applied. A mode or active port that none of the model's
    // items is selects nothing; the refusals of such values are returned.
    QStringList ApplyNetwork(const TNetworkSettingsFile::TSource &source);

    // The meter ports' section: for each port the meter item ("Port1Meter")
    // and its line ("Port1", as 9600,8,N,1).
    static const char *PortSection() { return "Port settings T58"; }
    QList<TNetworkSettingsFile::TValue> PortValues() const;
    // Chooses the meters and lines of the section's ports as a user would:
    // a catalogue meter brings its own line, the custom entry takes the line
    // given. A port without keys stays; a meter or line the panel could not
    // show raises TSettingsFileFailure.
    void ApplyPorts(const TNetworkSettingsFile::TSource &source);

    // The first key whose value is marked invalid, empty when none is.
    QString InvalidKey() const;
    // The first value marked invalid with what it should be; none when no
    // value is.
    std::optional<TValueVerdict> InvalidVerdict() const;
    // The keys of the settings marked changed, in the order of the files.
    QStringList ChangedKeys() const;
    // A complete meter choice, something changed and nothing invalid.
    bool CanWrite() const;
    // What a write sends.
    TWriteInputT58 WriteInput() const;
    // A write of WriteInput() succeeded: what it sent is no longer unwritten.
    void NoteWritten() { FWritten = WriteInput(); }
    // Whether edits since the last successful write or read are marked
    // changed.
    bool HasUnwrittenChanges() const;

    const TSettingsT58 &Pending() const { return FPending; }
    const TChangeSetT58 &Changes() const { return FChanges; }
    const TErrorSetT58 &Errors() const { return FErrors; }

private:
    void ApplyModelRules();
    // A text or a number, evaluated by its rule.
    static bool IsTyped(const TSettingT58 &setting);
    void SetChanged(bool TChangeSetT58::*flag, bool changed);
    TEvaluation EvaluateText(K key);
    TEvaluation EvaluateDevmode();
    TEvaluation EvaluateActiveport();
    void EvaluatePin(K key);
    void EvaluateMonitor();
    void SetOn(std::initializer_list<K> keys, bool on);
    TMeterPortValues &PortOf(int port) { return port == 1 ? FPort1 : FPort2; }
    TMeterPortValues EmptyPort() const;

    int FDeviceKind;
    int FMeterCount;
    QStringList FModes;
    QStringList FActivePorts;
    TReadT58 FRead;

    QString FTexts[kNetworkKeyCountT58]; // the text settings and the PINs, by key
    int FMode = -1;
    int FActivePort = -1;
    bool FSms = false, FSim = false, FMonitor = false;
    bool FOn[kNetworkKeyCountT58];
    bool FPortPanelOn[2] = {true, true};
    int FPortPanelsEvaluated = 0;
    TMeterPortValues FPort1, FPort2;

    TSettingsT58 FPending = EmptySettingsT58;
    TChangeSetT58 FChanges;
    TChangeSetT58 FMarks;
    TErrorSetT58 FErrors;
    std::optional<TWriteInputT58> FWritten;
};
