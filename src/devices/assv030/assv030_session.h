#pragma once

#include "devices/assv030/assv030_settings_model.h"
#include "devices/assv030/async_assv30.h"
#include "devices/common/device_family.h"
#include "devices/common/family_session.h"

// One "Взлет АССВ030" adapter in its core firmware: its workers report
// here, the settings model holds the read and what is entered, and the
// frame (the view) paints the model after each report.
class TSessionAssv30 : public TReportingSession<TReadAssv30>
{
public:
    explicit TSessionAssv30(int deviceKind = dkAssv030Core);

    TSettingsModelAssv30 &Model() { return FModel; }
    const TSettingsModelAssv30 &Model() const { return FModel; }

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
    void TakeProgress(const TReadAssv30 &partial) override;
    void TakeRead(const TReadAssv30 &read) override;
    void TakeWritten() override;

private:
    static void Load(TSettingsModelAssv30 &model, const TIniFile &file, bool ports);

    TSettingsModelAssv30 FModel;
};

// The family: its models, how its devices are read, its sessions.
const TDeviceFamily &FamilyAssv030();
