#pragma once

#include "devices/common/network_settings_file.h"
#include "devices/xb64/xb64_rules.h"
#include "link/meter_port.h"

#include <QStringList>

// The settings of the XB64 panel without widgets: the read, what is entered,
// the pending record, the change marks and flags, the invalid entries and
// the write condition, all through the family's rules (xb64_rules.h). The
// settings frame paints it and hands it every edit; the command line applies
// settings files to it. The interface port is chosen as in the frame's meter
// and line choices.
class TSettingsModelXB64
{
public:
    // The settings a caption or an entry stands for.
    enum class TSetting { Mode, Channel, Power, Key, Port };

    // `meterCount` is the items of the meter list (the prompt, the
    // catalogue, the custom entry last).
    explicit TSettingsModelXB64(int meterCount = 0);
    void SetMeterCount(int meterCount) { FMeterCount = meterCount; }

    // The port line read first, shown while the rest is read.
    void ShowPortRead(const TReadXB64 &partial);
    // The whole read, unmarked; its settings become editable.
    void ShowRead(const TReadXB64 &read);
    // The reader has ended after its read: a write needs a new read.
    void LinkLost() { FSettingsOn = false; }
    // A write sent what is entered: the marks go (the flags stay until the
    // next read), and only later edits count as unwritten.
    void Written();

    // Both records empty, nothing marked or entered; the port is kept.
    void Reset();
    // The port without a line and the meter on the prompt.
    void ResetPort();
    // The captions unmarked; the flags stay.
    void ClearMarks() { FMarks = TChangeSetXB64{}; }
    // The radio settings as read, unmarked; the port is kept.
    void Restore();

    // The user's edits; each evaluates its setting against the read.
    void SetMode(int item);
    void SetChannel(int item);
    void SetPower(int power);
    void SetKey(const QString &key);
    // Any catalogue meter counts as a change, even one whose line is the
    // line read: the modem keeps no meter profile to compare with. The
    // custom entry shows the line read.
    void ChooseMeter(int meterIndex);
    void ChooseLine(const TMeterPortValues &line);

    // What the view shows.
    const TSettingsXB64 &Read() const { return FRead.Settings; }
    int ModeItem() const { return FMode; }
    // The channel list: empty until a mode is shown, then the mode's list.
    QStringList Channels() const;
    int ChannelItem() const { return FChannel; }
    int Power() const { return FPower; }
    const QString &Key() const { return FKey; }
    const TMeterPortValues &Port() const { return FPort; }
    bool IsChanged(TSetting setting) const; // the caption's mark
    bool IsInvalid(TSetting setting) const;
    // The radio and port panels: on from a read until the link is lost.
    bool SettingsOn() const { return FSettingsOn; }
    bool CanWrite() const;
    // Settings marked changed whose values differ from what the last
    // successful write sent (or the last read showed).
    bool HasUnwrittenChanges() const;

    const TSettingsXB64 &Pending() const { return FPending; }
    const TChangeSetXB64 &Changes() const { return FChanges; }
    const TErrorSetXB64 &Errors() const { return FErrors; }

    // The network section as a save writes it.
    QList<TNetworkSettingsFile::TValue> NetworkValues() const;
    // Applies the network section as the frame's load does: the mode first
    // (it builds the channel list), then the channel, power and key, each
    // whatever the device holds; a channel may be given by its number. A
    // power that is no number raises TSettingsFileFailure, with the keys
    // before it applied; one out of range is limited to it, and the
    // returned notes say so (the user is to learn what changed).
    QStringList ApplyNetwork(const TNetworkSettingsFile::TSource &source);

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

private:
    // What the user has entered, as a successful write or a read leaves it.
    struct TEntered
    {
        int Mode = -1;
        int Channel = -1;
        int Power = 0;
        QString Key;
        TPortSettings Port;

        bool operator==(const TEntered &) const = default;
    };

    bool RouterChosen() const { return FMode == 0; }
    QString ModeText() const;
    bool LineComplete() const;
    TPortLine ReadLine() const;
    TEntered Entered() const;
    void ShowReadValues();
    void EvaluateMode();
    void EvaluateChannel();
    void EvaluatePower();
    void EvaluateKey();
    void EvaluatePort(bool changed);

    int FMeterCount = 0;
    TReadXB64 FRead;
    bool FChannelsShown = false;
    int FMode = -1;    // item of the mode choice
    int FChannel = -1; // item of the channel choice of the mode chosen
    int FPower = 0;
    QString FKey;
    TMeterPortValues FPort;
    bool FSettingsOn = false;

    TSettingsXB64 FPending = EmptySettingsXB64;
    TChangeSetXB64 FChanges;
    TChangeSetXB64 FMarks; // the captions marked, cleared apart from the flags
    TErrorSetXB64 FErrors;
    TEntered FLastSent;
};
