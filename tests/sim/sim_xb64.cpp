/*
 * A configuration model that starts from factory values and checks a set before the base class
 * stores it. SetLocked judges the value by its key and passes on what it accepts. The variant
 * affects only the name and the banner, and is read and changed under FLock. Both variants are
 * registered by name during static initialisation, before main runs.
 */
#include "sim_xb64.h"

#include "sim_identity.h"

namespace sim {

namespace {
QMap<QByteArray, QByteArray> FactoryConfiguration()
{
    // Runs for every modem built, so each one asks for its own device number.
    return {
        {"MDMID", NumberedSerial("640", NextDeviceNumber())},
        {"VERSION", "1.4.2"},
        {"PORT1", "9600,8,N,1,200,5000"},
        {"MODE", "ROUTER"},
        {"CHANNEL", "5"},
        {"POWER", "10"},
        {"NETKEY", "ORTAN-NET-0001"},
    };
}
} // namespace

TSimXB64::TSimXB64(TVariant variant) : TSimConfigModel(FactoryConfiguration()), FVariant(variant)
{
}

QString TSimXB64::Name() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FVariant == TVariant::XB64A ? QStringLiteral("xb64a") : QStringLiteral("xb64");
}

QByteArray TSimXB64::Banner() const
{
    std::lock_guard<std::mutex> lock(FLock);
    return FVariant == TVariant::XB64A ? "ORTAN-XB64A READY" : "ORTAN-XB64 READY";
}

void TSimXB64::SetVariant(TVariant variant)
{
    std::lock_guard<std::mutex> lock(FLock);
    FVariant = variant;
}

TAtReply TSimXB64::SetLocked(const QByteArray &key, const QByteArray &value)
{
    // A key without a rule below, such as PORT1, goes to the base class unchecked.
    bool takes = true;
    if (key == "MDMID" || key == "VERSION")
        takes = false;
    else if (key == "MODE")
        takes = value == "ROUTER" || value == "CANPROXY" || value == "RS485";
    else if (key == "CHANNEL")
        takes = IsNumberIn(value, 1, 53);
    else if (key == "POWER")
        takes = IsNumberIn(value, -16, 14);
    else if (key == "NETKEY")
        takes = !value.isEmpty() && value.size() <= 60;
    return takes ? TSimConfigModel::SetLocked(key, value) : TAtReply::Error();
}

namespace {
// The constant exists for its initialiser, which makes the registrations.
const bool kRegistered = [] {
    RegisterModel(QStringLiteral("xb64"), QStringLiteral("ORTAN XB64 radio modem"),
                  [] { return std::make_shared<TSimXB64>(TSimXB64::TVariant::XB64); });
    RegisterModel(QStringLiteral("xb64a"),
                  QStringLiteral("ORTAN XB64 radio modem announcing itself as XB64A"),
                  [] { return std::make_shared<TSimXB64>(TSimXB64::TVariant::XB64A); });
    return true;
}();
} // namespace

} // namespace sim
