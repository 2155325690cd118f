#include "devices/common/port_settings_file.h"

#include "devices/common/ini_file.h"
#include "link/setting_rules.h"

QString PortMeterKey(int port)
{
    return QStringLiteral("Port%1Meter").arg(port);
}

QString PortLineKey(int port)
{
    return QStringLiteral("Port%1").arg(port);
}

QList<TNetworkSettingsFile::TValue> PortFileValues(int port, const TMeterPortValues &choice)
{
    if (choice.MeterIndex <= 0)
        return {};
    const QString parity = choice.ParityIndex >= 0 ? QString(QLatin1Char(CodeToParity(choice.ParityIndex)))
                                                   : QString();
    return {{PortMeterKey(port), QString::number(choice.MeterIndex)},
            {PortLineKey(port), PortLineText({choice.SpeedText.toInt(), CodeToBits(choice.BitsIndex),
                                              CodeToStop(choice.StopIndex), parity})}};
}

bool HasPortKeys(const TNetworkSettingsFile::TSource &source, int port)
{
    // Blank text counts as absent, by the same rule as in ApplyPortKeys, so true means that there
    // is something to apply. The reads go through Text and can throw on control characters.
    return !source.Text(PortMeterKey(port)).trimmed().isEmpty()
        || !source.Text(PortLineKey(port)).trimmed().isEmpty();
}

void ApplyPortKeys(const TNetworkSettingsFile::TSource &source, int port, const TMeterPortValues &choice,
                   const std::function<void(int meterIndex)> &chooseMeter,
                   const std::function<void(const TMeterPortValues &line)> &chooseLine)
{
    const QString meterText = source.Text(PortMeterKey(port)).trimmed();
    const QString lineText = source.Text(PortLineKey(port)).trimmed();
    if (meterText.isEmpty() && lineText.isEmpty())
        return;
    // A line alone is given the custom entry's number: with that entry at item 12, the file is
    // treated as if it named meter 12.
    const TDecimal meter = meterText.isEmpty() ? TDecimal::Parse(QString::number(choice.CustomIndex()))
                                               : TDecimal::Parse(meterText);
    if (!meter.Within(1, choice.CustomIndex()))
        throw TSettingsFileFailure(
            TValueVerdict{PortMeterKey(port), meterText, RangeText(1, choice.CustomIndex())}.Text());
    // The range check above has bounded the value by the custom entry's index, so the cast to int
    // loses nothing.
    if (int(meter.Value()) != choice.MeterIndex)
        chooseMeter(int(meter.Value()));
    if (lineText.isEmpty())
        return;
    TPortLine line;
    if (!ParsePortLineText(lineText, line))
        throw TSettingsFileFailure(TValueVerdict{PortLineKey(port), lineText, QString::fromUtf8(kPortLineAllowed)}.Text());
    // Say the file gives meter 3 and 9600,8,N,1. If chooseMeter has set item 3 with that very
    // line, the two are equal and the work is done. With 19200,8,N,1 they differ, and the check
    // below refuses the line because item 3 is not the custom entry.
    const TMeterPortValues shown = PortValuesOfLine(line, choice.MeterIndex, choice.MeterCount);
    if (shown == choice)
        return;
    if (!choice.HoldsCustomEntry())
        throw TSettingsFileFailure(
            QStringLiteral("%1: линию порта можно задать только для расширенных настроек (%2=%3)")
                .arg(PortLineKey(port), PortMeterKey(port))
                .arg(choice.CustomIndex()));
    chooseLine(shown);
}
