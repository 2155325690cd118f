#include "devices/t58/t58_rules.h"

namespace {
const char *const kKeyNames[kNetworkKeyCountT58] = {
    "Apn",     "TCPPort",    "eServer", "Password", "Login", "Keepalive", "Timeout", "Inittime", "Wpwrup",
    "Pwrdntime", "DevMode", "Activeport", "SMS", "SMSPin", "SIM", "SIMPin", "Monitor",
};

const int kOrtanNetMode = 0;
const int kModemMode = 3;
} // namespace

const char *NetworkKeyName(TNetworkKeyT58 key)
{
    return kKeyNames[int(key)];
}

QList<const char *> NetworkKeyNamesT58()
{
    return QList<const char *>(std::begin(kKeyNames), std::end(kKeyNames));
}

const std::array<TTextSettingT58, 10> &TextSettingsT58()
{
    using K = TNetworkKeyT58;
    using S = TSettingsT58;
    using C = TChangeSetT58;
    using E = TErrorSetT58;
    static const std::array<TTextSettingT58, 10> settings = {{
        {K::Apn, &S::Apn, &C::Apn, &E::Apn, T58Rule::Apn},
        {K::TcpPort, &S::TcpPort, &C::TcpPort, &E::TcpPort, EditRule::NonZeroAtMost65535},
        {K::Server, &S::Server, &C::Server, &E::Server, T58Rule::Server},
        {K::Password, &S::Password, &C::Password, &E::Password, T58Rule::Credential, true},
        {K::Login, &S::Login, &C::Login, &E::Login, T58Rule::Credential},
        {K::Keepalive, &S::Keepalive, &C::Keepalive, &E::Keepalive, EditRule::AtMost65535},
        {K::Timeout, &S::CTimeout, &C::CTimeout, &E::CTimeout, EditRule::NonZeroAtMost65535},
        {K::Inittime, &S::Inittime, &C::Inittime, &E::Inittime, EditRule::NonZeroAtMost65535},
        {K::Wpwrup, &S::Wpwrup, &C::Wpwrup, &E::Wpwrup, EditRule::NonZeroAtMost65535},
        {K::Pwrdntime, &S::Pwrdntime, &C::Pwrdntime, &E::Pwrdntime, EditRule::NonZeroAtMost65535},
    }};
    return settings;
}

const TTextSettingT58 &TextSettingT58(TNetworkKeyT58 key)
{
    for (const TTextSettingT58 &setting : TextSettingsT58())
        if (setting.Key == key)
            return setting;
    Q_UNREACHABLE();
}

bool ModelRulesT58(int type, int firmwareCmp, TModelRulesT58 &rules)
{
    const bool newer = firmwareCmp == 1;
    switch (type) {
    case dtT58: rules = {newer, newer, newer, false, newer, newer, newer, false}; return true;
    case dtT58L: rules = {false, false, false, false, false, false, false, false}; return true;
    case dtT58LNew: rules = {false, false, true, false, false, false, false, false}; return true;
    case dtT58Lite: rules = {true, true, true, false, false, true, newer, false}; return true;
    case dtE29: rules = {true, true, true, true, true, true, true, true}; return true;
    default: return false;
    }
}

QStringList ModeItemsT58(int deviceKind)
{
    QStringList modes = {QStringLiteral("ortanNet"), QStringLiteral("клиент"), QStringLiteral("сервер"),
                         QStringLiteral("модем")};
    // The E29 has no modem mode.
    if (deviceKind == dkE29)
        modes.removeLast();
    return modes;
}

QStringList ActivePortItemsT58(int deviceKind)
{
    switch (deviceKind) {
    case dkT58: return {QStringLiteral("1"), QStringLiteral("2")};
    case dkE29: return {QStringLiteral("RS232"), QStringLiteral("RS485")};
    default: return {};
    }
}

std::optional<TValueVerdict> JudgeNetworkValueT58(int deviceKind, TNetworkKeyT58 key, const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QString name = QLatin1String(NetworkKeyName(key));
    switch (key) {
    case TNetworkKeyT58::SmsPin:
    case TNetworkKeyT58::SimPin: return JudgePin(name, text);
    case TNetworkKeyT58::DevMode:
    case TNetworkKeyT58::Activeport: {
        const QStringList items =
            key == TNetworkKeyT58::DevMode ? ModeItemsT58(deviceKind) : ActivePortItemsT58(deviceKind);
        if (items.isEmpty() || items.contains(text))
            return std::nullopt;
        return TValueVerdict{name, text, ChoiceText(items)};
    }
    case TNetworkKeyT58::Sms:
    case TNetworkKeyT58::Sim:
    case TNetworkKeyT58::Monitor: return std::nullopt;
    default: {
        const TTextSettingT58 &setting = TextSettingT58(key);
        std::optional<TValueVerdict> verdict = JudgeRule(name, setting.Rule, text);
        if (verdict)
            verdict->Secret = setting.Secret;
        return verdict;
    }
    }
}

TModeEffectT58 ModeEffectT58(int modeIndex, int deviceType)
{
    TModeEffectT58 effect;
    effect.Modem = modeIndex == kModemMode;
    // Client and server talk through one chosen meter port; the T58Lite
    // variants have only one.
    effect.OffersActivePort = modeIndex != kOrtanNetMode && !effect.Modem && deviceType != dtT58Lite
                              && deviceType != dtT58L;
    effect.TcpPortOn = effect.OffersActivePort || !effect.Modem;
    return effect;
}

TChoiceVerdictT58 DevModeVerdict(const QString &read, int selected, bool &judged)
{
    TChoiceVerdictT58 verdict;
    judged = !read.isEmpty();
    if (!judged)
        return verdict;
    const TDecimal value = TDecimal::Parse(read);
    if (!value.IsNumber()) {
        verdict.Evaluation = TEvaluation::NotANumber(value);
        return verdict;
    }
    // Without a selection there is no mode to write.
    verdict.Changed = selected >= 0 && selected != value.Value();
    verdict.Pending = verdict.Changed ? QString::number(selected) : QString();
    return verdict;
}

TChoiceVerdictT58 ActivePortVerdict(const QString &read, int modeIndex, int selected)
{
    TChoiceVerdictT58 verdict;
    // Without a selection (a file's port that this model does not have)
    // there is no port to write.
    if ((modeIndex == 1 || modeIndex == 2) && !read.isEmpty() && selected >= 0) {
        const TDecimal value = TDecimal::Parse(read);
        if (!value.IsNumber()) {
            verdict.Evaluation = TEvaluation::NotANumber(value);
            return verdict;
        }
        verdict.Changed = value.Value() != selected + 1;
    }
    verdict.Pending = verdict.Changed ? QString::number(selected + 1) : QString();
    return verdict;
}

TChoiceVerdictT58 MonitorVerdict(bool checked, const QString &read)
{
    TChoiceVerdictT58 verdict;
    verdict.Changed = (!checked && read == QLatin1String("1")) || (checked && read == QLatin1String("0"));
    if (verdict.Changed)
        verdict.Pending = checked ? QStringLiteral("1") : QStringLiteral("0");
    return verdict;
}

bool KeepsProfileT58(int port, int deviceType)
{
    return port == 2 || deviceType != dtT58LNew;
}
