#include "devices/common/device_models.h"

#include "link/serial_link.h"

const QList<TDeviceModel> &DeviceModels()
{
    // The T58L banner is a T58Lite's (its older firmware names itself so);
    // the Enfora's AT interpreter banner is shared by the T47, which only
    // its IMEI tells apart, so the banner names the Enfora.
    static const QList<TDeviceModel> models = {
        {dkT58, QStringLiteral("t58"), QStringLiteral("ОРТАН Т58"), {dtT58}},
        {dkT58Lite, QStringLiteral("t58lite"), QStringLiteral("ОРТАН Т58Lite"), {dtT58Lite, dtT58L}},
        {dkE29, QStringLiteral("e29"), QStringLiteral("ОРТАН Е29"), {dtE29}},
        {dkD16, QStringLiteral("d16"), QStringLiteral("ОРТАН Д14/Д16"), {}},
        {dkXB64, QStringLiteral("xb64"), QStringLiteral("ОРТАН ХВ64"), {dtXB64}},
        {dkAssv030Core, QStringLiteral("assv030"), QStringLiteral("Взлет АССВ030 Ядро"), {dtAssv030Core}},
        {dkT47, QStringLiteral("t47"), QStringLiteral("ОРТАН T47"), {}},
        {dkEnfora1318, QStringLiteral("enfora"), QStringLiteral("Enfora1318"), {dtAtInterpreter}},
        {dkAssv030Firmware, QStringLiteral("assv030fw"), QStringLiteral("Взлет АССВ030 Прошивка"),
         {dtAssv030Firmware}},
    };
    return models;
}

const TDeviceModel *DeviceModelOfKind(int kind)
{
    for (const TDeviceModel &model : DeviceModels())
        if (model.Kind == kind)
            return &model;
    return nullptr;
}

const TDeviceModel *DeviceModelOfName(const QString &name)
{
    for (const TDeviceModel &model : DeviceModels())
        if (model.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &model;
    return nullptr;
}

const TDeviceModel *DeviceModelOfBanner(int deviceType)
{
    if (deviceType == dtNone)
        return nullptr;
    // A T58L whose firmware makes it type 7 is still the T58Lite's.
    const int banner = deviceType == dtT58LNew ? dtT58L : deviceType;
    for (const TDeviceModel &model : DeviceModels())
        if (model.BannerTypes.contains(banner))
            return &model;
    return nullptr;
}

QVector<int> AcceptedBannerTypes(int kind)
{
    const TDeviceModel *model = DeviceModelOfKind(kind);
    if (!model || model->BannerTypes.isEmpty())
        return {dtNone};
    return model->BannerTypes;
}
