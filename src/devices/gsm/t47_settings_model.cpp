#include "devices/gsm/t47_settings_model.h"

#include "devices/common/port_settings_file.h"

TPortSettings ReadPortChoiceT47(const TReadSettingsT47 &read, int meterCount)
{
    TPortSettings shown;
    // Indexes start at 0, so a list of 12 items has its custom entry at 11. A count of 0 gives -1,
    // which IsFormatChosenT47 refuses because it needs an index above 0.
    shown.MeterIndex = meterCount - 1;
    shown.SpeedIndex = read.SpeedCode;
    shown.BitsIndex = read.DataBitsCode;
    shown.ParityIndex = read.ParityCode;
    shown.StopIndex = read.StopBitsCode;
    return shown;
}

bool IsFormatChosenT47(const TPortSettings &shown)
{
    return shown.MeterIndex > 0 && LineCodesOfChoice(shown).IsComplete();
}

TLineCodes LineCodesOfChoice(const TPortSettings &shown)
{
    // The speed list holds the ten speeds in code order, so item indexes
    // are the codes.
    return {shown.SpeedIndex, shown.BitsIndex, shown.ParityIndex, shown.StopIndex};
}

TSettingsModelT47::TSettingsModelT47(int state, const TReadSettingsT47 &read, int meterCount)
    : FState(state), FRead(read)
{
    FPort.MeterCount = meterCount;
    if (state != msNotConfigured)
        FPort = PortValuesOfCodes(ReadPortChoiceT47(read, meterCount), meterCount);
}

QList<TNetworkSettingsFile::TValue> TSettingsModelT47::PortValues() const
{
    return PortFileValues(1, FPort);
}

void TSettingsModelT47::ApplyPorts(const TNetworkSettingsFile::TSource &source)
{
    // sDeviceChange: any meter, the custom entry too, brings its catalogue
    // line; only the custom entry opens the four choices.
    ApplyPortKeys(
        source, 1, FPort, [this](int meterIndex) { FPort = PortValuesOfEntry(meterIndex, FPort.MeterCount); },
        [this](const TMeterPortValues &line) { FPort = line; });
}

QStringList TSettingsModelT47::ChangedKeys() const
{
    QStringList keys;
    // An unconfigured modem lists the port line even when the chosen codes equal those in FRead.
    if (!(Chosen() == TLineCodes::Of(FRead)) || FState == msNotConfigured)
        keys << PortLineKey(1);
    if (FState != msDefaultNetwork)
        keys << QStringLiteral("Network");
    return keys;
}
