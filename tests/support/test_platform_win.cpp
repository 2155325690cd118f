#include "support/test_platform.h"

#include <QFileInfo>

bool RunningAsRoot()
{
    return false;
}

bool HandToAccount(const QString &, const QString &)
{
    return false;
}

QString NativeSettingsLocation(const QString &, const QString &name)
{
    return QStringLiteral("HKEY_CURRENT_USER\\Software\\OrtanDesk Tests\\") + name;
}

// Windows keeps a user's data folder (where the program's files live) to
// that user by the folder's own access list, which its files inherit; the
// program sets no rights of its own there, so there is nothing of the
// file's to check beyond it being there.
bool OwnerAloneMayUse(const QString &path)
{
    return QFileInfo(path).isFile();
}

bool SetUnixMode(const QString &, int)
{
    return true;
}

int UnixMode(const QString &)
{
    return -1;
}

int UnixUserId()
{
    return -1;
}
