#pragma once

#include "cli/cli_family.h"
#include "devices/t58/async_t58new.h"
#include "devices/t58/t58_settings_model.h"

#include <optional>

// The T58, T58Lite and E29 on the command line: the family's workers report
// to this adapter as they do to the settings frame, and the same settings
// model applies settings files.
class TCliFamilyT58 : public TCliFamily, public TWorkerReports<TReadT58>
{
public:
    explicit TCliFamilyT58(int deviceKind) : FDeviceKind(deviceKind) {}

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
    void ReadProgress(const TReadT58 &partial) override { FRead = partial; }
    void ReadDone(const TReadT58 &read) override;
    void WriteDone(const TWriteOutcome &outcome) override { FWritten = outcome.Ok; }

private:
    // The read as the frame shows it, with a file applied when one was.
    TSettingsModelT58 &Model();
    QStringList Apply(TSettingsModelT58 &model, const TIniFile &file) const;

    const int FDeviceKind;
    TReadT58 FRead;
    std::optional<TSettingsModelT58> FModel;
    bool FWritten = false;
};
