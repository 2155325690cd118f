/*
 * Judges texts meant for device settings before they go into a command, keeping nothing from one
 * call to the next. CheckRule is the centre: it tests length, then emptiness, then either the
 * number TDecimal reads or the characters EndsValue names. EditVerdict puts it behind a comparison
 * with the value read, and JudgeRule turns its refusal into a TValueVerdict worded by AllowedText
 * from the same rule. PINs go their own way, through IsPinValid into JudgePin and PinVerdict.
 */
#include "link/setting_rules.h"
#include "link/secret_table.h"

#include <QRegularExpression>

#include <algorithm>

TDecimal TDecimal::Parse(const QString &text)
{
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    TDecimal result;
    result.FText = text;
    if (!decimal.match(text).hasMatch())
        return result;
    result.FIsNumber = true;
    bool ok = false;
    // The pattern has matched, so a failed conversion is taken as overflow: 99999999999999999999
    // becomes the largest 64-bit value and still counts as a number, which a 0 to 65535 rule
    // refuses by its range.
    result.FValue = text.toLongLong(&ok);
    if (!ok)
        result.FValue = text.startsWith(QLatin1Char('-')) ? std::numeric_limits<qint64>::min()
                                                          : std::numeric_limits<qint64>::max();
    return result;
}

QString TDecimal::FailureText() const
{
    if (FIsNumber)
        return QString();
    return QStringLiteral("\"%1\" не является допустимым целым числом").arg(FText);
}

TEvaluation TEvaluation::NotANumber(const TDecimal &decimal)
{
    return Failed(decimal.FailureText());
}

// Ok() reads an empty text as success, so a failure needs a text that is not empty; NotANumber
// likewise needs a decimal whose IsNumber() is false.
TEvaluation TEvaluation::Failed(const QString &text)
{
    TEvaluation evaluation;
    evaluation.FFailureText = text;
    return evaluation;
}

namespace {
bool IsTooLong(const TEditRule &rule, const QString &text)
{
    return rule.MaxLength > 0 && text.size() > rule.MaxLength;
}
} // namespace

TRuleCheck CheckRule(const TEditRule &rule, const QString &text)
{
    // Whatever it holds: a number is not read from a megabyte of digits.
    if (IsTooLong(rule, text))
        return {true};
    if (rule.Required && text.isEmpty())
        return {true};
    // A number holds digits alone, which end nothing.
    if (!rule.Decimal)
        return {HoldsValueEnd(text, rule.Quoted)};
    // Empty text gets this far where the rule is not Required; Parse finds no number in it, so it
    // is refused as well.
    const TDecimal value = TDecimal::Parse(text);
    if (!value.IsNumber()) {
        // Invalid either way: a write must never send it.
        if (rule.NonNumber == TEditRule::TNonNumber::Invalid)
            return {true};
        return {true, TEvaluation::NotANumber(value)};
    }
    return {!value.Within(rule.Low, rule.High) || (rule.ZeroRefused && value.Value() == 0)};
}

bool UnchangedInvalid(const TEditRule &rule, const QString &text)
{
    return rule.Resent && HoldsValueEnd(text, rule.Quoted);
}

QString TValueVerdict::Text() const
{
    // One arg call with three texts fills the places in a single pass, so a "%2" inside the value
    // is shown as typed.
    return QStringLiteral("%1: %2 недопустимо, допустимо %3").arg(Key, ShownValue(), Allowed);
}

QString TValueVerdict::ShownValue() const
{
    // A PIN typed wrong is still most of a PIN: no refusal shows a secret.
    if (Secret || TSecretTable::IsSecretKey(Key))
        return QStringLiteral("***");
    return ShownText(Value);
}

QString LengthText(int maxLength)
{
    return QStringLiteral("до %1 символов").arg(maxLength);
}

QString RangeText(qint64 low, qint64 high)
{
    return QStringLiteral("%1…%2").arg(low).arg(high);
}

QString ChoiceText(const QStringList &items)
{
    return items.join(QStringLiteral(", "));
}

QString AllowedText(const TEditRule &rule, const QString &text)
{
    if (rule.Decimal) {
        // With zero refused, a range from 0 is told from the first value CheckRule takes: 1…65535.
        const qint64 low = rule.ZeroRefused && rule.Low == 0 ? 1 : rule.Low;
        const QString range = RangeText(low, rule.High);
        return IsTooLong(rule, text) ? range + QStringLiteral(", ") + LengthText(rule.MaxLength) : range;
    }
    QString allowed;
    if (rule.MaxLength <= 0)
        allowed = rule.Required || !HoldsValueEnd(text, rule.Quoted) ? QStringLiteral("непустое значение") : QString();
    else
        allowed = rule.Required ? QStringLiteral("непустое значение ") + LengthText(rule.MaxLength)
                                : LengthText(rule.MaxLength);
    if (!HoldsValueEnd(text, rule.Quoted))
        return allowed;
    const QString without = rule.Quoted ? QStringLiteral("без «;», «\"» и управляющих символов")
                                        : QStringLiteral("без «;» и управляющих символов");
    // `allowed` is empty where neither a length nor Required applies: "a;b" under a rule without
    // limits gives "значение без «;» и управляющих символов".
    return allowed.isEmpty() ? QStringLiteral("значение ") + without : allowed + QStringLiteral(", ") + without;
}

std::optional<TValueVerdict> JudgeRule(const QString &key, const TEditRule &rule, const QString &text)
{
    if (!CheckRule(rule, text).Invalid)
        return std::nullopt;
    // Secret keeps its default of false, so a value that its key does not mark as secret is hidden
    // only if the caller sets it.
    return TValueVerdict{key, text, AllowedText(rule, text)};
}

bool IsPinValid(const QString &pin)
{
    // Compared with ASCII 0 to 9, since QChar::isDigit would also take the digits of other
    // scripts.
    return pin.size() == kPinLength && pin != QLatin1String("0000")
        && std::all_of(pin.cbegin(), pin.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

std::optional<TValueVerdict> JudgePin(const QString &key, const QString &pin)
{
    if (IsPinValid(pin))
        return std::nullopt;
    return TValueVerdict{key, pin, QStringLiteral("четыре цифры, кроме 0000")};
}

TEditVerdict EditVerdict(const QString &text, const QString &read, const TEditRule &rule)
{
    TEditVerdict verdict;
    verdict.Changed = text != read;
    if (verdict.Changed) {
        verdict.Pending = text;
        verdict.Check = CheckRule(rule, text);
    } else {
        verdict.Check.Invalid = UnchangedInvalid(rule, text);
    }
    return verdict;
}

bool IsControlCharacter(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

bool EndsLine(QChar c)
{
    const ushort code = c.unicode();
    return IsControlCharacter(c) || (code >= 0x80 && code <= 0x9F) || code == 0x2028 || code == 0x2029;
}

bool HoldsLineEnd(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), EndsLine);
}

bool EndsValue(QChar c, bool quoted)
{
    return EndsLine(c) || c == QLatin1Char(';') || (quoted && c == QLatin1Char('"'))
        || c == QChar::ReplacementCharacter;
}

bool HoldsValueEnd(const QString &text, bool quoted)
{
    return std::any_of(text.cbegin(), text.cend(), [quoted](QChar c) { return EndsValue(c, quoted); });
}

bool IsPinEnabled(const QString &state)
{
    return state == QLatin1String("ENABLED");
}

TPinVerdict PinVerdict(bool checked, const QString &pin, const QString &readState, bool unknownCounts)
{
    TPinVerdict verdict;
    // An unchecked box is a change only over ENABLED, whatever PIN is typed. Checked over DISABLED
    // with no PIN typed, Changed is true while Pending is empty, so it is Changed that tells
    // whether there is a change.
    verdict.Changed = (!checked && IsPinEnabled(readState))
                      || (checked && readState == QLatin1String("DISABLED"))
                      || (checked && unknownCounts && readState == QLatin1String("UNKNOWN"))
                      || (checked && !pin.isEmpty());
    if (verdict.Changed)
        verdict.Pending = checked ? pin : QStringLiteral("0");
    // Switching off writes "0", which is no PIN, so only a checked box has its PIN judged.
    verdict.Invalid = verdict.Changed && checked && !IsPinValid(pin);
    return verdict;
}
