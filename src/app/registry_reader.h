#pragma once

#include "registry/registry.h"

#include <QObject>
#include <memory>

Q_DECLARE_METATYPE(TRegistryRecord)
Q_DECLARE_METATYPE(TRegistryStore::TDevice)

// Reads the device registry on a thread of its own, so that the window
// never waits on a file lock or a server: each request is answered by a
// signal carrying the request's ticket, and the window keeps only the
// answer to its latest request. The spool is sent first, so that what
// waits there shows too.
class TRegistryReader : public QObject
{
    Q_OBJECT
public:
    explicit TRegistryReader(const TRegistryLocation &location);
    ~TRegistryReader() override;

public slots:
    void ReadDevices(int ticket, const QString &serial, const QString &model);
    void ReadHistory(int ticket, const QString &serial, const QString &model);

signals:
    void DevicesRead(int ticket, const QList<TRegistryStore::TDevice> &devices, const QString &error);
    void HistoryRead(int ticket, const QList<TRegistryRecord> &records, const QString &error);

private:
    TRegistryStore *Store(QString &error);

    TRegistryLocation FLocation;
    // Made on the reader's thread, where its connection must stay.
    std::unique_ptr<TRegistry> FRegistry;
};
