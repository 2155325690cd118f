/*
 * Pins down how text entered for a setting is parsed, judged and refused. Each test function runs
 * once per row of its `_data` twin, which Qt Test calls first, and it fetches columns by name and
 * exact type, so a column and its QFETCH must change together. The tables go from bare numbers to
 * edit rules, line-ending characters and PINs, and then to the refusal texts that JudgeRule and
 * JudgePin return. The expected wording is compared letter by letter, so rewording a message means
 * editing the rows here too. Rows share nothing but constants and may be added in any order.
 */
#include "link/setting_rules.h"

#include <QTest>

// Lets a rule be a column of test data. The macro specialises a Qt template, so it has to stand at
// global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(TEditRule)

namespace {
// The quoted text is a three and the letter O, not thirty. The same constant is compared with the
// parser's failure and with the one CheckRule passes on, so both must stay word for word alike.
const QString kNotANumber3O = QStringLiteral("\"3O\" не является допустимым целым числом");

// The incoming call time of the adapter: a range, and a text that is no
// number is merely invalid there.
const TEditRule kTwoToThirty{.Required = true,
                             .Decimal = true,
                             .Low = 2,
                             .High = 30,
                             .NonNumber = TEditRule::TNonNumber::Invalid};
// A text field of eight characters that may stay empty.
const TEditRule kUpToEight{.MaxLength = 8};
} // namespace

// QCOMPARE finds this overload by argument-dependent lookup and prints both verdicts with it when
// they differ. It must therefore stay in the namespace of TPinVerdict, not in the unnamed one.
char *toString(const TPinVerdict &verdict)
{
    // Qt Test frees the result with delete[], so the text is copied by qstrdup; the buffer behind
    // qPrintable dies with this statement. Pending is filled in last because chained arg() calls
    // work on the result so far, and a "%1" inside an earlier text would be taken for a
    // placeholder.
    return qstrdup(qPrintable(QStringLiteral("changed %1, invalid %2, pending \"%3\"")
                                  .arg(verdict.Changed)
                                  .arg(verdict.Invalid)
                                  .arg(verdict.Pending)));
}

// How the settings frames judge what is entered: numbers, the edits' rules,
// control characters and PINs.
class TestSettingRules : public QObject
{
    Q_OBJECT

private slots:
    // A text that is no number must still yield the value 0 and a failure that quotes the input as
    // typed; a number yields an empty failure.
    void decimal_isASignedRunOfDigits_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("number");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<QString>("failure");
        const qint64 most = std::numeric_limits<qint64>::max();
        const qint64 least = std::numeric_limits<qint64>::min();
        // Qt Test converts the literals to QString for the text columns, but the number has to be
        // wrapped in qint64: a plain int does not match the column's type and stops the test.
        QTest::newRow("zero") << "0" << true << qint64(0) << "";
        QTest::newRow("the largest setting") << "65535" << true << qint64(65535) << "";
        QTest::newRow("negative") << "-5" << true << qint64(-5) << "";
        QTest::newRow("plus sign") << "+7" << true << qint64(7) << "";
        QTest::newRow("leading zeros") << "007" << true << qint64(7) << "";
        // The parser clamps instead of failing. The nines exceed 9223372036854775807, so that
        // limit is the value and the text still counts as a number; a range check can then call it
        // too large instead of not a number.
        QTest::newRow("beyond 64 bits stays a number")
            << "99999999999999999999" << true << most << "";
        QTest::newRow("beyond 64 bits below zero") << "-99999999999999999999" << true << least << "";
        QTest::newRow("letter O for zero") << "3O" << false << qint64(0) << kNotANumber3O;
        QTest::newRow("empty") << "" << false << qint64(0)
                               << "\"\" не является допустимым целым числом";
        // QString::toLongLong() would skip the blank and return 1, so a parser resting on it alone
        // would fail this row.
        QTest::newRow("blank before") << " 1" << false << qint64(0)
                                      << "\" 1\" не является допустимым целым числом";
        QTest::newRow("fraction") << "1.5" << false << qint64(0)
                                  << "\"1.5\" не является допустимым целым числом";
        QTest::newRow("sign alone") << "-" << false << qint64(0)
                                    << "\"-\" не является допустимым целым числом";
        // QChar::isDigit() accepts these characters because it goes by Unicode. The row holds the
        // parser to the ASCII digits.
        QTest::newRow("digits of another script") << "١٢" << false << qint64(0)
                                                  << "\"١٢\" не является допустимым целым числом";
    }
    void decimal_isASignedRunOfDigits()
    {
        QFETCH(QString, text);
        QFETCH(bool, number);
        QFETCH(qint64, value);
        QFETCH(QString, failure);
        const TDecimal decimal = TDecimal::Parse(text);
        QCOMPARE(decimal.IsNumber(), number);
        QCOMPARE(decimal.Value(), value);
        QCOMPARE(decimal.FailureText(), failure);
        // The evaluation made from a parsed text is Ok exactly when the text was a number,
        // whatever its value, so a range has to be checked separately.
        QCOMPARE(TEvaluation::NotANumber(decimal).Ok(), number);
    }

    // The rows stand on each bound of 2 to 30 and one step outside it: 1 and 31 fail, 2 and 30
    // pass. The bounds themselves are fixed in the test function, so changing them there means
    // moving the rows.
    void decimal_withinItsBoundsBothIncluded_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("within");
        QTest::newRow("below") << "1" << false;
        QTest::newRow("lowest") << "2" << true;
        QTest::newRow("highest") << "30" << true;
        QTest::newRow("above") << "31" << false;
        QTest::newRow("no number") << "x" << false;
    }
    void decimal_withinItsBoundsBothIncluded()
    {
        QFETCH(QString, text);
        QFETCH(bool, within);
        QCOMPARE(TDecimal::Parse(text).Within(2, 30), within);
    }

    // Two results are expected apart from each other: `invalid` says the text may not be written,
    // `failure` is the message to tell. Most refused texts here are invalid with no message.
    void rule_judgesTheTextOfAChangedEdit_data()
    {
        QTest::addColumn<TEditRule>("rule");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("invalid");
        QTest::addColumn<QString>("failure");
        QTest::newRow("no rule, empty") << EditRule::None << "" << false << "";
        QTest::newRow("no rule, no number") << EditRule::None << "3O" << false << "";
        QTest::newRow("not empty, empty") << EditRule::NotEmpty << "" << true << "";
        QTest::newRow("not empty, any text") << EditRule::NotEmpty << "3O" << false << "";
        QTest::newRow("at most, empty") << EditRule::AtMost65535 << "" << true << "";
        QTest::newRow("at most, 0") << EditRule::AtMost65535 << "0" << false << "";
        QTest::newRow("at most, 65535") << EditRule::AtMost65535 << "65535" << false << "";
        QTest::newRow("at most, 65536") << EditRule::AtMost65535 << "65536" << true << "";
        QTest::newRow("at most, negative") << EditRule::AtMost65535 << "-5" << true << "";
        // "-0" parses to 0, so the sign alone does not refuse it here, while the non-zero rule
        // below refuses the same text.
        QTest::newRow("at most, signed 0") << EditRule::AtMost65535 << "-0" << false << "";
        // Parsing clamps this to the 64-bit maximum, which is above 65535. It is therefore invalid
        // as a number out of range and gets no message about not being one.
        QTest::newRow("at most, beyond 64 bits")
            << EditRule::AtMost65535 << "99999999999999999999" << true << "";
        // Told, and invalid too: a write must never send it.
        QTest::newRow("at most, no number") << EditRule::AtMost65535 << "3O" << true << kNotANumber3O;
        // This rule differs from the previous one at its lower end: 0 is refused and 1 is the
        // first value taken.
        QTest::newRow("non-zero, empty") << EditRule::NonZeroAtMost65535 << "" << true << "";
        QTest::newRow("non-zero, 0") << EditRule::NonZeroAtMost65535 << "0" << true << "";
        QTest::newRow("non-zero, signed 0") << EditRule::NonZeroAtMost65535 << "-0" << true << "";
        QTest::newRow("non-zero, 1") << EditRule::NonZeroAtMost65535 << "1" << false << "";
        QTest::newRow("non-zero, 65535") << EditRule::NonZeroAtMost65535 << "65535" << false << "";
        QTest::newRow("non-zero, 65536") << EditRule::NonZeroAtMost65535 << "65536" << true << "";
        QTest::newRow("non-zero, 70000") << EditRule::NonZeroAtMost65535 << "70000" << true << "";
        QTest::newRow("non-zero, negative") << EditRule::NonZeroAtMost65535 << "-5" << true << "";
        QTest::newRow("non-zero, no number")
            << EditRule::NonZeroAtMost65535 << "3O" << true << kNotANumber3O;
        QTest::newRow("range, below") << kTwoToThirty << "1" << true << "";
        QTest::newRow("range, lowest") << kTwoToThirty << "2" << false << "";
        QTest::newRow("range, highest") << kTwoToThirty << "30" << false << "";
        QTest::newRow("range, above") << kTwoToThirty << "31" << true << "";
        // The same "3O" brings a message under the two rules above. Here the rule's NonNumber
        // setting turns it into a plain invalid mark with an empty failure.
        QTest::newRow("range, no number is invalid") << kTwoToThirty << "3O" << true << "";
        QTest::newRow("range, empty") << kTwoToThirty << "" << true << "";
        // The length rule does not set Required, so an empty text passes. Eight characters still
        // fit and the ninth makes the text invalid.
        QTest::newRow("length, empty") << kUpToEight << "" << false << "";
        QTest::newRow("length, the field's") << kUpToEight << "12345678" << false << "";
        QTest::newRow("length, one more") << kUpToEight << "123456789" << true << "";
        // The value, 60, is within range, but the text has six characters and the rule takes no
        // more than the five of "65535". Length is thus judged on the text as typed, not on the
        // number read from it.
        QTest::newRow("at most, leading zeros") << EditRule::AtMost65535 << "000060" << true << "";
        // Too long is all it is told: no number is read from it.
        QTest::newRow("at most, too long and no number") << EditRule::AtMost65535 << "3O3O3O" << true << "";
    }
    void rule_judgesTheTextOfAChangedEdit()
    {
        QFETCH(TEditRule, rule);
        QFETCH(QString, text);
        QFETCH(bool, invalid);
        QFETCH(QString, failure);
        const TRuleCheck check = CheckRule(rule, text);
        QCOMPARE(check.Invalid, invalid);
        QCOMPARE(check.Evaluation.FailureText(), failure);
        // Ok() follows the message, not the verdict: 65536 is Invalid while its Evaluation is Ok.
        // Code that decides whether to write must look at Invalid.
        QCOMPARE(check.Evaluation.Ok(), failure.isEmpty());
    }

    // What ends a line ends the command there; ";" chains the next one, and
    // a double quote ends a value sent between quotes.
    void lineAndValueEnds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("endsLine");
        QTest::addColumn<bool>("endsValue");       // sent as it is
        QTest::addColumn<bool>("endsQuotedValue"); // sent between double quotes
        // The text is passed as a QString because the NUL row needs a character at which a plain
        // literal would end.
        const auto row = [](const char *name, const QString &text, bool line, bool value, bool quoted) {
            QTest::newRow(name) << text << line << value << quoted;
        };
        row("plain", "internet.mts.ru", false, false, false);
        row("empty", "", false, false, false);
        row("blanks", " a b ", false, false, false);
        row("cyrillic", "клиент", false, false, false);
        row("line feed", "gd\nata", true, true, true);
        row("carriage return at the end", "gdata\r", true, true, true);
        row("tab", "gd\tata", true, true, true);
        row("NUL", QString(QChar(0)), true, true, true);
        row("unit separator 31", QString(QChar(0x1F)), true, true, true);
        row("ESC", "a\x1b[31m", true, true, true);
        row("DEL 127", QString(QChar(0x7F)), true, true, true);
        // U+0085 and U+009B lie in the second block of control characters, above ASCII, so a test
        // for codes below 32 and 127 alone would let them through. The second is the one-character
        // form of ESC followed by "[".
        row("next line U+0085", QStringLiteral("a\u0085b"), true, true, true);
        row("C1 CSI U+009B", QStringLiteral("a\u009Bb"), true, true, true);
        row("line separator U+2028", QStringLiteral("a\u2028b"), true, true, true);
        row("paragraph separator U+2029", QStringLiteral("a\u2029b"), true, true, true);
        // U+00A0 is the first character after that control block and must stay allowed, just as
        // the tilde at 126 stands right below the refused 127.
        row("non-breaking space U+00A0", QStringLiteral("a\u00A0b"), false, false, false);
        row("tilde 126", "~", false, false, false);
        // The semicolon leaves the line whole but starts another command on it, and quoting does
        // not help: the last column is true as well.
        row("semicolon", "1.2.3.4;$SAVE", false, true, true);
        // The one row where quoting makes the difference: the character is harmless in a bare
        // value and closes a quoted one early.
        row("double quote", "a\"b", false, false, true);
        // U+FFFD is what decoding puts in place of bytes it cannot read. It ends no line, yet it
        // is refused as part of a value in both forms.
        row("replacement character", QStringLiteral("a\uFFFDb"), false, true, true);
    }
    void lineAndValueEnds()
    {
        QFETCH(QString, text);
        QFETCH(bool, endsLine);
        QFETCH(bool, endsValue);
        QFETCH(bool, endsQuotedValue);
        QCOMPARE(HoldsLineEnd(text), endsLine);
        QCOMPARE(HoldsValueEnd(text, false), endsValue);
        QCOMPARE(HoldsValueEnd(text, true), endsQuotedValue);
        // A text setting is judged by the same: one value on the line.
        QCOMPARE(CheckRule(EditRule::None, text).Invalid, endsValue);
        // With everything but Quoted left at its default, no length, emptiness or number check
        // takes part, so Invalid must equal the value-end result.
        QCOMPARE(CheckRule(TEditRule{.Quoted = true}, text).Invalid, endsQuotedValue);
    }

    // The verdict weighs the switch and the typed PIN against the state last read. Switched off,
    // the PIN field is ignored and a change exists only against "ENABLED". Switched on, a typed
    // PIN is a change in itself, and an empty field leaves the decision to the state.
    void pin_changeValidityAndPendingValue_data()
    {
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QString>("pin");
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("unknownCounts");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<bool>("invalid");
        QTest::addColumn<QString>("pending");
        QTest::newRow("off as read") << false << "" << "DISABLED" << true << false << false << "";
        // The pending value for switching off is "0", not the PIN field: the rows with "1234" and
        // "ab12" typed expect the same verdict.
        QTest::newRow("switched off") << false << "" << "ENABLED" << false << true << false << "0";
        QTest::newRow("switched off, pin typed") << false << "1234" << "ENABLED" << false << true << false << "0";
        QTest::newRow("pin typed while off") << false << "1234" << "DISABLED" << true << false << false << "";
        // Switching on needs a PIN to send. With none typed the change is recorded but marked
        // invalid, and nothing is pending.
        QTest::newRow("switched on without pin") << true << "" << "DISABLED" << false << true << true << "";
        // A refused PIN still comes back as pending just as it was typed, so Invalid has to be
        // checked before Pending is used.
        QTest::newRow("short pin") << true << "12" << "DISABLED" << false << true << true << "12";
        QTest::newRow("0000") << true << "0000" << "DISABLED" << false << true << true << "0000";
        QTest::newRow("good pin") << true << "1234" << "DISABLED" << false << true << false << "1234";
        QTest::newRow("a loaded longer pin") << true << "12345" << "DISABLED" << false << true << true << "12345";
        QTest::newRow("letters") << true << "ab12" << "DISABLED" << false << true << true << "ab12";
        // Four characters long and a valid signed number, so neither the length nor TDecimal would
        // refuse it. A PIN has to consist of digits.
        QTest::newRow("a sign") << true << "-123" << "ENABLED" << false << true << true << "-123";
        QTest::newRow("letters while switched off") << false << "ab12" << "ENABLED" << false << true << false << "0";
        QTest::newRow("on as read") << true << "" << "ENABLED" << false << false << false << "";
        QTest::newRow("new pin while on") << true << "4321" << "ENABLED" << false << true << false << "4321";
        // This row and the next have the same input but for unknownCounts, which alone decides
        // whether switching on over an "UNKNOWN" state is a change, and with it whether the
        // missing PIN is invalid.
        QTest::newRow("unknown, switching on counts")
            << true << "" << "UNKNOWN" << true << true << true << "";
        QTest::newRow("unknown, switching on does not count")
            << true << "" << "UNKNOWN" << false << false << false << "";
        QTest::newRow("unknown, off") << false << "" << "UNKNOWN" << true << false << false << "";
        // An empty state is not the same as "UNKNOWN": even with unknownCounts set, switching on
        // without a PIN is no change. A typed PIN, in the next row, is one.
        QTest::newRow("nothing read, on") << true << "" << "" << true << false << false << "";
        QTest::newRow("nothing read, pin typed") << true << "1234" << "" << true << true << false << "1234";
    }
    void pin_changeValidityAndPendingValue()
    {
        QFETCH(bool, checked);
        QFETCH(QString, pin);
        QFETCH(QString, state);
        QFETCH(bool, unknownCounts);
        QFETCH(bool, changed);
        QFETCH(bool, invalid);
        QFETCH(QString, pending);
        // The extra parentheses keep the commas in the braces from being read as further arguments
        // of the macro.
        QCOMPARE(PinVerdict(checked, pin, state, unknownCounts), (TPinVerdict{changed, invalid, pending}));
    }

    // The refusal names the key, the value given and what is allowed; a
    // value taken gives none.
    void refusal_namesKeyValueAndWhatIsAllowed_data()
    {
        QTest::addColumn<TEditRule>("rule");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("negative") << EditRule::AtMost65535 << "-5" << "Keepalive: -5 недопустимо, допустимо 0…65535";
        QTest::newRow("above") << EditRule::AtMost65535 << "65536"
                               << "Keepalive: 65536 недопустимо, допустимо 0…65535";
        // The lower bound shown is 1, taken from the non-zero rule, where the rows above show 0.
        QTest::newRow("zero refused") << EditRule::NonZeroAtMost65535 << "0"
                                      << "Keepalive: 0 недопустимо, допустимо 1…65535";
        // The refusal states the allowed range even for a text that is no number; the "not a
        // number" sentence belongs to CheckRule's evaluation and does not appear here.
        QTest::newRow("no number") << EditRule::AtMost65535 << "5s"
                                   << "Keepalive: 5s недопустимо, допустимо 0…65535";
        // An empty value leaves nothing between the two blanks after the colon, so the double
        // blank is expected.
        QTest::newRow("empty") << EditRule::NotEmpty << "" << "Keepalive:  недопустимо, допустимо непустое значение";
        QTest::newRow("taken") << EditRule::AtMost65535 << "0" << "";
        // 60 lies within 0…65535, so the range alone would not explain the refusal, and the limit
        // of five characters is added. For 65536, which has five, the length goes unmentioned.
        QTest::newRow("too long a number") << EditRule::AtMost65535 << "000060"
                                           << "Keepalive: 000060 недопустимо, допустимо 0…65535, до 5 символов";
        QTest::newRow("too long a text") << kUpToEight << "123456789"
                                         << "Keepalive: 123456789 недопустимо, допустимо до 8 символов";
        // A long value is cut to kShownValueLength characters, followed by an ellipsis and the
        // full count. The expected text is built from the constant, so changing the limit does not
        // break the row.
        QTest::newRow("far too long") << kUpToEight << QString(100000, QLatin1Char('x'))
                                      << "Keepalive: " + QString(kShownValueLength, QLatin1Char('x'))
                                             + "… (100000 символов) недопустимо, допустимо до 8 символов";
        // A value that would end its command early names what it may not
        // hold, and is shown without the characters a terminal acts on.
        QTest::newRow("a command chained") << kUpToEight << "1;$SAVE"
                                           << "Keepalive: 1;$SAVE недопустимо, допустимо до 8 символов, "
                                              "без «;» и управляющих символов";
        // The allowed part is put together from the rule: Required gives the non-empty wording,
        // and Quoted adds the double quote to the characters that are not permitted. The next row
        // shows a quote accepted where the value is sent bare.
        QTest::newRow("a quote in a quoted value") << TEditRule{.Required = true, .Quoted = true} << "a\",\"b"
                                                   << "Keepalive: a\",\"b недопустимо, допустимо непустое значение, "
                                                      "без «;», «\"» и управляющих символов";
        QTest::newRow("a quote unquoted") << kUpToEight << "a\"b" << "";
        // ESC and BEL appear as \x1B and \x07, a backslash, an x and two upper-case hex digits,
        // while the printable semicolon stays as it is. The rule sets no limits, so the wording is
        // just "a value" without the characters named.
        QTest::newRow("an escape") << EditRule::None << "a\x1b]0;x\x07"
                                   << "Keepalive: a\\x1B]0;x\\x07 недопустимо, допустимо значение "
                                      "без «;» и управляющих символов";
    }
    void refusal_namesKeyValueAndWhatIsAllowed()
    {
        QFETCH(TEditRule, rule);
        QFETCH(QString, text);
        QFETCH(QString, refusal);
        const std::optional<TValueVerdict> verdict = JudgeRule(QStringLiteral("Keepalive"), rule, text);
        // No verdict means the value was taken. It is mapped to a null QString, which compares
        // equal to the empty text in the column.
        QCOMPARE(verdict ? verdict->Text() : QString(), refusal);
    }

    void pinRefusal_fourDigitsOnly_data()
    {
        QTest::addColumn<QString>("pin");
        QTest::addColumn<bool>("refused");
        QTest::newRow("four digits") << "1234" << false;
        QTest::newRow("letters") << "ab12" << true;
        QTest::newRow("three") << "123" << true;
        QTest::newRow("five") << "12345" << true;
        QTest::newRow("0000") << "0000" << true;
        // Four characters that Unicode counts as digits. The row requires ASCII digits, as the
        // number parser does.
        QTest::newRow("arabic-indic digits") << QStringLiteral("\u0661\u0662\u0663\u0664") << true;
    }
    void pinRefusal_fourDigitsOnly()
    {
        QFETCH(QString, pin);
        QFETCH(bool, refused);
        const std::optional<TValueVerdict> verdict = JudgePin(QStringLiteral("SIMPin"), pin);
        QCOMPARE(bool(verdict), refused);
        // One text is expected for each refused PIN, whatever its length: the value is masked as
        // "***", unlike in JudgeRule's refusals, so a PIN does not show up where messages do. The
        // check is guarded because an accepted PIN leaves the optional empty.
        if (verdict)
            QCOMPARE(verdict->Text(), QStringLiteral("SIMPin: *** недопустимо, допустимо четыре цифры, кроме 0000"));
    }
};

// The test class is declared in a .cpp file, so the moc output has to be included below it for its
// slots to be found and linked.
QTEST_MAIN(TestSettingRules)
#include "tst_setting_rules.moc"
