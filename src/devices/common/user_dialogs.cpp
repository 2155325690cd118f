#include "devices/common/user_dialogs.h"

#include "devices/common/dialog_folders.h"
#include "devices/common/window_placement.h"

#include <QApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QHeaderView>
#include <QListView>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QTreeView>

#include <algorithm>
#include <memory>

namespace {
// A message box sizes itself only as it is shown; then it is placed.
class TPlacedMessageBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        KeepOnScreen(this);
    }
};

// Qt's own file dialog (where the system offers none of its own) opens
// with its columns and its list of places at the least width, which cuts
// the dates, types and "Компьютер" short: each column gets room for its
// caption and a value of its kind, the name the rest. A system dialog has
// none of these parts and is left as it is.
void MakeColumnsReadable(QFileDialog *dialog)
{
    auto *details = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
    auto *places = dialog->findChild<QListView *>(QStringLiteral("sidebar"));
    auto *splitter = dialog->findChild<QSplitter *>(QStringLiteral("splitter"));
    if (!details || !places || !splitter)
        return;
    const QFontMetrics metrics(details->font());
    const int padding = metrics.horizontalAdvance(QLatin1Char('M')) * 2;
    const QString sample[] = {
        QString(), // the name: what is left
        QLocale::system().formattedDataSize(999 * 1024 * 1024),
        QStringLiteral("Каталог ini-файлов"),
        QLocale::system().toString(QDateTime(QDate(2027, 12, 28), QTime(23, 59)), QLocale::ShortFormat),
    };
    QHeaderView *header = details->header();
    const QAbstractItemModel *model = details->model();
    int others = 0;
    for (int column = 1; column < header->count() && column < 4; ++column) {
        const QString caption = model ? model->headerData(column, Qt::Horizontal).toString() : QString();
        const int wide = std::max(metrics.horizontalAdvance(sample[column]),
                                  QFontMetrics(header->font()).horizontalAdvance(caption) + padding)
                         + padding;
        header->resizeSection(column, wide);
        others += wide;
    }
    const int nameWidth = metrics.horizontalAdvance(QLatin1Char('x')) * 40;
    header->resizeSection(0, nameWidth);
    int placesWidth = 0;
    for (int row = 0; places->model() && row < places->model()->rowCount(); ++row)
        placesWidth = std::max(placesWidth, places->sizeHintForIndex(places->model()->index(row, 0)).width());
    placesWidth = std::max(placesWidth, metrics.horizontalAdvance(QStringLiteral("Компьютер")) + padding * 2);
    splitter->setSizes({placesWidth + padding, nameWidth + others + padding});
    dialog->resize(std::max(dialog->width(), placesWidth + nameWidth + others + padding * 4),
                   std::max(dialog->height(), 440));
}
} // namespace

void TWindowDialogs::ShowMessage(TMessageKind kind, const QString &caption, const QString &text)
{
    if (FReplacement)
        return FReplacement->ShowMessage(kind, caption, text);
    const QMessageBox::Icon icon = kind == TMessageKind::Error     ? QMessageBox::Critical
                                   : kind == TMessageKind::Warning ? QMessageBox::Warning
                                                                   : QMessageBox::Information;
    TPlacedMessageBox box(icon, caption, text, QMessageBox::Ok, FParent);
    box.exec();
}

bool TWindowDialogs::Ask(const QString &caption, const QString &text)
{
    if (FReplacement)
        return FReplacement->Ask(caption, text);
    TPlacedMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                          FParent);
    // The program's own words, whether or not Qt's translations are there.
    box.button(QMessageBox::Yes)->setText(QStringLiteral("Да"));
    box.button(QMessageBox::No)->setText(QStringLiteral("Нет"));
    // The questions guard against losing something: only a deliberate Да
    // goes on.
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    box.exec();
    return box.clickedButton() == box.button(QMessageBox::Yes);
}

QFileDialog *NewFileDialog(TFileDialogKind kind, QWidget *parent, const QString &folder)
{
    const bool open = kind == TFileDialogKind::Open;
    auto *dialog = new QFileDialog(parent,
                                   open ? QStringLiteral("Загрузка сетевых настроек")
                                        : QStringLiteral("Сохранение сетевых настроек"),
                                   folder, QStringLiteral("*.ini"));
    dialog->setObjectName(open ? QStringLiteral("OpenDialog1") : QStringLiteral("SaveDialog1"));
    if (open) {
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setDefaultSuffix(QStringLiteral("ini"));
    }
    MakeColumnsReadable(dialog);
    CentreOnParentWhenShown(dialog);
    return dialog;
}

QString TWindowDialogs::ChooseFile(TFileDialogKind kind)
{
    if (FReplacement)
        return FReplacement->ChooseFile(kind);
    // Saved and loaded settings share a folder: a job's files stay together.
    const std::unique_ptr<QFileDialog> dialog(
        NewFileDialog(kind, FParent, DialogFolder(TDialogFolderKind::SettingsFiles)));
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return QString();
    const QString path = dialog->selectedFiles().constFirst();
    RememberDialogFolder(TDialogFolderKind::SettingsFiles, path);
    return path;
}

QString TWindowDialogs::ChooseSaveFile(const QString &title, const QString &filter,
                                      const QString &defaultSuffix)
{
    if (FReplacement)
        return FReplacement->ChooseSaveFile(title, filter, defaultSuffix);
    // Over the window the user asked from (a window of its own, say).
    QWidget *active = QApplication::activeWindow();
    QFileDialog dialog(active ? active : FParent, title, DialogFolder(TDialogFolderKind::Logs),
                       filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    MakeColumnsReadable(&dialog);
    CentreOnParentWhenShown(&dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    const QString path = dialog.selectedFiles().constFirst();
    RememberDialogFolder(TDialogFolderKind::Logs, path);
    return path;
}

void ShowErrorMessage(TUserDialogs &dialogs, const QString &text)
{
    dialogs.ShowMessage(TMessageKind::Error, QStringLiteral("Ошибка"), text);
}

void ShowWarningMessage(TUserDialogs &dialogs, const QString &text)
{
    dialogs.ShowMessage(TMessageKind::Warning, QStringLiteral("Внимание"), text);
}

void ShowLoadWarnings(TUserDialogs &dialogs, const QStringList &lines)
{
    if (!lines.isEmpty())
        ShowWarningMessage(dialogs, lines.join(QLatin1Char('\n')));
}

void ShowInformationMessage(TUserDialogs &dialogs, const QString &text)
{
    dialogs.ShowMessage(TMessageKind::Information, QStringLiteral("Информация"), text);
}

bool AskQuestion(TUserDialogs &dialogs, const QString &text)
{
    return dialogs.Ask(QStringLiteral("Внимание"), text);
}

bool AskDropUnwrittenChanges(TUserDialogs &dialogs)
{
    return AskQuestion(dialogs, QStringLiteral("Есть незаписанные изменения. Продолжить?"));
}
