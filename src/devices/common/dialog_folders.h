#pragma once

#include <QString>

// Where the program's file dialogs open: in the folder of the file last
// chosen in a dialog of the same kind, remembered in the user's settings
// from one run to the next; before any choice (or once that folder is
// gone), in the user's documents folder.
//
// Two kinds, each with a folder of its own: a technician keeps the network
// settings files of a job together, loading from where they were saved,
// while exchange logs go wherever support asked for them. One folder for
// both would have each dialog start in the other's.
enum class TDialogFolderKind { SettingsFiles, Logs };

QString DialogFolder(TDialogFolderKind kind);
// Remembers the folder of `chosenFile` for the next dialog of `kind`.
void RememberDialogFolder(TDialogFolderKind kind, const QString &chosenFile);
