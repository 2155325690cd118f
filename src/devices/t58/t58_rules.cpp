/*
 * Describes the network settings as one static table and judges values against it. The functions
 * keep no state of their own beyond that table, which is built once and indexed by key, so the
 * rows must stay in the order of the enumerators. CommandSetT58 turns a device type and a firmware
 * comparison into one bit, which is tested against the masks in the rows. JudgeNetworkValueT58
 * needs no reading and so can refuse a file's value beforehand. The verdict functions compare a
 * choice with what was read and return whether it changed and what to write; the settings model
 * copies that into its flags and pending values.
 */
#include "devices/t58/t58_rules.h"

// The result is a single bit, or 0 for a type not listed, so a caller can test it against a row's
// mask with &. For dtT58 only a comparison of exactly 1 gives the extended set, while the T58Lite
// goes by the sign.
unsigned CommandSetT58(int deviceType, int firmwareCmp)
{
    switch (deviceType) {
    case dtT58: return firmwareCmp == 1 ? csT58 : csT58Basic;
    case dtT58L: return csT58L;
    case dtT58LNew: return csT58LNew;
    // A comparison of -1 gives csT58LiteOld, 0 gives csT58LiteRef and 1 gives csT58LiteNew. Only
    // the last is in the mask on which the PINs are queried; the other two still have the SMS PIN
    // row, but no query for it.
    case dtT58Lite: return firmwareCmp < 0 ? csT58LiteOld : firmwareCmp == 0 ? csT58LiteRef : csT58LiteNew;
    case dtE29: return csE29;
    default: return 0;
    }
}

const std::array<TSettingT58, kNetworkKeyCountT58> &SettingsT58()
{
    using K = TNetworkKeyT58;
    using S = TSettingsT58;
    using C = TChangeSetT58;
    using E = TErrorSetT58;
    using enum TSettingKind;
    namespace Sets = CommandSetsT58;
    // The SIM PIN only from the newer T58Lite on; the SMS PIN also before,
    // where the device takes it but cannot tell its state.
    constexpr unsigned pinModels = csT58 | csT58LiteNew | csE29;
    // The rows must follow the enumerators of TNetworkKeyT58, because SettingT58 uses the key as
    // the index. A row put in the wrong place would give its neighbours each other's commands and
    // fields. A row left out would still compile and leave an empty last entry with a null Name,
    // so a new key and its row have to be added together.
    static const std::array<TSettingT58, kNetworkKeyCountT58> settings = {{
        {.Key = K::Apn, .Name = "Apn", .Kind = Text, .Rule = T58Rule::Apn, .Field = &S::Apn,
         .ReadField = &S::Apn, .Changed = &C::Apn, .Error = &E::Apn, .Query = "AT$APN?", .Set = "AT$APN=",
         .Queried = Sets::All, .Control = "eApnT58", .Caption = "lApnT58", .Keys = TTypedKeys::Allowed},
        // The T58L of the newer firmware reads and writes it in the profile
        // slot of port 1 (the workers say how).
        {.Key = K::TcpPort, .Name = "TCPPort", .Kind = Number, .Rule = EditRule::NonZeroAtMost65535,
         .Field = &S::TcpPort, .ReadField = &S::TcpPort, .Changed = &C::TcpPort, .Error = &E::TcpPort,
         .Query = "AT$TCPPORT?", .Set = "AT$TCPPORT=", .Models = Sets::Extended | csT58LNew,
         .Queried = Sets::Extended, .Control = "eTCPportT58", .Caption = "lTCPportT58"},
        // The device keeps it as SERVER2 in server mode (the workers choose).
        {.Key = K::Server, .Name = "eServer", .Kind = Text, .Rule = T58Rule::Server, .Field = &S::Server,
         .ReadField = &S::Server, .Changed = &C::Server, .Error = &E::Server, .Query = "AT$SERVER1?",
         .Set = "AT$SERVER1=", .Queried = Sets::All, .Control = "eServer1T58", .Caption = "lServer1T58"},
        {.Key = K::Password, .Name = "Password", .Kind = Text, .Rule = T58Rule::Credential, .Secret = true,
         .Field = &S::Password, .ReadField = &S::Password, .Changed = &C::Password, .Error = &E::Password,
         .Query = "AT$PASSW?", .Set = "AT$PASSW=", .Queried = Sets::All, .Control = "ePasswordT58",
         .Caption = "lPasswordT58"},
        {.Key = K::Login, .Name = "Login", .Kind = Text, .Rule = T58Rule::Credential, .Field = &S::Login,
         .ReadField = &S::Login, .Changed = &C::Login, .Error = &E::Login, .Query = "AT$LOGIN?",
         .Set = "AT$LOGIN=", .Queried = Sets::All, .Control = "eLoginT58", .Caption = "lLoginT58"},
        {.Key = K::Keepalive, .Name = "Keepalive", .Kind = Number, .Rule = EditRule::AtMost65535,
         .Field = &S::Keepalive, .ReadField = &S::Keepalive, .Changed = &C::Keepalive, .Error = &E::Keepalive,
         .Query = "AT$KEEPALIVE?", .Set = "AT$KEEPALIVE=", .Queried = Sets::All, .Control = "eKeepaliveT58",
         .Caption = "lKeepaliveT58", .Keys = TTypedKeys::Digits},
        {.Key = K::Timeout, .Name = "Timeout", .Kind = Number, .Rule = EditRule::NonZeroAtMost65535,
         .Field = &S::CTimeout, .ReadField = &S::CTimeout, .Changed = &C::CTimeout, .Error = &E::CTimeout,
         .Query = "AT$CTIMEOUT?", .Set = "AT$CTIMEOUT=", .Models = Sets::Extended, .Queried = Sets::Extended,
         .Control = "eCTimeountT58", .Caption = "lCTimeoutT58"},
        {.Key = K::Inittime, .Name = "Inittime", .Kind = Number, .Rule = EditRule::NonZeroAtMost65535,
         .Field = &S::Inittime, .ReadField = &S::Inittime, .Changed = &C::Inittime, .Error = &E::Inittime,
         .Query = "AT$INITTIME?", .Set = "AT$INITTIME=", .Models = csE29, .Queried = csE29,
         .Control = "eInittimeT58", .Caption = "lInittimeT58"},
        {.Key = K::Wpwrup, .Name = "Wpwrup", .Kind = Number, .Rule = EditRule::NonZeroAtMost65535,
         .Field = &S::Wpwrup, .ReadField = &S::Wpwrup, .Changed = &C::Wpwrup, .Error = &E::Wpwrup,
         .Query = "AT$WPWRUP?", .Set = "AT$WPWRUP=", .Models = csE29, .Queried = csE29,
         .Control = "eWpwrupT58", .Caption = "lWpwrupT58"},
        {.Key = K::Pwrdntime, .Name = "Pwrdntime", .Kind = Number, .Rule = EditRule::NonZeroAtMost65535,
         .Field = &S::Pwrdntime, .ReadField = &S::Pwrdntime, .Changed = &C::Pwrdntime, .Error = &E::Pwrdntime,
         .Query = "AT$PWRDNTIME?", .Set = "AT$PWRDNTIME=", .Models = csE29, .Queried = csE29,
         .Control = "ePwrdntimeT58", .Caption = "lPwrdntimeT58"},
        // Its item index is its value.
        {.Key = K::DevMode, .Name = "DevMode", .Kind = Choice, .Field = &S::DevMode, .ReadField = &S::DevMode,
         .Changed = &C::DevMode, .Query = "AT$DEVMODE?", .Set = "AT$DEVMODE=", .Models = Sets::Extended,
         .Queried = Sets::Extended, .Items = ModeItemsT58, .Control = "cbDevmodeT58",
         .Caption = "lDevmodeT58"},
        // Its item index is its value - 1.
        {.Key = K::Activeport, .Name = "Activeport", .Kind = Choice, .Field = &S::ActPort,
         .ReadField = &S::ActPort, .Changed = &C::ActPort, .Query = "AT$ACTPORT?", .Set = "AT$ACTPORT=",
         .Models = csT58 | csE29, .Queried = csT58 | csE29, .Items = ActivePortItemsT58,
         .Control = "cbActiveportT58", .Caption = "lActiveportT58"},
        {.Key = K::Sms, .Name = "SMS", .Kind = Check, .Models = pinModels | Sets::Lite, .Pin = K::SmsPin,
         .Control = "cbOnOffSmspinT58"},
        {.Key = K::SmsPin, .Name = "SMSPin", .Kind = Pin, .Rule = {.MaxLength = kPinLength}, .Secret = true,
         .Field = &S::SmsPin, .ReadField = &S::SmsPinState, .Changed = &C::SmsPin, .Error = &E::SmsPin,
         .Query = "AT$SMSPIN?", .AnswerField = 2, .Set = "AT$SMSPIN=", .Models = pinModels | Sets::Lite,
         .Queried = pinModels, .Control = "eSmspinT58", .Caption = "lSmspinT58"},
        {.Key = K::Sim, .Name = "SIM", .Kind = Check, .Models = pinModels, .Pin = K::SimPin,
         .Control = "cbOnOffSimpinT58"},
        {.Key = K::SimPin, .Name = "SIMPin", .Kind = Pin, .Rule = {.MaxLength = kPinLength}, .Secret = true,
         .Field = &S::SimPin, .ReadField = &S::SimPinState, .Changed = &C::SimPin, .Error = &E::SimPin,
         .Query = "AT$SIMPIN?", .AnswerField = 2, .Set = "AT$SIMPIN=", .Models = pinModels,
         .Queried = pinModels, .Control = "eSimpinT58", .Caption = "lSimpinT58"},
        {.Key = K::Monitor, .Name = "Monitor", .Kind = Check, .Field = &S::Monitor, .ReadField = &S::Monitor,
         .Changed = &C::Monitor, .Query = "AT$MONITOR?", .Set = "AT$MONITOR=", .Models = csE29,
         .Queried = csE29, .Control = "cbOnOffMonitorT58", .Caption = "lOnOffMonitorT58"},
    }};
    // The table outlives its callers, so references to its rows and the name pointers in them stay
    // valid until the program ends.
    return settings;
}

const TSettingT58 &SettingT58(TNetworkKeyT58 key)
{
    // The key is the index and is not checked, so it must be one of the enumerators.
    return SettingsT58()[int(key)];
}

QString AnswerPrefixT58(const char *query)
{
    // "AT$" and "?" around the name.
    const QString command = QLatin1String(query);
    // "AT$TCPPORT?" loses its first three characters and its last one and becomes "TCPPORT: ". The
    // query needs at least one character after the first three, since chopped(1) may not be called
    // on an empty string; rows whose Query is null must not be passed here.
    return command.mid(3).chopped(1) + QStringLiteral(": ");
}

const char *NetworkKeyName(TNetworkKeyT58 key)
{
    return SettingT58(key).Name;
}

QList<const char *> NetworkKeyNamesT58()
{
    // The list holds pointers to the literals in the table, not copies of the text.
    QList<const char *> names;
    for (const TSettingT58 &setting : SettingsT58())
        names << setting.Name;
    return names;
}

QStringList ModeItemsT58(int deviceKind)
{
    // The position is the value that DevModeVerdict writes, so items may not be reordered.
    // Dropping the last one for the E29 leaves the indexes 0 to 2 of the others as they were.
    QStringList modes = {QStringLiteral("ortanNet"), QStringLiteral("клиент"), QStringLiteral("сервер"),
                         QStringLiteral("модем")};
    // The E29 has no modem mode.
    if (deviceKind == dkE29)
        modes.removeLast();
    return modes;
}

QStringList ActivePortItemsT58(int deviceKind)
{
    // The texts differ by model but the value written does not: "RS485" is item 1 and is written
    // as "2". Another kind gets an empty list, which the callers take as having no such choice.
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
    const TSettingT58 &setting = SettingT58(key);
    const QString name = QLatin1String(setting.Name);
    switch (setting.Kind) {
    case TSettingKind::Pin: return JudgePin(name, text);
    case TSettingKind::Choice: {
        const QStringList items = setting.Items(deviceKind);
        // The text must equal an item as displayed, not the number the device uses: for the E29's
        // active port "RS485" passes and "2" is refused.
        if (items.isEmpty() || items.contains(text))
            return std::nullopt;
        return TValueVerdict{name, text, ChoiceText(items)};
    }
    // A check box is not refused whatever its text, since the load takes it through the source's
    // Bool. No row of the table has the kind Port.
    case TSettingKind::Check:
    case TSettingKind::Port: return std::nullopt;
    case TSettingKind::Text:
    case TSettingKind::Number: {
        // JudgeRule is given the rule but not the row's Secret flag, so the flag is copied into
        // the verdict afterwards. Without this a refused password would not be marked as secret.
        std::optional<TValueVerdict> verdict = JudgeRule(name, setting.Rule, text);
        if (verdict)
            verdict->Secret = setting.Secret;
        return verdict;
    }
    }
    return std::nullopt;
}

TModeEffectT58 ModeEffectT58(int modeIndex, int deviceType)
{
    // With dmClient on a dtT58 both the active port and the TCP port are on. With dmOrtanNet the
    // active port is off and the TCP port stays on; with dmModem both are off. An index of -1 is
    // neither dmOrtanNet nor dmModem, so it behaves like client mode.
    TModeEffectT58 effect;
    effect.Modem = modeIndex == dmModem;
    // Client and server talk through one chosen meter port; the T58Lite
    // variants have only one.
    effect.OffersActivePort = modeIndex != dmOrtanNet && !effect.Modem && deviceType != dtT58Lite
                              && deviceType != dtT58L;
    effect.TcpPortOn = effect.OffersActivePort || !effect.Modem;
    return effect;
}

TChoiceVerdictT58 DevModeVerdict(const QString &read, int selected, bool &judged)
{
    TChoiceVerdictT58 verdict;
    // Tells "nothing was read to compare with" apart from "no change"; on false the caller leaves
    // its flag and pending value alone.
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
    // With "1" read and item 2 selected the pending value is "2"; with item 1 selected it is
    // empty, which takes back an earlier change.
    verdict.Pending = verdict.Changed ? QString::number(selected) : QString();
    return verdict;
}

TChoiceVerdictT58 ActivePortVerdict(const QString &read, int modeIndex, int selected)
{
    // In the other modes, or with nothing read or selected, the verdict stays "no change" with an
    // empty pending value. The caller stores that too, so a port chosen earlier is dropped when
    // the mode changes.
    TChoiceVerdictT58 verdict;
    // Without a selection (a file's port that this model does not have)
    // there is no port to write.
    if ((modeIndex == dmClient || modeIndex == dmServer) && !read.isEmpty() && selected >= 0) {
        const TDecimal value = TDecimal::Parse(read);
        if (!value.IsNumber()) {
            verdict.Evaluation = TEvaluation::NotANumber(value);
            return verdict;
        }
        // The device counts ports from 1 and the list from 0: with "2" read and item 0 selected, 2
        // differs from 1 and "1" becomes pending.
        verdict.Changed = value.Value() != selected + 1;
    }
    verdict.Pending = verdict.Changed ? QString::number(selected + 1) : QString();
    return verdict;
}

TChoiceVerdictT58 MonitorVerdict(bool checked, const QString &read)
{
    TChoiceVerdictT58 verdict;
    // Only a reading of exactly "0" or "1" can differ from the box. An empty or other reading
    // gives no change, so nothing is written for a monitor state that was not reported.
    verdict.Changed = (!checked && read == QLatin1String("1")) || (checked && read == QLatin1String("0"));
    if (verdict.Changed)
        verdict.Pending = checked ? QStringLiteral("1") : QStringLiteral("0");
    return verdict;
}

bool KeepsProfileT58(int port, int deviceType)
{
    // Port 2 qualifies on any type, port 1 on any but dtT58LNew. There a new meter on port 1 still
    // counts as a change, but its profile index is not made pending.
    return port == 2 || deviceType != dtT58LNew;
}
