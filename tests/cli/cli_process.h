#pragma once

#include "devices/common/ini_file.h"
#include "sim_device.h"
#include "support/test_support.h"

#include <QElapsedTimer>
#include <QPair>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <csignal>
#include <functional>

// The real ortandesk-cli in a process of its own, its pauses shortened
// through the time-scale hook (by `timeScale`; 1 leaves them real), while
// the test's event loop keeps running (the window and the restarts of the
// simulated devices need it).
class TCliProcess
{
public:
    // The program started and the arguments before the command's: the
    // build's ortandesk-cli, unless a test runs another (the Windows build
    // under Wine, say).
    static QStringList &Program()
    {
        static QStringList program{QStringLiteral(ORTANDESK_CLI_PATH)};
        return program;
    }

    // `inChild` runs in the new process before the program starts (to set
    // its limits, say).
    explicit TCliProcess(const QStringList &arguments, double timeScale = 0.1,
                         const std::function<void()> &inChild = {})
        : FTimeScale(timeScale)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ORTANDESK_TEST_TIME_SCALE"), QString::number(timeScale));
        FProcess.setProcessEnvironment(environment);
        if (inChild)
            FProcess.setChildProcessModifier(inChild);
        FProcess.start(Program().constFirst(), Program().mid(1) + arguments);
        FProcess.waitForStarted();
    }
    ~TCliProcess()
    {
        if (FProcess.state() != QProcess::NotRunning) {
            FProcess.kill();
            FProcess.waitForFinished();
        }
    }

    bool Running() const { return FProcess.state() != QProcess::NotRunning; }
    // Waits for the end, restarting `device` meanwhile whenever the program
    // has been quiet for a while (it then waits for a banner).
    bool Finish(sim::TSimDevice *device, int timeoutMs = 30000)
    {
        return WaitUntil([&] {
            if (device)
                RestartWhenWaiting(*device);
            return !Running();
        }, timeoutMs);
    }
    // The program sends something at least every second of its own (its
    // longest pause, after a save) while it reads or writes, nothing while
    // it waits for a banner; a banner now and then is what a user
    // restarting the device gives it. The quiet that counts as waiting is
    // longer than that pause in the program's time: shorter, a restart in
    // a pause after the banner put a second banner where an answer belongs.
    void RestartWhenWaiting(sim::TSimDevice &device)
    {
        const qint64 quietMs = qint64(1500 * FTimeScale);
        if (device.QuietMs() > quietMs
            && (!FSinceRestart.isValid() || FSinceRestart.elapsed() > 2 * quietMs)) {
            device.Restart();
            FSinceRestart.start();
        }
    }
    void Interrupt() { ::kill(pid_t(FProcess.processId()), SIGINT); }
    // What the program reads on its standard input, which then ends.
    void Input(const QByteArray &bytes)
    {
        FProcess.write(bytes);
        FProcess.closeWriteChannel();
    }
    qint64 ProcessId() const { return FProcess.processId(); }

    int ExitCode() const { return FProcess.exitStatus() == QProcess::NormalExit ? FProcess.exitCode() : -1; }
    QString Output() { return FOutput += QString::fromUtf8(FProcess.readAllStandardOutput()); }
    QString Errors() { return FErrors += QString::fromUtf8(FProcess.readAllStandardError()); }

private:
    QProcess FProcess;
    QString FOutput;
    QString FErrors;
    const double FTimeScale;
    QElapsedTimer FSinceRestart;
};

// The set commands among what a device received: everything but queries
// and the link checks.
inline QList<QByteArray> SetCommands(const QList<QByteArray> &commands)
{
    QList<QByteArray> sets;
    for (const QByteArray &command : commands)
        if (command != "AT" && !command.endsWith('?'))
            sets << command;
    return sets;
}
