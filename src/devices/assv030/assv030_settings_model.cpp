#include "devices/assv030/assv030_settings_model.h"

#include "devices/common/ini_file.h"
#include "devices/common/network_keys.h"
#include "devices/common/port_settings_file.h"

using K = TNetworkKeyAssv30;

namespace {
QString Name(K key)
{
    return QLatin1String(NetworkKeyName(key));
}

// The text an entry shows for `text`: a masked entry's in its layout.
QString Shown(const TTextSettingAssv30 &setting, const QString &text)
{
    return setting.Layout ? FitLayoutAssv30(QLatin1String(setting.Layout), text) : text;
}
} // namespace

TSettingsModelAssv30::TSettingsModelAssv30(const TSettingsASSV30 &read, int meterCount)
    : FRead(read), FPort(PortValuesOfLine(ReadLineAssv30(read), read.MeterIndex, meterCount))
{
    // ShowReadSettings: the entries take the values read, the PIN field
    // stays empty and the check box follows the state read.
    for (const TTextSettingAssv30 &setting : TextSettingsAssv30()) {
        FTexts[int(setting.Entry)] = Shown(setting, read.*setting.Field);
        Evaluate(setting.Entry);
    }
    FSim = IsPinEnabled(read.SimPinState);
    EvaluateSimPin();
}

void TSettingsModelAssv30::Evaluate(TEntryAssv30 entry)
{
    (void)EvaluateEntryAssv30(TextSettingAssv30(entry), FTexts[int(entry)], FRead, FPending, FChanges, FErrors);
}

void TSettingsModelAssv30::EvaluateSimPin()
{
    const TPinVerdict verdict = PinVerdict(FSim, FSimPin, FRead.SimPinState, kSimPinUnknownCountsAssv30);
    FChanges.SimPin = verdict.Changed;
    FPending.SimPin = verdict.Pending;
    FErrors.SimPin = verdict.Invalid;
}

QList<TNetworkSettingsFile::TValue> TSettingsModelAssv30::NetworkValues() const
{
    const auto text = [this](TEntryAssv30 entry) { return FTexts[int(entry)]; };
    return {
        {Name(K::Apn), text(TEntryAssv30::Apn)},
        {Name(K::Server), text(TEntryAssv30::Server)},
        {Name(K::Password), text(TEntryAssv30::Password)},
        {Name(K::Login), text(TEntryAssv30::Login)},
        {Name(K::Keepalive), text(TEntryAssv30::Keepalive)},
        {Name(K::Timeout), text(TEntryAssv30::CTimeout)},
        {Name(K::Abonent), text(TEntryAssv30::Abonent)},
        {Name(K::AbonentTime), text(TEntryAssv30::AbonTime)},
        {Name(K::AbonentServer), text(TEntryAssv30::AbonServer)},
        {Name(K::Sim), TNetworkSettingsFile::BoolValue(FSim)},
        {Name(K::SimPin), FSimPin},
    };
}

// The order of the frame's load.
void TSettingsModelAssv30::ApplyNetwork(const TNetworkSettingsFile::TSource &source)
{
    const auto load = [this, &source](TEntryAssv30 entry) {
        const TTextSettingAssv30 &setting = TextSettingAssv30(entry);
        const QString key = QLatin1String(setting.Key);
        const QString text = Shown(setting, source.Text(key));
        if (text.isEmpty() && setting.Layout)
            throw TSettingsFileFailure(
                QStringLiteral("%1: недопустимое значение \"%2\"").arg(key, source.String(key)));
        FTexts[int(entry)] = text;
        Evaluate(entry);
    };
    for (TEntryAssv30 entry : {TEntryAssv30::Apn, TEntryAssv30::Server, TEntryAssv30::Password,
                               TEntryAssv30::Login, TEntryAssv30::Keepalive, TEntryAssv30::CTimeout})
        load(entry);
    FSim = source.Bool(Name(K::Sim));
    FSimPin = source.Text(Name(K::SimPin));
    EvaluateSimPin();
    for (TEntryAssv30 entry : {TEntryAssv30::Abonent, TEntryAssv30::AbonTime, TEntryAssv30::AbonServer})
        load(entry);
}

QList<TNetworkSettingsFile::TValue> TSettingsModelAssv30::PortValues() const
{
    return PortFileValues(1, FPort);
}

void TSettingsModelAssv30::ApplyPorts(const TNetworkSettingsFile::TSource &source)
{
    ApplyPortKeys(
        source, 1, FPort, [this](int meterIndex) { ChooseMeter(meterIndex); },
        [this](const TMeterPortValues &line) { ChooseLine(line); });
}

// sDevice1Assv30Change: a catalogue meter brings its line, the custom entry
// shows the line read; the choice is a change unless it is the profile read.
void TSettingsModelAssv30::ChooseMeter(int meterIndex)
{
    const int count = FPort.MeterCount;
    FPort.MeterIndex = meterIndex;
    const bool custom = FPort.HoldsCustomEntry();
    FPort = custom ? PortValuesOfLine(ReadLineAssv30(FRead), meterIndex, count)
                   : PortValuesOfEntry(meterIndex, count);
    const int profile = ReadProfileAssv30(FRead.Profile);
    if (profile < 0)
        return;
    const bool unchanged = IsProfileUnchanged(meterIndex, custom, profile);
    FChanges.Port = !unchanged;
    FPending.Profile = unchanged ? QString() : QString::number(meterIndex);
}

// advancedSettingsChange.
void TSettingsModelAssv30::ChooseLine(const TMeterPortValues &line)
{
    FPort = line;
    FChanges.Port = !IsLineUnchanged(line, ReadLineAssv30(FRead), FRead.MeterIndex);
}

QString TSettingsModelAssv30::InvalidKey() const
{
    for (const TTextSettingAssv30 &setting : TextSettingsAssv30())
        if (setting.Error && FErrors.*setting.Error)
            return setting.Key ? QLatin1String(setting.Key) : QStringLiteral("S/N");
    return FErrors.SimPin ? Name(K::SimPin) : QString();
}

QStringList TSettingsModelAssv30::ChangedKeys() const
{
    QStringList keys;
    for (const TTextSettingAssv30 &setting : TextSettingsAssv30())
        if (setting.Key && FChanges.*setting.Changed)
            keys << QLatin1String(setting.Key);
    if (FChanges.SimPin)
        keys << Name(K::SimPin);
    if (FChanges.Port)
        keys << PortLineKey(1);
    return keys;
}

TWriteInputAssv30 TSettingsModelAssv30::WriteInput() const
{
    return {FPending, FChanges, FRead, FPort};
}
