/*
 * Tests helpers that work on plain values: looking up a catalogue entry, joining a port's choices
 * into a command, and deciding whether shown settings differ from read or stored ones. The shown
 * side holds list codes and the read line holds real values, so the comparison has to convert
 * between them. The catalogue is built once before the tests, because entries and timings are
 * looked up in it by meter index.
 */
#include "link/meter_port.h"
#include "support/test_catalogue.h"

#include <QTest>

// QTest stores column values in QVariant, so each struct used as a column needs this declaration,
// at global scope and before its first use in addColumn or QFETCH.
Q_DECLARE_METATYPE(TMeterPortValues)
Q_DECLARE_METATYPE(TPortSettings)

namespace {
// The custom entry's index is fixed here because many rows are written around it; initTestCase
// checks it against the real catalogue size.
const int kCustom = 52;

// Builds a line as a device reports it, in real values and not codes: 9600, 8, 1 and "N".
TPortLine Line(int speed, int bits, int stop, const char *parity)
{
    return {speed, bits, stop, QLatin1String(parity)};
}
} // namespace

Q_DECLARE_METATYPE(TPortLine)

// One meter port in plain values: the controllers' port command, and
// whether what a frame shows differs from what the device holds.
class TestMeterPort : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        BuildTestCatalogue();
        // A failure in initTestCase makes Qt Test skip the tests, so a catalogue of another size
        // shows up here once and not as many puzzling row failures.
        QCOMPARE(DeviceCount, kCustom + 1);
    }

    void catalogueEntry_outsideTheCatalogueIsThePromptsEmptyEntry_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("name");
        QTest::newRow("first meter") << 1 << "По умолчанию";
        QTest::newRow("custom entry") << kCustom << "Расширенные настройки";
        QTest::newRow("prompt") << 0 << "";
        // Place 100 exists but has no meter, so it looks like the prompt: the lookup must give an
        // empty name there as well as for -1 and 101.
        QTest::newRow("last place, unused") << kLastCatalogueIndex << "";
        QTest::newRow("below") << -1 << "";
        QTest::newRow("beyond the last place") << kLastCatalogueIndex + 1 << "";
    }
    void catalogueEntry_outsideTheCatalogueIsThePromptsEmptyEntry()
    {
        QFETCH(int, index);
        QFETCH(QString, name);
        QCOMPARE(CatalogueEntry(index).Name, name);
        QCOMPARE(kLastCatalogueIndex, 100);
    }

    void buildPortString_data()
    {
        QTest::addColumn<TMeterPortValues>("port");
        QTest::addColumn<QString>("expected");
        TMeterPortValues custom = CatalogueChoice(kCustom);
        custom.SpeedText = QStringLiteral("19200");
        // The pieces go in the order speed, bits, parity, stop, first timing, second timing. The
        // speed comes from the text set above, the timings from the catalogue entry.
        QTest::newRow("custom entry at 19200") << custom << QStringLiteral("19200,8,N,1,200,5000");
        QTest::newRow("ТЭМ-104 timings") << CatalogueChoice(3) << QStringLiteral("9600,8,N,1,500,500");
        QTest::newRow("СЭ303 seven bits even") << CatalogueChoice(43) << QStringLiteral("9600,7,E,1,200,5000");
        TMeterPortValues odd = custom;
        odd.SpeedText = QStringLiteral("1200");
        // These are list positions: bits 0 gives 7, parity 1 gives O and stop 1 gives 2, hence
        // "1200,7,O,2".
        odd.BitsIndex = 0;
        odd.ParityIndex = 1;
        odd.StopIndex = 1;
        QTest::newRow("odd parity two stop bits") << odd << QStringLiteral("1200,7,O,2,200,5000");
        TMeterPortValues holes = custom;
        // A piece without a choice is dropped together with its comma, leaving no empty place.
        // Without speed and parity, "19200,8,N,1,200,5000" shrinks to "8,1,200,5000".
        holes.SpeedText.clear();
        holes.ParityIndex = -1;
        QTest::newRow("choices without selection leave their piece out") << holes << QStringLiteral("8,1,200,5000");
        TMeterPortValues outside = CatalogueChoice(1);
        // Only the meter index changes after the choice was made, so the line stays 9600,8,N,1,
        // while the timings, looked up by index 101, become 0.
        outside.MeterIndex = kLastCatalogueIndex + 1;
        QTest::newRow("a meter outside the catalogue has no timing values")
            << outside << QStringLiteral("9600,8,N,1,0,0");
    }
    void buildPortString()
    {
        QFETCH(TMeterPortValues, port);
        QFETCH(QString, expected);
        QCOMPARE(BuildPortString(port), expected);
    }

    void customEntry_isTheMeterListsLastItem_data()
    {
        QTest::addColumn<int>("meter");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("custom");
        QTest::newRow("last item") << kCustom << kCustom + 1 << true;
        QTest::newRow("a catalogue meter") << 8 << kCustom + 1 << false;
        QTest::newRow("prompt") << 0 << kCustom + 1 << false;
        // With no items the last index is 0 - 1 = -1, the same as the meter index of an empty
        // list. Comparing the two alone would wrongly report the custom entry.
        QTest::newRow("empty list") << -1 << 0 << false;
    }
    void customEntry_isTheMeterListsLastItem()
    {
        QFETCH(int, meter);
        QFETCH(int, count);
        QFETCH(bool, custom);
        TMeterPortValues port;
        port.MeterIndex = meter;
        port.MeterCount = count;
        QCOMPARE(port.HoldsCustomEntry(), custom);
        // The count includes the prompt at 0, so 53 items put the custom entry at 52.
        QCOMPARE(port.CustomIndex(), count - 1);
    }

    void profile_unchangedWhenTheMeterIsTheOneReported_data()
    {
        QTest::addColumn<int>("chosen");
        QTest::addColumn<bool>("custom");
        QTest::addColumn<int>("readProfile");
        QTest::addColumn<bool>("unchanged");
        QTest::newRow("same meter") << 8 << false << 8 << true;
        QTest::newRow("another meter") << 7 << false << 8 << false;
        // A read profile of 0 means the port was set by hand, which is what the custom entry
        // stands for. Its index 52 differs from 0, so the custom flag has to settle this case.
        QTest::newRow("custom entry, port set by hand") << kCustom << true << 0 << true;
        QTest::newRow("custom entry, device runs a profile") << kCustom << true << 8 << false;
        QTest::newRow("a meter, port set by hand") << 8 << false << 0 << false;
        QTest::newRow("prompt, device runs a profile") << 0 << false << 8 << false;
        // The prompt's index 0 equals the 0 reported for a port set by hand, so nothing counts as
        // changed.
        QTest::newRow("prompt, port set by hand") << 0 << false << 0 << true;
    }
    void profile_unchangedWhenTheMeterIsTheOneReported()
    {
        QFETCH(int, chosen);
        QFETCH(bool, custom);
        QFETCH(int, readProfile);
        QFETCH(bool, unchanged);
        QCOMPARE(IsProfileUnchanged(chosen, custom, readProfile), unchanged);
    }

    void line_unchangedWhenEveryCodeAndTheMeterAreAsRead_data()
    {
        QTest::addColumn<TPortSettings>("shown");
        QTest::addColumn<TPortLine>("read");
        QTest::addColumn<int>("readMeter");
        QTest::addColumn<bool>("unchanged");
        // The fields are the codes of speed, bits, parity and stop, then the meter index: 5 is
        // 9600, 1 is 8 bits, 0 is no parity and 0 is one stop bit. Parity comes before stop here,
        // but after it in the read line.
        const TPortSettings custom9600{5, 1, 0, 0, kCustom};
        QTest::newRow("as read") << custom9600 << Line(9600, 8, 1, "N") << kCustom << true;
        // Parity is compared by code, so "N", "n" and "none" are all code 0 and count as equal.
        QTest::newRow("parity named in full") << custom9600 << Line(9600, 8, 1, "none") << kCustom << true;
        QTest::newRow("parity in lower case") << custom9600 << Line(9600, 8, 1, "n") << kCustom << true;
        QTest::newRow("other speed") << TPortSettings{6, 1, 0, 0, kCustom} << Line(9600, 8, 1, "N")
                                     << kCustom << false;
        QTest::newRow("other data bits") << TPortSettings{5, 0, 0, 0, kCustom} << Line(9600, 8, 1, "N")
                                         << kCustom << false;
        QTest::newRow("other parity") << TPortSettings{5, 1, 2, 0, kCustom} << Line(9600, 8, 1, "N")
                                      << kCustom << false;
        QTest::newRow("other stop bits") << TPortSettings{5, 1, 0, 1, kCustom} << Line(9600, 8, 1, "N")
                                         << kCustom << false;
        QTest::newRow("two stop bits as read") << TPortSettings{5, 1, 0, 1, kCustom} << Line(9600, 8, 2, "N")
                                               << kCustom << true;
        // The line is the same and just the meter differs, 8 against 52, which is enough to count
        // as changed.
        QTest::newRow("other meter") << TPortSettings{5, 1, 0, 0, 8} << Line(9600, 8, 1, "N") << kCustom
                                     << false;
        // A value the lists cannot show has code -1, as has a list without
        // a selection.
        QTest::newRow("nothing read, nothing selected")
            << TPortSettings{-1, -1, -1, -1, kCustom} << TPortLine{} << kCustom << true;
        // The speed 230400 has code 10, so a speed list without a selection, -1, does not match it
        // and the line counts as changed.
        QTest::newRow("speed beyond the list")
            << TPortSettings{-1, 1, 0, 0, kCustom} << Line(230400, 8, 1, "N") << kCustom << false;
    }
    void line_unchangedWhenEveryCodeAndTheMeterAreAsRead()
    {
        QFETCH(TPortSettings, shown);
        QFETCH(TPortLine, read);
        QFETCH(int, readMeter);
        QFETCH(bool, unchanged);
        QCOMPARE(IsLineUnchanged(shown, read, readMeter), unchanged);
    }

    void switchPort_changedWhenAMeterIsChosenAndAnyListDiffers_data()
    {
        QTest::addColumn<TPortSettings>("shown");
        QTest::addColumn<TPortSettings>("stored");
        QTest::addColumn<bool>("changed");
        const TPortSettings stored{7, 1, 0, 0, kCustom};
        QTest::newRow("as stored") << stored << stored << false;
        QTest::newRow("speed") << TPortSettings{8, 1, 0, 0, kCustom} << stored << true;
        QTest::newRow("data bits") << TPortSettings{7, 0, 0, 0, kCustom} << stored << true;
        QTest::newRow("parity") << TPortSettings{7, 1, 2, 0, kCustom} << stored << true;
        QTest::newRow("stop bits") << TPortSettings{7, 1, 0, 1, kCustom} << stored << true;
        QTest::newRow("meter with the same line") << TPortSettings{7, 1, 0, 0, 1} << stored << true;
        // Here the line differs too, yet nothing counts as changed: while the prompt is shown no
        // meter is chosen, and that outweighs the other lists.
        QTest::newRow("prompt with another line") << TPortSettings{0, 0, 0, 0, 0} << stored << false;
        // EmptyPortSettings stands for a port not read yet, so choosing a meter is a change
        // against it.
        QTest::newRow("a meter before any read") << TPortSettings{3, 1, 0, 0, 8} << EmptyPortSettings << true;
        QTest::newRow("nothing before any read") << EmptyPortSettings << EmptyPortSettings << false;
    }
    void switchPort_changedWhenAMeterIsChosenAndAnyListDiffers()
    {
        QFETCH(TPortSettings, shown);
        QFETCH(TPortSettings, stored);
        QFETCH(bool, changed);
        // The order of the arguments matters, because the prompt rule looks at the shown side:
        // meter 0 shown against 52 stored is no change.
        QCOMPARE(IsPortChanged(shown, stored), changed);
    }
};

// QTEST_MAIN creates the application object that suits the Qt modules enabled in the build, unlike
// the guiless form, which creates a QCoreApplication.
QTEST_MAIN(TestMeterPort)
#include "tst_meter_port.moc"
