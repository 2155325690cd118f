// The file dialogs open where the user last chose a file, remembered in the
// user's settings from one run to the next, else in the documents folder:
// the network settings dialogs (load and save share their folder) and the
// exchange log's save dialog (a folder of its own). Each step runs in a
// newly created window, so that only the settings can carry the folder.
// A dialog exists only while it is shown: a hidden one would keep watching
// its folder, and the idle window would redo its listing at every change.
// Its columns and places are wide enough to read.
#include "app/application.h"
#include "app/main.h"
#include "devices/common/user_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFileSystemWatcher>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QTreeView>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {
// One dialog and what the user does in it; or, for "remove", a folder
// deleted meanwhile.
struct TStep
{
    QString Dialog; // open, save (network settings), log, or remove
    QString Opens;  // the folder the dialog must open in, below the home folder
    QString Chosen; // the file chosen there, below the home folder; empty: cancelled
};
using TSteps = QList<TStep>;

QString Home() { return QDir::homePath(); }
QString Below(const QString &relative) { return QDir(Home()).filePath(relative); }

// Runs `open`, which shows a file dialog of the window, and hands the
// dialog to `answer` every 10 ms while it is the modal window, until
// `answer` says it is done with it.
void AnswerFileDialog(const std::function<bool(QFileDialog *)> &answer, const std::function<void()> &open)
{
    QTimer probe;
    probe.setInterval(10);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget()); dialog && answer(dialog))
            probe.stop();
    });
    probe.start();
    open();
}

// Runs one file dialog of the window, answering it as `step` says; the
// folder it opened in, or a note when none showed.
QString RunDialog(const TStep &step)
{
    QString openedIn = QStringLiteral("(no dialog)");
    bool answered = false;
    QString chosen;
    const auto answer = [&](QFileDialog *dialog) {
        if (answered) {
            // Still open: the answer did not take.
            openedIn += QStringLiteral(" (not accepted: %1)").arg(dialog->selectedFiles().join(u','));
            dialog->reject();
            return true;
        }
        answered = true;
        openedIn = QDir(Home()).relativeFilePath(dialog->directory().absolutePath());
        if (step.Chosen.isEmpty()) {
            dialog->reject();
            return false;
        }
        // Typed into the name field, as a user may, and accepted as the
        // dialog's own button does.
        auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        if (name)
            name->setText(Below(step.Chosen));
        QMetaObject::invokeMethod(dialog, "accept");
        return false;
    };
    AnswerFileDialog(answer, [&] {
        TUserDialogs &dialogs = Form1->Dialogs();
        if (step.Dialog == QLatin1String("open"))
            chosen = dialogs.ChooseFile(TFileDialogKind::Open);
        else if (step.Dialog == QLatin1String("save"))
            chosen = dialogs.ChooseFile(TFileDialogKind::Save);
        else
            chosen = dialogs.ChooseSaveFile(QStringLiteral("Сохранение журнала обмена"),
                                            QStringLiteral("*.txt"), QStringLiteral("txt"));
    });
    if (!step.Chosen.isEmpty() && chosen != Below(step.Chosen))
        return openedIn + QStringLiteral(" (chose %1)").arg(chosen);
    return openedIn;
}

// The file system models and watchers alive under the program's windows.
int FolderWatchers()
{
    int count = 0;
    for (QWidget *window : QApplication::topLevelWidgets())
        count += int(window->findChildren<QFileSystemModel *>().size()
                     + window->findChildren<QFileSystemWatcher *>().size());
    return count;
}

// What a shown file dialog is, as "name|title|filters|suffix|accept mode",
// and whether it watched its folder meanwhile.
struct TShownDialog
{
    QString Description;
    bool Watched = false;
};

TShownDialog ShowAndCancel(TFileDialogKind kind)
{
    TShownDialog shown;
    const auto answer = [&shown](QFileDialog *dialog) {
        shown.Description = QStringList{dialog->objectName(), dialog->windowTitle(),
                                        dialog->nameFilters().join(u';'), dialog->defaultSuffix(),
                                        dialog->acceptMode() == QFileDialog::AcceptSave ? "save" : "open"}
                                .join(u'|');
        shown.Watched = FolderWatchers() > 0;
        dialog->reject();
        return true;
    };
    AnswerFileDialog(answer, [kind] { Form1->Dialogs().ChooseFile(kind); });
    return shown;
}
} // namespace

Q_DECLARE_METATYPE(TSteps)
Q_DECLARE_METATYPE(TFileDialogKind)

class TestDialogFolders : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Nothing remembered; the folders the steps use.
        QSettings(QSettings::UserScope, QStringLiteral("OrtanDesk"), QStringLiteral("OrtanDesk")).clear();
        for (const char *folder : {"Documents", "jobs/a", "jobs/b", "logs", "gone"})
            QVERIFY(QDir(Home()).mkpath(QLatin1String(folder)));
        for (const char *file : {"jobs/a/t58.ini", "gone/t58.ini"}) {
            QFile existing(Below(QLatin1String(file)));
            QVERIFY(existing.open(QIODevice::WriteOnly));
        }
    }

    void dialogsOpenInTheFolderLastUsed_data()
    {
        QTest::addColumn<TSteps>("steps");
        QTest::newRow("first in documents, then where a file was chosen")
            << TSteps{{"open", "Documents", "jobs/a/t58.ini"}, {"open", "jobs/a", ""}};
        QTest::newRow("load and save share their folder")
            << TSteps{{"save", "Documents", "jobs/b/new.ini"},
                      {"open", "jobs/b", "jobs/a/t58.ini"},
                      {"save", "jobs/a", ""}};
        QTest::newRow("a cancelled dialog leaves the folder")
            << TSteps{{"open", "Documents", "jobs/a/t58.ini"}, {"save", "jobs/a", ""}, {"open", "jobs/a", ""}};
        QTest::newRow("the log has a folder of its own")
            << TSteps{{"open", "Documents", "jobs/a/t58.ini"},
                      {"log", "Documents", "logs/exchange.txt"},
                      {"open", "jobs/a", ""},
                      {"log", "logs", ""}};
        QTest::newRow("a folder since removed gives documents")
            << TSteps{{"open", "Documents", "gone/t58.ini"}, {"remove", "gone", ""}, {"open", "Documents", ""}};
    }
    void dialogsOpenInTheFolderLastUsed()
    {
        QFETCH(TSteps, steps);
        for (const TStep &step : steps) {
            if (step.Dialog == QLatin1String("remove")) {
                QVERIFY(QDir(Below(step.Opens)).removeRecursively());
                continue;
            }
            CreateApplicationWindows();
            const QString openedIn = RunDialog(step);
            DestroyApplicationWindows();
            QCOMPARE(openedIn, step.Opens);
        }
    }

    void hiddenDialogs_watchNoFolder_data()
    {
        QTest::addColumn<TFileDialogKind>("kind");
        QTest::addColumn<QString>("shown");
        QTest::newRow("load") << TFileDialogKind::Open
                              << QStringLiteral("OpenDialog1|Загрузка сетевых настроек|*.ini||open");
        QTest::newRow("save") << TFileDialogKind::Save
                              << QStringLiteral("SaveDialog1|Сохранение сетевых настроек|*.ini|ini|save");
    }
    void hiddenDialogs_watchNoFolder()
    {
        QFETCH(TFileDialogKind, kind);
        QFETCH(QString, shown);
        CreateApplicationWindows();
        QCOMPARE(FolderWatchers(), 0);
        for (int showing = 0; showing < 2; ++showing) {
            const TShownDialog dialog = ShowAndCancel(kind);
            QCOMPARE(dialog.Description, shown);
            QVERIFY(dialog.Watched);
            QCOMPARE(FolderWatchers(), 0);
        }
        DestroyApplicationWindows();
    }

    // Qt's own dialog opens with its columns and its places at their least
    // width: each must show its caption and what it lists whole.
    void fileDialogs_columnsWideEnoughToRead_data()
    {
        QTest::addColumn<QString>("dialog");
        QTest::newRow("load") << QStringLiteral("open");
        QTest::newRow("save") << QStringLiteral("save");
        QTest::newRow("exchange log") << QStringLiteral("log");
    }
    void fileDialogs_columnsWideEnoughToRead()
    {
        QFETCH(QString, dialog);
        QVERIFY(QDir(Home()).mkpath(QStringLiteral("Documents/объект 12")));
        for (const char *file : {"Documents/настройки объекта 12.ini", "Documents/журнал.txt"}) {
            QFile existing(Below(QString::fromUtf8(file)));
            QVERIFY(existing.open(QIODevice::WriteOnly));
            existing.write(QByteArray(150000, 'x'));
        }
        CreateApplicationWindows();
        QStringList cut;
        bool listed = false;
        const auto answer = [&](QFileDialog *shown) {
            auto *details = shown->findChild<QTreeView *>(QStringLiteral("treeView"));
            auto *places = shown->findChild<QListView *>(QStringLiteral("sidebar"));
            if (!details || !places) {
                cut << QStringLiteral("(no details or places)");
                shown->reject();
                return true;
            }
            // The folder is listed on a thread of the model's own.
            if (details->model()->rowCount(details->rootIndex()) < 2)
                return false;
            listed = true;
            QHeaderView *header = details->header();
            for (int column = 0; column < header->count(); ++column) {
                if (header->isSectionHidden(column))
                    continue;
                // What the rows need (the tree's own measure, public on its base).
                const int rows = static_cast<QAbstractItemView *>(details)->sizeHintForColumn(column);
                const int needed = std::max(rows, header->sectionSizeHint(column));
                if (header->sectionSize(column) < needed)
                    cut << QStringLiteral("%1: %2 < %3")
                               .arg(details->model()->headerData(column, Qt::Horizontal).toString())
                               .arg(header->sectionSize(column))
                               .arg(needed);
            }
            if (places->viewport()->width() < places->sizeHintForColumn(0))
                cut << QStringLiteral("places: %1 < %2").arg(places->viewport()->width()).arg(places->sizeHintForColumn(0));
            shown->reject();
            return true;
        };
        AnswerFileDialog(answer, [&] {
            TUserDialogs &dialogs = Form1->Dialogs();
            if (dialog == QLatin1String("log"))
                dialogs.ChooseSaveFile(QStringLiteral("Сохранение журнала обмена"), QStringLiteral("*"),
                                       QStringLiteral("txt"));
            else
                dialogs.ChooseFile(dialog == QLatin1String("open") ? TFileDialogKind::Open : TFileDialogKind::Save);
        });
        DestroyApplicationWindows();
        QVERIFY(listed);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
    }
};

int main(int argc, char **argv)
{
    // A home of its own: the user's settings and documents folder of the
    // run are scratch ones.
    QTemporaryDir home;
    if (!home.isValid())
        return 1;
    qputenv("HOME", home.path().toLocal8Bit());
    for (const char *variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        qunsetenv(variable);
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QApplication app(argc, argv);
    TestDialogFolders test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dialog_folders.moc"
