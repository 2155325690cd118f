#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <functional>

// What differs by operating system, behind one interface: the build takes
// platform_unix.cpp or platform_win.cpp, so that no other file asks which
// system it runs on.
class TPlatform
{
public:
    // Called first thing by each program, before Qt is used: settings of
    // the process that the system's build of Qt needs.
    static void PrepareProcess();

    // --- The window.
    // Why the window would find no display to open on with the Qt platform
    // `qtPlatform` (as -platform or QT_QPA_PLATFORM name it; empty: the
    // system's default), in the program's words ("не задана переменная
    // DISPLAY"); empty when one is there to try. Windows always has one.
    static QString MissingDisplay(const QByteArray &qtPlatform);
    // Lets the window program print to the console it was started from
    // (its --version, --help): on Windows a window program has no console
    // of its own, so what it prints is lost unless it attaches to its
    // parent's; output already going to a file or a pipe stays there.
    // Nothing to do on Unix.
    static void ReachStartingConsole();

    // --- The console of the command line.
    enum class TStream { Output, Error };
    // Makes the console show what the program prints: on Windows the UTF-8
    // output code page (every text is printed as UTF-8) and the terminal
    // sequences that redraw a line; nothing to do on Unix.
    static void PrepareConsole();
    // The stream is a terminal (a console) that takes the sequences the
    // progress lines are redrawn with, not a file or a pipe.
    static bool IsTerminal(TStream stream);
    // The standard input is a terminal (a console) a user types into, not
    // a file or a pipe.
    static bool IsInputTerminal();
    // The columns of the terminal the error stream shows in; `fallback`
    // when it is none or cannot tell.
    static int TerminalWidth(int fallback);

    // The name of the account the program runs under, as the system has it
    // (not an environment variable a shell may have changed).
    static QString AccountName();

    // --- Descriptors: each port holds a few (the device or socket, its
    // thread's wake-up, a lock), and a bench of some hundred ports passes
    // the soft limit of 1024 that Unix sessions start with.
    // Raises the soft limit to the hard one, as servers do at start.
    static void RaiseDescriptorLimit();
    // The soft limit in force; 0 where the system has none to speak of.
    static qint64 DescriptorLimit();
    // Called right after an open failed: the process has no descriptor
    // left (the failure's own error said so, or a new one cannot be had).
    static bool DescriptorsRanOut();

    // Where Qt's PostgreSQL driver comes from, for the message that says
    // it is missing: Debian's package, or that the Windows build has none.
    static QString PostgresDriverSource();

    // How the system's text files end their lines (a new file's, where
    // none is there to follow).
    static QByteArray TextLineBreak();

    // --- Serial devices.
    // The device path a port name opens: on Windows "\\.\COMn", which
    // reaches the ports numbered above 9 as well; on Unix the name itself.
    static QString SerialDevicePath(const QString &portName);
    // False only when the user lacks the rights on the device, which tells
    // a refused port from one that is missing or in use (the serial
    // library reports all of them as a permission error).
    static bool MayOpenSerialDevice(const QString &portName);

    // What a purge may take from an open serial device before it flushes:
    // input the system holds that the serial library has not read yet.
    enum class TSerialInput {
        Drained, // read to the end, each chunk handed over: nothing to flush
        Waiting, // input waits that only the serial library can read (Windows)
        Unknown, // not read, or not to the end (too much, a read failed)
    };
    static TSerialInput DrainSerialInput(qintptr handle, qsizetype most,
                                         const std::function<void(const QByteArray &)> &take);
};
