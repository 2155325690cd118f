// The window on ports behind a serial device server: the "Сетевой порт..."
// item of the port menu and its recent addresses, and the controller frame's
// read and write through a real ser2net in front of the simulated device.
#include "app/application.h"
#include "app/main.h"
#include "devices/t58/frame_t58.h"
#include "sim/sim_t58.h"
#include "support/frame_test_support.h"
#include "support/ser2net_server.h"
#include "support/test_support.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QTcpServer>
#include <QTimer>
#include <QtTest>

#include <memory>

using sim::TSimDevice;
using sim::TSimT58;
using TVariant = sim::TSimT58::TVariant;

namespace {
const int kMaxWaitMs = 20000;
const QString kReadDone = QString::fromUtf8(LinkStatus::ReadDone);
const QString kWriteDone = QString::fromUtf8(LinkStatus::WriteDone);

TFrameT58 *Frame() { return Form1->FrameOf<TFrameT58>(); }
template <typename T> T *Control(const char *name) { return FindControl<T>(Frame(), name); }
QPushButton *Button(const char *name) { return Control<QPushButton>(name); }
QString Status() { return Form1->Link().StatusText(); }
QMenu *PortMenu() { return Form1->findChild<QMenu *>(QStringLiteral("miComPort")); }

// The port menu's items as the user sees them, after it has been opened.
QStringList PortItems()
{
    // Opening the menu fills it anew, so addresses chosen since the last call appear in the
    // result.
    Form1->miComPortClick();
    QStringList items;
    for (QAction *item : PortMenu()->actions()) {
        if (!item->isSeparator())
            items << item->text();
    }
    return items;
}

// What the dialog showed after an address was confirmed: the field's text
// and the reason beside it, while it stayed open.
struct TRefusal
{
    QString Kept;
    QString Reason;
};

// Types each of `addresses` in turn into the dialog "Сетевой порт..." opens
// and confirms it; a dialog still open after the last is cancelled. Returns
// what the dialog showed after each refused address.
QList<TRefusal> ChooseThroughTheMenu(const QStringList &addresses)
{
    Form1->miComPortClick();
    QAction *item = Form1->findChild<QAction *>(QStringLiteral("miNetworkPort"));
    if (!item)
        return {};
    QList<TRefusal> refusals;
    qsizetype typed = 0;
    QTimer typist;
    typist.setInterval(10);
    QObject::connect(&typist, &QTimer::timeout, [&] {
        auto *dialog = Form1->findChild<QDialog *>(QStringLiteral("NetworkPortDialog"));
        if (!dialog || !dialog->isVisible())
            return;
        auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("eNetworkPortAddress"));
        auto *reason = dialog->findChild<QLabel *>(QStringLiteral("lNetworkPortRefusal"));
        if (typed > 0)
            refusals << TRefusal{field->text(), reason->isVisible() ? reason->text() : QString()};
        if (typed == addresses.size()) {
            dialog->reject();
            return;
        }
        field->selectAll();
        QTest::keyClicks(field, addresses.at(typed++));
        QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("bNetworkPortOk")), Qt::LeftButton);
    });
    typist.start();
    item->trigger();
    return refusals;
}

// A loopback port nobody listens on any more.
quint16 ClosedPort()
{
    // Port 0 lets the system pick a free port. The number is read while the server still listens,
    // and the server closes when the function returns, so a connection to it is refused.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}
} // namespace

class TNetworkPortsWindowTest : public TFrameTestFixture
{
    Q_OBJECT

    QTemporaryDir FSettingsDir;
    // Shared with the simulated device, so a test can look up what the controller has stored while
    // the device is running.
    std::shared_ptr<TSimT58> FModel;
    std::unique_ptr<TSimDevice> FDevice;

    void ChooseController(TVariant variant)
    {
        FModel = std::make_shared<TSimT58>(variant);
        FDevice = std::make_unique<TSimDevice>(FModel);
        // Choosing the device that is already current changes nothing, so the detour over another
        // one makes sure that the T58 frame is really chosen anew.
        Form1->miEnforaClick();
        Form1->miT58Click();
    }

    // The read click returns when the reboot wait dialog closes; the device
    // restarts meanwhile until the reader has taken the banner.
    bool Read()
    {
        ClickReadRestarting(Button("bReadSetT58"), *FDevice);
        // The frame is free again once the reader has left its busy state.
        return WaitUntil([] {
            // The wait ends on success once the panel is enabled again, or as soon as the worker
            // is gone, which also covers a failed read without using up the whole time. The status
            // check after it tells the two apart.
            return (Status() == kReadDone && Control<QWidget>("pT58")->isEnabled())
                   || Frame()->ReadWorker().IsEmpty();
        }, kMaxWaitMs)
            && Status() == kReadDone;
    }

private slots:
    void initTestCase()
    {
        // The recent addresses go to a settings folder of the test's own.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, FSettingsDir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, FSettingsDir.path());
        // Opened last, so the windows already find the redirected settings path.
        OpenWindows();
    }
    void cleanupTestCase()
    {
        // The windows go before the simulated device whose port they may be using.
        CloseWindows();
        FDevice.reset();
    }
    void init()
    {
        ForgetDialogs();
        // Empties the store that keeps the recent addresses, so each row starts without any from
        // the row before.
        QSettings(QSettings::UserScope, QStringLiteral("OrtanDesk"), QStringLiteral("OrtanDesk")).clear();
    }
    void cleanup() { Frame()->StopReadWorker(); }

    void networkItem_isTheLastOfThePortMenu()
    {
        const QStringList items = PortItems();
        QVERIFY(!items.isEmpty());
        QCOMPARE(items.last(), QStringLiteral("Сетевой порт..."));
    }

    void typedAddress_isCheckedBeforeUse_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("port");  // empty: refused
        QTest::addColumn<QString>("reason");
        QTest::newRow("rfc2217") << "rfc2217://bench.local:4001" << "rfc2217://bench.local:4001" << "";
        QTest::newRow("raw tcp") << "tcp://10.0.0.7:23" << "tcp://10.0.0.7:23" << "";
        QTest::newRow("no scheme is rfc2217") << "10.0.0.7:4001" << "rfc2217://10.0.0.7:4001" << "";
        QTest::newRow("port out of range") << "tcp://10.0.0.7:70000" << ""
                                           << "Номер порта должен быть от 1 до 65535";
        QTest::newRow("no port") << "rfc2217://bench" << "" << "Не указан номер порта (адрес:порт)";
        QTest::newRow("odd host") << "tcp://a;b:23" << "" << "Неверное имя сервера: a;b";
    }
    void typedAddress_isCheckedBeforeUse()
    {
        QFETCH(QString, typed);
        QFETCH(QString, port);
        QFETCH(QString, reason);
        Form1->Link().PortName = QStringLiteral("/dev/ttyS7");
        const QList<TRefusal> refusals = ChooseThroughTheMenu({typed});
        if (port.isEmpty()) {
            // The dialog stays with what was typed and says why beside it.
            QCOMPARE(refusals.size(), 1);
            QCOMPARE(refusals.first().Kept, typed);
            QCOMPARE(refusals.first().Reason, QStringLiteral("Неверный адрес сетевого порта: ") + reason);
            QVERIFY(LastMessage().isEmpty());
            QCOMPARE(Form1->Link().PortName, QStringLiteral("/dev/ttyS7"));
            QVERIFY(!PortItems().contains(typed));
            return;
        }
        QVERIFY(refusals.isEmpty());
        QVERIFY(LastMessage().isEmpty());
        QCOMPARE(Form1->Link().PortName, port);
        QCOMPARE(PortMenu()->title(), QStringLiteral("Сом-порт: ") + port);
        // Kept for later runs as an item of the menu, checked as chosen.
        QVERIFY(PortItems().contains(port));
        QAction *checked = nullptr;
        for (QAction *item : PortMenu()->actions())
            if (item->isChecked())
                checked = item;
        QVERIFY(checked);
        QCOMPARE(checked->text(), port);
    }

    // A refused address is mended where it was typed.
    void refusedAddress_mendedInTheSameDialog()
    {
        const QList<TRefusal> refusals =
            ChooseThroughTheMenu({QStringLiteral("tcp://10.0.0.9"), QStringLiteral("tcp://10.0.0.9:23")});
        QCOMPARE(refusals.size(), 1);
        QCOMPARE(refusals.first().Kept, QStringLiteral("tcp://10.0.0.9"));
        QCOMPARE(Form1->Link().PortName, QStringLiteral("tcp://10.0.0.9:23"));
    }

    void recentAddresses_newestFirstAndAFewOnly()
    {
        // Seven different addresses leave 7, 6, 5, 4, 3 in a list of five. Choosing 4 again moves
        // it to the front without a second entry, which gives 4, 7, 6, 5, 3.
        for (int i = 1; i <= 7; ++i)
            QVERIFY(Form1->ChooseNetworkPort(QStringLiteral("tcp://10.0.0.%1:23").arg(i)));
        QVERIFY(Form1->ChooseNetworkPort(QStringLiteral("tcp://10.0.0.4:23")));
        QStringList network;
        for (const QString &item : PortItems())
            if (item.startsWith(QLatin1String("tcp://")))
                network << item;
        QCOMPARE(network, (QStringList{"tcp://10.0.0.4:23", "tcp://10.0.0.7:23", "tcp://10.0.0.6:23",
                                       "tcp://10.0.0.5:23", "tcp://10.0.0.3:23"}));
    }

    void controllerReadAndWrite_throughTheServer_data()
    {
        QTest::addColumn<int>("protocol");
        QTest::addColumn<int>("options");
        QTest::addColumn<bool>("write");
        QTest::newRow("rfc2217 read and write") << int(TSer2NetServer::Rfc2217) << int(TSer2NetServer::BenchOptions)
                                                << true;
        QTest::newRow("raw tcp read") << int(TSer2NetServer::RawTcp) << int(TSer2NetServer::BenchOptions) << false;
        // Without kickolduser the server refuses a client while it still
        // serves the last: the write's connection follows the reader's at
        // once.
        QTest::newRow("rfc2217 read and write, server as installed")
            << int(TSer2NetServer::Rfc2217) << int(TSer2NetServer::Defaults) << true;
        QTest::newRow("raw tcp read and write, server as installed")
            << int(TSer2NetServer::RawTcp) << int(TSer2NetServer::Defaults) << true;
    }
    void controllerReadAndWrite_throughTheServer()
    {
        QFETCH(int, protocol);
        QFETCH(int, options);
        QFETCH(bool, write);
        ChooseController(TVariant::T58);
        TSer2NetServer server(FDevice->PortPath(), TSer2NetServer::TProtocol(protocol),
                              TSer2NetServer::TOptions(options));
        QVERIFY(server.IsReady());
        QVERIFY(Form1->ChooseNetworkPort(server.PortName()));
        QVERIFY2(Read(), qPrintable(Status()));
        QCOMPARE(Control<QLineEdit>("eApnT58")->text(), QString::fromLatin1(FModel->StoredValue("APN")));
        if (!write)
            return;
        Control<QLineEdit>("eApnT58")->setText("m2m.ru");
        Control<QLineEdit>("eKeepaliveT58")->setText("120");
        FDevice->ClearRecord();
        QVERIFY(Button("bWriteSetT58")->isEnabled());
        Button("bWriteSetT58")->click();
        QVERIFY(WaitUntil([] { return Status() == kWriteDone || Status().startsWith(QStringLiteral("При записи")); },
                          kMaxWaitMs));
        QCOMPARE(Status(), kWriteDone);
        QList<QByteArray> commands = FDevice->Commands();
        commands.removeAll("AT");
        QCOMPARE(commands, (QList<QByteArray>{"AT$APN=m2m.ru", "AT$KEEPALIVE=120", "AT$LOGIN=gdata",
                                              "AT$PASSW=gdata", "AT$SAVE"}));
        QCOMPARE(FModel->StoredValue("APN"), QByteArray("m2m.ru"));
    }

    // The server goes away while the device works on a command of the
    // write: the write fails with that command, the port is closed and the
    // frame is free for the next read.
    void serverStoppedMidWrite_failsClosesAndFreesTheFrame()
    {
        ChooseController(TVariant::T58);
        TSer2NetServer server(FDevice->PortPath(), TSer2NetServer::Rfc2217);
        QVERIFY(server.IsReady());
        QVERIFY(Form1->ChooseNetworkPort(server.PortName()));
        QVERIFY2(Read(), qPrintable(Status()));
        Control<QLineEdit>("eApnT58")->setText("m2m.ru");
        Control<QLineEdit>("eKeepaliveT58")->setText("120");
        FDevice->ClearRecord();
        // The delay keeps a command unanswered long enough for the server to be stopped between
        // its arrival at the device and the reply.
        FDevice->SetAnswerDelay(300);
        Button("bWriteSetT58")->click();
        QVERIFY(WaitUntil([&] { return FDevice->Commands().contains("AT$KEEPALIVE=120"); }, kMaxWaitMs));
        server.Stop();
        QVERIFY(WaitUntil([] { return Status().startsWith(QStringLiteral("При записи")); }, kMaxWaitMs));
        // The status names the command that got no answer, which is the one the test waited for
        // before stopping the server.
        QVERIFY2(Status().endsWith(QStringLiteral("AT$KEEPALIVE=120")), qPrintable(Status()));
        QVERIFY(WaitUntil([] { return !Form1->Link().IsPortOpen() && Control<QWidget>("pT58")->isEnabled(); },
                          kMaxWaitMs));
        // The save command comes last in a write, so an interrupted one must never reach it.
        QVERIFY(!FDevice->Commands().contains("AT$SAVE"));
        QVERIFY(Button("bReadSetT58")->isEnabled());
        QVERIFY(PortMenu()->isEnabled());
        FDevice->SetAnswerDelay(0);
    }

    void unusableServer_endsTheReadWithTheLinksStatus_data()
    {
        QTest::addColumn<bool>("listening");
        QTest::addColumn<QString>("status");
        QTest::newRow("accepts and never answers") << true << QString::fromUtf8(LinkStatus::NoDevice);
        QTest::newRow("refused") << false << QString::fromUtf8(LinkStatus::PortFailed);
    }
    void unusableServer_endsTheReadWithTheLinksStatus()
    {
        QFETCH(bool, listening);
        QFETCH(QString, status);
        ChooseController(TVariant::T58);
        QTcpServer silent;
        quint16 port = ClosedPort();
        if (listening) {
            QVERIFY(silent.listen(QHostAddress::LocalHost, 0));
            port = silent.serverPort();
        }
        QVERIFY(Form1->ChooseNetworkPort(QStringLiteral("rfc2217://127.0.0.1:%1").arg(port)));
        Button("bReadSetT58")->click();
        QVERIFY(WaitUntil([] { return Frame()->ReadWorker().IsEmpty(); }, kMaxWaitMs));
        QCOMPARE(Status(), status);
        QVERIFY(!Form1->Link().IsPortOpen());
        QVERIFY(Button("bReadSetT58")->isEnabled());
    }
};

QTEST_MAIN(TNetworkPortsWindowTest)
#include "tst_network_ports_window.moc"
