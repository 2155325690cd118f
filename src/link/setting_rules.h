#pragma once

#include "link/device_text.h"

#include <QString>
#include <QStringList>
#include <limits>
#include <optional>

// The rules by which the settings frames judge what the user enters, free of
// widgets so that every device family shares them and tests can run them as
// tables.

// The largest value the devices' 16-bit settings (times, time-outs, TCP
// ports) take.
inline constexpr qint64 kMaxSettingValue = 65535;

// A text read as a signed decimal integer ("+" or "-", then digits), as the
// user typed it or the device reported it.
class TDecimal
{
public:
    static TDecimal Parse(const QString &text);

    bool IsNumber() const { return FIsNumber; }
    // The number; beyond 64 bits the nearest 64-bit value, which is still far
    // outside every bound. 0 for a text that is no number.
    qint64 Value() const { return FValue; }
    // A number from `low` to `high`, both included.
    bool Within(qint64 low, qint64 high) const { return FIsNumber && FValue >= low && FValue <= high; }
    // What the user is told of a text that is no number; empty for a number.
    QString FailureText() const;

private:
    QString FText;
    bool FIsNumber = false;
    qint64 FValue = 0;
};

// The outcome of an evaluation that may need a number where the text is
// none: then it stops at that point and the user is told why (a message, or
// the failure of a settings file load). What it did before stays done.
class [[nodiscard]] TEvaluation
{
public:
    static TEvaluation Done() { return TEvaluation(); }
    static TEvaluation NotANumber(const TDecimal &decimal);
    static TEvaluation Failed(const QString &text);

    bool Ok() const { return FFailureText.isEmpty(); }
    const QString &FailureText() const { return FFailureText; }

private:
    QString FFailureText;
};

// The longest text of the devices' number settings: "65535".
inline constexpr int kMaxNumberLength = 5;

// What the text of a changed edit must be. A text longer than `MaxLength`
// (where it is not 0) is invalid whatever it holds: the device's field
// takes no more, and every text setting goes to the line whole. A text that
// would end its value early on the line is invalid too (see EndsValue; a
// double quote where the command sends the value `Quoted`). Empty text
// breaks `Required`; a `Decimal` text must be a number from `Low` to `High`,
// and not 0 where `ZeroRefused`. A text that is no number is invalid, and
// either the user is also told so (`Fails`) or it is simply invalid.
// `MaxLength` also bounds what the user can type into the setting's edit.
struct TEditRule
{
    enum class TNonNumber { Fails, Invalid };

    bool Required = false;
    bool Decimal = false;
    qint64 Low = std::numeric_limits<qint64>::min();
    qint64 High = std::numeric_limits<qint64>::max();
    bool ZeroRefused = false;
    TNonNumber NonNumber = TNonNumber::Fails;
    int MaxLength = 0;
    bool Quoted = false; // the command sends the value between double quotes
    // Every write sends the value again as read, changed or not (the GPRS
    // login and password): one that would end its command early is invalid
    // unchanged too (see UnchangedInvalid).
    bool Resent = false;
};

// What a setting of a family's settings table is, as its control shows it
// and its file value reads: a free text, a number, one of a list of items,
// a check box ("1"/"0" in a file), a PIN, or a meter port's line.
enum class TSettingKind { Text, Number, Choice, Check, Pin, Port };

// Which keys the setting's edit lets the user type: any, those of
// IsAllowedKey, or its digits only.
enum class TTypedKeys { Any, Allowed, Digits };

// The rules of the controllers' edits. The devices keep these numbers
// unsigned: a negative one would be sent as typed and misread, so it is as
// invalid as one above the range; leading zeros do not make a longer one.
namespace EditRule {
inline constexpr TEditRule None{};
inline constexpr TEditRule NotEmpty{.Required = true};
inline constexpr TEditRule AtMost65535{
    .Required = true, .Decimal = true, .Low = 0, .High = kMaxSettingValue, .MaxLength = kMaxNumberLength};
inline constexpr TEditRule NonZeroAtMost65535{.Required = true, .Decimal = true, .Low = 0, .High = kMaxSettingValue,
                                              .ZeroRefused = true, .MaxLength = kMaxNumberLength};
} // namespace EditRule

// A rule's verdict on a text: valid or invalid, and for a rule that `Fails`
// on a text that is no number, what the user is told.
struct TRuleCheck
{
    bool Invalid = false;
    TEvaluation Evaluation = TEvaluation::Done();
};
TRuleCheck CheckRule(const TEditRule &rule, const QString &text);
// Whether a text as read is invalid unchanged: only a `Resent` one, and only
// for what would end its value on the line. A longer one than the field
// takes stays as the device holds it.
bool UnchangedInvalid(const TEditRule &rule, const QString &text);

// A value refused, told the same way wherever it came from (typed, a
// settings file, the command line): the key, the value given and what is
// allowed ("Keepalive: -5 недопустимо, допустимо 0…65535"). A long value is
// shown by its start and its length, a secret one (a password) not at all.
struct TValueVerdict
{
    QString Key;
    QString Value;
    QString Allowed;
    bool Secret = false;

    QString Text() const;
    QString ShownValue() const;
};
// What a rule allows, as a refusal names it: "0…65535", "1…65535" (zero
// refused), "непустое значение", "непустое значение до 128 символов", "до
// 32 символов"; for a number `text` too long for the rule, its length too,
// and for a text that would end its value, the characters it may not hold.
QString AllowedText(const TEditRule &rule, const QString &text = QString());
QString LengthText(int maxLength);
QString RangeText(qint64 low, qint64 high);
QString ChoiceText(const QStringList &items);
// The refusal of `text` under `key` by `rule`; nothing when the rule takes it.
std::optional<TValueVerdict> JudgeRule(const QString &key, const TEditRule &rule, const QString &text);

// The verdict on an edit's text against the value read (compared exactly):
// a difference is a change, kept as pending, and only a change is judged by
// the rule (an unchanged text by UnchangedInvalid).
struct TEditVerdict
{
    bool Changed = false;
    QString Pending; // the text when changed, empty otherwise
    TRuleCheck Check;
};
TEditVerdict EditVerdict(const QString &text, const QString &read, const TEditRule &rule);

// Codes below 32, and 127: the editing keys of the key filters.
bool IsControlCharacter(QChar c);

// Every text setting reaches its device inside an AT command line. A
// character that ends the line (a control character, also one of the C1
// codes such as U+0085, or a Unicode line or paragraph separator) would end
// the command early and turn the rest into a command of its own: no value
// from the keyboard, a file or the command line may hold one.
bool EndsLine(QChar c);
bool HoldsLineEnd(const QString &text);
// What also ends a value on the line: ";", which chains the next command,
// and, where the command sends the value between double quotes, a double
// quote. The replacement character stands for bytes that were no UTF-8 (in
// a file, an argument): no device is meant to get it.
bool EndsValue(QChar c, bool quoted);
bool HoldsValueEnd(const QString &text, bool quoted);

// A PIN is four digits: a SIM card takes nothing else, and a PIN it
// refuses uses up its tries. "0000" is refused too.
inline constexpr int kPinLength = 4;
bool IsPinValid(const QString &pin);
// The refusal of a PIN given under `key`; nothing for a valid one.
std::optional<TValueVerdict> JudgePin(const QString &key, const QString &pin);

// The PIN states a device reports; it never reports the PIN itself.
bool IsPinEnabled(const QString &state); // "ENABLED"

// The verdict on a PIN setting: its check box, the PIN typed, and the state
// the device reported ("ENABLED", "DISABLED", or "UNKNOWN" where the firmware
// cannot tell; `unknownCounts` when switching such a PIN on is a change).
// Since the PIN itself is never read, one typed while the box is checked is
// always a change. The pending value is the PIN to write, "0" to switch it
// off, or empty while unchanged.
struct TPinVerdict
{
    bool Changed = false;
    bool Invalid = false;
    QString Pending;

    bool operator==(const TPinVerdict &) const = default;
};
TPinVerdict PinVerdict(bool checked, const QString &pin, const QString &readState, bool unknownCounts);
