#include "devices/common/device_models.h"

#include "link/serial_link.h"

const QList<TDeviceModelName> &DeviceModelNames()
{
    // A name, once in a registry, is kept for good: records are found by it.
    static const QList<TDeviceModelName> names = {
        {QStringLiteral("t58"), dkT58},
        {QStringLiteral("t58lite"), dkT58Lite},
        {QStringLiteral("e29"), dkE29},
        {QStringLiteral("d16"), dkD16},
        {QStringLiteral("xb64"), dkXB64},
        {QStringLiteral("assv030"), dkAssv030Core},
        {QStringLiteral("t47"), dkT47},
        {QStringLiteral("enfora"), dkEnfora1318},
        {QStringLiteral("assv030fw"), dkAssv030Firmware},
    };
    return names;
}

QString DeviceModelName(int deviceKind)
{
    for (const TDeviceModelName &model : DeviceModelNames())
        if (model.DeviceKind == deviceKind)
            return model.Name;
    return QString();
}

int DeviceKindOfModel(const QString &name)
{
    for (const TDeviceModelName &model : DeviceModelNames())
        if (model.Name.compare(name, Qt::CaseInsensitive) == 0)
            return model.DeviceKind;
    return -1;
}
