#include "devices/common/window_dialogs.h"

#include "devices/common/dialog_folders.h"
#include "devices/common/file_dialog_columns.h"
#include "devices/common/window_placement.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>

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
