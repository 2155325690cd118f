/*
 * Delivers a record by first emptying the spool into the store and then inserting the record
 * itself, so waiting records go ahead of the new one. When either step fails, the record joins the
 * spool. The store is created on first use, and closed after a failed insert so that the next call
 * reconnects.
 */
#include "registry/registry.h"

TRegistry::TRegistry(const TRegistryLocation &location, const QString &spoolFolder)
    : FLocation(location),
      FSpool(spoolFolder.isEmpty() ? TRegistrySpool::FolderFor(location.SpoolName()) : spoolFolder)
{
}

QString TRegistry::SpooledText()
{
    return QStringLiteral("Реестр недоступен: запись сохранена локально");
}

QString TRegistry::LostText(const QString &error)
{
    return QStringLiteral("Реестр недоступен, запись не сохранена: %1").arg(error);
}

TRegistryStore *TRegistry::Store(QString &error)
{
    if (FLocation.Kind == TRegistryLocation::TKind::Off) {
        error = QStringLiteral("реестр отключен");
        return nullptr;
    }
    if (!FStore)
        FStore = std::make_unique<TRegistryStore>(FLocation);
    if (!FStore->IsOpen() && !FStore->Open(error))
        return nullptr;
    return FStore.get();
}

bool TRegistry::SendSpool(QString &error)
{
    TRegistryStore *store = Store(error);
    if (!store)
        return false;
    // Stays false for an empty spool, so the result then tells only whether the store could be
    // opened.
    bool down = false;
    FSpool.Send([&](const TRegistryRecord &record) {
        down = !store->Insert(record, error);
        return !down;
    });
    if (down)
        store->Close(); // reconnect next time: the server may be gone
    return !down;
}

TRegistry::TOutcome TRegistry::Add(const TRegistryRecord &record, QString &error)
{
    if (FLocation.Kind == TRegistryLocation::TKind::Off)
        return TOutcome::Off;
    const TRegistryRecord blanked = record.Blanked();
    if (SendSpool(error)) {
        TRegistryStore *store = Store(error);
        if (store && store->Insert(blanked, error))
            return TOutcome::Stored;
        if (store)
            store->Close();
    }
    // Kept apart from `error`, which already holds the registry's own failure: a lost record
    // reports both reasons, joined by "; ".
    QString spoolError;
    if (FSpool.Put(blanked, spoolError))
        return TOutcome::Spooled;
    error += QStringLiteral("; ") + spoolError;
    return TOutcome::Lost;
}
