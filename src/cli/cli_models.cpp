#include "cli/cli_family.h"
#include "cli/t58_cli.h"
#include "cli/d16_cli.h"
#include "cli/xb64_cli.h"
#include "cli/assv030_cli.h"
#include "cli/gsm_cli.h"
#include "devices/common/device_models.h"

// A further family adds its models here, each with the adapter of its
// family (see TCliFamily); their names are the shared ones (device_models.h).
const QList<TCliModel> &CliModels()
{
    const auto t58 = [](int kind) -> std::unique_ptr<TCliFamily> {
        return std::make_unique<TCliFamilyT58>(kind);
    };
    // The switch and the radio modem.
    const auto d16 = [](int) -> std::unique_ptr<TCliFamily> { return std::make_unique<TCliFamilyD16>(); };
    const auto xb64 = [](int) -> std::unique_ptr<TCliFamily> { return std::make_unique<TCliFamilyXB64>(); };
    const auto gsm = [](int kind) -> std::unique_ptr<TCliFamily> {
        return std::make_unique<TCliFamilyGsm>(kind);
    };
    static const QList<TCliModel> models = {
        {DeviceModelName(dkT58), dkT58, t58},
        {DeviceModelName(dkT58Lite), dkT58Lite, t58},
        {DeviceModelName(dkE29), dkE29, t58},
        {DeviceModelName(dkD16), dkD16, d16},
        {DeviceModelName(dkXB64), dkXB64, xb64},
        // The ASSV030 and the GSM modems.
        {DeviceModelName(dkAssv030Core), dkAssv030Core,
         [](int) -> std::unique_ptr<TCliFamily> { return std::make_unique<TCliFamilyAssv030>(); }},
        {DeviceModelName(dkT47), dkT47, gsm},
        {DeviceModelName(dkEnfora1318), dkEnfora1318, gsm},
        {DeviceModelName(dkAssv030Firmware), dkAssv030Firmware, gsm},
    };
    return models;
}

const TCliModel *FindCliModel(const QString &name)
{
    for (const TCliModel &model : CliModels())
        if (model.Name.compare(name, Qt::CaseInsensitive) == 0)
            return &model;
    return nullptr;
}
