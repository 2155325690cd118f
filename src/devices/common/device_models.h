#pragma once

#include <QList>
#include <QString>

// The short names of the device models (t58, d16, ...) by which the command
// line's --device and the device registry's records know them, each with
// the device kind the window's "Устройство" menu gives it.
struct TDeviceModelName
{
    QString Name;
    int DeviceKind;
};

// Every model, in the order the command line lists them.
const QList<TDeviceModelName> &DeviceModelNames();
// The name of `deviceKind`; empty for a kind of no model.
QString DeviceModelName(int deviceKind);
// The device kind named `name` (any letter case); -1 for no such model.
int DeviceKindOfModel(const QString &name);
