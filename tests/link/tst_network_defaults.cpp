// The default network profile as the system's own settings store keeps it
// (on Windows the registry, whose key's unnamed value chooses the profile;
// on Unix an INI file): a custom profile's values are taken, "ortan" or
// nothing keeps the built-in one.
#include "link/network_defaults.h"
#include "support/test_platform.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

class TestNetworkDefaults : public QObject
{
    Q_OBJECT

    QTemporaryDir FDir;

private slots:
    void profileInTheSystemsStore_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("apn");
        QTest::addColumn<QString>("server");
        QTest::newRow("custom") << "mts" << "internet.mts.ru" << "010.001.020.005";
        QTest::newRow("built-in named") << "ortan" << "ORTAN.DV" << NetworkDefaultsFrom({}).Server1;
        QTest::newRow("built-in by an empty value") << "" << "ORTAN.DV" << NetworkDefaultsFrom({}).Server1;
    }
    void profileInTheSystemsStore()
    {
        QFETCH(QString, mode);
        QFETCH(QString, apn);
        QFETCH(QString, server);
        const QString location =
            NativeSettingsLocation(FDir.path(), QUuid::createUuid().toString(QUuid::WithoutBraces));
        {
            QSettings store(location, QSettings::NativeFormat);
            store.setValue(QStringLiteral("Default"), mode);
            store.setValue(QStringLiteral("APN"), QStringLiteral("internet.mts.ru"));
            store.setValue(QStringLiteral("Server1"), QStringLiteral("10.1.20.5"));
        }
        QSettings profile(location, QSettings::NativeFormat);
        const TNetworkDefaults defaults = LoadNetworkDefaults(profile);
        profile.clear();
        QCOMPARE(defaults.Mode, mode == QLatin1String("mts") ? QStringLiteral("custom") : QStringLiteral("ortan"));
        QCOMPARE(defaults.Apn, apn);
        QCOMPARE(defaults.Server1, server);
    }
};

QTEST_GUILESS_MAIN(TestNetworkDefaults)
#include "tst_network_defaults.moc"
