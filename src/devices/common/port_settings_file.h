#pragma once

#include "devices/common/network_settings_file.h"
#include "link/meter_port.h"

// What a refused port line is told it may be.
inline constexpr char kPortLineAllowed[] = "скорость,биты данных,четность,стоп-биты из списков окна, например 9600,8,N,1";

#include <functional>

// The meter ports of a device in a settings file, beside the window's
// network section: for each port n the meter item ("PortnMeter") and its
// line ("Portn", as 9600,8,N,1). Frames have no such section; it carries
// what a user chooses in a frame's port lists.
QString PortMeterKey(int port);
QString PortLineKey(int port);

// The two keys of `port` as `choice` shows it; none while it is on the
// prompt.
QList<TNetworkSettingsFile::TValue> PortFileValues(int port, const TMeterPortValues &choice);

// Whether the section names a meter or a line for `port`.
bool HasPortKeys(const TNetworkSettingsFile::TSource &source, int port);

// Chooses the port's meter and line as the section gives them, as a user
// would in the frame: a catalogue meter brings its own line (`chooseMeter`,
// after which `choice` shows it), only the custom entry takes the line
// given (`chooseLine`). A line alone is a line set by hand. A meter or line
// the frame could not show raises TSettingsFileFailure naming its key.
void ApplyPortKeys(const TNetworkSettingsFile::TSource &source, int port, const TMeterPortValues &choice,
                   const std::function<void(int meterIndex)> &chooseMeter,
                   const std::function<void(const TMeterPortValues &line)> &chooseLine);
