#pragma once

#include "link/meter_catalogue.h"

#include <QString>
#include <optional>
#include <tuple>

// One meter port of a device as its frame shows it, in plain values: what
// the workers are handed and what the frames compare with what was read.

// The last index of the catalogue; an index beyond it names no entry.
inline constexpr int kLastCatalogueIndex = int(std::tuple_size_v<TSetDevice>) - 1;

// The catalogue entry `index`; an index outside the catalogue stands for
// entry 0, the empty entry of the meter lists' prompt.
const TStructSetDevice &CatalogueEntry(int index);

// A port's choices as item indexes of its lists: -1 means no selection,
// meter item 0 is the prompt (no meter chosen). The switch keeps its ports
// in this form; the empty value is EmptyPortSettings.
struct TPortSettings
{
    int SpeedIndex = -1;
    int BitsIndex = -1;
    int ParityIndex = -1;
    int StopIndex = -1;
    int MeterIndex = 0;

    bool operator==(const TPortSettings &) const = default;
};

extern const TPortSettings EmptyPortSettings;

// A port's choices as the workers need them: the item indexes, how many
// items the meter list has (the custom entry is its last), and the text of
// the speed choice (empty without a selection).
struct TMeterPortValues : TPortSettings
{
    int MeterCount = 0;
    QString SpeedText;

    int CustomIndex() const { return MeterCount - 1; }
    bool HoldsCustomEntry() const { return MeterCount > 0 && MeterIndex == MeterCount - 1; }

    bool operator==(const TMeterPortValues &) const = default;
};

// A port's line as a device reports it: speed in baud, data bits, stop
// bits (-1 where no value was read) and the parity name or letter.
struct TPortLine
{
    int Speed = -1;
    int DataBits = -1;
    int StopBits = -1;
    QString Parity;
};

// The line of a port answer ("PORT1: 9600,8,N,1") from the values after its
// colon, as every family with meter ports reads it: a number that is no
// decimal (or none that fits) reads as -1, the parity as given. None when
// the answer holds fewer than four values.
std::optional<TPortLine> ReadPortLine(const QString &values);

// The choices of a port on the ten-speed lists of the controllers, the radio
// modem and the adapter (item index = code) when they show `line`, each value
// by its code, with item `meterIndex` of a meter list of `meterCount` items.
TMeterPortValues PortValuesOfLine(const TPortLine &line, int meterIndex, int meterCount);
// The same with the line given by its codes (-1: none) and the meter item
// of `codes`.
TMeterPortValues PortValuesOfCodes(const TPortSettings &codes, int meterCount);
// The same with the line of catalogue entry `meterIndex`.
TMeterPortValues PortValuesOfEntry(int meterIndex, int meterCount);
// A port's line as a device reports it and a settings file holds it: speed,
// data bits, parity letter, stop bits (9600,8,N,1); a value without a code
// leaves its piece empty.
QString PortLineText(const TPortLine &line);
// The reverse; false unless all four pieces are values the lists offer.
bool ParsePortLineText(const QString &text, TPortLine &line);
// Its first step, for lists of other speeds: false unless the text has four
// pieces with numbers for the speed, data bits and stop bits.
bool SplitPortLineText(const QString &text, TPortLine &line);

// The argument of a controller's port command: speed, data bits, parity
// letter, stop bits, then the two timing values of the chosen catalogue
// entry, comma separated (9600,8,N,1,200,5000). A choice without selection
// contributes nothing.
QString BuildPortString(const TMeterPortValues &port);

// The meter list item that describes what a port really runs: the catalogue
// entry `profile` when the device reports that profile (1 to `last` - 1,
// below kCustomProfile) and runs exactly that entry's line, the custom entry
// `last` in every other case. The timing values are not compared.
int MeterOfProfile(int profile, int last, const TPortLine &line);

// Whether the meter chosen is the profile the device reported: the same
// entry, or the custom entry where the device runs a port set by hand
// (profile 0).
bool IsProfileUnchanged(int chosenIndex, bool custom, int readProfile);

// Whether the shown line and meter are those read, the line compared by its
// codes (the item indexes of the ten-speed lists of the controllers, the
// radio modem and the adapter).
bool IsLineUnchanged(const TPortSettings &shown, const TPortLine &read, int readMeterIndex);

// Whether a switch port differs from what the switch holds: a meter chosen
// and any of its five lists other than stored.
bool IsPortChanged(const TPortSettings &shown, const TPortSettings &stored);
