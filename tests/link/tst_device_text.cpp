// What a device says, as the program passes it on: identities of their
// form only, and nothing invisible in what is shown or kept.
#include "link/answer_fields.h"
#include "link/device_text.h"

#include <QtTest>

// Feeds texts a device might send to the functions that make them visible, split them into fields,
// judge an identity's form and word the refusal, and compares the results with fixed expectations.
// Qt Test runs a slot once for each row of the slot of the same name ending in _data, so a QFETCH
// name and type must match its addColumn. The texts are escaped before they are shown, while an
// identity is judged as it came: a raw escape character and an already escaped one are both
// refused.
class TDeviceTextTest : public QObject
{
    Q_OBJECT

private slots:
    void visibleText_escapesWhatATerminalWouldActOn_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("visible");
        QTest::newRow("plain") << "358000123456789" << "358000123456789";
        QTest::newRow("cyrillic and blanks") << "Ошибка 1.0" << "Ошибка 1.0";
        // A backslash is not doubled, so the result cannot be turned back: a real DEL and the
        // typed characters \x7F look the same. LogEntryText, in contrast, doubles it.
        QTest::newRow("a backslash stays") << "a\\b" << "a\\b";
        QTest::newRow("colour") << "5.3\x1b[31m" << "5.3\\x1B[31m";
        QTest::newRow("window title") << "\x1b]0;owned\x07" << "\\x1B]0;owned\\x07";
        QTest::newRow("DEL") << QString(QChar(0x7F)) << "\\x7F";
        QTest::newRow("C1 CSI") << QStringLiteral("a\u009B2J") << "a\\x9B2J";
        QTest::newRow("next line") << QStringLiteral("a\u0085b") << "a\\x85b";
        QTest::newRow("line separator") << QStringLiteral("a\u2028b") << "a\\u2028b";
        QTest::newRow("right-to-left override") << QStringLiteral("a\u202Eb") << "a\\u202Eb";
        // U+00A0 comes right after the C1 range, 80 to 9F, so this row holds the upper edge of
        // what is escaped there.
        QTest::newRow("non-breaking space stays") << QStringLiteral("a\u00A0b") << QStringLiteral("a\u00A0b");
    }
    void visibleText_escapesWhatATerminalWouldActOn()
    {
        QFETCH(QString, text);
        QFETCH(QString, visible);
        QCOMPARE(VisibleText(text), visible);
    }

    // An answer's fields are what every family's reader takes: the control
    // characters below 32 separate them (and go), the others show visibly.
    void answerFields_holdNothingInvisible_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("fields");
        // ESC is 27, below 32, so it ends the field "3580" and vanishes; the printable rest of the
        // colour sequence becomes a field of its own.
        QTest::newRow("escape sequences separate") << "MDMID: 3580\x1b[31m00" << QStringList{"MDMID", "3580", "[31m00"};
        QTest::newRow("DEL shown") << QStringLiteral("APN: int\u007Fernet") << QStringList{"APN", "int\\x7Fernet"};
        QTest::newRow("C1 inside quotes shown") << QStringLiteral("APN: \"a\u009Bb\"") << QStringList{"APN", "a\\x9Bb"};
    }
    void answerFields_holdNothingInvisible()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, fields);
        QCOMPARE(AnswerFields(line, QLatin1Char(':')), fields);
    }

    // The forms of what the simulators and the devices report, and of what
    // a hostile device might.
    void identityForm_data()
    {
        QTest::addColumn<TIdentityKind>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wellFormed");
        const auto row = [](const char *name, TIdentityKind kind, const QString &text, bool wellFormed) {
            QTest::newRow(name) << kind << text << wellFormed;
        };
        using K = TIdentityKind;
        row("T58 serial", K::Serial, "358000123456789", true);
        row("XB64 serial", K::Serial, "640012345", true);
        row("ASSV030 serial", K::Serial, "21004517", true);
        row("ASSV030 firmware serial", K::Serial, "80012345", true);
        row("ASSV030 serial \"0\" before it is set", K::Serial, "0", true);
        row("serial with letters and a dash", K::Serial, "AB-12/3.x_4", true);
        // An empty serial passes: a device that reports none is not refused for it.
        row("none reported", K::Serial, "", true);
        row("serial with a quote and commands", K::Serial, "80012345\";$SAVE;AT$PPPCLR", false);
        row("serial with a semicolon", K::Serial, "123;456", false);
        row("serial with a blank", K::Serial, "123 456", false);
        row("serial with DEL, shown visibly", K::Serial, "123\\x7F", false);
        row("serial of 32", K::Serial, QString(32, QLatin1Char('1')), true);
        // With the row above this fixes the limit: 32 characters pass, 33 do not, though each one
        // is a permitted digit.
        row("serial of 33", K::Serial, QString(33, QLatin1Char('1')), false);
        row("T47 IMEI", K::Imei, "011526000412345", true);
        row("Enfora IMEI", K::Imei, "011643000412341", true);
        row("IMEI that ends its command", K::Imei, "01152600\";$SAVE;AT+CFUN=0;\"", false);
        row("IMEI with an escape", K::Imei, "0115\x1b[2J26000412345", false);
        // Fourteen digits and a letter make the usual 15 characters, so it is the letter that
        // fails here and not the length.
        row("IMEI with a letter", K::Imei, "01152600041234A", false);
        row("IMEI with a blank", K::Imei, "011526000412345 ", false);
        row("T58 firmware", K::Firmware, "5.3.4724.26035", true);
        row("ASSV030 second firmware", K::Firmware, "2.05", true);
        row("firmware with blanks", K::Firmware, "1.0 build 5 (12.03.2019)", true);
        // Letters outside ASCII are allowed in a firmware version, so a rule of printable ASCII
        // alone would break this row.
        row("the ASSV030's word for a short answer", K::Firmware, "Ошибка", true);
        row("firmware with colours", K::Firmware, "5.3.4724.26035\x1b[31m", false);
        row("firmware with a title and a bell", K::Firmware, "\x1b]0;owned\x07", false);
        // U+FFFD is what a decoder puts in place of bytes it could not read, so the text is no
        // longer what the device sent.
        row("firmware with a replacement character", K::Firmware, QStringLiteral("5.3\uFFFD"), false);
        row("firmware of 65", K::Firmware, QString(65, QLatin1Char('1')), false);
    }
    void identityForm()
    {
        QFETCH(TIdentityKind, kind);
        QFETCH(QString, text);
        QFETCH(bool, wellFormed);
        QCOMPARE(HasIdentityForm(kind, text), wellFormed);
    }

    void identityFailure_namesTheValueVisibly()
    {
        QCOMPARE(IdentityFailure(TIdentityKind::Imei, QStringLiteral("0115\x1b[2J")),
                 QStringLiteral("Недопустимый IMEI модема: 0115\\x1B[2J"));
        // The cut counts characters of the value, not of its escaped form: each BEL shown takes
        // four characters, yet kShownValueLength of them appear. The number in brackets is the
        // full length, 50, so the constant must stay below 50 for this expectation to hold.
        QCOMPARE(IdentityFailure(TIdentityKind::Firmware, QString(50, QLatin1Char('\x07'))),
                 QStringLiteral("Недопустимая версия ПО устройства: ") + QStringLiteral("\\x07").repeated(kShownValueLength)
                     + QStringLiteral("… (50 символов)"));
    }
};

QTEST_GUILESS_MAIN(TDeviceTextTest)
#include "tst_device_text.moc"
