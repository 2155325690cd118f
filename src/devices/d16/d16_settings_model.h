#pragma once

#include "devices/common/network_settings_file.h"
#include "devices/d16/async_d16.h"

#include <QStringList>
#include <array>

// The switch's ports without widgets: its speed list, a port's line as a
// settings file holds it, and what the frame's choices make of the ports,
// for the frame and for callers that have no window (the command line).

// The items of the ports' speed lists; an item's index is its speed code.
QStringList SpeedItemsD16();

// A port's line as its lists show it: speed, data bits, parity letter, stop
// bits (9600,8,N,1); a list without selection leaves its piece empty.
QString PortLineTextD16(const TPortSettings &port);
// The reverse, the meter list on `meterIndex`; false unless all four pieces
// are items of the lists.
bool ParsePortLineTextD16(const QString &text, int meterIndex, TPortSettings &port);

// What the write worker takes of a port: the lists as shown, and whether
// they differ from what the switch holds (`stored`).
TPortChoice PortChoiceD16(const TPortSettings &shown, const TPortSettings &stored, int customMeterIndex);

// The switch frame's state without widgets: the four ports as the switch
// holds them (read or last written) and as the frame shows them, with the
// change marks, the detail panels and the write button that follow from
// them. The command line applies a settings file to it as a user would:
// choosing the custom entry and the line of each port the file names.
class TPortsModelD16
{
public:
    using TPorts = std::array<TPortSettings, 4>;

    // `stored` as the switch holds them, shown as a read shows them;
    // `meterCount` is the items of a meter list (the prompt, the catalogue,
    // the custom entry last).
    TPortsModelD16(const TPorts &stored, int meterCount);
    // Nothing read yet: every port empty.
    explicit TPortsModelD16(int meterCount) : TPortsModelD16(TPorts{}, meterCount) {}

    // The frame learns its meter lists' length once the catalogue fills them.
    void SetMeterCount(int meterCount) { FCustomIndex = meterCount - 1; }

    // Every port empty, stored and shown.
    void Reset();
    // Part of a read: the ports decoded so far are the switch's, shown or not.
    void StoreRead(const TPorts &stored);
    // The switch's ports, shown as stored (each on the custom entry).
    void ShowRead(const TPorts &stored);
    // The write went through: what is shown is what the switch holds now.
    void WriteSucceeded() { FStored = FShown; }

    // Port 1 to 4 (other numbers are ignored): the meter chosen, with its
    // catalogue line (the prompt's too); an item beyond the catalogue
    // leaves the line as it is.
    void ChooseMeter(int port, int meterIndex);
    // The port's five lists as the user set them.
    void ChooseLine(int port, const TPortSettings &shown);

    const TPorts &StoredPorts() const { return FStored; }
    const TPortSettings &Shown(int port) const;
    const TPortSettings &Stored(int port) const;
    // A meter chosen and any list other than the switch holds.
    bool IsChanged(int port) const;
    // The port's line is set by hand: its meter list is on the custom entry.
    bool IsDetailOpen(int port) const;
    // Some port is changed; after a successful write or a read none is.
    bool CanWrite() const;

    // The section of the settings file and its keys "Port1" to "Port4".
    static const char *Section() { return "Port settings D16"; }
    static QString Key(int port);

    // The section as the ports are shown.
    QList<TNetworkSettingsFile::TValue> Values() const;
    // Applies the lines the section holds; a port without its key stays as
    // shown. A line the lists cannot show raises TSettingsFileFailure naming
    // its key, with the ports before it applied.
    void Apply(const TNetworkSettingsFile::TSource &source);

    // The keys of the ports marked changed, in port order.
    QStringList ChangedKeys() const;
    // What a write sends.
    TPortChoices Choices() const;

private:
    TPorts FStored;
    int FCustomIndex;
    TPorts FShown;
};
