#pragma once

#include "sim_gsm_device.h"
#include "sim_identity.h"

#include <QMap>

#include <array>
#include <mutex>

namespace sim {

// A GSM modem of the Enfora 1318 kind; the ORTAN T47 answers the same
// commands and differs by its IMEI, which begins with 01152600.
//
// The modem speaks one serial format of its own and makes out only a line
// with the same baud rate and stop bits (all a pty carries); on any other
// line it stays silent. With automatic speed ("+IPR: 0") it hears every
// line. "AT+IPR=" and "AT+ICF=" change the format once their "OK" is on its
// way, as a real modem does, so the program must follow.
//
// It keeps a working configuration that the set commands change, "AT&W"
// stores and "AT$RESET" (or PowerCycle) brings back from the store; "AT&F"
// puts the working one to the factory state at 115200 baud 8N1. The queries
// answer in the modem's own form:
//
//   "AT+IPR?"      +IPR: 115200         (+IPR: 0 with automatic speed)
//   "AT+CGSN"      the IMEI alone
//   "AT+CGDCONT?"  +CGDCONT: 1,"IP","<apn>","0.0.0.0",0,0   (nothing without an APN)
//   "AT$FRIEND?"   $FRIEND: <n>,<on>,"<address>"   one line for each of 1 to 10
//   "AT%CGPPP?"    %CGPPP: <n>
//   "AT$PADSRC?"   $PADSRC: <port>
//   "AT$NETIP?"    $NETIP: "<address>"
//   "AT<name>?"    <name>: <value> for the other settings once set
//   GSM queries    see TSimGsmSignal; malformed answers: SetRawAnswer
//
// Unknown commands and malformed settings are answered with "ERROR".
class TSimGsmModem : public TSimGsmDevice
{
public:
    enum class TVariant { Enfora, T47 };

    // What the program's reader compares with its network profile.
    struct TNetwork
    {
        QByteArray Apn;     // context 1 of "AT+CGDCONT"
        QByteArray Server1; // "AT$FRIEND" entries 1 and 2
        QByteArray Server2;
        QByteArray TcpPort; // "AT$PADSRC"
        QByteArray PppAuth; // "AT%CGPPP"

        // After "AT&F": no APN, friends 0.0.0.0, local port 0, PPP off.
        static TNetwork Factory();
        // The program's built-in profile: ORTAN.DV, both servers
        // 000.000.000.000, local port 6502, PPP off.
        static TNetwork OrtanDefaults();
        bool operator==(const TNetwork &o) const;
    };

    // Starts as a factory modem at 115200 baud 8N1 with a fixed speed, an
    // IMEI of its own with its variant's type code (T47: 01152600, which
    // the program tells the T47 by; Enfora: 01164300), attached with IP
    // address 10.64.12.7.
    explicit TSimGsmModem(TVariant variant);

    QString Name() const override;
    // "AT-Command Interpreter ready" (TSimDevice::Restart sends it).
    QByteArray Banner() const override;
    bool Hears(const TSimLineSettings &line) const override;
    // Its format; nothing with automatic speed, which follows any line.
    std::optional<TSimLineSettings> OwnLine() const override;

    // These setters change the working and the stored configuration alike.
    // The format's baud rate, data bits, parity ('N', 'O', 'E') and stop bits.
    void SetFormat(const TSimLineSettings &format);
    TSimLineSettings Format() const;
    // Automatic speed: "+IPR: 0", every line heard.
    void SetAutobaud(bool on);
    bool Autobaud() const;
    void SetNetwork(const TNetwork &network);
    TNetwork Network() const;
    void SetImei(const QByteArray &imei);
    QByteArray SerialNumber() const override;
    // The IMEI becomes Hostile's.
    void PresentHostileIdentity() override { SetImei(Hostile::kImei); }
    void SetIpAddress(const QByteArray &address);
    // The parameters last set with "AT<name>=" among the settings the
    // program only writes, for example Value("$PADDST") after
    // AT$PADDST="0.0.0.0",0 gives "0.0.0.0",0 (quotes kept); of the many
    // "$EVENT" lines only the last is kept.
    QByteArray Value(const QByteArray &name) const;
    // The modem restarts: unsaved changes are lost. (The banner goes out
    // with TSimDevice::Restart.)
    void PowerCycle();

protected:
    TAtReply AnswerOwn(const QByteArray &command) override;

private:
    struct TFriend
    {
        bool On = false;
        QByteArray Address = "0.0.0.0";
    };
    struct TConfiguration
    {
        TSimLineSettings Format{115200, 8, 'N', 1};
        bool Autobaud = false;
        QByteArray Apn;
        std::array<TFriend, 10> Friends{};
        QByteArray TcpPort = "0";
        QByteArray PppAuth = "0";
        QMap<QByteArray, QByteArray> Values;
    };

    TAtReply Query(const QByteArray &name) const;
    TAtReply Set(const QByteArray &name, const QByteArray &parameters);
    bool SetSpeed(const QByteArray &parameters);
    bool SetCharacterFormat(const QByteArray &parameters);
    bool SetContext(const QByteArray &parameters);
    bool SetFriend(const QByteArray &parameters);
    template <typename TChange> void ChangeBoth(TChange change);

    const TVariant FVariant;
    mutable std::mutex FLock;
    TConfiguration FWorking;
    TConfiguration FStored;
    QByteArray FImei;
    QByteArray FIpAddress = "10.64.12.7";
};

} // namespace sim
