#pragma once

#include <QString>

// What the tests do differently by operating system: the build takes
// test_platform_unix.cpp or test_platform_win.cpp.

// The test runs with the system's full rights (root), which open any file.
bool RunningAsRoot();
// Makes `account` the owner of `path`, for a server that refuses to run as
// root; false where there is no such account.
bool HandToAccount(const QString &path, const QString &account);
// Only the file's owner may read or write it.
bool OwnerAloneMayUse(const QString &path);
// Gives `path` the Unix permission bits `mode` (0644: all may read); where
// there are none (Windows), does nothing.
bool SetUnixMode(const QString &path, int mode);
// The Unix permission bits of `path`; -1 where there are none.
int UnixMode(const QString &path);
// Where a test keeps settings of its own in the system's native format
// (QSettings::NativeFormat): a file in `folder` on Unix, a key of the
// current user's registry on Windows.
QString NativeSettingsLocation(const QString &folder, const QString &name);
// The numeric id of the account the test runs under, as Unix names it; -1
// on Windows, which has none (nor a runtime folder or a display to miss).
int UnixUserId();
