#include "link/setting_rules.h"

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

TEvaluation TEvaluation::Failed(const QString &text)
{
    TEvaluation evaluation;
    evaluation.FFailureText = text;
    return evaluation;
}

TRuleCheck CheckRule(const TEditRule &rule, const QString &text)
{
    if (rule.Required && text.isEmpty())
        return {true};
    if (!rule.Decimal)
        return {};
    const TDecimal value = TDecimal::Parse(text);
    if (!value.IsNumber()) {
        // Invalid either way: a write must never send it.
        if (rule.NonNumber == TEditRule::TNonNumber::Invalid)
            return {true};
        return {true, TEvaluation::NotANumber(value)};
    }
    return {!value.Within(rule.Low, rule.High) || (rule.ZeroRefused && value.Value() == 0)};
}

TEditVerdict EditVerdict(const QString &text, const QString &read, const TEditRule &rule)
{
    TEditVerdict verdict;
    verdict.Changed = text != read;
    if (verdict.Changed) {
        verdict.Pending = text;
        verdict.Check = CheckRule(rule, text);
    }
    return verdict;
}

bool IsControlCharacter(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

bool HasControlCharacters(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), IsControlCharacter);
}

bool IsPinEnabled(const QString &state)
{
    return state == QLatin1String("ENABLED");
}

TPinVerdict PinVerdict(bool checked, const QString &pin, const QString &readState, bool unknownCounts)
{
    TPinVerdict verdict;
    verdict.Changed = (!checked && IsPinEnabled(readState))
                      || (checked && readState == QLatin1String("DISABLED"))
                      || (checked && unknownCounts && readState == QLatin1String("UNKNOWN"))
                      || (checked && !pin.isEmpty());
    if (verdict.Changed)
        verdict.Pending = checked ? pin : QStringLiteral("0");
    verdict.Invalid = verdict.Changed && checked && (pin.size() < 4 || pin == QLatin1String("0000"));
    return verdict;
}
