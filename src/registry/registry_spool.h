#pragma once

#include "registry/registry_record.h"

#include <functional>

// Records waiting for a registry that could not be written: a file each in
// a folder of the user's data, written whole or not at all, removed only
// once the registry holds the record. A record sent but not yet removed
// (the program ended between the two) is sent again and kept once, by its
// id.
class TRegistrySpool
{
public:
    explicit TRegistrySpool(const QString &folder);

    const QString &Folder() const { return FFolder; }
    // Puts `record` in the spool; false with `error` when it cannot be kept.
    bool Put(const TRegistryRecord &record, QString &error);
    // The number of records waiting.
    int Count() const;
    // Hands every waiting record, oldest first, to `send` and removes those
    // it took; stops at the first it did not take (the registry is down
    // again). A file that is not a record is set aside under another name,
    // not sent and not lost. Returns the number sent.
    int Send(const std::function<bool(const TRegistryRecord &)> &send);

    // The spool folder of a registry location's SpoolName().
    static QString FolderFor(const QString &spoolName);

private:
    QStringList Files() const;

    QString FFolder;
};
