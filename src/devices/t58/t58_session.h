#pragma once

#include "devices/common/device_family.h"
#include "devices/common/family_session.h"
#include "devices/t58/async_t58new.h"
#include "devices/t58/t58_settings_model.h"

// One T58, T58Lite or E29 controller: the family's workers report here,
// the settings model holds the read and what is entered, and the frame (its
// view) paints the model after each report.
class TSessionT58 : public TReportingSession<TReadT58>
{
public:
    explicit TSessionT58(int deviceKind);

    void SetDeviceKind(int kind) override;
    TSettingsModelT58 &Model() { return FModel; }
    const TSettingsModelT58 &Model() const { return FModel; }
    // What the last read could not show (a mode the model has not).
    const QStringList &ReadWarnings() const { return FReadWarnings; }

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
    void TakeProgress(const TReadT58 &partial) override;
    void TakeRead(const TReadT58 &read) override;
    void TakeWritten() override;

private:
    static QStringList Load(TSettingsModelT58 &model, const TIniFile &file, bool ports);

    TSettingsModelT58 FModel;
    QStringList FReadWarnings;
};

// The family: its models, how its devices are read, its sessions.
const TDeviceFamily &FamilyT58();
