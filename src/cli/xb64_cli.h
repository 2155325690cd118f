#pragma once

#include "cli/cli_family.h"
#include "devices/xb64/async_xb64.h"
#include "devices/xb64/xb64_settings_model.h"

#include <optional>

// The XB64 radio modem on the command line: its workers report to this
// adapter instead of the settings frame, and the frame's settings model
// applies settings files with the frame's rules.
class TCliFamilyXB64 : public TCliFamily, public TWorkerReports<TReadXB64>
{
public:
    // TCliFamily
    std::unique_ptr<TLinkWorker> CreateReader(TSerialLink &link) override;
    QString SerialNumber() const override { return FRead.Settings.Mdmid; }
    QString Firmware() const override { return FRead.Settings.Version; }
    QList<TCliSection> ReadSections() const override;
    QString SectionOfKey(const QString &key) const override;
    void CheckFile(const TIniFile &file) const override;
    QStringList ApplyFile(const TIniFile &file) override;
    std::unique_ptr<TLinkWorker> CreateWriter(TSerialLink &link) override;
    bool WriteSucceeded() const override { return FWritten; }
    QStringList Differences(const TIniFile &file) override;

    // TWorkerReports
    void ReadDone(const TReadXB64 &read) override;
    void WriteDone(const TWriteOutcome &outcome) override { FWritten = outcome.Ok; }

private:
    // The read as the frame shows it, with a file applied when one was.
    TSettingsModelXB64 &Model();
    static QStringList Apply(TSettingsModelXB64 &model, const TIniFile &file);

    TReadXB64 FRead;
    std::optional<TSettingsModelXB64> FModel;
    bool FWritten = false;
};
