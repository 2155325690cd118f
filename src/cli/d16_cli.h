#pragma once

#include "cli/cli_family.h"
#include "devices/d16/async_d16.h"
#include "devices/d16/d16_ports.h"

#include <optional>

// The D14/D16 switch on the command line: its workers report to this
// adapter instead of the switch frame, and the ports model applies the
// settings file's port lines as a user would choose them in the frame.
// The switch answers at any time: there is no banner to wait for.
class TCliFamilyD16 : public TCliFamily, public TReportsD16
{
public:
    // TCliFamily
    std::unique_ptr<TLinkWorker> CreateReader(TSerialLink &link) override;
    QString SerialNumber() const override { return QString(); }
    QString Firmware() const override { return QString(); }
    QList<TCliSection> ReadSections() const override;
    QString SectionOfKey(const QString &key) const override;
    void CheckFile(const TIniFile &file) const override;
    QStringList ApplyFile(const TIniFile &file) override;
    std::unique_ptr<TLinkWorker> CreateWriter(TSerialLink &link) override;
    bool WriteSucceeded() const override { return FWritten; }
    QStringList Differences(const TIniFile &file) override;
    bool WaitsForBanner() const override { return false; }

    // TWorkerReports
    void ReadProgress(const TReadD16 &partial) override { FStored = partial.Ports; }
    void ReadDone(const TReadD16 &read) override;
    void WriteDone(const TWriteOutcome &outcome) override { FWritten = outcome.Ok; }

private:
    // The ports as read, with a file applied when one was.
    TPortsModelD16 &Model();
    static QStringList Apply(TPortsModelD16 &model, const TIniFile &file);

    TPortsModelD16::TPorts FStored{};
    std::optional<TPortsModelD16> FModel;
    bool FWritten = false;
};
