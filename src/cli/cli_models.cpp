#include "cli/cli_family.h"
#include "cli/t58_cli.h"
#include "cli/d16_cli.h"
#include "cli/xb64_cli.h"
#include "cli/assv030_cli.h"
#include "cli/gsm_cli.h"

// A further family adds its models here, each with the adapter of its
// family (see TCliFamily).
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
        {QStringLiteral("t58"), dkT58, t58},
        {QStringLiteral("t58lite"), dkT58Lite, t58},
        {QStringLiteral("e29"), dkE29, t58},
        {QStringLiteral("d16"), dkD16, d16},
        {QStringLiteral("xb64"), dkXB64, xb64},
        // The ASSV030 and the GSM modems.
        {QStringLiteral("assv030"), dkAssv030Core,
         [](int) -> std::unique_ptr<TCliFamily> { return std::make_unique<TCliFamilyAssv030>(); }},
        {QStringLiteral("t47"), dkT47, gsm},
        {QStringLiteral("enfora"), dkEnfora1318, gsm},
        {QStringLiteral("assv030fw"), dkAssv030Firmware, gsm},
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
