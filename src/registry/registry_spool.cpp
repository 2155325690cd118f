/*
 * Keeps each waiting record as a JSON file of its own and hands the files to a callback in name
 * order. Put() writes a file, and Send() reads it back, removing it only after the callback has
 * accepted the record. The folder itself is the only state, so several programs can share one
 * spool.
 */
#include "registry/registry_spool.h"

#include "platform/system_error_text.h"
#include "registry/registry_location.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace {
const char kSuffix[] = ".json";
const char kBrokenSuffix[] = ".broken";
// A spooled record is a few kilobytes; a much larger file is not one.
const qint64 kMaxRecordSize = 4 * 1024 * 1024;
} // namespace

TRegistrySpool::TRegistrySpool(const QString &folder) : FFolder(folder) {}

QString TRegistrySpool::FolderFor(const QString &spoolName)
{
    return QDir(TRegistryLocation::DataFolder()).filePath(QStringLiteral("registry-spool/") + spoolName);
}

bool TRegistrySpool::Put(const TRegistryRecord &record, QString &error)
{
    if (!QDir().mkpath(FFolder)) {
        error = QStringLiteral("папка %1 не создана").arg(FFolder);
        return false;
    }
    QFile::setPermissions(FFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // The name sorts by time, so that records are sent in the order made.
    const QString name = record.Time.toUTC().toString(QStringLiteral("yyyyMMdd-HHmmsszzz-")) + record.Id
                         + QLatin1String(kSuffix);
    // Writes to a temporary file that takes the final name only at commit, so Send() does not meet
    // a half-written record. Putting the same record again replaces its file.
    QSaveFile file(QDir(FFolder).filePath(name));
    if (!file.open(QIODevice::WriteOnly)) {
        error = SystemErrorText(file.errorString());
        return false;
    }
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QByteArray json = record.ToJson();
    if (file.write(json) != json.size() || !file.commit()) {
        error = SystemErrorText(file.errorString());
        return false;
    }
    return true;
}

QStringList TRegistrySpool::Files() const
{
    // The pattern must match the end of the name, which leaves out files set aside as
    // ".json.broken". A folder not yet made gives an empty list.
    return QDir(FFolder).entryList({QStringLiteral("*") + QLatin1String(kSuffix)}, QDir::Files, QDir::Name);
}

int TRegistrySpool::Count() const
{
    return int(Files().size());
}

int TRegistrySpool::Send(const std::function<bool(const TRegistryRecord &)> &send)
{
    const QDir folder(FFolder);
    int sent = 0;
    for (const QString &name : Files()) {
        const QString path = folder.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue; // another program took it meanwhile
        TRegistryRecord record;
        // The size is tested first, so that an oversized file is not read into memory.
        const bool valid = file.size() <= kMaxRecordSize && TRegistryRecord::FromJson(file.readAll(), record);
        // Closed before the rename or removal below, which Windows can refuse for an open file.
        file.close();
        if (!valid) {
            QFile::rename(path, path + QLatin1String(kBrokenSuffix));
            continue;
        }
        if (!send(record))
            break;
        QFile::remove(path);
        ++sent;
    }
    return sent;
}
