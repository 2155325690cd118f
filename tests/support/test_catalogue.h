#pragma once

#include "link/meter_port.h"

// Fills the meter catalogue as the main window does, for tests without the
// window (entry i is item i of every meter list, 0 being the prompt).
inline void BuildTestCatalogue()
{
    int index = 0;
    BuildMeterCatalogue([&index](const QString &name, int speed, int bits, int stopBits, char parity,
                                 int timing1, int timing2) {
        StoreDevice(++index, name, speed, bits, stopBits, parity, timing1, timing2);
    });
}

// A port whose lists show catalogue entry `index` on the ten-speed lists of
// the controllers.
inline TMeterPortValues CatalogueChoice(int index)
{
    TMeterPortValues port;
    port.MeterCount = DeviceCount;
    port.MeterIndex = index;
    const TStructSetDevice &entry = DeviceTable[size_t(index)];
    port.SpeedIndex = entry.SpeedCode;
    port.SpeedText = QString::number(CodeToSpeed(entry.SpeedCode));
    port.BitsIndex = entry.BitsCode;
    port.ParityIndex = entry.ParityCode;
    port.StopIndex = entry.StopCode;
    return port;
}
