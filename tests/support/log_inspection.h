#pragma once

#include "link/exchange_log.h"

#include <QByteArray>
#include <QStringList>

// What the exchange log holds, as the tests look at it.

// The texts of the entries of one kind, as the window shows them.
inline QStringList LoggedTexts(const TExchangeLog &log, TLogKind kind)
{
    QStringList texts;
    for (const TLogEntry &entry : log.Read().Entries) {
        if (entry.Kind == kind)
            texts << LogEntryText(entry);
    }
    return texts;
}

// The bytes of every entry, one entry a line: where no secret may be found.
inline QByteArray LoggedBytes(const TExchangeLog &log)
{
    QByteArray bytes;
    for (const TLogEntry &entry : log.Read().Entries)
        bytes += entry.Data + '\n';
    return bytes;
}
