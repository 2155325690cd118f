#pragma once

#include "link/meter_port.h"

// Fills the meter catalogue as the main window does, for tests without the
// window (entry i is item i of every meter list, 0 being the prompt).
inline void BuildTestCatalogue()
{
    FillDeviceTable();
}

// A port whose lists show catalogue entry `index` on the ten-speed lists of
// the controllers.
inline TMeterPortValues CatalogueChoice(int index)
{
    return PortValuesOfEntry(index, DeviceCount);
}
