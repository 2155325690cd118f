/*
 * Compares a filled DeviceTable with expected values, then feeds rows of text and numbers to the
 * converters and field cutters. Qt Test runs initTestCase once before the tests, so the table is
 * built by the time they read it. A slot ending in _data adds the rows, and the test of the same
 * name runs once per row and fetches the columns by name and type. The catalogue tests read the
 * shared table without changing it, so their order doesn't matter.
 */
#include "link/answer_fields.h"
#include "link/meter_catalogue.h"
#include "support/test_catalogue.h"

#include <QTest>

// The catalogue and its conversions, and the cutting of answer lines into
// fields: pure functions every device family relies on.
class TestMeterCatalogue : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        BuildTestCatalogue();
    }

    void catalogueHoldsEveryMeterInItsFixedPlace()
    {
        // The 53 places run from 0 to 52. Place 0 has an empty name and the custom entry takes the
        // last one, 53 - 1 = 52.
        QCOMPARE(DeviceCount, 53);
        QVERIFY(DeviceTable[0].Name.isEmpty());
        QCOMPARE(DeviceTable[1].Name, QStringLiteral("По умолчанию"));
        // Places 8 and 45 carry the same name, so a name alone does not identify an entry; the
        // index does.
        QCOMPARE(DeviceTable[8].Name, QStringLiteral("СПТ-941"));
        QCOMPARE(DeviceTable[45].Name, QStringLiteral("СПТ-941"));
        QCOMPARE(DeviceTable[41].Name, QStringLiteral("\"ОРТАН\" Д14/Д15"));
        QCOMPARE(DeviceTable[52].Name, QStringLiteral("Расширенные настройки"));
        QCOMPARE(CustomDeviceIndex(), 52);
        // Entry 45 must equal entry 8 in whatever operator== compares, not just in its name. The
        // lambda hands over a copy of entry 8.
        QVERIFY(DeviceTable[45] == [] { TStructSetDevice e = DeviceTable[8]; return e; }());
    }

    void catalogueSettings_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("speed");
        // The codes are list positions, not plain values: bits code 0 is 7 bits and 1 is 8 bits,
        // parity code 0 is none, 1 odd and 2 even. So 0 and 2 in the СЭ303 row stand for 7E.
        QTest::addColumn<int>("bitsCode");
        QTest::addColumn<int>("parityCode");
        QTest::addColumn<int>("timing1");
        QTest::addColumn<int>("timing2");
        QTest::newRow("ТЭМ-104 has the only short timings") << 3 << 9600 << 1 << 0 << 500 << 500;
        QTest::newRow("SA94/2(M) even parity") << 23 << 2400 << 1 << 2 << 200 << 5000;
        QTest::newRow("SA94/3 even parity") << 24 << 2400 << 1 << 2 << 200 << 5000;
        QTest::newRow("МКТС at 115200") << 25 << 115200 << 1 << 0 << 200 << 5000;
        QTest::newRow("Энергомера СЭ303 7E1") << 43 << 9600 << 0 << 2 << 200 << 5000;
        QTest::newRow("Dymetic 5102 at 1200") << 27 << 1200 << 1 << 0 << 200 << 5000;
    }
    void catalogueSettings()
    {
        QFETCH(int, index);
        QFETCH(int, speed);
        QFETCH(int, bitsCode);
        QFETCH(int, parityCode);
        QFETCH(int, timing1);
        QFETCH(int, timing2);
        const TStructSetDevice &entry = DeviceTable[size_t(index)];
        QCOMPARE(entry.Speed, speed);
        // The expected code is worked out from the row's speed, so an entry whose Speed and
        // SpeedCode disagree fails even when Speed itself is right.
        QCOMPARE(entry.SpeedCode, SpeedToCode(speed));
        QCOMPARE(entry.BitsCode, bitsCode);
        // Stop code 0 is one stop bit, which every row here shares, so it needs no column.
        QCOMPARE(entry.StopCode, 0);
        QCOMPARE(entry.ParityCode, parityCode);
        QCOMPARE(entry.Timing1, timing1);
        QCOMPARE(entry.Timing2, timing2);
    }

    void onlyTheListedEntriesDepartFromTheCommonSettings()
    {
        for (int i = 1; i < DeviceCount; ++i) {
            const TStructSetDevice &entry = DeviceTable[size_t(i)];
            // Comparing two conditions checks both directions: entry 43 must have bits code 0, and
            // no other entry from 1 up may have it. Adding an entry with 7 bits, even parity or a
            // 500 first timing means extending these lists.
            QCOMPARE(entry.BitsCode == 0, i == 43);
            QCOMPARE(entry.ParityCode == 2, i == 23 || i == 24 || i == 43);
            QCOMPARE(entry.Timing1 == 500, i == 3);
        }
    }

    // One number goes through all three converters, and -1 means that converter has no code for
    // it. The value 7, for example, is data bits code 0 but neither a speed nor a stop bit count.
    void conversions_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("speedCode");
        QTest::addColumn<int>("bitsCode");
        QTest::addColumn<int>("stopCode");
        QTest::newRow("300") << 300 << 0 << -1 << -1;
        QTest::newRow("1") << 1 << -1 << -1 << 0;
        QTest::newRow("2") << 2 << -1 << -1 << 1;
        QTest::newRow("7") << 7 << -1 << 0 << -1;
        QTest::newRow("8") << 8 << -1 << 1 << -1;
        QTest::newRow("14400, a switch-only speed") << 14400 << -1 << -1 << -1;
        QTest::newRow("115200") << 115200 << 9 << -1 << -1;
        QTest::newRow("230400") << 230400 << 10 << -1 << -1;
    }
    void conversions()
    {
        QFETCH(int, value);
        QFETCH(int, speedCode);
        QFETCH(int, bitsCode);
        QFETCH(int, stopCode);
        QCOMPARE(SpeedToCode(value), speedCode);
        QCOMPARE(BitsToCode(value), bitsCode);
        QCOMPARE(StopToCode(value), stopCode);
        // The way back is tried only where a code exists, because -1 converts to 0 and would not
        // match the value. For 8 the bits code is 1, which must give 8 again.
        if (speedCode >= 0)
            QCOMPARE(CodeToSpeed(speedCode), value);
        if (bitsCode >= 0)
            QCOMPARE(CodeToBits(bitsCode), value);
        if (stopCode >= 0)
            QCOMPARE(CodeToStop(stopCode), value);
    }

    void invalidCodesGiveNoValue()
    {
        // Speed codes end at 10, for 230400, so 11 is the first one past the list.
        for (int code : {-1, 11, 99}) {
            QCOMPARE(CodeToSpeed(code), 0);
            QCOMPARE(CodeToParity(code), '\0');
        }
        // Bits and stop have just the codes 0 and 1, so 2 is already invalid here, though it is a
        // valid speed code and means even parity.
        for (int code : {-1, 2}) {
            QCOMPARE(CodeToBits(code), 0);
            QCOMPARE(CodeToStop(code), 0);
        }
    }

    void parity_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("code");
        QTest::newRow("E") << "E" << 2;
        QTest::newRow("e") << "e" << 2;
        QTest::newRow("Even") << "Even" << 2;
        QTest::newRow("EVEN") << "EVEN" << 2;
        QTest::newRow("n") << "n" << 0;
        QTest::newRow("None") << "None" << 0;
        QTest::newRow("O") << "O" << 1;
        QTest::newRow("odd") << "odd" << 1;
        QTest::newRow("x") << "x" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void parity()
    {
        QFETCH(QString, text);
        QFETCH(int, code);
        QCOMPARE(ParityToCode(text), code);
        // Codes are compared, not texts, since "Even", "EVEN" and "e" all come back as one letter.
        // "Even" gives 2, and the letter for 2 must give 2 again.
        if (code >= 0)
            QCOMPARE(ParityToCode(QString(QLatin1Char(CodeToParity(code)))), code);
    }

    void answerFields_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("prefix and value") << "MDMID: 123456" << ":" << QStringList{"MDMID", "123456"};
        // A blank ends a field as the separator does, but the blank after a colon adds no empty
        // field: "APN: my apn" has three fields, not four.
        QTest::newRow("blank inside a value keeps its first word") << "APN: my apn" << ":" << QStringList{"APN", "my", "apn"};
        QTest::newRow("comma list") << "9600,8,N,1,200,5000" << "," << QStringList{"9600", "8", "N", "1", "200", "5000"};
        QTest::newRow("empty field between separators") << "a,,b" << "," << QStringList{"a", "", "b"};
        // A separator at the end opens one more, empty field, while a wholly empty line has no
        // fields at all.
        QTest::newRow("separator at the very end") << "a,b," << "," << QStringList{"a", "b", ""};
        QTest::newRow("leading blanks skipped") << "  x,y" << "," << QStringList{"x", "y"};
        QTest::newRow("quoted run is one field") << "+CSQ: \"a b,c\",5" << "," << QStringList{"+CSQ:", "a b,c", "5"};
        QTest::newRow("doubled quote inside quotes") << "\"say \"\"hi\"\"\"" << "," << QStringList{"say \"hi\""};
        QTest::newRow("control characters separate") << "a\tb\rc" << "," << QStringList{"a", "b", "c"};
        QTest::newRow("empty line") << "" << "," << QStringList{};
    }
    void answerFields()
    {
        QFETCH(QString, line);
        QFETCH(QString, separator);
        QFETCH(QStringList, fields);
        QCOMPARE(AnswerFields(line, separator.at(0)), fields);
        // The index equal to the field count is one past the last field and must give an empty
        // string. For the empty line that is already index 0.
        QCOMPARE(AnswerField(line, separator.at(0), int(fields.size())), QString());
    }

    // Fields count from 1 here, any character of the separators string cuts, and blanks are kept.
    // "+CSQ: 17,99" cut at ",:" gives "+CSQ", " 17" and "99".
    void delimitedField_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("separators");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("field");
        QTest::newRow("level keeps its blank") << "+CSQ: 17,99" << ",:" << 2 << " 17";
        QTest::newRow("last field runs to the end") << "+CSQ: 17,99" << ",:" << 3 << "99";
        QTest::newRow("two separators give an empty field") << "+CSQ:,3" << ",:" << 2 << "";
        // With the quote as separator, field 1 is all the text before the first quote, so the
        // quoted name is field 2.
        QTest::newRow("between the first two quotes") << "+COPS: 0,0,\"MTS RUS\"" << "\"" << 2 << "MTS RUS";
        QTest::newRow("no quotes, no second field") << "$NETIP: 10.0.0.1" << "\"" << 2 << "";
        QTest::newRow("first field") << "a:b" << ":" << 1 << "a";
    }
    void delimitedField()
    {
        QFETCH(QString, text);
        QFETCH(QString, separators);
        QFETCH(int, n);
        QFETCH(QString, field);
        QCOMPARE(DelimitedField(text, separators, n), field);
    }

    void namedValue_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");
        QTest::newRow("by its name") << "baudrate" << "9600";
        QTest::newRow("name in another case") << "PARITY" << "n";
        QTest::newRow("a blank ends the value") << "apn" << "my";
        QTest::newRow("empty value") << "login" << "";
        // A missing name and a name without a value both give an empty string, so the result alone
        // can't tell them apart.
        QTest::newRow("missing name") << "stop" << "";
        QTest::newRow("a name only as part of another") << "rate" << "";
    }
    void namedValue()
    {
        QFETCH(QString, name);
        QFETCH(QString, value);
        // The rows share this line: "rate" occurs in it just as the end of "baudrate" and must not
        // match, and "Parity" must be found as "PARITY".
        const QString line = QStringLiteral("apn=my apn,login=,baudrate=9600,Parity=n");
        QCOMPARE(NamedValue(line, name), value);
    }
};

QTEST_GUILESS_MAIN(TestMeterCatalogue)
#include "tst_meter_catalogue.moc"
