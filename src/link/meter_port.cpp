#include "link/meter_port.h"

const TPortSettings EmptyPortSettings{};

const TStructSetDevice &CatalogueEntry(int index)
{
    const int entry = index >= 0 && index <= kLastCatalogueIndex ? index : 0;
    return DeviceTable[static_cast<size_t>(entry)];
}

QString BuildPortString(const TMeterPortValues &port)
{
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
    const TStructSetDevice &entry = CatalogueEntry(port.MeterIndex);
    text += QString::number(entry.Timing1) + QLatin1Char(',') + QString::number(entry.Timing2);
    return text;
}

int MeterOfProfile(int profile, int last, const TPortLine &line)
{
    if (profile >= kCustomProfile || profile > last || profile < 1 || profile > kLastCatalogueIndex)
        return last;
    const TStructSetDevice &entry = CatalogueEntry(profile);
    const bool same = CodeToSpeed(entry.SpeedCode) == line.Speed
                   && CodeToBits(entry.BitsCode) == line.DataBits
                   && CodeToStop(entry.StopCode) == line.StopBits && !line.Parity.isEmpty()
                   && QChar(QLatin1Char(CodeToParity(entry.ParityCode))) == line.Parity.at(0).toLower();
    return same ? profile : last;
}

bool IsProfileUnchanged(int chosenIndex, bool custom, int readProfile)
{
    return chosenIndex == readProfile || (readProfile == 0 && custom);
}

bool IsLineUnchanged(const TPortSettings &shown, const TPortLine &read, int readMeterIndex)
{
    return shown.SpeedIndex == SpeedToCode(read.Speed) && shown.BitsIndex == BitsToCode(read.DataBits)
        && shown.StopIndex == StopToCode(read.StopBits) && shown.ParityIndex == ParityToCode(read.Parity)
        && shown.MeterIndex == readMeterIndex;
}

bool IsPortChanged(const TPortSettings &shown, const TPortSettings &stored)
{
    return shown.MeterIndex != 0 && shown != stored;
}
