/*
 * Runs device and history queries and answers each with one signal. Both slots get the store
 * through Store(), which creates the registry at the first request and sends the spool each time.
 * A failed query comes back as an empty list with an error text.
 */
#include "app/registry_reader.h"

TRegistryReader::TRegistryReader(const TRegistryLocation &location) : FLocation(location) {}

TRegistryReader::~TRegistryReader() = default;

TRegistryStore *TRegistryReader::Store(QString &error)
{
    if (!FRegistry)
        FRegistry = std::make_unique<TRegistry>(FLocation);
    QString spoolError;
    // The spool's own error is dropped: records that cannot be sent do not stop the reading.
    FRegistry->SendSpool(spoolError);
    return FRegistry->Store(error);
}

void TRegistryReader::ReadDevices(int ticket, const QString &serial, const QString &model)
{
    QString error;
    TRegistryStore *store = Store(error);
    const auto devices = store ? store->Devices(serial, model, error) : std::nullopt;
    if (!devices && store)
        store->Close();
    // An empty list with an empty error means that nothing matched; a non-empty error tells a
    // failure apart from that.
    emit DevicesRead(ticket, devices.value_or(QList<TRegistryStore::TDevice>{}), devices ? QString() : error);
}

void TRegistryReader::ReadHistory(int ticket, const QString &serial, const QString &model)
{
    QString error;
    TRegistryStore *store = Store(error);
    const auto records = store ? store->History({serial, model, {}}, error) : std::nullopt;
    if (!records && store)
        store->Close();
    emit HistoryRead(ticket, records.value_or(QList<TRegistryRecord>{}), records ? QString() : error);
}
