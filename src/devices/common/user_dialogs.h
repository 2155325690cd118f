#pragma once

#include <QString>

// Every modal message box and file dialog of the frames goes through here,
// so that a run without a user (the headless tests) can answer them instead
// of blocking on a window nobody will close.
enum class TMessageKind { Information, Warning, Error };
// The main window's OpenDialog1 ("Загрузка сетевых настроек") and
// SaveDialog1 ("Сохранение сетевых настроек").
enum class TFileDialogKind { Open, Save };

class TUserDialogs
{
public:
    virtual ~TUserDialogs() = default;
    // A message box with `caption`, `text` and a single OK button.
    virtual void ShowMessage(TMessageKind kind, const QString &caption, const QString &text) = 0;
    // Runs one of the main window's file dialogs; empty when cancelled.
    virtual QString ChooseFile(TFileDialogKind kind) = 0;
};

// The dialogs in force: the real ones unless a replacement is installed.
TUserDialogs &UserDialogs();
// Installs `dialogs` (not owned) in place of the real ones; nullptr
// restores the real ones.
void SetUserDialogs(TUserDialogs *dialogs);

// The three message boxes of the program, with their captions.
void ShowErrorMessage(const QString &text);      // "Ошибка"
void ShowWarningMessage(const QString &text);    // "Внимание"
void ShowInformationMessage(const QString &text); // "Информация"

// The main window's OpenDialog1 / SaveDialog1; empty when cancelled.
QString ChooseFileToOpen();
QString ChooseFileToSave();
