// A read click on a frame that holds edits not yet written asks before the
// read drops them; Нет leaves the frame, its edits and its link as they
// were. Driven through the real window against simulated devices: a T58
// (its reader stays in the link watch after a read) and a D16 switch (its
// reader ends after the read).
#include "app/application.h"
#include "app/main.h"
#include "app/write_set_wait_unit.h"
#include "support/scripted_user_dialogs.h"
#include "devices/d16/frame_d16.h"
#include "devices/t58/frame_t58.h"
#include "sim_d16.h"
#include "sim_device.h"
#include "sim_t58.h"
#include "support/test_support.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <memory>

using sim::TD16Model;
using sim::TSimDevice;
using sim::TSimT58;

namespace {
const int kMaxWaitMs = 20000;
const QString kQuestion = QStringLiteral("Есть незаписанные изменения. Продолжить?");
const QString kT58ReadDone = QString::fromUtf8(LinkStatus::ReadDone);
const QString kT58WriteDone = QString::fromUtf8(LinkStatus::WriteDone);
const QString kD16ReadDone = QStringLiteral("Считывание настроек портов завершено.");
const QString kD16WriteDone = QStringLiteral("Настройка завершена.");
const QByteArray kDeviceApn = "internet.ortan";

QString Status() { return Form1->Link().StatusText(); }

template <typename T> T *Control(const char *name)
{
    T *control = Form1->findChild<T *>(QLatin1String(name));
    if (!control)
        qFatal("no control %s", name);
    return control;
}

// One family as the test drives it: a simulated device on the chosen port,
// the frame's read and write, and an edit of one setting.
class TFamily
{
public:
    explicit TFamily(const QString &name) : FT58(name == QLatin1String("T58"))
    {
        std::shared_ptr<sim::TSimModel> model;
        if (FT58) {
            auto t58 = std::make_shared<TSimT58>(TSimT58::TVariant::T58);
            t58->SetValue("APN", kDeviceApn);
            model = t58;
            Form1->miT58Click();
        } else {
            auto d16 = std::make_shared<TD16Model>();
            d16->SetPort(1, {7, 8, 1, 'N'});
            model = d16;
            Form1->miD16Click();
        }
        FDevice = std::make_unique<TSimDevice>(model);
        Form1->Link().PortName = FDevice->PortPath();
        Frame()->EnableLinkControls();
    }
    ~TFamily()
    {
        // Ends the link watch before the device goes away.
        Frame()->StopReadWorker();
        Form1->miEnforaClick();
    }

    TDeviceFrame *Frame() const
    {
        return FT58 ? static_cast<TDeviceFrame *>(Form1->FrameOf<TFrameT58>())
                    : static_cast<TDeviceFrame *>(Form1->FrameOf<TFrameD16>());
    }
    QPushButton *ReadButton() const { return Control<QPushButton>(FT58 ? "bReadSetT58" : "bReadSetD16"); }

    // Clicks read; the device restarts while the reboot wait dialog asks for
    // it. Returns once the frame is free again.
    void ClickRead()
    {
        QTimer restarter;
        restarter.setInterval(300);
        QObject::connect(&restarter, &QTimer::timeout, [this] {
            if (fWriteSetWait->isVisible())
                FDevice->Restart();
        });
        restarter.start();
        FDevice->ClearRecord();
        ReadButton()->click();
        // A reader that does not watch the link is waited for to its end.
        WaitUntil([this] { return !Frame()->IsBusy() && (FT58 || Frame()->ReadWorker().IsEmpty()); },
                  kMaxWaitMs);
    }
    bool Read()
    {
        ClickRead();
        return Status() == (FT58 ? kT58ReadDone : kD16ReadDone);
    }
    bool Write()
    {
        Control<QPushButton>(FT58 ? "bWriteSetT58" : "bWriteSetD16")->click();
        const QString done = FT58 ? kT58WriteDone : kD16WriteDone;
        return WaitUntil([&] { return Status() == done && !Frame()->IsBusy(); }, kMaxWaitMs);
    }

    // Changes one setting as the user would; `Edited` tells whether the
    // frame still shows that change.
    void Edit()
    {
        if (FT58)
            Control<QLineEdit>("eApnT58")->setText(QStringLiteral("m2m.ru"));
        else
            Control<QComboBox>("sDevice1D16")->setCurrentIndex(3);
    }
    bool Edited() const
    {
        return FT58 ? Control<QLineEdit>("eApnT58")->text() == QLatin1String("m2m.ru")
                    : Control<QComboBox>("sDevice1D16")->currentIndex() == 3;
    }

    // Whether the device was read since the click: it received a command of
    // the read sequence (the link watch only ever says "AT"; the switch
    // hears nothing between reads).
    bool ReadSinceClick() const
    {
        if (!FT58)
            return !FDevice->Received().isEmpty();
        for (const QByteArray &command : FDevice->Commands())
            if (command != "AT")
                return true;
        return false;
    }
    // A T58 read leaves the reader watching the link; the switch's ends.
    bool WatchesTheLink() const { return FT58; }
    TSimDevice &Device() { return *FDevice; }

private:
    bool FT58;
    std::unique_ptr<TSimDevice> FDevice;
};
} // namespace

class TestRereadQuestion : public QObject
{
    Q_OBJECT

    std::unique_ptr<TScopedTimeScale> FScale;
    TScriptedUserDialogs FDialogs;

private slots:
    void initTestCase()
    {
        FScale = std::make_unique<TScopedTimeScale>(0.1);
        CreateApplicationWindows();
        Form1->SetUserDialogs(&FDialogs);
    }
    void cleanupTestCase()
    {
        Form1->SetUserDialogs(nullptr);
        DestroyApplicationWindows();
        FScale.reset();
    }
    void init()
    {
        FDialogs.Questions.clear();
        FDialogs.QuestionAnswers.clear();
    }

    void readClick_asksBeforeDroppingEdits_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<QString>("edits"); // none, unwritten, or written
        QTest::addColumn<bool>("answer");   // Да to the question, if asked
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("reads");

        for (const char *family : {"T58", "D16"}) {
            QTest::addRow("%s, unwritten edit, Да", family) << family << "unwritten" << true << true << true;
            QTest::addRow("%s, unwritten edit, Нет", family) << family << "unwritten" << false << true << false;
            QTest::addRow("%s, no edit", family) << family << "none" << false << false << true;
            // A write takes the marks away: nothing is left to lose.
            QTest::addRow("%s, edit written", family) << family << "written" << false << false << true;
        }
    }
    void readClick_asksBeforeDroppingEdits()
    {
        QFETCH(QString, family);
        QFETCH(QString, edits);
        QFETCH(bool, answer);
        QFETCH(bool, asked);
        QFETCH(bool, reads);

        TFamily device(family);
        QVERIFY2(device.Read(), qPrintable(Status()));
        if (edits != QLatin1String("none"))
            device.Edit();
        if (edits == QLatin1String("written"))
            QVERIFY2(device.Write(), qPrintable(Status()));
        const QString statusBefore = Status();
        FDialogs.QuestionAnswers << answer;

        device.ClickRead();

        QCOMPARE(FDialogs.Questions.size(), asked ? 1 : 0);
        if (asked) {
            QCOMPARE(FDialogs.Questions.first().Caption, QStringLiteral("Внимание"));
            QCOMPARE(FDialogs.Questions.first().Text, kQuestion);
        }
        QCOMPARE(device.ReadSinceClick(), reads);
        if (reads) {
            // The frame shows the device as read (a written edit is the
            // device's own value by now).
            if (edits == QLatin1String("unwritten"))
                QVERIFY(!device.Edited());
            QVERIFY(!device.Frame()->HasUnwrittenChanges());
            return;
        }
        // Нет: the edit, its mark and the status stay; no worker started,
        // and a reader that watched the link goes on watching it.
        QVERIFY(device.Edited());
        QVERIFY(device.Frame()->HasUnwrittenChanges());
        QCOMPARE(Status(), statusBefore);
        QVERIFY(!fWriteSetWait->isVisible());
        QVERIFY(device.Frame()->WriteWorker().IsEmpty());
        QCOMPARE(device.Frame()->ReadWorker().IsEmpty(), !device.WatchesTheLink());
        if (device.WatchesTheLink()) {
            // Waited for with the window's events running: the watch reports
            // each step to the window.
            QVERIFY(WaitUntil([&] { return device.Device().Commands().contains("AT"); }, kMaxWaitMs));
            QVERIFY(!device.ReadSinceClick());
        }
    }
};

QTEST_MAIN(TestRereadQuestion)
#include "tst_reread_question.moc"
