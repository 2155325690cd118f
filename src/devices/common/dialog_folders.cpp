/*
 * Keeps one folder path per dialog kind in QSettings, checks on each read that the folder still
 * exists, and stores only the folder part of a chosen file.
 */
#include "devices/common/dialog_folders.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {
// The user's own settings of the program (the system-wide profile is
// OrtanDesk/System).
QSettings UserSettings()
{
    return QSettings(QSettings::UserScope, QStringLiteral("OrtanDesk"), QStringLiteral("OrtanDesk"));
}

QString Key(TDialogFolderKind kind)
{
    return kind == TDialogFolderKind::SettingsFiles ? QStringLiteral("Folders/SettingsFiles")
                                                    : QStringLiteral("Folders/Logs");
}

QString DocumentsFolder()
{
    // A documents location that is empty or not an existing folder gives way to the home folder.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}
} // namespace

QString DialogFolder(TDialogFolderKind kind)
{
    const QString remembered = UserSettings().value(Key(kind)).toString();
    if (!remembered.isEmpty() && QFileInfo(remembered).isDir())
        return remembered;
    return DocumentsFolder();
}

void RememberDialogFolder(TDialogFolderKind kind, const QString &chosenFile)
{
    // An empty name, as a cancelled Qt file dialog returns, leaves the folder remembered earlier
    // in place.
    if (chosenFile.isEmpty())
        return;
    QSettings settings = UserSettings();
    // Choosing "/home/u/job/a.ini" stores "/home/u/job".
    settings.setValue(Key(kind), QFileInfo(chosenFile).absolutePath());
}
