#include "devices/common/user_dialogs.h"

#include "app/main.h"

#include <QFileDialog>
#include <QMessageBox>

namespace {
class TWindowDialogs : public TUserDialogs
{
public:
    void ShowMessage(TMessageKind kind, const QString &caption, const QString &text) override
    {
        const QMessageBox::Icon icon = kind == TMessageKind::Error     ? QMessageBox::Critical
                                       : kind == TMessageKind::Warning ? QMessageBox::Warning
                                                                       : QMessageBox::Information;
        QMessageBox box(icon, caption, text, QMessageBox::Ok, Form1);
        box.exec();
    }

    QString ChooseFile(TFileDialogKind kind) override
    {
        QFileDialog *dialog = nullptr;
        if (Form1)
            dialog = kind == TFileDialogKind::Open ? Form1->OpenDialog1 : Form1->SaveDialog1;
        if (!dialog || dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
            return QString();
        return dialog->selectedFiles().constFirst();
    }
};

TWindowDialogs WindowDialogs;
TUserDialogs *Installed = nullptr;
} // namespace

TUserDialogs &UserDialogs()
{
    return Installed ? *Installed : WindowDialogs;
}

void SetUserDialogs(TUserDialogs *dialogs)
{
    Installed = dialogs;
}

void ShowErrorMessage(const QString &text)
{
    UserDialogs().ShowMessage(TMessageKind::Error, QStringLiteral("Ошибка"), text);
}

void ShowWarningMessage(const QString &text)
{
    UserDialogs().ShowMessage(TMessageKind::Warning, QStringLiteral("Внимание"), text);
}

void ShowInformationMessage(const QString &text)
{
    UserDialogs().ShowMessage(TMessageKind::Information, QStringLiteral("Информация"), text);
}

QString ChooseFileToOpen()
{
    return UserDialogs().ChooseFile(TFileDialogKind::Open);
}

QString ChooseFileToSave()
{
    return UserDialogs().ChooseFile(TFileDialogKind::Save);
}
