/*
 * Judges one entry's text at a time, first as changed, then as invalid with that answer as input,
 * and finally decides from the caller's collected flags whether a write may go out. Nothing is
 * kept between calls.
 */
#include "devices/assv030/frame_assv030_rules.h"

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
    // The bare layout counts 6 characters and ten digits make 16, so nine digits (15) are refused.
    const int length = WithoutBlanks(text).size();
    return length != 6 && length != 16;
}

// Nothing entered ("...") is valid; anything else must fill every position
// with numbers up to 255.
bool IsAbonServerInvalid(const QString &text)
{
    // Counts on the mask keeping its three dots: a single digit already makes 4.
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
    // An unchanged text passes even out of range: a read AbonTime of 45 blocks nothing until
    // edited.
    return changed && CheckRule(rule, text).Invalid;
}
} // namespace

bool IsEntryInvalidAssv30(TEntryAssv30 entry, const QString &text, bool changed)
{
    switch (entry) {
    case TEntryAssv30::Mdmid:
        return (text.isEmpty() && changed) || text == QLatin1String("0");
    case TEntryAssv30::Apn:
    case TEntryAssv30::Server:
        return BreaksRule(EditRule::NotEmpty, text, changed);
    case TEntryAssv30::Login:
    case TEntryAssv30::Password:
        return false;
    case TEntryAssv30::Keepalive:
        return BreaksRule(Assv030Rule::Keepalive, text, changed);
    case TEntryAssv30::CTimeout:
        return BreaksRule(Assv030Rule::CTimeout, text, changed);
    case TEntryAssv30::Abonent:
        return IsAbonentInvalid(text);
    case TEntryAssv30::AbonServer:
        return IsAbonServerInvalid(text);
    case TEntryAssv30::AbonTime:
        return BreaksRule(Assv030Rule::AbonTime, text, changed);
    }
    // An enumerator without a case would land here and count as valid.
    return false;
}

bool IsEntryChangedAssv30(const QString &text, const QString &read, bool blank)
{
    // With `blank`, "+7()--" against an empty read is unchanged; against a stored number it is a
    // change.
    return text != read && !(blank && read.isEmpty());
}

bool CanWriteAssv30(int meterIndex, const TChangeSetAssv30 &changes, const TErrorSetAssv30 &errors)
{
    return meterIndex > 0 && changes.Any() && !errors.Any();
}
