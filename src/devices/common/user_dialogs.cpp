#include "devices/common/user_dialogs.h"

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
    // Without lines no box appears; several warnings share one box, each on a row of its own, so
    // the user confirms once.
    if (!lines.isEmpty())
        ShowWarningMessage(dialogs, lines.join(QLatin1Char('\n')));
}

void ShowInformationMessage(TUserDialogs &dialogs, const QString &text)
{
    dialogs.ShowMessage(TMessageKind::Information, QStringLiteral("Информация"), text);
}

bool AskQuestion(TUserDialogs &dialogs, const QString &text)
{
    // The caption is the one of warnings, not a separate one for questions. True means that the
    // user agreed.
    return dialogs.Ask(QStringLiteral("Внимание"), text);
}

// True means going on and losing the changes, so a caller has to stop on false.
bool AskDropUnwrittenChanges(TUserDialogs &dialogs)
{
    return AskQuestion(dialogs, QStringLiteral("Есть незаписанные изменения. Продолжить?"));
}
