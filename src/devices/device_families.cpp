/*
 * Joins the device families into one list and answers lookups of families and models by kind, name
 * or banner type. DeviceModels flattens the families' models once, and the model lookups scan that
 * list in order, so the first match wins. A lookup without a match gives nullptr, which callers
 * have to test.
 */
#include "devices/device_families.h"

#include "devices/assv030/assv030_session.h"
#include "devices/d16/d16_session.h"
#include "devices/gsm/gsm_session.h"
#include "devices/t58/t58_session.h"
#include "devices/xb64/xb64_session.h"
#include "link/serial_link.h"

bool TDeviceFamily::HasKind(int kind) const
{
    for (const TDeviceModel &model : Models)
        if (model.Kind == kind)
            return true;
    return false;
}

const QList<const TDeviceFamily *> &DeviceFamilies()
{
    // Built on the first call, which avoids depending on the initialisation order of globals in
    // other source files. The order here also sets the order of DeviceModels.
    static const QList<const TDeviceFamily *> families = {
        &FamilyT58(), &FamilyD16(), &FamilyXB64(), &FamilyAssv030(), &FamilyGsm(),
    };
    return families;
}

const TDeviceFamily *FamilyOfKind(int kind)
{
    for (const TDeviceFamily *family : DeviceFamilies())
        if (family->HasKind(kind))
            return family;
    return nullptr;
}

const QList<TDeviceModel> &DeviceModels()
{
    // The list lives until the program ends and is never modified, so the pointers into it that
    // the lookups return stay valid.
    static const QList<TDeviceModel> models = [] {
        QList<TDeviceModel> all;
        for (const TDeviceFamily *family : DeviceFamilies())
            all += family->Models;
        return all;
    }();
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
    // dtNone stands for having no banner, so it must not pick out a model.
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
    // An unknown kind and a model with no banner types, such as the D16, both end here.
    if (!model || model->BannerTypes.isEmpty())
        return {dtNone};
    return model->BannerTypes;
}
