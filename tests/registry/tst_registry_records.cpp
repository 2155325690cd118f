// The main window's own records in the device registry: a frame's read and
// write recorded with the configuration and the changes, no secret kept; a
// record loaded back into the window ("Загрузить в окно") and written to
// another device sends what the first write sent; a registry that cannot be
// written is told in the status bar while the read and write go on, and a
// record lost (nor spooled) is told until the registry is back. Driven
// through the real window against simulated T58 and XB64 devices.
#include "app/main.h"
#include "app/registry_window.h"
#include "devices/common/device_frame.h"
#include "devices/t58/frame_t58.h"
#include "registry/registry.h"
#include "sim_assv030.h"
#include "sim_t58.h"
#include "sim_xb64.h"
#include "support/frame_test_support.h"
#include "support/test_files.h"
#include "support/worker_rig.h"

#include <QAction>
#include <QLineEdit>
#include <QTableWidget>
#include <QtTest>

namespace {
const int kMaxWaitMs = 20000;
const QString kReadDone = QString::fromUtf8(LinkStatus::ReadDone);
const QString kWriteDone = QString::fromUtf8(LinkStatus::WriteDone);
const QString kWriteFailed = QStringLiteral("При записи настроек произошла ошибка");
// The PPP password the T58 reports: it must never reach the registry. (A
// ";" would end its command when the write sends it again as read: such a
// password is refused, see tst_t58_workers.)
const QByteArray kPassword = "Pw-7%kq#Z";

QString Status() { return Form1->Link().StatusText(); }

template <typename T> T *Control(const char *name) { return FindControl<T>(Form1, name); }

// A family as the tests drive it: its simulated device, its menu item and
// controls, and the one setting edited, as the device holds it and as
// written.
struct TFamily
{
    QString Model;
    void (TForm1::*Choose)();
    const char *ReadButton;
    const char *WriteButton;
    const char *Panel;
    const char *Edit;
    QString Key;
    QString Before;
    QString After;

    // What the registry keeps of a value of the edited setting: a secret
    // (the XB64's access key) never.
    QString Recorded(const QString &value) const
    {
        return TRegistryRecord::IsSecretKey(Key) ? QString::fromLatin1(kRegistryBlanked) : value;
    }

    // A device of the family; the T58 and the ASSV030 with `password` as
    // their GPRS password.
    std::shared_ptr<sim::TSimConfigModel> MakeDevice(const QByteArray &password = kPassword) const
    {
        if (Model == QLatin1String("xb64"))
            return std::make_shared<sim::TSimXB64>();
        std::shared_ptr<sim::TSimConfigModel> device;
        if (Model == QLatin1String("assv030"))
            device = std::make_shared<sim::TSimAssv030>();
        else
            device = std::make_shared<sim::TSimT58>(sim::TSimT58::TVariant::T58);
        device->SetValue("PASSW", password);
        return device;
    }
};

TFamily FamilyNamed(const QString &name)
{
    if (name == QLatin1String("xb64"))
        return {name, &TForm1::miXB64Click, "bReadSetXB64", "bWriteSetXB64", "pXB64", "eAccessKeyXB64",
                QStringLiteral("AccessKey"), QStringLiteral("ORTAN-NET-0001"), QStringLiteral("KEY-2")};
    if (name == QLatin1String("assv030"))
        return {name, &TForm1::miAssv30Click, "bReadSetAssv30", "bWriteSetAssv30", "pAssv30", "eApnAssv30",
                QStringLiteral("Apn"), QStringLiteral("internet"), QStringLiteral("m2m.bench")};
    return {name, &TForm1::miT58Click, "bReadSetT58", "bWriteSetT58", "pT58", "eApnT58", QStringLiteral("Apn"),
            QStringLiteral("internet"), QStringLiteral("m2m.bench")};
}

QString ValueIn(const QList<TRegistryRecord::TSection> &sections, const QString &key)
{
    for (const TRegistryRecord::TSection &section : sections)
        for (const TRegistryRecord::TValue &value : section.Values)
            if (value.Key == key)
                return value.Text;
    return QString();
}

// One simulated device on the window's port, its model chosen from another
// one (so the frame starts empty).
class TBench
{
public:
    explicit TBench(const TFamily &family) : TBench(family, family.MakeDevice())
    {
        Form1->miEnforaClick();
        (Form1->*family.Choose)();
        Form1->Link().PortName = FDevice.PortPath();
        for (TDeviceFrame *frame : Form1->findChildren<TDeviceFrame *>())
            frame->EnableLinkControls();
    }
    // `device` on a port of its own that the window has not chosen yet.
    TBench(const TFamily &family, std::shared_ptr<sim::TSimConfigModel> device)
        : FFamily(family), FModel(std::move(device)), FDevice(FModel)
    {
    }
    ~TBench()
    {
        // The link watch ends before the device goes.
        for (TDeviceFrame *frame : Form1->findChildren<TDeviceFrame *>())
            frame->StopReadWorker();
        Form1->miEnforaClick();
    }

    bool Read()
    {
        ClickReadRestarting(Control<QPushButton>(FFamily.ReadButton), FDevice);
        return WaitUntil([this] { return Status() == kReadDone && Control<QWidget>(FFamily.Panel)->isEnabled(); },
                         kMaxWaitMs);
    }
    // True once the write has ended successfully; false when it failed
    // (its status then says why) or did not end.
    bool Write()
    {
        FDevice.ClearRecord();
        Control<QPushButton>(FFamily.WriteButton)->click();
        WaitUntil([this] {
            return (Status() == kWriteDone || Status().startsWith(kWriteFailed))
                && Control<QWidget>(FFamily.Panel)->isEnabled();
        }, kMaxWaitMs);
        return Status() == kWriteDone;
    }
    // The device answers the edited setting's command with an error.
    void RefuseEdit(const QByteArray &command) { FModel->SetRawAnswer(command, {"ERROR"}); }
    void Edit() { Control<QLineEdit>(FFamily.Edit)->setText(FFamily.After); }
    QList<QByteArray> Commands() const { return CommandsWithoutLinkCheck(FDevice); }
    // The device's own serial number, which its records carry.
    QString Serial() const { return QString::fromLatin1(FModel->SerialNumber()); }
    sim::TSimConfigModel &Device() { return *FModel; }
    // The device's port chosen in the "Сом-порт" menu, as a click on its item.
    void ChoosePort()
    {
        QAction item(FDevice.PortPath());
        item.setData(FDevice.PortPath());
        Form1->MenuPortClick(&item);
    }

private:
    const TFamily &FFamily;
    std::shared_ptr<sim::TSimConfigModel> FModel;
    sim::TSimDevice FDevice;
};
} // namespace

class TRegistryRecordsTest : public TFrameTestFixture
{
    Q_OBJECT

private:
    QTemporaryDir FFolder;
    TRegistryLocation FLocation;

    // The device's records, oldest first, once the window has stored them.
    QList<TRegistryRecord> History(const TFamily &family, const QString &serial)
    {
        if (!WaitUntil([] { return !Form1->RegistryRecording(); }, kMaxWaitMs))
            return {};
        TRegistryStore store(FLocation);
        QString error;
        if (!store.Open(error))
            qWarning("%s", qPrintable(error));
        return store.History({serial, family.Model, {}}, error).value_or(QList<TRegistryRecord>{});
    }

    QByteArray DatabaseBytes() const
    {
        return ReadAll(FLocation.Path) + ReadAll(FLocation.Path + QStringLiteral("-wal"));
    }

    // Ctrl+R, the device of `serial`, its record in row `row` of its history
    // (counted from the end when negative; the history shown once it has
    // `rows` rows, when given), "Загрузить в окно", which is enabled only
    // once a record is chosen; the registry window is closed again.
    bool LoadFromRegistryWindow(const QString &serial, int row, int rows = -1)
    {
        Control<QAction>("miRegistry")->trigger();
        auto *window = Form1->findChild<TfRegistry *>(QStringLiteral("fRegistry"));
        if (!window)
            return false;
        auto *search = FindControl<QLineEdit>(window, "eSearchSerial");
        auto *devices = FindControl<QTableWidget>(window, "gDevices");
        auto *history = FindControl<QTableWidget>(window, "gHistory");
        auto *load = FindControl<QPushButton>(window, "bLoadToWindow");
        search->setText(serial);
        if (!WaitUntil([&] { return !window->Reading() && devices->rowCount() == 1; }, kMaxWaitMs))
            return false;
        devices->selectRow(0);
        const auto shown = [&] { return rows < 0 ? history->rowCount() > 0 : history->rowCount() == rows; };
        if (!WaitUntil([&] { return !window->Reading() && shown(); }, kMaxWaitMs) || load->isEnabled())
            return false;
        history->selectRow(row < 0 ? history->rowCount() + row : row);
        if (!load->isEnabled())
            return false;
        load->click();
        window->close();
        return true;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(FFolder.isValid());
        // The spool, and anything else kept in the user's data, stays here.
        qputenv("XDG_DATA_HOME", QFile::encodeName(FFolder.filePath(QStringLiteral("data"))));
        FLocation.Path = FFolder.filePath(QStringLiteral("registry.sqlite"));
        qputenv("ORTANDESK_REGISTRY", QFile::encodeName(FLocation.Path));
        OpenWindows();
    }
    void cleanupTestCase() { CloseWindows(); }
    void init()
    {
        ForgetDialogs();
        FDialogs->Questions.clear();
        FDialogs->QuestionAnswers.clear();
    }

    void readAndWrite_areRecordedWithConfigurationAndChanges_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QByteArray>("refused"); // the command the device refuses
        QTest::newRow("T58") << "t58" << QByteArray();
        QTest::newRow("XB64") << "xb64" << QByteArray();
        QTest::newRow("T58, write refused") << "t58" << QByteArray("AT$APN=m2m.bench");
        QTest::newRow("XB64, write refused") << "xb64" << QByteArray("AT$NETKEY=KEY-2");
    }
    void readAndWrite_areRecordedWithConfigurationAndChanges()
    {
        QFETCH(QString, model);
        QFETCH(QByteArray, refused);
        const TFamily family = FamilyNamed(model);
        QString failure;
        QString serial;
        {
            TBench bench(family);
            serial = bench.Serial();
            QVERIFY2(bench.Read(), qPrintable(Status()));
            bench.Edit();
            if (!refused.isEmpty())
                bench.RefuseEdit(refused);
            QVERIFY2(bench.Write() == refused.isEmpty(), qPrintable(Status()));
            failure = refused.isEmpty() ? QString() : Status();
        }
        const QList<TRegistryRecord> records = History(family, serial);
        QCOMPARE(records.size(), 2);
        const TRegistryRecord &read = records.at(0);
        const TRegistryRecord &write = records.at(1);
        QCOMPARE(read.Action, QStringLiteral("read"));
        QCOMPARE(write.Action, QStringLiteral("write"));
        QCOMPARE(read.Result, QStringLiteral("ok"));
        QCOMPARE(write.Result, refused.isEmpty() ? QStringLiteral("ok") : QStringLiteral("failed"));
        QCOMPARE(write.Status, failure);
        for (const TRegistryRecord &record : records) {
            QCOMPARE(record.Model, model);
            QCOMPARE(record.Serial, serial);
            QVERIFY(!record.Firmware.isEmpty());
            QVERIFY(record.Port.startsWith(QLatin1String("/dev/")));
            QVERIFY(!record.Operator.isEmpty());
            QCOMPARE(record.Configuration.size(), 2); // the network section and the port
        }
        QCOMPARE(ValueIn(read.Configuration, family.Key), family.Recorded(family.Before));
        // A failed write leaves the device as known before it.
        QCOMPARE(ValueIn(write.Configuration, family.Key),
                 family.Recorded(refused.isEmpty() ? family.After : family.Before));
        QCOMPARE(write.Changes, (QList<TRegistryRecord::TChange>{
                                    {family.Key, family.Recorded(family.Before), family.Recorded(family.After)}}));
        QVERIFY(read.Changes.isEmpty());
        // The password read is blanked, and found nowhere in the file; so
        // is the XB64's network key, before and after.
        if (model == QLatin1String("t58"))
            QCOMPARE(ValueIn(read.Configuration, QStringLiteral("Password")), QString::fromLatin1(kRegistryBlanked));
        QVERIFY(!DatabaseBytes().contains(kPassword));
        if (model == QLatin1String("xb64")) {
            QVERIFY(!DatabaseBytes().contains(family.Before.toLatin1()));
            QVERIFY(!DatabaseBytes().contains(family.After.toLatin1()));
        }
        QVERIFY(Control<QLabel>("StatusPanel3")->text().isEmpty());
    }

    // The write of a device, loaded back from its record into the window
    // that has read a second device as it came, sends the same commands. A
    // secret (the XB64's access key) was never recorded: the second device
    // keeps its own, and there is nothing to write.
    void loadToWindow_thenWrite_sendsWhatTheRecordedWriteSent_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<bool>("restored");
        QTest::newRow("T58") << "t58" << true;
        QTest::newRow("XB64, its secret kept") << "xb64" << false;
    }
    void loadToWindow_thenWrite_sendsWhatTheRecordedWriteSent()
    {
        QFETCH(QString, model);
        QFETCH(bool, restored);
        const TFamily family = FamilyNamed(model);
        QList<QByteArray> recordedWrite;
        QString firstSerial;
        {
            TBench first(family);
            firstSerial = first.Serial();
            QVERIFY2(first.Read(), qPrintable(Status()));
            first.Edit();
            QVERIFY2(first.Write(), qPrintable(Status()));
            recordedWrite = first.Commands();
        }
        TBench second(family);
        QVERIFY2(second.Read(), qPrintable(Status()));
        QVERIFY(second.Serial() != firstSerial);
        // The first device's read and write; the second's read is its own.
        const QList<TRegistryRecord> records = History(family, firstSerial);
        QVERIFY(records.size() == 2 && records.last().Action == QLatin1String("write"));
        QCOMPARE(History(family, second.Serial()).size(), 1);
        QCOMPARE(Control<QLineEdit>(family.Edit)->text(), family.Before);
        QVERIFY(!Control<QPushButton>(family.WriteButton)->isEnabled());

        QVERIFY(LoadFromRegistryWindow(firstSerial, -1, int(records.size())));

        QCOMPARE(LastMessage().section(QLatin1Char('|'), 1), QStringLiteral("Настройки успешно загружены!"));
        if (!restored) {
            QCOMPARE(Control<QLineEdit>(family.Edit)->text(), family.Before);
            QVERIFY(!Control<QPushButton>(family.WriteButton)->isEnabled());
            return;
        }
        QCOMPARE(Control<QLineEdit>(family.Edit)->text(), family.After);
        QVERIFY(Control<QPushButton>(family.WriteButton)->isEnabled());
        QVERIFY2(second.Write(), qPrintable(Status()));
        QCOMPARE(second.Commands(), recordedWrite);
    }

    // A record restored into a frame that has not read its device waits for
    // the read: the writer of these families relies on the read's link watch
    // and on the device's own values for what the record blanked. Once the
    // replacement device is read, the record's values are applied, and the
    // write sends what differs, the device's own login and password as read
    // (never emptied, never cleared without being restored).
    void loadToWindow_beforeARead_waitsForTheReadAndKeepsTheDevicesSecrets_data()
    {
        QTest::addColumn<QString>("model");
        QTest::addColumn<QByteArray>("login"); // the replacement's; the record's is gdata
        QTest::addColumn<QList<QByteArray>>("credentials"); // what the write sends of them
        const QByteArray password = "AT$PASSW=own-7q";
        for (const char *model : {"t58", "assv030"}) {
            QTest::addRow("%s, the same login", model)
                << model << QByteArray("gdata") << QList<QByteArray>{"AT$LOGIN=gdata", password};
            // The credentials are cleared together and the password the
            // device had is written back.
            QTest::addRow("%s, another login", model)
                << model << QByteArray("other") << QList<QByteArray>{"AT$PPPCLR", "AT$LOGIN=gdata", password};
        }
    }
    void loadToWindow_beforeARead_waitsForTheReadAndKeepsTheDevicesSecrets()
    {
        QFETCH(QString, model);
        QFETCH(QByteArray, login);
        QFETCH(QList<QByteArray>, credentials);
        const TFamily family = FamilyNamed(model);
        QString firstSerial;
        {
            TBench first(family);
            firstSerial = first.Serial();
            QVERIFY2(first.Read(), qPrintable(Status()));
            first.Edit();
            QVERIFY2(first.Write(), qPrintable(Status()));
        }
        // The replacement, with a password of its own, on another port.
        const QByteArray ownPassword = "own-7q";
        TBench second(family, family.MakeDevice(ownPassword));
        second.Device().SetValue("LOGIN", login);
        Form1->miEnforaClick();
        QVERIFY(LoadFromRegistryWindow(firstSerial, -1));
        auto *write = Control<QPushButton>(family.WriteButton);
        QVERIFY(FindControl<QAction>(Form1, family.Model == QLatin1String("t58") ? "miT58" : "miAssv30")->isChecked());
        QVERIFY(!write->isEnabled());
        QVERIFY(LastMessage().contains(QStringLiteral("после чтения")));
        QCOMPARE(Control<QLineEdit>(family.Edit)->text(), QString());
        second.ChoosePort();
        QVERIFY(!write->isEnabled());
        QVERIFY(second.Commands().isEmpty());

        QVERIFY2(second.Read(), qPrintable(Status()));
        QVERIFY(WaitUntil([&] { return Control<QLineEdit>(family.Edit)->text() == family.After; }, kMaxWaitMs));
        QCOMPARE(LastMessage().section(QLatin1Char('|'), 1), QStringLiteral("Настройки успешно загружены!"));
        QVERIFY(write->isEnabled());
        QVERIFY2(second.Write(), qPrintable(Status()));
        QCOMPARE(second.Commands(),
                 QList<QByteArray>{"AT$APN=" + family.After.toLatin1()} + credentials + QList<QByteArray>{"AT$SAVE"});
        QCOMPARE(second.Device().StoredValue("PASSW"), ownPassword);
        QCOMPARE(second.Device().StoredValue("LOGIN"), QByteArray("gdata"));
    }

    // A record of another model than the one chosen chooses its model
    // first, as a click on its menu item would, asking before unwritten
    // changes are dropped; Нет leaves the window as it was.
    void loadToWindow_ofAnotherModel_choosesItFirst_data()
    {
        QTest::addColumn<bool>("unwritten");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("nothing unwritten") << false << false << true;
        QTest::newRow("unwritten, Да") << true << true << true;
        QTest::newRow("unwritten, Нет") << true << false << false;
    }
    void loadToWindow_ofAnotherModel_choosesItFirst()
    {
        QFETCH(bool, unwritten);
        QFETCH(bool, answer);
        QFETCH(bool, loaded);
        const TFamily t58 = FamilyNamed(QStringLiteral("t58"));
        TRegistryRecord record = TRegistryRecord::Made(QStringLiteral("3.3.5"));
        record.Model = t58.Model;
        record.Serial = QStringLiteral("358000120000011");
        record.Action = QStringLiteral("write");
        record.Result = QStringLiteral("ok");
        record.Configuration = {{QStringLiteral("Network setting T58"),
                                 {{t58.Key, QStringLiteral("restored.apn")},
                                  {QStringLiteral("Password"), QString::fromLatin1(kRegistryBlanked)}}}};

        const TFamily xb64 = FamilyNamed(QStringLiteral("xb64"));
        TBench bench(xb64);
        QVERIFY2(bench.Read(), qPrintable(Status()));
        if (unwritten)
            bench.Edit();
        if (unwritten)
            FDialogs->QuestionAnswers << answer;
        const QString why = Form1->LoadRecord(record);

        QCOMPARE(why.isEmpty(), loaded);
        QCOMPARE(FDialogs->Questions.size(), unwritten ? 1 : 0);
        QCOMPARE(Control<QAction>("miT58")->isChecked(), loaded);
        QCOMPARE(Control<QAction>("miXB64")->isChecked(), !loaded);
        if (loaded) {
            // The controller chosen so is not read yet: the record waits
            // for its read, and nothing can be written meanwhile.
            QVERIFY(Form1->FrameOf<TFrameT58>()->HoldsLoadForRead());
            QCOMPARE(Control<QLineEdit>("eApnT58")->text(), QString());
            QVERIFY(!Control<QPushButton>("bWriteSetT58")->isEnabled());
        } else {
            QCOMPARE(Control<QLineEdit>(xb64.Edit)->text(), xb64.After);
        }
    }

    // Last: the window is opened anew on a registry whose folder is a file.
    void unwritableRegistry_isToldAndTheReadAndWriteGoOn()
    {
        CloseWindows();
        const QString notAFolder = FFolder.filePath(QStringLiteral("not-a-folder"));
        WriteAll(notAFolder, "a file");
        qputenv("ORTANDESK_REGISTRY", QFile::encodeName(notAFolder + QStringLiteral("/registry.sqlite")));
        OpenWindows();
        const TFamily family = FamilyNamed(QStringLiteral("t58"));
        auto *told = Control<QLabel>("StatusPanel3");
        {
            TBench bench(family);
            QVERIFY2(bench.Read(), qPrintable(Status()));
            QVERIFY(WaitUntil([&] { return !Form1->RegistryRecording(); }, kMaxWaitMs));
            QCOMPARE(told->text(), TRegistry::SpooledText());
            // Why, as the registry said it.
            QVERIFY2(told->toolTip().contains(QStringLiteral("registry.sqlite")), qPrintable(told->toolTip()));
            QVERIFY(told->isVisibleTo(Form1));
            QCOMPARE(Status(), kReadDone);
            bench.Edit();
            QVERIFY2(bench.Write(), qPrintable(Status()));
            QVERIFY(WaitUntil([&] { return !Form1->RegistryRecording(); }, kMaxWaitMs));
            QCOMPARE(told->text(), TRegistry::SpooledText());
            QCOMPARE(Status(), kWriteDone);
        }
        // Both wait in the spool, without the password.
        TRegistryLocation location;
        QString error;
        QVERIFY(TRegistryLocation::FromEnvironment(location, error));
        TRegistry registry(location);
        const QDir spool(registry.Spool().Folder());
        const QStringList files = spool.entryList(QDir::Files);
        QCOMPARE(files.size(), 2);
        for (const QString &file : files)
            QVERIFY(!ReadAll(spool.filePath(file)).contains(kPassword));
    }

    // A record neither stored nor spooled is told in the status bar until
    // the registry is reachable again: a later record kept in the spool
    // does not hide it, and once the registry is back the message goes
    // without another read or write, the spooled record sent.
    void lostRecord_isToldUntilTheRegistryIsReachableAgain()
    {
        CloseWindows();
        const QString notAFolder = FFolder.filePath(QStringLiteral("registry-away"));
        WriteAll(notAFolder, "a file");
        const QString path = notAFolder + QStringLiteral("/registry.sqlite");
        qputenv("ORTANDESK_REGISTRY", QFile::encodeName(path));
        TRegistryLocation location;
        location.Path = path;
        // Nor can the spool be written: a file stands where its folder goes.
        const QString spool = TRegistrySpool::FolderFor(location.SpoolName());
        QVERIFY(QDir().mkpath(QFileInfo(spool).absolutePath()));
        WriteAll(spool, "a file");
        OpenWindows();
        const QString lost = TRegistry::LostText(QString()).trimmed();
        auto *told = Control<QLabel>("StatusPanel3");
        const TFamily family = FamilyNamed(QStringLiteral("t58"));
        QString serial;
        {
            TBench bench(family);
            serial = bench.Serial();
            QVERIFY2(bench.Read(), qPrintable(Status()));
            QVERIFY(WaitUntil([&] { return !Form1->RegistryRecording(); }, kMaxWaitMs));
            QVERIFY2(told->text().startsWith(lost), qPrintable(told->text()));
            QVERIFY(told->isVisibleTo(Form1));

            QVERIFY(QFile::remove(spool));
            bench.Edit();
            QVERIFY2(bench.Write(), qPrintable(Status()));
            QVERIFY(WaitUntil([&] { return !Form1->RegistryRecording(); }, kMaxWaitMs));
            QCOMPARE(QDir(spool).entryList(QDir::Files).size(), 1);
            QVERIFY2(told->text().startsWith(lost), qPrintable(told->text()));
        }
        QVERIFY(QFile::remove(notAFolder));
        QVERIFY(QDir().mkpath(notAFolder));
        QVERIFY2(WaitUntil([&] { return !told->isVisibleTo(Form1); }, kMaxWaitMs), qPrintable(told->text()));
        QCOMPARE(told->text(), QString());
        QCOMPARE(QDir(spool).entryList(QDir::Files).size(), 0);
        TRegistryStore store(location);
        QString error;
        QVERIFY2(store.Open(error), qPrintable(error));
        const auto records = store.History({serial, family.Model, {}}, error);
        QVERIFY2(records, qPrintable(error));
        QCOMPARE(records->size(), 1);
        QCOMPARE(records->first().Action, QStringLiteral("write"));
    }
};

QTEST_MAIN(TRegistryRecordsTest)
#include "tst_registry_records.moc"
