#pragma once

#include <QDateTime>
#include <QDialog>
#include <memory>

class QTimer;
class TWorkerSlot;

namespace Ui {
class TfWriteSetWait;
}

// Asks the user to restart the device and counts down while a worker waits
// for the device's start-up banner. The worker closes it when its wait ends;
// Escape closes it too and stops the worker.
class TfWriteSetWait : public QDialog
{
    Q_OBJECT
public:
    explicit TfWriteSetWait(QWidget *parent = nullptr);
    ~TfWriteSetWait() override;

    // Shows the dialog modally for the worker held in `worker`.
    int ShowFor(TWorkerSlot *worker);
    void CloseFromWorker();

    int FSeconds = 30;
    QString FMessage;
    TWorkerSlot *FWorkerRef = nullptr;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void done(int result) override;

private:
    void FormCreate();
    void FormShow();
    void FormClose();
    void FormHide();
    void Timer1StartTimer();
    void Timer1Timer();
    void PlaceTimeLabels();
    void ShowRemaining(qint64 milliseconds);

    std::unique_ptr<Ui::TfWriteSetWait> ui;
    QTimer *Timer1 = nullptr;
    QDateTime FStartTime;
    bool FClosingByUser = false;
    bool FClosing = false;
};

extern TfWriteSetWait *fWriteSetWait;
