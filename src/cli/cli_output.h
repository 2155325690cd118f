#pragma once

#include <QString>

// Writes UTF-8 text to the standard error or output at once: the one way
// the command line's displays and boards print.
void PrintError(const QString &text);
void PrintOutput(const QString &text);
