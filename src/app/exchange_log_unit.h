#pragma once

#include <QWidget>
#include <memory>

class QTimer;
class TExchangeLog;
class TExchangeLogFilter;
class TExchangeLogModel;
class TUserDialogs;

namespace Ui {
class TfExchangeLog;
}

// "Журнал обмена": what was said on the line, row by row, for support.
// While shown it takes in the log's new entries at most ten times a
// second and follows the newest unless the user has scrolled up; it can be
// cleared and saved to a text file.
class TfExchangeLog : public QWidget
{
    Q_OBJECT
public:
    TfExchangeLog(TExchangeLog &log, TUserDialogs &dialogs, QWidget *parent = nullptr);
    ~TfExchangeLog() override;

    TExchangeLogModel &Model() const { return *FModel; }
    // What the table shows of the model.
    TExchangeLogFilter &Filter() const { return *FFilter; }

    // Shows the window and brings it to the front; the first time over
    // `owner`, but wholly on the screen.
    void ShowOver(const QWidget &owner);

    // Takes in the log's new entries now (the timer does so while shown).
    void RefreshNow();

public slots:
    void bClearLogClick();
    void bSaveLogClick();
    void cbHideLinkWatchChange();
    // Applies the search field's text (a short while after the last key).
    void eSearchChange();

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    std::unique_ptr<Ui::TfExchangeLog> ui;
    TExchangeLog &FLog;
    TUserDialogs &FDialogs;
    TExchangeLogModel *FModel = nullptr;
    TExchangeLogFilter *FFilter = nullptr;
    QTimer *FSearchTimer = nullptr;
    bool FPlaced = false;
    QTimer *FRefreshTimer = nullptr;
};
