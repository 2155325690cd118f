#pragma once

#include "sim_config_model.h"

namespace sim {

// A T58-family controller: T58, T58Lite, T58L or E29, with the working and
// stored configuration of TSimConfigModel. Which commands a device knows
// depends on its model and firmware, as on the real controllers; anything
// else is answered with "ERROR". MDMID and VERSION can only be queried;
// SMSPIN and SIMPIN are reported as their PIN state ("SIMPIN: 0: DISABLED").
class TSimT58 : public TSimConfigModel
{
public:
    enum class TVariant { T58, T58Lite, T58L, E29 };

    explicit TSimT58(TVariant variant);

    QString Name() const override;
    QByteArray Banner() const override;

    // Firmware as reported by "AT$VERSION?", for example "5.3.4724.26035".
    void SetFirmware(const QByteArray &version);
    // Answers every command, known or not, from the stored configuration.
    void SetKnowsEverything(bool on);

protected:
    TAtReply QueryLocked(const QByteArray &key) override;
    TAtReply SetLocked(const QByteArray &key, const QByteArray &value) override;

private:
    bool KnowsLocked(const QByteArray &key, bool query) const;
    int CompareFirmwareLocked() const;

    const TVariant FVariant;
    bool FKnowsEverything = false;
};

} // namespace sim
