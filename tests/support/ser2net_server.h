#pragma once

#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

// A ser2net in front of a simulated device's pty, on a free loopback port,
// with a configuration of its own; stopped when it goes out of scope (or
// earlier, to cut a connection mid-exchange).
class TSer2NetServer
{
public:
    enum TProtocol { Rfc2217, RawTcp };
    // The options the README gives a bench's server, or ser2net's own
    // defaults, as a server set up without them runs: it holds the port for
    // one client and answers another with "Port already in use" (no
    // kickolduser), and holds back what the device says a moment to gather
    // more (chardelay).
    enum TOptions { BenchOptions, Defaults };

    TSer2NetServer(const QString &devicePath, TProtocol protocol, TOptions options = BenchOptions)
        : FProtocol(protocol)
    {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost, 0))
            return;
        FPort = probe.serverPort();
        probe.close();
        const QString config = FDir.filePath(QStringLiteral("ser2net.yaml"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return;
        file.write(QStringLiteral("connection: &bench\n"
                                  "  accepter: %1tcp(nodelay),127.0.0.1,%2\n"
                                  "  connector: serialdev,%3,115200n81,local\n"
                                  "%4")
                       .arg(protocol == Rfc2217 ? QStringLiteral("telnet(rfc2217),") : QString())
                       .arg(FPort)
                       .arg(devicePath)
                       .arg(options == Defaults ? QString()
                                                : QStringLiteral("  options:\n"
                                                                 "    kickolduser: true\n"
                                                                 "    chardelay: false\n"))
                       .toUtf8());
        file.close();
        // Its complaints about the features a test has no use for (mDNS)
        // are no test's business.
        FProcess.setStandardOutputFile(QProcess::nullDevice());
        FProcess.setStandardErrorFile(QProcess::nullDevice());
        FProcess.start(QStringLiteral("ser2net"),
                       {QStringLiteral("-n"), QStringLiteral("-u"), QStringLiteral("-c"), config,
                        QStringLiteral("-P"), FDir.filePath(QStringLiteral("ser2net.pid"))});
        if (!FProcess.waitForStarted(5000))
            return;
        // Ready once it accepts; the probe connection is closed at once, so
        // the device sees at most an open and a close of its line.
        for (int attempt = 0; attempt < 100 && FProcess.state() == QProcess::Running; ++attempt) {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, FPort);
            if (socket.waitForConnected(200)) {
                socket.abort();
                FReady = true;
                QTest::qWait(100);
                return;
            }
            QTest::qWait(50);
        }
    }
    ~TSer2NetServer() { Stop(); }
    TSer2NetServer(const TSer2NetServer &) = delete;
    TSer2NetServer &operator=(const TSer2NetServer &) = delete;

    bool IsReady() const { return FReady; }
    quint16 Port() const { return FPort; }
    QString PortName() const
    {
        return QStringLiteral("%1://127.0.0.1:%2")
            .arg(FProtocol == Rfc2217 ? QStringLiteral("rfc2217") : QStringLiteral("tcp"))
            .arg(FPort);
    }
    void Stop()
    {
        if (FProcess.state() == QProcess::NotRunning)
            return;
        FProcess.kill();
        FProcess.waitForFinished(5000);
    }

private:
    TProtocol FProtocol;
    QTemporaryDir FDir;
    QProcess FProcess;
    quint16 FPort = 0;
    bool FReady = false;
};
