#pragma once

#include "sim_device.h"

#include <QMap>
#include <QSet>

#include <mutex>

namespace sim {

// A T58-family controller: T58, T58Lite, T58L or E29. It keeps a working
// configuration that the set commands change and that "AT$SAVE" stores; a
// power cycle brings back what was stored. Which commands a device knows
// depends on its model and firmware, as on the real controllers; anything
// else is answered with "ERROR".
class TSimT58 : public TSimModel
{
public:
    enum class TVariant { T58, T58Lite, T58L, E29 };

    explicit TSimT58(TVariant variant);

    QString Name() const override;
    QByteArray Banner() const override;
    TAtReply Answer(const QByteArray &command) override;

    // Firmware as reported by "AT$VERSION?", for example "5.3.4724.26035".
    void SetFirmware(const QByteArray &version);
    // A configuration value by its command name ("APN", "PORT1", ...), in
    // the working configuration and as stored.
    void SetValue(const QByteArray &key, const QByteArray &value);
    QByteArray Value(const QByteArray &key) const;
    QByteArray StoredValue(const QByteArray &key) const;
    int SaveCount() const;
    // The device restarts: unsaved changes are lost. (The banner goes out
    // with TSimDevice::Restart.)
    void PowerCycle();
    // Answers this query with exactly these lines and "OK" instead of the
    // stored value (malformed answers).
    void SetRawAnswer(const QByteArray &command, const QList<QByteArray> &lines);
    // Answers every command, known or not, from the stored configuration.
    void SetKnowsEverything(bool on);

private:
    bool KnowsLocked(const QByteArray &key, bool query) const;
    int CompareFirmwareLocked() const;

    const TVariant FVariant;
    mutable std::mutex FLock;
    QMap<QByteArray, QByteArray> FWorking;
    QMap<QByteArray, QByteArray> FStored;
    QMap<QByteArray, QList<QByteArray>> FRawAnswers;
    int FSaveCount = 0;
    bool FKnowsEverything = false;
};

} // namespace sim
