#include "platform/platform.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The folder is the account's own and closed to others, as a runtime
// folder must be (a link, another's folder or an open one is not).
bool IsPrivateFolder(const QByteArray &path)
{
    struct stat info {};
    return ::lstat(path.constData(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid()
           && (info.st_mode & 0077) == 0;
}

// A session that set no XDG_RUNTIME_DIR (root on a console, a container, a
// service) would have Qt fall back to a folder of its own choosing and warn
// about it on every run ("QStandardPaths: XDG_RUNTIME_DIR not set"): Qt
// asks for the runtime folder whenever a window starts (whether it runs
// inside Flatpak), and the command line's registry commands ask too. The
// program names a folder of its own instead, made closed to others. A name
// that someone else holds in the shared temporary folder gets a fresh
// folder of a name no one can foresee; where not even that can be made,
// Qt's own fallback and its warning stay to say what is wrong.
void ProvideRuntimeFolder()
{
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
        return;
    const QByteArray base = QFile::encodeName(QDir::tempPath()) + "/ortandesk-runtime-" + QByteArray::number(::geteuid());
    // Made 0700 whatever the umask: Qt takes no other mode.
    const auto take = [](const QByteArray &path) {
        if (!IsPrivateFolder(path) || ::chmod(path.constData(), 0700) != 0)
            return false;
        qputenv("XDG_RUNTIME_DIR", path);
        return true;
    };
    if ((::mkdir(base.constData(), 0700) == 0 || errno == EEXIST) && take(base))
        return;
    QByteArray fresh = base + "-XXXXXX";
    if (::mkdtemp(fresh.data()))
        take(fresh);
}
} // namespace

void TPlatform::PrepareProcess()
{
    ProvideRuntimeFolder();
}

QString TPlatform::MissingDisplay(const QByteArray &qtPlatform)
{
    // X11 and Wayland are named by their variables; the other platforms
    // (offscreen, vnc, linuxfb, eglfs, ...) need neither. A list
    // ("wayland;xcb") is tried in its order, so one platform there is enough.
    const bool x11 = !qEnvironmentVariableIsEmpty("DISPLAY");
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (qtPlatform.trimmed().isEmpty())
        return x11 || wayland ? QString() : QStringLiteral("не задана переменная DISPLAY");
    QString missing;
    for (const QByteArray &entry : qtPlatform.split(';')) {
        const QByteArray name = entry.trimmed();
        if (name.startsWith("xcb") && !x11)
            missing = QStringLiteral("не задана переменная DISPLAY");
        else if (name.startsWith("wayland") && !wayland)
            missing = QStringLiteral("не задана переменная WAYLAND_DISPLAY");
        else if (!name.isEmpty())
            return QString();
    }
    return missing;
}

void TPlatform::PrepareConsole()
{
}

void TPlatform::ReachStartingConsole()
{
}

bool TPlatform::IsTerminal(TStream stream)
{
    return isatty(stream == TStream::Output ? STDOUT_FILENO : STDERR_FILENO);
}

bool TPlatform::IsInputTerminal()
{
    return isatty(STDIN_FILENO);
}

int TPlatform::TerminalWidth(int fallback)
{
    winsize size{};
    if (ioctl(STDERR_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    return fallback;
}

QString TPlatform::AccountName()
{
    if (const passwd *entry = getpwuid(geteuid()); entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    return qEnvironmentVariable("USER");
}

void TPlatform::RaiseDescriptorLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max)
        return;
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

qint64 TPlatform::DescriptorLimit()
{
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return 0;
    return qint64(limit.rlim_cur);
}

bool TPlatform::DescriptorsRanOut()
{
    if (errno == EMFILE || errno == ENFILE)
        return true;
    // The failure may have set errno long before its end; a descriptor
    // that cannot be had now tells the same.
    const int probe = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (probe >= 0) {
        ::close(probe);
        return false;
    }
    return errno == EMFILE || errno == ENFILE;
}

QByteArray TPlatform::TextLineBreak()
{
    return QByteArrayLiteral("\n");
}

QString TPlatform::SerialDevicePath(const QString &portName)
{
    return portName;
}

bool TPlatform::MayOpenSerialDevice(const QString &portName)
{
    return ::access(QFile::encodeName(portName).constData(), R_OK | W_OK) == 0 || errno != EACCES;
}

TPlatform::TSerialInput TPlatform::DrainSerialInput(qintptr handle, qsizetype most,
                                                    const std::function<void(const QByteArray &)> &take)
{
    char buffer[1024];
    for (qsizetype drained = 0; drained < most;) {
        const ssize_t got = ::read(int(handle), buffer, sizeof buffer);
        if (got > 0) {
            take(QByteArray(buffer, got));
            drained += got;
        } else if (got < 0 && errno == EINTR) {
            continue;
        } else {
            // Nothing more: the port reads raw with no minimum, so an empty
            // read is no news (0, or EAGAIN as it is non-blocking). Any
            // other failure is for the next wait to report.
            return got == 0 || errno == EAGAIN || errno == EWOULDBLOCK ? TSerialInput::Drained
                                                                       : TSerialInput::Unknown;
        }
    }
    return TSerialInput::Unknown;
}

QString TPlatform::PostgresDriverSource()
{
    return QStringLiteral("libqt6sql6-psql");
}
