// The XB64 settings frame driven through the real main window against the
// simulated radio modem: the channel lists of the modes, the marks and the
// write button, the power field, writes, the end of the link watch, and the
// network settings files with restore.
#include "app/application.h"
#include "app/main.h"
#include "support/scripted_user_dialogs.h"
#include "devices/xb64/frame_xb64.h"
#include "link/meter_catalogue.h"
#include "sim/sim_xb64.h"
#include "support/frame_test_support.h"
#include "support/test_files.h"
#include "support/test_support.h"
#include "support/worker_rig.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

using sim::TSimDevice;
using sim::TSimXB64;

namespace {
// Upper limit for a single wait, not a delay. Write passes it to two waits in a row, so one write
// can take up to 40 s before the test gives up.
const int kMaxWaitMs = 20000;
const QString kReadDone = QString::fromUtf8(LinkStatus::ReadDone);
const QString kWriteDone = QString::fromUtf8(LinkStatus::WriteDone);
const QString kLinkLost = QString::fromUtf8(LinkStatus::LinkLost);
// LastMessage joins the title and the text with "|". This message has an empty title, unlike the
// one after saving, which starts with "Информация|".
const QString kLoaded = QStringLiteral("|Настройки успешно загружены!");

// The frame and its controls are looked up at each call and nothing is cached here. Control names
// are plain strings, so renaming a control in the form shows up when the test runs, not when it is
// built.
TFrameXb64 *Frame() { return Form1->FrameOf<TFrameXb64>(); }
template <typename T> T *Control(const char *name) { return FindControl<T>(Frame(), name); }
QLineEdit *Edit(const char *name) { return Control<QLineEdit>(name); }
QLabel *Caption(const char *name) { return Control<QLabel>(name); }
QComboBox *Choice(const char *name) { return Control<QComboBox>(name); }
QSpinBox *Power() { return Control<QSpinBox>("ePowerXB64"); }
QPushButton *WriteButton() { return Control<QPushButton>("bWriteSetXB64"); }
QString Status() { return Form1->Link().StatusText(); }

// QVERIFY2 leaves only this helper when the text is not in the list: the failure is recorded, but
// the calling test goes on with the old selection. Channel texts depend on the mode, so the mode
// has to be chosen before the channel.
void Choose(QComboBox *choice, const QString &text)
{
    const int index = choice->findText(text);
    QVERIFY2(index >= 0, qPrintable(text));
    choice->setCurrentIndex(index);
}
} // namespace

// One set of windows serves all the tests, while each test connects to its own new modem. State of
// the frame would therefore carry over if Connect did not switch devices. A usual test runs
// Connect, optional changes to FModel, Read, edits, then Write or a file action.
class TXB64FrameTest : public TFrameTestFixture
{
    Q_OBJECT

private:
    // Chooses the radio modem in the device menu (from another device, so
    // the frame is reset) and connects to a fresh simulated modem.
    void Connect()
    {
        // The test keeps its own share of the model, so it can change values or answers after
        // connecting and look at stored values after a write. A new model each time keeps one
        // test's writes out of the next.
        FModel = std::make_shared<TSimXB64>();
        FDevice = std::make_unique<TSimDevice>(FModel);
        Form1->miEnforaClick();
        Form1->miXB64Click();
        // The port path comes from the device created above, so the device must exist before the
        // link gets its port name.
        Form1->Link().PortName = FDevice->PortPath();
        Frame()->EnableLinkControls();
    }

    // The read click returns when the reboot wait dialog closes; the device
    // is restarted meanwhile until the reader has taken the banner.
    bool Read()
    {
        ClickReadRestarting(Control<QPushButton>("bReadSetXB64"), *FDevice);
        const auto pXB64 = Control<QWidget>("pXB64");
        // The wait ends on success or as soon as the read worker is gone, so a failed read does
        // not use up the whole time limit. Because the second case also ends the wait, the status
        // is compared once more below.
        return WaitUntil([&] {
            return (Status() == kReadDone && pXB64->isEnabled()) || Frame()->ReadWorker().IsEmpty();
        }, kMaxWaitMs)
            && Status() == kReadDone;
    }

    // Tests that need other device values cannot use this helper: they call Connect, change FModel
    // and then call Read, since Connect replaces the model.
    void ConnectAndRead()
    {
        Connect();
        QVERIFY2(Read(), qPrintable(Status()));
    }

    // True means that the write has ended, not that it succeeded: a status starting with "При
    // записи" ends the wait as well. Callers tell the two apart by comparing Status() or the
    // commands sent. The status before the click must be a different one, else the first wait ends
    // at once; the read before a write provides that.
    bool Write()
    {
        // Drops the commands of the read, so that WrittenCommands returns only what this write has
        // sent.
        FDevice->ClearRecord();
        WriteButton()->click();
        return WaitUntil([] { return Status() == kWriteDone || Status().startsWith("При записи"); },
                         kMaxWaitMs)
            && WaitUntil([] { return Control<QWidget>("pXB64")->isEnabled(); }, kMaxWaitMs);
    }

    // The raw record can also hold the bare AT of the link watch, which comes at times no test
    // controls. Leaving it out makes it possible to compare the whole list exactly, including its
    // order.
    QList<QByteArray> WrittenCommands() const { return CommandsWithoutLinkCheck(*FDevice); }

    // The answer is queued before the menu action runs, because the action asks for the file name
    // while it is running. Load works the same way.
    void Save(const QString &path)
    {
        FDialogs->FileAnswers << path;
        Frame()->miSaveNetworkSetXB64Click();
    }
    void Load(const QString &path)
    {
        FDialogs->FileAnswers << path;
        Frame()->miLoadNetworkSetXB64Click();
    }

    std::shared_ptr<TSimXB64> FModel;
    std::unique_ptr<TSimDevice> FDevice;

private slots:
    void initTestCase() { OpenWindows(); }

    void cleanupTestCase()
    {
        // The windows go first, so nothing in them can still be using the port when the device is
        // removed.
        CloseWindows();
        FDevice.reset();
    }

    void init() { ForgetDialogs(); }

    void cleanup()
    {
        // Ends the link watch before the device goes away.
        Frame()->StopReadWorker();
        FDevice.reset();
    }

    void startState_panelsOffUntilARead()
    {
        Connect();
        QVERIFY(!Frame()->isHidden());
        QVERIFY(!Control<QWidget>("pNetworkSetXB64")->isEnabled());
        QVERIFY(!Control<QWidget>("pSetPortXB64")->isEnabled());
        QVERIFY(!Caption("Label9")->isEnabled());
        QVERIFY(!Caption("Label10")->isEnabled());
        QVERIFY(!WriteButton()->isEnabled());
        // The mode list is there before any read. Loading a file into a frame that has not been
        // read depends on this.
        QCOMPARE(Items(Choice("cbModeXB64")), (QStringList{"ROUTER", "CANPROXY", "RS485"}));
        // Entry 0 is only the prompt and the last entry, DeviceCount - 1, is the custom line. The
        // catalogue meters lie between them.
        QCOMPARE(Choice("sDeviceXB64")->count(), DeviceCount);
        QCOMPARE(Choice("sDeviceXB64")->itemText(0), QStringLiteral("Нажать для выбора прибора учета:"));
        // Other tests rely on these limits: a device value of 20 is shown as 14, and one of -30 as
        // -16.
        QCOMPARE(Power()->minimum(), -16);
        QCOMPARE(Power()->maximum(), 14);
    }

    // These are the starting values of the simulated modem and the baseline for the other tests:
    // ROUTER, channel 5, power 10, key ORTAN-NET-0001 and a 9600 8N1 line. An edit counts as a
    // change only when it differs from them.
    void read_showsTheDeviceUnmarked()
    {
        ConnectAndRead();
        QCOMPARE(Edit("eImeiXB64")->text(), QString::fromLatin1(FModel->SerialNumber()));
        QCOMPARE(Edit("eVersionXB64")->text(), QStringLiteral("1.4.2"));
        QCOMPARE(Choice("cbModeXB64")->currentText(), QStringLiteral("ROUTER"));
        // ROUTER lists channels 1 to 53, so a channel stands at its number minus one: channel 5 is
        // item 4.
        QCOMPARE(Choice("cbChannelXB64")->count(), 53);
        QCOMPARE(Choice("cbChannelXB64")->currentText(), QStringLiteral("5 - 864.312МГц"));
        QCOMPARE(Power()->value(), 10);
        QCOMPARE(Edit("eAccessKeyXB64")->text(), QStringLiteral("ORTAN-NET-0001"));
        // A read selects the custom entry even though 9600 8N1 is also the line of catalogue entry
        // 1. The port is shown as a line, not matched to a meter.
        QCOMPARE(Choice("sDeviceXB64")->currentIndex(), DeviceCount - 1);
        QCOMPARE(Choice("sSpeedXB64")->currentText(), QStringLiteral("9600"));
        QCOMPARE(Choice("sBitXB64")->currentText(), QStringLiteral("8"));
        QCOMPARE(Choice("sStopBitXB64")->currentText(), QStringLiteral("1"));
        QCOMPARE(Choice("sParityXB64")->currentText(), QStringLiteral("None"));
        QVERIFY(Choice("sSpeedXB64")->isEnabled());
        QVERIFY(Control<QWidget>("pNetworkSetXB64")->isEnabled());
        QVERIFY(Control<QWidget>("pSetPortXB64")->isEnabled());
        QVERIFY(Caption("Label9")->isEnabled());
        QVERIFY(!WriteButton()->isEnabled());
        // Goes through all labels of the frame instead of a list of names, so a mark on a caption
        // that no test mentions is caught too.
        for (QLabel *caption : Frame()->findChildren<QLabel *>())
            QVERIFY2(!LooksChanged(caption), qPrintable(caption->objectName()));
        QVERIFY(!Frame()->ChangeSet().Any());
    }

    // What each report of the workers shows: the port line while the rest
    // is read, with the settings panels still off; the whole read with the
    // panels on; a failed write keeps the marks, a successful one clears
    // them; the link lost turns the panels off.
    void reports_paintTheFrame()
    {
        Connect();
        // A catalogue meter locks the line until the read shows its own.
        Choice("sDeviceXB64")->setCurrentIndex(3);
        // isEnabledTo looks at the control's state up to the panel and leaves out the panel
        // itself. Plain isEnabled would be false here in any case, because the panel is off, and
        // would prove nothing about the lock.
        QVERIFY(!Choice("sSpeedXB64")->isEnabledTo(Control<QWidget>("pSetPortXB64")));
        TReadXB64 read;
        // A reference into the report: what is set on s later is also part of the next report sent
        // with read.
        TSettingsXB64 &s = read.Settings;
        s.Mdmid = QStringLiteral("77");
        s.MeterIndex = DeviceCount - 1;
        s.Speed = 19200;
        s.DataBits = 7;
        s.StopBits = 2;
        // The settings hold parity as one letter, while the list shows the word: "E" has to appear
        // as "Even".
        s.Parity = QStringLiteral("E");
        Frame()->Reports().ReadProgress(read);
        QCOMPARE(Choice("sDeviceXB64")->currentIndex(), DeviceCount - 1);
        QCOMPARE(Choice("sSpeedXB64")->currentText(), QStringLiteral("19200"));
        QCOMPARE(Choice("sBitXB64")->currentText(), QStringLiteral("7"));
        QCOMPARE(Choice("sStopBitXB64")->currentText(), QStringLiteral("2"));
        QCOMPARE(Choice("sParityXB64")->currentText(), QStringLiteral("Even"));
        // The line choices are opened inside the port panel, which stays off.
        QVERIFY(Choice("sSpeedXB64")->isEnabledTo(Control<QWidget>("pSetPortXB64")));
        QVERIFY(!Control<QWidget>("pSetPortXB64")->isEnabled());
        QVERIFY(!Control<QWidget>("pNetworkSetXB64")->isEnabled());
        // Mdmid was already 77 in the progress report, so the empty field proves that this report
        // paints the port line alone.
        QCOMPARE(Edit("eImeiXB64")->text(), QString());

        s.Mode = QStringLiteral("RS485");
        s.Channel = 30;
        s.Power = 2;
        s.NetKey = QStringLiteral("K");
        Frame()->Reports().ReadDone(read);
        QCOMPARE(Edit("eImeiXB64")->text(), QStringLiteral("77"));
        QCOMPARE(Choice("cbModeXB64")->currentText(), QStringLiteral("RS485"));
        // The RS485 list starts at channel 16, so channel 30 is found by its number and not by a
        // fixed position in the list.
        QCOMPARE(Choice("cbChannelXB64")->currentText(), QStringLiteral("30 - 866.932МГц"));
        QCOMPARE(Power()->value(), 2);
        QCOMPARE(Edit("eAccessKeyXB64")->text(), QStringLiteral("K"));
        for (const char *name : {"Label10", "Label9", "pNetworkSetXB64", "pSetPortXB64"})
            QVERIFY2(Control<QWidget>(name)->isEnabled(), name);

        // The report gave power 2, so 3 is a real change and switches the button on. Without it
        // the next steps would find the button off for lack of changes.
        Power()->setValue(3);
        QVERIFY(WriteButton()->isEnabled());
        // The outcome is handed straight to the frame and no write takes place. After a failure
        // the edit still counts as unwritten, but the button goes off all the same.
        Frame()->Reports().WriteDone({false, QStringLiteral("При записи настроек произошла ошибка, команда: AT$POWER=3")});
        QVERIFY(LooksChanged(Caption("lPowerXB64")));
        QVERIFY(!WriteButton()->isEnabled());
        QVERIFY(Frame()->HasUnwrittenChanges());
        Frame()->Reports().WriteDone({true, kWriteDone});
        QVERIFY(!LooksChanged(Caption("lPowerXB64")));
        // Two separate states: the change set still compares with the last read and keeps its
        // flag, while HasUnwrittenChanges takes the successful write into account.
        QVERIFY(Frame()->ChangeSet().Power);
        QVERIFY(!Frame()->HasUnwrittenChanges());

        Frame()->Reports().LinkLost();
        QVERIFY(!Control<QWidget>("pSetPortXB64")->isEnabled());
        QVERIFY(!Control<QWidget>("pNetworkSetXB64")->isEnabled());
        QVERIFY(!WriteButton()->isEnabled());
    }

    // ROUTER offers channels from 1, the other modes from 16; the same text
    // means the same channel in either list. A mode change leaves no channel
    // chosen, which is invalid until one is.
    void modeChange_refillsTheChannelsAndMarksTheEmptyChannel()
    {
        Connect();
        // Has to stand between Connect, which creates the model, and Read. Channel 20 is used
        // because both lists contain it: as item 19 in ROUTER (20 - 1) and as item 4 in the others
        // (20 - 16).
        FModel->SetValue("CHANNEL", "20");
        QVERIFY(Read());
        QComboBox *mode = Choice("cbModeXB64");
        QComboBox *channel = Choice("cbChannelXB64");
        QCOMPARE(channel->currentIndex(), 19);

        Choose(mode, "CANPROXY");
        // Channels 16 to 53 make 53 - 16 + 1 = 38 entries.
        QCOMPARE(channel->count(), 38);
        QCOMPARE(channel->itemText(0), QStringLiteral("16 - 866.064МГц"));
        // The selection is dropped even though channel 20 exists in the new list as well. The user
        // has to confirm a channel after each change of mode.
        QCOMPARE(channel->currentIndex(), -1);
        QVERIFY(LooksChanged(Caption("lModeXB64")));
        QVERIFY(LooksChanged(Caption("lChannelXB64")));
        QVERIFY(LooksInvalid(channel));
        QVERIFY(!WriteButton()->isEnabled());

        Choose(channel, "16 - 866.064МГц");
        QCOMPARE(channel->currentIndex(), 0);
        // The pending value is the channel number and not the list position: item 0 of this list
        // gives 16.
        QCOMPARE(Frame()->PendingSettings().Channel, 16);
        QVERIFY(!LooksInvalid(channel));
        QVERIFY(WriteButton()->isEnabled());
        // The channel read is no change in the other list either.
        Choose(channel, "20 - 866.312МГц");
        QVERIFY(!LooksChanged(Caption("lChannelXB64")));
        // -1 stands for a channel with no change to write. The mode below is still pending, so it
        // keeps its value.
        QCOMPARE(Frame()->PendingSettings().Channel, -1);
        QCOMPARE(Frame()->PendingSettings().Mode, QStringLiteral("CANPROXY"));

        Choose(mode, "ROUTER");
        QCOMPARE(channel->count(), 53);
        // Going back to the mode that was read removes the mark of the mode, but the refilled list
        // has lost its selection again. The channel stays invalid until one is chosen.
        QVERIFY(!LooksChanged(Caption("lModeXB64")));
        QVERIFY(LooksInvalid(channel));
        Choose(channel, "16 - 866.064МГц");
        QCOMPARE(channel->currentIndex(), 15);
        QCOMPARE(Frame()->PendingSettings().Channel, 16);
        QVERIFY(LooksChanged(Caption("lChannelXB64")));
    }

    void accessKey_emptyIsInvalid()
    {
        ConnectAndRead();
        // Gives the button a reason to be on. Otherwise it would be off for lack of changes, and
        // the check after clearing the key would prove nothing.
        Power()->setValue(3);
        QVERIFY(WriteButton()->isEnabled());
        QLineEdit *key = Edit("eAccessKeyXB64");
        key->clear();
        QVERIFY(LooksChanged(Caption("lAccessKeyXB64")));
        QVERIFY(LooksInvalid(key));
        QVERIFY(!WriteButton()->isEnabled());
        key->setText("ORTAN-NET-0001");
        QVERIFY(!LooksChanged(Caption("lAccessKeyXB64")));
        QVERIFY(!LooksInvalid(key));
        // The key equals the value read again, so the button is on because of the pending power
        // alone.
        QVERIFY(WriteButton()->isEnabled());
    }

    void keyFilters_dropRefusedKeys()
    {
        ConnectAndRead();
        QLineEdit *key = Edit("eAccessKeyXB64");
        key->clear();
        // Letters, digits, the dot and the dash get through; the comma, the space and the
        // underscore are dropped.
        QTest::keyClicks(key, QStringLiteral("a.B-1, _"));
        // QTest::keyClicks passes characters through Latin-1 and cannot type a Cyrillic letter, so
        // the key event is built by hand with the letter as its text.
        QKeyEvent cyrillic(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("ж"));
        QApplication::sendEvent(key, &cyrillic);
        QCOMPARE(key->text(), QStringLiteral("a.B-1"));

        // "-" only at the start and only once.
        QSpinBox *power = Power();
        QLineEdit *line = power->findChild<QLineEdit *>();
        line->setText("1");
        // With the cursor behind "1" the dash of "-2" is refused and the 2 is accepted, which
        // gives "12". On the empty line below, the first dash of "-1-" stays and the second is
        // dropped.
        line->setCursorPosition(1);
        QTest::keyClicks(power, QStringLiteral("-2"));
        QCOMPARE(line->text(), QStringLiteral("12"));
        line->setText("");
        QTest::keyClicks(power, QStringLiteral("-1-"));
        QCOMPARE(line->text(), QStringLiteral("-1"));
        QTest::keyClicks(power, QStringLiteral("2x"));
        QCOMPARE(line->text(), QStringLiteral("-12"));
        QCOMPARE(power->value(), -12);
    }

    void readPowerOutsideTheRange_showsLimitedAndCountsAsChanged_data()
    {
        QTest::addColumn<QByteArray>("read");
        QTest::addColumn<int>("shown");
        QTest::newRow("above") << QByteArray("20") << 14;
        QTest::newRow("below") << QByteArray("-30") << -16;
    }
    void readPowerOutsideTheRange_showsLimitedAndCountsAsChanged()
    {
        QFETCH(QByteArray, read);
        QFETCH(int, shown);
        // The field cannot show what the device holds, so the limited value counts as an edit
        // although nobody touched the control. With 20 read, 14 is shown and pending, and a write
        // is possible right after the read.
        Connect();
        FModel->SetValue("POWER", read);
        QVERIFY(Read());
        QCOMPARE(Power()->value(), shown);
        QVERIFY(LooksChanged(Caption("lPowerXB64")));
        QVERIFY(Frame()->ChangeSet().Power);
        QCOMPARE(Frame()->PendingSettings().Power, shown);
        QVERIFY(Frame()->CanWrite());
    }

    // Any catalogue meter changes the port, even one whose line is the line
    // read; the custom entry shows the line read again.
    void meterChoice_catalogueMarksThePortCustomClearsIt()
    {
        ConnectAndRead();
        QComboBox *meter = Choice("sDeviceXB64");
        meter->setCurrentIndex(1); // По умолчанию: 9600 8N1 as read
        QVERIFY(LooksChanged(Caption("Label9")));
        QVERIFY(Frame()->ChangeSet().Port);
        // The line of a catalogue meter is fixed, so its choices are locked. They open again with
        // the custom entry.
        QVERIFY(!Choice("sSpeedXB64")->isEnabled());
        QVERIFY(WriteButton()->isEnabled());
        meter->setCurrentIndex(23); // SA94/2(M): 2400 8E1
        QCOMPARE(Choice("sSpeedXB64")->currentText(), QStringLiteral("2400"));
        QCOMPARE(Choice("sParityXB64")->currentText(), QStringLiteral("Even"));
        meter->setCurrentIndex(meter->count() - 1);
        QCOMPARE(Choice("sSpeedXB64")->currentText(), QStringLiteral("9600"));
        QCOMPARE(Choice("sParityXB64")->currentText(), QStringLiteral("None"));
        QVERIFY(Choice("sSpeedXB64")->isEnabled());
        QVERIFY(!LooksChanged(Caption("Label9")));
        QVERIFY(!WriteButton()->isEnabled());
        // Item 5 is 9600, the speed read, and item 6 is another one. The mark follows the
        // comparison with the read, so going back to item 5 clears it.
        Choice("sSpeedXB64")->setCurrentIndex(6);
        QVERIFY(LooksChanged(Caption("Label9")));
        QVERIFY(WriteButton()->isEnabled());
        Choice("sSpeedXB64")->setCurrentIndex(5);
        QVERIFY(!LooksChanged(Caption("Label9")));
        // The prompt is not a line that could be sent, so the button stays off.
        meter->setCurrentIndex(0);
        QVERIFY(!WriteButton()->isEnabled());
    }

    // A device that reports no port line leaves the choices empty; a port
    // set only in part would reach the device malformed.
    void portLineIncomplete_keepsTheWriteOff()
    {
        Connect();
        // The modem repeats the query without any values. The read must still finish and show the
        // custom entry with nothing chosen.
        FModel->SetRawAnswer("AT$PORT1?", {"PORT1?"});
        QVERIFY(Read());
        QCOMPARE(Choice("sDeviceXB64")->currentIndex(), DeviceCount - 1);
        QCOMPARE(Choice("sSpeedXB64")->currentIndex(), -1);
        // One choice is enough to flag the port as changed, but the button waits until speed, data
        // bits, stop bits and parity are all chosen.
        Choice("sSpeedXB64")->setCurrentIndex(5);
        QVERIFY(Frame()->ChangeSet().Port);
        QVERIFY(!WriteButton()->isEnabled());
        for (const char *name : {"sBitXB64", "sStopBitXB64", "sParityXB64"})
            Choice(name)->setCurrentIndex(0);
        QVERIFY(WriteButton()->isEnabled());
    }

    void write_onlyThePortChanged()
    {
        ConnectAndRead();
        Choice("sDeviceXB64")->setCurrentIndex(3); // ТЭМ-104
        QVERIFY(Write());
        QCOMPARE(Status(), kWriteDone);
        // The line of this meter equals the one read, yet it is sent, because choosing a catalogue
        // meter is a change in itself. The radio settings are untouched and send nothing; the save
        // comes last.
        QCOMPARE(WrittenCommands(), (QList<QByteArray>{"AT$PORT1=9600,8,N,1,500,500", "AT$SAVE"}));
        QCOMPARE(FModel->StoredValue("PORT1"), QByteArray("9600,8,N,1,500,500"));
        // Marks go; the panels wait for the next read.
        QVERIFY(!LooksChanged(Caption("Label9")));
        QVERIFY(!WriteButton()->isEnabled());
        QVERIFY(!Control<QWidget>("pNetworkSetXB64")->isEnabled());
        QVERIFY(!Control<QWidget>("pSetPortXB64")->isEnabled());
        // Lets the frame finish its work before cleanup removes the device.
        QVERIFY(WaitUntil([] { return Frame()->IsIdle(); }, kMaxWaitMs));
    }

    void write_negativePowerAndTheRadioSettings()
    {
        ConnectAndRead();
        // The mode goes first because changing it clears the channel.
        Choose(Choice("cbModeXB64"), "RS485");
        Choose(Choice("cbChannelXB64"), "47 - 868.764МГц");
        QLineEdit *line = Power()->findChild<QLineEdit *>();
        line->clear();
        // Typed key by key, so the minus sign has to pass the key filter on its way into the
        // written value.
        QTest::keyClicks(Power(), QStringLiteral("-12"));
        Edit("eAccessKeyXB64")->setText("KEY-2");
        QVERIFY(Write());
        // Only changed settings are sent, in a fixed order with the save at the end. There is no
        // port command, as the port was left alone. The channel is sent as the bare number 47
        // without its frequency.
        QCOMPARE(WrittenCommands(), (QList<QByteArray>{"AT$MODE=RS485", "AT$CHANNEL=47",
                                                       "AT$POWER=-12", "AT$NETKEY=KEY-2", "AT$SAVE"}));
        QCOMPARE(FModel->StoredValue("POWER"), QByteArray("-12"));
    }

    void stopDuringTheLinkWatch_disablesBothPanels()
    {
        ConnectAndRead();
        // Waits for a bare AT, so that the stop falls into the link watch and not into the end of
        // the read.
        QVERIFY(WaitUntil([this] { return FDevice->Commands().contains("AT"); }, kMaxWaitMs));
        Frame()->StopReadWorker();
        QCOMPARE(Status(), kLinkLost);
        QVERIFY(!Control<QWidget>("pNetworkSetXB64")->isEnabled());
        QVERIFY(!Control<QWidget>("pSetPortXB64")->isEnabled());
        QVERIFY(Control<QWidget>("pXB64")->isEnabled());
        QVERIFY(!WriteButton()->isEnabled());
    }

    void networkFile_roundTrip()
    {
        ConnectAndRead();
        QTest::mouseClick(Control<QWidget>("Image3"), Qt::LeftButton);
        auto *popup = Control<QMenu>("PopupMenu3");
        QVERIFY(popup->isVisible());
        QStringList actions;
        for (const QAction *action : popup->actions())
            actions << action->objectName() + QLatin1Char('=') + action->text();
        QCOMPARE(actions, (QStringList{"miSaveNetworkSetXB64=Сохранить настройки в файл",
                                       "miLoadNetworkSetXB64=Загрузить настройки из файла",
                                       "miPrevNetworkSetXB64=Восстановить считанные настройки"}));
        // An open popup would take the input meant for the controls below.
        popup->hide();

        Choose(Choice("cbModeXB64"), "CANPROXY");
        Choose(Choice("cbChannelXB64"), "30 - 866.932МГц");
        Power()->setValue(-5);
        Edit("eAccessKeyXB64")->setText("KEY.7");
        // Taken before the restore, to be compared with what the load brings back.
        const TSettingsXB64 pending = Frame()->PendingSettings();
        const TChangeSetXB64 changes = Frame()->ChangeSet();
        const QString path = FilePath("round.ini");
        Save(path);
        QCOMPARE(LastMessage(), QStringLiteral("Информация|Настройки успешно сохранены!"));
        // Compared as raw bytes, so the order of the keys, the line ends and the encoding of "МГц"
        // are fixed as well. The channel is stored as its full list text.
        QCOMPARE(ReadAll(path), QByteArray("[Network setting XB64]\nMode=CANPROXY\n"
                                           "Channel=30 - 866.932МГц\nPower=-5\nAccessKey=KEY.7\n"));

        // The edits are removed first. If they were still in the controls, the comparison after
        // the load would pass even if the load did nothing.
        Frame()->miPrevNetworkSetXB64Click();
        QVERIFY(!Frame()->ChangeSet().Any());
        Load(path);
        QCOMPARE(LastMessage(), kLoaded);
        QCOMPARE(FDialogs->Messages.last().Kind, TMessageKind::Information);
        QCOMPARE(Choice("cbChannelXB64")->currentText(), QStringLiteral("30 - 866.932МГц"));
        QCOMPARE(Frame()->PendingSettings(), pending);
        QCOMPARE(Frame()->ChangeSet(), changes);
        QVERIFY(LooksChanged(Caption("lModeXB64")));
        QVERIFY(WriteButton()->isEnabled());
    }

    void networkFile_withoutTheSectionChangesNothing()
    {
        ConnectAndRead();
        const QString path = FilePath("other.ini");
        // A well-formed settings file of another device: its section name alone decides that
        // nothing is taken from it.
        WriteAll(path, "[Network setting T58]\nApn=m2m\n");
        Load(path);
        QCOMPARE(LastMessage(), QStringLiteral("Внимание|В файле конфигурации не обнаружены настройки"));
        QCOMPARE(Choice("cbModeXB64")->currentText(), QStringLiteral("ROUTER"));
        QCOMPARE(Edit("eAccessKeyXB64")->text(), QStringLiteral("ORTAN-NET-0001"));
        QVERIFY(!Frame()->ChangeSet().Any());
    }

    // What a broken file applies before it breaks stays applied; what it
    // cannot hold is marked, never sent.
    void networkFile_brokenValues_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("mode");
        // The position in the list, not the channel number; -1 means that no channel is chosen.
        QTest::addColumn<int>("channelItem");
        QTest::addColumn<int>("power");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("channelInvalid");
        QTest::addColumn<bool>("modeInvalid");

        const QByteArray head = "[Network setting XB64]\n";
        // The power holds the letter O, not a zero. Mode and channel come before it and are
        // applied: channel 20 is item 4 of the CANPROXY list. The power stays at 10 and the key
        // NEW is not taken.
        QTest::newRow("power not a number")
            << head + "Mode=CANPROXY\nChannel=20 - 866.312МГц\nPower=5O\nAccessKey=NEW\n"
            << "Ошибка|\"5O\" не является допустимым целым числом" << "CANPROXY" << 4 << 10
            << "ORTAN-NET-0001" << false << false;
        // A missing power is treated as an empty text and stops the load in the same way.
        QTest::newRow("power missing")
            << head + "Mode=ROUTER\nChannel=7 - 864.436МГц\nAccessKey=NEW\n"
            << "Ошибка|\"\" не является допустимым целым числом" << "ROUTER" << 6 << 10
            << "ORTAN-NET-0001" << false << false;
        // A number beyond the limits does not stop the load as a non-number does: it is set to the
        // nearest limit, and a warning takes the place of the success message.
        QTest::newRow("power beyond the range is limited")
            << head + "Mode=ROUTER\nChannel=5 - 864.312МГц\nPower=99\nAccessKey=ORTAN-NET-0001\n"
            << "Внимание|Power: 99 вне диапазона -16…14, установлено 14" << "ROUTER" << 4 << 14
            << "ORTAN-NET-0001" << false << false;
        QTest::newRow("power below the range is limited")
            << head + "Mode=ROUTER\nChannel=5 - 864.312МГц\nPower=-20\nAccessKey=ORTAN-NET-0001\n"
            << "Внимание|Power: -20 вне диапазона -16…14, установлено -16" << "ROUTER" << 4 << -16
            << "ORTAN-NET-0001" << false << false;
        // The frequency may be left out: "3" alone selects channel 3, which is item 2 in ROUTER.
        QTest::newRow("channel by its number")
            << head + "Mode=ROUTER\nChannel=3\nPower=10\nAccessKey=ORTAN-NET-0001\n"
            << kLoaded << "ROUTER" << 2 << 10 << "ORTAN-NET-0001" << false << false;
        // Channel 5 does not exist in a list that starts at 16. The load still reports success,
        // and the empty choice is marked invalid.
        QTest::newRow("channel of another list")
            << head + "Mode=CANPROXY\nChannel=5 - 864.312МГц\nPower=10\nAccessKey=ORTAN-NET-0001\n"
            << kLoaded << "CANPROXY" << -1 << 10 << "ORTAN-NET-0001" << true << false;
        // An unknown mode leaves the mode empty and invalid. Channel 20 then stands at item 4, so
        // the list starting at 16 is in use, not the one of ROUTER.
        QTest::newRow("unknown mode")
            << head + "Mode=MESH\nChannel=20 - 866.312МГц\nPower=10\nAccessKey=ORTAN-NET-0001\n"
            << kLoaded << "" << 4 << 10 << "ORTAN-NET-0001" << false << true;
        QTest::newRow("key with a control character")
            << head + "Mode=ROUTER\nChannel=5 - 864.312МГц\nPower=10\nAccessKey=A\tB\n"
            << "Ошибка|Значение AccessKey содержит управляющие символы и не может быть загружено"
            << "ROUTER" << 4 << 10 << "ORTAN-NET-0001" << false << false;
    }
    void networkFile_brokenValues()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, message);
        QFETCH(QString, mode);
        QFETCH(int, channelItem);
        QFETCH(int, power);
        QFETCH(QString, key);
        QFETCH(bool, channelInvalid);
        QFETCH(bool, modeInvalid);
        ConnectAndRead();
        const QString path = FilePath("broken.ini");
        WriteAll(path, content);
        Load(path);
        QCOMPARE(LastMessage(), message);
        // An empty choice is turned into an empty string, to match the mode column of the row with
        // an unknown mode.
        QCOMPARE(Choice("cbModeXB64")->currentIndex() >= 0 ? Choice("cbModeXB64")->currentText() : QString(), mode);
        QCOMPARE(Choice("cbChannelXB64")->currentIndex(), channelItem);
        QCOMPARE(Power()->value(), power);
        QCOMPARE(Edit("eAccessKeyXB64")->text(), key);
        QCOMPARE(LooksInvalid(Choice("cbChannelXB64")), channelInvalid);
        QCOMPARE(LooksInvalid(Choice("cbModeXB64")), modeInvalid);
        // The error flags of the frame must agree with the look of the controls, as the two are
        // checked apart.
        QCOMPARE(Frame()->Errors().Channel, channelInvalid);
        QCOMPARE(Frame()->Errors().Mode, modeInvalid);
        if (channelInvalid || modeInvalid)
            QVERIFY(!WriteButton()->isEnabled());
    }

    // The picture lies outside the panels: a file loads before any read,
    // into the controls as they are, the channel into the list of its mode.
    void networkFile_loadsBeforeARead()
    {
        Connect();
        const QString path = FilePath("early.ini");
        WriteAll(path, "[Network setting XB64]\nMode=RS485\nChannel=53 - 869.136МГц\nPower=-3\nAccessKey=K1\n");
        Load(path);
        QCOMPARE(LastMessage(), kLoaded);
        QCOMPARE(Choice("cbModeXB64")->currentText(), QStringLiteral("RS485"));
        QCOMPARE(Choice("cbChannelXB64")->currentText(), QStringLiteral("53 - 869.136МГц"));
        QCOMPARE(Power()->value(), -3);
        QCOMPARE(Edit("eAccessKeyXB64")->text(), QStringLiteral("K1"));
        QVERIFY(!Control<QWidget>("pNetworkSetXB64")->isEnabled());
        QVERIFY(!WriteButton()->isEnabled());
        // A read starts from the device again.
        QVERIFY(Read());
        QCOMPARE(Choice("cbModeXB64")->currentText(), QStringLiteral("ROUTER"));
        QVERIFY(!Frame()->ChangeSet().Any());
    }

    void restore_bringsBackTheRadioSettingsAndKeepsThePort()
    {
        ConnectAndRead();
        Power()->setValue(-7);
        Edit("eAccessKeyXB64")->clear();
        Choose(Choice("cbModeXB64"), "CANPROXY");
        // Makes sure the channel really is empty and invalid before the restore, so that the
        // checks below have something to prove.
        QVERIFY(LooksInvalid(Choice("cbChannelXB64")));
        Frame()->miPrevNetworkSetXB64Click();
        QCOMPARE(Power()->value(), 10);
        QCOMPARE(Edit("eAccessKeyXB64")->text(), QStringLiteral("ORTAN-NET-0001"));
        QCOMPARE(Choice("cbModeXB64")->currentText(), QStringLiteral("ROUTER"));
        // Channel 5 is not in the CANPROXY list, so the restore has to bring back the ROUTER list
        // before it can select the channel.
        QCOMPARE(Choice("cbChannelXB64")->currentText(), QStringLiteral("5 - 864.312МГц"));
        for (const char *name : {"lModeXB64", "lChannelXB64", "lPowerXB64", "lAccessKeyXB64"})
            QVERIFY2(!LooksChanged(Caption(name)), name);
        QVERIFY(!LooksInvalid(Choice("cbChannelXB64")));
        QVERIFY(!LooksInvalid(Edit("eAccessKeyXB64")));
        QVERIFY(!WriteButton()->isEnabled());

        Choice("sDeviceXB64")->setCurrentIndex(2);
        Power()->setValue(0);
        // The power goes back to the value read, so the port is the only change left and the only
        // reason for the button to be on.
        Frame()->miPrevNetworkSetXB64Click();
        QVERIFY(LooksChanged(Caption("Label9")));
        QCOMPARE(Choice("sDeviceXB64")->currentIndex(), 2);
        QVERIFY(WriteButton()->isEnabled());
    }

    // After a successful write the main window asks before dropping edits
    // only when some were made since: the write's own edits are sent. The
    // question is answered Нет, so the device stays chosen when asked.
    void unwrittenChanges_askOnlyAfterEditsSinceTheWrite_data()
    {
        QTest::addColumn<bool>("write");
        QTest::addColumn<QByteArray>("loaded"); // a file loaded after it, if any
        QTest::addColumn<bool>("asked");

        // The power is left out here; each row that loads a file adds its own line at the end.
        const QByteArray head = "[Network setting XB64]\nMode=ROUTER\nChannel=5 - 864.312МГц\n"
                                "AccessKey=ORTAN-NET-0001\n";
        QTest::newRow("an edit not written") << false << QByteArray() << true;
        QTest::newRow("an edit written") << true << QByteArray() << false;
        // Power -5 was written, so 4 from the file is a new edit. In the next row the file holds
        // -5 again: this differs from the 10 that was read but equals what was sent, so nothing is
        // asked.
        QTest::newRow("a write, then a file with another power") << true << head + "Power=4\n" << true;
        QTest::newRow("a write, then a file with what it sent") << true << head + "Power=-5\n" << false;
    }
    void unwrittenChanges_askOnlyAfterEditsSinceTheWrite()
    {
        QFETCH(bool, write);
        QFETCH(QByteArray, loaded);
        QFETCH(bool, asked);
        ConnectAndRead();
        Power()->setValue(-5);
        if (write) {
            QVERIFY(Write());
            QCOMPARE(Status(), kWriteDone);
            QVERIFY(WaitUntil([] { return Frame()->IsIdle(); }, kMaxWaitMs));
        }
        if (!loaded.isEmpty()) {
            const QString path = FilePath("after.ini");
            WriteAll(path, loaded);
            Load(path);
            QCOMPARE(LastMessage(), kLoaded);
        }
        // The flags stay as they were until the next read.
        QVERIFY(Frame()->ChangeSet().Power);
        QCOMPARE(Frame()->HasUnwrittenChanges(), asked);

        // Only the question raised by the device change below may be counted.
        FDialogs->Questions.clear();
        FDialogs->QuestionAnswers = {false};
        Form1->miEnforaClick();
        QCOMPARE(FDialogs->Questions.size(), asked ? 1 : 0);
        // The refused question keeps the radio modem chosen. Where nothing is asked, the switch
        // goes through at once.
        QCOMPARE(Form1->DeviceKind() == dkXB64, asked);
        // In the rows without a question the prepared answer is left over and must not answer a
        // later one.
        FDialogs->QuestionAnswers.clear();
    }

    // After a write the modem is read again before the next one: a file
    // loaded meanwhile is shown and marked, the restore brings back what was
    // read, and the write button stays off until the read.
    void afterAWrite_loadOrRestoreKeepsTheWriteOff_data()
    {
        QTest::addColumn<bool>("restore"); // else a file is loaded
        QTest::newRow("a file") << false;
        QTest::newRow("the restore") << true;
    }
    void afterAWrite_loadOrRestoreKeepsTheWriteOff()
    {
        QFETCH(bool, restore);
        ConnectAndRead();
        // Any change will do here. The port is used because neither the file nor the restore
        // touches it, so there is still something to write afterwards.
        Choice("sDeviceXB64")->setCurrentIndex(3);
        QVERIFY(Write());
        QCOMPARE(Status(), kWriteDone);
        QVERIFY(WaitUntil([] { return Frame()->IsIdle(); }, kMaxWaitMs));
        const QString path = FilePath("after-write.ini");
        WriteAll(path, "[Network setting XB64]\nMode=ROUTER\nChannel=5 - 864.312МГц\nPower=4\n"
                       "AccessKey=ORTAN-NET-0001\n");
        if (restore) {
            Frame()->miPrevNetworkSetXB64Click();
        } else {
            Load(path);
            QCOMPARE(LastMessage(), kLoaded);
            // Marked, in the panel greyed since the write.
            QVERIFY(Caption("lPowerXB64")->font().bold());
        }
        // The settings themselves could be written; it is the missing read that keeps the button
        // off. Both checks are needed to tell this from a frame without changes.
        QVERIFY(Frame()->CanWrite());
        QVERIFY(!WriteButton()->isEnabled());
        FDevice->ClearRecord();
        // Qt ignores click() on a disabled button, so the command record must stay empty.
        WriteButton()->click();
        QVERIFY(WrittenCommands().isEmpty());

        QVERIFY(Read());
        // After the new read the same file, with power 4 against the 10 of the modem, makes the
        // button available.
        Load(path);
        QVERIFY(WriteButton()->isEnabled());
    }

    // After the link watch has ended a write needs a new read; restoring
    // the values read does not open the panels again.
    void restore_afterTheLinkWatchKeepsThePanelsOff()
    {
        ConnectAndRead();
        // Ends the watch while the values read stay in the frame, so the restore still has
        // something to bring back.
        Frame()->StopReadWorker();
        Frame()->miPrevNetworkSetXB64Click();
        QVERIFY(!Control<QWidget>("pNetworkSetXB64")->isEnabled());
        QVERIFY(!Control<QWidget>("pSetPortXB64")->isEnabled());
    }
};

// The test class is declared in this source file, so its moc output has to be included here, after
// the class.
QTEST_MAIN(TXB64FrameTest)
#include "tst_xb64_frame.moc"
