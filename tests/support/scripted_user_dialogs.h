#pragma once

#include "devices/common/user_dialogs.h"

#include <QList>
#include <QStringList>

// Answers the program's dialogs without showing them: file dialogs take the
// next prepared path (none left: cancelled), questions the next prepared
// answer (none left: Да, as if nobody had asked), message boxes and
// questions are recorded. For runs without a user, such as the tests.
class TScriptedUserDialogs : public TUserDialogs
{
public:
    struct TMessage
    {
        TMessageKind Kind;
        QString Caption;
        QString Text;
    };

    TScriptedUserDialogs() = default;
    TScriptedUserDialogs(const TScriptedUserDialogs &) = delete;
    TScriptedUserDialogs &operator=(const TScriptedUserDialogs &) = delete;

    QString ChooseSaveFile(const QString &title, const QString &filter,
                           const QString &defaultSuffix) override
    {
        Q_UNUSED(filter)
        Q_UNUSED(defaultSuffix)
        SaveFileTitles << title;
        return FileAnswers.isEmpty() ? QString() : FileAnswers.takeFirst();
    }
    QStringList SaveFileTitles; // the titles of the save-file dialogs asked for, in order

    void ShowMessage(TMessageKind kind, const QString &caption, const QString &text) override
    {
        Messages << TMessage{kind, caption, text};
    }

    QString ChooseFile(TFileDialogKind kind) override
    {
        FileDialogs << kind;
        return FileAnswers.isEmpty() ? QString() : FileAnswers.takeFirst();
    }

    bool Ask(const QString &caption, const QString &text) override
    {
        Questions << TMessage{TMessageKind::Warning, caption, text};
        return QuestionAnswers.isEmpty() || QuestionAnswers.takeFirst();
    }

    QStringList FileAnswers;  // paths the next file dialogs return
    QList<TFileDialogKind> FileDialogs; // the file dialogs asked for, in order
    QList<TMessage> Messages;
    QList<bool> QuestionAnswers; // answers to the next questions, true for Да
    QList<TMessage> Questions;   // the questions asked, in order
};
