// Every window of the program lands wholly on a small screen (1024 × 600, a
// netbook's): the main window as it sizes itself to each frame, and every
// window it opens, wherever the main window stands.
#include "app/application.h"
#include "app/main.h"
#include "app/write_set_wait_unit.h"
#include "devices/common/user_dialogs.h"
#include "devices/common/window_placement.h"
#include "help/help_cable_unit.h"
#include "help/help_settings_unit.h"
#include "help/help_speed_unit.h"
#include "link/worker_slot.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {
// main() writes this size into the screen description that the offscreen platform loads, and
// screenIsTheSmallOne checks that it took effect. The rows of fitIntoArea use their own literal
// area and do not follow this constant.
const QSize kScreen(1024, 600);

QRect Area()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

// Puts the main window's frame into a corner of the screen.
enum TCorner { TopLeft, BottomRight };
void MoveMainWindowTo(TCorner corner)
{
    // move() places a window by its frame, so the corner is worked out on the frame rectangle,
    // borders included. QRect's bottomRight() is the last pixel inside: for an area of 1024 x 600
    // at 0, 0 it is 1023, 599, and a 300 x 200 frame would start at 724, 400.
    QRect frame = Form1->frameGeometry();
    if (corner == TopLeft)
        frame.moveTopLeft(Area().topLeft());
    else
        frame.moveBottomRight(Area().bottomRight());
    Form1->move(frame.topLeft());
}

// Runs `open`, which shows a modal window, and returns that window's frame
// as it was shown; the window is then closed.
QRect ModalFrame(const std::function<void()> &open)
{
    QRect frame;
    // `open` does not return while its modal window is up, so the window has to be found from
    // inside the event loop it runs. The timer fires there every 10 ms until a modal widget
    // exists.
    QTimer probe;
    probe.setInterval(10);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            // The frame is copied before close(), which lets `open` return. If no modal window is
            // ever seen, the rectangle stays empty, and the caller checks for that.
            frame = modal->frameGeometry();
            probe.stop();
            modal->close();
        }
    });
    probe.start();
    open();
    return frame;
}

QByteArray Describe(const QRect &frame)
{
    return QStringLiteral("%1 x %2 at %3, %4")
        .arg(frame.width())
        .arg(frame.height())
        .arg(frame.x())
        .arg(frame.y())
        .toUtf8();
}

void Choose(QComboBox *box, const QString &text)
{
    box->setCurrentIndex(box->findText(text));
    // setCurrentIndex() does not emit activated(), which Qt keeps for a choice made by the user.
    // It is emitted by hand so that slots connected to it run as well.
    emit box->activated(box->currentIndex());
}
} // namespace

class TestWindowPlacement : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each data row, not once per test, so each row starts with newly created windows
    // and no position left over from the row before. Waiting for exposure makes sure the main
    // window is on the screen before its frame is measured.
    void init()
    {
        CreateApplicationWindows();
        Form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(Form1));
    }
    void cleanup() { DestroyApplicationWindows(); }

    // Guards the rest of the suite: if the screen description were not taken up, the other tests
    // would measure against some other screen.
    void screenIsTheSmallOne() { QCOMPARE(QGuiApplication::primaryScreen()->size(), kScreen); }

    void fitIntoArea_data()
    {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("fitted");
        QTest::newRow("inside stays") << QRect(100, 50, 300, 200) << QRect(100, 50, 300, 200);
        QTest::newRow("off the left edge") << QRect(-8, 50, 701, 466) << QRect(0, 50, 701, 466);
        // The bottom edge would be at 450 + 450 = 900, so the frame moves up to 600 - 450 = 150
        // and keeps its x.
        QTest::newRow("below the bottom") << QRect(300, 450, 720, 450) << QRect(300, 150, 720, 450);
        // Both axes are corrected: 300 + 820 passes 1024, so x becomes 1024 - 820 = 204, and 618
        // does not fit into 600, so y is 0 and the overhang is left at the bottom.
        QTest::newRow("taller than the area keeps its top inside") << QRect(300, 400, 820, 618)
                                                                   << QRect(204, 0, 820, 618);
        QTest::newRow("past the right and bottom") << QRect(900, 500, 300, 200) << QRect(724, 400, 300, 200);
        // The size is kept even when neither side fits; the frame is moved, not shrunk.
        QTest::newRow("larger than the area keeps its corner inside")
            << QRect(-50, -20, 1100, 700) << QRect(0, 0, 1100, 700);
    }
    void fitIntoArea()
    {
        QFETCH(QRect, frame);
        QFETCH(QRect, fitted);
        QCOMPARE(FitIntoArea(frame, QRect(0, 0, 1024, 600)), fitted);
    }

    void mainWindowStartsInTheMiddle()
    {
        // Off by at most the border, which is not known before the first
        // showing.
        const QPoint offCentre = Form1->frameGeometry().center() - Area().center();
        // manhattanLength() adds both distances, so the 4 pixels are shared between the horizontal
        // and the vertical offset.
        QVERIFY2(offCentre.manhattanLength() <= 4, "centred on the screen");
    }

    void mainWindowStaysOnTheScreenForEveryFrame_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("corner");
        // These are object names of menu actions, looked up below Form1 when the row runs. Each is
        // tried from two opposite corners, since a frame that grows can leave the screen on either
        // side.
        for (const char *item : {"miD16", "miT47", "miT58", "miT58Lite", "miE29", "miXB64",
                                 "miAssv30", "miAssv030Firmware"}) {
            QTest::addRow("%s from the top left", item) << item << int(TopLeft);
            QTest::addRow("%s from the bottom right", item) << item << int(BottomRight);
        }
    }
    void mainWindowStaysOnTheScreenForEveryFrame()
    {
        QFETCH(QString, item);
        QFETCH(int, corner);
        MoveMainWindowTo(TCorner(corner));
        Form1->findChild<QAction *>(item)->trigger();
        QVERIFY(Form1->isVisible());
        QVERIFY2(Area().contains(Form1->frameGeometry()), Describe(Form1->frameGeometry()));
    }

    // The window is not moved to a corner here. It starts from the middle, where a change of size
    // has room on all sides, so the centre must stay exactly where it was.
    void mainWindowKeepsItsCentreWhereTheScreenAllows_data()
    {
        QTest::addColumn<QString>("item");
        for (const char *item : {"miT58", "miE29", "miD16"})
            QTest::newRow(item) << item;
    }
    void mainWindowKeepsItsCentreWhereTheScreenAllows()
    {
        QFETCH(QString, item);
        const QPoint centre = Form1->frameGeometry().center();
        Form1->findChild<QAction *>(item)->trigger();
        QCOMPARE(Form1->frameGeometry().center(), centre);
        // A second change of frame checks that no offset builds up from one change to the next.
        Form1->miEnforaClick();
        QCOMPARE(Form1->frameGeometry().center(), centre);
    }

    void openedWindowsLandOnTheScreen_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("corner");
        for (const char *window : {"speeds", "setup guide", "cable diagrams", "tall cable diagram",
                                   "reboot wait", "message box", "file dialog"}) {
            QTest::addRow("%s, main window top left", window) << window << int(TopLeft);
            QTest::addRow("%s, main window bottom right", window) << window << int(BottomRight);
        }
    }
    void openedWindowsLandOnTheScreen()
    {
        QFETCH(QString, window);
        QFETCH(int, corner);
        MoveMainWindowTo(TCorner(corner));

        QRect frame;
        if (window == QLatin1String("speeds")) {
            Form1->miHelpItemSpeedClick();
            frame = fHelpSpeed->frameGeometry();
        } else if (window == QLatin1String("setup guide")) {
            Form1->miHelpItemClick();
            frame = reinterpret_cast<QWidget *>(fHelpSet)->frameGeometry();
        } else if (window == QLatin1String("cable diagrams")) {
            Form1->miHelpItemCablesClick();
            frame = reinterpret_cast<QWidget *>(fHelpCable)->frameGeometry();
        } else if (window == QLatin1String("tall cable diagram")) {
            Form1->miHelpItemCablesClick();
            auto *cables = reinterpret_cast<QWidget *>(fHelpCable);
            // Shown at the bottom of the screen, then grown by a diagram of
            // three blocks stacked on the device side.
            QRect bottom = cables->frameGeometry();
            // moveBottom() shifts the rectangle and keeps its height, so the window stands on the
            // lower edge and growth downwards would leave the screen.
            bottom.moveBottom(Area().bottom());
            cables->move(bottom.topLeft());
            Choose(cables->findChild<QComboBox *>(QStringLiteral("cbDevice")), QStringLiteral("T58"));
            Choose(cables->findChild<QComboBox *>(QStringLiteral("cbDevPort")), QStringLiteral("RS232 порт1"));
            Choose(cables->findChild<QComboBox *>(QStringLiteral("cbPribor")), QStringLiteral("СПТ-942"));
            // `bottom` still holds the height before the choices. Without real growth, the check
            // at the end would say nothing about a window that grows while it is shown.
            QVERIFY(cables->frameGeometry().height() > bottom.height());
            frame = cables->frameGeometry();
        } else if (window == QLatin1String("reboot wait")) {
            TWorkerSlot noWorker;
            // The wait window is modal, so its frame is taken by the probe while the call blocks.
            // The windows above are measured directly after the click that opens them.
            frame = ModalFrame([&] {
                Form1->ShowRebootWait(noWorker, QStringLiteral("Перезагрузите устройство и дождитесь, "
                                                               "пока оно сообщит о готовности!!!"), 0);
            });
        } else if (window == QLatin1String("file dialog")) {
            frame = ModalFrame([] { Form1->Dialogs().ChooseFile(TFileDialogKind::Save); });
        } else {
            // Serves the "message box" rows, but takes any window name not matched above, so a new
            // row needs its own branch.
            frame = ModalFrame([] {
                ShowErrorMessage(Form1->Dialogs(),
                                 QStringLiteral("Файл сетевых настроек не найден: "
                                                "/home/technician/настройки/объект-17/т58.ini"));
            });
        }
        QVERIFY(!frame.isEmpty());
        QVERIFY2(Area().contains(frame), Describe(frame));
    }
};

// Written out in place of QTEST_MAIN because the screen description must exist, and the
// environment variable must name it, before QApplication is constructed and loads its platform
// plugin.
int main(int argc, char **argv)
{
    // The offscreen platform with one small screen, its file named from the
    // working folder: the platform's options are separated by ':', which a
    // Windows path holds after its drive.
    QTemporaryDir dir(QStringLiteral("screen-XXXXXX"));
    const QString config = QDir::current().relativeFilePath(dir.filePath(QStringLiteral("screen.json")));
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(QStringLiteral("{\"screens\": [{\"name\": \"small\", \"x\": 0, \"y\": 0, "
                              "\"width\": %1, \"height\": %2, \"logicalDpi\": 96}]}")
                   .arg(kScreen.width())
                   .arg(kScreen.height())
                   .toUtf8());
    // Closing flushes the text to disk, so the plugin finds the whole description.
    file.close();
    qputenv("QT_QPA_PLATFORM", ("offscreen:configfile=" + config).toLocal8Bit());
    QApplication app(argc, argv);
    // The frames' font as the program has it, where the system lacks it
    // (Windows under Wine has no Times New Roman, and no fontconfig to
    // stand in for it).
    SetUpLanguageAndFonts();
    TestWindowPlacement test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_window_placement.moc"
