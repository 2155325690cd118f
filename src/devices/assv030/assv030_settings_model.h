#pragma once

#include "devices/assv030/assv030_rules.h"
#include "devices/common/network_settings_file.h"

#include <QStringList>
#include <array>

// The ASSV030 settings without widgets: the state of the settings frame
// and of the command line. It holds the read, the texts and choices shown,
// the pending record with its change and error flags, and judges every
// value handed to it by the family's rules (assv030_rules.h); its callers
// paint or print what it reports.
class TSettingsModelAssv30
{
public:
    // Nothing read yet; `meterCount` is the items of the meter list (the
    // prompt, the catalogue, the custom entry last).
    explicit TSettingsModelAssv30(int meterCount);
    // A read as the frame shows it once the reader hands it over.
    TSettingsModelAssv30(const TReadAssv30 &read, int meterCount);

    // The meter list is filled once the window has its catalogue, after
    // the frame is made.
    void SetMeterCount(int meterCount);

    // ---- what the workers bring and the frame's resets ------------------
    // Forgets the read, the texts, the PIN and every flag; the port's
    // choices stay as shown until ResetPort().
    void Reset();
    void ResetPort();
    // The part of a read that is in so far (the interface port), shown
    // while the rest is read.
    void ShowReadPort(const TReadAssv30 &partial);
    // A whole read: every setting shows its value read, nothing is changed
    // and the PIN stays as entered.
    void ShowRead(const TReadAssv30 &read);
    // The entries and the SIM check box back to their values read; the
    // port's choice and its mark stay.
    void ShowReadValues();
    // A write sent everything: edits made so far are no longer unwritten.
    void Written();

    // ---- the user's edits -----------------------------------------------
    // An entry's new text (a masked entry's with its layout).
    TEntryVerdictAssv30 SetText(TEntryAssv30 entry, const QString &text);
    void SetSim(bool on, const QString &pin);
    // sDevice1Assv30: a catalogue meter brings its line, the custom entry
    // shows the line read; the choice is a change unless it is the profile
    // read. False while no profile was read: the choice is not judged then.
    bool ChooseMeter(int meterIndex);
    // The line choices by hand.
    void ChooseLine(const TMeterPortValues &line);

    // ---- what the view paints -------------------------------------------
    const TSettingsASSV30 &Read() const { return FRead; }
    const TSettingsASSV30 &Pending() const { return FPending; }
    const TChangeSetAssv30 &Changes() const { return FChanges; }
    const TErrorSetAssv30 &Errors() const { return FErrors; }
    const QString &Text(TEntryAssv30 entry) const { return FEdits.Texts[int(entry)]; }
    bool IsChanged(TEntryAssv30 entry) const;
    bool IsInvalid(TEntryAssv30 entry) const;
    bool IsSimOn() const { return FEdits.Sim; }
    const QString &SimPin() const { return FEdits.SimPin; }
    const TMeterPortValues &Port() const { return FEdits.Port; }
    // The write button's condition.
    bool CanWrite() const;
    // Whether edits marked changed differ from what the last successful
    // write sent, or from the read when none has been sent since.
    bool HasUnwrittenChanges() const;

    // ---- settings files and the write -----------------------------------
    // The network section as a save writes it.
    QList<TNetworkSettingsFile::TValue> NetworkValues() const;
    // Applies the network section as the frame's load does. A masked entry's
    // value that fits no position of its layout raises TSettingsFileFailure
    // naming its key; the values before it stay applied.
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

private:
    // What the user sees and can edit.
    struct TEdits
    {
        std::array<QString, int(TEntryAssv30::AbonTime) + 1> Texts; // by entry
        bool Sim = false;
        QString SimPin;
        TMeterPortValues Port;

        bool operator==(const TEdits &) const = default;
    };

    int FMeterCount;
    TSettingsASSV30 FRead = EmptySettingsASSV030;
    TEdits FEdits;
    // The edits as the last read showed them or the last write sent them.
    TEdits FSettled;

    TSettingsASSV30 FPending = EmptySettingsASSV030;
    TChangeSetAssv30 FChanges;
    TErrorSetAssv30 FErrors;
};
