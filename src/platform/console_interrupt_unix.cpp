/*
 * Carries SIGINT out of signal context through the process-wide gPipe, so that Take runs from the
 * event loop, where emitting a signal is allowed.
 */
#include "platform/console_interrupt.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
int gPipe[2] = {-1, -1};

void OnSigint(int)
{
    const char byte = 1;
    // Async-signal-safe: a write, and giving the next Ctrl+C its default.
    [[maybe_unused]] const ssize_t written = write(gPipe[1], &byte, 1);
    std::signal(SIGINT, SIG_DFL);
}
} // namespace

TConsoleInterrupt::TConsoleInterrupt(QObject *parent) : QObject(parent)
{
    // Without a pipe no handler is installed, and Ctrl+C keeps its current action.
    if (pipe(gPipe) != 0)
        return;
    for (int end : gPipe)
        fcntl(end, F_SETFD, FD_CLOEXEC);
    // A full pipe must not block the signal handler.
    fcntl(gPipe[1], F_SETFL, O_NONBLOCK);
    auto *notifier = new QSocketNotifier(gPipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, &TConsoleInterrupt::Take);
    FWatch = notifier;
    struct sigaction action = {};
    action.sa_handler = OnSigint;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
}

TConsoleInterrupt::~TConsoleInterrupt()
{
    // The handler goes first, so that it cannot write to a closed descriptor.
    std::signal(SIGINT, SIG_DFL);
    delete FWatch;
    for (int &end : gPipe) {
        if (end >= 0)
            close(end);
        end = -1;
    }
}

void TConsoleInterrupt::Take()
{
    char byte;
    // An unread byte would keep the notifier firing.
    [[maybe_unused]] const ssize_t taken = read(gPipe[0], &byte, 1);
    FRequested = true;
    emit Interrupted();
}
