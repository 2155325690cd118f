#include "devices/xb64/xb64_settings_model.h"

#include "devices/common/port_settings_file.h"
#include "devices/common/network_keys.h"

namespace {
enum TKey { kMode, kChannel, kPower, kAccessKey };

QString Name(TKey key)
{
    return QLatin1String(NetworkKeyNamesXB64().at(key));
}

template <typename T>
void Record(const TVerdictXB64<T> &verdict, bool &changed, T &pending)
{
    changed = verdict.Changed;
    pending = verdict.Pending;
}
} // namespace

TSettingsModelXB64::TSettingsModelXB64(const TSettingsXB64 &read, int meterCount)
    : FRead(read), FMode(int(ModesXB64().indexOf(read.Mode)))
{
    FChannel = ItemOfChannelXB64(RouterChosen(), read.Channel);
    // A power beyond the field's range shows limited, and so counts as
    // changed.
    FPower = ClampPowerXB64(read.Power);
    EvaluatePower();
    FKey = read.NetKey;
    EvaluateKey();
    FPort = PortValuesOfLine(ReadLine(), read.MeterIndex, meterCount);
}

TPortLine TSettingsModelXB64::ReadLine() const
{
    return {FRead.Speed, FRead.DataBits, FRead.StopBits, FRead.Parity};
}

QString TSettingsModelXB64::ModeText() const
{
    return ModesXB64().value(FMode);
}

void TSettingsModelXB64::EvaluateMode()
{
    FChannel = -1; // the list is built anew for the mode
    if (FRead.Mode.isEmpty())
        return;
    const auto verdict = ModeVerdict(ModeText(), FRead.Mode);
    Record(verdict, FChanges.Mode, FPending.Mode);
    FErrors.Mode = verdict.Invalid;
    EvaluateChannel();
}

void TSettingsModelXB64::EvaluateChannel()
{
    const auto verdict = ChannelVerdict(RouterChosen(), FChannel, FRead.Channel);
    Record(verdict, FChanges.Channel, FPending.Channel);
    FErrors.Channel = verdict.Invalid;
}

void TSettingsModelXB64::EvaluatePower()
{
    Record(PowerVerdict(FPower, FRead.Power), FChanges.Power, FPending.Power);
}

void TSettingsModelXB64::EvaluateKey()
{
    const auto verdict = KeyVerdict(FKey, FRead.NetKey);
    Record(verdict, FChanges.Key, FPending.NetKey);
    FErrors.Key = verdict.Invalid;
}

QList<TNetworkSettingsFile::TValue> TSettingsModelXB64::NetworkValues() const
{
    return {{Name(kMode), ModeText()},
            {Name(kChannel), ChannelListXB64(RouterChosen()).value(FChannel)},
            {Name(kPower), QString::number(FPower)},
            {Name(kAccessKey), FKey}};
}

void TSettingsModelXB64::ApplyNetwork(const TNetworkSettingsFile::TSource &source)
{
    FMode = int(ModesXB64().indexOf(source.Text(Name(kMode))));
    EvaluateMode();
    FChannel = int(ChannelListXB64(RouterChosen()).indexOf(source.Text(Name(kChannel))));
    EvaluateChannel();
    FPower = LoadedPowerXB64(source.Text(Name(kPower)));
    EvaluatePower();
    FKey = source.Text(Name(kAccessKey));
    EvaluateKey();
}

QList<TNetworkSettingsFile::TValue> TSettingsModelXB64::PortValues() const
{
    return PortFileValues(1, FPort);
}

void TSettingsModelXB64::ApplyPort(const TNetworkSettingsFile::TSource &source)
{
    ApplyPortKeys(
        source, 1, FPort, [this](int meter) { ChooseMeter(meter); },
        [this](const TMeterPortValues &line) { ChooseLine(line); });
}

// Any catalogue meter counts as a change, even one whose line is the line
// read: the modem keeps no meter profile to compare with. The custom entry
// shows the line read.
void TSettingsModelXB64::ChooseMeter(int meterIndex)
{
    const int count = FPort.MeterCount;
    const bool custom = meterIndex == count - 1;
    FPort = custom ? PortValuesOfLine(ReadLine(), meterIndex, count) : PortValuesOfEntry(meterIndex, count);
    FChanges.Port = !custom;
}

void TSettingsModelXB64::ChooseLine(const TMeterPortValues &line)
{
    FPort = line;
    FChanges.Port = !IsLineUnchanged(line, ReadLine(), FRead.MeterIndex);
}

QString TSettingsModelXB64::InvalidKey() const
{
    if (FErrors.Mode)
        return Name(kMode);
    if (FErrors.Channel)
        return Name(kChannel);
    if (FErrors.Key)
        return Name(kAccessKey);
    const bool lineComplete =
        FPort.SpeedIndex >= 0 && FPort.BitsIndex >= 0 && FPort.ParityIndex >= 0 && FPort.StopIndex >= 0;
    if (FChanges.Port && !CanWriteXB64(FPort.MeterIndex, lineComplete, FChanges, FErrors))
        return PortLineKey(1);
    return QString();
}

QStringList TSettingsModelXB64::ChangedKeys() const
{
    QStringList keys;
    const std::pair<bool, QString> flags[] = {
        {FChanges.Mode, Name(kMode)},       {FChanges.Channel, Name(kChannel)},
        {FChanges.Power, Name(kPower)},     {FChanges.Key, Name(kAccessKey)},
        {FChanges.Port, PortLineKey(1)},
    };
    for (const auto &[changed, key] : flags)
        if (changed)
            keys << key;
    return keys;
}

TWriteInputXB64 TSettingsModelXB64::WriteInput() const
{
    return {FPending, FChanges, BuildPortString(FPort)};
}
