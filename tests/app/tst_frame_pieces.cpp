/*
 * Checks the shared parts of the settings frames on bare Qt widgets, with no window or device
 * behind them. The port tests build a fixture of five lists and a heading, let TMeterPortChoice
 * act on it, then read the result back from the widgets themselves. The meter catalogue is shared
 * by these tests and has to be built before the first fixture. The remaining tests make their own
 * widgets and check signals, typed or pasted text, or the menu that a click opens.
 */
#include "devices/common/ini_file.h"
#include "devices/common/meter_port_choice.h"
#include "devices/common/network_file_picture.h"
#include "devices/common/silent_setters.h"
#include "devices/common/typing_limit.h"
#include "support/test_catalogue.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTest>

namespace {
// Index of the custom entry, the last in the catalogue. With the prompt at 0 the meter list
// therefore holds 53 items.
const int kCustom = 52;
// The order matters, since tests name speeds by position: 9600 is index 5 here but 7 in the
// switch's list.
const QStringList kTenSpeeds = {"300",  "600",   "1200",  "2400",  "4800",
                                "9600", "19200", "38400", "57600", "115200"};
// The switch's own list.
const QStringList kSwitchSpeeds = {"300",   "600",   "1200",  "1800",  "2400",
                                   "4800",  "7200",  "9600",  "14400", "19200",
                                   "28800", "38400", "57600", "115200", "230400"};

// The lists of one port as a frame has them, the meter list filled from the
// catalogue, nothing selected.
struct TPortFixture
{
    // Needs the catalogue built, as it reads the names from DeviceTable. Entry 0 is skipped there
    // and the prompt text takes its place, so an index in the meter list is also the catalogue
    // index.
    explicit TPortFixture(const QStringList &speeds = kTenSpeeds)
    {
        Meter.addItem(QStringLiteral("Нажать для выбора прибора учета:"));
        for (int i = 1; i < DeviceCount; ++i)
            Meter.addItem(DeviceTable[size_t(i)].Name);
        Speed.addItems(speeds);
        Bits.addItems({"7", "8"});
        Stop.addItems({"1", "2"});
        Parity.addItems({"None", "Odd", "Even"});
        // A combo box selects its first item when it is filled, so the selection is cleared
        // afterwards. Otherwise "300" or "None" could pass for something the tested code had
        // chosen.
        for (QComboBox *list : {&Meter, &Speed, &Bits, &Stop, &Parity})
            list->setCurrentIndex(-1);
        // Starts off, so a heading found enabled was enabled by the tested code.
        Heading.setEnabled(false);
    }

    // Parity goes before the stop bits here, while Line() gives the stop bits first. The choice
    // works on this fixture's widgets, so the fixture must outlive it.
    TMeterPortChoice Choice() { return TMeterPortChoice({&Speed, &Bits, &Parity, &Stop, &Meter}, &Heading); }
    // Speed, data bits, stop bits and parity as the lists show them.
    QStringList Line() const
    {
        // A list with no selection gives an empty string, which is how the tests recognise a value
        // that the list could not show.
        return {Speed.currentText(), Bits.currentText(), Stop.currentText(), Parity.currentText()};
    }
    bool LineEnabled() const
    {
        // True only when all four lists are enabled; a single disabled one makes it false.
        return Speed.isEnabled() && Bits.isEnabled() && Stop.isEnabled() && Parity.isEnabled();
    }

    QComboBox Meter, Speed, Bits, Stop, Parity;
    QLabel Heading;
};

const TPortLine kRead9600{9600, 8, 1, QStringLiteral("N")};
} // namespace

// Stands at global scope because the macro specialises a Qt template. The rows of the showLine
// test carry a TPortLine as a column.
Q_DECLARE_METATYPE(TPortLine)

// The pieces every settings frame is built from: the choices of a meter
// port, the key table and the picture of the network settings files, the
// bounds of typing, the silent setters.
class TestFramePieces : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Runs before every test, as each TPortFixture copies its meter names from the catalogue.
        // The comparison below stops the run if the custom entry is no longer the last one.
        BuildTestCatalogue();
        QCOMPARE(DeviceCount, kCustom + 1);
    }

    void meterProfile_setsTheLineOnEitherSpeedList_data()
    {
        // The same meter is tried on both lists because the positions differ: 115200 is item 9 of
        // the ten speeds and item 13 of the switch's, where item 9 is 19200. A position taken from
        // one list would select a wrong speed in the other.
        QTest::addColumn<QStringList>("speeds");
        QTest::addColumn<int>("meter");
        QTest::addColumn<QStringList>("line");
        QTest::newRow("СПТ-941") << kTenSpeeds << 8 << QStringList{"2400", "8", "1", "None"};
        QTest::newRow("СПТ-941, switch") << kSwitchSpeeds << 8 << QStringList{"2400", "8", "1", "None"};
        QTest::newRow("СЭ303 7E1") << kTenSpeeds << 43 << QStringList{"9600", "7", "1", "Even"};
        QTest::newRow("МКТС, switch") << kSwitchSpeeds << 25 << QStringList{"115200", "8", "1", "None"};
        QTest::newRow("custom entry") << kTenSpeeds << kCustom << QStringList{"9600", "8", "1", "None"};
        // The prompt's entry is empty: every code 0.
        QTest::newRow("prompt") << kTenSpeeds << 0 << QStringList{"300", "7", "1", "None"};
        QTest::newRow("prompt, switch") << kSwitchSpeeds << 0 << QStringList{"300", "7", "1", "None"};
        // Indexes outside 0 to 52 must give the same line as the prompt, 300 7N1, and not read
        // past the table.
        QTest::newRow("beyond the catalogue") << kTenSpeeds << 101 << QStringList{"300", "7", "1", "None"};
        QTest::newRow("below the catalogue") << kSwitchSpeeds << -1 << QStringList{"300", "7", "1", "None"};
    }
    void meterProfile_setsTheLineOnEitherSpeedList()
    {
        QFETCH(QStringList, speeds);
        QFETCH(int, meter);
        QFETCH(QStringList, line);
        TPortFixture port(speeds);
        // Attached after the fixture has filled its lists, so it counts only what the profile
        // does. The speed goes from no selection to a real item in every row, so a setter that was
        // not silent would be counted.
        QSignalSpy speedSignals(&port.Speed, &QComboBox::currentIndexChanged);
        port.Choice().ApplyMeterProfile(meter);
        QCOMPARE(port.Line(), line);
        QCOMPARE(speedSignals.count(), 0);
    }

    void showLine_selectsTheCodesOfTheValuesRead_data()
    {
        QTest::addColumn<TPortLine>("read");
        QTest::addColumn<QStringList>("line");
        QTest::newRow("9600 8N1") << kRead9600 << QStringList{"9600", "8", "1", "None"};
        QTest::newRow("1200 7O2, parity named") << TPortLine{1200, 7, 2, "odd"} << QStringList{"1200", "7", "2", "Odd"};
        // 14400 is missing from the ten speeds, and 9, 3 and "x" match no item either, so every
        // list ends without a selection.
        QTest::newRow("values without a code") << TPortLine{14400, 9, 3, "x"} << QStringList{"", "", "", ""};
        // One value without an item clears its own list only; bits, stop bits and parity are still
        // selected.
        QTest::newRow("a speed the list lacks") << TPortLine{230400, 8, 1, "E"} << QStringList{"", "8", "1", "Even"};
        QTest::newRow("nothing read") << TPortLine{} << QStringList{"", "", "", ""};
    }
    void showLine_selectsTheCodesOfTheValuesRead()
    {
        QFETCH(TPortLine, read);
        QFETCH(QStringList, line);
        TPortFixture port;
        port.Meter.setCurrentIndex(8);
        // Without a second argument the meter stays at 8; the later call with kCustom moves it and
        // must show the same line.
        port.Choice().ShowLine(read);
        QCOMPARE(port.Line(), line);
        QCOMPARE(port.Meter.currentIndex(), 8);
        port.Choice().ShowLine(read, kCustom);
        QCOMPARE(port.Line(), line);
        QCOMPARE(port.Meter.currentIndex(), kCustom);
    }

    void followMeter_catalogueLocksTheLineCustomOpensIt_data()
    {
        QTest::addColumn<int>("meter");
        QTest::addColumn<bool>("portChosen");
        QTest::addColumn<QStringList>("line");
        QTest::addColumn<bool>("lineEnabled");
        QTest::addColumn<bool>("headingEnabled");
        QTest::newRow("a meter") << 8 << true << QStringList{"2400", "8", "1", "None"} << false << true;
        QTest::newRow("a meter, no serial port") << 8 << false << QStringList{"2400", "8", "1", "None"} << false
                                                 << false;
        // The line comes from the values passed as read, 19200 8E2, and not from the custom
        // entry's own profile, which is 9600 8N1.
        QTest::newRow("custom entry shows the line read")
            << kCustom << true << QStringList{"19200", "8", "2", "Even"} << true << true;
        // The heading stays off although a port is chosen and the lists show a full line: the
        // prompt is not a meter.
        QTest::newRow("prompt") << 0 << true << QStringList{"300", "7", "1", "None"} << false << false;
    }
    void followMeter_catalogueLocksTheLineCustomOpensIt()
    {
        QFETCH(int, meter);
        QFETCH(bool, portChosen);
        QFETCH(QStringList, line);
        QFETCH(bool, lineEnabled);
        QFETCH(bool, headingEnabled);
        TPortFixture port;
        port.Meter.setCurrentIndex(meter);
        port.Choice().FollowMeter(TPortLine{19200, 8, 2, "E"}, portChosen);
        QCOMPARE(port.Line(), line);
        QCOMPARE(port.LineEnabled(), lineEnabled);
        QCOMPARE(port.Heading.isEnabled(), headingEnabled);
        QCOMPARE(port.Meter.currentIndex(), meter);
    }

    // The custom entry with a line the lists cannot show is no whole line.
    void followMeter_incompleteLineKeepsTheHeadingOff()
    {
        TPortFixture port;
        port.Meter.setCurrentIndex(kCustom);
        TMeterPortChoice choice = port.Choice();
        // 230400 is not among the ten speeds, so the speed list has no selection and the line is
        // incomplete. The lists stay enabled, so a speed can still be picked.
        choice.FollowMeter(TPortLine{230400, 8, 1, "N"}, true);
        QVERIFY(!choice.IsComplete());
        QVERIFY(!port.Heading.isEnabled());
        QVERIFY(port.LineEnabled());
    }

    void shown_isThePlainValuesOfTheLists()
    {
        TPortFixture port;
        TMeterPortChoice choice = port.Choice();
        TMeterPortValues expected;
        expected.MeterCount = kCustom + 1;
        expected.MeterIndex = -1;
        QCOMPARE(choice.Shown(), expected);

        port.Meter.setCurrentIndex(43);
        choice.ApplyMeterProfile(43);
        expected.MeterIndex = 43;
        // Positions in the lists for 9600 7E1: item 5 of the speeds, "7" at 0, "Even" at 2 and "1"
        // at 0.
        expected.SpeedIndex = 5;
        expected.SpeedText = QStringLiteral("9600");
        expected.BitsIndex = 0;
        expected.ParityIndex = 2;
        expected.StopIndex = 0;
        QCOMPARE(choice.Shown(), expected);
        QVERIFY(!choice.Shown().HoldsCustomEntry());

        choice.Reset();
        // The cast limits the comparison to the TPortSettings part, leaving out the item count and
        // the speed text.
        QCOMPARE(static_cast<const TPortSettings &>(choice.Shown()), EmptyPortSettings);
        // The order is speed, bits, parity, stop bits, meter: 7 is 38400, 1 is 8 bits, 2 is Even
        // and 1 is 2 stop bits.
        choice.Show({7, 1, 2, 1, kCustom});
        QCOMPARE(port.Line(), (QStringList{"38400", "8", "2", "Even"}));
        QVERIFY(choice.HoldsCustomEntry());
    }

    void enabling_lineAloneOrWithTheMeter()
    {
        TPortFixture port;
        TMeterPortChoice choice = port.Choice();
        choice.SetEnabled(false);
        QVERIFY(!port.Meter.isEnabled());
        QVERIFY(!port.LineEnabled());
        // Opens the four line lists alone; the meter list, switched off by SetEnabled, must stay
        // off.
        choice.SetLineEnabled(true);
        QVERIFY(!port.Meter.isEnabled());
        QVERIFY(port.LineEnabled());
        choice.SetEnabled(true);
        QVERIFY(port.Meter.isEnabled());
    }

    void silentSetters_runNoHandler()
    {
        QComboBox choice;
        choice.addItems({"a", "b"});
        QCheckBox box;
        QLineEdit edit;
        QSpinBox spin;
        spin.setRange(-16, 14);
        QSignalSpy selected(&choice, &QComboBox::currentIndexChanged);
        QSignalSpy checked(&box, &QCheckBox::toggled);
        QSignalSpy typed(&edit, &QLineEdit::textChanged);
        QSignalSpy valued(&spin, &QSpinBox::valueChanged);
        SelectSilently(&choice, 1);
        QCOMPARE(choice.currentIndex(), 1);
        // The list has items 0 and 1, so index 2 clears the selection instead of keeping the old
        // one.
        SelectSilently(&choice, 2);
        QCOMPARE(choice.currentIndex(), -1);
        CheckSilently(&box, true);
        QVERIFY(box.isChecked());
        SetTextSilently(&edit, QStringLiteral("x"));
        QCOMPARE(edit.text(), QStringLiteral("x"));
        // The spin box's range still applies, so 30 becomes 14.
        SetValueSilently(&spin, 30);
        QCOMPARE(spin.value(), 14);
        // Each setter above really changed its widget, so an unblocked signal would show in this
        // sum.
        QCOMPARE(selected.count() + checked.count() + typed.count() + valued.count(), 0);
    }

    void typingLimit_boundsTypingOnly()
    {
        QLineEdit edit;
        LimitTyping(&edit, 4);
        QTest::keyClicks(&edit, QStringLiteral("12345"));
        QCOMPARE(edit.text(), QStringLiteral("1234"));
        // A longer value from a device or a file is shown whole.
        edit.setText(QStringLiteral("123456"));
        QCOMPARE(edit.text(), QStringLiteral("123456"));

        // The field must be emptied first, as its six characters already exceed the limit of four.
        edit.clear();
        // Text with a tab is refused whole, not trimmed to "ab"; the plain paste below shows that
        // pasting itself works.
        QGuiApplication::clipboard()->setText(QStringLiteral("a\tb"));
        edit.paste();
        QCOMPARE(edit.text(), QString());
        QGuiApplication::clipboard()->setText(QStringLiteral("ab"));
        edit.paste();
        QCOMPARE(edit.text(), QStringLiteral("ab"));
    }

    void picture_popsUpTheThreeActionsAtAClick()
    {
        QWidget frame;
        auto *picture = new QLabel(&frame);
        QAction save(QStringLiteral("Сохранить настройки в файл"));
        QAction load(QStringLiteral("Загрузить настройки из файла"));
        QAction restore(QStringLiteral("Восстановить считанные настройки"));
        QPixmap pixmap(20, 20);
        pixmap.fill(Qt::gray);
        auto *piece = new TNetworkFilePicture(picture, pixmap, QStringLiteral("PopupMenu3"),
                                              {&save, &load, &restore});
        frame.show();
        QCOMPARE(picture->pixmap().size(), QSize(20, 20));
        QCOMPARE(picture->cursor().shape(), Qt::PointingHandCursor);
        QMenu *menu = frame.findChild<QMenu *>(QStringLiteral("PopupMenu3"));
        QVERIFY(menu);
        QCOMPARE(menu, piece->Menu());
        QCOMPARE(menu->actions(), (QList<QAction *>{&save, &load, &restore}));
        QVERIFY(!menu->isVisible());
        // The click has to return while the menu is open, so the menu must not run an event loop
        // of its own, or the next check would wait for it to close.
        QTest::mouseClick(picture, Qt::LeftButton);
        QVERIFY(menu->isVisible());
        menu->hide();
    }
};

// Creates the application object that widgets need before the tests run. The moc output is
// included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestFramePieces)
#include "tst_frame_pieces.moc"
