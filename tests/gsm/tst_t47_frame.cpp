// The GSM modem frame driven through the real main window against the
// simulated modems and the ASSV030 second firmware: its two roles, the
// reboot wait dialog, the signal display and its history, and a frame that
// stays usable after a failure.

#include "app/application.h"
#include "app/main.h"
#include "app/write_set_wait_unit.h"
#include "support/scripted_user_dialogs.h"
#include "devices/gsm/frame_t47.h"
#include "devices/gsm/signal_history_plot.h"
#include "sim_assv030_fw.h"
#include "gsm/modem_rig.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace sim;
using TVariant = TSimGsmModem::TVariant;

namespace {
const int kMaxWaitMs = 20000;
const QString kReadDone = QString::fromUtf8(LinkStatus::ReadDone);
const QString kWriteDone = QString::fromUtf8(LinkStatus::WriteDone);

TFrameT47 *Frame() { return Form1->FrameOf<TFrameT47>(); }
// Finds a control anywhere below the frame by its object name and type. A name that does not fit
// ends the whole run through qFatal, so callers use the result without a null check.
template <typename T> T *Control(const char *name)
{
    T *control = Frame()->findChild<T *>(QLatin1String(name));
    if (!control)
        qFatal("no control %s", name);
    return control;
}
QWidget *Widget(const char *name) { return Control<QWidget>(name); }
QPushButton *Button(const char *name) { return Control<QPushButton>(name); }
QComboBox *Choice(const char *name) { return Control<QComboBox>(name); }
QLabel *Caption(const char *name) { return Control<QLabel>(name); }
QLineEdit *Edit(const char *name) { return Control<QLineEdit>(name); }
QProgressBar *Bar(const char *name) { return Control<QProgressBar>(name); }
TSignalHistoryPlot *History() { return Control<TSignalHistoryPlot>("SignalHistoryT47"); }
QString Status() { return Form1->Link().StatusText(); }
// Usable as the user sees it: on, and so are the panels around it.
bool Usable(const char *name) { return Widget(name)->isEnabled(); }
// Both conditions are needed: the worker is gone and the frame's outer panel is on again, so a
// wait on this ends when the user could click once more.
bool Idle() { return Frame()->IsIdle() && Widget("pT47")->isEnabled(); }

// Builds the expected text with the system's decimal separator, so the tests pass under any
// locale: "14" and "29" give "14.29%" or "14,29%".
QString Percent(const char *whole, const char *fraction)
{
    return QLatin1String(whole) + QLocale::system().decimalPoint() + QLatin1String(fraction)
         + QLatin1Char('%');
}

// What the reboot wait dialog showed while it was up.
struct TDialogSeen
{
    bool Shown = false;
    int Seconds = 0;
    QString Message;
};
} // namespace

// The tests share one main window and its frame, created once in initTestCase. What changes is the
// simulated device: Connect replaces it and resets the frame, the test clicks buttons and waits
// for Idle, and cleanup stops the workers before the device goes.
class TestT47Frame : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TScopedTimeScale> FScale;
    std::unique_ptr<TScriptedUserDialogs> FDialogs;
    // Kept next to FDevice so that a test can still change or question the model behind the port.
    // It stays until the next Connect replaces it.
    std::shared_ptr<TSimGsmDevice> FModel;
    std::unique_ptr<TSimDevice> FDevice;
    TDialogSeen FDialog;

    // One scale at a time: a scale going out of scope restores real time.
    void SetScale(double factor)
    {
        // The old scale must go before the new one is made. With a plain assignment the new one
        // would be constructed first, and the old one's destructor would then put real time back
        // over it.
        FScale.reset();
        FScale = std::make_unique<TScopedTimeScale>(factor);
    }

    // The cast is unchecked: this holds only after ConnectModem, and Adapter() only after a
    // Connect with a TSimAssv030Fw.
    TSimGsmModem &Modem() { return static_cast<TSimGsmModem &>(*FModel); }
    TSimAssv030Fw &Adapter() { return static_cast<TSimAssv030Fw &>(*FModel); }

    // Chooses the device in the menu (from another one, so the frame is
    // reset) and connects a fresh simulated device to the chosen port.
    void Connect(void (TForm1::*choose)(), std::shared_ptr<TSimGsmDevice> model)
    {
        FModel = std::move(model);
        FDevice = std::make_unique<TSimDevice>(FModel);
        // Choosing D16 first makes the next choice a change of device even when two tests in a row
        // use the same one; without it the frame could keep what the earlier test read.
        Form1->miD16Click();
        (Form1->*choose)();
        Form1->Link().PortName = FDevice->PortPath();
        Frame()->EnableLinkControls();
    }
    void ConnectModem(TVariant variant, const TSimLineSettings &format, void (TForm1::*choose)())
    {
        auto modem = std::make_shared<TSimGsmModem>(variant);
        modem->SetFormat(format);
        Connect(choose, modem);
    }

    // Clicks, restarting the device while the reboot wait dialog is up, and
    // notes what the dialog showed. Returns once the frame is idle.
    bool ClickAndWait(const char *button)
    {
        // Cleared for each click, so FDialog tells of this action alone and Shown stays false when
        // no dialog came up.
        FDialog = {};
        QTimer watcher;
        // The check runs from the event loop every 100 ms, so it needs no knowledge of when the
        // worker asks for the dialog. The restart it triggers is what the waiting worker needs to
        // go on.
        watcher.setInterval(100);
        connect(&watcher, &QTimer::timeout, this, [this] {
            if (!fWriteSetWait->isVisible())
                return;
            FDialog = {true, fWriteSetWait->FSeconds, fWriteSetWait->FMessage};
            FDevice->Restart();
        });
        watcher.start();
        // click() does nothing on a disabled button, and the frame then counts as idle at once. A
        // true result therefore does not prove that a worker ran; the tests check the status or
        // the state as well.
        Button(button)->click();
        const bool idle = WaitUntil(Idle, kMaxWaitMs);
        watcher.stop();
        return idle;
    }

    // A QVERIFY that fails in here marks the test as failed but returns from this helper only; the
    // calling test goes on with its next line.
    void ReadModem(TVariant variant, const TSimLineSettings &format, void (TForm1::*choose)())
    {
        ConnectModem(variant, format, choose);
        QVERIFY(ClickAndWait("bReadSetT47"));
    }

    // Waits for the status and not for Idle, because the signal test keeps running until
    // StopSignalTest or a failure ends it.
    bool StartSignalTest()
    {
        Button("bSignalDiagStartT47")->click();
        return WaitUntil([] { return Status() == QStringLiteral("Проверка сигнала..."); }, kMaxWaitMs);
    }

    bool StopSignalTest()
    {
        Button("bSignalDiagStopT47")->click();
        return WaitUntil(Idle, kMaxWaitMs);
    }

private slots:
    void initTestCase()
    {
        SetScale(0.1);
        // The scripted dialogs take the place of real message boxes, which would wait for a user,
        // and record each message. They have to be set before a test can cause one.
        FDialogs = std::make_unique<TScriptedUserDialogs>();
        CreateApplicationWindows();
        Form1->SetUserDialogs(FDialogs.get());
    }

    void cleanupTestCase()
    {
        // The windows go first, since Form1 holds a plain pointer to FDialogs. The scale goes
        // last, so that the teardown still runs with shortened times.
        DestroyApplicationWindows();
        FDevice.reset();
        FDialogs.reset();
        FScale.reset();
    }

    // The tests count messages from zero, so none may be left over from the test before.
    void init() { FDialogs->Messages.clear(); }

    void cleanup()
    {
        // Runs after failed tests too, where a worker may still be busy. The workers have to end
        // before the device they talk to is destroyed.
        QVERIFY(Form1->StopAllWorkers(kMaxWaitMs));
        FDevice.reset();
    }

    void frame_startsWithEverythingOff()
    {
        Form1->miD16Click();
        Form1->miEnforaClick();
        // isEnabledTo stops at the frame, so a frame or window that is itself disabled cannot make
        // this pass: something inside the frame has to be off.
        for (const char *name : {"pSetPortT47", "pOtherSetPortT47", "pSingalT47", "bWriteSetT47",
                                 "bSignalDiagStartT47", "bSignalDiagStopT47", "bClearIpT47"})
            QVERIFY2(!Widget(name)->isEnabledTo(Frame()), name);
        QCOMPARE(Choice("sDeviceT47")->itemText(0), QStringLiteral("Нажать для выбора прибора учета:"));
        QCOMPARE(Choice("sDeviceT47")->count(), DeviceCount);
        QCOMPARE(Choice("sSpeedT47")->count(), 10);
        QCOMPARE(Choice("sParityT47")->itemText(2), QStringLiteral("Even"));
        // The bar's maximum is also the divisor of the percentage shown: level 16 of 32 is 50%,
        // and one error of 7 is 14.29%.
        QCOMPARE(Bar("pbSignalLevelT47")->maximum(), 32);
        QCOMPARE(Bar("pbSignalErrorsT47")->maximum(), 7);
        QVERIFY(Edit("eImeiT47")->isReadOnly());
        QCOMPARE(Frame()->font().family(), QStringLiteral("Times New Roman"));
        QCOMPARE(Frame()->State(), int(msNothingRead));
        // A number that is not in the format table falls back to format 1.
        QCOMPARE(Frame()->FindFormat(9).FormatName, QStringLiteral("1"));
    }

    void buttons_doNothingBeforeARead_data()
    {
        QTest::addColumn<QByteArray>("slot");
        QTest::newRow("write") << QByteArray("bWriteSetT47Click");
        QTest::newRow("signal test") << QByteArray("bSignalDiagStartT47Click");
    }
    void buttons_doNothingBeforeARead()
    {
        QFETCH(QByteArray, slot);
        ConnectModem(TVariant::Enfora, {115200, 8, 'N', 1}, &TForm1::miEnforaClick);
        // Called as the handler itself: the button is off anyway.
        QVERIFY(QMetaObject::invokeMethod(Frame(), slot.constData()));
        // Gives a worker that was started by mistake time to send something before the checks that
        // nothing happened.
        QTest::qWait(100);
        QVERIFY(Frame()->IsIdle());
        QVERIFY(FDevice->Commands().isEmpty());
        // The device menu is locked while a worker runs, so an enabled menu is a further sign that
        // none was started.
        QVERIFY(Form1->findChild<QMenu *>(QStringLiteral("miDevice"))->isEnabled());
    }

    void modem_readShowsItsFormatWithoutWaitDialog()
    {
        // A pty carries the stop bits (not the data bits and the parity).
        ReadModem(TVariant::Enfora, {600, 8, 'N', 2}, &TForm1::miEnforaClick);
        QCOMPARE(Status(), kReadDone);
        QVERIFY(!FDialog.Shown);
        QCOMPARE(Choice("sDeviceT47")->currentIndex(), DeviceCount - 1);
        QCOMPARE(Choice("sSpeedT47")->currentText(), QStringLiteral("600"));
        QCOMPARE(Choice("sBitT47")->currentText(), QStringLiteral("8"));
        QCOMPARE(Choice("sParityT47")->currentText(), QStringLiteral("None"));
        QCOMPARE(Choice("sStopBitT47")->currentText(), QStringLiteral("2"));
        QCOMPARE(Edit("eImeiT47")->text(), QString::fromLatin1(FModel->SerialNumber()));
        for (const char *name : {"pSetPortT47", "pOtherSetPortT47", "pSingalT47", "bWriteSetT47",
                                 "bSignalDiagStartT47", "bReadSetT47"})
            QVERIFY2(Usable(name), name);
        QCOMPARE(Frame()->State(), int(msOtherNetwork));
    }

    // An unconfigured modem: the user picks a meter, and the write waits for
    // the modem's restart behind the dialog, then sets it up.
    void modem_notConfigured_meterChoiceThenWrite()
    {
        ConnectModem(TVariant::T47, {115200, 8, 'N', 1}, &TForm1::miT47Click);
        // An automatic speed is what the read reports as not configured. The model is changed
        // after the connection but before the first click, so the read already meets it.
        Modem().SetAutobaud(true);
        QVERIFY(ClickAndWait("bReadSetT47"));
        QCOMPARE(Status(), QStringLiteral("Модем не настроен"));
        QVERIFY(!Usable("bSignalDiagStartT47"));
        QVERIFY(!Usable("bWriteSetT47"));
        QVERIFY(Usable("sDeviceT47"));

        const int meter = 8; // СПТ-941: 2400 8N1
        // Setting the index from code does not emit activated, which a user's pick would; the
        // signal is therefore emitted by hand to run the frame's handler.
        Choice("sDeviceT47")->setCurrentIndex(meter);
        emit Choice("sDeviceT47")->activated(meter);
        QCOMPARE(Choice("sSpeedT47")->currentText(), QStringLiteral("2400"));
        QVERIFY(!Usable("pOtherSetPortT47"));
        QVERIFY(Usable("bWriteSetT47"));
        QVERIFY(Usable("bSignalDiagStartT47"));

        SetScale(0.02);
        const bool idle = ClickAndWait("bWriteSetT47");
        // The scale is put back before the result is checked, because a failed QVERIFY returns at
        // once and would leave 0.02 in force for the tests that follow.
        SetScale(0.1);
        QVERIFY(idle);
        QCOMPARE(Status(), kWriteDone);
        QVERIFY(FDialog.Shown);
        // The dialog shows the full 30 seconds although the test runs on a shortened scale.
        QCOMPARE(FDialog.Seconds, 30);
        // Asked of the modem and not of the frame: its line really went from 115200 to 2400.
        QCOMPARE(Modem().Format().Baud, 2400);
        QCOMPARE(Frame()->State(), int(msDefaultNetwork));
    }

    void firmware_readWaitsBehindTheSwitchMessage()
    {
        Connect(&TForm1::miAssv030FirmwareClick, std::make_shared<TSimAssv030Fw>());
        QVERIFY(ClickAndWait("bReadSetT47"));
        QCOMPARE(Status(), kReadDone);
        QVERIFY(FDialog.Shown);
        QCOMPARE(FDialog.Seconds, 60);
        QCOMPARE(FDialog.Message,
                 QStringLiteral("Переключите П1:1 в положение OFF и перезагрузите устройтсво!!!\r\n"
                                " Устройство загружается длительное время."));
        QCOMPARE(Edit("eImeiT47")->text(), QString::fromLatin1(FModel->SerialNumber()) + QStringLiteral(", ПО: 2.05"));
        QCOMPARE(Choice("sSpeedT47")->currentText(), QStringLiteral("9600"));
        QVERIFY(Usable("bWriteSetT47"));

        // The same helper clears FDialog first, so the check that no dialog was shown concerns the
        // write and not the read above.
        QVERIFY(ClickAndWait("bWriteSetT47"));
        QCOMPARE(Status(), kWriteDone);
        QVERIFY(!FDialog.Shown);
        // The messages were last cleared before the test, so a count of one also shows that the
        // read brought up no notice.
        QCOMPARE(FDialogs->Messages.size(), 1);
        QCOMPARE(FDialogs->Messages.last().Caption, QStringLiteral("Внимание"));
        QCOMPARE(FDialogs->Messages.last().Text,
                 QStringLiteral("Не забудьте установить переключатель П1:1 в положение ON"));
    }

    void firmware_otherAdapterIsRefusedWithANotice()
    {
        auto adapter = std::make_shared<TSimAssv030Fw>();
        // The serial number is all that differs from the adapter accepted in the previous test, so
        // the refusal must come from it.
        adapter->SetSerial("70012345");
        Connect(&TForm1::miAssv030FirmwareClick, adapter);
        QVERIFY(ClickAndWait("bReadSetT47"));
        QCOMPARE(Status(),
                 QStringLiteral("Ошибка чтения настроек: подключенное устройство не соответсвует выбранному"));
        QCOMPARE(FDialogs->Messages.size(), 1);
        QCOMPARE(FDialogs->Messages.last().Kind, TMessageKind::Information);
        QCOMPARE(FDialogs->Messages.last().Text, QStringLiteral("Попробуйте перезагрузить устройство."));
        QCOMPARE(Frame()->State(), int(msNothingRead));
        QVERIFY(!Usable("bWriteSetT47"));
        QVERIFY(Usable("bReadSetT47"));
    }

    void showSignal_textsBarsAndPicture_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("errors");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("levelText");
        QTest::addColumn<QString>("errorsText");
        QTest::addColumn<int>("picture");
        // 16 / 32 is 50.00% and 1 / 7 is 14.29%; with a real address the picture is 1.
        QTest::newRow("half level, one error") << 16 << 1 << "10.64.12.7" << Percent("50", "00")
                                               << Percent("14", "29") << 1;
        QTest::newRow("level 8, no errors") << 8 << 0 << "10.64.12.7" << Percent("25", "00") << Percent("0", "00")
                                            << 1;
        // 31 / 32 is 96.875%, rounded to 96.88%. An address of zeros counts as no address, so the
        // picture is 0 however strong the signal.
        QTest::newRow("no address yet") << 31 << 7 << "000.000.000.000" << Percent("96", "88")
                                        << Percent("100", "00") << 0;
        QTest::newRow("firmware role: no address") << 0 << 0 << "" << Percent("0", "00") << Percent("0", "00")
                                                   << 0;
    }
    void showSignal_textsBarsAndPicture()
    {
        QFETCH(int, level);
        QFETCH(int, errors);
        QFETCH(QString, address);
        QFETCH(QString, levelText);
        QFETCH(QString, errorsText);
        QFETCH(int, picture);
        TTestSignalData signal;
        signal.Operator = QStringLiteral("MTS RUS");
        signal.Level = level;
        signal.ReportedLevel = level;
        signal.Errors = errors;
        signal.IpAddress = address;
        // The measurement is handed to the frame directly, so the display is tested without a
        // worker or a modem taking part.
        Frame()->Reports().SignalMeasured(signal);
        QCOMPARE(Caption("lSignalLevelT47")->text(), QStringLiteral("Уровень сигнала:   ") + levelText);
        QCOMPARE(Caption("lSignalErrorsT47")->text(), QStringLiteral("Ошибки:   ") + errorsText);
        QCOMPARE(Caption("lOperatorT47")->text(), QStringLiteral("Оператор мобильной связи: MTS RUS"));
        QCOMPARE(Bar("pbSignalLevelT47")->value(), level);
        QCOMPARE(Bar("pbSignalErrorsT47")->value(), errors);
        QCOMPARE(Edit("eIpAddressT47")->text(), address);
        QCOMPARE(Frame()->RegistrationPicture(), picture);
    }

    void percentText_followsTheDecimalSeparator()
    {
        QCOMPARE(TFrameT47::PercentText(50, QLocale::c()), QStringLiteral("50.00%"));
        QCOMPARE(TFrameT47::PercentText(14.285714, QLocale(QLocale::Russian)), QStringLiteral("14,29%"));
        // The English locale would group thousands as "1,406.25"; the text must come without the
        // separator.
        QCOMPARE(TFrameT47::PercentText(1406.25, QLocale(QLocale::English)), QStringLiteral("1406.25%"));
    }

    // The test runs with only its stop button usable; the history starts
    // empty and shows a gap where the modem measured nothing.
    void signalTest_runsUntilStoppedWithItsHistory()
    {
        ReadModem(TVariant::Enfora, {600, 8, 'N', 1}, &TForm1::miEnforaClick);
        QCOMPARE(Status(), kReadDone);
        Modem().Signal().SetLevels({16, 99, 8});
        // Level 20 is -73 dBm. Were this point not dropped when the test starts, it would come
        // first in place of the -81 expected below.
        History()->AddMeasurement(20); // left from an earlier test
        QVERIFY(StartSignalTest());
        QVERIFY(WaitUntil([] { return History()->History().Points().size() >= 3; }, kMaxWaitMs));
        // A copy, so that measurements still coming in cannot change the points being compared.
        const std::deque<TSignalHistory::TPoint> points = History()->History().Points();
        // Each level step is 2 dB above -113: 16 gives -81 and 8 gives -97, while 99 means not
        // measured and leaves a point without a value.
        QCOMPARE(points.at(0).Dbm.value_or(0), -81);
        QVERIFY(!points.at(1).Dbm);
        QCOMPARE(points.at(2).Dbm.value_or(0), -97);
        QVERIFY(Usable("bSignalDiagStopT47"));
        for (const char *name : {"bSignalDiagStartT47", "bWriteSetT47", "bReadSetT47", "pSetPortT47",
                                 "bClearIpT47"})
            QVERIFY2(!Usable(name), name);
        QVERIFY(!Form1->findChild<QMenu *>(QStringLiteral("miDevice"))->isEnabled());

        QVERIFY(StopSignalTest());
        for (const char *name : {"bSignalDiagStartT47", "bWriteSetT47", "bReadSetT47", "pSetPortT47"})
            QVERIFY2(Usable(name), name);
        QVERIFY(!Usable("bSignalDiagStopT47"));
        QVERIFY(Form1->findChild<QMenu *>(QStringLiteral("miDevice"))->isEnabled());
        QVERIFY(!Form1->Link().IsPortOpen());

        // "Очистить" empties the IMEI with the address.
        QVERIFY(!Edit("eImeiT47")->text().isEmpty());
        Button("bClearIpT47")->click();
        QVERIFY(Edit("eImeiT47")->text().isEmpty());
        QVERIFY(Edit("eIpAddressT47")->text().isEmpty());
        // -1 stands for no picture at all, unlike the 0 shown for a measurement without an
        // address.
        QCOMPARE(Frame()->RegistrationPicture(), -1);
    }

    void signalTest_deviceVanishing_leavesTheFrameUsable()
    {
        ReadModem(TVariant::Enfora, {600, 8, 'N', 1}, &TForm1::miEnforaClick);
        QVERIFY(StartSignalTest());
        // Waiting for a first point makes sure the device vanishes from a test that is already
        // measuring, not from one still starting.
        QVERIFY(WaitUntil([] { return !History()->History().Points().empty(); }, kMaxWaitMs));
        FDevice->HangUp();
        QVERIFY(WaitUntil(Idle, kMaxWaitMs));
        QVERIFY(Status().startsWith(QStringLiteral("не удалось прочитать")));
        // The buttons must end up as after an ordinary stop, so the user can start again without
        // choosing the device anew.
        QVERIFY(Usable("bSignalDiagStartT47"));
        QVERIFY(Usable("bReadSetT47"));
        QVERIFY(!Usable("bSignalDiagStopT47"));
        QVERIFY(!Form1->Link().IsPortOpen());
    }

    void modem_silentAtEveryFormat_leavesTheFrameReadable()
    {
        // A silent modem makes the search wait out its time-out at format after format until the
        // list is exhausted, hence a shorter scale than usual.
        SetScale(0.05);
        ConnectModem(TVariant::Enfora, {600, 8, 'N', 1}, &TForm1::miEnforaClick);
        FDevice->SetFault(TFault::Silence);
        const bool idle = ClickAndWait("bReadSetT47");
        SetScale(0.1);
        QVERIFY(idle);
        QCOMPARE(Status(), QStringLiteral("Не удалось определить настройки"));
        QVERIFY(!Usable("pSetPortT47"));
        QVERIFY(!Usable("bWriteSetT47"));
        QVERIFY(Usable("bReadSetT47"));
        // The port menu has to be free again, since another port is what the user may want to try
        // next.
        QVERIFY(Form1->findChild<QMenu *>(QStringLiteral("miComPort"))->isEnabled());
        QVERIFY(!Form1->Link().IsPortOpen());
    }

    // Closing the window during the search does not wait for all formats.
    void modem_searchEndsWhenTheWindowCloses()
    {
        ConnectModem(TVariant::Enfora, {600, 8, 'N', 1}, &TForm1::miEnforaClick);
        FDevice->SetFault(TFault::Silence);
        Button("bReadSetT47")->click();
        // Ten queries show that the search is well under way, with most of its formats still to
        // come.
        QVERIFY(WaitUntil([this] { return FDevice->Commands().size() >= 10; }, kMaxWaitMs));
        // The bound of 3 s is far below kMaxWaitMs: the stop has to break into the search, not
        // wait for its end.
        QVERIFY(Form1->StopAllWorkers(3000));
        QCOMPARE(Status(), QString::fromUtf8(LinkStatus::WaitStopped));
        QVERIFY(Idle());
    }
};

// The frame is made of real widgets, so this test needs the full application object, where the
// exchange log test does with QTEST_GUILESS_MAIN.
QTEST_MAIN(TestT47Frame)
#include "tst_t47_frame.moc"
