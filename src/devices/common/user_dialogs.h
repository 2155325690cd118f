#pragma once

#include <QString>
#include <QStringList>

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
    // A save-file dialog of its own, for the exchange log (files other than
    // network settings), over the window the user is in: `title`, a name
    // filter such as "*.txt" and the suffix a name typed without one gets;
    // empty when cancelled.
    virtual QString ChooseSaveFile(const QString &title, const QString &filter,
                                   const QString &defaultSuffix) = 0;

    // A message box with `caption`, `text` and a single OK button.
    virtual void ShowMessage(TMessageKind kind, const QString &caption, const QString &text) = 0;
    // Runs one of the main window's file dialogs; empty when cancelled.
    // Both dialogs of the window open in the folder last used
    // (dialog_folders.h).
    virtual QString ChooseFile(TFileDialogKind kind) = 0;
    // A question box with `caption`, `text` and the buttons Да and Нет
    // (the default, and Escape); true for Да.
    virtual bool Ask(const QString &caption, const QString &text) = 0;
};

// The three message boxes of the program, with their captions.
void ShowErrorMessage(TUserDialogs &dialogs, const QString &text);       // "Ошибка"
void ShowWarningMessage(TUserDialogs &dialogs, const QString &text);     // "Внимание"
// What a load changed or left out, a line each; nothing for an empty list.
void ShowLoadWarnings(TUserDialogs &dialogs, const QStringList &lines);
void ShowInformationMessage(TUserDialogs &dialogs, const QString &text); // "Информация"
// A question with Да and Нет under the caption "Внимание"; true for Да.
bool AskQuestion(TUserDialogs &dialogs, const QString &text);
// The one question before anything drops edits not yet written (a device or
// port change, closing the window, a new read); true for Да.
bool AskDropUnwrittenChanges(TUserDialogs &dialogs);
