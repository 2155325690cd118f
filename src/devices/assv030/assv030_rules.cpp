/*
 * Judges the texts of the ASSV030 settings and keeps the change flags, the pending record and the
 * error flags in step with them. The table in TextSettingsAssv30() ties each text entry to its
 * record field, flags, file key and layout. EvaluateEntryAssv30() takes a row of it to judge a
 * text against the read, and JudgeNetworkValueAssv30() takes one to judge a value from a file.
 * Both rely on IsEntryInvalidAssv30(), which chooses between an edit rule and a check written for
 * the entry.
 */
#include "devices/assv030/assv030_rules.h"

#include "devices/assv030/async_assv30.h"

namespace {
QString WithoutBlanks(const QString &text)
{
    QString bare = text;
    bare.remove(QLatin1Char(' '));
    return bare;
}

// "+7()--" while nothing is entered, "+7(123)456-78-90" when complete.
bool IsAbonentInvalid(const QString &text)
{
    // The layout's own characters make 6 and the ten digits bring that to 16, so any other length
    // is a partly entered number: "+7(912)3  -  -  " leaves 10 characters and is invalid.
    const int length = WithoutBlanks(text).size();
    return length != 6 && length != 16;
}

// Nothing entered ("...") is valid; anything else must fill every position
// with numbers up to 255.
bool IsAbonServerInvalid(const QString &text)
{
    if (WithoutBlanks(text).size() <= 3)
        return false;
    if (text.contains(QLatin1Char(' ')))
        return true;
    for (const QString &part : text.split(QLatin1Char('.'))) {
        if (TDecimal::Parse(part).Value() > 255)
            return true;
    }
    return false;
}

bool BreaksRule(const TEditRule &rule, const QString &text, bool changed)
{
    return changed ? CheckRule(rule, text).Invalid : UnchangedInvalid(rule, text);
}
} // namespace

const TEditRule &EntryRuleAssv30(TEntryAssv30 entry)
{
    // There is no default label, so a compiler that checks enum switches can point out an entry
    // added without a rule.
    switch (entry) {
    case TEntryAssv30::Mdmid: return Assv030Rule::Mdmid;
    case TEntryAssv30::Apn:
    case TEntryAssv30::Server: return Assv030Rule::Text;
    case TEntryAssv30::Login:
    case TEntryAssv30::Password: return Assv030Rule::Credential;
    case TEntryAssv30::Keepalive: return Assv030Rule::Keepalive;
    case TEntryAssv30::CTimeout: return Assv030Rule::CTimeout;
    case TEntryAssv30::AbonTime: return Assv030Rule::AbonTime;
    case TEntryAssv30::Abonent:
    case TEntryAssv30::AbonServer: break;
    }
    return EditRule::None;
}

bool IsEntryInvalidAssv30(TEntryAssv30 entry, const QString &text, bool changed)
{
    switch (entry) {
    case TEntryAssv30::Mdmid:
        // The S/N rule does not require a text, so clearing an S/N that was read is caught here.
        // An S/N that was empty when read and still is passes this test.
        return (text.isEmpty() && changed) || text == QLatin1String("0")
            || BreaksRule(EntryRuleAssv30(entry), text, changed);
    case TEntryAssv30::Abonent:
        return IsAbonentInvalid(text);
    case TEntryAssv30::AbonServer:
        return IsAbonServerInvalid(text);
    default:
        return BreaksRule(EntryRuleAssv30(entry), text, changed);
    }
}

bool IsEntryChangedAssv30(const QString &text, const QString &read, bool blank)
{
    // The bare layout over an empty read is no change, but the same layout over an address that
    // was read is one: the user cleared it.
    return text != read && !(blank && read.isEmpty());
}

namespace {
bool FitsLayout(const QString &layout, const QString &text)
{
    // Equal lengths let the loop below use one index for both texts.
    if (text.size() != layout.size())
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const bool position = layout.at(i) == QLatin1Char(' ');
        // A blank in the layout marks a position, which takes a digit or a blank; every other
        // character must match exactly. The digits are compared by range because QChar::isDigit()
        // would also accept those of other scripts.
        if (position ? !((c >= u'0' && c <= u'9') || c == QLatin1Char(' ')) : c != layout.at(i))
            return false;
    }
    return true;
}
} // namespace

QString FitLayoutAssv30(const QString &layout, const QString &text)
{
    if (text.isEmpty())
        return layout;
    if (FitsLayout(layout, text))
        return text;
    // The ordinary forms (+79123456789, 10.1.20.3) laid out as the adapter
    // reports them.
    const bool number = layout == QLatin1String(kAbonentLayoutAssv30);
    // Only the +7 form is laid out, so "89123456789" gives an empty text.
    if (number && !text.startsWith(QLatin1String("+7")))
        return QString();
    const QString laidOut = number ? TReadConfAssv30Thread::AbonentFromDevice(text)
                                   : TReadConfAssv30Thread::AbonServerFromDevice(text);
    // The converted text must fit the layout as well. An empty result is what
    // JudgeNetworkValueAssv30() turns into a refusal.
    return !laidOut.isEmpty() && FitsLayout(layout, laidOut) ? laidOut : QString();
}

std::optional<TValueVerdict> JudgeNetworkValueAssv30(const TTextSettingAssv30 &setting, const QString &text)
{
    if (text.isEmpty() || !setting.Key)
        return std::nullopt;
    const QString shown = setting.Layout ? FitLayoutAssv30(QLatin1String(setting.Layout), text) : text;
    // Passing true judges the value as a changed one, so the full rule applies without knowing
    // what the adapter holds. An AbonTime of "31" is refused here, being above the rule's limit of
    // 30.
    if (!shown.isEmpty() && !IsEntryInvalidAssv30(setting.Entry, shown, true))
        return std::nullopt;
    QString allowed;
    switch (setting.Entry) {
    case TEntryAssv30::Abonent: allowed = QStringLiteral("+7 и десять цифр (+79123456789)"); break;
    case TEntryAssv30::AbonServer: allowed = QStringLiteral("адрес IPv4 (10.1.20.3)"); break;
    default: allowed = AllowedText(EntryRuleAssv30(setting.Entry), text); break;
    }
    return TValueVerdict{QLatin1String(setting.Key), text, allowed, setting.Entry == TEntryAssv30::Password};
}

const char *NetworkKeyName(TNetworkKeyAssv30 key)
{
    // The list is a temporary, but the pointer taken from it refers to a string literal and stays
    // valid.
    return NetworkKeyNamesAssv30().at(int(key));
}

QList<const char *> NetworkKeyNamesAssv30()
{
    // Names stand in the order of TNetworkKeyAssv30, whose values index this list: "Timeout" is at
    // 5, as is the key. A name out of place would file a setting under another's key.
    return {"Apn",         "Server",        "Password", "Login",  "Keepalive", "Timeout",
            "Abonent",     "AbonentTime",   "AbonentServer", "SIM", "SIMPin"};
}

const QList<TTextSettingAssv30> &TextSettingsAssv30()
{
    using S = TSettingsASSV30;
    using C = TChangeSetAssv30;
    using E = TErrorSetAssv30;
    using K = TNetworkKeyAssv30;
    // Built once and kept for the life of the program, so references to its rows stay valid.
    static const QList<TTextSettingAssv30> settings = {
        {TEntryAssv30::Mdmid, &S::Mdmid, &C::Mdmid, &E::Mdmid, nullptr, nullptr},
        {TEntryAssv30::Apn, &S::Apn, &C::Apn, &E::Apn, NetworkKeyName(K::Apn), nullptr},
        {TEntryAssv30::Server, &S::Server1, &C::Server, &E::Server, NetworkKeyName(K::Server), nullptr},
        {TEntryAssv30::Login, &S::Login, &C::Login, &E::Login, NetworkKeyName(K::Login), nullptr},
        {TEntryAssv30::Password, &S::Password, &C::Password, &E::Password, NetworkKeyName(K::Password),
         nullptr},
        {TEntryAssv30::Keepalive, &S::Keepalive, &C::Keepalive, &E::Keepalive, NetworkKeyName(K::Keepalive),
         nullptr},
        {TEntryAssv30::CTimeout, &S::CTimeout, &C::CTimeout, &E::CTimeout, NetworkKeyName(K::Timeout),
         nullptr},
        {TEntryAssv30::Abonent, &S::Abonent, &C::Abonent, &E::Abonent, NetworkKeyName(K::Abonent),
         kAbonentLayoutAssv30},
        {TEntryAssv30::AbonServer, &S::AbonServer, &C::AbonServer, &E::AbonServer,
         NetworkKeyName(K::AbonentServer), kAbonServerLayoutAssv30},
        {TEntryAssv30::AbonTime, &S::AbonTime, &C::AbonTime, &E::AbonTime, NetworkKeyName(K::AbonentTime),
         nullptr},
    };
    return settings;
}

const TTextSettingAssv30 &TextSettingAssv30(TEntryAssv30 entry)
{
    // The entry's value is the row's index, so a row added out of order would pair entries with
    // another's field and flags.
    return TextSettingsAssv30().at(int(entry));
}

TEntryVerdictAssv30 EvaluateEntryAssv30(const TTextSettingAssv30 &setting, const QString &text,
                                        const TSettingsASSV30 &read, TSettingsASSV30 &pending,
                                        TChangeSetAssv30 &changes, TErrorSetAssv30 &errors)
{
    TEntryVerdictAssv30 verdict;
    const bool blank = setting.Layout && text == QLatin1String(setting.Layout);
    // This comes before the error check, which needs to know whether the text changed.
    verdict.Changed = IsEntryChangedAssv30(text, read.*setting.Field, blank);
    changes.*setting.Changed = verdict.Changed;
    // Typing the read value back in clears both the flag and the pending text. A masked entry
    // cleared after a read leaves its layout pending, not an empty text.
    pending.*setting.Field = verdict.Changed ? text : QString();
    if (setting.Error) {
        verdict.Invalid = IsEntryInvalidAssv30(setting.Entry, text, verdict.Changed);
        errors.*setting.Error = verdict.Invalid;
    }
    return verdict;
}

int ReadProfileAssv30(const QString &profile)
{
    const TDecimal read = TDecimal::Parse(profile);
    // Testing for a number first keeps "no profile read" (-1) apart from a port set by hand (0).
    // "42" gives 42, and a number outside the catalogue's range gives 0.
    if (!read.IsNumber())
        return -1;
    return read.Within(1, kCustomProfile - 1) ? int(read.Value()) : 0;
}

TPortLine ReadLineAssv30(const TSettingsASSV30 &read)
{
    const auto number = [](const QString &text) {
        const TDecimal value = TDecimal::Parse(text);
        // The range is checked before the cast, so a value too large for int becomes -1 and not
        // some other number.
        return value.Within(0, std::numeric_limits<int>::max()) ? int(value.Value()) : -1;
    };
    return {number(read.Speed), number(read.DataBits), number(read.StopBits), read.Parity};
}

bool CanWriteAssv30(int meterIndex, const TChangeSetAssv30 &changes, const TErrorSetAssv30 &errors)
{
    // The meter is required for every write, even when the only change has nothing to do with the
    // port.
    return meterIndex > 0 && changes.Any() && !errors.Any();
}
