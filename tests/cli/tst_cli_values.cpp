// One value, three ways in: the command line's --set, a settings file's
// load into the family's model, and the window's typing into the frame's
// control. Each row is a key and a value with the verdict all three must
// meet: taken, or refused with the key, the value and what is allowed.
#include "devices/assv030/assv030_settings_model.h"
#include "devices/assv030/frame_assv030.h"
#include "devices/common/ini_file.h"
#include "devices/common/mask_edit1.h"
#include "devices/t58/frame_t58.h"
#include "devices/t58/t58_settings_model.h"
#include "devices/xb64/frame_xb64.h"
#include "devices/xb64/xb64_settings_model.h"
#include "link/meter_catalogue.h"
#include "support/frame_test_support.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QSpinBox>
#include <QtTest>

namespace {
using TKeyValues = QList<QPair<QString, QString>>;

// The state a T58 row starts from, given both to the settings model and to the frame as a finished
// read. Its values have to be acceptable in themselves: a row that expects an empty refusal passes
// only if nothing but the row's own values can be found invalid. Both PINs start as DISABLED, so
// the PIN rows have to switch them on.
TReadT58 ReadT58()
{
    TReadT58 read;
    // A reference into the result, so the assignments below fill the object that is returned and
    // not a copy of its settings.
    TSettingsT58 &s = read.Settings;
    s.Mdmid = QStringLiteral("358000123456789");
    s.Version = QStringLiteral("5.3.4724.26035");
    s.Apn = QStringLiteral("internet");
    s.Server = QStringLiteral("10.0.0.1");
    s.Keepalive = QStringLiteral("60");
    s.Login = s.Password = QStringLiteral("gdata");
    s.CTimeout = QStringLiteral("10");
    s.TcpPort = QStringLiteral("6500");
    s.DevMode = QStringLiteral("1");
    s.ActPort = QStringLiteral("1");
    s.SmsPinState = QStringLiteral("DISABLED");
    s.SimPinState = QStringLiteral("DISABLED");
    read.DeviceType = dtT58;
    read.FirmwareCmp = 1; // the newer T58: mode, time-out, TCP port, active port and PINs
    return read;
}

// The XB64 starting state. The fields agree with one another: channel 30 lies within the 16…53
// that the refusal for RS485 names, and power 2 lies within -16…14. A row that changes only one of
// them is therefore judged on that one alone.
TReadXB64 ReadXB64()
{
    TReadXB64 read;
    read.Settings.Mdmid = QStringLiteral("77");
    read.Settings.Mode = QStringLiteral("RS485");
    read.Settings.Channel = 30;
    read.Settings.Power = 2;
    read.Settings.NetKey = QStringLiteral("ORTAN-NET-0001");
    return read;
}

// The ASSV030 starting state, whose fields sit on the read itself and not in a nested settings
// object. The dispatcher's number and server are in their laid-out forms, with brackets and dashes
// in the number and three digits in each part of the address, while the rows may give the plain
// forms.
TReadAssv30 ReadAssv30()
{
    TReadAssv30 read;
    read.Mdmid = QStringLiteral("123456");
    read.Apn = QStringLiteral("internet");
    read.Server1 = QStringLiteral("10.0.0.1");
    read.Keepalive = QStringLiteral("60");
    read.Login = read.Password = QStringLiteral("gdata");
    read.CTimeout = QStringLiteral("10");
    read.SimPinState = QStringLiteral("DISABLED");
    read.Abonent = QStringLiteral("+7(900)123-45-67");
    read.AbonServer = QStringLiteral("010.000.000.001");
    read.AbonTime = QStringLiteral("5");
    return read;
}

// A settings file in memory: the section as the model saves it, the row's
// values over it.
TIniFile FileOf(const QString &section, const QList<TNetworkSettingsFile::TValue> &saved, const TKeyValues &values)
{
    TIniFile file{QString()};
    // The saved values go in first and the row's after them. Reversed, the model's own value would
    // replace the one under test, and a row expecting a refusal would find nothing wrong.
    for (const TNetworkSettingsFile::TValue &value : saved)
        file.WriteString(section, value.Key, value.Text);
    for (const auto &[key, text] : values)
        file.WriteString(section, key, text);
    return file;
}

// The beginning of the warning line only. CliVerdict looks for it at the start of the standard
// error and drops that whole line, so the rest of its wording does not matter here.
const QString kSecretWarning = QStringLiteral("Внимание: секреты в командной строке");

// The verdict of the command line on the values: its refusal (exit 2), or
// empty when it went on to the port, which does not exist (exit 3).
QString CliVerdict(const QString &device, const QString &port, const TKeyValues &values)
{
    // The arguments common to a write. The port is the caller's; the tests pass one that does not
    // exist, so an accepted value ends at the port and nothing is sent to a device.
    QStringList arguments{QStringLiteral("write"), QStringLiteral("--device"), device, QStringLiteral("--port"),
                          port, QStringLiteral("--quiet")};
    // Each pair becomes two arguments, --set and key=text. QProcess passes them as a list without
    // a shell, so a ";", a "$" or a double quote in a value reaches the program as written, which
    // the rows on chained commands and on the quote rely on.
    for (const auto &[key, text] : values)
        arguments << QStringLiteral("--set") << key + QLatin1Char('=') + text;
    QProcess cli;
    cli.start(QStringLiteral(ORTANDESK_CLI_PATH), arguments);
    // The wait fails after 20 seconds and also when the program could not be started. The text
    // returned equals no expected refusal, so the row fails instead of passing for an acceptance,
    // and the QProcess destructor kills a program still running.
    if (!cli.waitForFinished(20000))
        return QStringLiteral("no end");
    QString errors = QString::fromUtf8(cli.readAllStandardError()).trimmed();
    // A secret given so draws a warning first (secrets_onTheCommandLine_areWarnedOf).
    if (errors.startsWith(kSecretWarning))
        errors = errors.section(QLatin1Char('\n'), 1).trimmed();
    // Exit 3 means the values were passed and the port was tried. What the program says about the
    // port is dropped, since an empty result is how a row states that its value is taken.
    if (cli.exitCode() == 3)
        return QString();
    // An exit other than 2 or 3 comes back as text with its number, never empty, so even a quiet
    // exit 0 cannot be mistaken for an accepted value and the failed comparison shows the status.
    return cli.exitCode() == 2 ? errors : QStringLiteral("exit %1: %2").arg(cli.exitCode()).arg(errors);
}
// A settings file of one value, as `bytes` hold it, written to `path`; the
// command line's exit status with what it says on the standard error.
QPair<int, QString> FileVerdict(const QString &device, const QString &path, const QString &section,
                                const QString &key, const QByteArray &bytes, const QString &port)
{
    // The bytes go to the file unconverted, which lets a row put in sequences that are no valid
    // UTF-8. A QString parameter could not carry them.
    QFile file(path);
    // A status of -1 marks a failure of the test's own steps, here the file and below the wait. No
    // row expects it, so the comparison of the exit status stops the test.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {-1, file.errorString()};
    file.write("[" + section.toUtf8() + "]\n" + key.toUtf8() + "=" + bytes + "\n");
    // Closing flushes the buffered bytes. Without it the program started next could read an empty
    // or cut file.
    file.close();
    QProcess cli;
    // Here the value travels in the file and only its path is on the command line, so unlike
    // CliVerdict no warning about secrets is taken off the standard error; the text is compared as
    // it comes.
    cli.start(QStringLiteral(ORTANDESK_CLI_PATH),
              {QStringLiteral("write"), QStringLiteral("--device"), device, QStringLiteral("--port"), port,
               QStringLiteral("--settings"), path, QStringLiteral("--quiet")});
    if (!cli.waitForFinished(20000))
        return {-1, QStringLiteral("no end")};
    return {cli.exitCode(), QString::fromUtf8(cli.readAllStandardError()).trimmed()};
}
} // namespace

// The rows share the windows opened once in initTestCase. To keep them apart, each row that uses a
// frame selects its family's page and shows the fixed read again before it types, and init clears
// the dialogs recorded by the row before.
class TValuesTest : public TFrameTestFixture
{
    Q_OBJECT

    QString NoPort() const { return FilePath("no-such-port"); }
    // The Latin-1 copy of the name is a temporary that lives until the end of the call, long
    // enough for the pointer handed to FindControl. Keep it in the same expression; a pointer
    // stored from it would dangle.
    template <typename T> T *Control(QWidget *frame, const QString &name)
    {
        return FindControl<T>(frame, name.toLatin1().constData());
    }

    // The window's verdict on a choice: a value none of its items shows is
    // one the user cannot pick; an item picked is judged as the frame
    // judges it.
    static bool ChoiceRefuses(QComboBox *choice, const QString &value)
    {
        // findText by default wants the whole text with its case and returns -1 for none. So
        // "server" is no match for an item "сервер", and the choice is left as it was.
        const int item = choice->findText(value);
        if (item < 0)
            return true;
        // The item has to be made current before the look is checked, because LooksInvalid reads
        // the state of the control as the frame has marked it.
        choice->setCurrentIndex(item);
        return LooksInvalid(choice);
    }

private slots:
    void initTestCase() { OpenWindows(); }
    void cleanupTestCase() { CloseWindows(); }
    // QTest runs init before every data row and not just once for a test function, so the check at
    // the end of a row that no message was shown speaks of that row alone.
    void init() { ForgetDialogs(); }

    // The T58 family: the numbers it keeps unsigned, its choices, its PINs.
    void t58_sameVerdictEveryWay_data()
    {
        // The order within a row matters: the pairs before the last only prepare the ground, such
        // as SIM=1 ahead of SIMPin, and the refusal must name the last key. An empty refusal means
        // that the value is taken.
        QTest::addColumn<TKeyValues>("values"); // the value judged last
        QTest::addColumn<QString>("refusal");
        // The literals hold Russian text in UTF-8, so the helper decodes them explicitly; a plain
        // conversion as Latin-1 would spoil the expected wording.
        const auto row = [](const char *name, const TKeyValues &values, const char *refusal) {
            QTest::newRow(name) << values << QString::fromUtf8(refusal);
        };
        // The keep-alive is tried on both sides of each end of its range: -5 and 65536 are
        // refused, 0 and 65535 taken. A negative must be refused as written and not wrap round to
        // some large unsigned number.
        row("keep-alive negative", {{"Keepalive", "-5"}}, "Keepalive: -5 недопустимо, допустимо 0…65535");
        row("keep-alive 0", {{"Keepalive", "0"}}, "");
        row("keep-alive 65535", {{"Keepalive", "65535"}}, "");
        row("keep-alive 65536", {{"Keepalive", "65536"}}, "Keepalive: 65536 недопустимо, допустимо 0…65535");
        // Unlike the keep-alive, the time-out starts at 1, so 0 is the nearest refused value here.
        row("time-out 0", {{"Timeout", "0"}}, "Timeout: 0 недопустимо, допустимо 1…65535");
        row("time-out negative", {{"Timeout", "-1"}}, "Timeout: -1 недопустимо, допустимо 1…65535");
        row("TCP port negative", {{"TCPPort", "-6500"}}, "TCPPort: -6500 недопустимо, допустимо 1…65535");
        row("TCP port", {{"TCPPort", "6501"}}, "");
        // The refusal lists the choices by the texts a user sees, and the value is matched against
        // those same texts: the Russian word in the next row is taken, its English counterpart is
        // not.
        row("mode of no item", {{"DevMode", "server"}},
            "DevMode: server недопустимо, допустимо ortanNet, клиент, сервер, модем");
        row("mode", {{"DevMode", "сервер"}}, "");
        row("active port of no item", {{"Activeport", "7"}}, "Activeport: 7 недопустимо, допустимо 1, 2");
        row("active port", {{"Activeport", "2"}}, "");
        // SIM=1 comes first because the starting read has the PIN disabled. The refusal shows ***
        // in place of the value, so even a wrong PIN does not appear in the output.
        row("SIM PIN of letters", {{"SIM", "1"}, {"SIMPin", "ab12"}},
            "SIMPin: *** недопустимо, допустимо четыре цифры, кроме 0000");
        row("SIM PIN short", {{"SIM", "1"}, {"SIMPin", "123"}},
            "SIMPin: *** недопустимо, допустимо четыре цифры, кроме 0000");
        // Four digits, and still refused: 0000 is excluded by the rule itself, so a check of
        // length and digits alone would not meet this row.
        row("SIM PIN 0000", {{"SIM", "1"}, {"SIMPin", "0000"}},
            "SIMPin: *** недопустимо, допустимо четыре цифры, кроме 0000");
        row("SIM PIN", {{"SIM", "1"}, {"SIMPin", "4321"}}, "");
        row("SMS PIN with a letter", {{"SMS", "1"}, {"SMSPin", "12a4"}},
            "SMSPin: *** недопустимо, допустимо четыре цифры, кроме 0000");
        row("SMS PIN", {{"SMS", "1"}, {"SMSPin", "1234"}}, "");
        // Each text as long as the controller's field takes, and one longer:
        // refused before anything is sent, shown by its start and length
        // (a password not at all).
        const QString over40 = QStringLiteral("a").repeated(kShownValueLength);
        // Makes a value of exactly the given length from one repeated letter. The refusal is a
        // QString here, not a literal, because the expected texts are put together from the
        // shortened value.
        const auto lengthRow = [&](const char *name, const char *key, int length, const QString &refusal) {
            QTest::newRow(name) << TKeyValues{{key, QStringLiteral("a").repeated(length)}} << refusal;
        };
        lengthRow("APN of 128", "Apn", 128, "");
        // One character over the limit of 128. The value is longer than what a refusal shows, so
        // the text expects its first kShownValueLength characters, an ellipsis and the full count,
        // 129.
        lengthRow("APN of 129", "Apn", 129,
                  "Apn: " + over40 + "… (129 символов) недопустимо, допустимо непустое значение до 128 символов");
        lengthRow("server of 32", "eServer", 32, "");
        // A value of 33 is over the field's 32 but still short enough to be shown whole, so there
        // is neither an ellipsis nor a count in the expected text.
        lengthRow("server of 33", "eServer", 33,
                  "eServer: " + over40.left(33) + " недопустимо, допустимо непустое значение до 32 символов");
        lengthRow("login of 33", "Login", 33,
                  "Login: " + over40.left(33) + " недопустимо, допустимо до 32 символов");
        lengthRow("password of 32", "Password", 32, "");
        // A password gives away neither its characters nor its length: the same *** stands for one
        // of 33 characters as for any other refused one.
        lengthRow("password of 33", "Password", 33, "Password: *** недопустимо, допустимо до 32 символов");
        // As a number 000060 is 60 and well within the range; it is refused for its six characters
        // where the field takes five. The refusal therefore adds the length to the range, and
        // 00060 in the next row, with five characters, is taken.
        row("keep-alive with leading zeros", {{"Keepalive", "000060"}},
            "Keepalive: 000060 недопустимо, допустимо 0…65535, до 5 символов");
        row("keep-alive of five digits", {{"Keepalive", "00060"}}, "");
        // A value is one value on the line: a ";" would chain a command of
        // the file's own choosing, a control character end the line.
        row("server chaining a command", {{"eServer", "1.2.3.4;$SAVE"}},
            "eServer: 1.2.3.4;$SAVE недопустимо, допустимо непустое значение до 32 символов, "
            "без «;» и управляющих символов");
        row("APN chaining a command", {{"Apn", "a;$PPPCLR"}},
            "Apn: a;$PPPCLR недопустимо, допустимо непустое значение до 128 символов, "
            "без «;» и управляющих символов");
        row("login chaining a command", {{"Login", "gdata;AT$SAVE"}},
            "Login: gdata;AT$SAVE недопустимо, допустимо до 32 символов, без «;» и управляющих символов");
        row("password chaining a command", {{"Password", "pw;AT$SAVE"}},
            "Password: *** недопустимо, допустимо до 32 символов, без «;» и управляющих символов");
        // Only the ";" and control characters are barred from a text. A double quote is taken as
        // it is, so a stricter filter would break this row.
        row("server with a double quote", {{"eServer", "10.0.0.1\"x"}}, "");
    }
    // Puts one row through the command line, the model's load and the frame in turn. The first two
    // must give the same refusal word for word; the frame has no text to compare, so it must only
    // agree on whether the value is refused.
    void t58_sameVerdictEveryWay()
    {
        QFETCH(TKeyValues, values);
        QFETCH(QString, refusal);
        // The names refer into the local list and do not copy the pair, so the list must not be
        // changed while they are in use.
        const auto &[key, value] = values.last();

        QCOMPARE(CliVerdict(QStringLiteral("t58"), NoPort(), values), refusal);

        TSettingsModelT58 model(dkT58, ReadT58(), DeviceCount);
        const QString section = QString::fromUtf8(kNetworkSectionT58);
        // The model's own values are taken before the load, so the file is a complete section in
        // which just the row's keys differ from what was read.
        const TIniFile file = FileOf(section, model.NetworkValues(), values);
        // The load can refuse in two ways: a value it does not take is reported in this list,
        // while one it does take may still be found invalid by the model afterwards. Both have to
        // be asked.
        const QStringList notTaken = model.ApplyNetwork(TNetworkSettingsFile::TSource(file, section));
        const std::optional<TValueVerdict> invalid = model.InvalidVerdict();
        // The report of the load goes first, then the model's verdict, and an empty text if
        // neither objects. The result is compared with the very string the command line had to
        // print.
        QCOMPARE(!notTaken.isEmpty() ? notTaken.first() : invalid ? invalid->Text() : QString(), refusal);

        Form1->miT58Click();
        TFrameT58 *frame = Form1->FrameOf<TFrameT58>();
        // Hands the frame the same read the model was given, as if a device had just answered. It
        // has to come before any typing, or the read's values would replace the value under test.
        frame->Reports().ReadDone(ReadT58());
        bool refused = false;
        if (key == QLatin1String("DevMode")) {
            refused = ChoiceRefuses(Control<QComboBox>(frame, QStringLiteral("cbDevmodeT58")), value);
        } else if (key == QLatin1String("Activeport")) {
            refused = ChoiceRefuses(Control<QComboBox>(frame, QStringLiteral("cbActiveportT58")), value);
        } else {
            // From a settings key to the object name of the field that edits it; the names must
            // match the form's spelling exactly. A new row with another key needs an entry here,
            // since value() returns an empty name for an unknown key.
            const QHash<QString, QString> edits{
                {QStringLiteral("Apn"), QStringLiteral("eApnT58")},
                {QStringLiteral("eServer"), QStringLiteral("eServer1T58")},
                {QStringLiteral("Login"), QStringLiteral("eLoginT58")},
                {QStringLiteral("Password"), QStringLiteral("ePasswordT58")},
                {QStringLiteral("Keepalive"), QStringLiteral("eKeepaliveT58")},
                {QStringLiteral("Timeout"), QStringLiteral("eCTimeountT58")},
                {QStringLiteral("TCPPort"), QStringLiteral("eTCPportT58")},
                {QStringLiteral("SIMPin"), QStringLiteral("eSimpinT58")},
                {QStringLiteral("SMSPin"), QStringLiteral("eSmspinT58")},
            };
            // The read shows the PIN as disabled, so its box is ticked before the text is set, as
            // a user would do; the same holds for the SMS PIN below.
            if (key == QLatin1String("SIMPin"))
                Control<QCheckBox>(frame, QStringLiteral("cbOnOffSimpinT58"))->setChecked(true);
            if (key == QLatin1String("SMSPin"))
                Control<QCheckBox>(frame, QStringLiteral("cbOnOffSmspinT58"))->setChecked(true);
            auto *edit = Control<QLineEdit>(frame, edits.value(key));
            edit->setText(value);
            // A line edit with a maximum length cuts a longer text silently. If the field cut the
            // APN of 129 characters to 128, the frame would judge a different, valid value; this
            // comparison stops the row at that point instead.
            QCOMPARE(edit->text(), value);
            refused = LooksInvalid(edit);
        }
        // The window marks a field and gives no text, so only the yes or no is compared: an empty
        // expected refusal must mean an unmarked field.
        QCOMPARE(refused, !refusal.isEmpty());
        // Marking the field is not enough: a refused value must also keep the write button
        // disabled, or the user could still send it.
        if (refused)
            QVERIFY(!Control<QPushButton>(frame, QStringLiteral("bWriteSetT58"))->isEnabled());
        QVERIFY(FDialogs->Messages.isEmpty());
    }

    // The XB64: on the command line a power out of range is refused, the
    // window's load limits it and says so; a channel by its number.
    void xb64_sameVerdictEveryWay_data()
    {
        // For the channel rows the mode stands first in the list and the channel last, since the
        // channels allowed depend on the mode; the test reads the two by these positions.
        QTest::addColumn<TKeyValues>("values"); // the value judged last
        QTest::addColumn<QString>("refusal");
        const auto row = [](const char *name, const TKeyValues &values, const char *refusal) {
            QTest::newRow(name) << values << QString::fromUtf8(refusal);
        };
        // The power may be negative, so both ends are tried from each side: -17 and 20 are
        // refused, -16 and 14 taken.
        row("power above", {{"Power", "20"}}, "Power: 20 недопустимо, допустимо -16…14");
        row("power below", {{"Power", "-17"}}, "Power: -17 недопустимо, допустимо -16…14");
        row("power highest", {{"Power", "14"}}, "");
        row("power lowest", {{"Power", "-16"}}, "");
        row("mode of no item", {{"Mode", "MESH"}}, "Mode: MESH недопустимо, допустимо ROUTER, CANPROXY, RS485");
        row("mode", {{"Mode", "ROUTER"}}, "");
        // Channel 3 is fine for ROUTER, where 1…53 is allowed, and refused two rows below for
        // RS485, which starts at 16. The verdict depends on the pair, not on the number alone.
        row("channel by number", {{"Mode", "ROUTER"}, {"Channel", "3"}}, "");
        // The whole text of an item is accepted as well as its number, here channel 20, which lies
        // within the RS485 range.
        row("channel by its text", {{"Mode", "RS485"}, {"Channel", "20 - 866.312МГц"}}, "");
        row("channel outside the mode's list", {{"Mode", "RS485"}, {"Channel", "3"}},
            "Channel: 3 недопустимо, допустимо 16…53");
        row("channel beyond the last", {{"Mode", "ROUTER"}, {"Channel", "54"}},
            "Channel: 54 недопустимо, допустимо 1…53");
        // The access key is a secret: its refusal does not show it.
        row("access key chaining a command", {{"AccessKey", "KEY;AT$SAVE"}},
            "AccessKey: *** недопустимо, допустимо непустое значение до 60 символов, "
            "без «;» и управляющих символов");
        row("access key", {{"AccessKey", "ORTAN-NET-0002"}}, "");
    }
    // Differs from the T58 test in the load: an out-of-range power is reported as limited, in
    // other words than the command line's, so only the fact of an objection and the beginning of
    // its text are compared.
    void xb64_sameVerdictEveryWay()
    {
        QFETCH(TKeyValues, values);
        QFETCH(QString, refusal);
        const auto &[key, value] = values.last();
        const bool refuses = !refusal.isEmpty();

        QCOMPARE(CliVerdict(QStringLiteral("xb64"), NoPort(), values), refusal);

        // The load takes no power out of range as given: it limits it and
        // says so.
        TSettingsModelXB64 model(DeviceCount);
        // The read is shown to the model after its construction. It must come before NetworkValues
        // below, so that the file is built from the read and the load starts from it.
        model.ShowRead(ReadXB64());
        const QString section = QString::fromUtf8(kNetworkSectionXB64);
        const TIniFile file = FileOf(section, model.NetworkValues(), values);
        const QStringList limited = model.ApplyNetwork(TNetworkSettingsFile::TSource(file, section));
        // An objection counts in either form: something was limited, or the model names this very
        // key as invalid. An invalid key other than the row's does not count as a refusal.
        QCOMPARE(!limited.isEmpty() || model.InvalidKey() == key, refuses);
        // A report of limiting must name the key and the value as given, for example "Power: 20
        // вне диапазона…", not the limited value that took its place.
        if (!limited.isEmpty())
            QVERIFY(limited.first().startsWith(key + QStringLiteral(": ") + value + QStringLiteral(" вне диапазона")));

        Form1->miXB64Click();
        TFrameXb64 *frame = Form1->FrameOf<TFrameXb64>();
        frame->Reports().ReadDone(ReadXB64());
        bool refused = false;
        if (key == QLatin1String("Power")) {
            auto *power = Control<QSpinBox>(frame, QStringLiteral("ePowerXB64"));
            // A spin box cannot hold a number outside its range, so there is no marked state to
            // look at. Its limits are compared instead: 20 is above the maximum of 14, so the user
            // could not enter it.
            const int number = value.toInt();
            refused = number < power->minimum() || number > power->maximum();
        } else if (key == QLatin1String("AccessKey")) {
            auto *edit = Control<QLineEdit>(frame, QStringLiteral("eAccessKeyXB64"));
            edit->setText(value);
            refused = LooksInvalid(edit);
            if (refused)
                QVERIFY(!Control<QPushButton>(frame, QStringLiteral("bWriteSetXB64"))->isEnabled());
        } else {
            auto *mode = Control<QComboBox>(frame, QStringLiteral("cbModeXB64"));
            // In both kinds of row that come here the first pair is the mode. It is picked before
            // the channel, and in a channel row this verdict is then replaced by the channel's.
            refused = ChoiceRefuses(mode, values.first().second);
            if (key == QLatin1String("Channel")) {
                // A channel's number picks the item that begins with it.
                auto *channel = Control<QComboBox>(frame, QStringLiteral("cbChannelXB64"));
                // Read only after the mode has been picked, so the list is the one that belongs to
                // that mode.
                const QStringList items = Items(channel);
                const QString number = value;
                // The " - " after the number keeps channel 3 from matching an item such as "30 -
                // …". The plain comparison covers the rows that give an item's whole text.
                const auto shows = [&number](const QString &item) {
                    return item == number || item.startsWith(number + QStringLiteral(" - "));
                };
                const auto found = std::find_if(items.cbegin(), items.cend(), shows);
                // With no matching item the raw value is passed on; findText does not find it
                // either, and the choice counts as refused.
                refused = ChoiceRefuses(channel, found == items.cend() ? value : *found);
            }
        }
        QCOMPARE(refused, refuses);
        QVERIFY(FDialogs->Messages.isEmpty());
    }

    // The ASSV030 core: its numbers, the dispatcher's number and server in
    // their ordinary forms (typed in the window as the masked fields take
    // them), and the SIM PIN.
    void assv030_sameVerdictEveryWay_data()
    {
        QTest::addColumn<TKeyValues>("values"); // the value judged last
        QTest::addColumn<QString>("typed");     // what the window's field is given
        QTest::addColumn<QString>("refusal");
        // Takes one text more than the other families' helpers, because what is typed into a
        // masked field differs from what stands in the settings file.
        const auto row = [](const char *name, const TKeyValues &values, const char *typed, const char *refusal) {
            QTest::newRow(name) << values << QString::fromUtf8(typed) << QString::fromUtf8(refusal);
        };
        row("keep-alive negative", {{"Keepalive", "-5"}}, "-5", "Keepalive: -5 недопустимо, допустимо 0…65535");
        row("keep-alive 0", {{"Keepalive", "0"}}, "0", "");
        row("time-out 0", {{"Timeout", "0"}}, "0", "Timeout: 0 недопустимо, допустимо 1…65535");
        row("call time 31", {{"AbonentTime", "31"}}, "31", "AbonentTime: 31 недопустимо, допустимо 2…30");
        row("call time 2", {{"AbonentTime", "2"}}, "2", "");
        // The prefix +7 is not among the typed characters; only the ten digits after it are given
        // to the field. This row and the next, plain and laid out, are the same number and type
        // the same.
        row("dispatcher number", {{"Abonent", "+79123456789"}}, "9123456789", "");
        row("dispatcher number laid out", {{"Abonent", "+7(912)345-67-89"}}, "9123456789", "");
        // One digit short: the value has nine digits after +7, and so has the typed text.
        row("dispatcher number short", {{"Abonent", "+7912345678"}}, "912345678",
            "Abonent: +7912345678 недопустимо, допустимо +7 и десять цифр (+79123456789)");
        // Each part of the address is padded to three digits for the masked field: 10, 1, 20 and 3
        // become 010 001 020 003.
        row("dispatcher server", {{"AbonentServer", "10.1.20.3"}}, "010001020003", "");
        // All twelve digits are typed, so the field is full; it is the first part, 256, above the
        // 255 an address allows, that must be refused.
        row("dispatcher server above 255", {{"AbonentServer", "256.1.1.1"}}, "256001001001",
            "AbonentServer: 256.1.1.1 недопустимо, допустимо адрес IPv4 (10.1.20.3)");
        row("SIM PIN of letters", {{"SIM", "1"}, {"SIMPin", "ab12"}}, "ab12",
            "SIMPin: *** недопустимо, допустимо четыре цифры, кроме 0000");
        row("SIM PIN", {{"SIM", "1"}, {"SIMPin", "4321"}}, "4321", "");
        // The adapter's texts take 64 characters, its numbers five.
        const QString of64 = QStringLiteral("b").repeated(64);
        const QString of65 = of64 + QLatin1Char('b');
        const QString over40 = of64.left(kShownValueLength);
        // The value serves twice, as the setting and as the typed text, since these fields take a
        // text as it stands.
        const auto lengthRow = [](const char *name, const char *key, const QString &value, const QString &refusal) {
            QTest::newRow(name) << TKeyValues{{key, value}} << value << refusal;
        };
        lengthRow("APN of 64", "Apn", of64, "");
        lengthRow("APN of 65", "Apn", of65,
                  "Apn: " + over40 + "… (65 символов) недопустимо, допустимо непустое значение до 64 символов");
        lengthRow("server of 65", "Server", of65,
                  "Server: " + over40 + "… (65 символов) недопустимо, допустимо непустое значение до 64 символов");
        lengthRow("login of 64", "Login", of64, "");
        lengthRow("login of 65", "Login", of65,
                  "Login: " + over40 + "… (65 символов) недопустимо, допустимо до 64 символов");
        lengthRow("password of 65", "Password", of65, "Password: *** недопустимо, допустимо до 64 символов");
        // The number 5 is within 2…30, but it is written with six characters where five are taken,
        // so the refusal names the range and the length.
        row("call time with leading zeros", {{"AbonentTime", "000005"}}, "000005",
            "AbonentTime: 000005 недопустимо, допустимо 2…30, до 5 символов");
        // One value on the line, as for the controllers.
        row("server chaining a command", {{"Server", "1.2.3.4;$SAVE"}}, "1.2.3.4;$SAVE",
            "Server: 1.2.3.4;$SAVE недопустимо, допустимо непустое значение до 64 символов, "
            "без «;» и управляющих символов");
        row("APN chaining a command", {{"Apn", "a;$PPPCLR"}}, "a;$PPPCLR",
            "Apn: a;$PPPCLR недопустимо, допустимо непустое значение до 64 символов, "
            "без «;» и управляющих символов");
        row("login chaining a command", {{"Login", "gdata;AT$SAVE"}}, "gdata;AT$SAVE",
            "Login: gdata;AT$SAVE недопустимо, допустимо до 64 символов, без «;» и управляющих символов");
        row("password chaining a command", {{"Password", "pw;AT$SAVE"}}, "pw;AT$SAVE",
            "Password: *** недопустимо, допустимо до 64 символов, без «;» и управляющих символов");
    }
    // As the T58 test, with two differences: this family's load may refuse by throwing, and the
    // window is given its own typed form of the value.
    void assv030_sameVerdictEveryWay()
    {
        QFETCH(TKeyValues, values);
        QFETCH(QString, typed);
        QFETCH(QString, refusal);
        const QString key = values.last().first;
        const bool refuses = !refusal.isEmpty();

        QCOMPARE(CliVerdict(QStringLiteral("assv030"), NoPort(), values), refusal);

        TSettingsModelAssv30 model(ReadAssv30(), DeviceCount);
        const QString section = QString::fromUtf8(kNetworkSectionAssv30);
        const TIniFile file = FileOf(section, model.NetworkValues(), values);
        QString loadRefusal;
        // A thrown failure ends the load at the value it objects to. Its text is kept for the
        // comparison below; a load that ends normally leaves it empty, and the model is asked
        // instead.
        try {
            model.ApplyNetwork(TNetworkSettingsFile::TSource(file, section));
        } catch (const TSettingsFileFailure &failure) {
            loadRefusal = failure.Text();
        }
        // Either the load threw or the model names the row's key as invalid. For a row that
        // expects acceptance, neither may happen.
        QCOMPARE(!loadRefusal.isEmpty() || model.InvalidKey() == key, refuses);
        // Only a thrown refusal has words to compare, and these must be the command line's own; a
        // value found invalid by the model is matched by its key alone.
        if (!loadRefusal.isEmpty())
            QCOMPARE(loadRefusal, refusal);

        Form1->miAssv30Click();
        TFrameAssv030 *frame = Form1->FrameOf<TFrameAssv030>();
        frame->Reports().ReadDone(ReadAssv30());
        const QHash<QString, QString> edits{
            {QStringLiteral("Apn"), QStringLiteral("eApnAssv30")},
            {QStringLiteral("Server"), QStringLiteral("eServerAssv30")},
            {QStringLiteral("Login"), QStringLiteral("eLoginAssv30")},
            {QStringLiteral("Password"), QStringLiteral("ePasswordAssv30")},
            {QStringLiteral("Keepalive"), QStringLiteral("eKeepaliveAssv30")},
            {QStringLiteral("Timeout"), QStringLiteral("eCTimeountAssv30")},
            {QStringLiteral("AbonentTime"), QStringLiteral("eAbonentTimeAssv30")},
            {QStringLiteral("Abonent"), QStringLiteral("eAbonentAssv30")},
            {QStringLiteral("AbonentServer"), QStringLiteral("eAbonentServerAssv30")},
            {QStringLiteral("SIMPin"), QStringLiteral("eSimpinAssv30")},
        };
        if (key == QLatin1String("SIMPin"))
            Control<QCheckBox>(frame, QStringLiteral("cbOnOffSimpinAssv30"))->setChecked(true);
        QLineEdit *edit = Control<QLineEdit>(frame, edits.value(key));
        // The cast gives null for an ordinary line edit, so one path serves both kinds: a masked
        // field is filled through its own SetText with the bare digits, the others with the text
        // as it stands.
        if (auto *masked = qobject_cast<TMaskEdit1 *>(edit))
            masked->SetText(typed);
        else
            edit->setText(typed);
        QCOMPARE(LooksInvalid(edit), refuses);
        if (refuses)
            QVERIFY(!Control<QPushButton>(frame, QStringLiteral("bWriteSetAssv30"))->isEnabled());
        QVERIFY(FDialogs->Messages.isEmpty());
    }

    // A value far longer than any field, from a settings file: refused by
    // its key before the port is opened, shown by its start and length (a
    // secret, the XB64's network key, not at all).
    void overLongValueFromAFile_isRefusedBeforeThePort_data()
    {
        // The key's allowed values are given as text without the rest of the refusal, and the flag
        // tells whether the value may be shown; the test puts the full message together from
        // these.
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("allowed");
        QTest::addColumn<bool>("secret");
        QTest::newRow("T58 APN") << "t58" << "Network setting T58" << "Apn"
                                 << "непустое значение до 128 символов" << false;
        QTest::newRow("XB64 access key") << "xb64" << "Network setting XB64" << "AccessKey"
                                         << "непустое значение до 60 символов" << true;
        QTest::newRow("ASSV030 server") << "assv030" << "Network setting ASSV030" << "Server"
                                        << "непустое значение до 64 символов" << false;
    }
    // Exit 2 and not 3 shows that the refusal came before the port: the same missing port would
    // otherwise have ended the program with 3.
    void overLongValueFromAFile_isRefusedBeforeThePort()
    {
        QFETCH(QString, device);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, allowed);
        QFETCH(bool, secret);
        // That is 921600 bytes. Each is the letter c, one byte in UTF-8, so the same number is the
        // count of characters the refusal must state.
        const int length = 900 * 1024;
        const auto [exitCode, errors] =
            FileVerdict(device, FilePath("long.ini"), section, key, QByteArray(length, 'c'), NoPort());
        QCOMPARE(exitCode, 2);
        // A secret is *** whatever its length. Otherwise the start of the value is expected, an
        // ellipsis and "(921600 символов)", with no separators between the digits.
        const QString shown = secret ? QStringLiteral("***")
                                     : QStringLiteral("%1… (%2 символов)")
                                           .arg(QString(kShownValueLength, QLatin1Char('c')))
                                           .arg(length);
        // The three-argument form of arg fills all the places in one pass, so a per cent sign
        // within an inserted text would not be taken for a place of its own.
        QCOMPARE(errors, QStringLiteral("%1: %2 недопустимо, допустимо %3").arg(key, shown, allowed));
    }

    // A value with a line end in a settings file (a control character, the
    // Unicode line separators) or bytes that are no UTF-8 never reaches the
    // line. The command line refuses it before the port, by the rule of its
    // key as any value that would end its command (shown without what a
    // terminal acts on), from the file as from --set; the window's load
    // fails at its key. Bytes that are no UTF-8 fail both alike.
    void lineEndsAndBytesThatAreNoText_areRefusedByKey_data()
    {
        // Two refusals for each row, because the wording differs: the command line judges a
        // control character by the rule of the key, while the load's source rejects it with a
        // general message. For bytes that are no UTF-8 the two are equal.
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("bytes"); // the value as the file holds it
        QTest::addColumn<QString>("cliRefusal");
        QTest::addColumn<QString>("loadRefusal");
        const QString controls = QStringLiteral("Значение %1 содержит управляющие символы и не может быть загружено");
        const QString noText = QStringLiteral("Значение %1 не является текстом UTF-8 и не может быть загружено");
        // The tail shared by the T58 server rows; each row puts the key and the value in front of
        // it, with the control character written out visibly.
        const QString server = QStringLiteral(" недопустимо, допустимо непустое значение до 32 символов, "
                                              "без «;» и управляющих символов");
        // The byte 0x1B starts a terminal sequence. The refusal must show it as the four
        // characters \x1B, so that printing the message does not make the terminal act on it.
        QTest::newRow("T58 server, escape sequence")
            << "t58" << "Network setting T58" << "eServer" << QByteArray("10.0.0.1\x1b[2J")
            << QStringLiteral("eServer: 10.0.0.1\\x1B[2J") + server << controls.arg("eServer");
        // C2 85 is the UTF-8 form of U+0085, a single control character, so it is shown by its
        // code point, 85, and not as two bytes.
        QTest::newRow("T58 server, next line U+0085")
            << "t58" << "Network setting T58" << "eServer" << QByteArray("10.0.0.1\xC2\x85$SAVE")
            << QStringLiteral("eServer: 10.0.0.1\\x85$SAVE") + server << controls.arg("eServer");
        // E2 80 A8 encodes U+2028. It is a line separator and not an ASCII control, so a filter
        // that looks only below 0x20 would let it through.
        QTest::newRow("T58 server, line separator U+2028")
            << "t58" << "Network setting T58" << "eServer" << QByteArray("10.0.0.1\xE2\x80\xA8$SAVE")
            << QStringLiteral("eServer: 10.0.0.1\\u2028$SAVE") + server << controls.arg("eServer");
        // FF and FE occur nowhere in valid UTF-8. With no text to show, the message names only the
        // key.
        QTest::newRow("T58 APN, no UTF-8") << "t58" << "Network setting T58" << "Apn" << QByteArray("inter\xFF\xFEnet")
                                           << noText.arg("Apn") << noText.arg("Apn");
        // C3 opens a sequence of two bytes and the value ends before the second. This covers input
        // that is cut short, not only bytes that are wrong in themselves.
        QTest::newRow("XB64 access key, no UTF-8")
            << "xb64" << "Network setting XB64" << "AccessKey" << QByteArray("KEY\xC3") << noText.arg("AccessKey")
            << noText.arg("AccessKey");
        // The literal is split after \xA9 on purpose: a hex escape in C++ takes every hex digit
        // that follows, and the letter b is one, so written together they would form a single, too
        // large escape.
        QTest::newRow("ASSV030 server, paragraph separator U+2029")
            << "assv030" << "Network setting ASSV030" << "Server" << QByteArray("a\xE2\x80\xA9" "b")
            << QStringLiteral("Server: a\\u2029b недопустимо, допустимо непустое значение до 64 символов, "
                              "без «;» и управляющих символов")
            << controls.arg("Server");
        // 0x80 can only continue a sequence, so at the very start of a value it is invalid.
        QTest::newRow("ASSV030 login, no UTF-8")
            << "assv030" << "Network setting ASSV030" << "Login" << QByteArray("\x80gdata") << noText.arg("Login")
            << noText.arg("Login");
    }
    // Checks three ways to the same value: the program reading the file, the program given the
    // decoded text with --set, and the source that the window's load uses, called directly on the
    // file the first step wrote.
    void lineEndsAndBytesThatAreNoText_areRefusedByKey()
    {
        QFETCH(QString, device);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, cliRefusal);
        QFETCH(QString, loadRefusal);
        // One path serves all the rows; FileVerdict truncates the file first, so nothing of an
        // earlier row remains. The file must stay in place after the program ends, since the
        // source below reads it again.
        const QString path = FilePath("line-ends.ini");
        const auto [exitCode, errors] = FileVerdict(device, path, section, key, bytes, NoPort());
        QCOMPARE(exitCode, 2);
        QCOMPARE(errors, cliRefusal);
        // Text that is UTF-8 is refused the same given with --set.
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // The decoding happens on the conversion to QString, so the type must be written out: with
        // auto it would be put off, and hasError on the next line would be asked too early.
        const QString text = decoder.decode(bytes);
        // Bytes that are no UTF-8 have no faithful text to pass as an argument, so those rows skip
        // the --set way.
        if (!decoder.hasError())
            QCOMPARE(CliVerdict(device, NoPort(), {{key, text}}), cliRefusal);

        // The window's load reads the file through the same source.
        const TIniFile ini(path);
        const TNetworkSettingsFile::TSource source(ini, section);
        // Stays empty if the source throws nothing. Each row expects a message, so a value let
        // through fails the comparison at the end.
        QString failure;
        try {
            (void)source.Text(key);
        } catch (const TSettingsFileFailure &refused) {
            failure = refused.Text();
        }
        QCOMPARE(failure, loadRefusal);
    }

    // What the command line says before any value is judged.
    void arguments_nameWhatIsAllowed_data()
    {
        // The message is only a part of what must appear on the standard error, unlike the
        // refusals above, which are compared whole.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        // The list is searched for as one string, so the order and the separators count too:
        // adding a model to the program means changing it here at the same place.
        const QString models = QStringLiteral("модели: t58, t58lite, e29, d16, xb64, assv030, t47, enfora, assv030fw");
        // Apn=a is itself a proper setting, so the missing device is the only thing to complain
        // about; the exit is 2, as for a refused value.
        QTest::newRow("no device") << QStringList{"write", "--set", "Apn=a"} << 2
                                   << QStringLiteral("Не указано устройство (--device); ") + models;
        QTest::newRow("unknown device") << QStringList{"write", "--device", "t59", "--set", "Apn=a"} << 2
                                        << QStringLiteral("Неизвестное устройство \"t59\"; ") + models;
        // The port is tried before the user is asked to restart the device.
        QTest::newRow("port that does not open") << QStringList{"read", "--device", "t58"} << 3
                                                 << QString::fromUtf8(LinkStatus::PortFailed);
    }
    // Each row runs the program with the missing port added. The first two must fail on the device
    // before they reach it, with exit 2; the last must fail on the port itself, with exit 3.
    void arguments_nameWhatIsAllowed()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        QProcess cli;
        cli.start(QStringLiteral(ORTANDESK_CLI_PATH), arguments + QStringList{QStringLiteral("--port"), NoPort()});
        QVERIFY(cli.waitForFinished(20000));
        const QString errors = QString::fromUtf8(cli.readAllStandardError());
        QCOMPARE(cli.exitCode(), exitCode);
        QVERIFY2(errors.contains(message), qPrintable(errors));
        // The request to restart the device must not appear in any of these cases, since the user
        // would restart it for a run that cannot go on.
        QVERIFY2(!errors.contains(QStringLiteral("Перезагрузите устройство")), qPrintable(errors));
    }

    // The options are described in Russian; their names stay.
    void help_describesTheOptionsInRussian_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QStringList>("options");
        // The options looked for are those named here; one that a command has beyond them is not
        // checked for its description.
        QTest::newRow("write") << QStringLiteral("write")
                               << QStringList{"--help", "--port", "--device", "--set", "--verify", "--repeat"};
        QTest::newRow("read") << QStringLiteral("read") << QStringList{"--help", "--port", "--device"};
        QTest::newRow("identify") << QStringLiteral("identify")
                                  << QStringList{"--help", "--port", "--timeout", "--gsm", "--format"};
        QTest::newRow("history") << QStringLiteral("history") << QStringList{"--help", "--serial", "--model"};
        QTest::newRow("registry") << QStringLiteral("registry") << QStringList{"--help", "--registry", "--role"};
    }

    // Runs a command's help and checks two things: that each listed option has Russian text beside
    // it, and that none of the stock English words is left anywhere in the output.
    void help_describesTheOptionsInRussian()
    {
        QFETCH(QString, command);
        QFETCH(QStringList, options);
        QProcess cli;
        cli.start(QStringLiteral(ORTANDESK_CLI_PATH), {command, QStringLiteral("--help")});
        QVERIFY(cli.waitForFinished(20000));
        QCOMPARE(cli.exitCode(), 0);
        const QString help = QString::fromUtf8(cli.readAllStandardOutput());
        for (const QString &line : options) {
            // Finds the first place the name occurs. If the help mentioned an option in some
            // earlier line, that line would be the one judged.
            const qsizetype at = help.indexOf(line);
            QVERIFY2(at >= 0, qPrintable(line));
            // From the option's name to the end of its line. The description therefore has to
            // begin on the same line as the option; text wrapped to the next line is not seen.
            const QString description = help.mid(at).section(QLatin1Char('\n'), 0, 0);
            // One Cyrillic letter is enough, so an English term within a Russian description does
            // no harm.
            QVERIFY2(description.contains(QRegularExpression(QStringLiteral("[А-Яа-я]"))), qPrintable(description));
        }
        // These are words that QCommandLineParser puts into its help by itself. They are sought in
        // the whole text, because headings and the usage line lie outside the option lines checked
        // above.
        for (const char *english : {"Displays", "Usage:", "Options:", "Arguments:", "[options]"})
            QVERIFY2(!help.contains(QLatin1String(english)), qPrintable(help));
    }
};

// Supplies main, which creates the application object that the widgets need and then runs the
// private slots. Since the class with Q_OBJECT is defined in this source file, the moc output has
// to be included after it.
QTEST_MAIN(TValuesTest)
#include "tst_cli_values.moc"
