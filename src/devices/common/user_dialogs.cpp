#include "devices/common/user_dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

void TWindowDialogs::ShowMessage(TMessageKind kind, const QString &caption, const QString &text)
{
    if (FReplacement)
        return FReplacement->ShowMessage(kind, caption, text);
    const QMessageBox::Icon icon = kind == TMessageKind::Error     ? QMessageBox::Critical
                                   : kind == TMessageKind::Warning ? QMessageBox::Warning
                                                                   : QMessageBox::Information;
    QMessageBox box(icon, caption, text, QMessageBox::Ok, FParent);
    box.exec();
}

QString TWindowDialogs::ChooseFile(TFileDialogKind kind)
{
    if (FReplacement)
        return FReplacement->ChooseFile(kind);
    QFileDialog *dialog = kind == TFileDialogKind::Open ? FOpenDialog : FSaveDialog;
    if (!dialog || dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return QString();
    return dialog->selectedFiles().constFirst();
}

QString TWindowDialogs::ChooseSaveFile(const QString &title, const QString &filter,
                                      const QString &defaultSuffix)
{
    if (FReplacement)
        return FReplacement->ChooseSaveFile(title, filter, defaultSuffix);
    // Over the window the user asked from (a window of its own, say).
    QWidget *active = QApplication::activeWindow();
    QFileDialog dialog(active ? active : FParent, title, QDir::currentPath(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(defaultSuffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

void ShowErrorMessage(TUserDialogs &dialogs, const QString &text)
{
    dialogs.ShowMessage(TMessageKind::Error, QStringLiteral("Ошибка"), text);
}

void ShowWarningMessage(TUserDialogs &dialogs, const QString &text)
{
    dialogs.ShowMessage(TMessageKind::Warning, QStringLiteral("Внимание"), text);
}

void ShowInformationMessage(TUserDialogs &dialogs, const QString &text)
{
    dialogs.ShowMessage(TMessageKind::Information, QStringLiteral("Информация"), text);
}
