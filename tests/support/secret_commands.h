#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTest>

// Every family's secret-bearing traffic: what the program sends, what the
// device answers (echo included) and the secret in it. Each secret is
// unlike anything else on the line, so that any three characters of it found
// in a log give it away.
struct TSecretExchange
{
    const char *Name;
    QByteArray Sent;
    QByteArray Reply;
    QByteArray Secret;
};

inline QList<TSecretExchange> SecretExchanges()
{
    return {
        {"T58 GPRS password written", "AT$PASSW=Qz7Xw9kJ\r", "AT$PASSW=Qz7Xw9kJ\r\r\nOK\r\n", "Qz7Xw9kJ"},
        {"T58 GPRS password read", "AT$PASSW?\r", "AT$PASSW?\r\r\nPASSW: Hv4Rt8mQ\r\n\r\nOK\r\n", "Hv4Rt8mQ"},
        {"T58 SIM PIN", "AT$SIMPIN=5931\r", "AT$SIMPIN=5931\r\r\nOK\r\n", "5931"},
        {"T58 SMS PIN", "AT$SMSPIN=7042\r", "AT$SMSPIN=7042\r\r\nOK\r\n", "7042"},
        {"ASSV030 core password written", "AT$PASSW=Yb2Nc6Wd\r", "AT$PASSW=Yb2Nc6Wd\r\r\nOK\r\n", "Yb2Nc6Wd"},
        {"ASSV030 core password read", "AT$PASSW?\r", "AT$PASSW?\r\r\nPASSW: Jk3Lm5Np\r\n\r\nOK\r\n", "Jk3Lm5Np"},
        {"ASSV030 core SIM PIN", "AT$SIMPIN=8264\r", "AT$SIMPIN=8264\r\r\nOK\r\n", "8264"},
        {"XB64 network key written", "AT$NETKEY=Ux4Kp9Vz\r", "AT$NETKEY=Ux4Kp9Vz\r\r\nOK\r\n", "Ux4Kp9Vz"},
        {"XB64 network key read", "AT$NETKEY?\r", "AT$NETKEY?\r\r\nNETKEY: Mf2Gs8Hx\r\n\r\nOK\r\n",
         "Mf2Gs8Hx"},
        {"GSM modem PPP credentials", "AT%CGPCO=1,\"gprs,Zx8Cv2Bn\",1\r",
         "AT%CGPCO=1,\"gprs,Zx8Cv2Bn\",1\r\r\nOK\r\n", "Zx8Cv2Bn"},
        {"ASSV030 firmware port write with password",
         "AT$VZLWRITE=baudrate=9600,charsize=8,parity=N,stop=1,password=Tg5Yh7Uj\r",
         "AT$VZLWRITE=baudrate=9600,charsize=8,parity=N,stop=1,password=Tg5Yh7Uj\r\r\nOK\r\n",
         "Tg5Yh7Uj"},
        {"ASSV030 firmware settings read", "AT$VZLREAD\r",
         "AT$VZLREAD\r\r\napn=inet,login=user,password=Wq6Es4Rd,server1=10.0.0.1,baudrate=9600,"
         "charsize=8,parity=n,stop=1\r\n\r\nOK\r\n",
         "Wq6Es4Rd"},
    };
}

// The columns "sent", "reply" and "secret" of a data-driven test, a row
// for each of SecretExchanges().
inline void AddSecretExchangeRows()
{
    QTest::addColumn<QByteArray>("sent");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QByteArray>("secret");
    for (const TSecretExchange &exchange : SecretExchanges())
        QTest::newRow(exchange.Name) << exchange.Sent << exchange.Reply << exchange.Secret;
}

// Whether any three characters of `secret` in a row occur in `text`.
inline bool RevealsSecret(const QByteArray &text, const QByteArray &secret)
{
    const qsizetype piece = std::min<qsizetype>(3, secret.size());
    for (qsizetype at = 0; at + piece <= secret.size(); ++at) {
        if (text.contains(secret.mid(at, piece)))
            return true;
    }
    return false;
}
