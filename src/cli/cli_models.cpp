#include "cli/cli_family.h"
#include "cli/t58_cli.h"
#include "cli/d16_cli.h"
#include "cli/xb64_cli.h"
#include "cli/assv030_cli.h"
#include "cli/gsm_cli.h"
#include "devices/common/device_models.h"

namespace {
// The adapter of a device kind's family (see TCliFamily); a further family
// adds its kinds here.
std::function<std::unique_ptr<TCliFamily>(int)> FamilyOfKind(int kind)
{
    switch (kind) {
    case dkT58:
    case dkT58Lite:
    case dkE29:
        return [](int k) -> std::unique_ptr<TCliFamily> { return std::make_unique<TCliFamilyT58>(k); };
    case dkD16:
        return [](int) -> std::unique_ptr<TCliFamily> { return std::make_unique<TCliFamilyD16>(); };
    case dkXB64:
        return [](int) -> std::unique_ptr<TCliFamily> { return std::make_unique<TCliFamilyXB64>(); };
    case dkAssv030Core:
        return [](int) -> std::unique_ptr<TCliFamily> { return std::make_unique<TCliFamilyAssv030>(); };
    default:
        // The GSM modem frame's devices: the Enfora 1318, the T47 and the
        // ASSV030 second firmware.
        return [](int k) -> std::unique_ptr<TCliFamily> { return std::make_unique<TCliFamilyGsm>(k); };
    }
}
} // namespace

// The names are the models' own (device_models.h), in their order.
const QList<TCliModel> &CliModels()
{
    static const QList<TCliModel> models = [] {
        QList<TCliModel> list;
        for (const TDeviceModel &model : DeviceModels())
            list.append({model.Name, model.Kind, FamilyOfKind(model.Kind)});
        return list;
    }();
    return models;
}

const TCliModel *FindCliModel(const QString &name)
{
    const TDeviceModel *model = DeviceModelOfName(name);
    return model ? CliModelOfKind(model->Kind) : nullptr;
}

const TCliModel *CliModelOfKind(int kind)
{
    for (const TCliModel &model : CliModels())
        if (model.DeviceKind == kind)
            return &model;
    return nullptr;
}
