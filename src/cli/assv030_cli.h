#pragma once

#include "cli/cli_family.h"
#include "devices/assv030/assv030_settings_model.h"

#include <optional>

// The ASSV030 adapter in its core firmware on the command line: the
// family's workers report to this adapter instead of the settings frame,
// and the settings model applies settings files with the frame's rules.
class TCliFamilyAssv030 : public TCliFamily, public TFrameAssv030Operations
{
public:
    TCliFamilyAssv030() = default;

    // TCliFamily
    std::unique_ptr<TLinkWorker> CreateReader(TSerialLink &link) override;
    QString SerialNumber() const override { return FRead.Mdmid; }
    QString Firmware() const override { return FRead.Version; }
    QList<TCliSection> ReadSections() const override;
    QString SectionOfKey(const QString &key) const override;
    void CheckFile(const TIniFile &file) const override;
    QStringList ApplyFile(const TIniFile &file) override;
    std::unique_ptr<TLinkWorker> CreateWriter(TSerialLink &link) override;
    // The writer reports no success to its frame; its last status does.
    bool WriteSucceeded() const override;
    QStringList Differences(const TIniFile &file) override;

    // TFrameAssv030Operations: what the frame shows is not needed here.
    void SetPortChoiceEnabled(bool) override {}
    void ShowPortSettings() override {}
    void ShowReadSettings() override;
    void LeaveBusy() override {}
    void DisableWriteButton() override {}
    void DisablePortsPanel() override {}
    void DisableNetworkPanel() override {}
    void SetReadSettings(const TSettingsASSV30 &settings) override { FRead = settings; }
    void SetPendingSettings(const TSettingsASSV30 &) override {}
    void SetChangeSet(const TChangeSetAssv30 &) override {}
    int MeterCount() const override;

private:
    TSettingsModelAssv30 &Model();
    QStringList Apply(TSettingsModelAssv30 &model, const TIniFile &file) const;

    TSettingsASSV30 FRead = EmptySettingsASSV030;
    std::optional<TSettingsModelAssv30> FModel;
    const TSerialLink *FWriteLink = nullptr;
};
