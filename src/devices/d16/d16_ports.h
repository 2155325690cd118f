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

// The four ports as the frame shows them after a read (every meter list on
// the custom entry), with a settings file applied as a user would apply it:
// choosing the custom entry and the line of each port the file names.
class TPortsModelD16
{
public:
    using TPorts = std::array<TPortSettings, 4>;

    // `stored` as the switch holds them; `meterCount` is the items of a
    // meter list (the prompt, the catalogue, the custom entry last).
    TPortsModelD16(const TPorts &stored, int meterCount);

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
    const TPorts FStored;
    const int FCustomIndex;
    TPorts FShown;
};
