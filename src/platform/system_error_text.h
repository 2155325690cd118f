#pragma once

#include <QString>

// What the system or Qt says of a failed file, serial device or network
// connection ("No such file or directory", "Connection refused"), in the
// Russian the program speaks. The libraries report these in English (the C
// library's messages, Qt's own untranslated texts) whatever the interface's
// language; a text not known here (one already in the user's language, as a
// Russian Windows gives) is shown as it came.
QString SystemErrorText(const QString &reported);
