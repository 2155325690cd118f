// The cable diagram window driven through its controls: which blocks and
// wires a choice of device and meter produces, where they go, and how the
// painted diagram reacts to the pointer.

#include "help/help_cable_unit.h"
#include "help/paint_box.h"
#include "help/paint_connect_groups.h"
#include "help/paint_element.h"
#include "help/paint_group_elements.h"
#include "help/paint_port.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>

namespace {

// Compared exactly with grabbed pixels: the RX wire is expected in kGreen at rest and in kLime
// while the pointer is on it.
const QColor kGreen(0, 128, 0);
const QColor kLime(0, 255, 0);

// The user's pick: the choice changes and the combo reports activation.
void Choose(QComboBox *ABox, const QString &AText)
{
    // findText matches the whole text and its case by default, so a pick must be spelled just as
    // the list shows it, quotes included.
    const int index = ABox->findText(AText);
    // A failed check marks the test as failed but returns from this helper only; the calling test
    // carries on with the old choice.
    QVERIFY2(index >= 0, qPrintable(AText));
    ABox->setCurrentIndex(index);
    // setCurrentIndex does not emit activated, which Qt keeps for picks made by the user, so the
    // helper emits it after the index has changed.
    emit ABox->activated(index);
}

// Counts the wires that have segments. WireCount can be higher, since a wire may be in the list
// without being drawn.
int DrawnWires(const TfHelpCable &AWindow)
{
    int drawn = 0;
    for (int i = 0; i < AWindow.WireCount(); ++i)
        if (AWindow.Wire(i)->SegmentCount > 0)
            ++drawn;
    return drawn;
}

// Gives one entry for each block position, in enum order, so a whole diagram can be compared with
// one list. An absent block yields an empty text, which makes it equal to a block whose title is
// empty.
QStringList BlockTitles(const TfHelpCable &AWindow)
{
    QStringList titles;
    for (int position = 0; position < BlockPositionCount; ++position) {
        const TPaintPort *block = AWindow.Block(TBlockPosition(position));
        titles << (block ? block->Title : QString());
    }
    return titles;
}

// Whether anything is painted below the drawing area's first line of text.
bool PaintedBelowFirstLine(TPaintBox *ABox)
{
    // grab renders the widget even while its window is hidden. The corner pixel serves as
    // background, which works because the blocks start 10 pixels in from the edges.
    const QImage image = ABox->grab().toImage();
    const QColor background = image.pixelColor(0, 0);
    // Top margin of 10, one line of text and 2 pixels of slack: with a font 16 high the scan
    // starts at row 28. In a box no taller than that the loop never runs and the answer is false.
    const int firstLine = 10 + ABox->fontMetrics().height() + 2;
    for (int y = firstLine; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != background)
                return true;
    return false;
}

// Same scan as above but from the top row, so a note counts as well as a diagram. An area filled
// with one single colour counts as unpainted.
bool PaintedAnything(TPaintBox *ABox)
{
    const QImage image = ABox->grab().toImage();
    const QColor background = image.pixelColor(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) != background)
                return true;
    return false;
}

} // namespace

// Qt Test runs the private slots as tests and feeds a test from the slot of the same name ending
// in _data. Tests make their picks through Choose and then read the outcome from the window's
// blocks, wires, view state and note, or from pixels of the grabbed paint box. init and cleanup
// run around every data row, so no choice leaks from one row to the next, and a state that depends
// on earlier picks has to be built up inside the test.
class HelpCableTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void choicesOfferTheirLists();
    void interfaceChoicesStayHiddenUntilSomethingIsChosen();
    void diagramForChoice_data();
    void diagramForChoice();
    void meterChoiceSetsItsInterface_data();
    void meterChoiceSetsItsInterface();
    void blocksSitAtTheirPositions();
    void paintBoxHeightFollowsTallestColumn_data();
    void paintBoxHeightFollowsTallestColumn();
    void anotherDeviceKeepsDiagramUntilNextBuild();
    void anotherDeviceClearsTheDrawing();
    void pairWithoutDiagramSaysSoInOneLine_data();
    void pairWithoutDiagramSaysSoInOneLine();
    void wireLightsUpUnderThePointer();
    void closingDestroysDiagramButKeepsChoices_data();
    void closingDestroysDiagramButKeepsChoices();

private:
    // The user's picks in order; empty texts are skipped.
    void ChooseAll(const QString &ADevice, const QString &ADevicePort, const QString &AEarlierMeter,
                   const QString &AMeter);

    // Owned by the test and deleted in cleanup. The pointers below belong to widgets inside this
    // window, die with it and are looked up afresh in init.
    TfHelpCable *FWindow = nullptr;
    QComboBox *FDevice = nullptr;
    QComboBox *FDevicePort = nullptr;
    QComboBox *FMeter = nullptr;
    QComboBox *FMeterPort = nullptr;
    TPaintBox *FPaintBox = nullptr;
    QLabel *FConverterLabel = nullptr;
};

// Builds a fresh window and finds its controls by object name and type. Renaming a control in the
// window leaves a null pointer here, which fails the last check and keeps the test body from
// running.
void HelpCableTest::init()
{
    FWindow = new TfHelpCable;
    FDevice = FWindow->findChild<QComboBox *>(QStringLiteral("cbDevice"));
    FDevicePort = FWindow->findChild<QComboBox *>(QStringLiteral("cbDevPort"));
    FMeter = FWindow->findChild<QComboBox *>(QStringLiteral("cbPribor"));
    FMeterPort = FWindow->findChild<QComboBox *>(QStringLiteral("cbPriborPort"));
    FPaintBox = FWindow->findChild<TPaintBox *>(QStringLiteral("PaintBox1"));
    FConverterLabel = FWindow->findChild<QLabel *>(QStringLiteral("Label2"));
    QVERIFY(FDevice && FDevicePort && FMeter && FMeterPort && FPaintBox && FConverterLabel);
}

void HelpCableTest::cleanup()
{
    delete FWindow;
    FWindow = nullptr;
}

// The order matters. Picking a device refills its interface list and drops the selection, so the
// interface has to follow the device. The earlier meter comes before the final one because some
// meters keep the interface they find: after КМ-5(РМ-5), СКМ-2 is left with RS485.
void HelpCableTest::ChooseAll(const QString &ADevice, const QString &ADevicePort,
                              const QString &AEarlierMeter, const QString &AMeter)
{
    Choose(FDevice, ADevice);
    if (!ADevicePort.isEmpty())
        Choose(FDevicePort, ADevicePort);
    if (!AEarlierMeter.isEmpty())
        Choose(FMeter, AEarlierMeter);
    Choose(FMeter, AMeter);
}

void HelpCableTest::choicesOfferTheirLists()
{
    QCOMPARE(FWindow->windowTitle(), QStringLiteral("fHelpCable"));
    QCOMPARE(FDevice->count(), 6);
    QCOMPARE(FDevice->itemText(0), QStringLiteral("ЦВ52"));
    QCOMPARE(FDevice->itemText(5), QStringLiteral("ПК"));
    QCOMPARE(FMeter->count(), 41);
    QCOMPARE(FMeter->itemText(0), QStringLiteral("ЦВ52"));
    QCOMPARE(FMeter->itemText(19), QStringLiteral("Взлет УСРВ-5хх ц"));
    QCOMPARE(FMeter->itemText(40), QStringLiteral("\"ОРТАН\" Д14/Д16"));
    QCOMPARE(FMeterPort->count(), 2);
    // Index -1 means nothing is chosen; a new window must not start with a preselected first item.
    for (QComboBox *box : {FDevice, FDevicePort, FMeter, FMeterPort})
        QCOMPARE(box->currentIndex(), -1);
    QCOMPARE(FWindow->findChild<QLabel *>(QStringLiteral("Label1"))->text(), QStringLiteral("--Устройсво--"));
    QCOMPARE(FWindow->findChild<QLabel *>(QStringLiteral("Label3"))->text(), QStringLiteral("--Прибор учета--"));
    QCOMPARE(FConverterLabel->text(), QStringLiteral("Преобразователь ЦВ52"));

    // The interface list depends on the device: T47 offers three entries, T58 two. Filling it must
    // not select one, or a diagram could appear for an interface nobody picked.
    Choose(FDevice, QStringLiteral("T47"));
    QCOMPARE(FDevicePort->count(), 3);
    QCOMPARE(FDevicePort->itemText(2), QStringLiteral("RS485 (RJ45)"));
    QCOMPARE(FDevicePort->currentIndex(), -1);
}

void HelpCableTest::interfaceChoicesStayHiddenUntilSomethingIsChosen()
{
    // isVisibleTo tells whether the widget would be seen if the window were shown. The window
    // stays hidden in this test, so isVisible would be false for every control.
    const auto visible = [this](const char *AName) {
        return FWindow->findChild<QWidget *>(QLatin1String(AName))->isVisibleTo(FWindow);
    };
    for (const char *name : {"Label4", "cbDevPort", "Label5", "cbPriborPort", "Label2"})
        QVERIFY2(!visible(name), name);

    // The two halves open separately: a device reveals only its own interface label and list, and
    // the meter's pair waits for a meter.
    Choose(FDevice, QStringLiteral("T58"));
    QVERIFY(visible("Label4") && visible("cbDevPort"));
    QVERIFY(!visible("Label5") && !visible("cbPriborPort"));

    Choose(FMeter, QStringLiteral("СКМ-2"));
    QVERIFY(visible("Label5") && visible("cbPriborPort"));
}

void HelpCableTest::diagramForChoice_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("devicePort");
    QTest::addColumn<QString>("earlierMeter");
    QTest::addColumn<QString>("meter");
    QTest::addColumn<QStringList>("titles"); // by position: device, converter L, converter R,
                                             // meter, supply, terminal, +12V
    QTest::addColumn<int>("wires");
    // Wires that join three pins instead of two, recognised in the test by their six segments.
    QTest::addColumn<int>("threePinWires");
    QTest::addColumn<bool>("converter");

    // Does double duty in the rows: as a pick it means the step is skipped, as a title it means
    // there is no block at that position.
    const QString none;
    // ТеРОСС sets RS232 while the device speaks RS485, so both converter halves appear, the left
    // one titled for the device's side and the right one for the meter's.
    QTest::newRow("T47 RS485 to ТеРОСС goes through the converter")
        << "T47" << "RS485 (RJ45)" << none << "ТеРОСС"
        << QStringList{"RJ45\nRS485", "RJ45\nRS485", "RJ45\nRS232", "DB9\nRS232", none, none, none}
        << 7 << 0 << true;
    QTest::newRow("T58 port 1 powers СПТ-942 from its extra supply")
        << "T58" << "RS232 порт1" << none << "СПТ-942"
        << QStringList{"T58\nRS232", none, none, "DB9\nRS232", "Доп.\nист.\nТ58", "Клемма\nприбора", "+12V"}
        << 7 << 4 << false;
    // With no device interface chosen there is no device block, and so nothing for a wire to start
    // from.
    QTest::newRow("Enfora without interface shows the meter alone")
        << "Enfora1318" << none << none << "ТеРОСС"
        << QStringList{none, none, none, "DB9\nRS232", none, none, none}
        << 0 << 0 << false;
    // КМ-5(РМ-5) sets RS485 and СКМ-2 leaves it in place. RS232 against RS485 calls for the
    // converter, though there is no meter block and no wire is drawn.
    QTest::newRow("СКМ-2 has no socket but the leftover RS485 still needs a converter")
        << "T47" << "RS232 (DB9)" << "КМ-5(РМ-5)" << "СКМ-2"
        << QStringList{"DB9\nRS232", "RJ45\nRS232", "RJ45\nRS485", none, none, none, none}
        << 0 << 0 << true;
    // The earlier ТеРОСС matters here: it sets RS232, which ВКГ-2 then keeps.
    QTest::newRow("ВКГ-2 keeps RS232 and takes power from +12V")
        << "T47" << "RS232 (DB9)" << "ТеРОСС" << "ВКГ-2"
        << QStringList{"DB9\nRS232", none, none, "DB9\nRS232", none, none, "+12V"}
        << 5 << 0 << false;
    QTest::newRow("ВКТ-7 is wired like ВКТ-5")
        << "T47" << "RS232 (DB9)" << none << "ВКТ-7"
        << QStringList{"DB9\nRS232", none, none, "DB9\nRS232", none, none, "+12V"}
        << 5 << 0 << false;
    QTest::newRow("PC to СПТ-941 with +12V")
        << "ПК" << "RS232 (DB9)" << none << "СПТ-941"
        << QStringList{"DB9\nRS232", none, none, "DB9\nRS232", none, "Клемма\nприбора", "+12V"}
        << 4 << 3 << false;
    QTest::newRow("D16 RS485 straight to КМ-5")
        << "D14/D16" << "RS485 (RJ45)" << none << "КМ-5(РМ-5)"
        << QStringList{"RJ45\nRS485", none, none, "DB9\nRS485", none, none, none}
        << 3 << 0 << false;
    QTest::newRow("T58 port 1 to КМ-5 through the converter")
        << "T58" << "RS232 порт1" << none << "КМ-5(РМ-5)"
        << QStringList{"T58\nRS232", "RJ45\nRS232", "RJ45\nRS485", "DB9\nRS485", none, none, none}
        << 7 << 0 << true;
    QTest::newRow("T58 port 2 to ТеРОСС powers the converter")
        << "T58" << "RS485 порт2" << none << "ТеРОСС"
        << QStringList{"T58\nRS485", "RJ45\nRS485", "RJ45\nRS232", "DB9\nRS232", none, none, none}
        << 7 << 0 << true;
    QTest::newRow("ЦВ52 RS485 to СПТ-943 through the converter")
        << "ЦВ52" << "RS485 (RJ45)" << none << "СПТ-943"
        << QStringList{"RJ45\nRS485", "RJ45\nRS485", "RJ45\nRS232", "DB9\nRS232", none, "Клемма\nприбора", none}
        << 9 << 4 << true;
    // Both blocks exist and no wire does; the test for pairs without a diagram covers the note
    // shown for this same choice.
    QTest::newRow("meter without catalogue wires shows blocks only")
        << "T47" << "RS232 (DB9)" << none << "Тепловычислитель ТВ7"
        << QStringList{"DB9\nRS232", none, none, "DB9\nRS232", none, none, none}
        << 0 << 0 << false;
}

void HelpCableTest::diagramForChoice()
{
    QFETCH(QString, device);
    QFETCH(QString, devicePort);
    QFETCH(QString, earlierMeter);
    QFETCH(QString, meter);
    QFETCH(QStringList, titles);
    QFETCH(int, wires);
    QFETCH(int, threePinWires);
    QFETCH(bool, converter);

    ChooseAll(device, devicePort, earlierMeter, meter);

    QCOMPARE(BlockTitles(*FWindow), titles);
    QCOMPARE(DrawnWires(*FWindow), wires);
    int joiningThree = 0;
    for (int i = 0; i < FWindow->WireCount(); ++i) {
        // Each further pin adds three segments, so two pins give 3 * (2 - 1) = 3 and three pins
        // give 3 * (3 - 1) = 6. A wire with no segments is simply not drawn and is skipped.
        const TPaintConnectGroups *wire = FWindow->Wire(i);
        // Every wire that is drawn is drawn whole: no pin it names is missing.
        if (wire->SegmentCount > 0)
            QCOMPARE(wire->SegmentCount, 3 * (wire->GroupCount() - 1));
        if (wire->SegmentCount == 6)
            ++joiningThree;
    }
    QCOMPARE(joiningThree, threePinWires);
    QCOMPARE(FConverterLabel->isVisibleTo(FWindow), converter);
}

// Port 0 is RS232, 1 is RS485 and -1 is no choice yet; enabled tells whether the user may still
// change it.
void HelpCableTest::meterChoiceSetsItsInterface_data()
{
    QTest::addColumn<QString>("earlierMeter");
    QTest::addColumn<QString>("meter");
    QTest::addColumn<int>("port");
    QTest::addColumn<bool>("enabled");

    // ТЭМ-104 goes first because it leaves the interface open at -1, so the 0 expected here can
    // only come from the second meter.
    QTest::newRow("ТеРОСС locks RS232") << "ТЭМ-104" << "ТеРОСС" << 0 << false;
    QTest::newRow("Взлет meters lock RS232") << "ТЭМ-104" << "Взлет РСЛ-212" << 0 << false;
    QTest::newRow("ОРТАН item locks RS232") << "ТЭМ-104" << "\"ОРТАН\" Д14/Д16" << 0 << false;
    QTest::newRow("ТС-215 locks RS232") << "ТЭМ-104" << "ТС-215" << 0 << false;
    // The reverse case: the earlier meter locks an interface, so -1 and an enabled list prove that
    // the second meter undoes both.
    QTest::newRow("ТЭМ-106 lets the user pick") << "ТеРОСС" << "ТЭМ-106" << -1 << true;
    QTest::newRow("SA94/3 lets the user pick") << "КМ-5(РМ-5)" << "SA94/3" << -1 << true;
    QTest::newRow("КМ-5 locks RS485") << "ТеРОСС" << "КМ-5(РМ-5)" << 1 << false;
    QTest::newRow("Turbo Flou locks RS485") << "ТЭМ-104" << "Turbo Flou GFG-F" << 1 << false;
    // This row and the next cover meters that leave the interface alone: the result is whatever
    // the earlier meter set, locked at 1 or open at -1.
    QTest::newRow("Эльф keeps a locked RS485") << "КМ-5(РМ-5)" << "Эльф" << 1 << false;
    QTest::newRow("ЦВ52 keeps an open choice") << "ТЭМ-104" << "ЦВ52" << -1 << true;
}

void HelpCableTest::meterChoiceSetsItsInterface()
{
    QFETCH(QString, earlierMeter);
    QFETCH(QString, meter);
    QFETCH(int, port);
    QFETCH(bool, enabled);

    Choose(FMeter, earlierMeter);
    Choose(FMeter, meter);
    QCOMPARE(FMeterPort->currentIndex(), port);
    QCOMPARE(FMeterPort->isEnabled(), enabled);
}

void HelpCableTest::blocksSitAtTheirPositions()
{
    // The expected positions rest on this width: the right column ends at 988 - 10 = 978 and the
    // middle is at 494.
    const int width = FPaintBox->width();
    QCOMPARE(width, 988);

    Choose(FDevice, QStringLiteral("T58"));
    Choose(FDevicePort, QStringLiteral("RS232 порт1"));
    Choose(FMeter, QStringLiteral("СПТ-941"));
    const TPaintPort *device = FWindow->Block(bpDevice);
    QCOMPARE(QPoint(device->TitleBox->X1, device->TitleBox->Y1), QPoint(10, 10));
    // Blocks in a column stack from 10 with gaps of 10. A device block 96 high puts the supply at
    // 10 + 96 + 10 = 116, and a supply 72 high puts +12V at 116 + 72 + 10 = 198.
    QCOMPARE(FWindow->Block(bpSupply)->TitleBox->Y1, 96 + 20);
    QCOMPARE(FWindow->Block(bpPlus12V)->TitleBox->Y1, 96 + 72 + 30);
    const TPaintPort *meter = FWindow->Block(bpMeter);
    QVERIFY(meter->Mirrored);
    // A mirrored block is placed by its right edge, hence X2 here where the device block is
    // checked by X1.
    QCOMPARE(QPoint(meter->TitleBox->X2, meter->TitleBox->Y1), QPoint(width - 10, 10));
    QCOMPARE(QPoint(FWindow->Block(bpMeterTerminal)->TitleBox->X2, FWindow->Block(bpMeterTerminal)->Y),
             QPoint(width - 10, 216 + 20));

    // The converter halves stand back to back in the middle.
    Choose(FMeter, QStringLiteral("КМ-5(РМ-5)"));
    // Fetched after the pick, because a pick can rebuild the diagram and replace the blocks.
    const TPaintPort *left = FWindow->Block(bpConverterL);
    const TPaintPort *right = FWindow->Block(bpConverterR);
    QVERIFY(left->Mirrored);
    QVERIFY(!right->Mirrored);
    // With the middle at 494 the halves meet at 491 and 497, six pixels apart.
    QCOMPARE(left->TitleBox->X2, width / 2 - 3);
    QCOMPARE(right->TitleBox->X1, width / 2 + 3);

    // Without the extra supply the +12V block sits right under the device.
    Choose(FDevice, QStringLiteral("ПК"));
    Choose(FDevicePort, QStringLiteral("RS232 (DB9)"));
    Choose(FMeter, QStringLiteral("СПТ-941"));
    QCOMPARE(FWindow->Block(bpSupply), nullptr);
    // Nine pins of 24 make the device block 216 high, so the next one starts at 10 + 216 + 10 =
    // 236.
    QCOMPARE(FWindow->Block(bpPlus12V)->TitleBox->Y1, 9 * 24 + 20);
}

// The taller column decides. At 24 pixels a pin, nine pins and four pins give 10 + 226 + 106 =
// 342, and eight pins give 10 + 202 = 212.
void HelpCableTest::paintBoxHeightFollowsTallestColumn_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("devicePort");
    QTest::addColumn<QString>("meter");
    QTest::addColumn<QString>("meterPort");
    QTest::addColumn<int>("height");

    // Meter column: 10 + (9 pins + 10) + (4 pins + 10).
    QTest::newRow("meter column with terminal") << "T58" << "RS232 порт1" << "СПТ-942" << "" << 10 + 226 + 106;
    // Device column: 10 + (8 pins + 10); the meter block is shorter.
    QTest::newRow("device column") << "D14/D16" << "RS485 (RJ45)" << "МКТС" << "RS485" << 10 + 202;
    // No device interface is picked and СКМ-2 has no socket, so neither column holds a block.
    QTest::newRow("nothing drawn keeps a minimum") << "T58" << "" << "СКМ-2" << "" << 20;
}

void HelpCableTest::paintBoxHeightFollowsTallestColumn()
{
    QFETCH(QString, device);
    QFETCH(QString, devicePort);
    QFETCH(QString, meter);
    QFETCH(QString, meterPort);
    QFETCH(int, height);

    Choose(FDevice, device);
    if (!devicePort.isEmpty())
        Choose(FDevicePort, devicePort);
    // The meter's interface is picked after the meter, since choosing a meter can set or clear it.
    Choose(FMeter, meter);
    if (!meterPort.isEmpty())
        Choose(FMeterPort, meterPort);
    QCOMPARE(FPaintBox->height(), height);
}

void HelpCableTest::anotherDeviceKeepsDiagramUntilNextBuild()
{
    Choose(FDevice, QStringLiteral("T47"));
    Choose(FDevicePort, QStringLiteral("RS485 (RJ45)"));
    Choose(FMeter, QStringLiteral("ТеРОСС"));
    // Kept to compare addresses: the same pointer after the device change shows that the block was
    // not rebuilt.
    const TPaintPort *before = FWindow->Block(bpDevice);
    QVERIFY(before);

    Choose(FDevice, QStringLiteral("T58"));
    QCOMPARE(FWindow->Block(bpDevice), before);
    QCOMPARE(FDevicePort->currentIndex(), -1);
    QCOMPARE(FDevicePort->count(), 2);

    // Picking a meter does rebuild. T58 has no interface chosen at this point, so the old device
    // block goes and only the meter's remains, until the interface pick below brings the device
    // back.
    Choose(FMeter, QStringLiteral("7КТ-Абакан"));
    QCOMPARE(FWindow->Block(bpDevice), nullptr);
    QVERIFY(FWindow->Block(bpMeter));
    QVERIFY(!FConverterLabel->isVisibleTo(FWindow));

    Choose(FDevicePort, QStringLiteral("RS485 порт2"));
    QCOMPARE(FWindow->Block(bpDevice)->Title, QStringLiteral("T58\nRS485"));
}

void HelpCableTest::anotherDeviceClearsTheDrawing()
{
    Choose(FDevice, QStringLiteral("T58"));
    // Nothing has been built yet, which is a different state from dvCleared below, where an
    // existing diagram is hidden after a change of device.
    QCOMPARE(FWindow->DiagramView(), TfHelpCable::dvNothing);

    Choose(FDevicePort, QStringLiteral("RS232 порт1"));
    Choose(FMeter, QStringLiteral("ВКТ-5"));
    QCOMPARE(FWindow->DiagramView(), TfHelpCable::dvDrawn);
    QVERIFY(PaintedAnything(FPaintBox));

    // The T58's wiring under a T47 would mislead: nothing is shown until
    // the T47's interface is chosen.
    Choose(FDevice, QStringLiteral("T47"));
    QCOMPARE(FWindow->DiagramView(), TfHelpCable::dvCleared);
    QVERIFY(!PaintedAnything(FPaintBox));
    // Cleared is not the same as having no diagram for the pair, so no note may appear either.
    QVERIFY(FWindow->DiagramNote().isEmpty());

    Choose(FDevicePort, QStringLiteral("RS232 (DB9)"));
    QCOMPARE(FWindow->DiagramView(), TfHelpCable::dvDrawn);
    QCOMPARE(FWindow->Block(bpDevice)->Title, QStringLiteral("DB9\nRS232"));
    QVERIFY(PaintedAnything(FPaintBox));
}

void HelpCableTest::pairWithoutDiagramSaysSoInOneLine_data()
{
    QTest::addColumn<QString>("device");
    QTest::addColumn<QString>("devicePort"); // empty: none chosen
    QTest::addColumn<QString>("earlierMeter");
    QTest::addColumn<QString>("meter");
    QTest::addColumn<QString>("meterPort");  // empty: as the meter sets it
    QTest::addColumn<bool>("note");

    const QString none;
    QTest::newRow("meter the catalogue does not wire")
        << "T47" << "RS232 (DB9)" << none << "Тепловычислитель ТВ7" << none << true;
    QTest::newRow("interface the catalogue does not wire")
        << "D14/D16" << "RS485 (RJ45)" << none << "МКТС" << "RS485" << true;
    // RS485 left over from КМ-5(РМ-5) completes the pair, so this counts as a finished choice
    // without a diagram.
    QTest::newRow("meter without a socket, interface kept from before")
        << "T47" << "RS232 (DB9)" << "КМ-5(РМ-5)" << "СКМ-2" << none << true;
    QTest::newRow("wired pair") << "T47" << "RS485 (RJ45)" << none << "ТеРОСС" << none << false;
    // An unfinished choice gets no note: as long as an interface is open, the view counts as drawn
    // and shows the blocks known so far.
    QTest::newRow("device interface still to choose")
        << "Enfora1318" << none << none << "ТеРОСС" << none << false;
    QTest::newRow("meter interface still to choose")
        << "T47" << "RS232 (DB9)" << none << "ТЭМ-104" << none << false;
}

void HelpCableTest::pairWithoutDiagramSaysSoInOneLine()
{
    QFETCH(QString, device);
    QFETCH(QString, devicePort);
    QFETCH(QString, earlierMeter);
    QFETCH(QString, meter);
    QFETCH(QString, meterPort);
    QFETCH(bool, note);

    ChooseAll(device, devicePort, earlierMeter, meter);
    if (!meterPort.isEmpty())
        Choose(FMeterPort, meterPort);

    // The state, the note text and the painted pixels must agree, so a note that is set but never
    // painted fails as well.
    QCOMPARE(FWindow->DiagramView(), note ? TfHelpCable::dvNoDiagram : TfHelpCable::dvDrawn);
    QCOMPARE(FWindow->DiagramNote().isEmpty(), !note);
    QVERIFY(PaintedAnything(FPaintBox));
    // A note is one line at the top; a diagram's blocks reach further down.
    QCOMPARE(PaintedBelowFirstLine(FPaintBox), !note);
}

void HelpCableTest::wireLightsUpUnderThePointer()
{
    Choose(FDevice, QStringLiteral("T47"));
    Choose(FDevicePort, QStringLiteral("RS232 (DB9)"));
    Choose(FMeter, QStringLiteral("ТеРОСС"));

    // The first wire is the green RX line; its device-side stub is level.
    const TPaintConnectGroups *rx = FWindow->Wire(0);
    QCOMPARE(rx->Color, kGreen);
    // A reference into the live diagram: pointer moves leave it valid, a pick that rebuilds the
    // diagram would not.
    const TElement &stub = *rx->Segments[0];
    QCOMPARE(stub.Y1, stub.Y2);
    // The middle of the stub keeps clear of its ends. It lies on the line because the check above
    // proved the stub level.
    const QPoint onStub((stub.X1 + stub.X2) / 2, stub.Y1);
    const TPaintGroupElements *devicePin = FWindow->Block(bpDevice)->FindGroup(QStringLiteral("RX"));
    // The left edge of the pin's box, 12 down, which is half of a 24 pixel row, so the sample
    // falls on the outline away from the corners.
    const QPoint onPinBox(devicePin->Elements[0]->X1, devicePin->Elements[0]->Y1 + 12);

    // Widget coordinates are used directly as image pixels, which fits a device pixel ratio of 1.
    QImage image = FPaintBox->grab().toImage();
    QCOMPARE(image.pixelColor(onStub), kGreen);
    QCOMPARE(image.pixelColor(onPinBox), QColor(Qt::black));

    // Move the pointer onto the far end of the same wire.
    const TElement &meterStub = *rx->Segments[2];
    const QPoint target((meterStub.X1 + meterStub.X2) / 2, meterStub.Y1);
    // Sent straight to the paint box, so the test needs neither a real cursor nor a shown window;
    // sendEvent returns after the event is handled.
    QMouseEvent move(QEvent::MouseMove, target, FPaintBox->mapToGlobal(target), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(FPaintBox, &move);

    // A grab is a snapshot, so the lit state needs a new one. Both samples lie at the device's end
    // while the pointer is at the meter's, which proves that the whole wire and its pin light up
    // together.
    image = FPaintBox->grab().toImage();
    QCOMPARE(image.pixelColor(onStub), kLime);
    QCOMPARE(image.pixelColor(onPinBox), kLime);
    // The blue TX wire stays as it was.
    const TElement &txStub = *FWindow->Wire(1)->Segments[0];
    QCOMPARE(image.pixelColor((txStub.X1 + txStub.X2) / 2, txStub.Y1), QColor(0, 0, 255));

    // The point (5, 5) lies in the margin outside all blocks and wires, so the light must go out
    // again.
    QMouseEvent away(QEvent::MouseMove, QPoint(5, 5), FPaintBox->mapToGlobal(QPoint(5, 5)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(FPaintBox, &away);
    QCOMPARE(FPaintBox->grab().toImage().pixelColor(onStub), kGreen);
}

void HelpCableTest::closingDestroysDiagramButKeepsChoices_data()
{
    QTest::addColumn<bool>("byEscape");
    QTest::newRow("close button") << false;
    QTest::newRow("escape key") << true;
}

void HelpCableTest::closingDestroysDiagramButKeepsChoices()
{
    QFETCH(bool, byEscape);
    // The window has to be really shown here, otherwise the check that it is no longer visible
    // after closing would prove nothing.
    FWindow->show();
    Choose(FDevice, QStringLiteral("T47"));
    Choose(FDevicePort, QStringLiteral("RS232 (DB9)"));
    Choose(FMeter, QStringLiteral("ТеРОСС"));
    const TElement &stub = *FWindow->Wire(0)->Segments[0];
    // Copied as a plain point before closing, because the segment behind stub is destroyed with
    // the diagram.
    const QPoint onStub((stub.X1 + stub.X2) / 2, stub.Y1);

    if (byEscape)
        QTest::keyClick(FWindow, Qt::Key_Escape);
    else
        FWindow->close();
    QVERIFY(!FWindow->isVisible());
    for (int position = 0; position < BlockPositionCount; ++position)
        QCOMPARE(FWindow->Block(TBlockPosition(position)), nullptr);
    QCOMPARE(FWindow->WireCount(), 0);
    QCOMPARE(FDevice->currentText(), QStringLiteral("T47"));
    QCOMPARE(FMeter->currentText(), QStringLiteral("ТеРОСС"));

    // Showing the window again must not bring the old drawing back: the spot where the green wire
    // ran is no longer green.
    FWindow->show();
    QVERIFY(FPaintBox->grab().toImage().pixelColor(onStub) != kGreen);
    // Pointer moves over the empty diagram are harmless.
    QMouseEvent move(QEvent::MouseMove, onStub, FPaintBox->mapToGlobal(onStub), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(FPaintBox, &move);

    // Device and meter survived the closing, so one interface pick is enough to build a diagram
    // again.
    Choose(FDevicePort, QStringLiteral("RS232 (RJ45)"));
    QVERIFY(FWindow->Block(bpDevice));
}

// Supplies main with the QApplication that widgets need. The moc include after it is required
// because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(HelpCableTest)
#include "tst_help_cable.moc"
