#pragma once

#include "devices/common/device_family.h"
#include "devices/common/family_session.h"
#include "devices/d16/async_d16.h"
#include "devices/d16/d16_settings_model.h"

// One D14/D16 switch: its workers report here, the ports model holds the
// ports as the switch has them and as chosen, and the frame (the view)
// paints the model after each report. The switch answers at any time:
// there is no banner to wait for, nor a serial number or firmware to tell.
class TSessionD16 : public TReportingSession<TReadD16>
{
public:
    explicit TSessionD16(int deviceKind = dkD16);

    TPortsModelD16 &Ports() { return FPorts; }
    const TPortsModelD16 &Ports() const { return FPorts; }

    // TFamilySession
    std::unique_ptr<TLinkWorker> CreateReader(TSerialLink &link) override;
    std::unique_ptr<TLinkWorker> CreateWriter(TSerialLink &link) override;
    TDeviceIdentity Identity() const override { return {}; }
    QList<TSettingsSection> Sections() const override;
    QString SectionOfKey(const QString &key) const override;
    QString LoadSection() const override;
    void Judge(const TIniFile &file) const override;
    QStringList Load(const TIniFile &file, bool ports = true) override;
    std::optional<QString> Refusal() const override { return std::nullopt; }
    QStringList ChangedKeys() const override { return FPorts.ChangedKeys(); }
    bool HasUnwrittenChanges() const override { return FPorts.CanWrite(); }
    QStringList Differences(const TIniFile &file) const override;


protected:
    // The workers' reports, as the session takes them.
    void TakeProgress(const TReadD16 &partial) override;
    void TakeRead(const TReadD16 &read) override;
    void TakeWritten() override;

private:
    static void Load(TPortsModelD16 &model, const TIniFile &file);

    TPortsModelD16 FPorts;
};

// The family: its models, how its devices are read, its sessions.
const TDeviceFamily &FamilyD16();
