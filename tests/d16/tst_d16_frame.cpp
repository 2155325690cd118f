/*
 * Drives the D16 frame through its own lists and buttons against a simulated switch, then checks
 * the status line, the marks, the settings the frame stores and the bytes that passed. The main
 * window is built once and shared, so most tests begin with a TSwitch, which gives the link a new
 * device and resets the frame. A pressed button starts a worker, which exchanges bytes with
 * TD16Model and reports to the frame; judge results only after both workers have ended, as Press
 * waits for. Faults and canned replies in the model steer the failing cases.
 */
#include "devices/common/frame_looks.h"
#include "app/application.h"
#include "app/main.h"
#include "support/scripted_user_dialogs.h"
#include "devices/d16/async_d16.h"
#include "devices/d16/d16_settings_model.h"
#include "devices/d16/frame_d16.h"
#include "support/scripted_user_dialogs.h"
#include "link/meter_catalogue.h"
#include "sim_d16.h"
#include "support/simulated_link.h"
#include "support/test_support.h"

#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>

using namespace sim;
using TSwitchFault = TD16Model::TFault;

// addColumn and QFETCH carry a fault in a QVariant, which needs the type declared; the macro must
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(TD16Model::TFault)

namespace {
const QString kCustom = QStringLiteral("Расширенные настройки");
const QString kReadDone = QStringLiteral("Считывание настроек портов завершено.");
const QString kWriteDone = QStringLiteral("Настройка завершена.");
// A prefix only: the reason follows and closes with the port's number, which FailingPort reads
// back. The two texts below lack the prefix, because there no port was decoded.
const QString kReadFailure = QStringLiteral("При чтении настроек произошла ошибка: ");
const QString kNoReply = QStringLiteral("нет ответа от коммутатора (считывание настроек портов)");
const QString kReadCrc = QStringLiteral("не совпала контрольная сумма (считывание настроек портов)");
const QString kWriteCrc = QStringLiteral("Не совпала контрольная сумма");

// Tests write a frame as adjacent literals, one per part. Thus 010708014e is port 1, speed code 7,
// 8 data bits, 1 stop bit and 4e, the letter N for no parity.
QByteArray Bytes(const char *hex)
{
    return QByteArray::fromHex(hex);
}

// Looked up anew at each call, because closingTheWindow_duringARead_endsTheReadAtOnce destroys the
// window and builds another. Form1 must exist and hold its D16 frame.
TFrameD16 &Frame()
{
    return *Form1->FrameOf<TFrameD16>();
}

QComboBox *List(const QString &name)
{
    auto *list = Frame().findChild<QComboBox *>(name);
    Q_ASSERT(list);
    return list;
}

QComboBox *List(const char *kind, int port)
{
    return List(QStringLiteral("%1%2D16").arg(QLatin1String(kind)).arg(port));
}

QWidget *Widget(const QString &name)
{
    auto *widget = Frame().findChild<QWidget *>(name);
    Q_ASSERT(widget);
    return widget;
}

// Enabled by itself; the settings lists still wait for their detail panel.
bool SwitchedOn(const QWidget *widget)
{
    // isEnabled() is false under a disabled parent too; this attribute tells only of the widget's
    // own disabling.
    return !widget->testAttribute(Qt::WA_ForceDisabled);
}

QString Status()
{
    return Form1->findChild<QLabel *>(QStringLiteral("StatusPanel1"))->text();
}

// Speed, data bits, stop bits and parity as the port's lists show them.
QStringList ShownLine(int port)
{
    return {List("sSpeed", port)->currentText(), List("sBit", port)->currentText(),
            List("sStopBit", port)->currentText(), List("sParity", port)->currentText()};
}

bool Marked(int port)
{
    const QLabel *caption = Frame().findChild<QLabel *>(QStringLiteral("lblCaptionPort%1").arg(port));
    return Frame().Ports().IsChanged(port) && caption->font().bold() && caption->font().italic()
        && caption->palette().color(QPalette::WindowText) == ChangedCaptionColour;
}

// An unmarked caption is italic as well; the bold is what tells the two looks apart here. That is
// why a caption that lost its italic also gives false.
bool NoPortMarked()
{
    for (int port = 1; port <= 4; ++port) {
        const QLabel *caption =
            Frame().findChild<QLabel *>(QStringLiteral("lblCaptionPort%1").arg(port));
        if (Frame().Ports().IsChanged(port) || caption->font().bold() || !caption->font().italic())
            return false;
    }
    return true;
}

void ChooseMeter(int port, const QString &name)
{
    QComboBox *meters = List("sDevice", port);
    const int index = meters->findText(name);
    // findText gives -1 for an unknown name; index 0 is allowed for the prompt alone.
    Q_ASSERT(index > 0 || name == meters->itemText(0));
    meters->setCurrentIndex(index);
}

bool WorkersFinished()
{
    return Frame().ReadWorker().IsEmpty() && Frame().WriteWorker().IsEmpty();
}

// Presses a frame button and lets the worker run to its end.
bool Press(const char *button)
{
    auto *pressed = Frame().findChild<QPushButton *>(QLatin1String(button));
    // A click on a disabled button does nothing, and with no worker running the wait would succeed
    // at once. Returning false keeps that from passing for a finished exchange.
    if (!pressed || !pressed->isEnabled())
        return false;
    pressed->click();
    // True says that the worker ended, not that the exchange went well; callers read Status() for
    // that.
    return WaitUntil(WorkersFinished, 20000);
}

// The reset look: meter lists on the prompt, speed lists with nothing chosen (-1), detail panels
// closed, no marks and nothing to write. It says nothing of PortSettings, which can hold decoded
// ports even then.
bool FrameIsReset()
{
    for (int port = 1; port <= 4; ++port) {
        if (List("sDevice", port)->currentIndex() != 0 || List("sSpeed", port)->currentIndex() != -1
            || Frame().PortView(port).DetailPanel->isEnabled())
            return false;
    }
    return NoPortMarked() && !Widget(QStringLiteral("bWriteSetD16"))->isEnabled();
}

// The four ports the simulated switch starts with in most tests.
void SetTypicalPorts(TD16Model &model)
{
    // The first number is the index in the speed list: 7 is 9600, 4 is 2400, 13 is 115200 and 14
    // is 230400.
    model.SetPort(1, {7, 8, 1, 'N'});
    model.SetPort(2, {4, 8, 1, 'E'});
    model.SetPort(3, {13, 7, 2, 'O'});
    model.SetPort(4, {14, 8, 2, 'N'});
}

// The same four lines as list indexes, in the order speed, data bits, parity, stop bits, meter.
// Port 3, {13, 7, 2, 'O'}, becomes 13, 0 for 7 bits, 1 for Odd, 1 for 2 stop bits; the last 0 is a
// place for the meter, filled in by TypicalRead.
const TPortSettings kTypical[4] = {{7, 1, 0, 0, 0}, {4, 1, 2, 0, 0}, {13, 0, 1, 1, 0}, {14, 1, 0, 1, 0}};

// A read brings line settings but no meter, so the frame is expected to show every port it read as
// set by hand.
TPortSettings TypicalRead(int port)
{
    TPortSettings settings = kTypical[port - 1];
    settings.MeterIndex = CustomDeviceIndex();
    return settings;
}
} // namespace

// The tests share the window and FDialogs, so each must leave Form1 alive, on the D16 frame and
// with FDialogs as its dialogs. A test that replaces one of these puts it back before it ends.
class TestD16Frame : public QObject
{
    Q_OBJECT

    // A switch on a pseudo-terminal, chosen as the program's port.
    struct TSwitch
    {
        std::shared_ptr<TD16Model> Model = std::make_shared<TD16Model>();
        TSimDevice Device{Model};
        TSwitch()
        {
            // Ports are filled in before the link gets the device's path. The reset comes last and
            // takes away marks and stored settings an earlier test left.
            SetTypicalPorts(*Model);
            Form1->Link().PortName = Device.PortPath();
            Frame().EnableLinkControls();
            Frame().ResetFrame();
        }
        QByteArray LastReply() const
        {
            // Walks the record from its end, since several exchanges may lie in it; empty when the
            // switch has not answered.
            const auto transcript = Device.Transcript();
            for (auto it = transcript.crbegin(); it != transcript.crend(); ++it)
                if (!it->FromProgram)
                    return it->Bytes;
            return {};
        }
    };

    std::unique_ptr<TScopedTimeScale> FTimeScale;
    // Answers Да to the question before a read drops unwritten changes.
    TScriptedUserDialogs FDialogs;

    // Reads the switch's settings into the frame, as the user does first.
    static bool ReadFirst()
    {
        // The order counts: Status() is read only once Press has seen the worker end.
        return Press("bReadSetD16") && Status() == kReadDone;
    }

    // Finds the status of a failed read: which ports it had stored already.
    static int FailingPort(const QString &status)
    {
        // No reply and a bad checksum come without the prefix. They count as a failure at port 1,
        // so the caller's port minus one gives no port decoded.
        if (!status.startsWith(kReadFailure))
            return 1;
        const QString reason = status.mid(kReadFailure.size());
        bool ok = false;
        // One digit is enough for ports 1 to 4: a reason closing with №3 gives 3, so ports 1 and 2
        // were stored.
        const int port = reason.right(1).toInt(&ok);
        return ok ? port : 0;
    }

private slots:
    void initTestCase()
    {
        FTimeScale = std::make_unique<TScopedTimeScale>(0.1);
        CreateApplicationWindows();
        Form1->SetUserDialogs(&FDialogs);
        Form1->miD16Click();
        QVERIFY(Frame().isVisibleTo(Form1));
    }

    void cleanupTestCase()
    {
        // closingTheWindow_duringARead_endsTheReadAtOnce may stop between destroying the windows
        // and making new ones; Form1 is then null.
        if (Form1)
            DestroyApplicationWindows();
        FTimeScale.reset();
    }

    void linkControls_followThePortChoice()
    {
        Frame().DisableLinkControls();
        const QStringList kinds{"sDevice", "sSpeed", "sBit", "sStopBit", "sParity"};
        for (int port = 1; port <= 4; ++port)
            for (const QString &kind : kinds)
                QVERIFY(!SwitchedOn(List(kind + QString::number(port) + "D16")));
        QVERIFY(!Widget("bReadSetD16")->isEnabled());

        Frame().EnableLinkControls();
        for (int port = 1; port <= 4; ++port) {
            for (const QString &kind : kinds)
                QVERIFY(SwitchedOn(List(kind + QString::number(port) + "D16")));
            QCOMPARE(List("sDevice", port)->itemText(0), "Нажать для выбора прибора учета:");
            QCOMPARE(List("sDevice", port)->itemText(List("sDevice", port)->count() - 1), kCustom);
            // The item index is the speed code the switch takes.
            QStringList speeds;
            for (int i = 0; i < List("sSpeed", port)->count(); ++i)
                speeds << List("sSpeed", port)->itemText(i);
            QCOMPARE(speeds, SpeedItemsD16());
        }
        QVERIFY(Widget("bReadSetD16")->isEnabled());
    }

    // Uses click() and not Press, because the busy state has to be seen between the click and the
    // end of the worker.
    void read_showsEveryPortAsSetByHand()
    {
        TSwitch device;
        auto *read = Frame().findChild<QPushButton *>("bReadSetD16");
        read->click();
        // The worker cannot leave the busy state without the main thread.
        QVERIFY(!Widget("pD16")->isEnabled());
        QVERIFY(WaitUntil(WorkersFinished, 20000));

        QCOMPARE(Status(), kReadDone);
        QVERIFY(Widget("pD16")->isEnabled());
        // One request: command a4, a zero byte and two checksum bytes. Received() is compared as
        // well, so bytes beyond that request would show.
        QCOMPARE(device.Model->Requests(), QList<QByteArray>{Bytes("a4007b70")});
        QCOMPARE(device.Device.Received(), Bytes("a4007b70"));
        QCOMPARE(ShownLine(1), (QStringList{"9600", "8", "1", "None"}));
        QCOMPARE(ShownLine(2), (QStringList{"2400", "8", "1", "Even"}));
        QCOMPARE(ShownLine(3), (QStringList{"115200", "7", "2", "Odd"}));
        QCOMPARE(ShownLine(4), (QStringList{"230400", "8", "2", "None"}));
        for (int port = 1; port <= 4; ++port) {
            QCOMPARE(List("sDevice", port)->currentText(), kCustom);
            QVERIFY(Frame().PortView(port).DetailPanel->isEnabled());
            QCOMPARE(Frame().PortSettings(port), TypicalRead(port));
        }
        QVERIFY(NoPortMarked());
        QVERIFY(!Widget("bWriteSetD16")->isEnabled());
        const auto *bar = Form1->findChild<QProgressBar *>("ProgressBar");
        QCOMPARE(bar->maximum(), 1);
        QCOMPARE(bar->value(), 1);
    }

    void readFailure_isReportedAndLeavesTheFrameReset_data()
    {
        // faultPort is 0 where the fault concerns the whole reply. portsStored follows from
        // decoding in port order: a bad speed on port 2 leaves port 1 stored, one on port 1 leaves
        // none.
        QTest::addColumn<TSwitchFault>("fault");
        QTest::addColumn<int>("faultPort");
        QTest::addColumn<QString>("status");
        QTest::addColumn<int>("portsStored"); // ports decoded before the failure

        QTest::newRow("no reply") << TSwitchFault::NoReply << 0 << kNoReply << 0;
        QTest::newRow("bad checksum") << TSwitchFault::BadChecksum << 0 << kReadCrc << 0;
        QTest::newRow("third entry starts with 4") << TSwitchFault::WrongPortByte << 3
                                                   << kReadFailure + "некорректный порт: 3" << 2;
        QTest::newRow("speed byte 15 on port 2") << TSwitchFault::SpeedOutOfRange << 2
                                                 << kReadFailure + "неверная скорость порт №2" << 1;
        QTest::newRow("speed byte 15 on port 1") << TSwitchFault::SpeedOutOfRange << 1
                                                 << kReadFailure + "неверная скорость порт №1" << 0;
        QTest::newRow("three-byte reply") << TSwitchFault::ThreeByteReply << 0
                                          << kReadFailure + "некорректный порт: 1" << 0;
    }
    void readFailure_isReportedAndLeavesTheFrameReset()
    {
        QFETCH(TSwitchFault, fault);
        QFETCH(int, faultPort);
        QFETCH(QString, status);
        QFETCH(int, portsStored);

        TSwitch device;
        device.Model->SetFault(fault, faultPort);
        QVERIFY(Press("bReadSetD16"));
        QCOMPARE(Status(), status);
        QVERIFY(FrameIsReset());
        QVERIFY(Widget("pD16")->isEnabled());
        // The lists are reset, yet settings decoded before the failure stay stored. With the fault
        // on port 3, ports 1 and 2 hold the typical values and ports 3 and 4 are empty.
        for (int port = 1; port <= 4; ++port)
            QCOMPARE(Frame().PortSettings(port),
                     port <= portsStored ? TypicalRead(port) : EmptyPortSettings);
        const auto *bar = Form1->findChild<QProgressBar *>("ProgressBar");
        QCOMPARE(bar->value(), bar->maximum());
    }

    // A switch pulled out while the program waits for its reply: the read
    // and the write end as for a switch that does not reply, the port closed
    // and the frame ready for the next try.
    void switchPulledOut_midExchange_endsAsNoReply_data()
    {
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<QString>("status");
        QTest::newRow("read") << QByteArray("bReadSetD16") << kNoReply;
        QTest::newRow("write") << QByteArray("bWriteSetD16") << kWriteCrc;
    }
    void switchPulledOut_midExchange_endsAsNoReply()
    {
        QFETCH(QByteArray, button);
        QFETCH(QString, status);
        TSwitch device;
        // Without a marked port the write button would be disabled and Press would give false. For
        // the read the same mark brings up the question, which FDialogs answers.
        ChooseMeter(1, "СПТ-941");
        device.Device.SetHangUpOnRequest();
        QVERIFY(Press(button.constData()));
        QCOMPARE(Status(), status);
        QVERIFY(!Form1->Link().IsPortOpen());
        QVERIFY(Widget("pD16")->isEnabled());
        QVERIFY(Widget("bReadSetD16")->isEnabled());
        // A read starts afresh; a port not written stays marked for another try.
        if (button == "bReadSetD16")
            QVERIFY(FrameIsReset());
        else
            QVERIFY(Marked(1) && Widget("bWriteSetD16")->isEnabled());
    }

    // The command byte of a read reply means nothing to the program.
    void read_ofAReplyToAnotherCommand_isStillAccepted()
    {
        TSwitch device;
        device.Model->SetFault(TSwitchFault::ForeignCommand);
        QVERIFY(ReadFirst());
    }

    void readAndWrite_withoutAPort_reportTheClosedPort()
    {
        TSwitch device;
        ChooseMeter(1, "СПТ-941");
        Form1->Link().PortName = device.Device.PortPath() + "-absent";
        // The write goes first: the read resets the frame, which takes the mark away and disables
        // the write button.
        for (const char *button : {"bWriteSetD16", "bReadSetD16"}) {
            QVERIFY(Press(button));
            QCOMPARE(Status(), QString::fromUtf8(LinkStatus::PortFailed));
        }
        QVERIFY(device.Device.Received().isEmpty());
    }

    void readButton_resetsTheFrameBeforeReading()
    {
        TSwitch device;
        ChooseMeter(2, "СПТ-941");
        QVERIFY(Marked(2));
        // With no reply nothing fills the frame again, so the empty port 2 below is the work of
        // the reset.
        device.Model->SetFault(TSwitchFault::NoReply);
        // The user agrees to drop the unwritten change.
        FDialogs.Questions.clear();
        QVERIFY(Press("bReadSetD16"));
        QCOMPARE(FDialogs.Questions.size(), 1);
        QCOMPARE(Status(), kNoReply);
        QVERIFY(FrameIsReset());
        QCOMPARE(Frame().PortSettings(2), EmptyPortSettings);
    }

    // A catalogue meter brings its own line settings and keeps the detail panel closed; the entry
    // for settings by hand starts from 9600 8N1 and opens it. Either choice marks the port, though
    // nothing has been read to compare with.
    void meterChoice_beforeAnyRead_marksThePort()
    {
        TSwitch device;
        ChooseMeter(2, "СПТ-941");
        QCOMPARE(ShownLine(2), (QStringList{"2400", "8", "1", "None"}));
        QVERIFY(!Frame().PortView(2).DetailPanel->isEnabled());
        QVERIFY(Marked(2));
        QVERIFY(!Frame().Ports().IsChanged(1));
        QVERIFY(Widget("bWriteSetD16")->isEnabled());

        ChooseMeter(2, kCustom);
        QCOMPARE(ShownLine(2), (QStringList{"9600", "8", "1", "None"}));
        QVERIFY(Frame().PortView(2).DetailPanel->isEnabled());
        List("sSpeed", 2)->setCurrentIndex(List("sSpeed", 2)->findText("19200"));
        QVERIFY(Marked(2));
    }

    void meterListBackOnThePrompt_removesTheMark()
    {
        TSwitch device;
        ChooseMeter(3, "Энергомера СЭ303");
        QVERIFY(Marked(3));
        List("sDevice", 3)->setCurrentIndex(0);
        // The prompt is the empty catalogue entry: 300 7N1, yet no change.
        QCOMPARE(ShownLine(3), (QStringList{"300", "7", "1", "None"}));
        QVERIFY(NoPortMarked());
        QVERIFY(!Frame().PortView(3).DetailPanel->isEnabled());
        QVERIFY(!Widget("bWriteSetD16")->isEnabled());
    }

    // A mark means that the shown settings differ from those read, not that a list was touched.
    // Two ports are changed to show that each one's mark goes by its own settings.
    void settingsBackAsRead_removeTheMark()
    {
        TSwitch device;
        QVERIFY(ReadFirst());
        QComboBox *speed = List("sSpeed", 1);
        speed->setCurrentIndex(speed->findText("57600"));
        QVERIFY(Marked(1));
        QVERIFY(Widget("bWriteSetD16")->isEnabled());
        List("sParity", 4)->setCurrentIndex(2);
        QVERIFY(Marked(4));

        speed->setCurrentIndex(speed->findText("9600"));
        QVERIFY(!Frame().Ports().IsChanged(1));
        QVERIFY(Marked(4));
        List("sParity", 4)->setCurrentIndex(0);
        QVERIFY(NoPortMarked());
        QVERIFY(!Widget("bWriteSetD16")->isEnabled());
    }

    // The frame is command a7, then port 1, speed code 7, 8 data bits, 1 stop bit and N, then the
    // checksum 25de. The reply names the port with aa, the status of an accepted port, and ends in
    // its own checksum.
    void write_ofOnePort_sendsTheExampleFrame()
    {
        TSwitch device;
        ChooseMeter(1, kCustom); // 9600 8N1
        QVERIFY(Press("bWriteSetD16"));
        QCOMPARE(Status(), kWriteDone);
        QCOMPARE(device.Device.Received(), Bytes("a7010708014e25de"));
        QCOMPARE(device.LastReply(), Bytes("a701aa41cc"));
    }

    void write_ofPorts2And4_sendsThemOnlyAndStoresEveryPort()
    {
        TSwitch device;
        QVERIFY(ReadFirst());
        // Drops the request of the read, so that Received() holds the write alone.
        device.Device.ClearRecord();
        ChooseMeter(2, "СПТ-941");                        // 2400 8N1
        List("sStopBit", 4)->setCurrentIndex(0);           // 230400 8N1
        QVERIFY(Marked(2) && Marked(4));

        QVERIFY(Press("bWriteSetD16"));
        QCOMPARE(Status(), kWriteDone);
        const QByteArray sent = device.Device.Received();
        // One command byte, two entries of five and two checksum bytes: 1 + 2 * 5 + 2 = 13.
        QCOMPARE(sent.size(), 13);
        QCOMPARE(sent.left(11), Bytes("a7" "020408014e" "040e08014e"));
        QVERIFY(CheckCrc(reinterpret_cast<const quint8 *>(sent.constData()), sent.size()));
        QCOMPARE(device.LastReply(), TD16Model::WithCrc(Bytes("a702aa04aa")));

        QVERIFY(NoPortMarked());
        QVERIFY(!Widget("bWriteSetD16")->isEnabled());
        // Port 1 was not sent and keeps what was read. Port 2 now carries the chosen meter, while
        // port 4, changed by hand, keeps the entry for manual settings.
        QCOMPARE(Frame().PortSettings(1), TypicalRead(1));
        QCOMPARE(Frame().PortSettings(2), (TPortSettings{4, 1, 0, 0, List("sDevice", 2)->findText("СПТ-941")}));
        QCOMPARE(Frame().PortSettings(4), (TPortSettings{14, 1, 0, 0, CustomDeviceIndex()}));
        QCOMPARE(List("sDevice", 2)->currentText(), "СПТ-941");
        QVERIFY(device.Model->Port(4) == (TD16Model::TPortLine{14, 8, 1, 'N'}));
    }

    void writeReply_decidesWhatTheFrameKeeps_data()
    {
        QTest::addColumn<TSwitchFault>("fault");
        QTest::addColumn<int>("statusPort3"); // -1: the switch's own answer
        QTest::addColumn<QString>("status");

        QTest::newRow("settings rejected") << TSwitchFault::None << 9 << "Неверные настройки: 3-го порта";
        QTest::newRow("port number rejected") << TSwitchFault::None << 2 << "Неверный номер порта: 3";
        QTest::newRow("unknown status is passed over") << TSwitchFault::None << 0 << kWriteDone;
        QTest::newRow("no reply") << TSwitchFault::NoReply << -1 << kWriteCrc;
        QTest::newRow("bad checksum") << TSwitchFault::BadChecksum << -1 << kWriteCrc;
        // 165 is a5, the command byte of the fault's reply, where a write expects a7.
        QTest::newRow("reply to another command") << TSwitchFault::ForeignCommand << -1
                                                  << "Пришёл ответ не на ту команду 165";
        QTest::newRow("three-byte reply counts as done") << TSwitchFault::ThreeByteReply << -1 << kWriteDone;
    }
    void writeReply_decidesWhatTheFrameKeeps()
    {
        QFETCH(TSwitchFault, fault);
        QFETCH(int, statusPort3);
        QFETCH(QString, status);

        TSwitch device;
        QVERIFY(ReadFirst());
        // Set after the read, which several of the faults would spoil.
        device.Model->SetFault(fault);
        if (statusPort3 >= 0)
            device.Model->SetWriteStatus(3, quint8(statusPort3));
        List("sBit", 3)->setCurrentIndex(1);
        List("sParity", 1)->setCurrentIndex(2);

        QVERIFY(Press("bWriteSetD16"));
        QCOMPARE(Status(), status);
        QVERIFY(Widget("pD16")->isEnabled());
        // Done: the shown settings become the switch's and the marks go.
        // Otherwise the marks and the write button stay for another try.
        const bool kept = status == kWriteDone;
        QCOMPARE(NoPortMarked(), kept);
        // A write is kept or dropped whole: a refusal of port 3 alone leaves port 1 marked as
        // well.
        QCOMPARE(Marked(1) && Marked(3), !kept);
        QCOMPARE(Widget("bWriteSetD16")->isEnabled(), !kept);
        QCOMPARE(Frame().PortSettings(1).ParityIndex, kept ? 2 : TypicalRead(1).ParityIndex);
        QCOMPARE(Frame().PortSettings(3).BitsIndex, kept ? 1 : TypicalRead(3).BitsIndex);
        QCOMPARE(Frame().PortSettings(2), TypicalRead(2));
        QCOMPARE(Frame().PortSettings(4), TypicalRead(4));
    }

    // After a write the window asks before dropping only what was edited
    // since: a write the switch took leaves nothing to lose, a refused one
    // leaves its ports to write again.
    void question_afterAWrite_onlyForEditsSinceIt_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::addColumn<bool>("editAfter");
        QTest::addColumn<bool>("asked");

        QTest::newRow("written, nothing edited since") << false << false << false;
        QTest::newRow("written, then edited") << false << true << true;
        QTest::newRow("refused by the switch") << true << false << true;
    }
    void question_afterAWrite_onlyForEditsSinceIt()
    {
        QFETCH(bool, refused);
        QFETCH(bool, editAfter);
        QFETCH(bool, asked);

        TScriptedUserDialogs dialogs;
        Form1->SetUserDialogs(&dialogs);
        TSwitch device;
        QVERIFY(ReadFirst());
        if (refused)
            device.Model->SetWriteStatus(2, d16::kStatusBadSettings);
        ChooseMeter(2, "СПТ-941");
        QVERIFY(Press("bWriteSetD16"));
        QCOMPARE(Status() == kWriteDone, !refused);
        if (editAfter)
            List("sParity", 1)->setCurrentIndex(2);
        QCOMPARE(Frame().HasUnwrittenChanges(), asked);

        dialogs.QuestionAnswers << false; // Нет: the frame stays
        Form1->miE29Click();
        // Leaving for another device is what raises the question. Where none is asked, the queued
        // answer stays unused and the E29 is chosen at once.
        QCOMPARE(dialogs.Questions.size(), asked ? 1 : 0);
        QCOMPARE(Form1->DeviceKind(), asked ? int(dkD16) : int(dkE29));
        // The answer Нет kept the D16 in place, so a second try with Да leaves it. Each row thus
        // comes back to the D16 from the E29, and the last check sees a frame begun anew.
        if (asked) {
            dialogs.QuestionAnswers << true;
            Form1->miE29Click();
        }
        Form1->miD16Click();
        Form1->SetUserDialogs(&FDialogs);
        QVERIFY(FrameIsReset());
    }

    // The reports of a write, in order, with the frame as the worker's
    // listener: what it wrote is what the frame stores.
    void write_reportsEachReconfiguredPortThenTheEnd()
    {
        // A link and display of its own: the display records the statuses in order, where the
        // window's label shows just the latest. The worker is therefore started directly, without
        // the button.
        TSimulatedLink<TD16Model> simulated;
        const auto &model = simulated.Model;
        TRecordingDisplay &display = simulated.Display;
        TSerialLink &link = simulated.Link;

        Frame().ResetFrame();
        ChooseMeter(2, kCustom); // 9600 8N1
        ChooseMeter(4, kCustom);
        List("sSpeed", 4)->setCurrentIndex(9);  // 19200
        List("sBit", 4)->setCurrentIndex(0);    // 7
        List("sParity", 4)->setCurrentIndex(2); // Even
        List("sStopBit", 4)->setCurrentIndex(1); // 2
        const TPortChoices choices = Frame().PortChoices();
        QCOMPARE(choices[1].Shown, (TPortSettings{7, 1, 0, 0, CustomDeviceIndex()}));
        QCOMPARE(choices[3].Shown, (TPortSettings{9, 0, 2, 1, CustomDeviceIndex()}));
        // The worker deletes itself after StartSelfFreeing, and the QPointer turning null is the
        // sign of it. Do not touch the worker through a raw pointer after that call.
        QPointer<TLinkWorker> worker = new TWriteConfD16Thread(link, Frame().Reports(), choices);
        worker->StartSelfFreeing();
        QVERIFY(WaitUntil([&] { return worker.isNull(); }, 20000));

        QCOMPARE(display.Statuses,
                 (QStringList{"Ожидание соединения с com портом...", "Запись настроек...",
                              "Перенастройка 2 порта завершилась успешно.",
                              "Перенастройка 4 порта завершилась успешно.", kWriteDone}));
        QCOMPARE(model->Requests().size(), 1);
        QCOMPARE(display.ProgressPosition, 1);
        QCOMPARE(Frame().PortSettings(2), choices[1].Shown);
        QCOMPARE(Frame().PortSettings(4), choices[3].Shown);
        QVERIFY(NoPortMarked());
    }

    // The write button is disabled without a mark, so the worker has to be started directly to
    // reach this case.
    void write_withNothingMarked_sendsNothing()
    {
        TSimulatedLink<TD16Model> simulated;
        TRecordingDisplay &display = simulated.Display;
        TSerialLink &link = simulated.Link;

        Frame().ResetFrame();
        QPointer<TLinkWorker> worker = new TWriteConfD16Thread(link, Frame().Reports(), Frame().PortChoices());
        worker->StartSelfFreeing();
        QVERIFY(WaitUntil([&] { return worker.isNull(); }, 20000));
        QCOMPARE(display.LastStatus(), "Не выбраны настройки для записи");
        QVERIFY(simulated.Device.Received().isEmpty());
    }

    // Whatever comes back, the read ends in one of its own reports and
    // keeps only what it decoded before a failure.
    void readReply_ofAnyBytes_endsInAKnownStatus_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("status");

        // 23 bytes: the command, four entries of five and two checksum bytes. Several rows below
        // cut, lengthen or alter it.
        QByteArray good = TD16Model::WithCrc(Bytes("a4" "010708014e" "0204080145" "030d07024f" "040e08024e"));
        // 21 bytes of body and 41 more, with two for the checksum, make 64. The read still
        // succeeds, so bytes after the fourth entry are passed over.
        QByteArray longGood = good.left(21) + QByteArray(41, '\x11');
        longGood = TD16Model::WithCrc(longGood);
        QTest::newRow("good reply") << good << kReadDone;
        QTest::newRow("one zero byte") << Bytes("00") << kReadCrc;
        QTest::newRow("checksum of nothing") << Bytes("ffff") << kReadCrc;
        QTest::newRow("23 zero bytes") << QByteArray(23, '\0') << kReadCrc;
        QTest::newRow("good reply cut by one byte") << good.left(22) << kReadCrc;
        // 20 bytes of body end before port 4's parity byte. A cut entry is reported as a wrong
        // port number, not as a wrong parity.
        QTest::newRow("22 bytes with a right checksum")
            << TD16Model::WithCrc(good.left(20)) << kReadFailure + "некорректный порт: 4";
        QTest::newRow("command byte only, right checksum")
            << TD16Model::WithCrc(Bytes("a4")) << kReadFailure + "некорректный порт: 1";
        QTest::newRow("64 bytes with a right checksum") << longGood << kReadDone;
        QTest::newRow("more than the buffer holds") << QByteArray(80, '\x4e') << kReadCrc;
        // From here one byte at a time is out of range, each on a different port, so that the
        // message must name both the setting and the port.
        QTest::newRow("9 data bits on port 1")
            << TD16Model::WithCrc(Bytes("a4" "010709014e" "0204080145" "030d07024f" "040e08024e"))
            << kReadFailure + "неверное кол-во бит порт №1";
        QTest::newRow("0 stop bits on port 3")
            << TD16Model::WithCrc(Bytes("a4" "010708014e" "0204080145" "030d07004f" "040e08024e"))
            << kReadFailure + "неверное кол-во стоп-бит порт №3";
        QTest::newRow("parity X on port 4")
            << TD16Model::WithCrc(Bytes("a4" "010708014e" "0204080145" "030d07024f" "040e080258"))
            << kReadFailure + "неверная четность порт №4";
    }
    void readReply_ofAnyBytes_endsInAKnownStatus()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, status);
        TSwitch device;
        device.Model->SetCannedReply(reply);
        QVERIFY(Press("bReadSetD16"));
        QCOMPARE(Status(), status);
        VerifyStoredAfterRead(status);
    }

    void readReply_ofRandomBytes_endsInAKnownStatus()
    {
        TSwitch device;
        // A fixed seed: a failing round comes back at the next run.
        QRandomGenerator random(16);
        for (int round = 0; round < 30; ++round) {
            QByteArray reply(random.bounded(0, 70), '\0');
            for (char &byte : reply)
                byte = char(random.bounded(256));
            // Half of them pass the checksum, so that the decoders see them;
            // some look like real entries.
            if (round % 2 == 1 && reply.size() >= 3) {
                // Byte 5 * port - 4 is where a port's number stands: 1, 6, 11 and 16. The loop
                // stops before entries the reply is too short for. Two times in three the right
                // number is put in, so decoding can get past the first port.
                for (int port = 1; port <= 4 && 5 * port < reply.size(); ++port)
                    if (random.bounded(3) > 0)
                        reply[5 * port - 4] = char(port);
                reply = TD16Model::WithCrc(reply.left(reply.size() - 2));
            }
            device.Model->SetCannedReply(reply);
            QVERIFY(Press("bReadSetD16"));
            const QString status = Status();
            const bool known = status == kReadDone || status == kNoReply || status == kReadCrc
                || QRegularExpression(QRegularExpression::escape(kReadFailure)
                                      + "(некорректный порт: |неверная скорость порт №|неверное кол-во бит порт №"
                                        "|неверное кол-во стоп-бит порт №|неверная четность порт №)[1-4]$")
                       .match(status)
                       .hasMatch();
            QVERIFY2(known, qPrintable(reply.toHex() + " gave " + status));
            VerifyStoredAfterRead(status);
        }
    }

    void writeReply_ofRandomBytes_endsInAKnownStatus()
    {
        TSwitch device;
        QRandomGenerator random(14);
        const QRegularExpression known(
            "^(Не совпала контрольная сумма|Настройка завершена\\.|Пришёл ответ не на ту команду \\d+"
            "|Неверный номер порта: \\d+|Неверные настройки: \\d+-го порта)$");
        for (int round = 0; round < 20; ++round) {
            // Done in each round, because a successful write takes the mark away and stores the
            // settings. After the reset port 1 is empty again, with speed index -1.
            Frame().ResetFrame();
            ChooseMeter(1, "СПТ-941");
            QByteArray reply(random.bounded(0, 70), '\0');
            for (char &byte : reply)
                byte = char(random.bounded(256));
            if (round % 2 == 1 && reply.size() >= 3) {
                reply[0] = char(0xA7);
                reply = TD16Model::WithCrc(reply.left(reply.size() - 2));
            }
            device.Model->SetCannedReply(reply);
            QVERIFY(Press("bWriteSetD16"));
            const QString status = Status();
            QVERIFY2(known.match(status).hasMatch(), qPrintable(reply.toHex() + " gave " + status));
            QCOMPARE(Frame().Ports().IsChanged(1), status != kWriteDone);
            QCOMPARE(Frame().PortSettings(1).SpeedIndex, status == kWriteDone ? 4 : -1);
        }
    }

    // Closes the program's windows, then opens them anew for the tests after it.
    // The read ends at once: its request went out or never will, and its
    // reply is not waited for.
    void closingTheWindow_duringARead_endsTheReadAtOnce()
    {
        auto model = std::make_shared<TD16Model>();
        TSimDevice device(model);
        // Holds the answer back, so that the read is still waiting when the windows go.
        device.SetAnswerDelay(50);
        Form1->Link().PortName = device.PortPath();
        Frame().EnableLinkControls();
        Frame().findChild<QPushButton *>("bReadSetD16")->click();
        // Taken while the frame still exists; the QPointer can be asked afterwards even if the
        // worker is gone.
        QPointer<TLinkWorker> worker = Frame().ReadWorker().Worker();
        QVERIFY(worker);

        DestroyApplicationWindows();
        QVERIFY(!Form1);
        // Gone or ending: either way it no longer touches the window.
        QVERIFY(worker.isNull() || worker->isFinished());
        QVERIFY(model->Requests().size() <= 1);

        CreateApplicationWindows();
        Form1->SetUserDialogs(&FDialogs);
        Form1->miD16Click();
    }

private:
    // After a read, a port keeps new settings only if it was decoded: all
    // of them after success, those before the failing port otherwise.
    static void VerifyStoredAfterRead(const QString &status)
    {
        // A reason ending in №3 gives 2 ports; a status without the read prefix gives 1 - 1 = 0,
        // so all four must be empty.
        const int decoded = status == kReadDone ? 4 : FailingPort(status) - 1;
        for (int port = 1; port <= 4; ++port) {
            const TPortSettings stored = Frame().PortSettings(port);
            if (port <= decoded) {
                QCOMPARE(stored.MeterIndex, CustomDeviceIndex());
                QVERIFY(stored.SpeedIndex >= 0 && stored.SpeedIndex <= 14);
            } else {
                QCOMPARE(stored, EmptyPortSettings);
            }
        }
        if (status == kReadDone)
            QVERIFY(NoPortMarked());
        else
            QVERIFY(FrameIsReset());
    }
};

// The frame is made of widgets, so the test needs the application object that QTEST_MAIN creates.
QTEST_MAIN(TestD16Frame)
#include "tst_d16_frame.moc"
