#pragma once

#include "sim_device.h"

#include <QMap>

#include <mutex>

namespace sim {

// An AT device of this system's own command set: a working configuration
// that "AT$KEY=value" changes and "AT$KEY?" reports as "KEY: value", and a
// stored one that "AT$SAVE" writes and a power cycle brings back. "AT"
// answers OK, "AT$PPPCLR" empties "LOGIN" and "PASSW" on devices that have
// them, anything else a model does not take is answered with "ERROR".
//
// The device calls the model on its own thread while tests call the setters
// from theirs; one lock guards all of a model's state.
class TSimConfigModel : public TSimModel
{
public:
    TAtReply Answer(const QByteArray &command) final;

    // A configuration value by its command name ("APN", "PORT1", ...). Set
    // puts it into the working configuration and the stored one at once, as
    // if the device had been configured so before the test; any text is
    // taken, also one the device's own set command would refuse.
    void SetValue(const QByteArray &key, const QByteArray &value);
    QByteArray Value(const QByteArray &key) const;
    // The device's "MDMID".
    QByteArray SerialNumber() const override { return Value("MDMID"); }
    QByteArray StoredValue(const QByteArray &key) const;
    // MDMID and VERSION become Hostile's.
    void PresentHostileIdentity() override;
    // How often "AT$SAVE" was accepted.
    int SaveCount() const;
    // The device restarts: unsaved changes are lost. (The banner goes out
    // with TSimDevice::Restart.)
    void PowerCycle();
    // Answers this command with exactly these lines and "OK" instead of the
    // configured value (malformed answers).
    void SetRawAnswer(const QByteArray &command, const QList<QByteArray> &lines);

protected:
    explicit TSimConfigModel(const QMap<QByteArray, QByteArray> &factory);

    // The hooks below run with FLock held. By default a configured key is
    // reported and changed as it stands; models refuse what their device
    // refuses and call these for the rest.
    virtual TAtReply QueryLocked(const QByteArray &key);
    virtual TAtReply SetLocked(const QByteArray &key, const QByteArray &value);
    // An "AT$" command that is neither a query, a set nor "AT$SAVE".
    virtual TAtReply ActionLocked(const QByteArray &body);

    // A decimal integer within [min, max], without sign tricks or blanks.
    static bool IsNumberIn(const QByteArray &text, int min, int max);
    // How these devices report a PIN: its state code and word.
    static QByteArray PinState(const QByteArray &pin);

    mutable std::mutex FLock;
    QMap<QByteArray, QByteArray> FWorking;

private:
    QMap<QByteArray, QByteArray> FStored;
    QMap<QByteArray, QList<QByteArray>> FRawAnswers;
    int FSaveCount = 0;
};

} // namespace sim
