/*
 * Holds the switch's four ports twice, as stored on the switch and as shown to the user, and works
 * out everything else from the two copies. A full read replaces both and a partial read only the
 * stored one, while meter choices, edited lines and settings files touch only the shown one.
 * Change marks are computed on each call by comparing the copies, so no flag has to be kept in
 * step. The text conversions at the top turn list indexes into settings-file lines and back for
 * Values and Apply.
 */
#include "devices/d16/d16_settings_model.h"

#include "devices/common/ini_file.h"
#include "devices/common/port_settings_file.h"
#include "link/setting_rules.h"
#include "link/meter_catalogue.h"

namespace {
// Ports count from 1 and the arrays from 0. There is no range check: port 0 would wrap to a huge
// index, so callers test IsPort first or loop from 1 to 4.
size_t Slot(int port)
{
    return static_cast<size_t>(port - 1);
}

bool IsPort(int port)
{
    return port >= 1 && port <= 4;
}
} // namespace

QStringList SpeedItemsD16()
{
    // The position is the code, so inserting or moving an item renumbers those after it: 9600 is
    // code 7 and 230400 is code 14.
    return {QStringLiteral("300"),   QStringLiteral("600"),    QStringLiteral("1200"),
            QStringLiteral("1800"),  QStringLiteral("2400"),   QStringLiteral("4800"),
            QStringLiteral("7200"),  QStringLiteral("9600"),   QStringLiteral("14400"),
            QStringLiteral("19200"), QStringLiteral("28800"),  QStringLiteral("38400"),
            QStringLiteral("57600"), QStringLiteral("115200"), QStringLiteral("230400")};
}

QString PortLineTextD16(const TPortSettings &port)
{
    const QStringList speeds = SpeedItemsD16();
    // The code conversions give 0 for an index outside their lists.
    const auto number = [](int value) { return value > 0 ? QString::number(value) : QString(); };
    const char parity = CodeToParity(port.ParityIndex);
    // QStringList::value gives an empty string for an index outside the list, and empty pieces are
    // still joined, so a port with nothing selected becomes ",,," and the pieces keep their
    // places.
    return QStringList{speeds.value(port.SpeedIndex), number(CodeToBits(port.BitsIndex)),
                       parity ? QString(QLatin1Char(parity)).toUpper() : QString(),
                       number(CodeToStop(port.StopIndex))}
        .join(QLatin1Char(','));
}

bool ParsePortLineTextD16(const QString &text, int meterIndex, TPortSettings &port)
{
    TPortLine line;
    if (!SplitPortLineText(text, line))
        return false;
    // The speed is looked up by its text, so 9600 gives index 7 and a number not in the list gives
    // -1. The result is built apart from `port`, which therefore keeps its old value when any
    // piece is refused.
    const TPortSettings parsed{int(SpeedItemsD16().indexOf(QString::number(line.Speed))),
                               BitsToCode(line.DataBits), ParityToCode(line.Parity), StopToCode(line.StopBits),
                               meterIndex};
    if (parsed.SpeedIndex < 0 || parsed.BitsIndex < 0 || parsed.ParityIndex < 0 || parsed.StopIndex < 0)
        return false;
    port = parsed;
    return true;
}

TPortChoice PortChoiceD16(const TPortSettings &shown, const TPortSettings &stored, int customMeterIndex)
{
    return {shown, IsPortChanged(shown, stored), customMeterIndex};
}

TPortsModelD16::TPortsModelD16(const TPorts &stored, int meterCount)
    : FStored(stored), FCustomIndex(meterCount - 1), FShown(stored)
{
}

void TPortsModelD16::Reset()
{
    FStored.fill(EmptyPortSettings);
    FShown = FStored;
}

void TPortsModelD16::StoreRead(const TPorts &stored)
{
    FStored = stored;
}

void TPortsModelD16::ShowRead(const TPorts &stored)
{
    FStored = stored;
    FShown = stored;
}

void TPortsModelD16::ChooseMeter(int port, int meterIndex)
{
    if (!IsPort(port))
        return;
    TPortSettings &shown = FShown[Slot(port)];
    shown.MeterIndex = meterIndex;
    // The meter index is already stored here, so moving to the custom entry keeps the previous
    // meter's line as the starting point for editing.
    if (meterIndex < 0 || meterIndex > kLastCatalogueIndex)
        return;
    // The switch's speed list is not the catalogue's: the speed is found by
    // its text.
    const TStructSetDevice &entry = CatalogueEntry(meterIndex);
    // The catalogue's code becomes a baud rate, then text, then an index here: an entry of 9600
    // baud selects item 7 whatever its catalogue code. A rate missing from this list gives -1, no
    // selection.
    shown.SpeedIndex = int(SpeedItemsD16().indexOf(QString::number(CodeToSpeed(entry.SpeedCode))));
    shown.BitsIndex = entry.BitsCode;
    shown.StopIndex = entry.StopCode;
    shown.ParityIndex = entry.ParityCode;
}

void TPortsModelD16::ChooseLine(int port, const TPortSettings &shown)
{
    if (IsPort(port))
        FShown[Slot(port)] = shown;
}

const TPortSettings &TPortsModelD16::Shown(int port) const
{
    return IsPort(port) ? FShown[Slot(port)] : EmptyPortSettings;
}

const TPortSettings &TPortsModelD16::Stored(int port) const
{
    return IsPort(port) ? FStored[Slot(port)] : EmptyPortSettings;
}

bool TPortsModelD16::IsChanged(int port) const
{
    return IsPort(port) && IsPortChanged(FShown[Slot(port)], FStored[Slot(port)]);
}

bool TPortsModelD16::IsDetailOpen(int port) const
{
    // A meter count of 0 makes FCustomIndex -1, which would match a meter list without selection;
    // the test for a positive index keeps such a port closed.
    return IsPort(port) && FCustomIndex > 0 && FShown[Slot(port)].MeterIndex == FCustomIndex;
}

bool TPortsModelD16::CanWrite() const
{
    for (int port = 1; port <= 4; ++port)
        if (IsChanged(port))
            return true;
    return false;
}

QString TPortsModelD16::Key(int port)
{
    return QStringLiteral("Port%1").arg(port);
}

QList<TNetworkSettingsFile::TValue> TPortsModelD16::Values() const
{
    QList<TNetworkSettingsFile::TValue> values;
    for (int port = 1; port <= 4; ++port)
        values << TNetworkSettingsFile::TValue{Key(port), PortLineTextD16(FShown[Slot(port)])};
    return values;
}

void TPortsModelD16::Apply(const TNetworkSettingsFile::TSource &source)
{
    for (int port = 1; port <= 4; ++port) {
        const QString text = source.Text(Key(port)).trimmed();
        // Blank text is passed over like a missing key, so a file cannot clear a port's line.
        if (text.isEmpty())
            continue;
        // Parses straight into the shown port, which a refused line leaves untouched. A file
        // holding just Port3 with 9600,8,N,1 sets port 3 to speed index 7 and the custom entry,
        // and the stored copy stays as the reference for the change mark.
        if (!ParsePortLineTextD16(text, FCustomIndex, FShown[Slot(port)]))
            throw TSettingsFileFailure(TValueVerdict{Key(port), text, QString::fromUtf8(kPortLineAllowed)}.Text());
    }
}

QStringList TPortsModelD16::ChangedKeys() const
{
    QStringList keys;
    for (int port = 1; port <= 4; ++port)
        if (IsChanged(port))
            keys << Key(port);
    return keys;
}

TPortChoices TPortsModelD16::Choices() const
{
    TPortChoices choices;
    // Unchanged ports are included with their mark off, so a port's place in the array still tells
    // its number.
    for (int port = 1; port <= 4; ++port)
        choices[Slot(port)] = PortChoiceD16(FShown[Slot(port)], FStored[Slot(port)], FCustomIndex);
    return choices;
}
