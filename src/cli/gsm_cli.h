#pragma once

#include "cli/cli_family.h"
#include "devices/gsm/t47_settings_model.h"

#include <optional>

// The devices of the GSM modem frame on the command line: the Enfora 1318
// and the T47 (a format search, then, where needed, a reconfiguration to
// the default network profile, which restarts the modem), and the ASSV030
// second firmware (its port settings; the user restarts it). As in the
// frame, the device kind decides whose workers run. The signal test is not
// offered here.
class TCliFamilyGsm : public TCliFamily, public TReportsT47
{
public:
    explicit TCliFamilyGsm(int deviceKind);

    // TCliFamily
    std::unique_ptr<TLinkWorker> CreateReader(TSerialLink &link) override;
    QString SerialNumber() const override;
    QString Firmware() const override;
    QList<TCliSection> ReadSections() const override;
    QString SectionOfKey(const QString &key) const override;
    void CheckFile(const TIniFile &file) const override;
    QStringList ApplyFile(const TIniFile &file) override;
    std::unique_ptr<TLinkWorker> CreateWriter(TSerialLink &link) override;
    bool WriteSucceeded() const override { return FWritten; }
    QStringList Differences(const TIniFile &file) override;
    bool RestartsAfterWrite() const override { return !IsFirmware(); }
    // A modem not configured is restarted for its reconfiguration.
    bool WriterWaitsForRestart() const override
    {
        return !IsFirmware() && FRead.State == msNotConfigured;
    }

    // TReportsT47: what the frame shows is not needed here, but its notices
    // go to the user.
    void ReadProgress(const TReadT47 &partial) override { FSerialText = partial.SerialText; }
    void ReadDone(const TReadT47 &read) override;
    void WriteDone(const TWriteOutcome &outcome) override { FWritten = outcome.Ok; }
    void SignalMeasured(const TTestSignalData &) override {}
    void Notice(const QString &text) override;

private:
    bool IsFirmware() const { return FDeviceKind == dkAssv030Firmware; }
    TSettingsModelT47 Shown() const;
    // Applies the file's port section to `model`; a format the modem has no
    // character format for raises TSettingsFileFailure.
    void Apply(TSettingsModelT47 &model, const TIniFile &file) const;

    const int FDeviceKind;
    const TNetworkDefaults FNetwork;
    TReadT47 FRead;
    QString FSerialText;
    std::optional<TSettingsModelT47> FModel;
    bool FWritten = false;
};
