// The T58 settings frame driven through the real main window against the
// simulated controllers: looks, the write button, model rules, a read-edit-
// write round, the reboot wait dialog and the network settings files.
#include "app/application.h"
#include "app/main.h"
#include "app/write_set_wait_unit.h"
#include "support/scripted_user_dialogs.h"
#include "devices/t58/frame_t58.h"
#include "link/meter_catalogue.h"
#include "link/secret_table.h"
#include "sim/sim_t58.h"
#include "support/frame_test_support.h"
#include "support/test_support.h"
#include "support/test_files.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>
#include <memory>

using sim::TSimDevice;
using sim::TSimT58;
using TVariant = sim::TSimT58::TVariant;

namespace {
const int kMaxWaitMs = 20000;
const QString kReadDone = QString::fromUtf8(LinkStatus::ReadDone);
const QString kWriteDone = QString::fromUtf8(LinkStatus::WriteDone);
const QString kSection = QStringLiteral("[Network setting T58]");

TFrameT58 *Frame() { return Form1->FrameOf<TFrameT58>(); }
template <typename T> T *Control(const char *name) { return FindControl<T>(Frame(), name); }
QLineEdit *Edit(const char *name) { return Control<QLineEdit>(name); }
QLabel *Caption(const char *name) { return Control<QLabel>(name); }
QComboBox *Choice(const char *name) { return Control<QComboBox>(name); }
QCheckBox *Box(const char *name) { return Control<QCheckBox>(name); }
QPushButton *Button(const char *name) { return Control<QPushButton>(name); }
QString Status() { return Form1->Link().StatusText(); }

// The control's own setting (its panels may be off while it is on).
bool IsOn(const QWidget *control)
{
    // isEnabledTo looks at explicit disabling from the control upwards and stops short of the
    // frame, so a frame that is off as a whole does not make its controls count as off.
    return control->isEnabledTo(Frame());
}
} // namespace

class TT58FrameTest : public TFrameTestFixture
{
    Q_OBJECT

private:
    // Chooses the controller in the device menu (from another device, so the
    // frame is reset), connects to a fresh simulated device and, if asked,
    // reads it.
    void Connect(TVariant variant, const QByteArray &firmware = {})
    {
        // The model is shared with the device and kept here as well, so that a test can set values
        // before a read and look at stored ones after a write.
        FModel = std::make_shared<TSimT58>(variant);
        if (!firmware.isEmpty())
            FModel->SetFirmware(firmware);
        FDevice = std::make_unique<TSimDevice>(FModel);
        Form1->miEnforaClick();
        switch (variant) {
        case TVariant::T58: Form1->miT58Click(); break;
        case TVariant::E29: Form1->miE29Click(); break;
        // The T58Lite and the T58L come in through the same menu entry.
        default: Form1->miT58LiteClick(); break;
        }
        // The port is set on the link directly, past the port menu, so the frame has to be told to
        // bring its link controls up to date.
        Form1->Link().PortName = FDevice->PortPath();
        Frame()->EnableLinkControls();
    }

    // The read click returns when the reboot wait dialog closes; the device
    // is restarted meanwhile until the reader has taken the banner.
    bool Read()
    {
        ClickReadRestarting(Button("bReadSetT58"), *FDevice);
        // The frame is free again once the reader has left its busy state.
        const auto pT58 = Control<QWidget>("pT58");
        // There are two ways out of the wait. A successful reader stays in its link watch, so the
        // done status and an enabled panel end it; a reader that failed leaves its slot empty. The
        // status check afterwards tells the two apart, and a failure need not use up the whole
        // time limit.
        return WaitUntil([&] {
            return (Status() == kReadDone && pT58->isEnabled()) || Frame()->ReadWorker().IsEmpty();
        }, kMaxWaitMs)
            && Status() == kReadDone;
    }

    void ConnectAndRead(TVariant variant, const QByteArray &firmware = {})
    {
        Connect(variant, firmware);
        QVERIFY2(Read(), qPrintable(Status()));
    }

    bool Write()
    {
        Button("bWriteSetT58")->click();
        // True means that the write has ended, not that it has succeeded: a status beginning with
        // "При записи" ends the wait too, so callers compare Status() with kWriteDone. The second
        // wait is there because the status can appear before the frame is free again.
        return WaitUntil([] { return Status() == kWriteDone
                                  || Status().startsWith(QStringLiteral("При записи")); },
                         kMaxWaitMs)
            && WaitUntil([] { return Control<QWidget>("pT58")->isEnabled(); }, kMaxWaitMs);
    }

    // Saves the frame's network settings into `path` through the popup item.
    void Save(const QString &path)
    {
        // The answer is queued before the handler runs, because the handler asks for the path
        // before it returns.
        FDialogs->FileAnswers << path;
        Frame()->miSaveNetworkSetT58Click();
    }
    void Load(const QString &path)
    {
        FDialogs->FileAnswers << path;
        Frame()->miLoadNetworkSetT58Click();
    }

    // Runs `call` while the device holds an exchange, with real timings,
    // and returns how long it took. Should the device still hold it after
    // 10 s, hanging the device up ends it.
    qint64 TimeHeld(const std::function<void()> &call)
    {
        QTimer rescue;
        rescue.setSingleShot(true);
        connect(&rescue, &QTimer::timeout, this, [this] { FDevice->HangUp(); });
        rescue.start(10000);
        QElapsedTimer clock;
        clock.start();
        call();
        const qint64 took = clock.elapsed();
        rescue.stop();
        TTimeScale::SetFactorForTesting(0.1);
        return took;
    }

    std::shared_ptr<TSimT58> FModel;
    // Held by the fixture so that the pty outlives Connect; cleanup() lets go of it after the
    // reader has stopped.
    std::unique_ptr<TSimDevice> FDevice;

private slots:
    void initTestCase() { OpenWindows(); }

    void cleanupTestCase()
    {
        CloseWindows();
        FDevice.reset();
    }

    // Tests count messages from zero, so the dialogs recorded by the test before have to be
    // cleared.
    void init() { ForgetDialogs(); }

    void cleanup()
    {
        // Ends the link watch before the device goes away.
        Frame()->StopReadWorker();
        FDevice.reset();
    }

    // Every setting of the family's table is shown by a control of its kind
    // and, where it marks changes, a caption; a row naming no control of
    // the frame would leave the setting unseen.
    void settingsTable_namesTheFramesControls()
    {
        for (const TSettingT58 &setting : SettingsT58()) {
            QWidget *control = Frame()->findChild<QWidget *>(QLatin1String(setting.Control));
            QVERIFY2(control, setting.Name);
            switch (setting.Kind) {
            case TSettingKind::Choice: QVERIFY2(qobject_cast<QComboBox *>(control), setting.Name); break;
            case TSettingKind::Check: QVERIFY2(qobject_cast<QCheckBox *>(control), setting.Name); break;
            default: QVERIFY2(qobject_cast<QLineEdit *>(control), setting.Name); break;
            }
            if (setting.Caption)
                QVERIFY2(Frame()->findChild<QLabel *>(QLatin1String(setting.Caption)), setting.Name);
            QCOMPARE(setting.Caption != nullptr, setting.Changed != nullptr);
        }
    }

    // A secret of the table is one the settings files, the registry and the
    // exchange log blank too, and only such.
    void settingsTable_secretsAreBlankedEverywhere()
    {
        for (const TSettingT58 &setting : SettingsT58()) {
            QCOMPARE(TSecretTable::IsSecretKey(QLatin1String(setting.Name)), setting.Secret);
            if (setting.Set)
                QCOMPARE(TSecretTable::Covers(QLatin1String(setting.Set)), setting.Secret);
        }
    }

    void perModelLook_followsTheChosenController()
    {
        struct TLook
        {
            // The menu handler as a member pointer, so that one loop can choose the controllers in
            // turn.
            void (TForm1::*Choose)();
            QString Port1, Port2;
            bool SecondPort;
            QStringList Modes, ActivePorts;
        };
        // The position in this list is also the value sent to the device: index 3, "модем",
        // becomes device mode "3" in the modem test below.
        const QStringList four = {"ortanNet", "клиент", "сервер", "модем"};
        // The T58Lite row still names a caption for the second port, though that port is hidden,
        // and its list of active ports is empty.
        const TLook looks[] = {
            {&TForm1::miT58Click, "Настройки 1-го порта:", "Настройки 2-го порта:", true, four, {"1", "2"}},
            {&TForm1::miT58LiteClick, "Настройки порта:", "Настройки 2-го порта:", false, four, {}},
            {&TForm1::miE29Click, "Настройки порта RS232:", "Настройки порта RS485:", true,
             {"ortanNet", "клиент", "сервер"}, {"RS232", "RS485"}},
        };
        // Starts from another device, as Connect does, so that the first row is a change of device
        // too.
        Form1->miEnforaClick();
        for (const TLook &look : looks) {
            (Form1->*look.Choose)();
            QVERIFY(!Frame()->isHidden());
            QCOMPARE(Caption("lSetPort1T58")->text(), look.Port1);
            QCOMPARE(Caption("lSetPort2T58")->text(), look.Port2);
            // isHidden asks for the widget's own state. isVisible would also be false when a
            // parent is not shown.
            QCOMPARE(!Caption("lSetPort2T58")->isHidden(), look.SecondPort);
            QCOMPARE(!Control<QWidget>("pSetPort2T58")->isHidden(), look.SecondPort);
            QCOMPARE(Items(Choice("cbDevmodeT58")), look.Modes);
            QCOMPARE(Items(Choice("cbActiveportT58")), look.ActivePorts);
            // Before a read nothing is known of the device, so the lists have no selection rather
            // than a default that could be taken for its setting.
            QCOMPARE(Choice("cbDevmodeT58")->currentIndex(), -1);
            QCOMPARE(Choice("cbActiveportT58")->currentIndex(), -1);
            for (const char *name : {"sSpeed1T58", "sBit1T58", "sStopBit1T58", "sParity1T58",
                                     "sSpeed2T58", "sBit2T58", "sStopBit2T58", "sParity2T58"})
                QVERIFY2(!IsOn(Choice(name)), name);
            QVERIFY(!IsOn(Control<QWidget>("pNetworkSetT58")));
            QVERIFY(!IsOn(Control<QWidget>("pSetAllPortsT58")));
            QVERIFY(!Button("bWriteSetT58")->isEnabled());
        }
        // Meter lists: the prompt, then the catalogue, the custom entry last.
        QCOMPARE(Choice("sDevice1T58")->itemText(0), QStringLiteral("Нажать для выбора прибора учета:"));
        QCOMPARE(Choice("sDevice2T58")->itemText(0), QStringLiteral("Нажмите для выбора прибора учета:"));
        // DeviceCount includes the prompt at index 0 and the custom entry, so the custom entry
        // sits at index DeviceCount - 1.
        QCOMPARE(Choice("sDevice1T58")->count(), DeviceCount);
        QCOMPARE(Edit("ePasswordT58")->echoMode(), QLineEdit::Password);
        QCOMPARE(Edit("eSmspinT58")->echoMode(), QLineEdit::Password);
        QCOMPARE(Edit("eSimpinT58")->echoMode(), QLineEdit::Password);
    }

    void read_showsTheDeviceWithoutChangeMarks()
    {
        ConnectAndRead(TVariant::T58);
        QCOMPARE(Edit("eApnT58")->text(), QStringLiteral("internet"));
        QCOMPARE(Edit("eServer1T58")->text(), QStringLiteral("10.0.0.1"));
        QCOMPARE(Edit("eImeiT58")->text(), QString::fromLatin1(FModel->SerialNumber()));
        QCOMPARE(Choice("cbDevmodeT58")->currentText(), QStringLiteral("клиент"));
        QCOMPARE(Choice("cbActiveportT58")->currentText(), QStringLiteral("1"));
        QCOMPARE(Choice("sDevice1T58")->currentIndex(), 1);
        QCOMPARE(Choice("sDevice2T58")->currentIndex(), 8);
        QVERIFY(Control<QWidget>("pNetworkSetT58")->isEnabled());
        QVERIFY(Control<QWidget>("pSetAllPortsT58")->isEnabled());
        QVERIFY(!Button("bWriteSetT58")->isEnabled());
        for (QLabel *caption : Frame()->findChildren<QLabel *>())
            QVERIFY2(!LooksChanged(caption), qPrintable(caption->objectName()));
        QVERIFY(!Frame()->ChangeSet().Any());
    }

    // The form's length limits bound typing only; a longer value from the
    // device is shown whole and is no change.
    void read_keepsValuesLongerThanTheTypingLimit()
    {
        // Connects without reading, because the long values have to be in the model before the
        // frame reads them.
        Connect(TVariant::T58);
        const QByteArray server = "telemetry-gateway.example-utility.ru";
        const QByteArray login = "metering-gprs-login-of-forty-chars-12345";
        FModel->SetValue("SERVER1", server);
        FModel->SetValue("LOGIN", login);
        QVERIFY2(Read(), qPrintable(Status()));
        // QLineEdit's own maxLength also cuts text set from code. A cut value would differ from
        // the one read and count as a change.
        QCOMPARE(Edit("eServer1T58")->text(), QString::fromLatin1(server));
        QCOMPARE(Edit("eLoginT58")->text(), QString::fromLatin1(login));
        QVERIFY(!LooksChanged(Caption("lServer1T58")));
        QVERIFY(!LooksChanged(Caption("lLoginT58")));
        QVERIFY(!Frame()->ChangeSet().Any());

        QLineEdit *typed = Edit("eApnT58");
        typed->clear();
        // Typed key by key, 140 characters leave the first 128 in the field.
        QTest::keyClicks(typed, QString(140, QLatin1Char('a')));
        QCOMPARE(typed->text().size(), 128);
    }

    // The rules themselves are tested without a frame (tst_setting_rules);
    // one row an edit shows which rule it follows.
    void textEdit_marksChangesAndInvalidValues_data()
    {
        QTest::addColumn<QString>("edit");
        // The caption needs a column of its own, as its name does not always follow from the
        // edit's: "eCTimeountT58" goes with "lCTimeoutT58".
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("changed");
        // Changed compares with the value read, invalid with the field's own rule. The write
        // button needs the first without the second.
        QTest::addColumn<bool>("invalid");
        QTest::newRow("apn other") << "eApnT58" << "lApnT58" << "m2m" << true << false;
        // The value read is set again, and the caption must look unchanged: what counts is the
        // difference from the record, not that the field was touched.
        QTest::newRow("apn as read") << "eApnT58" << "lApnT58" << "internet" << false << false;
        QTest::newRow("apn empty") << "eApnT58" << "lApnT58" << "" << true << true;
        QTest::newRow("server empty") << "eServer1T58" << "lServer1T58" << "" << true << true;
        QTest::newRow("login empty is fine") << "eLoginT58" << "lLoginT58" << "" << true << false;
        QTest::newRow("keepalive 0") << "eKeepaliveT58" << "lKeepaliveT58" << "0" << true << false;
        // 65536 is one more than an unsigned 16-bit number can hold. At the lower end the fields
        // differ: keep-alive takes 0, while the time-out and the TCP port refuse it.
        QTest::newRow("keepalive 65536") << "eKeepaliveT58" << "lKeepaliveT58" << "65536" << true << true;
        QTest::newRow("timeout 0") << "eCTimeountT58" << "lCTimeoutT58" << "0" << true << true;
        QTest::newRow("tcp port 0") << "eTCPportT58" << "lTCPportT58" << "0" << true << true;
    }

    void textEdit_marksChangesAndInvalidValues()
    {
        QFETCH(QString, edit);
        QFETCH(QString, caption);
        QFETCH(QString, text);
        QFETCH(bool, changed);
        QFETCH(bool, invalid);
        ConnectAndRead(TVariant::T58);
        QLineEdit *field = Edit(qPrintable(edit));
        field->setText(text);
        QCOMPARE(LooksChanged(Caption(qPrintable(caption))), changed);
        QCOMPARE(LooksInvalid(field), invalid);
        QCOMPARE(Frame()->CanWrite(), changed && !invalid);
        QCOMPARE(Button("bWriteSetT58")->isEnabled(), changed && !invalid);
        // A value out of range shows in the look of the field alone. A box appears for text that
        // is not a number, as in the test of "3O" below.
        QVERIFY(FDialogs->Messages.isEmpty());
    }

    void writeButton_staysOffWhileAnythingIsInvalidOrAMeterIsUnchosen()
    {
        ConnectAndRead(TVariant::T58);
        QPushButton *write = Button("bWriteSetT58");
        Edit("eApnT58")->clear();
        Edit("eKeepaliveT58")->setText("65536");
        Edit("eLoginT58")->setText("user");
        QVERIFY(!write->isEnabled());
        // The two bad fields are repaired one at a time: with the APN good again, the keep-alive
        // of 65536 has to hold the button off by itself.
        Edit("eApnT58")->setText("m2m");
        QVERIFY(!write->isEnabled());
        Edit("eKeepaliveT58")->setText("120");
        QVERIFY(write->isEnabled());
        // A T58 needs a meter on both ports.
        Choice("sDevice2T58")->setCurrentIndex(0);
        // Index 0 is the prompt, that is, no meter chosen. It blocks the write although the text
        // fields are valid and changed.
        QVERIFY(!write->isEnabled());
        Choice("sDevice2T58")->setCurrentIndex(8);
        QVERIFY(write->isEnabled());
        // Typing the read values back leaves nothing to write.
        Edit("eApnT58")->setText("internet");
        // The login has to go back as well: a single field that still differs from the read values
        // would keep the button on.
        Edit("eKeepaliveT58")->setText("60");
        Edit("eLoginT58")->setText("gdata");
        QVERIFY(!write->isEnabled());
        QVERIFY(!LooksChanged(Caption("lApnT58")));
    }

    // The user is told, and the value is invalid too: a write button left on
    // would send "AT$CTIMEOUT=3O".
    void nonNumericValue_isReportedMarkedInvalidAndLeavesTheRestAlone()
    {
        ConnectAndRead(TVariant::T58);
        Edit("eApnT58")->setText("m2m");
        QVERIFY(Button("bWriteSetT58")->isEnabled());
        // The second character is the letter O, not a zero. setText goes past the key filters, so
        // such a text can reach the field here.
        Edit("eCTimeountT58")->setText("3O");
        QCOMPARE(FDialogs->Messages.size(), 1);
        QCOMPARE(FDialogs->Messages.at(0).Caption, QStringLiteral("Ошибка"));
        QVERIFY(FDialogs->Messages.at(0).Text.contains("3O"));
        QVERIFY(LooksInvalid(Edit("eCTimeountT58")));
        QVERIFY(!Button("bWriteSetT58")->isEnabled());
        // The error must not disturb the edit made before it: the APN keeps its text and its
        // change mark.
        QVERIFY(LooksChanged(Caption("lApnT58")));
        QCOMPARE(Edit("eApnT58")->text(), QStringLiteral("m2m"));
    }

    void keyFilters_dropRefusedKeys()
    {
        ConnectAndRead(TVariant::T58);
        QLineEdit *apn = Edit("eApnT58");
        apn->clear();
        apn->setFocus();
        // The comma and the blank are dropped and the rest stays, so "a.B-1, " leaves "a.B-1".
        QTest::keyClicks(apn, QStringLiteral("a.B-1, "));
        // QTest types Latin-1 only; a Cyrillic key arrives as its text.
        QKeyEvent cyrillic(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("ж"));
        // sendEvent delivers the key before it returns, so the text can be compared straight away.
        QApplication::sendEvent(apn, &cyrillic);
        QCOMPARE(apn->text(), QStringLiteral("a.B-1"));
        QLineEdit *keepalive = Edit("eKeepaliveT58");
        keepalive->clear();
        // Of "1a2-" the letter and the minus sign are refused, which leaves "12".
        QTest::keyClicks(keepalive, QStringLiteral("1a2-"));
        QCOMPARE(keepalive->text(), QStringLiteral("12"));
    }

    void pins_changeAndValidity_data()
    {
        QTest::addColumn<bool>("check");
        QTest::addColumn<QString>("pin");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<bool>("invalid");
        // What the frame would send for the PIN; it stays empty while there is no PIN to send or
        // no change.
        QTest::addColumn<QString>("pending");
        // The simulated device reports both PINs off. The PIN rule itself is
        // tested without a frame (tst_setting_rules).
        QTest::newRow("switched on without pin") << true << "" << true << true << "";
        QTest::newRow("good pin") << true << "1234" << true << false << "1234";
        // With the box off, as the device reports it, a typed PIN has no effect: no mark, no
        // invalid look and nothing pending.
        QTest::newRow("pin typed while off") << false << "1234" << false << false << "";
    }

    void pins_changeAndValidity()
    {
        QFETCH(bool, check);
        QFETCH(QString, pin);
        QFETCH(bool, changed);
        QFETCH(bool, invalid);
        QFETCH(QString, pending);
        ConnectAndRead(TVariant::T58);
        for (const auto &[box, edit, caption] :
             {std::tuple{"cbOnOffSmspinT58", "eSmspinT58", "lSmspinT58"},
              std::tuple{"cbOnOffSimpinT58", "eSimpinT58", "lSimpinT58"}}) {
            // Clears the marks that the previous PIN left, so that the second pass starts like the
            // first.
            Frame()->ResetChangeMarks();
            Box(box)->setChecked(check);
            Edit(edit)->setText(pin);
            QCOMPARE(LooksChanged(Caption(caption)), changed);
            QCOMPARE(LooksInvalid(Edit(edit)), invalid);
            // Puts this PIN back to the state read, box off and field empty, so that it has no
            // part in the checks of the other one.
            Box(box)->setChecked(false);
            Edit(edit)->clear();
        }
        // After the loop both PINs are off again. Setting the SMS PIN alone makes the change flag
        // and the write button depend on it and nothing else.
        Box("cbOnOffSmspinT58")->setChecked(check);
        Edit("eSmspinT58")->setText(pin);
        QCOMPARE(Frame()->PendingSettings().SmsPin, pending);
        QCOMPARE(Frame()->ChangeSet().SmsPin, changed);
        QCOMPARE(Button("bWriteSetT58")->isEnabled(), changed && !invalid);
    }

    void pinEnabledOnDevice_uncheckingSwitchesItOff()
    {
        Connect(TVariant::T58);
        // The device reports whether the PIN is on, not its digits, so "1" here leads to a ticked
        // box.
        FModel->SetValue("SIMPIN", "1");
        QVERIFY(Read());
        QVERIFY(Box("cbOnOffSimpinT58")->isChecked());
        Box("cbOnOffSimpinT58")->setChecked(false);
        QVERIFY(LooksChanged(Caption("lSimpinT58")));
        // Switching off needs no digits: "0" is sent in place of a PIN, and the change can be
        // written with the PIN field empty.
        QCOMPARE(Frame()->PendingSettings().SimPin, QStringLiteral("0"));
        QVERIFY(Button("bWriteSetT58")->isEnabled());
    }

    void modemMode_disablesNetworkSettingsAndPorts_clientRestoresThem()
    {
        ConnectAndRead(TVariant::T58);
        QComboBox *mode = Choice("cbDevmodeT58");
        mode->setCurrentIndex(3);
        for (const char *name : {"eApnT58", "eServer1T58", "eLoginT58", "ePasswordT58", "eTCPportT58",
                                 "eKeepaliveT58", "eCTimeountT58", "eWpwrupT58", "eInittimeT58",
                                 "ePwrdntimeT58", "cbActiveportT58", "cbOnOffSimpinT58", "eSimpinT58",
                                 "cbOnOffSmspinT58", "eSmspinT58", "cbOnOffMonitorT58"})
            QVERIFY2(!IsOn(Control<QWidget>(name)), name);
        // The active port loses its selection as well as being disabled, so no port appears chosen
        // in a mode that does not use one.
        QCOMPARE(Choice("cbActiveportT58")->currentIndex(), -1);
        QVERIFY(!IsOn(Control<QWidget>("pSetPort1T58")));
        QVERIFY(!IsOn(Control<QWidget>("pSetPort2T58")));
        QVERIFY(LooksChanged(Caption("lDevmodeT58")));
        QCOMPARE(Frame()->PendingSettings().DevMode, QStringLiteral("3"));
        QVERIFY(Button("bWriteSetT58")->isEnabled());

        mode->setCurrentIndex(2);
        // Leaving the modem mode brings back the active port that was read, "1", without the user
        // choosing it again.
        QCOMPARE(Choice("cbActiveportT58")->currentText(), QStringLiteral("1"));
        QVERIFY(IsOn(Choice("cbActiveportT58")));
        QVERIFY(IsOn(Edit("eApnT58")));
        QVERIFY(IsOn(Edit("eTCPportT58")));
        QVERIFY(IsOn(Control<QWidget>("pSetPort1T58")));
        // The port panels follow the active port: with "1" the first is open and the second
        // closed, and with "2", just below, the other way round.
        QVERIFY(!IsOn(Control<QWidget>("pSetPort2T58")));
        // The second port as the active one is a change of its own.
        Choice("cbActiveportT58")->setCurrentIndex(1);
        QVERIFY(LooksChanged(Caption("lActiveportT58")));
        QCOMPARE(Frame()->PendingSettings().ActPort, QStringLiteral("2"));
        QVERIFY(!IsOn(Control<QWidget>("pSetPort1T58")));
        QVERIFY(IsOn(Control<QWidget>("pSetPort2T58")));
        // ortanNet has no active port.
        mode->setCurrentIndex(0);
        QCOMPARE(Choice("cbActiveportT58")->currentIndex(), -1);
        QVERIFY(!IsOn(Choice("cbActiveportT58")));
        // The mark set for port 2 above has to go too: with nothing selected there is no active
        // port to write.
        QVERIFY(!LooksChanged(Caption("lActiveportT58")));
    }

    void modelRules_followTypeAndFirmware_data()
    {
        // The variant is passed as an int and cast back in the test, which saves declaring the
        // enum to the meta-type system.
        QTest::addColumn<int>("variant");
        QTest::addColumn<QByteArray>("firmware");
        QTest::addColumn<QStringList>("on");
        QTest::addColumn<QStringList>("off");
        // In the rows below + binds tighter than <<, so these names join the list to their left
        // before it goes into its column.
        const QStringList times = {"eWpwrupT58", "eInittimeT58", "ePwrdntimeT58"};
        QTest::newRow("T58 reference firmware")
            << int(TVariant::T58) << QByteArray("5.3.4724.26034") << QStringList{"eApnT58", "eServer1T58"}
            << QStringList{"cbDevmodeT58", "eCTimeountT58", "eTCPportT58", "cbActiveportT58",
                           "cbOnOffSmspinT58", "eSmspinT58", "cbOnOffSimpinT58", "eSimpinT58",
                           "cbOnOffMonitorT58"} + times;
        // The last number is one higher than in the row above, 26035 against 26034, so the two
        // rows hold the border between the firmware versions on both sides. Across it the mode,
        // the time-out, the TCP port, the active port and both PINs open up, while the monitor box
        // and the three times stay off.
        QTest::newRow("T58 newer firmware")
            << int(TVariant::T58) << QByteArray("5.3.4724.26035")
            << QStringList{"cbDevmodeT58", "eCTimeountT58", "eTCPportT58", "cbActiveportT58",
                           "cbOnOffSmspinT58", "eSmspinT58", "cbOnOffSimpinT58", "eSimpinT58"}
            << QStringList{"cbOnOffMonitorT58"} + times;
        QTest::newRow("T58Lite reference firmware")
            << int(TVariant::T58Lite) << QByteArray("1.5.552.2922")
            << QStringList{"cbDevmodeT58", "eCTimeountT58", "eTCPportT58", "cbOnOffSmspinT58", "eSmspinT58"}
            << QStringList{"cbActiveportT58", "cbOnOffSimpinT58", "eSimpinT58", "cbOnOffMonitorT58"} + times;
        QTest::newRow("T58L newer variant")
            << int(TVariant::T58L) << QByteArray("1.2.232.1221") << QStringList{"eTCPportT58"}
            << QStringList{"cbDevmodeT58", "eCTimeountT58", "cbActiveportT58", "cbOnOffSmspinT58",
                           "cbOnOffSimpinT58", "cbOnOffMonitorT58"} + times;
        // The empty firmware makes Connect leave the model's own one in place.
        QTest::newRow("E29")
            << int(TVariant::E29) << QByteArray()
            << QStringList{"cbDevmodeT58", "eCTimeountT58", "eTCPportT58", "cbActiveportT58",
                           "cbOnOffSmspinT58", "cbOnOffSimpinT58", "cbOnOffMonitorT58"} + times
            << QStringList{};
    }

    void modelRules_followTypeAndFirmware()
    {
        QFETCH(int, variant);
        QFETCH(QByteArray, firmware);
        QFETCH(QStringList, on);
        QFETCH(QStringList, off);
        ConnectAndRead(TVariant(variant), firmware);
        for (const QString &name : on)
            QVERIFY2(IsOn(Control<QWidget>(qPrintable(name))), qPrintable(name));
        for (const QString &name : off)
            QVERIFY2(!IsOn(Control<QWidget>(qPrintable(name))), qPrintable(name));
    }

    // The reference firmware cannot tell whether the SMS PIN is on;
    // switching it on needs a PIN.
    void smsPinUnknown_onTheT58Lite_switchingOnNeedsAPin()
    {
        ConnectAndRead(TVariant::T58Lite, "1.5.552.2922");
        // An unknown state is shown as off, so ticking the box is what counts as the change.
        QVERIFY(!Box("cbOnOffSmspinT58")->isChecked());
        Box("cbOnOffSmspinT58")->setChecked(true);
        QVERIFY(LooksChanged(Caption("lSmspinT58")));
        QVERIFY(LooksInvalid(Edit("eSmspinT58")));
        Edit("eSmspinT58")->setText("4321");
        QVERIFY(!LooksInvalid(Edit("eSmspinT58")));
        QVERIFY(Button("bWriteSetT58")->isEnabled());
    }

    // The newer T58L keeps its TCP port in the profile slot of port 1: a
    // port change keeps no profile.
    void tcpPortInTheProfileSlot_ofTheNewerT58L_keepsNoPendingProfile()
    {
        ConnectAndRead(TVariant::T58L, "1.2.232.1221");
        QCOMPARE(Edit("eTCPportT58")->text(), QStringLiteral("6502"));
        // The slot holds a TCP port and not a meter number, so the list falls to its last entry,
        // the custom one, whose line settings can be edited.
        QCOMPARE(Choice("sDevice1T58")->currentIndex(), Choice("sDevice1T58")->count() - 1);
        QVERIFY(IsOn(Choice("sSpeed1T58")));
        Choice("sSpeed1T58")->setCurrentIndex(6);
        QVERIFY(LooksChanged(Caption("lSetPort1T58")));
        // -1 stands for no profile to send. Sending one would overwrite the slot that holds the
        // TCP port.
        QCOMPARE(Frame()->PendingSettings().Profile1, -1);
    }

    void meterChoice_catalogueAndCustomEntry()
    {
        ConnectAndRead(TVariant::T58);
        QComboBox *meter = Choice("sDevice1T58");
        meter->setCurrentIndex(8);
        QVERIFY(LooksChanged(Caption("lSetPort1T58")));
        QCOMPARE(Frame()->PendingSettings().Profile1, 8);
        // A catalogue meter brings its own speed, 2400 for entry 8, and locks the choice.
        QCOMPARE(Choice("sSpeed1T58")->currentText(), QStringLiteral("2400"));
        QVERIFY(!IsOn(Choice("sSpeed1T58")));
        // The custom entry shows what the device runs and opens the choices.
        meter->setCurrentIndex(meter->count() - 1);
        QCOMPARE(Choice("sSpeed1T58")->currentText(), QStringLiteral("9600"));
        QVERIFY(IsOn(Choice("sSpeed1T58")));
        QVERIFY(LooksChanged(Caption("lSetPort1T58")));
        meter->setCurrentIndex(1);
        QVERIFY(!LooksChanged(Caption("lSetPort1T58")));
        // Entry 1 is the one read, so going back to it takes away the pending profile together
        // with the mark.
        QCOMPARE(Frame()->PendingSettings().Profile1, -1);
        QVERIFY(!Button("bWriteSetT58")->isEnabled());
    }

    void readEditWrite_sendsTheChangesThenSave()
    {
        ConnectAndRead(TVariant::T58);
        QComboBox *meter = Choice("sDevice2T58");
        meter->setCurrentIndex(meter->count() - 1);
        // Index 6 of the speed list is 19200, as the expected AT$PORT2 command shows.
        Choice("sSpeed2T58")->setCurrentIndex(6);
        Edit("eApnT58")->setText("m2m.ru");
        Edit("eKeepaliveT58")->setText("120");
        Choice("cbDevmodeT58")->setCurrentIndex(2);
        Edit("eServer1T58")->setText("srv.example");
        // Drops the commands of the read, so that the record compared below belongs to the write.
        FDevice->ClearRecord();
        QVERIFY(Write());
        QCOMPARE(Status(), kWriteDone);
        QList<QByteArray> commands = FDevice->Commands();
        commands.removeAll("AT");
        // The order is part of the check, with AT$SAVE at the end. Device mode 2 is chosen in this
        // test, and the server name goes out as SERVER2; login and password are sent with it as
        // they were read, though neither was edited. The custom meter entry is sent as line
        // settings followed by profile 99.
        const QList<QByteArray> expected = {
            "AT$APN=m2m.ru",  "AT$KEEPALIVE=120", "AT$SERVER2=srv.example", "AT$LOGIN=gdata",
            "AT$PASSW=gdata", "AT$DEVMODE=2",     "AT$PORT2=19200,8,N,1,200,5000",
            "AT$PROFILE2=99", "AT$SAVE"};
        QCOMPARE(commands, expected);
        // Looks at what the model has stored and not just at the command it was sent.
        QCOMPARE(FModel->StoredValue("APN"), QByteArray("m2m.ru"));
        // Marks go, the panels wait for the next read, nothing more to write.
        QVERIFY(!LooksChanged(Caption("lApnT58")));
        QVERIFY(!Button("bWriteSetT58")->isEnabled());
        QVERIFY(!Control<QWidget>("pNetworkSetT58")->isEnabled());
        QVERIFY(Control<QWidget>("pT58")->isEnabled());
    }

    // The writer talks to the device that the read's link watch kept in its
    // command mode: once another port is chosen, the edits wait for a read
    // of the device there, and nothing is sent to it before.
    void portChosenAfterTheRead_barsTheWriteUntilARead()
    {
        ConnectAndRead(TVariant::T58);
        Edit("eApnT58")->setText("m2m.ru");
        QVERIFY(Button("bWriteSetT58")->isEnabled());
        // The user agrees to leave the edit behind.
        FDialogs->QuestionAnswers = {true};
        const auto other = std::make_shared<TSimT58>(TVariant::T58);
        TSimDevice otherDevice(other);
        QAction item(otherDevice.PortPath());
        item.setData(otherDevice.PortPath());
        Form1->MenuPortClick(&item);
        QCOMPARE(Form1->Link().PortName, otherDevice.PortPath());
        QVERIFY(!Button("bWriteSetT58")->isEnabled());
        Button("bWriteSetT58")->click();
        QVERIFY(otherDevice.Commands().isEmpty());

        ClickReadRestarting(Button("bReadSetT58"), otherDevice);
        QVERIFY2(WaitUntil([] { return Status() == kReadDone && Control<QWidget>("pT58")->isEnabled(); },
                           kMaxWaitMs),
                 qPrintable(Status()));
        Edit("eApnT58")->setText("m2m.ru");
        QVERIFY(Button("bWriteSetT58")->isEnabled());
        Frame()->StopReadWorker();
    }

    // Choosing another device asks about unwritten edits only for edits that
    // no successful write has sent; the change flags themselves stay until
    // the next read.
    void unwrittenChanges_askedOnlyForWhatNoWriteSent_data()
    {
        QTest::addColumn<QByteArray>("refused"); // the device refuses this command
        QTest::addColumn<QString>("editAfter");  // an APN typed after the write, or none
        QTest::addColumn<bool>("asked");
        QTest::newRow("written") << QByteArray() << QString() << false;
        QTest::newRow("written, then edited") << QByteArray() << QStringLiteral("m2m.new") << true;
        QTest::newRow("written, then edited back to the value written")
            << QByteArray() << QStringLiteral("m2m.ru") << false;
        QTest::newRow("write refused") << QByteArray("AT$APN=m2m.ru") << QString() << true;
    }
    void unwrittenChanges_askedOnlyForWhatNoWriteSent()
    {
        QFETCH(QByteArray, refused);
        QFETCH(QString, editAfter);
        QFETCH(bool, asked);
        ConnectAndRead(TVariant::T58);
        Edit("eApnT58")->setText("m2m.ru");
        QVERIFY(Frame()->HasUnwrittenChanges());
        if (!refused.isEmpty())
            FDevice->SetErrorOn(refused);
        QVERIFY(Write());
        // Write() returns true for a refused command as well, so the status has to say which of
        // the two ends it was.
        QCOMPARE(Status() == kWriteDone, refused.isEmpty());
        QVERIFY(Frame()->ChangeSet().Apn);
        if (!editAfter.isEmpty()) {
            // The panels wait for a read; an edit still reaches the model.
            Edit("eApnT58")->setText(QStringLiteral("m2m.other"));
            // The field already holds "m2m.ru" in the row that returns to the written value, and
            // QLineEdit signals no change when the same text is set. The other value in between
            // makes this an edit that the frame notices.
            Edit("eApnT58")->setText(editAfter);
        }
        QCOMPARE(Frame()->HasUnwrittenChanges(), asked);

        FDialogs->Questions.clear();
        // False stands for the answer Нет, which has to keep the T58.
        FDialogs->QuestionAnswers = {false};
        Form1->findChild<QAction *>(QStringLiteral("miE29"))->trigger();
        QCOMPARE(FDialogs->Questions.size(), asked ? 1 : 0);
        if (asked)
            QCOMPARE(FDialogs->Questions.first().Text, QStringLiteral("Есть незаписанные изменения. Продолжить?"));
        // Нет keeps the device; with nothing to ask the choice takes place.
        QCOMPARE(Form1->DeviceKind(), asked ? int(dkT58) : int(dkE29));
        // When nothing was asked the answer is still in the queue and would be given to a question
        // of a later test.
        FDialogs->QuestionAnswers.clear();
    }

    // A write click replaces the reader in its link watch by the writer. A
    // read click at any moment between the two must find the frame busy:
    // it would reset the records, so the writer would lose the edit, and
    // start a second worker on the same line.
    void writeClick_keepsTheFrameBusyUntilTheWriterEnds()
    {
        ConnectAndRead(TVariant::T58);
        Edit("eApnT58")->setText("m2m.ru");
        FDevice->ClearRecord();
        QWidget *panel = Control<QWidget>("pT58");
        QPushButton *read = Button("bReadSetT58");
        int readClicksTaken = 0;
        QTimer intruder;
        // An interval of 0 fires whenever the event loop has handled its pending events, so the
        // frame is looked at again and again between the reader's end and the writer's start.
        intruder.setInterval(0);
        connect(&intruder, &QTimer::timeout, this, [&] {
            // Once the write has ended a free frame is right, so clicks are tried just before that
            // point.
            const bool writeEnded = Status() == kWriteDone || Status().startsWith("При записи");
            if (!writeEnded && panel->isEnabled() && read->isEnabled()) {
                ++readClicksTaken;
                read->click();
            }
        });
        intruder.start();
        // The result is kept until the timer has stopped, so that no check runs while the timer
        // can still click.
        const bool written = Write();
        intruder.stop();
        QVERIFY(written);
        QCOMPARE(readClicksTaken, 0);
        QCOMPARE(Status(), kWriteDone);
        QList<QByteArray> commands = FDevice->Commands();
        commands.removeAll("AT");
        // A read slipped in between would have put its own queries ahead of the first write
        // command.
        QCOMPARE(commands.first(), QByteArray("AT$APN=m2m.ru"));
        QCOMPARE(commands.last(), QByteArray("AT$SAVE"));
        // The slot empties once the writer's thread has finished, just after
        // its end of work.
        QVERIFY(WaitUntil([] { return Frame()->IsIdle(); }, kMaxWaitMs));
    }

    // A device that keeps talking without finishing its answer to the link
    // watch's "AT" (its time-out per line is real here: 5 s, the exchange's
    // bound 15 s): choosing another device stops the watch at once. Should
    // the stop not reach the exchange, hanging up the device ends it.
    void deviceChange_duringALinkWatchTheDeviceHolds_endsTheWatchAtOnce()
    {
        ConnectAndRead(TVariant::T58);
        TTimeScale::SetFactorForTesting(1.0);
        FDevice->SetFaultOn("AT", sim::TFault::Babble, 200);
        const qsizetype checks = FDevice->Commands().count("AT");
        QVERIFY(WaitUntil([&] { return FDevice->Commands().count("AT") > checks; }, 10000));
        QTest::qWait(300);
        const qint64 took = TimeHeld([] { Form1->miE29Click(); });
        QVERIFY2(took < 2500, qPrintable(QStringLiteral("the change took %1 ms").arg(took)));
        QCOMPARE(Form1->DeviceKind(), int(dkE29));
        QVERIFY(Frame()->IsIdle());
        QCOMPARE(Status(), QString::fromUtf8(LinkStatus::LinkLost));
    }

    // Closing the window while a write waits on a device that keeps talking:
    // the write fails at once at the command it was at, and nothing after
    // it (no AT$SAVE) is sent; the edit stays unwritten.
    void closing_duringAWriteTheDeviceHolds_failsTheWriteAtOnce()
    {
        ConnectAndRead(TVariant::T58);
        Edit("eApnT58")->setText("m2m.ru");
        FDevice->SetFaultOn("AT$APN=m2m.ru", sim::TFault::Babble, 200);
        TTimeScale::SetFactorForTesting(1.0);
        Button("bWriteSetT58")->click();
        QVERIFY(WaitUntil([&] { return FDevice->Commands().contains("AT$APN=m2m.ru"); }, 10000));
        QTest::qWait(300);
        bool idle = false;
        // What closing the window does before it lets the window go.
        const qint64 took = TimeHeld([&idle] { idle = Form1->StopAllWorkers(30000); });
        QVERIFY(idle);
        QVERIFY2(took < 2500, qPrintable(QStringLiteral("closing took %1 ms").arg(took)));
        QCOMPARE(Status(), QStringLiteral("При записи настроек произошла ошибка, команда:AT$APN=m2m.ru"));
        QVERIFY(!FDevice->Commands().contains("AT$SAVE"));
        QVERIFY(Frame()->HasUnwrittenChanges());
        QVERIFY(Frame()->ChangeSet().Apn);
    }

    void escapeInWaitDialog_endsTheWaitAndFreesTheFrame()
    {
        Connect(TVariant::T58);
        QTimer::singleShot(300, this, [] {
            if (fWriteSetWait->isVisible())
                QTest::keyClick(fWriteSetWait, Qt::Key_Escape);
        });
        Button("bReadSetT58")->click();
        QVERIFY(WaitUntil([] { return Frame()->ReadWorker().IsEmpty(); }, kMaxWaitMs));
        QCOMPARE(Status(), QString::fromUtf8(LinkStatus::WaitStopped));
        QVERIFY(Control<QWidget>("pT58")->isEnabled());
        QVERIFY(Button("bReadSetT58")->isEnabled());
        QVERIFY(!Button("bWriteSetT58")->isEnabled());
        QVERIFY(!Control<QWidget>("pNetworkSetT58")->isEnabled());
    }

    void networkFile_roundTripMarksNothing()
    {
        ConnectAndRead(TVariant::T58);
        // The picture pops up the three actions.
        QTest::mouseClick(Control<QWidget>("Image1"), Qt::LeftButton);
        auto *popup = Control<QMenu>("PopupMenu1");
        QVERIFY(popup->isVisible());
        QStringList actions;
        for (const QAction *action : popup->actions())
            actions << action->objectName() + QLatin1Char('=') + action->text();
        QCOMPARE(actions, (QStringList{"miSaveNetworkSetT58=Сохранить настройки в файл",
                                       "miLoadNetworkSetT58=Загрузить настройки из файла",
                                       "miPrevNetworkSetT58=Восстановить считанные настройки"}));
        popup->hide();
        const QString path = FilePath("round.ini");
        Save(path);
        QCOMPARE(LastMessage(), QStringLiteral("Информация|Настройки успешно сохранены!"));
        // Lists are saved by their shown text ("клиент", "1") and boxes as 0 or 1. The three times
        // and the PINs are empty because this T58 gave no value for them.
        QCOMPARE(ReadAll(path), QByteArray("[Network setting T58]\nApn=internet\nTCPPort=6500\n"
                                           "eServer=10.0.0.1\nPassword=gdata\nLogin=gdata\n"
                                           "Keepalive=60\nTimeout=10\nInittime=\nWpwrup=\n"
                                           "Pwrdntime=\nDevMode=клиент\nActiveport=1\nSMS=0\n"
                                           "SMSPin=\nSIM=0\nSIMPin=\nMonitor=0\n"));
        Load(path);
        QCOMPARE(LastMessage(), QStringLiteral("Информация|Настройки успешно загружены!"));
        // The file repeats what was read, so loading it changes nothing; the empty times must not
        // count as a change or as invalid either.
        QVERIFY(!Frame()->ChangeSet().Any());
        QVERIFY(!Button("bWriteSetT58")->isEnabled());
    }

    void networkFile_loadIntoAnotherModel_marksTheDifferences()
    {
        const QString path = FilePath("t58.ini");
        // Saved as from a T58: its active port is "2", a text that the E29's list does not have.
        WriteAll(path, "[Network setting T58]\nApn=m2m\nTCPPort=6500\neServer=10.0.0.1\n"
                       "Password=gdata\nLogin=gdata\nKeepalive=60\nTimeout=10\nInittime=2000\n"
                       "Wpwrup=3000\nPwrdntime=1000\nDevMode=клиент\nActiveport=2\nSMS=0\n"
                       "SMSPin=\nSIM=0\nSIMPin=\nMonitor=1\n");
        ConnectAndRead(TVariant::E29);
        Load(path);
        // Loaded, but the user learns which choice was not taken.
        QCOMPARE(FDialogs->Messages.size(), 2);
        QCOMPARE(FDialogs->Messages.first().Text, QStringLiteral("Настройки успешно загружены!"));
        QCOMPARE(LastMessage(), QStringLiteral("Внимание|Activeport: 2 недопустимо, допустимо RS232, RS485"));
        QVERIFY(LooksChanged(Caption("lApnT58")));
        QVERIFY(LooksChanged(Caption("lOnOffMonitorT58")));
        QVERIFY(!LooksChanged(Caption("lKeepaliveT58")));
        // The E29's ports are RS232 and RS485: no "2" to select, nothing to write.
        QCOMPARE(Choice("cbActiveportT58")->currentIndex(), -1);
        QVERIFY(!Frame()->ChangeSet().ActPort);
        const TChangeSetT58 changes = Frame()->ChangeSet();
        // The APN and the monitor box differ from what the E29 reported. The keep-alive of 60 and
        // the mode "клиент" are equal to it and so stay unmarked, although the file contains them.
        QVERIFY(changes.Apn && changes.Monitor && !changes.Keepalive && !changes.DevMode);
        QVERIFY(Button("bWriteSetT58")->isEnabled());
    }

    void networkFile_loadVariants_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("apn");
        QTest::addColumn<bool>("apnChanged");
        QTest::addColumn<bool>("apnInvalid");
        QTest::addColumn<QString>("login");
        QTest::addColumn<bool>("smsChecked");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("serverKept");
        QTest::addColumn<bool>("writable");
        const QString loaded = QStringLiteral("Информация|Настройки успешно загружены!");
        const QString noSettings = QStringLiteral("Внимание|В файле конфигурации не обнаружены настройки");
        // Keys a file lacks read as empty: the required ones among them
        // (TCP port, server, keep-alive, time-out) are then invalid and keep
        // the write button off.
        QTest::newRow("modem mode applies only the mode")
            << QByteArray("[Network setting T58]\nDevMode=модем\nApn=x\nLogin=y\nSMS=1\n")
            << loaded << "internet" << false << false << "gdata" << false << 3 << true << true;
        QTest::newRow("SMS 1 checks")
            << QByteArray("[Network setting T58]\nApn=internet\nLogin=gdata\nSMS=1\nSMSPin=1234\n")
            << loaded << "internet" << false << false << "gdata" << true << 1 << false << false;
        QTest::newRow("SMS true does not")
            << QByteArray("[Network setting T58]\nApn=internet\nLogin=gdata\nSMS=true\n")
            << loaded << "internet" << false << false << "gdata" << false << 1 << false << false;
        QTest::newRow("missing keys read as empty")
            << QByteArray("[Network setting T58]\nLogin=gdata\n") << loaded << "" << true << true << "gdata"
            << false << 1 << false << false;
        // Keys before the bad one stay applied, later ones (SMS) are not.
        QTest::newRow("bad number part-way")
            << QByteArray("[Network setting T58]\nApn=m2m\nLogin=x\nTimeout=3O\nSMS=1\n")
            << QStringLiteral("Ошибка|\"3O\" не является допустимым целым числом") << "m2m" << true << false
            << "x" << false << 1 << false << false;
        // A control character would end the AT command line early.
        QTest::newRow("control character part-way")
            << QByteArray("[Network setting T58]\nApn=m2m\nLogin=gd\tata\nSMS=1\n")
            << QStringLiteral("Ошибка|Значение Login содержит управляющие символы и не может быть загружено")
            << "m2m" << true << false << "gdata" << false << 1 << false << false;
        // Shown whole, and refused as the field takes no more.
        const QByteArray longApn(200, 'a');
        QTest::newRow("APN longer than its field")
            << QByteArray("[Network setting T58]\nApn=" + longApn + "\nLogin=gdata\n") << loaded
            << QString::fromLatin1(longApn) << true << true << "gdata" << false << 1 << false << false;
        QTest::newRow("empty file") << QByteArray() << noSettings << "internet" << false << false << "gdata"
                                    << false << 1 << true << false;
        QTest::newRow("not ini at all") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << noSettings
                                        << "internet" << false << false << "gdata" << false << 1 << true << false;
    }

    void networkFile_loadVariants()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QFETCH(QString, apn);
        QFETCH(bool, apnChanged);
        QFETCH(bool, apnInvalid);
        QFETCH(QString, login);
        QFETCH(bool, smsChecked);
        QFETCH(int, mode);
        QFETCH(bool, serverKept);
        QFETCH(bool, writable);
        ConnectAndRead(TVariant::T58);
        const QString path = FilePath("variant.ini");
        WriteAll(path, content);
        Load(path);
        QCOMPARE(LastMessage(), message);
        QCOMPARE(FDialogs->Messages.size(), 1);
        QCOMPARE(Edit("eApnT58")->text(), apn);
        QCOMPARE(LooksChanged(Caption("lApnT58")), apnChanged);
        QCOMPARE(LooksInvalid(Edit("eApnT58")), apnInvalid);
        QCOMPARE(Edit("eLoginT58")->text(), login);
        QCOMPARE(Box("cbOnOffSmspinT58")->isChecked(), smsChecked);
        QCOMPARE(Choice("cbDevmodeT58")->currentIndex(), mode);
        QCOMPARE(Edit("eServer1T58")->text() == QLatin1String("10.0.0.1"), serverKept);
        QCOMPARE(Button("bWriteSetT58")->isEnabled(), writable);
    }

    void networkFile_unreadableOrUnwritable_reportsAndKeepsTheFrame()
    {
        ConnectAndRead(TVariant::T58);
        // An edit made beforehand shows at the end whether a failed or cancelled load or save has
        // touched the frame.
        Edit("eApnT58")->setText("m2m");
        // A folder stands for a file that cannot be read or written (the
        // tests may run with rights that ignore file permissions).
        Load(FDir.path());
        QCOMPARE(FDialogs->Messages.size(), 1);
        QCOMPARE(FDialogs->Messages.at(0).Caption, QStringLiteral("Ошибка"));
        Save(FilePath("missing/folder.ini"));
        QCOMPARE(FDialogs->Messages.size(), 2);
        QCOMPARE(FDialogs->Messages.at(1).Caption, QStringLiteral("Ошибка"));
        QVERIFY(!QFile::exists(FilePath("missing/folder.ini")));
        // Cancelled dialogs do nothing at all.
        Frame()->miLoadNetworkSetT58Click();
        // No answer is queued for either handler, so both see a cancelled dialog, and the message
        // count stays at 2.
        Frame()->miSaveNetworkSetT58Click();
        QCOMPARE(FDialogs->Messages.size(), 2);
        QCOMPARE(Edit("eApnT58")->text(), QStringLiteral("m2m"));
        QVERIFY(LooksChanged(Caption("lApnT58")));
        QVERIFY(Button("bWriteSetT58")->isEnabled());
    }

    void restore_bringsBackReadValuesButKeepsTypedPins()
    {
        Connect(TVariant::T58);
        // Makes the device report the SMS PIN as on; its digits do not come with the report.
        FModel->SetValue("SMSPIN", "1");
        QVERIFY(Read());
        Edit("eApnT58")->setText("m2m");
        Edit("eKeepaliveT58")->setText("65536");
        QVERIFY(Box("cbOnOffSmspinT58")->isChecked());
        Edit("eSmspinT58")->setText("1234");
        Choice("sDevice1T58")->setCurrentIndex(7);
        Frame()->miPrevNetworkSetT58Click();
        QCOMPARE(Edit("eApnT58")->text(), QStringLiteral("internet"));
        // The restored value also clears the invalid look that 65536 had caused.
        QCOMPARE(Edit("eKeepaliveT58")->text(), QStringLiteral("60"));
        QVERIFY(!LooksChanged(Caption("lApnT58")));
        QVERIFY(!LooksInvalid(Edit("eKeepaliveT58")));
        // The device reports the PIN on; the typed PIN stays, still a change.
        QVERIFY(Box("cbOnOffSmspinT58")->isChecked());
        // There are no digits from the read to go back to, so clearing the field would lose the
        // user's entry without restoring anything.
        QCOMPARE(Edit("eSmspinT58")->text(), QStringLiteral("1234"));
        QVERIFY(LooksChanged(Caption("lSmspinT58")));
        // Port choices are not network settings.
        QCOMPARE(Choice("sDevice1T58")->currentIndex(), 7);
        QVERIFY(LooksChanged(Caption("lSetPort1T58")));
    }
};

// The real main window needs a widget application, which this macro creates before the tests run.
QTEST_MAIN(TT58FrameTest)
#include "tst_t58_frame.moc"
