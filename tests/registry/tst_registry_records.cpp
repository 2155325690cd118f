// The main window's own records in the device registry: a frame's read and
// write recorded with the configuration and the changes, no secret kept; a
// record loaded back into the window ("Загрузить в окно") and written to
// another device sends what the first write sent; a registry that cannot be
// written is told in the status bar while the read and write go on. Driven
// through the real window against simulated T58 and XB64 devices.
#include "app/main.h"
#include "app/registry_window.h"
#include "devices/common/device_frame.h"
#include "registry/registry.h"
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
const QString kReadDone = QStringLiteral("Чтение конфигурации завершено успешно");
const QString kWriteDone = QStringLiteral("Запись настроек завершилась успешно");
const QString kWriteFailed = QStringLiteral("При записи настроек произошла ошибка");
// The PPP password the T58 reports: it must never reach the registry.
const QByteArray kPassword = "Pw-7%kq;Z";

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

    std::shared_ptr<sim::TSimConfigModel> MakeDevice() const
    {
        if (Model == QLatin1String("xb64"))
            return std::make_shared<sim::TSimXB64>();
        auto t58 = std::make_shared<sim::TSimT58>(sim::TSimT58::TVariant::T58);
        t58->SetValue("PASSW", kPassword);
        return t58;
    }
};

TFamily FamilyNamed(const QString &name)
{
    if (name == QLatin1String("xb64"))
        return {name, &TForm1::miXB64Click, "bReadSetXB64", "bWriteSetXB64", "pXB64", "eAccessKeyXB64",
                QStringLiteral("AccessKey"), QStringLiteral("ORTAN-NET-0001"), QStringLiteral("KEY-2")};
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
    explicit TBench(const TFamily &family)
        : FFamily(family), FModel(family.MakeDevice()), FDevice(FModel)
    {
        Form1->miEnforaClick();
        (Form1->*family.Choose)();
        Form1->Link().PortName = FDevice.PortPath();
        for (TDeviceFrame *frame : Form1->findChildren<TDeviceFrame *>())
            frame->EnableLinkControls();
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
        QCOMPARE(ValueIn(read.Configuration, family.Key), family.Before);
        // A failed write leaves the device as known before it.
        QCOMPARE(ValueIn(write.Configuration, family.Key), refused.isEmpty() ? family.After : family.Before);
        QCOMPARE(write.Changes, (QList<TRegistryRecord::TChange>{{family.Key, family.Before, family.After}}));
        QVERIFY(read.Changes.isEmpty());
        // The password read is blanked, and found nowhere in the file.
        if (model == QLatin1String("t58"))
            QCOMPARE(ValueIn(read.Configuration, QStringLiteral("Password")), QString::fromLatin1(kRegistryBlanked));
        QVERIFY(!DatabaseBytes().contains(kPassword));
        QVERIFY(Control<QLabel>("StatusPanel3")->text().isEmpty());
    }

    // The write of a device, loaded back from its record into the window
    // that has read a second device as it came, sends the same commands.
    void loadToWindow_thenWrite_sendsWhatTheRecordedWriteSent_data()
    {
        QTest::addColumn<QString>("model");
        QTest::newRow("T58") << "t58";
        QTest::newRow("XB64") << "xb64";
    }
    void loadToWindow_thenWrite_sendsWhatTheRecordedWriteSent()
    {
        QFETCH(QString, model);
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

        Control<QAction>("miRegistry")->trigger();
        auto *window = Form1->findChild<TfRegistry *>(QStringLiteral("fRegistry"));
        QVERIFY(window);
        auto *search = FindControl<QLineEdit>(window, "eSearchSerial");
        auto *devices = FindControl<QTableWidget>(window, "gDevices");
        auto *history = FindControl<QTableWidget>(window, "gHistory");
        auto *load = FindControl<QPushButton>(window, "bLoadToWindow");
        search->setText(firstSerial);
        QVERIFY(WaitUntil([&] { return !window->Reading() && devices->rowCount() == 1; }, kMaxWaitMs));
        devices->selectRow(0);
        QVERIFY(WaitUntil([&] { return !window->Reading() && history->rowCount() == records.size(); }, kMaxWaitMs));
        QVERIFY(!load->isEnabled());
        history->selectRow(history->rowCount() - 1);
        QVERIFY(load->isEnabled());
        load->click();
        window->close();

        QCOMPARE(LastMessage().section(QLatin1Char('|'), 1), QStringLiteral("Настройки успешно загружены!"));
        QCOMPARE(Control<QLineEdit>(family.Edit)->text(), family.After);
        QVERIFY(Control<QPushButton>(family.WriteButton)->isEnabled());
        QVERIFY2(second.Write(), qPrintable(Status()));
        QCOMPARE(second.Commands(), recordedWrite);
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
            QCOMPARE(Control<QLineEdit>("eApnT58")->text(), QStringLiteral("restored.apn"));
            // The blanked password is no value: the frame keeps its own.
            QCOMPARE(Control<QLineEdit>("ePasswordT58")->text(), QString());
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
};

QTEST_MAIN(TRegistryRecordsTest)
#include "tst_registry_records.moc"
