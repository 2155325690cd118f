/*
 * Converts a meter port between the line a device reports, the item indexes of the choice lists
 * and comma-separated text, and compares what is shown with what was read or stored. A catalogue
 * entry becomes codes, the codes a line, and the line the final choices, so one function decides
 * how unknown values are shown. Whatever takes an entry's line or timings reads DeviceTable, which
 * has to be filled beforehand.
 */
#include "link/meter_port.h"

#include "link/answer_fields.h"
#include "link/setting_rules.h"

#include <QStringList>
#include <limits>

const TPortSettings EmptyPortSettings{};

namespace {
int DecimalOrNone(const QString &text)
{
    // The range is checked before the cast, so a number too large for an int reads as -1 instead
    // of being cut.
    const TDecimal decimal = TDecimal::Parse(text);
    return decimal.Within(std::numeric_limits<int>::min(), std::numeric_limits<int>::max())
               ? int(decimal.Value())
               : -1;
}
} // namespace

std::optional<TPortLine> ReadPortLine(const QString &values)
{
    const std::optional<TPortLineTexts> texts = PortLineTexts(values);
    if (!texts)
        return std::nullopt;
    // TPortLine holds the stop bits before the parity, while the text of a port answer has the
    // parity first.
    return TPortLine{DecimalOrNone(texts->Speed), DecimalOrNone(texts->DataBits),
                     DecimalOrNone(texts->StopBits), texts->Parity};
}

const TStructSetDevice &CatalogueEntry(int index)
{
    // The index is bounded by the size of the table, not by DeviceCount, so an index past the last
    // meter gives an empty entry.
    const int entry = index >= 0 && index <= kLastCatalogueIndex ? index : 0;
    return DeviceTable[static_cast<size_t>(entry)];
}

TMeterPortValues PortValuesOfLine(const TPortLine &line, int meterIndex, int meterCount)
{
    TMeterPortValues port;
    port.MeterIndex = meterIndex;
    port.MeterCount = meterCount;
    // Each value is looked up by itself: 14400,8,N,1 leaves the speed without a selection and its
    // text empty, yet still selects bits 1, parity 0 and stop 0.
    port.SpeedIndex = SpeedToCode(line.Speed);
    port.SpeedText = port.SpeedIndex >= 0 ? QString::number(line.Speed) : QString();
    port.BitsIndex = BitsToCode(line.DataBits);
    port.ParityIndex = ParityToCode(line.Parity);
    port.StopIndex = StopToCode(line.StopBits);
    return port;
}

TMeterPortValues PortValuesOfCodes(const TPortSettings &codes, int meterCount)
{
    // Code -1 gives a null character, which is turned into an empty text so that the parity ends
    // up as -1 again.
    const char parity = CodeToParity(codes.ParityIndex);
    return PortValuesOfLine({CodeToSpeed(codes.SpeedIndex), CodeToBits(codes.BitsIndex),
                             CodeToStop(codes.StopIndex), parity ? QString(QLatin1Char(parity)) : QString()},
                            codes.MeterIndex, meterCount);
}

TMeterPortValues PortValuesOfEntry(int meterIndex, int meterCount)
{
    const TStructSetDevice &entry = CatalogueEntry(meterIndex);
    // The initialiser follows the field order of TPortSettings, where parity comes before stop;
    // all are ints, so a swap would compile unnoticed.
    return PortValuesOfCodes({entry.SpeedCode, entry.BitsCode, entry.ParityCode, entry.StopCode, meterIndex},
                             meterCount);
}

QString PortLineText(const TPortLine &line)
{
    const int parity = ParityToCode(line.Parity);
    const auto piece = [](bool known, int value) { return known ? QString::number(value) : QString(); };
    // Four pieces are written whatever is known: an unlisted speed gives ",8,N,1". The parity goes
    // through its code, so "even" is written as "E".
    return QStringList{piece(SpeedToCode(line.Speed) >= 0, line.Speed),
                       piece(BitsToCode(line.DataBits) >= 0, line.DataBits),
                       parity >= 0 ? QString(QLatin1Char(CodeToParity(parity))).toUpper() : QString(),
                       piece(StopToCode(line.StopBits) >= 0, line.StopBits)}
        .join(QLatin1Char(','));
}

bool SplitPortLineText(const QString &text, TPortLine &line)
{
    const QStringList pieces = text.split(QLatin1Char(','));
    if (pieces.size() != 4)
        return false;
    bool speedOk = false, bitsOk = false, stopOk = false;
    // The parity is piece 2 and the stop bits piece 3. `line` is overwritten even when a number
    // fails to parse, so it may be used only after a true result.
    line = {pieces.at(0).trimmed().toInt(&speedOk), pieces.at(1).trimmed().toInt(&bitsOk),
            pieces.at(3).trimmed().toInt(&stopOk), pieces.at(2).trimmed()};
    return speedOk && bitsOk && stopOk;
}

bool ParsePortLineText(const QString &text, TPortLine &line)
{
    // The split has to come first, since it fills the `line` that the other checks look at. Text
    // with an empty piece for an unknown value is refused here.
    return SplitPortLineText(text, line) && SpeedToCode(line.Speed) >= 0 && BitsToCode(line.DataBits) >= 0
        && StopToCode(line.StopBits) >= 0 && ParityToCode(line.Parity) >= 0;
}

QString BuildPortString(const TMeterPortValues &port)
{
    // Each piece carries its own comma, so a missing choice drops out whole and leaves no empty
    // field.
    static const char *const bits[] = {"7,", "8,"};
    static const char *const parities[] = {"N,", "O,", "E,"};
    static const char *const stops[] = {"1,", "2,"};
    QString text;
    if (!port.SpeedText.isEmpty())
        text += port.SpeedText + QLatin1Char(',');
    if (port.BitsIndex >= 0 && port.BitsIndex < 2)
        text += QLatin1String(bits[port.BitsIndex]);
    if (port.ParityIndex >= 0 && port.ParityIndex < 3)
        text += QLatin1String(parities[port.ParityIndex]);
    if (port.StopIndex >= 0 && port.StopIndex < 2)
        text += QLatin1String(stops[port.StopIndex]);
    // The timings are added whatever is selected, and come from the catalogue entry even when the
    // line was chosen by hand.
    const TStructSetDevice &entry = CatalogueEntry(port.MeterIndex);
    text += QString::number(entry.Timing1) + QLatin1Char(',') + QString::number(entry.Timing2);
    return text;
}

int MeterOfProfile(int profile, int last, const TPortLine &line)
{
    // This also keeps a reported number outside the table from being compared with entry 0.
    if (profile >= kCustomProfile || profile > last || profile < 1 || profile > kLastCatalogueIndex)
        return last;
    const TStructSetDevice &entry = CatalogueEntry(profile);
    // A value that could not be read is -1 and matches no entry, because the code functions answer
    // 0 or more. The empty check must precede at(0); only the first letter of the parity counts,
    // so "Even" matches 'e'.
    const bool same = CodeToSpeed(entry.SpeedCode) == line.Speed
                   && CodeToBits(entry.BitsCode) == line.DataBits
                   && CodeToStop(entry.StopCode) == line.StopBits && !line.Parity.isEmpty()
                   && QChar(QLatin1Char(CodeToParity(entry.ParityCode))) == line.Parity.at(0).toLower();
    return same ? profile : last;
}

bool IsProfileUnchanged(int chosenIndex, bool custom, int readProfile)
{
    // With a read profile of 0, any custom choice counts as unchanged here; a difference in the
    // line itself is left to IsLineUnchanged().
    return chosenIndex == readProfile || (readProfile == 0 && custom);
}

bool IsLineUnchanged(const TPortSettings &shown, const TPortLine &read, int readMeterIndex)
{
    // Values without a code all compare as -1, so a list with no selection equals a reported speed
    // of 14400.
    return shown.SpeedIndex == SpeedToCode(read.Speed) && shown.BitsIndex == BitsToCode(read.DataBits)
        && shown.StopIndex == StopToCode(read.StopBits) && shown.ParityIndex == ParityToCode(read.Parity)
        && shown.MeterIndex == readMeterIndex;
}

bool IsPortChanged(const TPortSettings &shown, const TPortSettings &stored)
{
    // With the prompt item chosen the port never counts as changed, even if its other lists differ
    // from the stored ones.
    return shown.MeterIndex != 0 && shown != stored;
}
