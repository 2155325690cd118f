#pragma once

#include "devices/common/network_settings_file.h"
#include "link/meter_port.h"

#include <functional>

// A meter port in a settings file, for the families whose ports are chosen
// from the meter catalogue: "Port1Meter" holds the meter list's item and
// "Port1" the port's line (9600,8,N,1).

QString MeterKey(int port);
QString LineKey(int port);

// The two keys of `port` as `choice` shows it; none while the meter list
// is on its prompt.
QList<TNetworkSettingsFile::TValue> MeterPortValues(int port, const TMeterPortValues &choice);

// Applies the keys of `port` as a user choosing in the frame would: a meter
// first (`chooseMeter` with its item; a line alone stands for the custom
// entry), then a line other than the one shown (`chooseLine` with the
// choices showing it), which only the custom entry takes. A port without
// keys stays as shown. `choice` is the port as shown, which `chooseMeter`
// updates. A meter or line the lists cannot show raises
// TSettingsFileFailure naming its key.
void ApplyMeterPortKeys(const TNetworkSettingsFile::TSource &source, int port, const TMeterPortValues &choice,
                        const std::function<void(int meterIndex)> &chooseMeter,
                        const std::function<void(const TMeterPortValues &line)> &chooseLine);
