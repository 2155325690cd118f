/*
 * Puts the tests' questions about accounts and file permissions to POSIX calls, a failed one
 * giving false or -1.
 */
#include "support/test_platform.h"

#include <QFile>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

bool RunningAsRoot()
{
    return geteuid() == 0;
}

bool HandToAccount(const QString &path, const QString &account)
{
    const passwd *entry = getpwnam(account.toLocal8Bit().constData());
    // The group changes along with the owner; a refused chown, usual without root, also gives
    // false.
    return entry && chown(QFile::encodeName(path).constData(), entry->pw_uid, entry->pw_gid) == 0;
}

QString NativeSettingsLocation(const QString &folder, const QString &name)
{
    return folder + QLatin1Char('/') + name + QStringLiteral(".conf");
}

bool OwnerAloneMayUse(const QString &path)
{
    struct stat info{};
    // Exactly 0600 passes: 0400 fails as 0644 does.
    return stat(QFile::encodeName(path).constData(), &info) == 0 && (info.st_mode & 0777) == 0600;
}

bool SetUnixMode(const QString &path, int mode)
{
    return chmod(QFile::encodeName(path).constData(), mode_t(mode)) == 0;
}

int UnixMode(const QString &path)
{
    struct stat info{};
    // Unlike the 0777 above, this mask keeps the setuid, setgid and sticky bits.
    return stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 07777) : -1;
}

int UnixUserId()
{
    return int(geteuid());
}
