#pragma once

#include "devices/common/device_operation.h"
#include "registry/registry.h"

#include <QObject>
#include <QThread>
#include <QTimer>
#include <memory>

// Stores records on the recorder's thread, where the registry's connection
// must stay.
class TRegistryRecordWriter : public QObject
{
    Q_OBJECT
public:
    explicit TRegistryRecordWriter(const TRegistryLocation &location) : FLocation(location) {}
    void Add(const TRegistryRecord &record);
    // Tries to reach the registry, sending what the spool holds.
    void Probe();

signals:
    void Added(int outcome, const QString &error);
    void Probed(bool reached);

private:
    TRegistryLocation FLocation;
    std::unique_ptr<TRegistry> FRegistry;
};

// The window's records in the device registry: each read and write a frame
// reports becomes a record, stored on a thread of its own, so that the
// window never waits on a file lock or a server. A registry that cannot be
// written leaves the record in the spool and says so; a record neither
// stored nor spooled is told until the registry is reachable again, which
// is tried now and then while it is not.
class TRegistryRecorder : public QObject
{
    Q_OBJECT
public:
    // The registry ORTANDESK_REGISTRY names, or the default one.
    TRegistryRecorder();
    // Waits for the records handed over so far: none is lost.
    ~TRegistryRecorder() override;

    // Hands the operation over as a record of the device on `port`, of the
    // model of `deviceKind`.
    void Record(const TDeviceOperation &operation, const QString &port, int deviceKind);
    // Whether records handed over are still being stored.
    bool Recording() const { return FAwaited != 0; }

    // The record made of an operation (its secrets still in it).
    static TRegistryRecord RecordOf(const TDeviceOperation &operation, const QString &port, int deviceKind);

signals:
    // What the user is told of the last record, and why the registry did
    // not take it (a server down, a role without the right to add records):
    // empty once it is stored.
    void Told(const QString &text, const QString &why);

private:
    void Stored(int outcome, const QString &error);
    void Probed(bool reached);
    void Tell(const QString &text, const QString &why = QString());

    QThread FThread;
    TRegistryRecordWriter *FWriter = nullptr;
    int FAwaited = 0;
    // The lost record's message, kept until the registry is reached.
    QString FLost;
    QTimer FProbe;
};
