#pragma once

class TfHelpCable;
class TfHelpSet;

extern TfHelpSet *fHelpSet;
extern TfHelpCable *fHelpCable;

// Creates the program's windows in their start order: the main window, the
// help windows and the reboot wait dialog.
void CreateApplicationWindows();
// Releases them again, the main window last.
void DestroyApplicationWindows();

// The whole program: the windows, then the message loop until the main
// window closes.
int RunOrtanDesk(int argc, char **argv);
