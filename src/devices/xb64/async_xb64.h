#pragma once

#include "link/at_worker.h"
#include "link/meter_port.h"

#include <QString>
#include <optional>

// Settings of the XB64 radio modem: its radio part and the serial settings
// of its interface port. -1 in an integer field means that no value has been
// read (the power has no such value: 0 stands for none).
struct TSettingsXB64
{
    QString Mdmid;
    QString Version;
    QString Mode;     // "ROUTER", "CANPROXY" or "RS485"
    int Channel = -1; // 1 to 53
    int Power = 0;    // dBm, -16 to 14
    QString NetKey;
    int MeterIndex = 0; // item of the frame's meter list
    int Speed = -1;
    int DataBits = -1;
    int StopBits = -1;
    QString Parity; // as the device reports it ("N")

    bool operator==(const TSettingsXB64 &) const = default;
};

// Resetting a record means assigning this value.
extern const TSettingsXB64 EmptySettingsXB64;

// Which settings the user changed since the last read; the writer sends a
// setting only when its flag is set.
struct TChangeSetXB64
{
    bool Mode = false;
    bool Channel = false;
    bool Power = false;
    bool Key = false;
    bool Port = false;

    // Both look at every flag, including any added later.
    bool operator==(const TChangeSetXB64 &) const = default;
    bool Any() const { return *this != TChangeSetXB64{}; }
};

// The values of the modem's answers after their colon, as the record takes
// them: a value that is no decimal number (or none that fits an int) reads
// as -1, the power as 0. The port line is none when it holds fewer than
// four values.
std::optional<TPortLine> ReadPortLineXB64(const QString &values);
int ReadChannelXB64(const QString &text);
int ReadPowerXB64(const QString &text);

// What the XB64 workers ask of the settings frame. Every call runs on the
// main thread (the workers go through RunOnMainThread).
class TFrameXB64Operations
{
public:
    virtual ~TFrameXB64Operations() = default;

    virtual void SetPortChoiceEnabled(bool enabled) = 0;
    virtual void ShowPortSettings() = 0;
    virtual void ShowReadSettings() = 0;
    virtual void ResetChangeMarks() = 0;
    // The end-of-work operations, in this order.
    virtual void LeaveBusy() = 0;
    virtual void DisableWriteButton() = 0;  // bWriteSetXB64
    // The link-lost operations, in this order, so that a write needs a new
    // read.
    virtual void DisablePortPanel() = 0;    // pSetPortXB64
    virtual void DisableNetworkPanel() = 0; // pNetworkSetXB64

    // The item of the meter list that stands for a port set by hand (the
    // custom entry, the list's last).
    virtual int CustomMeterIndex() const = 0;
    virtual void SetReadSettings(const TSettingsXB64 &settings) = 0;
    virtual void SetPendingSettings(const TSettingsXB64 &settings) = 0;
    virtual void SetChangeSet(const TChangeSetXB64 &changes) = 0;
};

// What a write sends, taken from the frame when the write is clicked: the
// frame stays busy until the write ends, so it cannot go stale.
struct TWriteInputXB64
{
    TSettingsXB64 Pending;
    TChangeSetXB64 Changes;
    QString PortString; // argument of "AT$PORT1=", composed from the port choices
};

// Reads the XB64 after it has been restarted, hands the settings to the
// frame, then keeps the link alive until it is stopped or the device stops
// answering.
class TReadConfXB64Thread : public TAtWorker
{
    Q_OBJECT
public:
    TReadConfXB64Thread(TSerialLink &link, TFrameXB64Operations &frame, QObject *parent = nullptr);

    // The line and the banner wait of a read.
    static TBannerWait BannerWait();

protected:
    void Execute() override;
    QString FailureText() const override;
    void EndOfWork() override;

    TFrameXB64Operations &FFrame;

private:
    void ReadPort(TSettingsXB64 &settings);
};

// Sends the settings changed since the last read, then "AT$SAVE". Relies on
// the device still being in command mode from the reader's link watch.
class TWriteConfXB64Thread : public TReadConfXB64Thread
{
    Q_OBJECT
public:
    TWriteConfXB64Thread(TSerialLink &link, TFrameXB64Operations &frame,
                         const TWriteInputXB64 &input, QObject *parent = nullptr);

    // The commands of a write in the order sent, as a table.
    static TWriteSlots WriteTable(const TWriteInputXB64 &input);

protected:
    void Execute() override;
    QString FailureText() const override;

private:
    const TWriteInputXB64 FInput;
};
