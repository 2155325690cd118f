#include "devices/t58/t58_settings_model.h"

#include "devices/common/ini_file.h"
#include "devices/common/network_keys.h"
#include "devices/common/port_settings_file.h"

using K = TNetworkKeyT58;

namespace {
QString Name(K key)
{
    return QLatin1String(NetworkKeyName(key));
}

// A failure of a load that names the key it happened at.
void Require(K key, const TEvaluation &evaluation)
{
    if (!evaluation.Ok())
        throw TSettingsFileFailure(Name(key) + QStringLiteral(": ") + evaluation.FailureText());
}
} // namespace

TSettingsModelT58::TSettingsModelT58(int deviceKind, int deviceType, int firmwareCmp,
                                     const TSettingsT58 &read, int meterCount)
    : FDeviceKind(deviceKind), FDeviceType(deviceType), FFirmwareCmp(firmwareCmp), FRead(read),
      FModes(ModeItemsT58(deviceKind)), FActivePorts(ActivePortItemsT58(deviceKind))
{
    std::fill(std::begin(FOn), std::end(FOn), true);
    FPort1.MeterCount = FPort2.MeterCount = meterCount;
    // The reader shows the ports it read; the others stay on their prompt.
    if (read.MeterIndex1 >= 0)
        FPort1 = PortValuesOfLine(ReadLine(1), read.MeterIndex1, meterCount);
    if (read.MeterIndex2 >= 0)
        FPort2 = PortValuesOfLine(ReadLine(2), read.MeterIndex2, meterCount);
    ShowRead();
}

TPortLine TSettingsModelT58::ReadLine(int port) const
{
    if (port == 1)
        return {FRead.Speed1, FRead.DataBits1, FRead.StopBits1, FRead.Parity1};
    return {FRead.Speed2, FRead.DataBits2, FRead.StopBits2, FRead.Parity2};
}

void TSettingsModelT58::SetOn(std::initializer_list<K> keys, bool on)
{
    for (K key : keys)
        FOn[int(key)] = on;
}

void TSettingsModelT58::ApplyModelRules()
{
    TModelRulesT58 rules;
    if (!ModelRulesT58(FDeviceType, FFirmwareCmp, rules))
        return;
    SetOn({K::DevMode}, rules.Devmode);
    SetOn({K::Timeout}, rules.CTimeout);
    SetOn({K::TcpPort}, rules.TcpPort);
    SetOn({K::Wpwrup, K::Inittime, K::Pwrdntime}, rules.Times);
    SetOn({K::Activeport}, rules.Activeport);
    SetOn({K::Sms, K::SmsPin}, rules.Smspin);
    SetOn({K::Sim, K::SimPin}, rules.Simpin);
    SetOn({K::Monitor}, rules.Monitor);
}

void TSettingsModelT58::ShowRead()
{
    ApplyModelRules();
    for (const TTextSettingT58 &setting : TextSettingsT58()) {
        FTexts[int(setting.Key)] = FRead.*setting.Field;
        (void)EvaluateText(setting.Key); // the value read is no change
    }
    if (!FRead.DevMode.isEmpty()) {
        const TDecimal mode = TDecimal::Parse(FRead.DevMode);
        if (!mode.IsNumber()) {
            FWarnings << mode.FailureText();
        } else if (!mode.Within(0, FModes.size() - 1)) {
            FWarnings << QStringLiteral("Режим работы %1 не поддерживается этой моделью").arg(FRead.DevMode);
        } else {
            FMode = int(mode.Value());
            const TEvaluation evaluation = EvaluateDevmode();
            if (!evaluation.Ok())
                FWarnings << evaluation.FailureText();
        }
    }
    if (!FRead.ActPort.isEmpty() && FMode != 0) {
        const TDecimal port = TDecimal::Parse(FRead.ActPort);
        if (!port.IsNumber()) {
            FWarnings << port.FailureText();
        } else {
            FActivePort = port.Within(1, FActivePorts.size()) ? int(port.Value() - 1) : -1;
            const TEvaluation evaluation = EvaluateActiveport();
            if (!evaluation.Ok())
                FWarnings << evaluation.FailureText();
        }
    }
    FSms = IsPinEnabled(FRead.SmsPinState);
    FSim = IsPinEnabled(FRead.SimPinState);
    EvaluatePins();
    if (FRead.Monitor == QLatin1String("0") || FRead.Monitor == QLatin1String("1"))
        FMonitor = FRead.Monitor == QLatin1String("1");
    EvaluateMonitor();
}

TEvaluation TSettingsModelT58::EvaluateText(K key)
{
    const TTextSettingT58 &setting = TextSettingT58(key);
    const TEditVerdict verdict = EditVerdict(FTexts[int(key)], FRead.*setting.Field, setting.Rule);
    FChanges.*setting.Changed = verdict.Changed;
    FPending.*setting.Field = verdict.Pending;
    if (!setting.Error)
        return TEvaluation::Done();
    FErrors.*setting.Error = verdict.Check.Invalid;
    return verdict.Check.Evaluation;
}

TEvaluation TSettingsModelT58::EvaluateDevmode()
{
    const TModeEffectT58 effect = ModeEffectT58(FMode, FDeviceType);
    if (!effect.Modem) {
        SetOn({K::Apn, K::Server, K::Login, K::Password, K::Keepalive}, true);
        ApplyModelRules();
    } else {
        SetOn({K::Apn, K::Server, K::Login, K::Password, K::TcpPort, K::Keepalive, K::Timeout, K::Wpwrup,
               K::Inittime, K::Pwrdntime, K::Activeport, K::Sim, K::SimPin, K::Sms, K::SmsPin, K::Monitor},
              false);
    }
    // Selecting the first item of an empty list selects nothing.
    FActivePort = effect.OffersActivePort && !FActivePorts.isEmpty() ? 0 : -1;
    SetOn({K::Activeport}, effect.OffersActivePort);
    SetOn({K::TcpPort}, effect.TcpPortOn);

    bool judged = false;
    const TChoiceVerdictT58 mode = DevModeVerdict(FRead.DevMode, FMode, judged);
    if (!mode.Evaluation.Ok())
        return mode.Evaluation;
    if (judged) {
        FChanges.DevMode = mode.Changed;
        FPending.DevMode = mode.Pending;
    }
    return EvaluateActiveport();
}

TEvaluation TSettingsModelT58::EvaluateActiveport()
{
    const TChoiceVerdictT58 verdict = ActivePortVerdict(FRead.ActPort, FMode, FActivePort);
    if (!verdict.Evaluation.Ok())
        return verdict.Evaluation;
    FChanges.ActPort = verdict.Changed;
    FPending.ActPort = verdict.Pending;
    return TEvaluation::Done();
}

void TSettingsModelT58::EvaluatePins()
{
    const TPinVerdict sms = PinVerdict(FSms, FTexts[int(K::SmsPin)], FRead.SmsPinState, true);
    FChanges.SmsPin = sms.Changed;
    FPending.SmsPin = sms.Pending;
    FErrors.SmsPin = sms.Invalid;
    const TPinVerdict sim = PinVerdict(FSim, FTexts[int(K::SimPin)], FRead.SimPinState, false);
    FChanges.SimPin = sim.Changed;
    FPending.SimPin = sim.Pending;
    FErrors.SimPin = sim.Invalid;
}

void TSettingsModelT58::EvaluateMonitor()
{
    const TChoiceVerdictT58 verdict = MonitorVerdict(FMonitor, FRead.Monitor);
    FChanges.Monitor = verdict.Changed;
    FPending.Monitor = verdict.Pending;
}

QList<TNetworkSettingsFile::TValue> TSettingsModelT58::NetworkValues() const
{
    QList<TNetworkSettingsFile::TValue> values;
    for (int i = 0; i < kNetworkKeyCountT58; ++i) {
        const K key = K(i);
        QString text = FTexts[i];
        switch (key) {
        case K::DevMode: text = FMode >= 0 ? FModes.at(FMode) : QString(); break;
        case K::Activeport: text = FActivePort >= 0 ? FActivePorts.at(FActivePort) : QString(); break;
        case K::Sms: text = TNetworkSettingsFile::BoolValue(FSms); break;
        case K::Sim: text = TNetworkSettingsFile::BoolValue(FSim); break;
        case K::Monitor: text = TNetworkSettingsFile::BoolValue(FMonitor); break;
        default: break;
        }
        values << TNetworkSettingsFile::TValue{Name(key), text};
    }
    return values;
}

// The order of the frame's load: the mode first, since it switches the
// other settings on or off, and only settings switched on take their value.
void TSettingsModelT58::ApplyNetwork(const TNetworkSettingsFile::TSource &source)
{
    const auto text = [&source](K key) { return source.Text(Name(key)); };
    if (IsOn(K::DevMode)) {
        const int mode = FModes.indexOf(text(K::DevMode));
        if (mode >= 0) {
            FMode = mode;
            Require(K::DevMode, EvaluateDevmode());
        }
    }
    for (const TTextSettingT58 &setting : TextSettingsT58()) {
        if (!IsOn(setting.Key))
            continue;
        FTexts[int(setting.Key)] = text(setting.Key);
        Require(setting.Key, EvaluateText(setting.Key));
    }
    if (IsOn(K::Activeport)) {
        FActivePort = FActivePorts.indexOf(text(K::Activeport));
        Require(K::Activeport, EvaluateActiveport());
    }
    if (IsOn(K::Sms)) {
        FSms = source.Bool(Name(K::Sms));
        FTexts[int(K::SmsPin)] = text(K::SmsPin);
    }
    if (IsOn(K::Sim)) {
        FSim = source.Bool(Name(K::Sim));
        FTexts[int(K::SimPin)] = text(K::SimPin);
    }
    EvaluatePins();
    if (IsOn(K::Monitor)) {
        FMonitor = source.Bool(Name(K::Monitor));
        EvaluateMonitor();
    }
}

QList<TNetworkSettingsFile::TValue> TSettingsModelT58::PortValues() const
{
    return PortFileValues(1, FPort1) + PortFileValues(2, FPort2);
}

void TSettingsModelT58::ApplyPorts(const TNetworkSettingsFile::TSource &source)
{
    if (FDeviceKind == dkT58Lite && HasPortKeys(source, 2))
        throw TSettingsFileFailure(QStringLiteral("%1: у этой модели один порт").arg(PortMeterKey(2)));
    for (int port : {1, 2})
        ApplyPortKeys(
            source, port, Port(port), [this, port](int meterIndex) { ChooseMeter(port, meterIndex); },
            [this, port](const TMeterPortValues &line) { ChooseLine(port, line); });
}

void TSettingsModelT58::ChooseMeter(int port, int meterIndex)
{
    TMeterPortValues &choice = Port(port);
    const int count = choice.MeterCount;
    choice.MeterIndex = meterIndex;
    const bool custom = choice.HoldsCustomEntry();
    choice = custom ? PortValuesOfLine(ReadLine(port), meterIndex, count) : PortValuesOfEntry(meterIndex, count);
    const int readProfile = port == 1 ? FRead.Profile1 : FRead.Profile2;
    if (readProfile == -1)
        return;
    const bool unchanged = IsProfileUnchanged(meterIndex, custom, readProfile);
    (port == 1 ? FChanges.Port1 : FChanges.Port2) = !unchanged;
    if (KeepsProfileT58(port, FDeviceType))
        (port == 1 ? FPending.Profile1 : FPending.Profile2) = unchanged ? -1 : meterIndex;
}

void TSettingsModelT58::ChooseLine(int port, const TMeterPortValues &line)
{
    Port(port) = line;
    const int readMeter = port == 1 ? FRead.MeterIndex1 : FRead.MeterIndex2;
    const bool changed = !IsLineUnchanged(line, ReadLine(port), readMeter);
    (port == 1 ? FChanges.Port1 : FChanges.Port2) = changed;
    if (changed && KeepsProfileT58(port, FDeviceType))
        (port == 1 ? FPending.Profile1 : FPending.Profile2) = line.MeterIndex;
}

QString TSettingsModelT58::InvalidKey() const
{
    for (const TTextSettingT58 &setting : TextSettingsT58())
        if (setting.Error && FErrors.*setting.Error)
            return Name(setting.Key);
    if (FErrors.SmsPin)
        return Name(K::SmsPin);
    if (FErrors.SimPin)
        return Name(K::SimPin);
    return QString();
}

QStringList TSettingsModelT58::ChangedKeys() const
{
    QStringList keys;
    for (const TTextSettingT58 &setting : TextSettingsT58())
        if (FChanges.*setting.Changed)
            keys << Name(setting.Key);
    const std::pair<bool, QString> others[] = {
        {FChanges.DevMode, Name(K::DevMode)}, {FChanges.ActPort, Name(K::Activeport)},
        {FChanges.SmsPin, Name(K::SmsPin)},   {FChanges.SimPin, Name(K::SimPin)},
        {FChanges.Monitor, Name(K::Monitor)}, {FChanges.Port1, PortLineKey(1)},
        {FChanges.Port2, PortLineKey(2)},
    };
    for (const auto &[changed, key] : others)
        if (changed)
            keys << key;
    return keys;
}

bool TSettingsModelT58::CanWrite() const
{
    if (FPort1.MeterIndex == 0)
        return false;
    if (FDeviceKind == dkT58 && FPort2.MeterIndex == 0)
        return false;
    return FChanges.Any() && !FErrors.Any();
}

TWriteInputT58 TSettingsModelT58::WriteInput() const
{
    return {FPending, FChanges, FRead, FPort1, FPort2, FDeviceType};
}
