#pragma once

#include "cli/cli_family.h"
#include "devices/t58/async_t58new.h"
#include "devices/t58/t58_settings_model.h"

#include <optional>

// The T58, T58Lite and E29 on the command line: the family's workers report
// to this adapter instead of the settings frame, and the settings model
// applies settings files with the frame's rules.
class TCliFamilyT58 : public TCliFamily, public TFrameT58Operations
{
public:
    explicit TCliFamilyT58(int deviceKind) : FDeviceKind(deviceKind) {}

    // TCliFamily
    std::unique_ptr<TLinkWorker> CreateReader(TSerialLink &link) override;
    QString SerialNumber() const override { return FRead.Mdmid; }
    QString Firmware() const override { return FRead.Version; }
    QList<TCliSection> ReadSections() const override;
    QString SectionOfKey(const QString &key) const override;
    void CheckFile(const TIniFile &file) const override;
    QStringList ApplyFile(const TIniFile &file) override;
    std::unique_ptr<TLinkWorker> CreateWriter(TSerialLink &link) override;
    bool WriteSucceeded() const override { return FWritten; }
    QStringList Differences(const TIniFile &file) override;

    // TFrameT58Operations: what the frame shows is not needed here.
    void ResetPortChoice() override {}
    void EnterBusy() override {}
    void LeaveBusy() override {}
    void SetPort1ChoiceEnabled(bool) override {}
    void ShowPort1Settings() override {}
    void SetPort2ChoiceEnabled(bool) override {}
    void ShowPort2Settings() override {}
    void ShowReadSettings() override;
    void ResetChangeMarks() override { FWritten = true; }
    void DisableWriteButton() override {}
    void DisablePortsPanel() override {}
    void DisableNetworkPanel() override {}
    TSettingsT58 ReadSettings() const override { return FRead; }
    void SetReadSettings(const TSettingsT58 &settings) override { FRead = settings; }
    TSettingsT58 PendingSettings() const override { return FPending; }
    void SetPendingSettings(const TSettingsT58 &settings) override { FPending = settings; }
    TChangeSetT58 ChangeSet() const override { return FChanges; }
    void SetChangeSet(const TChangeSetT58 &changes) override { FChanges = changes; }
    void SetFirmwareCmp(int comparison) override { FFirmwareCmp = comparison; }
    void SetDeviceType(int deviceType) override { FDeviceType = deviceType; }
    TPortChoiceT58 PortChoice(int port) const override;

private:
    // The read as the frame shows it, with a file applied when one was.
    TSettingsModelT58 &Model();
    QStringList Apply(TSettingsModelT58 &model, const TIniFile &file) const;

    const int FDeviceKind;
    int FDeviceType = dtNone;
    int FFirmwareCmp = 0;
    TSettingsT58 FRead = EmptySettingsT58;
    TSettingsT58 FPending = EmptySettingsT58;
    TChangeSetT58 FChanges;
    std::optional<TSettingsModelT58> FModel;
    bool FWritten = false;
};
