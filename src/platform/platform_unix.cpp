#include "platform/platform.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#if defined(Q_OS_LINUX)
#include <linux/serial.h>
#endif
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <unistd.h>

void TPlatform::PrepareProcess()
{
}

void TPlatform::PrepareConsole()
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

bool TPlatform::RequestSerialLowLatency(qintptr handle)
{
#if defined(Q_OS_LINUX)
    serial_struct serial{};
    if (handle < 0 || ::ioctl(int(handle), TIOCGSERIAL, &serial) != 0)
        return false;
    if (serial.flags & ASYNC_LOW_LATENCY)
        return true;
    serial.flags |= ASYNC_LOW_LATENCY;
    return ::ioctl(int(handle), TIOCSSERIAL, &serial) == 0;
#else
    Q_UNUSED(handle);
    return false;
#endif
}
