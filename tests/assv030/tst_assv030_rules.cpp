// The ASSV030 frame's rules without widgets, and the masked edit its
// dispatcher fields use.
#include "devices/assv030/assv030_rules.h"
#include "devices/common/mask_edit1.h"

#include <QApplication>
#include <QTest>

// Lets the enum travel through QVariant, which QTest::addColumn and QFETCH rely on. It has to
// stand at global scope and ahead of the first use as a column type.
Q_DECLARE_METATYPE(TEntryAssv30)

namespace {
// What the masked edit returns with no digit entered: the mask's fixed characters stay and each
// open position is a space, not the underscore that the mask shows on screen. The number of spaces
// must match the mask, here 3, 3, 2 and 2.
const QString kEmptyNumber = QStringLiteral("+7(   )   -  -  ");
const QString kEmptyServer = QStringLiteral("   .   .   .   ");
} // namespace

// Qt Test runs each private slot as a test and pairs it by name with the slot ending in _data, so
// the two must be renamed together. The test body then runs once for each row.
class TestAssv030Rules : public QObject
{
    Q_OBJECT

private slots:
    // Values in a row are streamed in the order of the columns. The changed flag matters as much
    // as the text: some entries are judged only after an edit, others also as they were read from
    // the meter.
    void entryRule_data()
    {
        QTest::addColumn<TEntryAssv30>("entry");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<bool>("invalid");
        using E = TEntryAssv30;
        QTest::newRow("keep-alive 70000") << E::Keepalive << "70000" << true << true;
        QTest::newRow("keep-alive 65535") << E::Keepalive << "65535" << true << false;
        QTest::newRow("keep-alive 0") << E::Keepalive << "0" << true << false;
        QTest::newRow("keep-alive empty") << E::Keepalive << "" << true << true;
        QTest::newRow("keep-alive no number") << E::Keepalive << "6O" << true << true;
        QTest::newRow("keep-alive negative") << E::Keepalive << "-5" << true << true;
        // The same 70000 fails above when changed, so the pair shows that the flag alone lifts the
        // range check.
        QTest::newRow("keep-alive unchanged is never judged") << E::Keepalive << "70000" << false << false;
        // Zero is refused here though keep-alive accepts it; the accepted range runs from 1 to
        // 65535.
        QTest::newRow("time-out 0") << E::CTimeout << "0" << true << true;
        QTest::newRow("time-out 1") << E::CTimeout << "1" << true << false;
        QTest::newRow("time-out 65536") << E::CTimeout << "65536" << true << true;
        QTest::newRow("call time 1") << E::AbonTime << "1" << true << true;
        QTest::newRow("call time 2") << E::AbonTime << "2" << true << false;
        QTest::newRow("call time 30") << E::AbonTime << "30" << true << false;
        QTest::newRow("call time 31") << E::AbonTime << "31" << true << true;
        QTest::newRow("APN cleared") << E::Apn << "" << true << true;
        QTest::newRow("server cleared") << E::Server << "" << true << true;
        QTest::newRow("login cleared") << E::Login << "" << true << false;
        QTest::newRow("S/N cleared") << E::Mdmid << "" << true << true;
        // Empty passes only while unchanged, whereas the text 0 in the next rows fails either way.
        QTest::newRow("S/N empty as read") << E::Mdmid << "" << false << false;
        QTest::newRow("S/N 0 as read") << E::Mdmid << "0" << false << true;
        QTest::newRow("S/N 0 typed") << E::Mdmid << "0" << true << true;
        // Accepted although its numeric value is zero, so the rule must compare the text and not a
        // converted number.
        QTest::newRow("S/N 00") << E::Mdmid << "00" << true << false;
        QTest::newRow("number nothing entered") << E::Abonent << kEmptyNumber << true << false;
        QTest::newRow("number complete") << E::Abonent << "+7(900)123-45-67" << true << false;
        QTest::newRow("number partial") << E::Abonent << "+7(900)12 -  -  " << true << true;
        // A half-filled number stays invalid even when unchanged, unlike the keep-alive entry.
        QTest::newRow("number partial as read") << E::Abonent << "+7(900)12 -  -  " << false << true;
        QTest::newRow("server nothing entered") << E::AbonServer << kEmptyServer << true << false;
        QTest::newRow("server complete") << E::AbonServer << "010.001.020.003" << true << false;
        QTest::newRow("server 255") << E::AbonServer << "255.255.255.255" << true << false;
        QTest::newRow("server 300") << E::AbonServer << "192.168.001.300" << true << true;
        QTest::newRow("server last part missing") << E::AbonServer << "192.168.001.   " << true << true;
        // Each part needs all three digits, so 1 must be written as 001, and this holds for an
        // unedited value too.
        QTest::newRow("server one digit left out") << E::AbonServer << "192.168.1  .001" << false << true;
    }
    void entryRule()
    {
        QFETCH(TEntryAssv30, entry);
        QFETCH(QString, text);
        QFETCH(bool, changed);
        QFETCH(bool, invalid);
        QCOMPARE(IsEntryInvalidAssv30(entry, text, changed), invalid);
    }

    // The blank flag is separate because an empty masked field still has text: its brackets and
    // dashes differ from an empty read value, yet nothing was entered.
    void entryChange_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("read");
        QTest::addColumn<bool>("blank");
        QTest::addColumn<bool>("changed");
        QTest::newRow("same text") << "internet" << "internet" << false << false;
        QTest::newRow("other text") << "internet2" << "internet" << false << true;
        QTest::newRow("empty mask, nothing read") << kEmptyNumber << "" << true << false;
        // Clearing a number that had been read counts as a change, so blank alone does not mean
        // unchanged.
        QTest::newRow("empty mask, number read") << kEmptyNumber << "+7(900)123-45-67" << true << true;
        QTest::newRow("number typed, nothing read") << "+7(900)123-45-67" << "" << false << true;
    }
    void entryChange()
    {
        QFETCH(QString, text);
        QFETCH(QString, read);
        QFETCH(bool, blank);
        QFETCH(bool, changed);
        QCOMPARE(IsEntryChangedAssv30(text, read, blank), changed);
    }

    // Each refused call differs from the accepted one in a single argument, so a failure points to
    // one condition. An empty pair of braces stands for a set with no flag raised.
    void canWrite_needsAMeterAChangeAndNoError()
    {
        TChangeSetAssv30 changed;
        changed.Apn = true;
        TErrorSetAssv30 invalid;
        invalid.AbonServer = true;
        QVERIFY(CanWriteAssv30(5, changed, {}));
        QVERIFY(!CanWriteAssv30(0, changed, {}));
        QVERIFY(!CanWriteAssv30(5, {}, {}));
        QVERIFY(!CanWriteAssv30(5, changed, invalid));
    }

    void maskEdit_data()
    {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("blank");
        QTest::newRow("number empty") << "+7(000)000-00-00;_" << "" << kEmptyNumber << true;
        QTest::newRow("number complete") << "+7(000)000-00-00;_" << "+7(900)123-45-67"
                                         << "+7(900)123-45-67" << false;
        // Digits without the layout flow past the fixed characters: 900 fills the brackets and 1
        // lands after the closing one.
        QTest::newRow("number digits alone") << "+7(000)000-00-00;_" << "9001234567"
                                             << "+7(900)123-45-67" << false;
        // A space in laid-out input holds its position, so 456 does not slide left into the gap.
        QTest::newRow("number with a gap kept in place") << "+7(000)000-00-00;_" << "+7(12 )456-  -  "
                                                         << "+7(12 )456-  -  " << false;
        QTest::newRow("letters and line ends dropped") << "+7(000)000-00-00;_" << "ab\r\n12x3"
                                                       << "+7(123)   -  -  " << false;
        QTest::newRow("server empty") << "000.000.000.000;_" << "" << kEmptyServer << true;
        QTest::newRow("server in its layout") << "000.000.000.000;_" << "010.001.020.003"
                                              << "010.001.020.003" << false;
        // A typed dot moves on to the next part and leaves the rest of the current one blank.
        // Digits are not padded with zeros, so this result would fail the server rule in
        // entryRule.
        QTest::newRow("server as typed") << "000.000.000.000;_" << "10.1.20.3"
                                         << "10 .1  .20 .3  " << false;
    }
    void maskEdit()
    {
        QFETCH(QString, mask);
        QFETCH(QString, input);
        QFETCH(QString, text);
        QFETCH(bool, blank);
        // A new edit for each row keeps text and cursor state from carrying over.
        TMaskEdit1 edit;
        // The mask goes in before the text because the expected layout comes from it.
        edit.setInputMask(mask);
        edit.SetText(input);
        QCOMPARE(edit.Text(), text);
        QCOMPARE(edit.IsBlank(), blank);
    }

    void maskEdit_pastedTextKeepsOnlyWhatFits()
    {
        TMaskEdit1 edit;
        edit.setInputMask(QStringLiteral("+7(000)000-00-00;_"));
        // Position 3 is the first digit place, after the plus sign, the 7 and the opening bracket.
        edit.setCursorPosition(3);
        // The line break, letter and tab are dropped without using up a place: 9, 0 and 0 fill
        // positions 3 to 5, then 1 skips the bracket and lands at 7.
        edit.insert(QStringLiteral("9\n0a0\t1"));
        QCOMPARE(edit.Text(), QStringLiteral("+7(900)1  -  -  "));
        QVERIFY(edit.hasAcceptableInput()); // incomplete input is taken
    }

    void maskEdit_clickPastTheBlanksTypesIntoTheFirstOne()
    {
        TMaskEdit1 edit;
        edit.setInputMask(QStringLiteral("+7(000)000-00-00;_"));
        // Gives "+7(900)12 -  -  ", whose first blank is position 9.
        edit.SetText(QStringLiteral("90012"));
        // A fixed width keeps the click at x = 195 close to the right edge, whatever size the font
        // would suggest.
        edit.resize(200, 24);
        edit.show();
        QTest::mouseClick(&edit, Qt::LeftButton, {}, QPoint(195, 12));
        // From position 9, 3 completes the group, 4 skips the dash, the letter is ignored and 5
        // follows 4. Had the cursor stayed at the far end, these digits would not fill the gap.
        QTest::keyClicks(&edit, QStringLiteral("34a5"));
        QCOMPARE(edit.Text(), QStringLiteral("+7(900)123-45-  "));
    }
};

// Supplies main with the application object that widgets such as TMaskEdit1 need before they are
// built. The moc output is included below because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_MAIN(TestAssv030Rules)
#include "tst_assv030_rules.moc"
