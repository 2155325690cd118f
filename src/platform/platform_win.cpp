#include "platform/platform.h"

#include <cstdio>

#include <windows.h>

namespace {
HANDLE StreamHandle(TPlatform::TStream stream)
{
    return GetStdHandle(stream == TPlatform::TStream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE);
}

// A console that interprets the terminal sequences (Windows 10 and later);
// an older console, or a file or pipe, gets the plain lines.
bool TakesSequences(HANDLE handle)
{
    DWORD mode = 0;
    return GetConsoleMode(handle, &mode) && (mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}
} // namespace

void TPlatform::PrepareProcess()
{
    // MinGW-w64 runs a DLL's thread_local destructors after the thread's
    // own storage is gone: a thread that matched a regular expression with
    // PCRE2's compiler (JIT) crashes freeing its JIT stack as it ends, and
    // the process then hangs at exit. Every worker that speaks AT matches
    // some. Interpreted, the matches cost microseconds more and keep no
    // stack per thread.
    if (!qEnvironmentVariableIsSet("QT_ENABLE_REGEXP_JIT"))
        qputenv("QT_ENABLE_REGEXP_JIT", "0");
}

QString TPlatform::MissingDisplay(const QByteArray &)
{
    return QString();
}

void TPlatform::ReachStartingConsole()
{
    // A stream already redirected has its handle; only the missing ones
    // are taken from the parent's console, if it has one.
    const bool output = GetStdHandle(STD_OUTPUT_HANDLE) != nullptr
                        && GetStdHandle(STD_OUTPUT_HANDLE) != INVALID_HANDLE_VALUE;
    const bool error = GetStdHandle(STD_ERROR_HANDLE) != nullptr
                       && GetStdHandle(STD_ERROR_HANDLE) != INVALID_HANDLE_VALUE;
    if ((output && error) || !AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    if (!output)
        std::freopen("CONOUT$", "w", stdout);
    if (!error)
        std::freopen("CONOUT$", "w", stderr);
    SetConsoleOutputCP(CP_UTF8);
}

void TPlatform::PrepareConsole()
{
    // Every text the program prints is UTF-8; the console shows it as
    // such, Russian included, whatever the system's own code page.
    SetConsoleOutputCP(CP_UTF8);
    for (TStream stream : {TStream::Output, TStream::Error}) {
        const HANDLE handle = StreamHandle(stream);
        DWORD mode = 0;
        if (GetConsoleMode(handle, &mode))
            SetConsoleMode(handle, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
    }
}

bool TPlatform::IsTerminal(TStream stream)
{
    return TakesSequences(StreamHandle(stream));
}

bool TPlatform::IsInputTerminal()
{
    DWORD mode = 0;
    return GetConsoleMode(GetStdHandle(STD_INPUT_HANDLE), &mode);
}

int TPlatform::TerminalWidth(int fallback)
{
    // The visible window's width: the buffer may be wider, and a line as
    // wide as the window never wraps.
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (GetConsoleScreenBufferInfo(StreamHandle(TStream::Error), &info)) {
        const int width = info.srWindow.Right - info.srWindow.Left + 1;
        if (width > 0)
            return width;
    }
    return fallback;
}

QString TPlatform::AccountName()
{
    wchar_t name[256 + 1];
    DWORD size = DWORD(std::size(name));
    if (GetUserNameW(name, &size) && size > 1)
        return QString::fromWCharArray(name, int(size) - 1);
    return qEnvironmentVariable("USERNAME");
}

// A process's handles have no soft limit to raise: ports fail for other
// reasons there.
void TPlatform::RaiseDescriptorLimit()
{
}

qint64 TPlatform::DescriptorLimit()
{
    return 0;
}

bool TPlatform::DescriptorsRanOut()
{
    return false;
}

QByteArray TPlatform::TextLineBreak()
{
    return QByteArrayLiteral("\r\n");
}

QString TPlatform::SerialDevicePath(const QString &portName)
{
    if (portName.startsWith(QLatin1String("COM"), Qt::CaseInsensitive))
        return QStringLiteral("\\\\.\\") + portName;
    return portName;
}

bool TPlatform::MayOpenSerialDevice(const QString &)
{
    return true;
}

TPlatform::TSerialInput TPlatform::DrainSerialInput(qintptr handle, qsizetype,
                                                    const std::function<void(const QByteArray &)> &)
{
    // The port belongs to the serial library's overlapped reads: only asked
    // whether something waits, which costs less than a timed-out wait.
    COMSTAT state{};
    DWORD errors = 0;
    if (ClearCommError(HANDLE(handle), &errors, &state) && state.cbInQue > 0)
        return TSerialInput::Waiting;
    return TSerialInput::Unknown;
}

QString TPlatform::PostgresDriverSource()
{
    return QStringLiteral("в сборке для Windows его нет");
}
