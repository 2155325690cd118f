/*
 * Shows a modal dialog with a message and a countdown, and stops the worker it stands for when the
 * user closes it. Callers may set FSeconds and FMessage before ShowFor, whose exec() leads through
 * showEvent to FormShow. A 100 ms timer then redraws the time left. Closing runs FormClose, which
 * stops the worker and puts the defaults back; CloseFromWorker ends the same loop without that
 * stop. FWorkerRef and FClosingByUser tell the two ways apart.
 */
#include "app/write_set_wait_unit.h"
#include "ui_write_set_wait_unit.h"

#include "devices/common/window_placement.h"
#include "link/worker_slot.h"

#include <QKeyEvent>
#include <QTime>
#include <QTimer>

TfWriteSetWait *fWriteSetWait = nullptr;

namespace {
const char kStandardMessage[] = "Перезагрузите устройство!!!";
const int kStandardSeconds = 30;
// Longer messages put the countdown on a line of its own.
const int kOneLineMessageBytes = 50;
} // namespace

TfWriteSetWait::TfWriteSetWait(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfWriteSetWait>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // The display changes once a second; a few ticks a second keep it exact.
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, &TfWriteSetWait::Timer1Timer);
    FormCreate();
}

TfWriteSetWait::~TfWriteSetWait()
{
    if (fWriteSetWait == this)
        fWriteSetWait = nullptr;
}

void TfWriteSetWait::FormCreate()
{
    FSeconds = kStandardSeconds;
    FMessage = QString::fromUtf8(kStandardMessage);
}

int TfWriteSetWait::ShowFor(TWorkerSlot *worker)
{
    FWorkerRef = worker;
    return exec();
}

void TfWriteSetWait::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TfWriteSetWait::FormShow()
{
    FClosing = false;
    Timer1StartTimer();
    Timer1->start();
    FClosingByUser = false;
    ui->Label1->setText(FMessage);
    PlaceTimeLabels();
    ShowRemaining(FSeconds * 1000LL);
    adjustSize();
    if (parentWidget())
        PlaceWindow(this, parentWidget()->frameGeometry().center());
}

void TfWriteSetWait::PlaceTimeLabels()
{
    auto *grid = static_cast<QGridLayout *>(layout());
    grid->removeWidget(ui->Label2);
    grid->removeWidget(ui->lblTime);
    // The limit counts UTF-8 bytes, and a Cyrillic letter takes two: the standard message is 23
    // letters, a space and three marks, 46 + 1 + 3 = 50 bytes, so it just stays on one row.
    if (FMessage.toUtf8().size() > kOneLineMessageBytes) {
        grid->addWidget(ui->Label1, 0, 0, 1, 2, Qt::AlignCenter);
        grid->addWidget(ui->Label2, 1, 0, Qt::AlignRight);
        grid->addWidget(ui->lblTime, 1, 1, Qt::AlignLeft);
    } else {
        grid->addWidget(ui->Label1, 0, 0);
        grid->addWidget(ui->Label2, 0, 1);
        grid->addWidget(ui->lblTime, 0, 2);
    }
}

void TfWriteSetWait::Timer1StartTimer()
{
    FStartTime = QDateTime::currentDateTime();
}

void TfWriteSetWait::Timer1Timer()
{
    // The time left comes from the start time, not from counted ticks, so a late tick adds no
    // error. At zero the label stays at 00:00:00 and the dialog stays open.
    const qint64 elapsedMs = FStartTime.msecsTo(QDateTime::currentDateTime());
    const qint64 remainingMs = std::max<qint64>(0, FSeconds * 1000LL - elapsedMs);
    ShowRemaining(remainingMs);
}

// Whole seconds, cut like a time of day is: 29.9 s left shows 00:00:29.
void TfWriteSetWait::ShowRemaining(qint64 milliseconds)
{
    ui->lblTime->setText(QTime(0, 0).addMSecs(static_cast<int>(milliseconds))
                             .toString(QStringLiteral("hh:mm:ss")));
}

void TfWriteSetWait::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfWriteSetWait::closeEvent(QCloseEvent *event)
{
    FormClose();
    QDialog::closeEvent(event);
}

// Every way out of the modal loop (close(), Escape, reject()) passes here.
void TfWriteSetWait::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TfWriteSetWait::FormClose()
{
    // close() gets here twice, from closeEvent and then from done() through QDialog's reject();
    // the second pass must not go through the steps again.
    if (FClosing)
        return;
    FClosing = true;
    Timer1->stop();
    FSeconds = kStandardSeconds;
    FMessage = QString::fromUtf8(kStandardMessage);
    if (FWorkerRef) {
        // Set before the two calls below so that FormHide or CloseFromWorker, if they run
        // meanwhile, leave the pointer these lines still use.
        FClosingByUser = true;
        FWorkerRef->RequestStop();
        FWorkerRef->WaitUntilEmpty();
        FWorkerRef = nullptr;
    }
}

void TfWriteSetWait::hideEvent(QHideEvent *event)
{
    FormHide();
    QDialog::hideEvent(event);
}

void TfWriteSetWait::FormHide()
{
    Timer1->stop();
    if (!FClosingByUser)
        FWorkerRef = nullptr;
}

void TfWriteSetWait::CloseFromWorker()
{
    // Dropped before done(), so FormClose finds no worker and does not wait for the one that is
    // reporting its end.
    if (!FClosingByUser)
        FWorkerRef = nullptr;
    if (isVisible()) {
        hide();
        done(QDialog::Accepted);
    }
}
