// A read that ends with "Выбрано некорректное устройство" because the
// banner was another model's offers that model: Да chooses it in
// "Устройство" as a click would, so the next read finds the device; Нет
// leaves everything. Driven through the real window against simulated
// devices; the question comes once the read has ended, after its statuses.
#include "app/main.h"
#include "app/write_set_wait_unit.h"
#include "devices/assv030/frame_assv030.h"
#include "devices/gsm/frame_t47.h"
#include "devices/t58/frame_t58.h"
#include "devices/xb64/frame_xb64.h"
#include "sim_assv030.h"
#include "sim_device.h"
#include "sim_t58.h"
#include "sim_xb64.h"
#include "support/frame_test_support.h"

#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using sim::TSimDevice;

namespace {
const int kMaxWaitMs = 20000;
const QString kWrongDevice = QString::fromUtf8(LinkStatus::WrongDevice);
const QString kReadDone = QString::fromUtf8(LinkStatus::ReadDone);

QString Status() { return Form1->Link().StatusText(); }
QMenu *DeviceMenu() { return Form1->findChild<QMenu *>(QStringLiteral("miDevice")); }

std::shared_ptr<sim::TSimModel> NewModel(const QString &name)
{
    if (name == "t58")
        return std::make_shared<sim::TSimT58>(sim::TSimT58::TVariant::T58);
    if (name == "e29")
        return std::make_shared<sim::TSimT58>(sim::TSimT58::TVariant::E29);
    if (name == "xb64")
        return std::make_shared<sim::TSimXB64>();
    if (name == "assv030")
        return std::make_shared<sim::TSimAssv030>();
    // Announces nothing.
    return std::make_shared<sim::TScriptedModel>();
}

// The scripted answers, noting what the window showed when it asked.
class TAskingDialogs : public TScriptedUserDialogs
{
public:
    bool Ask(const QString &caption, const QString &text) override
    {
        StatusAtQuestion = Status();
        MenusOnAtQuestion = DeviceMenu()->isEnabled();
        return TScriptedUserDialogs::Ask(caption, text);
    }
    QString StatusAtQuestion;
    bool MenusOnAtQuestion = false;
};
} // namespace

class TBannerQuestionTest : public TFrameTestFixture
{
    Q_OBJECT

    // Clicks `button`; the device restarts while the reboot wait dialog asks
    // for it. Returns once no frame is busy.
    static void ClickRead(const char *button, TSimDevice &device)
    {
        QTimer restarter;
        restarter.setInterval(300);
        QObject::connect(&restarter, &QTimer::timeout, [&device] {
            if (fWriteSetWait->isVisible())
                device.Restart();
        });
        restarter.start();
        Form1->findChild<QPushButton *>(QLatin1String(button))->click();
        WaitUntil([] { return DeviceMenu()->isEnabled(); }, kMaxWaitMs);
    }

    static QList<TDeviceFrame *> Frames()
    {
        return {Form1->FrameOf<TFrameT58>(), Form1->FrameOf<TFrameXb64>(), Form1->FrameOf<TFrameAssv030>(), Form1->FrameOf<TFrameT47>()};
    }

private slots:
    void initTestCase()
    {
        OpenWindows();
        Form1->SetUserDialogs(&FAsking);
    }
    void cleanupTestCase() { CloseWindows(); }
    void cleanup()
    {
        for (TDeviceFrame *frame : Frames())
            frame->StopReadWorker();
        Form1->miEnforaClick();
    }

    void wrongModel_asksToChooseIt_data()
    {
        QTest::addColumn<QString>("chosen");   // the device item clicked
        QTest::addColumn<QString>("readButton");
        QTest::addColumn<QString>("device");   // what is on the port
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QString>("caption");  // as the menu shows the model
        QTest::addColumn<int>("kindAfter");
        QTest::addColumn<QString>("readButtonAfter");

        QTest::newRow("T58 chosen, an E29 there, Да")
            << "miT58Click" << "bReadSetT58" << "e29" << true << "ОРТАН Е29" << int(dkE29) << "bReadSetT58";
        QTest::newRow("ASSV030 second firmware chosen, its core there, Да")
            << "miAssv030FirmwareClick" << "bReadSetT47" << "assv030" << true << "Взлет АССВ030 Ядро"
            << int(dkAssv030Core) << "bReadSetAssv30";
        QTest::newRow("XB64 chosen, a T58 there, Нет")
            << "miXB64Click" << "bReadSetXB64" << "t58" << false << "ОРТАН Т58" << int(dkXB64) << "";
    }
    void wrongModel_asksToChooseIt()
    {
        QFETCH(QString, chosen);
        QFETCH(QString, readButton);
        QFETCH(QString, device);
        QFETCH(bool, yes);
        QFETCH(QString, caption);
        QFETCH(int, kindAfter);
        QFETCH(QString, readButtonAfter);

        QVERIFY(QMetaObject::invokeMethod(Form1, qPrintable(chosen)));
        const int kindBefore = Form1->DeviceKind();
        TSimDevice simulated(NewModel(device));
        Form1->Link().PortName = simulated.PortPath();
        for (TDeviceFrame *frame : Frames())
            frame->EnableLinkControls();
        FAsking.Questions.clear();
        FAsking.QuestionAnswers = {yes};

        ClickRead(qPrintable(readButton), simulated);
        QVERIFY(WaitUntil([this] { return !FAsking.Questions.isEmpty(); }, kMaxWaitMs));
        QCOMPARE(FAsking.Questions.size(), 1);
        QCOMPARE(FAsking.Questions.first().Caption, QStringLiteral("Внимание"));
        QCOMPARE(FAsking.Questions.first().Text,
                 QStringLiteral("Подключено устройство %1. Выбрать его?").arg(caption));
        // After the read's statuses, with the window free again.
        QCOMPARE(FAsking.StatusAtQuestion, kWrongDevice);
        QVERIFY(FAsking.MenusOnAtQuestion);

        QCOMPARE(Form1->DeviceKind(), kindAfter);
        if (!yes) {
            QCOMPARE(Form1->DeviceKind(), kindBefore);
            QCOMPARE(Status(), kWrongDevice);
            return;
        }
        QCOMPARE(DeviceMenu()->title(), QStringLiteral("Устройство: ") + caption);
        // The next read finds the device, and asks nothing.
        simulated.ClearRecord();
        ClickRead(qPrintable(readButtonAfter), simulated);
        QVERIFY(WaitUntil([] { return Status() == kReadDone; }, kMaxWaitMs));
        QCOMPARE(FAsking.Questions.size(), 1);
    }

    // Only another model's banner asks: a device that never announces itself
    // ends the read with its own status and no question.
    void noBanner_asksNothing()
    {
        Form1->miT58Click();
        TSimDevice simulated(NewModel(QStringLiteral("silent")));
        Form1->Link().PortName = simulated.PortPath();
        Form1->FrameOf<TFrameT58>()->EnableLinkControls();
        FAsking.Questions.clear();
        ClickRead("bReadSetT58", simulated);
        QVERIFY(WaitUntil([] { return Form1->FrameOf<TFrameT58>()->ReadWorker().IsEmpty(); }, kMaxWaitMs));
        QTest::qWait(100);
        QCOMPARE(Status(), QString::fromUtf8(LinkStatus::NoDevice));
        QVERIFY(FAsking.Questions.isEmpty());
        QCOMPARE(Form1->DeviceKind(), int(dkT58));
    }

private:
    TAskingDialogs FAsking;
};

QTEST_MAIN(TBannerQuestionTest)
#include "tst_banner_question.moc"
