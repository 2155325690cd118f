#pragma once

#include "registry/registry_location.h"
#include "registry/registry_spool.h"
#include "registry/registry_store.h"

#include <memory>

// What a program records into: the registry named by its location, and the
// spool that keeps records while the registry cannot be written. Adding a
// record never fails the operation it records; it says where the record
// went. Not for the GUI thread.
class TRegistry
{
public:
    // `spoolFolder` empty: the location's own spool in the user's data.
    explicit TRegistry(const TRegistryLocation &location, const QString &spoolFolder = QString());

    enum class TOutcome {
        Stored,  // in the registry
        Spooled, // waiting in the spool
        Off,     // recording is off
        Lost,    // neither the registry nor the spool could take it
    };
    // Blanks the record's secrets and stores it, first sending what the
    // spool holds; `error` says why a record was spooled or lost.
    TOutcome Add(const TRegistryRecord &record, QString &error);
    // Sends what the spool holds; false (with `error`) when the registry
    // cannot be reached.
    bool SendSpool(QString &error);

    // The open store (opened now if need be), or null with `error`.
    TRegistryStore *Store(QString &error);
    const TRegistryLocation &Location() const { return FLocation; }
    TRegistrySpool &Spool() { return FSpool; }

    // What the user is told when a record waits in the spool.
    static QString SpooledText();
    // What the user is told when a record is lost, and why.
    static QString LostText(const QString &error);

private:
    TRegistryLocation FLocation;
    TRegistrySpool FSpool;
    std::unique_ptr<TRegistryStore> FStore;
};
