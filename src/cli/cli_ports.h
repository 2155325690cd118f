#pragma once

#include "devices/common/device_family.h"
#include "devices/common/family_session.h"
#include "cli/cli_settings.h"

#include <QList>
#include <QString>

#include <memory>

// A read or write of several ports at once: each port runs its own session
// on a thread of its own (its link's operations and its workers' calls
// to the display run there), so that one port's waits never hold another
// and one port's failure or vanishing ends only its own work.
struct TCliPortsJob
{
    struct TPort
    {
        QString Name;
        const TDeviceModel *Model = nullptr;
        // A write's settings, judged for this port's model.
        std::shared_ptr<const TCliSettings> Settings;
    };
    bool Write = false;
    QList<TPort> Ports;
    bool Quiet = false;
    QString LogPath;
    QString ReportPath;
    QString RegistryOption; // null: the default registry
    // A read: a folder for one settings file per port, or empty for the
    // standard output; JSON rather than INI.
    QString OutputFolder;
    bool Json = false;
    // A write.
    bool Verify = false;
    bool Repeat = false;
};

// Runs the job to its end (Ctrl+C stops every port's worker as the
// window's stop does) and returns the exit status: 130 interrupted (but
// not with --repeat, where Ctrl+C is the normal end), else 2 a device's
// settings refused, else 1 a device failed, else 5 a record neither stored
// nor spooled, else 3 a port could not be opened, else 4 nothing answered
// on a port, else 0.
int RunPorts(const TCliPortsJob &job);
