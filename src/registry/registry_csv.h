#pragma once

#include <QList>
#include <QStringList>

// Rows of the registry as CSV (RFC 4180, CRLF lines, every cell quoted).
// A cell a spreadsheet would take for a formula (=, +, -, @ first) gets a
// leading apostrophe: device answers must not run in someone's spreadsheet.
// Control characters show in their visible form (VisibleText).
QString RegistryCsv(const QStringList &header, const QList<QStringList> &rows);
