#pragma once

#include "devices/common/ini_file.h"
#include "devices/common/network_settings_file.h"
#include "link/link_worker.h"
#include "link/setting_rules.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class TIniFile;

// One section of a settings file with its values in the order written.
struct TCliSection
{
    QString Name;
    QList<TNetworkSettingsFile::TValue> Values;
};

// What the command line needs of a device family: the family's own read and
// write workers, driven through the family's operations interface, which
// the adapter implements without widgets, and the family's settings rules
// applied to a settings file as the window's load applies them. An adapter
// serves one device at a time; the command line makes a fresh one for each
// device (and for each read back).
//
// The adapter calls HandOverRead() from its operation that shows a read
// (on the main thread, while the reader waits), once the whole read is in.
class TCliFamily
{
public:
    virtual ~TCliFamily() = default;

    // The reader of a freshly restarted device (it waits for the banner);
    // the device kind is set on the link already.
    virtual std::unique_ptr<TLinkWorker> CreateReader(TSerialLink &link) = 0;
    // The serial number (or IMEI) and firmware of the device read.
    virtual QString SerialNumber() const = 0;
    virtual QString Firmware() const = 0;
    // The settings read, as the family's settings file sections hold them:
    // the window's network section with its keys, then the port settings.
    virtual QList<TCliSection> ReadSections() const = 0;

    // The section a key given on the command line (--set KEY=VALUE) belongs
    // to; empty for a key the family has not.
    virtual QString SectionOfKey(const QString &key) const = 0;
    // Refuses, before the device is touched, values that are invalid
    // whatever the device holds (TSettingsFileFailure naming the key).
    virtual void CheckFile(const TIniFile &file) const = 0;
    // Applies a settings file to the read as the window's load does and
    // returns the keys of the settings that differ; a value the window
    // would mark invalid raises TSettingsFileFailure naming its key.
    virtual QStringList ApplyFile(const TIniFile &file) = 0;
    // The writer of what ApplyFile made pending (snapshot taken now).
    virtual std::unique_ptr<TLinkWorker> CreateWriter(TSerialLink &link) = 0;
    // Whether the writer ended having sent everything.
    virtual bool WriteSucceeded() const = 0;
    // The keys whose values a read back (this adapter's read) does not hold
    // as `file` sets them; settings a device never reports (PINs) are
    // compared by what it does report.
    virtual QStringList Differences(const TIniFile &file) = 0;
    // Whether the device restarts by itself after a write; if not, the user
    // restarts it before it is read back.
    virtual bool RestartsAfterWrite() const { return false; }
    // Whether the reader waits for a start-up banner; a device that answers
    // at any time is read without asking the user to restart it, and a
    // bench cannot tell one such device from the next.
    virtual bool WaitsForBanner() const { return true; }
    // Whether the writer waits for the device's banner (the user restarts
    // it when the write begins).
    virtual bool WriterWaitsForRestart() const { return false; }

    bool HasRead() const { return FHasRead; }
    void SetReadListener(std::function<void()> listener) { FReadListener = std::move(listener); }

protected:
    void HandOverRead()
    {
        FHasRead = true;
        if (FReadListener)
            FReadListener();
    }

private:
    bool FHasRead = false;
    std::function<void()> FReadListener;
};

// Whether a PIN written as `pending` (a PIN, or "0" to switch it off) shows
// in a read back: a device reports the PIN's state, never the PIN.
inline bool PinStateHolds(const QString &state, const QString &pending)
{
    return IsPinEnabled(state) == (pending != QLatin1String("0"));
}

// The keys a family's settings model changed once a file was applied to it;
// a value the window would mark invalid refuses the whole file.
template <typename TSettingsModel> QStringList ChangedKeysOrRefuse(const TSettingsModel &model)
{
    if constexpr (requires { model.InvalidVerdict(); }) {
        if (const auto refused = model.InvalidVerdict())
            throw TSettingsFileFailure(refused->Text());
    }
    const QString invalid = model.InvalidKey();
    if (!invalid.isEmpty())
        throw TSettingsFileFailure(QStringLiteral("%1: недопустимое значение").arg(invalid));
    return model.ChangedKeys();
}

// A model the command line knows: its name (--device), the device kind the
// window's menu gives it, and its family's adapter.
struct TCliModel
{
    QString Name;
    int DeviceKind;
    std::function<std::unique_ptr<TCliFamily>(int deviceKind)> CreateFamily;
};

// Every model, in the order --help lists them.
const QList<TCliModel> &CliModels();
const TCliModel *FindCliModel(const QString &name);
const TCliModel *CliModelOfKind(int kind);
