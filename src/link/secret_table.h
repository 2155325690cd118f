#pragma once

#include <QByteArray>
#include <QString>

// The secrets that travel on the line: the passwords, PINs and
// login-password pairs of every family's commands, their echoes and the
// device answers that repeat them. The exchange log and the status texts
// blank them here before they keep or show anything, so a secret reaches
// neither memory nor screen nor file. A blanked value reads "***",
// whatever its length.
class TSecretTable
{
public:
    // `text` with every secret value blanked; lines (ending at CR or LF) are
    // blanked one by one. `openAtEnd`, when given, tells whether the text
    // ends inside a secret value that more text may continue.
    static QByteArray Blank(const QByteArray &text, bool *openAtEnd = nullptr);
    static QString Blank(const QString &text);

    // Whether `key` of a settings file (or --set) names one of these
    // secrets: Password, SIMPin, SMSPin, the XB64's AccessKey, whatever the
    // section and letter case. The registry, the restores and the command
    // line's warnings go by it.
    static bool IsSecretKey(const QString &key);
    // Whether the table blanks what follows `command` (a set command such as
    // "AT$PASSW=").
    static bool Covers(const QString &command);
    // Blanks the argument of `command` from now on as well: a sender that
    // marks a command secret which the table does not know yet.
    static void AddCommand(const QString &command);
};
