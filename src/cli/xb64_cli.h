#pragma once

#include "cli/cli_family.h"
#include "devices/xb64/async_xb64.h"
#include "devices/xb64/xb64_settings_model.h"

#include <optional>

// The XB64 radio modem on the command line: its workers report to this
// adapter instead of the settings frame, and the settings model applies
// settings files with the frame's rules.
class TCliFamilyXB64 : public TCliFamily, public TFrameXB64Operations
{
public:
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

    // TFrameXB64Operations: what the frame shows is not needed here.
    void SetPortChoiceEnabled(bool) override {}
    void ShowPortSettings() override {}
    void ShowReadSettings() override;
    void ResetChangeMarks() override { FWritten = true; }
    void LeaveBusy() override {}
    void DisableWriteButton() override {}
    void DisablePortPanel() override {}
    void DisableNetworkPanel() override {}
    int CustomMeterIndex() const override;
    void SetReadSettings(const TSettingsXB64 &settings) override { FRead = settings; }
    // The model keeps what is pending and changed.
    void SetPendingSettings(const TSettingsXB64 &) override {}
    void SetChangeSet(const TChangeSetXB64 &) override {}

private:
    // The read as the frame shows it, with a file applied when one was.
    TSettingsModelXB64 &Model();
    static QStringList Apply(TSettingsModelXB64 &model, const TIniFile &file);

    TSettingsXB64 FRead = EmptySettingsXB64;
    std::optional<TSettingsModelXB64> FModel;
    bool FWritten = false;
};
