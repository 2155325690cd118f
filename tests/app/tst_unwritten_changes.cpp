// Edits marked changed but not written are never dropped silently: closing
// the window, choosing another port or another device asks first, and Нет
// leaves everything as it was.
#include "app/application.h"
#include "app/main.h"
#include "support/scripted_user_dialogs.h"
#include "devices/d16/frame_d16.h"
#include "devices/t58/frame_t58.h"
#include "link/meter_catalogue.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {
// Only names to choose between: the tests compare them with Link().PortName and start no read or
// write on them.
const QString kPortA = QStringLiteral("/dev/ttyORTAN-A");
const QString kPortB = QStringLiteral("/dev/ttyORTAN-B");
const QString kQuestion = QStringLiteral("Есть незаписанные изменения. Продолжить?");

// Looks the control up in the current Form1 on each call, because the window is rebuilt for every
// test and a kept pointer would dangle. The result is null if the name or the type does not match,
// and callers use it unchecked.
template <typename T> T *Find(const char *name)
{
    return Form1->findChild<T *>(QLatin1String(name));
}

// Every kind other than dkD16 maps to the T58 frame, so after miE29 is chosen it is the T58 frame
// whose marks are checked.
TDeviceFrame *ChosenFrame()
{
    return Form1->DeviceKind() == dkD16 ? static_cast<TDeviceFrame *>(Form1->FrameOf<TFrameD16>())
                                        : static_cast<TDeviceFrame *>(Form1->FrameOf<TFrameT58>());
}

// Edits a setting of the chosen frame as the user would.
void MarkAChange()
{
    if (Form1->DeviceKind() == dkD16)
        Find<QComboBox>("sDevice1D16")->setCurrentIndex(3);
    else
        Find<QLineEdit>("eApnT58")->setText(QStringLiteral("m2m.ru"));
}

// Runs the menu's opening handler first, then matches on the item's data, not its visible text. A
// port that is not offered gives nullptr, which the callers do not expect.
QAction *PortItem(const QString &port)
{
    Form1->miComPortClick();
    for (QAction *item : Find<QMenu>("miComPort")->actions())
        if (item->data().toString() == port)
            return item;
    return nullptr;
}

// Joins object name and data so that one helper can identify the items of both the device menu and
// the port menu. It does not reopen the menu, so it sees the check marks just as the last action
// left them.
QStringList CheckedItems(const char *menu)
{
    QStringList checked;
    for (QAction *item : Find<QMenu>(menu)->actions())
        if (item->isChecked())
            checked << item->objectName() + item->data().toString();
    return checked;
}
} // namespace

// Each test starts with a new visible window on port A and with FDialogs answering in place of
// message boxes. FDialogs records the questions asked, so a test can check both that a question
// came and that none did.
class TestUnwrittenChanges : public QObject
{
    Q_OBJECT

    TScriptedUserDialogs FDialogs;

private slots:
    void initTestCase()
    {
        // Closing the window must not end the test's event loops.
        QApplication::setQuitOnLastWindowClosed(false);
        // Set before init() creates the first window, so that both names are in the port menu when
        // PortItem looks for them.
        qputenv("ORTANDESK_EXTRA_PORTS", (kPortA + QDir::listSeparator() + kPortB).toLocal8Bit());
    }
    void init()
    {
        FDialogs.Questions.clear();
        FDialogs.QuestionAnswers.clear();
        CreateApplicationWindows();
        Form1->SetUserDialogs(&FDialogs);
        Form1->show();
        // Nothing is marked yet, so this choice should ask nothing; the question list was cleared
        // above, so a question asked here would show up in the test's count.
        PortItem(kPortA)->trigger();
    }
    void cleanup()
    {
        Form1->SetUserDialogs(nullptr);
        DestroyApplicationWindows();
    }

    // Gives 18 rows: two devices, three actions and three cases. For "miT58, port, marked, Да" one
    // question is asked, the port changes and the edit is still marked; for the same row with
    // "device" the newly chosen frame holds no marks. After Нет the action does not happen and the
    // mark stays.
    void asksBeforeDroppingChanges_data()
    {
        QTest::addColumn<QString>("device");  // the device item chosen first
        QTest::addColumn<QString>("action");  // close, port or device
        QTest::addColumn<bool>("marked");
        QTest::addColumn<bool>("answer");     // Да
        QTest::addColumn<int>("questions");
        QTest::addColumn<bool>("done");       // the action took place
        QTest::addColumn<bool>("stillMarked"); // the frame chosen afterwards holds changes

        for (const char *device : {"miT58", "miD16"}) {
            for (const char *action : {"close", "port", "device"}) {
                // Choosing another device starts the new frame afresh.
                const bool marksStayAfterYes = QLatin1String(action) != QLatin1String("device");
                QTest::addRow("%s, %s, marked, Да", device, action)
                    << device << action << true << true << 1 << true << marksStayAfterYes;
                QTest::addRow("%s, %s, marked, Нет", device, action)
                    << device << action << true << false << 1 << false << true;
                QTest::addRow("%s, %s, nothing marked", device, action)
                    << device << action << false << false << 0 << true << false;
            }
        }
    }
    void asksBeforeDroppingChanges()
    {
        QFETCH(QString, device);
        QFETCH(QString, action);
        QFETCH(bool, marked);
        QFETCH(bool, answer);
        QFETCH(int, questions);
        QFETCH(bool, done);
        QFETCH(bool, stillMarked);

        Form1->findChild<QAction *>(device)->trigger();
        if (marked)
            MarkAChange();
        // Also proves that a new frame starts without marks; otherwise the rows with nothing
        // marked would mean little.
        QCOMPARE(ChosenFrame()->HasUnwrittenChanges(), marked);
        const int kindBefore = Form1->DeviceKind();
        // Taken before the action, so that after Нет the menus can be compared with what the user
        // saw before.
        const QStringList devicesChecked = CheckedItems("miDevice");
        const QStringList portsChecked = CheckedItems("miComPort");
        // Queued for the unmarked rows too, where no question should use it up; init() clears what
        // is left.
        FDialogs.QuestionAnswers << answer;

        bool happened = false;
        if (action == QLatin1String("close")) {
            // close() returns false when the window refuses to close. After a successful close the
            // window is hidden but still exists, so its frame can be queried below.
            happened = Form1->close();
            QCOMPARE(Form1->isVisible(), !happened);
        } else if (action == QLatin1String("port")) {
            PortItem(kPortB)->trigger();
            happened = Form1->Link().PortName == kPortB;
            QCOMPARE(Find<QMenu>("miComPort")->title(),
                     QStringLiteral("Сом-порт: ") + (happened ? kPortB : kPortA));
            // Triggering a checkable item moves its check mark before the handler runs, so a
            // refused choice has to put the mark back on the old port.
            if (!happened)
                QCOMPARE(CheckedItems("miComPort"), portsChecked);
        } else {
            // Picks a device other than the one chosen first: miT58 goes to miD16, and miD16 goes
            // to miE29. Choosing the same device again would leave DeviceKind() as it was and
            // prove nothing.
            Find<QAction>(device == QLatin1String("miD16") ? "miE29" : "miD16")->trigger();
            happened = Form1->DeviceKind() != kindBefore;
            if (!happened) {
                QCOMPARE(CheckedItems("miDevice"), devicesChecked);
                QVERIFY(ChosenFrame()->isVisible());
            }
        }

        QCOMPARE(happened, done);
        QCOMPARE(FDialogs.Questions.size(), questions);
        for (const TScriptedUserDialogs::TMessage &question : FDialogs.Questions) {
            QCOMPARE(question.Caption, QStringLiteral("Внимание"));
            QCOMPARE(question.Text, kQuestion);
        }
        QCOMPARE(ChosenFrame()->HasUnwrittenChanges(), stillMarked);
    }

    // The frame holds an edit, so a question would come if choosing the current port again were
    // treated as a change.
    void choosingTheSamePortAsksNothing()
    {
        Form1->miT58Click();
        MarkAChange();
        PortItem(kPortA)->trigger();
        QVERIFY(FDialogs.Questions.isEmpty());
        QCOMPARE(Form1->Link().PortName, kPortA);
    }

    // The real question box, answered by a click or by Escape.
    void questionBoxOffersDaAndNet_data()
    {
        QTest::addColumn<QString>("press"); // a button's text, or empty for Escape
        QTest::addColumn<bool>("yes");
        QTest::newRow("Да") << QStringLiteral("Да") << true;
        QTest::newRow("Нет") << QStringLiteral("Нет") << false;
        QTest::newRow("Escape") << QString() << false;
    }
    void questionBoxOffersDaAndNet()
    {
        QFETCH(QString, press);
        QFETCH(bool, yes);
        // Takes the scripted dialogs away, so that AskQuestion opens a real message box.
        Form1->SetUserDialogs(nullptr);
        QStringList buttons;
        QString defaultButton;
        QTimer probe;
        probe.setInterval(10);
        // AskQuestion blocks in the box's own event loop, so the box is inspected and answered
        // from this timer, which keeps polling until a message box is the active modal widget.
        connect(&probe, &QTimer::timeout, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            // Stopped before the box is answered, so it is pressed only once. A row's text must
            // therefore match a button exactly, or the box stays open and AskQuestion does not
            // return.
            probe.stop();
            for (QAbstractButton *button : box->buttons())
                buttons << button->text();
            defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
            if (press.isEmpty()) {
                QTest::keyClick(box, Qt::Key_Escape);
                return;
            }
            for (QAbstractButton *button : box->buttons())
                if (button->text() == press)
                    button->click();
        });
        probe.start();
        const bool answer = AskQuestion(Form1->Dialogs(), kQuestion);
        // Button order in a message box depends on the platform's style, so the texts are sorted
        // before comparing; Да sorts before Нет.
        buttons.sort();
        QCOMPARE(buttons, (QStringList{QStringLiteral("Да"), QStringLiteral("Нет")}));
        QCOMPARE(defaultButton, QStringLiteral("Нет"));
        QCOMPARE(answer, yes);
    }
};

QTEST_MAIN(TestUnwrittenChanges)
#include "tst_unwritten_changes.moc"
