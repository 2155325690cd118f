/*
 * Drives the exchange log window over a log and scripted dialogs of its own, and the same log
 * through the program's main window. Entries go into the log directly or through a recorder; a
 * refresh carries them into the window's model, a filter between model and table picks the rows
 * shown, and saving writes a file. The tests compare these stages with each other, so entries must
 * be added and the model refreshed before rows are counted, and a dialog's answer must be queued
 * before the click that asks for it.
 */
#include "app/application.h"
#include "app/exchange_log_filter.h"
#include "app/exchange_log_model.h"
#include "app/exchange_log_unit.h"
#include "app/main.h"
#include "support/scripted_user_dialogs.h"
#include "link/exchange_recorder.h"
#include "support/log_inspection.h"
#include "support/secret_commands.h"
#include "support/test_files.h"
#include "support/test_support.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

namespace {
// Reads the unfiltered model cell by cell. The tab after each cell and the newline after each row
// keep neighbouring texts from running together into a false match.
QByteArray ModelText(const TExchangeLogModel &model)
{
    QByteArray text;
    for (int row = 0; row < model.rowCount(); ++row) {
        for (int column = 0; column < model.columnCount(); ++column)
            text += model.data(model.index(row, column)).toString().toUtf8() + '\t';
        text += '\n';
    }
    return text;
}

// What a file says of its entries: the text field of each entry line.
QByteArray FileEntryTexts(const QString &path)
{
    // An entry line has exactly four tab-separated fields, the text being the last; header lines
    // and the empty piece after the final newline split differently and are skipped. One newline
    // is added per entry, so counting newlines in the result counts entries.
    QByteArray texts;
    for (const QByteArray &line : ReadText(path).split('\n')) {
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() == 4)
            texts += fields.at(3) + '\n';
    }
    return texts;
}

// A log window over its own log, answering its dialogs from a script.
struct TWindowRig
{
    // Tests of dropped entries pass a small capacity, so that a thousand short lines overflow the
    // log.
    explicit TWindowRig(qsizetype capacity = kExchangeLogBytes) : Log(capacity) {}

    TExchangeLog Log;
    TScriptedUserDialogs Dialogs;
    // Holds references to the log and the dialogs, so it must stay declared after both: members
    // are built in this order and destroyed in reverse.
    TfExchangeLog Window{Log, Dialogs};

    QTableView *View() const { return Window.findChild<QTableView *>(QStringLiteral("gLog")); }
    // Also true when there is nothing to scroll, value and maximum both being 0; a test relying on
    // it must check the maximum as well.
    bool AtBottom() const { return View()->verticalScrollBar()->value() == View()->verticalScrollBar()->maximum(); }
    void AddLines(int count)
    {
        // Goes to the log alone; the model has these rows only after a refresh.
        for (int i = 0; i < count; ++i)
            Log.Append(TLogKind::ReceivedText, "+CSQ: 17,99\r\n");
    }
    // A read, then the link watch's exchange, then the read's last line.
    void AddReadAndWatch()
    {
        // Seven entries in all, two of them marked as the link watch's. Its "OK" has the same text
        // as the read's, so only the source can tell the two apart. The expected rows of the
        // filter test depend on this order.
        Log.AppendText(TLogKind::Status, QStringLiteral("Чтение настроек..."));
        Log.Append(TLogKind::SentText, "AT$APN?\r");
        Log.Append(TLogKind::ReceivedText, "APN: internet.ortan\r\n");
        Log.Append(TLogKind::ReceivedText, "OK\r\n");
        Log.Append(TLogKind::SentText, "AT\r", TLogSource::LinkWatch);
        Log.Append(TLogKind::ReceivedText, "OK\r\n", TLogSource::LinkWatch);
        Log.Append(TLogKind::SentText, "AT$SAVE\r");
    }
    // The texts of the rows the table shows.
    QStringList ShownTexts() const
    {
        // The table's own model is the filtered one, unlike Window.Model(), which keeps all rows.
        const QAbstractItemModel *shown = View()->model();
        QStringList texts;
        for (int row = 0; row < shown->rowCount(); ++row)
            texts << shown->index(row, TExchangeLogModel::ColText).data().toString();
        return texts;
    }
    QCheckBox *HideLinkWatch() const { return Window.findChild<QCheckBox *>(QStringLiteral("cbHideLinkWatch")); }
    QLineEdit *Search() const { return Window.findChild<QLineEdit *>(QStringLiteral("eSearch")); }
};
} // namespace

// One scratch folder serves all the tests, so each file name must be unique within it; data-driven
// tests build the name from the row's tag.
class TestExchangeLogWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir FDir;

private slots:
    // Every family's secrets, the device's part in two chunks cut inside
    // the secret: blanked in memory, in the window, in a saved file and in
    // the log file written as it happens.
    void secrets_blankedEverywhere_data()
    {
        AddSecretExchangeRows();
    }
    void secrets_blankedEverywhere()
    {
        QFETCH(QByteArray, sent);
        QFETCH(QByteArray, reply);
        QFETCH(QByteArray, secret);

        TWindowRig rig;
        const QString logFile = FDir.filePath(QStringLiteral("%1.log").arg(QTest::currentDataTag()));
        const QString savedFile = FDir.filePath(QStringLiteral("%1.txt").arg(QTest::currentDataTag()));
        // Opened before anything is recorded, since this file receives entries as they happen.
        QVERIFY(rig.Log.OpenLogFile(logFile));
        TExchangeRecorder recorder(rig.Log);
        recorder.Sent(sent);
        // Splits the reply in the middle of the secret's last occurrence. With "PWD: 1234" and the
        // secret "1234", the index is 5 and the cut 5 + 4 / 2 = 7, giving "PWD: 12" and "34":
        // neither chunk holds the whole secret.
        const qsizetype cut = reply.lastIndexOf(secret) + secret.size() / 2;
        recorder.Received(reply.left(cut));
        recorder.Received(reply.mid(cut));
        // Anything the recorder still holds of the reply must be in the log before the places are
        // read.
        recorder.Flush();
        rig.Window.RefreshNow();
        rig.Dialogs.FileAnswers << savedFile;
        rig.Window.bSaveLogClick();

        const QByteArray places[] = {LoggedBytes(rig.Log), ModelText(rig.Window.Model()),
                                     FileEntryTexts(savedFile), FileEntryTexts(logFile)};
        for (const QByteArray &place : places) {
            // Absence alone would also hold for an empty text; the asterisks below prove that the
            // exchange did arrive and was blanked.
            QVERIFY(!RevealsSecret(place, secret));
            QVERIFY(place.contains("***"));
        }
    }

    void save_writesTheFileOrSaysWhyNot()
    {
        TWindowRig rig;
        rig.AddLines(3);
        rig.Window.RefreshNow();

        // With no file answer queued the scripted dialog counts as cancelled, which must give no
        // message at all.
        rig.Window.bSaveLogClick(); // cancelled
        QVERIFY(rig.Dialogs.Messages.isEmpty());

        const QString saved = FDir.filePath(QStringLiteral("saved.txt"));
        rig.Dialogs.FileAnswers << saved;
        rig.Window.bSaveLogClick();
        // Two titles, because the cancelled dialog was shown too.
        QCOMPARE(rig.Dialogs.SaveFileTitles,
                 (QStringList{QStringLiteral("Сохранение журнала обмена"),
                              QStringLiteral("Сохранение журнала обмена")}));
        QCOMPARE(rig.Dialogs.Messages.size(), 1);
        QCOMPARE(rig.Dialogs.Messages.at(0).Caption, QStringLiteral("Информация"));
        QCOMPARE(rig.Dialogs.Messages.at(0).Text, QStringLiteral("Журнал успешно сохранён!"));
        const QString content = QString::fromUtf8(ReadText(saved));
        QVERIFY(content.startsWith(rig.Log.Header()));
        // The file holds control characters as visible escapes, a backslash and a letter, which
        // keeps an entry on one line.
        QCOMPARE(content.count(QStringLiteral("+CSQ: 17,99\\r\\n")), 3);

        // The parent folder does not exist, so the file cannot be created.
        const QString unwritable = FDir.filePath(QStringLiteral("no such folder/saved.txt"));
        rig.Dialogs.FileAnswers << unwritable;
        rig.Window.bSaveLogClick();
        QCOMPARE(rig.Dialogs.Messages.size(), 2);
        QCOMPARE(rig.Dialogs.Messages.at(1).Kind, TMessageKind::Error);
        QCOMPARE(rig.Dialogs.Messages.at(1).Caption, QStringLiteral("Ошибка"));
        // Only the start is compared, as the reason after the colon comes from the system.
        QVERIFY(rig.Dialogs.Messages.at(1).Text.startsWith(
            QStringLiteral("Не удалось записать файл %1: ").arg(unwritable)));
        // Nothing is lost: the log and the window hold all they held.
        QCOMPARE(rig.Log.Read().Entries.size(), 3);
        QCOMPARE(rig.Window.Model().rowCount(), 3);
    }

    // The table shows what the filter keeps; the log, the model and a saved
    // file keep everything.
    void filter_keepsTheRowsAskedFor_data()
    {
        QTest::addColumn<bool>("hideWatch");
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("shown");

        // The log puts the "Состояние: " prefix before a status; the rig appends the bare text.
        const QString status = QStringLiteral("Состояние: Чтение настроек...");
        const QString query = QStringLiteral("AT$APN?\\r");
        const QString apn = QStringLiteral("APN: internet.ortan\\r\\n");
        const QString ok = QStringLiteral("OK\\r\\n");
        const QString watch = QStringLiteral("AT\\r");
        const QString save = QStringLiteral("AT$SAVE\\r");
        // Seven entries less the link watch's "AT" and "OK" leave five.
        QTest::newRow("link watch hidden") << true << QString() << QStringList{status, query, apn, ok, save};
        QTest::newRow("everything") << false << QString() << QStringList{status, query, apn, ok, watch, ok, save};
        // Lower-case "apn" must match both the query "AT$APN?" and the answer "APN:
        // internet.ortan".
        QTest::newRow("search in any letter case") << true << QStringLiteral("apn") << QStringList{query, apn};
        QTest::newRow("search among the link watch's too") << false << QStringLiteral("OK") << QStringList{ok, ok};
        QTest::newRow("search keeps the watch hidden") << true << QStringLiteral("OK") << QStringList{ok};
        // The search text is the three characters "?", "\" and "r", so it matches the escaped form
        // on screen, not the carriage return that was sent.
        QTest::newRow("search as the row reads") << true << QStringLiteral("?\\r") << QStringList{query};
        QTest::newRow("search finds nothing") << false << QStringLiteral("CSQ") << QStringList{};
    }
    void filter_keepsTheRowsAskedFor()
    {
        QFETCH(bool, hideWatch);
        QFETCH(QString, search);
        QFETCH(QStringList, shown);

        TWindowRig rig;
        // As the window opens: the link watch hidden, no search.
        QCOMPARE(rig.HideLinkWatch()->text(), QStringLiteral("Скрыть проверку связи"));
        QVERIFY(rig.HideLinkWatch()->isChecked());
        QCOMPARE(rig.Search()->placeholderText(), QStringLiteral("Поиск"));
        QVERIFY(rig.Search()->text().isEmpty());

        rig.Window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&rig.Window));
        // Both filters are set while the log is still empty, so the rows must be filtered as they
        // arrive.
        rig.HideLinkWatch()->setChecked(hideWatch);
        QTest::keyClicks(rig.Search(), search);
        // Filtered as new rows come, too.
        rig.AddReadAndWatch();
        rig.Window.RefreshNow();
        // Waits instead of comparing at once, so the typed search may take effect a little later;
        // on failure the message lists the rows shown.
        QVERIFY2(WaitUntil([&] { return rig.ShownTexts() == shown; }, 5000),
                 qPrintable(rig.ShownTexts().join(QLatin1Char('|'))));
        QCOMPARE(rig.Window.Model().rowCount(), 7);

        const QString saved = FDir.filePath(QStringLiteral("filtered-%1.txt").arg(QTest::currentDataTag()));
        rig.Dialogs.FileAnswers << saved;
        rig.Window.bSaveLogClick();
        // All seven entries are saved, however few rows the table shows.
        QCOMPARE(FileEntryTexts(saved).count('\n'), 7);

        // Back to everything.
        rig.HideLinkWatch()->setChecked(false);
        rig.Search()->clear();
        QVERIFY(WaitUntil([&] { return rig.ShownTexts().size() == 7; }, 5000));
    }

    // The note of dropped entries stays whatever the filter: it tells what
    // no filter can bring back.
    void filter_keepsTheNoteOfDroppedEntries()
    {
        // The text of each line is 13 bytes, so 1000 lines make 13000 bytes against a capacity of
        // 8192, and the oldest entries must go.
        TWindowRig rig(8 * 1024);
        rig.AddLines(1000);
        rig.Window.Filter().SetSearchText(QStringLiteral("no such text"));
        rig.Window.RefreshNow();
        const QStringList shown = rig.ShownTexts();
        QCOMPARE(shown, QStringList{DroppedEntriesText(rig.Log.Dropped())});
    }

    void model_followsTheRingAndItsClearing()
    {
        TWindowRig rig(8 * 1024);
        rig.AddLines(10);
        QVERIFY(rig.Window.Model().Refresh());
        QCOMPARE(rig.Window.Model().rowCount(), 10);
        // Refresh tells whether anything changed: true after new entries, false when called again
        // with none.
        QVERIFY(!rig.Window.Model().Refresh());

        rig.AddLines(1000);
        QVERIFY(rig.Window.Model().Refresh());
        const TLogBatch held = rig.Log.Read();
        QVERIFY(held.Dropped > 0);
        const TExchangeLogModel &model = rig.Window.Model();
        // Row 0 is the note of dropped entries, so the held entries start at row 1.
        QCOMPARE(model.rowCount(), 1 + held.Entries.size());
        QCOMPARE(model.data(model.index(0, TExchangeLogModel::ColText)).toString(),
                 DroppedEntriesText(held.Dropped));
        QCOMPARE(model.data(model.index(1, TExchangeLogModel::ColDirection)).toString(), QStringLiteral("←"));
        QCOMPARE(model.data(model.index(1, TExchangeLogModel::ColText)).toString(),
                 QStringLiteral("+CSQ: 17,99\\r\\n"));

        // Clearing empties the log and the model and takes the note away too: two new lines then
        // give two rows, not three.
        rig.Window.bClearLogClick();
        QCOMPARE(rig.Window.Model().rowCount(), 0);
        QVERIFY(rig.Log.Read().Entries.isEmpty());
        rig.AddLines(2);
        rig.Window.RefreshNow();
        QCOMPARE(rig.Window.Model().rowCount(), 2);
    }

    void view_followsTheNewestUnlessScrolledUp()
    {
        TWindowRig rig;
        // The window must be on screen for the scroll bar to get a real range.
        rig.Window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&rig.Window));
        rig.AddLines(500);
        rig.Window.RefreshNow();
        QVERIFY(rig.AtBottom());
        QVERIFY(rig.View()->verticalScrollBar()->maximum() > 0);

        // Scrolled to the top, the view must stay there when rows are added below; once back at
        // the bottom it must follow them again.
        rig.View()->verticalScrollBar()->setValue(0);
        rig.AddLines(100);
        rig.Window.RefreshNow();
        QCOMPARE(rig.View()->verticalScrollBar()->value(), 0);

        rig.View()->scrollToBottom();
        rig.AddLines(100);
        rig.Window.RefreshNow();
        QVERIFY(rig.AtBottom());
        QCOMPARE(rig.Window.Model().rowCount(), 700);
    }

    // A worker recording as fast as it can does not hold the window up: the
    // window keeps taking batches meanwhile, never entry by entry.
    void window_takesBatchesWhileAWorkerRecords()
    {
        TWindowRig rig;
        rig.Window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&rig.Window));
        int batches = 0;
        // One signal means one batch, whatever its number of rows. The counter is touched on the
        // window's thread only, while the two values shared with the worker are atomic.
        connect(&rig.Window.Model(), &QAbstractItemModel::rowsInserted, &rig.Window, [&] { ++batches; });
        std::atomic<bool> stop{false};
        std::atomic<int> recorded{0};
        std::unique_ptr<QThread> worker(QThread::create([&] {
            TExchangeRecorder recorder(rig.Log);
            while (!stop) {
                recorder.Sent("AT+CSQ\r");
                recorder.Received("AT+CSQ\r\r\n+CSQ: 17,99\r\n\r\nOK\r\n");
                ++recorded;
            }
        }));
        worker->start();
        // No RefreshNow here: the window must take the batches by itself while the wait lets
        // events run.
        const bool tookBatches = WaitUntil([&] { return batches >= 3; }, 20000);
        // Results are kept in variables and checked after the worker has ended, because a failing
        // QVERIFY returns at once and would destroy a running QThread along with the log it writes
        // to.
        const bool workerStillRecording = !worker->isFinished();
        stop = true;
        worker->wait();
        QVERIFY(tookBatches);
        QVERIFY(workerStillRecording);
        // With three batches this asks for more than 30 recorded rounds, which shows that rows
        // were not inserted entry by entry.
        QVERIFY(recorded > 10 * batches);
        // The worker has stopped, so the log no longer changes and the counts can be compared; the
        // added 1 is the row of the note.
        rig.Window.RefreshNow();
        QCOMPARE(rig.Window.Model().rowCount(),
                 int(rig.Log.Read().Entries.size()) + (rig.Log.Dropped() > 0 ? 1 : 0));
    }

    void mainWindow_helpMenuOpensTheLog()
    {
        // Keeps the machine's system-wide settings from changing the menu. It affects only
        // settings objects created later, so it must come before the windows.
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, FDir.path());
        CreateApplicationWindows();
        auto *help = Form1->findChild<QMenu *>(QStringLiteral("miHelp"));
        QStringList items;
        for (QAction *item : help->actions())
            items << item->objectName() + (item->isVisible() ? QString() : QStringLiteral(" hidden"));
        QCOMPARE(items, (QStringList{QStringLiteral("miHelpItemSpeed"), QStringLiteral("miHelpItem hidden"),
                                     QStringLiteral("miHelpItemCables hidden"), QStringLiteral("miRegistry"),
                                     QStringLiteral("miHelpItemLog")}));
        QAction *logItem = help->actions().constLast();
        QCOMPARE(logItem->text(), QStringLiteral("Журнал обмена"));

        // Set before the log window is opened, to check that it also shows what was recorded
        // earlier.
        Form1->Link().SetStatusText(QStringLiteral("Запись настроек..."));
        // While a worker runs the help menu is disabled; the item still
        // answers, so the log of a long run can be watched.
        Form1->show();
        // A key press reaches a shortcut only in the active window, so being exposed is not
        // enough.
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        Form1->BeginBusy();
        QVERIFY(!help->isEnabled());
        QTest::keyClick(Form1, Qt::Key_L, Qt::ControlModifier);
        TfExchangeLog *window = Form1->ExchangeLogWindow();
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Журнал обмена"));
        QVERIFY(ModelText(window->Model()).contains("Состояние: Запись настроек..."));
        Form1->EndBusy();
        DestroyApplicationWindows();
    }

    void logFileFromTheEnvironment_receivesEntriesWithTheProgramsHeader()
    {
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, FDir.path());
        const QString path = FDir.filePath(QStringLiteral("ortandesk.log"));
        // The variable must be set while the windows are created, and is removed right after so
        // that the second creation below does not use it.
        qputenv("ORTANDESK_LOG_FILE", path.toLocal8Bit());
        CreateApplicationWindows();
        qunsetenv("ORTANDESK_LOG_FILE");
        Form1->Link().SetStatusText(QStringLiteral("Проверка сигнала..."));
        const QString content = QString::fromUtf8(ReadText(path));
        DestroyApplicationWindows();
        QVERIFY(content.contains(
            QStringLiteral("Программа: Программа по настройке устойств ООО «НТЦ «ОРТАн» v3.3.5\n")));
        QVERIFY(content.contains(QStringLiteral("\tСостояние: Проверка сигнала...\n")));

        // A file that cannot be opened is told in the log itself.
        CreateApplicationWindows();
        // The path is a folder, which cannot be opened as a file for writing, so the call must
        // return false and leave its message in the log.
        QVERIFY(!OpenExchangeLogFile(FDir.path()));
        // Taken before the windows are destroyed, as the log is reached through Form1.
        const QByteArray memory = LoggedBytes(Form1->Link().Log());
        DestroyApplicationWindows();
        QVERIFY(QString::fromUtf8(memory).contains(QStringLiteral("Файл журнала %1 не открыт: ").arg(FDir.path())));
    }
};

QTEST_MAIN(TestExchangeLogWindow)
#include "tst_exchange_log_window.moc"
