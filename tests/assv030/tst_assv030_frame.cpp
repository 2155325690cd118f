// The ASSV030 core frame driven through the real main window against the
// simulated adapter: what a read shows, what a write sends, the marks of
// the entries, the SIM PIN, the link watch and the answers a read cannot
// take.
#include "devices/common/frame_looks.h"
#include "devices/assv030/frame_assv030.h"
#include "devices/common/ini_file.h"
#include "devices/common/mask_edit1.h"
#include "link/meter_catalogue.h"
#include "sim/sim_assv030.h"
#include "support/frame_test_support.h"
#include "support/test_files.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

using sim::TSimAssv030;
using sim::TSimDevice;

namespace {
// Upper limit in milliseconds for the waits below. A wait that runs out shows up as a failed check
// or, in Write(), as a made-up command.
const int kMaxWaitMs = 20000;
const QString kReadDone = QString::fromUtf8(LinkStatus::ReadDone);
const QString kWriteDone = QString::fromUtf8(LinkStatus::WriteDone);
// The frame adds the command that failed, so a full status is this text followed by, for example,
// "AT$PORT1?".
const QString kReadFailed = QStringLiteral("При чтении настроек произошла ошибка, команда: ");
const QString kWriteFailed = QStringLiteral("При записи настроек произошла ошибка, команда: ");
const QString kLinkLost = QString::fromUtf8(LinkStatus::LinkLost);
// Position of the custom entry in the meter list. It is a list index and not the profile number
// sent to the adapter: choosing it writes profile 99, and profiles 0, 53 and 99 are all shown as
// this entry.
const int kCustom = 52; // "Расширенные настройки"

TFrameAssv030 *Frame() { return Form1->FrameOf<TFrameAssv030>(); }
template <typename T> T *Control(const QString &name)
{
    return FindControl<T>(Frame(), qPrintable(name));
}
QLineEdit *Edit(const QString &name) { return Control<QLineEdit>(name); }
TMaskEdit1 *Masked(const QString &name) { return Control<TMaskEdit1>(name); }
QLabel *Caption(const QString &name) { return Control<QLabel>(name); }
QComboBox *Choice(const QString &name) { return Control<QComboBox>(name); }
QWidget *Panel(const QString &name) { return Control<QWidget>(name); }
QPushButton *WriteButton() { return Control<QPushButton>(QStringLiteral("bWriteSetAssv30")); }
QString Status() { return Form1->Link().StatusText(); }

// The control's own setting (its panels may be off while it is on).
bool IsOn(const QWidget *control) { return control->isEnabledTo(Frame()); }

// Sets a control as the user would: an edit's text, a check box by "1" or
// "0", the meter list by item index, the other lists by item text.
void Apply(const QString &name, const QString &value)
{
    // Looked up as a plain QObject because the kind of control is not known from the name. A name
    // that finds nothing fails all the casts below and ends in qFatal(), which aborts the run
    // instead of passing over a misspelt row.
    QObject *control = Frame()->findChild<QObject *>(name);
    // The masked edit has to be tried first. It is found as a QLineEdit too
    // (entry_marksAndWriteButton looks up eAbonentAssv30 that way), so in the other order its text
    // would bypass SetText().
    if (auto *masked = qobject_cast<TMaskEdit1 *>(control))
        masked->SetText(value);
    else if (auto *edit = qobject_cast<QLineEdit *>(control))
        edit->setText(value);
    else if (auto *box = qobject_cast<QCheckBox *>(control))
        box->setChecked(value == QLatin1String("1"));
    else if (auto *choice = qobject_cast<QComboBox *>(control))
        choice->setCurrentIndex(name.startsWith(QLatin1String("sDevice")) ? value.toInt()
                                                                          : choice->findText(value));
    else
        qFatal("no control %s", qPrintable(name));
}

using TSettings = QList<QPair<QString, QString>>;

// Marked changed also while its panel is off (a disabled caption paints
// with its disabled colours).
bool KeepsChangedMark(const QLabel *caption)
{
    // Naming the Active group reads the colour the caption has when enabled. Asking the palette
    // without a group would give the colour of its current state, which is the disabled one after
    // a write.
    return caption->font().bold()
        && caption->palette().color(QPalette::Active, QPalette::WindowText) == ChangedCaptionColour;
}
} // namespace

// Lets a list of commands or answer lines be a column of test data, stored by addColumn and taken
// out again by QFETCH.
Q_DECLARE_METATYPE(QList<QByteArray>)

class TAssv030FrameTest : public TFrameTestFixture
{
    Q_OBJECT

private:
    // Chooses the adapter in the device menu (from another device, so the
    // frame is reset) and connects it to a fresh simulated adapter.
    void Connect()
    {
        // The model is made first because the simulated device is built around it. The port path
        // is known once the device exists, so it is handed to the link after the frame has been
        // chosen, and the link controls are refreshed last.
        FModel = std::make_shared<TSimAssv030>();
        FDevice = std::make_unique<TSimDevice>(FModel);
        Form1->miEnforaClick();
        Form1->miAssv30Click();
        Form1->Link().PortName = FDevice->PortPath();
        Frame()->EnableLinkControls();
    }

    // The read click returns when the reboot wait dialog closes; the adapter
    // is restarted meanwhile until the reader has taken its banner. True
    // once the reader has ended its read (successful or not).
    bool Read()
    {
        // Empties the record of commands, so that a later look at Commands() covers this read and
        // what followed it, not an earlier one.
        FDevice->ClearRecord();
        // The adapter's read is short: a quick restart keeps the tests quick.
        ClickReadRestarting(Control<QPushButton>(QStringLiteral("bReadSetAssv30")), *FDevice, 100);
        // Two endings are accepted because the worker outlives a successful read: it goes on as
        // the link watch and its slot stays filled. Success is therefore seen by the status and
        // the enabled panel, failure by the empty slot. A true result does not mean success, so
        // callers compare Status() as well.
        return WaitUntil([] {
            return (Status() == kReadDone && Panel(QStringLiteral("pAssv30"))->isEnabled())
                || Frame()->ReadWorker().IsEmpty();
        }, kMaxWaitMs);
    }

    // For tests that start from a good read. The checks return from this helper alone: a failure
    // is recorded, and the calling test carries on with its next line.
    void ConnectAndRead()
    {
        Connect();
        QVERIFY(Read());
        QCOMPARE(Status(), kReadDone);
    }

    // Clicks write and returns the commands it sent.
    QList<QByteArray> Write()
    {
        // Commands of the read and of the link watch are dropped here, so the returned list starts
        // with what the click caused.
        FDevice->ClearRecord();
        WriteButton()->click();
        // Waits for both the idle frame and the enabled panel, so the caller can inspect status
        // and controls straight after.
        const bool ended = WaitUntil([] {
            return Frame()->IsIdle() && Panel(QStringLiteral("pAssv30"))->isEnabled();
        }, kMaxWaitMs);
        // QVERIFY cannot be used in a function that returns a value. The made-up entry equals no
        // real command, so the caller's comparison fails and shows the reason.
        if (!ended)
            return {"(write did not end)"};
        QList<QByteArray> commands = FDevice->Commands();
        commands.removeAll("AT"); // the link watch ended by the click
        return commands;
    }

    // Shared with the simulated device, so a test can change values and answers through it after
    // Connect() and before Read(), and ask for the number of saves after a write. Connect()
    // replaces it, which takes all such changes back.
    std::shared_ptr<TSimAssv030> FModel;
    std::unique_ptr<TSimDevice> FDevice;

private slots:
    // The windows are opened once for the whole class and live through all tests. What a test
    // leaves in the frame is cleared by Connect(), which changes the device, and recorded dialogs
    // are forgotten before each row.
    void initTestCase() { OpenWindows(); }
    void cleanupTestCase() { CloseWindows(); }
    void init() { ForgetDialogs(); }

    void cleanup()
    {
        // Ends the link watch before the adapter goes away.
        Frame()->StopReadWorker();
        FDevice.reset();
    }

    // Looks at the frame after Connect() without any read, the state in which nothing may be
    // edited or written yet.
    void chosen_startsResetWithBothPanelsOff()
    {
        Connect();
        QVERIFY(!Frame()->isHidden());
        QCOMPARE(Choice(QStringLiteral("sDevice1Assv30"))->count(), DeviceCount);
        // Entry 0 is the prompt to choose a meter, not a meter.
        QCOMPARE(Choice(QStringLiteral("sDevice1Assv30"))->currentIndex(), 0);
        for (const char *name : {"sSpeed1Assv30", "sBit1Assv30", "sStopBit1Assv30", "sParity1Assv30"})
            QVERIFY2(!IsOn(Choice(QLatin1String(name))), name);
        QVERIFY(!IsOn(Panel(QStringLiteral("pNetworkSetAssv30"))));
        QVERIFY(!IsOn(Panel(QStringLiteral("pSetAllPortsAssv30"))));
        QVERIFY(!WriteButton()->isEnabled());
        // An empty masked entry still holds the fixed characters of its mask, with spaces for the
        // missing digits. Its text is compared with that layout, not with an empty string.
        QCOMPARE(Masked(QStringLiteral("eAbonentAssv30"))->Text(), QStringLiteral("+7(   )   -  -  "));
        QCOMPARE(Masked(QStringLiteral("eAbonentServerAssv30"))->Text(), QStringLiteral("   .   .   .   "));
        QVERIFY(Control<QLabel>(QStringLiteral("Image2"))->isHidden());
        QCOMPARE(Edit(QStringLiteral("ePasswordAssv30"))->echoMode(), QLineEdit::Password);
        QCOMPARE(Edit(QStringLiteral("eSimpinAssv30"))->echoMode(), QLineEdit::Password);
    }

    // Checks the values the simulated adapter starts with. Filling the controls from a read must
    // not count as editing, so no caption may be marked and the model may report neither changes
    // nor errors.
    void read_showsTheAdapterWithoutChangeMarks()
    {
        ConnectAndRead();
        QCOMPARE(Edit(QStringLiteral("eImeiAssv30"))->text(), QString::fromLatin1(FModel->SerialNumber()));
        QCOMPARE(Edit(QStringLiteral("eApnAssv30"))->text(), QStringLiteral("internet"));
        QCOMPARE(Edit(QStringLiteral("eLoginAssv30"))->text(), QStringLiteral("gdata"));
        QCOMPARE(Masked(QStringLiteral("eAbonentAssv30"))->Text(), QStringLiteral("+7(900)123-45-67"));
        QCOMPARE(Masked(QStringLiteral("eAbonentServerAssv30"))->Text(), QStringLiteral("010.001.020.003"));
        QVERIFY(!Control<QCheckBox>(QStringLiteral("cbOnOffSimpinAssv30"))->isChecked());
        QVERIFY(IsOn(Panel(QStringLiteral("pNetworkSetAssv30"))));
        QVERIFY(IsOn(Panel(QStringLiteral("pSetAllPortsAssv30"))));
        QVERIFY(!WriteButton()->isEnabled());
        for (QLabel *caption : Frame()->findChildren<QLabel *>())
            QVERIFY2(!LooksChanged(caption), qPrintable(caption->objectName()));
        QVERIFY(!Frame()->Model().Changes().Any());
        QVERIFY(!Frame()->Model().Errors().Any());
    }

    void read_version_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<QString>("shown");
        // The first space is kept and the parts of the date are joined: "2.3 Nov 14 2022" becomes
        // "2.3 Nov142022".
        QTest::newRow("five fields") << QByteArray("2.3 Nov 14 2022") << "2.3 Nov142022";
        // An answer that is too short shows the error word in the version field alone; the read
        // itself still ends as done.
        QTest::newRow("four fields") << QByteArray("2.3 Nov 14") << "Ошибка";
        QTest::newRow("one field") << QByteArray("2.3") << "Ошибка";
    }
    void read_version()
    {
        QFETCH(QByteArray, answer);
        QFETCH(QString, shown);
        Connect();
        FModel->SetValue("VERSION", answer);
        QVERIFY(Read());
        QCOMPARE(Status(), kReadDone);
        QCOMPARE(Edit(QStringLiteral("eVersionAssv30"))->text(), shown);
    }

    // The meter is shown by name when its profile is in the list and the port line read agrees
    // with the catalogue. Otherwise the custom entry is chosen and the line is shown as read.
    void read_profileChoosesTheMeter_data()
    {
        QTest::addColumn<QByteArray>("profile");
        QTest::addColumn<QByteArray>("port");
        QTest::addColumn<int>("meter");
        QTest::addColumn<QString>("speed");
        QTest::newRow("profile 0") << QByteArray("0") << QByteArray("19200,8,N,1,200,5000") << kCustom << "19200";
        QTest::newRow("profile 99") << QByteArray("99") << QByteArray("1200,7,E,2,200,5000") << kCustom << "1200";
        QTest::newRow("beyond the list") << QByteArray("53") << QByteArray("9600,8,N,1,200,5000") << kCustom << "9600";
        // Profile 8 stands in the catalogue with 2400,8,N,1. This line agrees, so list index 8 is
        // chosen; the two rows below that change speed or parity fall back to the custom entry.
        QTest::newRow("matching СПТ-941") << QByteArray("8") << QByteArray("2400,8,N,1,200,5000") << 8 << "2400";
        QTest::newRow("matching СЭ303") << QByteArray("43") << QByteArray("9600,7,E,1,200,5000") << 43 << "9600";
        QTest::newRow("differing speed") << QByteArray("8") << QByteArray("9600,8,N,1,200,5000") << kCustom << "9600";
        QTest::newRow("differing parity") << QByteArray("8") << QByteArray("2400,8,E,1,200,5000") << kCustom << "2400";
    }
    void read_profileChoosesTheMeter()
    {
        QFETCH(QByteArray, profile);
        QFETCH(QByteArray, port);
        QFETCH(int, meter);
        QFETCH(QString, speed);
        Connect();
        FModel->SetValue("PROFILE1", profile);
        FModel->SetValue("PORT1", port);
        QVERIFY(Read());
        QCOMPARE(Status(), kReadDone);
        QCOMPARE(Choice(QStringLiteral("sDevice1Assv30"))->currentIndex(), meter);
        QCOMPARE(Choice(QStringLiteral("sSpeed1Assv30"))->currentText(), speed);
        // The four line settings can be edited for the custom entry alone. A catalogue meter shows
        // its own values and keeps them locked.
        for (const char *name : {"sSpeed1Assv30", "sBit1Assv30", "sStopBit1Assv30", "sParity1Assv30"})
            QCOMPARE(IsOn(Choice(QLatin1String(name))), meter == kCustom);
        // Falling back to the custom entry while reading is no edit, so the heading must stay
        // unmarked even where the entry shown differs from the profile read.
        QVERIFY(!LooksChanged(Caption(QStringLiteral("Label6"))));
        QVERIFY(IsOn(Caption(QStringLiteral("Label6"))));
    }

    // Each row tests two independent fields in one read. The number is laid out when it has twelve
    // characters with the plus sign, the address when it has four numbers; a part such as 1 is
    // filled up to 001. Other forms leave the mask empty.
    void read_dispatcherFields_data()
    {
        QTest::addColumn<QByteArray>("abonent");
        QTest::addColumn<QByteArray>("server");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("address");
        QTest::newRow("twelve characters, four numbers")
            << QByteArray("+71234567890") << QByteArray("10.1.20.3") << "+7(123)456-78-90" << "010.001.020.003";
        QTest::newRow("eleven characters, an empty part")
            << QByteArray("+7123456789") << QByteArray("10..20.3") << "+7(   )   -  -  " << "   .   .   .   ";
        QTest::newRow("thirteen characters, three parts")
            << QByteArray("+712345678901") << QByteArray("10.100.200") << "+7(   )   -  -  " << "   .   .   .   ";
        QTest::newRow("empty, too short")
            << QByteArray("") << QByteArray("1.2.3") << "+7(   )   -  -  " << "   .   .   .   ";
    }
    void read_dispatcherFields()
    {
        QFETCH(QByteArray, abonent);
        QFETCH(QByteArray, server);
        QFETCH(QString, number);
        QFETCH(QString, address);
        Connect();
        FModel->SetValue("ABONENT", abonent);
        FModel->SetValue("ABONSERVER", server);
        QVERIFY(Read());
        QCOMPARE(Status(), kReadDone);
        QCOMPARE(Masked(QStringLiteral("eAbonentAssv30"))->Text(), number);
        QCOMPARE(Masked(QStringLiteral("eAbonentServerAssv30"))->Text(), address);
        // A value the frame cannot lay out shows as nothing entered, which
        // is what was read: no change to write.
        QVERIFY(!Frame()->Model().Changes().Any());
        QVERIFY(!Frame()->Model().Errors().Any());
    }

    // Each row spoils one answer and expects the read to stop with the failed command in the
    // status. This is stricter than the version and dispatcher fields, where an unusable value
    // still lets the read finish.
    void read_answersItCannotTake_data()
    {
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QList<QByteArray>>("answer");
        QTest::addColumn<QString>("status");
        QTest::newRow("port line without its prefix")
            << QByteArray("AT$PORT1?") << QList<QByteArray>{"9600,8,N,1,200,5000"} << kReadFailed + "AT$PORT1?";
        QTest::newRow("port line of three fields")
            << QByteArray("AT$PORT1?") << QList<QByteArray>{"PORT1: 9600,8,N"} << kReadFailed + "AT$PORT1?";
        // The speed is written with two letters O in place of zeros, so it looks like 9600 but
        // does not convert to a number.
        QTest::newRow("port speed not a number")
            << QByteArray("AT$PORT1?") << QList<QByteArray>{"PORT1: 96OO,8,N,1,200,5000"} << kReadFailed + "AT$PORT1?";
        QTest::newRow("stop bits not a number")
            << QByteArray("AT$PORT1?") << QList<QByteArray>{"PORT1: 9600,8,N,one"} << kReadFailed + "AT$PORT1?";
        // Digits followed by a letter are refused as a whole; the leading 1 is not taken as the
        // profile.
        QTest::newRow("profile not a number")
            << QByteArray("AT$PROFILE1?") << QList<QByteArray>{"PROFILE1: 1a"} << kReadFailed + "AT$PROFILE1?";
        // The answers used in simPin carry a number between the prefix and the word, as in
        // "SIMPIN: 1: ENABLED". Here that number is missing.
        QTest::newRow("PIN state without its field")
            << QByteArray("AT$SIMPIN?") << QList<QByteArray>{"SIMPIN: ENABLED"} << kReadFailed + "AT$SIMPIN?";
    }
    void read_answersItCannotTake()
    {
        QFETCH(QByteArray, command);
        QFETCH(QList<QByteArray>, answer);
        QFETCH(QString, status);
        Connect();
        // Replaces the whole answer to one command, prefix included. SetValue() changes just the
        // value and could not produce a line with a broken prefix.
        FModel->SetRawAnswer(command, answer);
        QVERIFY(Read());
        // Read() may already have seen the empty slot. The explicit wait makes sure the worker has
        // gone before the status and controls are checked.
        QVERIFY(WaitUntil([] { return Frame()->ReadWorker().IsEmpty(); }, kMaxWaitMs));
        QCOMPARE(Status(), status);
        // The frame is free again, shows nothing to edit and cannot write.
        QVERIFY(Panel(QStringLiteral("pAssv30"))->isEnabled());
        QVERIFY(!IsOn(Panel(QStringLiteral("pNetworkSetAssv30"))));
        QVERIFY(!WriteButton()->isEnabled());
        QVERIFY(Control<QPushButton>(QStringLiteral("bReadSetAssv30"))->isEnabled());
        QVERIFY(!FDevice->Commands().contains("AT")); // no link watch
    }

    // After a read the worker keeps sending "AT" to watch the link. Both ways of ending it, by the
    // frame and by an adapter that stops answering, must leave the same state: link lost, settings
    // closed, main panel usable.
    void linkWatch_endsOnStopOrSilence_data()
    {
        QTest::addColumn<bool>("silence");
        QTest::newRow("stopped by the frame") << false;
        QTest::newRow("adapter falls silent") << true;
    }
    void linkWatch_endsOnStopOrSilence()
    {
        QFETCH(bool, silence);
        ConnectAndRead();
        // Waiting for the first "AT" proves that the watch is running. Without it the stop could
        // come before the watch had begun.
        QVERIFY(FDevice->WaitForCommand("AT", kMaxWaitMs));
        if (silence)
            FDevice->SetFault(sim::TFault::Silence);
        else
            Frame()->StopReadWorker();
        QVERIFY(WaitUntil([] { return Frame()->ReadWorker().IsEmpty(); }, kMaxWaitMs));
        QCOMPARE(Status(), kLinkLost);
        QVERIFY(!IsOn(Panel(QStringLiteral("pNetworkSetAssv30"))));
        QVERIFY(!IsOn(Panel(QStringLiteral("pSetAllPortsAssv30"))));
        QVERIFY(Panel(QStringLiteral("pAssv30"))->isEnabled());
        // The record is emptied after the worker has ended, so a command seen in the following 300
        // ms would come from a watch that is still running.
        FDevice->ClearRecord();
        QTest::qWait(300);
        QVERIFY(FDevice->Commands().isEmpty());
    }

    void entry_marksAndWriteButton_data()
    {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<bool>("invalid");
        QTest::newRow("keep-alive 70000") << "eKeepaliveAssv30" << "lKeepaliveAssv30" << "70000" << true << true;
        // 60 is the value read, so entering it again is no change. Marks follow from comparing
        // with the read value, not from the act of editing.
        QTest::newRow("keep-alive as read") << "eKeepaliveAssv30" << "lKeepaliveAssv30" << "60" << false << false;
        QTest::newRow("time-out 0") << "eCTimeountAssv30" << "lCTimeoutAssv30" << "0" << true << true;
        QTest::newRow("call time 30") << "eAbonentTimeAssv30" << "lAbonentTimeAssv30" << "30" << true << false;
        // The mask is filled in part, which counts as changed and invalid at once. It is not
        // treated like an empty number.
        QTest::newRow("number partly entered") << "eAbonentAssv30" << "lAbonentAssv30" << "+7(900)12" << true << true;
        // The text fits the mask, but 300 is above 255, the highest value for a part of an IPv4
        // address.
        QTest::newRow("server 192.168.1.300") << "eAbonentServerAssv30" << "lAbonentServerAssv30" << "192.168.001.300" << true << true;
        QTest::newRow("S/N cleared") << "eImeiAssv30" << "lImeiAssv30" << "" << true << true;
    }
    void entry_marksAndWriteButton()
    {
        QFETCH(QString, edit);
        QFETCH(QString, caption);
        QFETCH(QString, text);
        QFETCH(bool, changed);
        QFETCH(bool, invalid);
        ConnectAndRead();
        Apply(edit, text);
        QCOMPARE(LooksChanged(Caption(caption)), changed);
        QCOMPARE(LooksInvalid(Edit(edit)), invalid);
        // Writing needs a change and no error. Call time 30 gives changed and valid, so the button
        // is on; keep-alive 70000 is changed but invalid, so it stays off.
        QCOMPARE(WriteButton()->isEnabled(), changed && !invalid);
    }

    void meterPrompt_keepsWriteOffAndGreysTheHeadingUntilARead()
    {
        ConnectAndRead();
        // A valid change elsewhere turns the write button on first. That it goes off afterwards is
        // then due to the meter prompt alone.
        Apply(QStringLiteral("eApnAssv30"), QStringLiteral("m2m"));
        QVERIFY(WriteButton()->isEnabled());
        Apply(QStringLiteral("sDevice1Assv30"), QStringLiteral("0"));
        QVERIFY(!WriteButton()->isEnabled());
        QVERIFY(!IsOn(Caption(QStringLiteral("Label6"))));
        // A new read shows the meter read, and its heading with it.
        QVERIFY(Read());
        QCOMPARE(Status(), kReadDone);
        // The simulated adapter holds profile 1 unless a test sets another, so the read replaces
        // the prompt by entry 1.
        QCOMPARE(Choice(QStringLiteral("sDevice1Assv30"))->currentIndex(), 1);
        QVERIFY(IsOn(Caption(QStringLiteral("Label6"))));
    }

    // Follows the heading's mark through three choices: another catalogue meter, the meter that
    // was read, and the custom entry.
    void meterChoice_marksTheInterface()
    {
        ConnectAndRead(); // profile 1, its own line
        QLabel *heading = Caption(QStringLiteral("Label6"));
        Apply(QStringLiteral("sDevice1Assv30"), QStringLiteral("8"));
        QVERIFY(LooksChanged(heading));
        QCOMPARE(Frame()->Model().Pending().Profile, QStringLiteral("8"));
        // The line settings change together with the meter: 2400 belongs to entry 8, while the
        // adapter was read with 9600. They stay locked because the entry is not the custom one.
        QCOMPARE(Choice(QStringLiteral("sSpeed1Assv30"))->currentText(), QStringLiteral("2400"));
        QVERIFY(!IsOn(Choice(QStringLiteral("sSpeed1Assv30"))));
        // Going back to the profile read takes the change away again, in the caption as well as in
        // the model.
        Apply(QStringLiteral("sDevice1Assv30"), QStringLiteral("1"));
        QVERIFY(!LooksChanged(heading));
        QVERIFY(!Frame()->Model().Changes().Port);
        // The custom entry shows the line read and opens it.
        Apply(QStringLiteral("sDevice1Assv30"), QString::number(kCustom));
        QVERIFY(IsOn(Choice(QStringLiteral("sSpeed1Assv30"))));
        QCOMPARE(Choice(QStringLiteral("sSpeed1Assv30"))->currentText(), QStringLiteral("9600"));
    }

    // A recorded configuration's meter port shows as it is loaded, marked
    // changed: it is what the write then sends.
    void recordLoad_showsItsMeterPort()
    {
        ConnectAndRead(); // profile 1, its own line
        // Braces are needed here: with round brackets this line would declare a function instead
        // of an object.
        TIniFile record{QString()};
        // Copies all settings as the frame holds them after the read, so the record differs from
        // the adapter only in the two port values written next.
        for (const TSettingsSection &section : Frame()->SettingsSections())
            for (const TNetworkSettingsFile::TValue &value : section.Values)
                record.WriteString(section.Name, value.Key, value.Text);
        record.WriteString(QStringLiteral("Port settings ASSV030"), QStringLiteral("Port1Meter"), QStringLiteral("8"));
        // The port line is left blank, so the 2400 expected below has to come from the meter,
        // entry 8, and not from a line in the record.
        record.WriteString(QStringLiteral("Port settings ASSV030"), QStringLiteral("Port1"), QString());
        Frame()->LoadSettings(record);
        QCOMPARE(Choice(QStringLiteral("sDevice1Assv30"))->currentIndex(), 8);
        QCOMPARE(Choice(QStringLiteral("sSpeed1Assv30"))->currentText(), QStringLiteral("2400"));
        QVERIFY(LooksChanged(Caption(QStringLiteral("Label6"))));
        // Exactly one key may be reported. The other values were copied from the read and must
        // compare as equal after loading.
        QCOMPARE(Frame()->ChangedSettingKeys(), QStringList{QStringLiteral("Port1")});
        QVERIFY(WriteButton()->isEnabled());
    }

    // Profiles 0 and 99 both mean a custom port when read. Choosing a meter and then the custom
    // entry again must end without a change for both, although a write of that entry sends 99.
    void meterChoice_customEntryOfACustomPortIsNoChange_data()
    {
        QTest::addColumn<QByteArray>("profile");
        QTest::newRow("profile 0") << QByteArray("0");
        QTest::newRow("profile 99") << QByteArray("99");
    }
    void meterChoice_customEntryOfACustomPortIsNoChange()
    {
        QFETCH(QByteArray, profile);
        Connect();
        FModel->SetValue("PROFILE1", profile);
        QVERIFY(Read());
        Apply(QStringLiteral("sDevice1Assv30"), QStringLiteral("5"));
        QVERIFY(Frame()->Model().Changes().Port);
        Apply(QStringLiteral("sDevice1Assv30"), QString::number(kCustom));
        QVERIFY(!Frame()->Model().Changes().Port);
        QVERIFY(!LooksChanged(Caption(QStringLiteral("Label6"))));
    }

    // The check box and the PIN entry together decide what is sent. The last column is the PIN the
    // model holds for writing: "0" to switch the PIN off, the digits entered to set one, and empty
    // when there is nothing to send or no PIN was entered.
    void simPin_data()
    {
        QTest::addColumn<QList<QByteArray>>("state");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<QString>("pin");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<bool>("invalid");
        QTest::addColumn<QString>("pending");
        const QList<QByteArray> disabled{"SIMPIN: 0: DISABLED"};
        const QList<QByteArray> enabled{"SIMPIN: 1: ENABLED"};
        const QList<QByteArray> unknown{"SIMPIN: 2: UNKNOWN"};
        QTest::newRow("disabled, switched on") << disabled << true << "" << true << true << "";
        // Four digits alone are not enough: 0000 is refused as a new PIN, though it still appears
        // as the pending value.
        QTest::newRow("disabled, on, 0000") << disabled << true << "0000" << true << true << "0000";
        QTest::newRow("disabled, on, three digits") << disabled << true << "123" << true << true << "123";
        QTest::newRow("disabled, on, 1234") << disabled << true << "1234" << true << false << "1234";
        QTest::newRow("disabled, left off") << disabled << false << "" << false << false << "";
        // Switching off needs no PIN, so an empty entry is valid here, and "0" is what will be
        // written.
        QTest::newRow("enabled, switched off") << enabled << false << "" << true << false << "0";
        // With the PIN already on, an empty entry means that it stays as it is. The same entry is
        // an error in the first row, where the PIN was off.
        QTest::newRow("enabled, left on") << enabled << true << "" << false << false << "";
        QTest::newRow("enabled, new PIN") << enabled << true << "4321" << true << false << "4321";
        // An unknown state is treated like a disabled one: switching on asks for a PIN.
        QTest::newRow("unknown, switched on") << unknown << true << "" << true << true << "";
    }
    void simPin()
    {
        QFETCH(QList<QByteArray>, state);
        QFETCH(bool, checked);
        QFETCH(QString, pin);
        QFETCH(bool, changed);
        QFETCH(bool, invalid);
        QFETCH(QString, pending);
        Connect();
        FModel->SetRawAnswer("AT$SIMPIN?", state);
        QVERIFY(Read());
        QCOMPARE(Status(), kReadDone);
        Apply(QStringLiteral("cbOnOffSimpinAssv30"), checked ? "1" : "0");
        Apply(QStringLiteral("eSimpinAssv30"), pin);
        QCOMPARE(LooksChanged(Caption(QStringLiteral("lSimpinAssv30"))), changed);
        QCOMPARE(LooksInvalid(Edit(QStringLiteral("eSimpinAssv30"))), invalid);
        QCOMPARE(Frame()->Model().Pending().SimPin, pending);
        QCOMPARE(WriteButton()->isEnabled(), changed && !invalid);
    }

    void write_sendsWhatChanged_data()
    {
        // Values the adapter holds by key, or whole answers by command.
        QTest::addColumn<TSettings>("device");
        QTest::addColumn<TSettings>("edits");
        QTest::addColumn<QList<QByteArray>>("sent");
        // Login and password are written back with other changes even when neither was edited.
        // Rows that are not about them start from an adapter without both, which keeps these two
        // commands out of the expected list.
        const TSettings noCredentials{{"LOGIN", ""}, {"PASSW", ""}};
        // An emptied credential is sent as a clear command, followed by the other one that was
        // kept. The model starts with "gdata" for both login and password.
        QTest::newRow("login cleared, password kept")
            << TSettings{} << TSettings{{"eLoginAssv30", ""}}
            << QList<QByteArray>{"AT$PPPCLR", "AT$PASSW=gdata", "AT$SAVE"};
        QTest::newRow("password cleared, login kept")
            << TSettings{} << TSettings{{"ePasswordAssv30", ""}}
            << QList<QByteArray>{"AT$PPPCLR", "AT$LOGIN=gdata", "AT$SAVE"};
        QTest::newRow("both replaced")
            << TSettings{} << TSettings{{"eLoginAssv30", "user"}, {"ePasswordAssv30", "secret"}}
            << QList<QByteArray>{"AT$LOGIN=user", "AT$PASSW=secret", "AT$SAVE"};
        QTest::newRow("neither changed: both written back")
            << TSettings{} << TSettings{{"eApnAssv30", "m2m"}}
            << QList<QByteArray>{"AT$APN=m2m", "AT$LOGIN=gdata", "AT$PASSW=gdata", "AT$SAVE"};
        // Emptying the masked server entry sends the command with nothing after the equals sign,
        // not the dots and spaces of the mask.
        QTest::newRow("dispatcher server emptied")
            << noCredentials << TSettings{{"eAbonentServerAssv30", ""}}
            << QList<QByteArray>{"AT$ABONSERVER=", "AT$SAVE"};
        QTest::newRow("dispatcher number emptied")
            << noCredentials << TSettings{{"eAbonentAssv30", ""}}
            << QList<QByteArray>{"AT$ABONENT=", "AT$SAVE"};
        // The ten digits typed fall into the free places of the mask, and the +7 comes from the
        // mask itself: 9007654321 is sent as +79007654321. The address is sent with its leading
        // zeros.
        QTest::newRow("dispatcher number and server typed")
            << noCredentials
            << TSettings{{"eAbonentAssv30", "9007654321"}, {"eAbonentServerAssv30", "192.168.001.005"}}
            << QList<QByteArray>{"AT$ABONENT=+79007654321", "AT$ABONSERVER=192.168.001.005", "AT$SAVE"};
        // One choice in the list leads to two commands, the port line of the catalogue and then
        // the profile.
        QTest::newRow("catalogue meter")
            << noCredentials << TSettings{{"sDevice1Assv30", "8"}}
            << QList<QByteArray>{"AT$PORT1=2400,8,N,1,200,5000", "AT$PROFILE1=8", "AT$SAVE"};
        // The list index 52 stays inside the program; the adapter gets profile 99. The edits apply
        // in order, because the speed is set by hand after the custom entry has been chosen.
        QTest::newRow("custom entry sends 99")
            << noCredentials << TSettings{{"sDevice1Assv30", QString::number(kCustom)}, {"sSpeed1Assv30", "19200"}}
            << QList<QByteArray>{"AT$PORT1=19200,8,N,1,200,5000", "AT$PROFILE1=99", "AT$SAVE"};
        // Without a profile read the meter choice marks nothing; the port
        // changed by hand before still goes with the meter chosen after.
        QTest::newRow("meter chosen after a hand-set port, no profile read")
            << TSettings{{"LOGIN", ""}, {"PASSW", ""}, {"AT$PROFILE1?", "PROFILE: 1"}}
            << TSettings{{"sSpeed1Assv30", "19200"}, {"sDevice1Assv30", "8"}}
            << QList<QByteArray>{"AT$PORT1=2400,8,N,1,200,5000", "AT$PROFILE1=8", "AT$SAVE"};
        // The edits are made in a different order from the expected commands, which shows that the
        // order of sending is fixed and does not follow the order of typing.
        QTest::newRow("S/N, times and PIN in slot order")
            << noCredentials
            << TSettings{{"eAbonentTimeAssv30", "20"}, {"cbOnOffSimpinAssv30", "1"}, {"eSimpinAssv30", "1234"},
                         {"eCTimeountAssv30", "15"}, {"eKeepaliveAssv30", "120"}, {"eImeiAssv30", "21004518"}}
            << QList<QByteArray>{"AT$MDMID=21004518", "AT$KEEPALIVE=120", "AT$CTIMEOUT=15",
                                 "AT$SIMPIN=1234", "AT$ABONTIME=20", "AT$SAVE"};
    }
    void write_sendsWhatChanged()
    {
        QFETCH(TSettings, device);
        QFETCH(TSettings, edits);
        QFETCH(QList<QByteArray>, sent);
        Connect();
        // The form of the key decides its use: one that begins with "AT$" names a command whose
        // whole answer is replaced, any other names a stored value. This has to be done before the
        // read.
        for (const auto &[key, value] : device) {
            if (key.startsWith(QLatin1String("AT$")))
                FModel->SetRawAnswer(key.toLatin1(), {value.toLatin1()});
            else
                FModel->SetValue(key.toLatin1(), value.toLatin1());
        }
        QVERIFY(Read());
        QCOMPARE(Status(), kReadDone);
        for (const auto &[name, value] : edits)
            Apply(name, value);
        QVERIFY(WriteButton()->isEnabled());
        // Compares the complete list, so a missing, additional or misplaced command fails the row.
        QCOMPARE(Write(), sent);
        QCOMPARE(Status(), kWriteDone);
        // The model is new for each row, so the count covers this write alone.
        QCOMPARE(FModel->SaveCount(), 1);
        // A write needs a new read: the link watch ended with the click.
        QVERIFY(!IsOn(Panel(QStringLiteral("pNetworkSetAssv30"))));
        QVERIFY(!WriteButton()->isEnabled());
    }

    // The secret goes to the adapter in full but must not appear on the screen: when its command
    // is refused, the status shows *** in place of the value.
    void write_refusedSecretStaysHidden_data()
    {
        QTest::addColumn<TSettings>("edits");
        QTest::addColumn<QByteArray>("command");
        QTest::addColumn<QString>("shown");
        QTest::newRow("PIN") << TSettings{{"cbOnOffSimpinAssv30", "1"}, {"eSimpinAssv30", "9876"}}
                             << QByteArray("AT$SIMPIN=9876") << "AT$SIMPIN=***";
        QTest::newRow("password") << TSettings{{"ePasswordAssv30", "9876"}}
                                  << QByteArray("AT$PASSW=9876") << "AT$PASSW=***";
    }
    void write_refusedSecretStaysHidden()
    {
        QFETCH(TSettings, edits);
        QFETCH(QByteArray, command);
        QFETCH(QString, shown);
        ConnectAndRead();
        for (const auto &[name, value] : edits)
            Apply(name, value);
        // The error is tied to the full command text, value included, so the other commands of the
        // write are answered as usual.
        FDevice->SetErrorOn(command);
        const QList<QByteArray> sent = Write();
        QVERIFY(sent.contains(command));
        // A refused command ends the write before the save.
        QVERIFY(!sent.contains("AT$SAVE"));
        QCOMPARE(Status(), kWriteFailed + shown);
        QVERIFY(Panel(QStringLiteral("pAssv30"))->isEnabled());
    }

    // The change marks stay after a write until the next read; the window
    // asks before dropping edits only for those made since the last
    // successful write (or read).
    void unwrittenChanges_askedOnlyForEditsSinceTheWrite_data()
    {
        QTest::addColumn<QString>("action"); // device or port
        QTest::addColumn<QString>("write");  // none, done or refused
        QTest::addColumn<bool>("editAfter");
        QTest::addColumn<bool>("asked");
        // Both ways of leaving, another device and another port, run through the same four
        // histories, which gives eight rows.
        for (const char *action : {"device", "port"}) {
            QTest::addRow("%s: edit, no write", action) << action << "none" << false << true;
            QTest::addRow("%s: edit, written", action) << action << "done" << false << false;
            QTest::addRow("%s: edit, written, new edit", action) << action << "done" << true << true;
            QTest::addRow("%s: edit, write refused", action) << action << "refused" << false << true;
        }
    }
    void unwrittenChanges_askedOnlyForEditsSinceTheWrite()
    {
        QFETCH(QString, action);
        QFETCH(QString, write);
        QFETCH(bool, editAfter);
        QFETCH(bool, asked);
        ConnectAndRead();
        Apply(QStringLiteral("eApnAssv30"), QStringLiteral("m2m"));
        if (write != QLatin1String("none")) {
            const bool refused = write == QLatin1String("refused");
            if (refused)
                FDevice->SetErrorOn("AT$APN=m2m");
            QVERIFY(Write().contains("AT$APN=m2m"));
            QCOMPARE(Status(), refused ? kWriteFailed + "AT$APN=m2m" : kWriteDone);
        }
        // Holds in all rows, also after a successful write. The change flags therefore cannot
        // decide alone whether to ask, and the expected answers in the table differ while this
        // flag is the same.
        QVERIFY(Frame()->Model().Changes().Apn);
        QVERIFY(KeepsChangedMark(Caption(QStringLiteral("lApnAssv30"))));
        // Made after the write, when the settings panel is off. Setting the text from code works
        // on a disabled control too, so the edit still counts as new.
        if (editAfter)
            Apply(QStringLiteral("eKeepaliveAssv30"), QStringLiteral("120"));

        // Questions from the steps above are dropped, so the count below belongs to the switch of
        // device or port.
        FDialogs->Questions.clear();
        FDialogs->QuestionAnswers = {false}; // Нет: stay
        bool stayed = false;
        if (action == QLatin1String("device")) {
            Form1->miEnforaClick();
            stayed = Form1->DeviceKind() == dkAssv030Core;
        } else {
            QAction other;
            // The path differs from the present one by its ending, so the click is a real change
            // of port. No such port needs to exist, since just the stored name is looked at.
            other.setData(FDevice->PortPath() + QStringLiteral("-other"));
            Form1->MenuPortClick(&other);
            stayed = Form1->Link().PortName == FDevice->PortPath();
        }
        // An answer that was not used, because no question came, must not be left for a later
        // dialog.
        FDialogs->QuestionAnswers.clear();
        QCOMPARE(FDialogs->Questions.size(), asked ? 1 : 0);
        if (asked)
            QCOMPARE(FDialogs->Questions.first().Text, QStringLiteral("Есть незаписанные изменения. Продолжить?"));
        // The prepared answer is No, so the old device or port stays exactly when the question was
        // asked; without a question the change goes through.
        QCOMPARE(stayed, asked);
    }

    void settingsFile_savesTheLayoutAndLoadsItBack()
    {
        ConnectAndRead();
        Apply(QStringLiteral("eAbonentServerAssv30"), QString());
        Apply(QStringLiteral("cbOnOffSimpinAssv30"), QStringLiteral("1"));
        Apply(QStringLiteral("eSimpinAssv30"), QStringLiteral("1234"));
        const QString path = FilePath("assv030.ini");
        // Queued in advance for the file dialog that the save opens. The load further down opens
        // another one and needs its own entry.
        FDialogs->FileAnswers << path;
        Frame()->miSaveNetworkSetASSV030Click();
        const QString saved = QString::fromUtf8(ReadAll(path));
        QVERIFY2(saved.contains(QStringLiteral("[Network setting ASSV030]")), qPrintable(saved));
        // Masked entries are saved as they are laid out, brackets, dashes and spaces included, and
        // not in the short form sent to the adapter.
        QVERIFY2(saved.contains(QStringLiteral("Abonent=+7(900)123-45-67")), qPrintable(saved));
        QVERIFY2(saved.contains(QStringLiteral("AbonentServer=   .   .   .   ")), qPrintable(saved));
        QVERIFY2(saved.contains(QStringLiteral("SIM=1")), qPrintable(saved));

        // Read again (unmarked), then load the edits back from the file.
        QVERIFY(Read());
        QCOMPARE(Status(), kReadDone);
        QVERIFY(!Frame()->Model().Changes().Any());
        FDialogs->FileAnswers << path;
        Frame()->miLoadNetworkSetASSV030Click();
        QCOMPARE(Masked(QStringLiteral("eAbonentServerAssv30"))->Text(), QStringLiteral("   .   .   .   "));
        QCOMPARE(Masked(QStringLiteral("eAbonentAssv30"))->Text(), QStringLiteral("+7(900)123-45-67"));
        // Loading compares with the values just read. The emptied server and the new PIN differ
        // and are marked, while the number and the access point in the file equal what was read
        // and stay unmarked.
        QVERIFY(Frame()->Model().Changes().AbonServer);
        QVERIFY(Frame()->Model().Changes().SimPin);
        QVERIFY(!Frame()->Model().Changes().Abonent);
        QVERIFY(!Frame()->Model().Changes().Apn);
        QCOMPARE(FDialogs->Messages.last().Text, QStringLiteral("Настройки успешно загружены!"));
    }

    // A value that fits no position of its masked entry refuses the file at
    // its key; what the file set before it stays shown and marked.
    void settingsFile_refusedValueKeepsWhatCameBefore_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("shown"); // the refused entry keeps the value read
        // The value has two letters O where the digits 00 belong, so it cannot be placed in the
        // mask.
        QTest::newRow("dispatcher number with letters")
            << "Abonent" << "+7(9OO)123-45-67" << "eAbonentAssv30" << "+7(900)123-45-67";
        // Four full parts fill the mask, and the additional ".4" has no place left.
        QTest::newRow("dispatcher server too long")
            << "AbonentServer" << "010.001.020.003.4" << "eAbonentServerAssv30" << "010.001.020.003";
    }
    void settingsFile_refusedValueKeepsWhatCameBefore()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, edit);
        QFETCH(QString, shown);
        ConnectAndRead();
        const QString path = FilePath("assv030-refused.ini");
        // Apn stands before the refused key on purpose: it shows that values taken earlier in the
        // file are not rolled back.
        WriteAll(path, QStringLiteral("[Network setting ASSV030]\nApn=m2m\n%1=%2\n")
                           .arg(key, value)
                           .toUtf8());
        FDialogs->FileAnswers << path;
        Frame()->miLoadNetworkSetASSV030Click();
        // The message names the key and the value as written in the file, followed by what is
        // allowed.
        QVERIFY2(LastMessage().contains(QStringLiteral("%1: %2 недопустимо, допустимо ").arg(key, value)),
                 qPrintable(LastMessage()));
        QCOMPARE(Edit(QStringLiteral("eApnAssv30"))->text(), QStringLiteral("m2m"));
        QVERIFY(LooksChanged(Caption(QStringLiteral("lApnAssv30"))));
        QVERIFY(Frame()->Model().Changes().Apn);
        // The refused text must not get into the entry even in part; it still shows what the read
        // put there.
        QCOMPARE(Masked(edit)->Text(), shown);
    }
};

// Supplies main() with a QApplication, which the windows need. The .moc include after it brings in
// the meta-object code, because the Q_OBJECT class is defined in this source file and not in a
// header.
QTEST_MAIN(TAssv030FrameTest)
#include "tst_assv030_frame.moc"
