/*
 * Encodes text as UTF-8 and flushes each write, so buffering holds nothing back.
 */
#include "cli/cli_output.h"

#include <cstdio>

void PrintError(const QString &text)
{
    std::fputs(text.toUtf8().constData(), stderr);
    std::fflush(stderr);
}

void PrintOutput(const QString &text)
{
    std::fputs(text.toUtf8().constData(), stdout);
    std::fflush(stdout);
}
