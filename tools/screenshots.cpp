// Takes the README's pictures of the program: the real windows, offscreen,
// against the simulated devices, so that the pictures follow the program.
//   ortandesk-screenshots OUTDIR
// writes t58.png, d16.png and cable.png into OUTDIR, each path on its own
// line; exits with 1 and a message if a read or a file fails.
#include "app/application.h"
#include "app/main.h"
#include "devices/d16/frame_d16.h"
#include "devices/t58/frame_t58.h"
#include "help/help_cable_unit.h"
#include "sim/sim_d16.h"
#include "sim/sim_t58.h"
#include "support/frame_test_support.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <cstdio>
#include <memory>

namespace {
const int kMaxWaitMs = 20000;
// The simulated device's port as the "Сом-порт" menu shows it: a fixed link
// to its pty, whose own name differs between runs.
const char kPortLink[] = "/tmp/ttySIM0";

QString Status()
{
    return Form1->Link().StatusText();
}

// Chooses the simulated device's port in the "Сом-порт" menu, as a user would.
bool ChoosePort(const sim::TSimDevice &device)
{
    QFile::remove(QLatin1String(kPortLink));
    if (!QFile::link(device.PortPath(), QLatin1String(kPortLink))) {
        std::fprintf(stderr, "ortandesk-screenshots: cannot create %s\n", kPortLink);
        return false;
    }
    qputenv("ORTANDESK_EXTRA_PORTS", kPortLink);
    Form1->miComPortClick();
    for (QAction *item : Form1->findChildren<QAction *>())
        if (item->isCheckable() && item->data().toString() == QLatin1String(kPortLink))
            item->trigger();
    return true;
}

// Waits until the read is done and the frame's main panel has left its
// busy look, or the reader has ended; false with a message unless the status
// line says `done`.
bool ReadSucceeded(TDeviceFrame *frame, const char *panelName, const QString &done)
{
    const auto *panel = FindControl<QWidget>(frame, panelName);
    const auto finished = [&] { return Status() == done && panel->isEnabled(); };
    WaitUntil([&] { return finished() || frame->ReadWorker().IsEmpty(); }, kMaxWaitMs);
    if (finished())
        return true;
    std::fprintf(stderr, "ortandesk-screenshots: the read failed: %s\n", qUtf8Printable(Status()));
    return false;
}

bool Save(QWidget *window, const QDir &folder, const char *name)
{
    const QString path = folder.filePath(QLatin1String(name));
    if (!window->grab().save(path)) {
        std::fprintf(stderr, "ortandesk-screenshots: cannot write %s\n", qUtf8Printable(path));
        return false;
    }
    std::printf("%s\n", qUtf8Printable(path));
    return true;
}

// The T58 frame as read, with the APN retyped: its caption shows the change.
bool ShootT58(const QDir &folder)
{
    sim::TSimDevice device(std::make_shared<sim::TSimT58>(sim::TSimT58::TVariant::T58));
    Form1->miT58Click();
    if (!ChoosePort(device))
        return false;
    TFrameT58 *frame = Form1->FrameOf<TFrameT58>();
    ClickReadRestarting(FindControl<QPushButton>(frame, "bReadSetT58"), device);
    bool shot =
        ReadSucceeded(frame, "pT58", QString::fromUtf8(LinkStatus::ReadDone));
    if (shot) {
        auto *apn = FindControl<QLineEdit>(frame, "eApnT58");
        apn->selectAll();
        QTest::keyClicks(apn, QStringLiteral("m2m.ortan"));
        shot = Save(Form1, folder, "t58.png");
    }
    // The link watch ends before the device goes away.
    frame->StopReadWorker();
    return shot;
}

// The switch frame as read from a switch whose ports are set differently.
bool ShootD16(const QDir &folder)
{
    auto model = std::make_shared<sim::TD16Model>();
    model->SetPort(2, {4, 8, 1, 'E'});
    model->SetPort(3, {13, 7, 2, 'O'});
    model->SetPort(4, {14, 8, 2, 'N'});
    sim::TSimDevice device(model);
    Form1->miD16Click();
    if (!ChoosePort(device))
        return false;
    TFrameD16 *frame = Form1->FrameOf<TFrameD16>();
    FindControl<QPushButton>(frame, "bReadSetD16")->click();
    const bool shot =
        ReadSucceeded(frame, "pD16", QStringLiteral("Считывание настроек портов завершено."))
        && Save(Form1, folder, "d16.png");
    frame->StopReadWorker();
    return shot;
}

// The user's pick in one of the diagram's lists.
void Choose(QComboBox *list, const QString &text)
{
    const int index = list->findText(text);
    list->setCurrentIndex(index);
    emit list->activated(index);
}

// The cable from a ЦВ52's RS485 port to an СПТ-943, through the converter.
bool ShootCable(const QDir &folder)
{
    Form1->miHelpItemCablesClick();
    Choose(FindControl<QComboBox>(fHelpCable, "cbDevice"), QStringLiteral("ЦВ52"));
    Choose(FindControl<QComboBox>(fHelpCable, "cbDevPort"), QStringLiteral("RS485 (RJ45)"));
    Choose(FindControl<QComboBox>(fHelpCable, "cbPribor"), QStringLiteral("СПТ-943"));
    if (fHelpCable->DiagramView() != TfHelpCable::dvDrawn) {
        std::fprintf(stderr, "ortandesk-screenshots: no cable diagram drawn\n");
        return false;
    }
    return Save(fHelpCable, folder, "cable.png");
}
} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: ortandesk-screenshots OUTDIR\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!folder.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "ortandesk-screenshots: cannot create %s\n", argv[1]);
        return 1;
    }
    SetUpLanguageAndFonts();
    // The reboot wait and the devices' pauses need not take their real time here.
    TScopedTimeScale faster(0.1);
    TScriptedUserDialogs dialogs;
    CreateApplicationWindows();
    Form1->SetUserDialogs(&dialogs);
    Form1->show();

    const bool shot = ShootT58(folder) && ShootD16(folder) && ShootCable(folder);
    DestroyApplicationWindows();
    QFile::remove(QLatin1String(kPortLink));
    return shot ? 0 : 1;
}
