#pragma once

#include <QString>

class TfHelpCable;
class TfHelpSet;

extern TfHelpSet *fHelpSet;
extern TfHelpCable *fHelpCable;

// "Программа по настройке устойств ООО «НТЦ «ОРТАн» v" and the version: the
// main window's caption and the exchange log's program.
QString ApplicationTitle();

// The program's language and font whatever the system's: Qt's own texts in
// Russian (where the Qt translations are installed), and a face with the
// metrics of Times New Roman standing in for it where it is missing. Once,
// after the application object exists and before the windows.
void SetUpLanguageAndFonts();

// Creates the program's windows in their start order: the main window, the
// help windows and the reboot wait dialog.
void CreateApplicationWindows();
// Appends the exchange log to the file at `path` from now on, entry by entry
// (ORTANDESK_LOG_FILE names one at start); a file that cannot be opened is
// noted in the log and on the standard error, and false returned.
bool OpenExchangeLogFile(const QString &path);
// Releases them again, the main window last.
void DestroyApplicationWindows();

// The whole program: the windows, then the message loop until the main
// window closes. "--version" and "--help" are answered without a window.
int RunOrtanDesk(int argc, char **argv);
