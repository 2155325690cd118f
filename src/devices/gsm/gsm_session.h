#pragma once

#include "devices/common/device_family.h"
#include "devices/common/family_session.h"
#include "devices/gsm/gsm_settings_model.h"
#include "link/network_defaults.h"

// One device of the GSM modem frame: an Enfora 1318 or T47 modem (a format
// search, then, where needed, a reconfiguration to the default network
// profile, which restarts the modem), or the ASSV030 adapter in its second
// firmware (its port settings; the user restarts it). The model chosen
// decides whose workers run. The workers report here; the frame (the view)
// paints after each report.
class TSessionGsm : public TReportingSession<TReadT47, TReportsT47>
{
public:
    TSessionGsm(int deviceKind, const TNetworkDefaults &network);

    // The default network profile the modems' reads and writes compare with
    // (the window reads it once it has started).
    void SetNetwork(const TNetworkDefaults &network) { FNetwork = network; }
    TSettingsModelT47 &Model() { return FModel; }
    const TSettingsModelT47 &Model() const { return FModel; }
    // The ASSV030 second firmware rather than a modem.
    bool IsFirmware() const { return DeviceKind() == dkAssv030Firmware; }

    // TFamilySession
    std::unique_ptr<TLinkWorker> CreateReader(TSerialLink &link) override;
    std::unique_ptr<TLinkWorker> CreateWriter(TSerialLink &link) override;
    // The signal test, which runs until it is stopped.
    std::unique_ptr<TLinkWorker> CreateSignalTest(TSerialLink &link);
    bool WriterWaitsForRestart() const override;
    bool RestartsAfterWrite() const override { return !IsFirmware(); }
    // The second firmware starts slowly.
    int RestartWaitSeconds() const override { return IsFirmware() ? 60 : TFamilySession::RestartWaitSeconds(); }
    TDeviceIdentity Identity() const override { return FIdentity; }
    QList<TSettingsSection> Sections() const override;
    QString SectionOfKey(const QString &key) const override;
    QString LoadSection() const override;
    void Judge(const TIniFile &file) const override;
    QStringList Load(const TIniFile &file, bool ports = true) override;
    std::optional<QString> Refusal() const override;
    QStringList ChangedKeys() const override { return FModel.ChangedKeys(); }
    // The frame keeps no edits that a change of device would drop.
    bool HasUnwrittenChanges() const override { return false; }
    QStringList Differences(const TIniFile &file) const override;

    void SignalMeasured(const TTestSignalData &signal) override;
    void Notice(const QString &text) override;

protected:
    // The workers' reports, as the session takes them.
    void TakeProgress(const TReadT47 &partial) override;
    void TakeRead(const TReadT47 &read) override;
    void TakeWritten() override;

private:
    // Applies the file's port section to `model`; once `judged`, a format
    // the modem has no character format for raises TSettingsFileFailure.
    void Load(TSettingsModelT47 &model, const TIniFile &file, bool judged) const;

    TNetworkDefaults FNetwork;
    TSettingsModelT47 FModel;
    TDeviceIdentity FIdentity;
};

// The family: its models, how its devices are read, its sessions.
const TDeviceFamily &FamilyGsm();
