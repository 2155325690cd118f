#pragma once

#include "devices/common/device_family.h"
#include "devices/common/family_session.h"
#include "devices/xb64/async_xb64.h"
#include "devices/xb64/xb64_settings_model.h"

// One XB64 radio modem: its workers report here, the settings model holds
// the read and what is entered, and the frame (the view) paints the model
// after each report.
class TSessionXB64 : public TReportingSession<TReadXB64>
{
public:
    explicit TSessionXB64(int deviceKind = dkXB64);

    TSettingsModelXB64 &Model() { return FModel; }
    const TSettingsModelXB64 &Model() const { return FModel; }

    // TFamilySession
    std::unique_ptr<TLinkWorker> CreateReader(TSerialLink &link) override;
    std::unique_ptr<TLinkWorker> CreateWriter(TSerialLink &link) override;
    TDeviceIdentity Identity() const override;
    QList<TSettingsSection> Sections() const override;
    QString SectionOfKey(const QString &key) const override;
    QString LoadSection() const override;
    void Judge(const TIniFile &file) const override;
    QStringList Load(const TIniFile &file, bool ports = true) override;
    std::optional<QString> Refusal() const override;
    QStringList ChangedKeys() const override { return FModel.ChangedKeys(); }
    bool HasUnwrittenChanges() const override { return FModel.HasUnwrittenChanges(); }
    QStringList Differences(const TIniFile &file) const override;


protected:
    // The workers' reports, as the session takes them.
    void TakeProgress(const TReadXB64 &partial) override;
    void TakeRead(const TReadXB64 &read) override;
    void TakeWritten() override;
    void TakeLinkLost() override;

private:
    static QStringList Load(TSettingsModelXB64 &model, const TIniFile &file, bool ports);

    TSettingsModelXB64 FModel;
};

// The family: its models, how its devices are read, its sessions.
const TDeviceFamily &FamilyXB64();
