#pragma once

#include "cli/cli_family.h"
#include "devices/assv030/assv030_settings_model.h"
#include "devices/assv030/async_assv30.h"

// The ASSV030 adapter in its core firmware on the command line: the
// family's workers report to this adapter instead of the settings frame,
// and the frame's settings model holds the read and applies settings files.
class TCliFamilyAssv030 : public TCliFamily, public TWorkerReports<TReadAssv30>
{
public:
    TCliFamilyAssv030() = default;

    // TCliFamily
    std::unique_ptr<TLinkWorker> CreateReader(TSerialLink &link) override;
    QString SerialNumber() const override { return FModel.Read().Mdmid; }
    QString Firmware() const override { return FModel.Read().Version; }
    QList<TCliSection> ReadSections() const override;
    QString SectionOfKey(const QString &key) const override;
    void CheckFile(const TIniFile &file) const override;
    QStringList ApplyFile(const TIniFile &file) override;
    std::unique_ptr<TLinkWorker> CreateWriter(TSerialLink &link) override;
    bool WriteSucceeded() const override { return FWritten; }
    QStringList Differences(const TIniFile &file) override;

    // The workers' reports.
    void ReadDone(const TReadAssv30 &read) override;
    void WriteDone(const TWriteOutcome &outcome) override { FWritten = outcome.Ok; }

private:
    QStringList Apply(TSettingsModelAssv30 &model, const TIniFile &file) const;

    // The frame's meter list: the prompt, the catalogue, the custom entry.
    TSettingsModelAssv30 FModel{DeviceCount};
    bool FWritten = false;
};
