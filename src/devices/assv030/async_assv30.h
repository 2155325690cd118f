#pragma once

#include "link/at_worker.h"
#include "link/meter_port.h"

#include <QString>

// Settings of the "Взлет АССВ030" adapter in its core firmware, as texts
// exchanged with the adapter. The frame keeps two of them (as read, and
// pending for the write); a pending field is empty while its setting is
// unchanged.
struct TSettingsASSV30
{
    QString Mdmid;
    QString Version;    // "Ошибка" when the adapter's answer is too short
    int MeterIndex = 0; // item of the meter list: 0 the prompt, last the custom entry
    QString Profile;
    QString Speed;
    QString DataBits;
    QString Parity;
    QString StopBits;
    QString Apn;
    QString Server1;
    QString Keepalive;
    QString Login;
    QString Password;
    QString CTimeout;
    QString SimPin;      // pending record only: PIN to write, "0" switches it off
    QString SimPinState; // read record only: "ENABLED", "DISABLED" or "UNKNOWN"
    QString Abonent;     // +7(DDD)DDD-DD-DD
    QString AbonServer;  // DDD.DDD.DDD.DDD
    QString AbonTime;

    bool operator==(const TSettingsASSV30 &) const = default;
};

// Resetting a record means assigning this value.
extern const TSettingsASSV30 EmptySettingsASSV030;

// Which settings the user changed since the last read; the writer sends a
// setting only when its flag is set.
struct TChangeSetAssv30
{
    bool Mdmid = false;
    bool Port = false;
    bool Apn = false;
    bool Server = false;
    bool Keepalive = false;
    bool Login = false;
    bool Password = false;
    bool CTimeout = false;
    bool SimPin = false;
    bool Abonent = false;
    bool AbonServer = false;
    bool AbonTime = false;

    // Both look at every flag, including any added later.
    bool operator==(const TChangeSetAssv30 &) const = default;
    bool Any() const { return *this != TChangeSetAssv30{}; }
};

// The interface port's meter choice and line choices, as plain values.
using TPortChoiceAssv30 = TMeterPortValues;

// What the ASSV030 workers ask of the settings frame. Every call runs on the
// main thread; the frame is busy while a worker reads or writes its records.
class TFrameAssv030Operations
{
public:
    virtual ~TFrameAssv030Operations() = default;

    virtual void SetPortChoiceEnabled(bool enabled) = 0;
    virtual void ShowPortSettings() = 0;
    virtual void ShowReadSettings() = 0;
    virtual void LeaveBusy() = 0;
    virtual void DisableWriteButton() = 0;  // bWriteSetAssv30
    // The link-lost operations of the link watch, in this order.
    virtual void DisablePortsPanel() = 0;   // pSetAllPortsAssv30
    virtual void DisableNetworkPanel() = 0; // pNetworkSetAssv30

    virtual void SetReadSettings(const TSettingsASSV30 &settings) = 0;    // FReadSettings
    virtual void SetPendingSettings(const TSettingsASSV30 &settings) = 0; // FPendingSettings
    virtual void SetChangeSet(const TChangeSetAssv30 &changes) = 0;
    // Items of the meter list (the prompt, the catalogue, the custom entry).
    virtual int MeterCount() const = 0;
};

// What a write sends, taken from the frame when the write is clicked: the
// frame stays busy until the write ends, so it cannot go stale.
struct TWriteInputAssv30
{
    TSettingsASSV30 Pending;
    TChangeSetAssv30 Changes;
    TSettingsASSV30 Read; // its login and password are written back
    TPortChoiceAssv30 Port;
};

// Reads the adapter after it has been restarted, hands the settings to the
// frame, then keeps the link alive until it is stopped or the adapter stops
// answering.
class TReadConfAssv30Thread : public TAtWorker
{
    Q_OBJECT
public:
    TReadConfAssv30Thread(TSerialLink &link, TFrameAssv030Operations &frame,
                          QObject *parent = nullptr);

    // The adapter keeps the dispatcher's number as +7 and ten digits and its
    // server without leading zeros; the frame shows them in the layout of
    // its masked edits. A value that does not fit gives an empty text.
    static QString AbonentFromDevice(const QString &value);
    static QString AbonServerFromDevice(const QString &value);
    // The version answer's four parts after its prefix as the frame shows
    // them, or "Ошибка" when it has fewer.
    static QString VersionFromDevice(const QString &line);

protected:
    void Execute() override;
    QString FailureText() const override;
    void EndOfWork() override;

    TFrameAssv030Operations &FFrame;

private:
    int ReadProfile(TSettingsASSV30 &settings);
    void ReadPortLine(TSettingsASSV30 &settings);
    void HandOverPort(int profile, TSettingsASSV30 &settings);
};

// Sends the settings changed since the last read, then "AT$SAVE". Relies on
// the adapter still being in command mode from the reader's link watch.
class TWriteConfAssv30Thread : public TReadConfAssv30Thread
{
    Q_OBJECT
public:
    TWriteConfAssv30Thread(TSerialLink &link, TFrameAssv030Operations &frame,
                           const TWriteInputAssv30 &input, QObject *parent = nullptr);

    // The status of a write that sent everything.
    static constexpr char kWritten[] = "Запись настроек завершилась успешно";

    // The commands of a write in the order sent, as a table.
    static TWriteSlots WriteTable(const TWriteInputAssv30 &input);
    // The masked edits' texts as the adapter takes them: the number without
    // its layout, the server with its blanks as zeros; nothing entered is an
    // empty value.
    static QString AbonentToDevice(const QString &text);
    static QString AbonServerToDevice(const QString &text);

protected:
    void Execute() override;
    QString FailureText() const override;

private:
    const TWriteInputAssv30 FInput;
};
