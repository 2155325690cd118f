/*
 * Turns a meter port's choices into two settings file values and, on a load, replays them through
 * the frame's choosing callbacks. Saving and loading build their key names with the same two
 * functions, so what one writes the other finds. A load takes the meter first and the line second,
 * because the line is compared with the choices as the meter callback left them. A refused value
 * is thrown as TSettingsFileFailure, and a meter chosen before that stays chosen.
 */
#include "devices/common/meter_port_keys.h"

#include "devices/common/ini_file.h"
#include "devices/common/network_keys.h"
#include "link/setting_rules.h"

QString MeterKey(int port)
{
    return QStringLiteral("Port%1Meter").arg(port);
}

QString LineKey(int port)
{
    return QStringLiteral("Port%1").arg(port);
}

QList<TNetworkSettingsFile::TValue> MeterPortValues(int port, const TMeterPortValues &choice)
{
    // Item 0 is the prompt and a negative index means no selection; neither names a meter, so
    // neither key is written.
    if (choice.MeterIndex <= 0)
        return {};
    // toInt gives 0 for a speed text that is no number. CodeToParity is asked only for a real
    // index; without a selection the parity is empty text.
    const QString line = PortLineText({choice.SpeedText.toInt(), CodeToBits(choice.BitsIndex),
                                       CodeToStop(choice.StopIndex),
                                       choice.ParityIndex >= 0 ? QString(QLatin1Char(CodeToParity(choice.ParityIndex)))
                                                               : QString()});
    return {{MeterKey(port), QString::number(choice.MeterIndex)}, {LineKey(port), line}};
}

void ApplyMeterPortKeys(const TNetworkSettingsFile::TSource &source, int port, const TMeterPortValues &choice,
                        const std::function<void(int meterIndex)> &chooseMeter,
                        const std::function<void(const TMeterPortValues &line)> &chooseLine)
{
    const QString meterText = LoadedText(source, MeterKey(port)).trimmed();
    const QString lineText = LoadedText(source, LineKey(port)).trimmed();
    if (meterText.isEmpty() && lineText.isEmpty())
        return;
    const TDecimal meter = meterText.isEmpty() ? TDecimal::Parse(QString::number(choice.CustomIndex()))
                                               : TDecimal::Parse(meterText);
    if (!meter.Within(1, choice.CustomIndex()))
        throw TSettingsFileFailure(
            QStringLiteral("%1: нет прибора учета %2 в списке").arg(MeterKey(port), meterText));
    if (int(meter.Value()) != choice.MeterIndex)
        chooseMeter(int(meter.Value()));
    if (lineText.isEmpty())
        return;
    TPortLine line;
    if (!ParsePortLineText(lineText, line))
        throw TSettingsFileFailure(
            QStringLiteral("%1: недопустимые настройки порта \"%2\"").arg(LineKey(port), lineText));
    // `choice` refers to the port that chooseMeter has just updated. A catalogue meter saved with
    // its own line therefore compares equal here and loads without reaching the refusal below.
    const TMeterPortValues shown = PortValuesOfLine(line, choice.MeterIndex, choice.MeterCount);
    if (shown == choice)
        return;
    if (!choice.HoldsCustomEntry())
        throw TSettingsFileFailure(
            QStringLiteral("%1: линию порта можно задать только для расширенных настроек (%2=%3)")
                .arg(LineKey(port), MeterKey(port))
                .arg(choice.CustomIndex()));
    chooseLine(shown);
}
