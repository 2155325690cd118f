/*
 * Runs two Qt Test suites in one process: one drives the main window through its menu actions,
 * widgets and public methods, the other feeds settings files to the loader of network defaults.
 * Window tests reach widgets by object name below the global Form1, so the windows must be created
 * before a test and destroyed after it. The system scope path of QSettings is shared by the whole
 * process and has to be redirected before the windows are created, because they read the system
 * profile at that moment. Port menu tests inject ports through the ORTANDESK_EXTRA_PORTS
 * environment variable and unset it again.
 */
#include "app/application.h"
#include "app/main.h"
#include "help/help_speed_unit.h"
#include "link/meter_catalogue.h"
#include "sim_device.h"
#include "support/test_files.h"
#include "support/test_support.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Object names of the meter lists that the tests loop over. Each name must match a QComboBox below
// Form1, because the loops use the result of Find without a null check.
const char *const kMeterLists[] = {"sDevice1T58", "sDevice2T58", "sDevice1Assv30", "sDeviceXB64",
                                   "sDevice1D16", "sDevice2D16", "sDevice3D16",    "sDevice4D16",
                                   "sDeviceT47"};

// Searches the whole object tree below Form1, since findChild is recursive by default. The result
// is null when no object has both this name and type T, so a widget that changes its class is no
// longer found either.
template <typename T> T *Find(const char *name)
{
    return Form1->findChild<T *>(QLatin1String(name));
}

// Reads the label afresh on each call, so a test can compare the text before and after an action.
QString StatusPanel()
{
    return Find<QLabel>("StatusPanel1")->text();
}
} // namespace

// Qt Test calls init and cleanup around every test and every data row, so each row gets new
// windows and no chosen device, port or status text carries over. FProfileDir lives as long as the
// test object, which is why cleanup removes the profile files by name.
class TestMainWindow : public QObject
{
    Q_OBJECT

    QTemporaryDir FProfileDir;

private slots:
    void init()
    {
        // The system profile lives in a folder of the test's own.
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, FProfileDir.path());
        // Both formats are redirected so that the profile is looked up in the test folder
        // whichever one is used to open it. QSettings objects that already exist keep their old
        // path, so this has to come before the windows.
        QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, FProfileDir.path());
        CreateApplicationWindows();
    }
    void cleanup()
    {
        DestroyApplicationWindows();
        // On Unix, organisation and application name become folder and file name, with .conf for
        // the native format and .ini for the INI format. QFile::remove just returns false when a
        // file does not exist, so a test that wrote no profile is fine.
        QFile::remove(FProfileDir.filePath(QStringLiteral("OrtanDesk/System.conf")));
        QFile::remove(FProfileDir.filePath(QStringLiteral("OrtanDesk/System.ini")));
    }

    // Pins the state right after start-up: with no port chosen the meter lists are locked, and the
    // Enfora1318 modem is shown in FrameT47, the frame that miT47 and miAssv030Firmware use too.
    void startsWithTheModemFrameAndNoPort()
    {
        QCOMPARE(Form1->windowTitle(),
                 QStringLiteral("Программа по настройке устойств ООО «НТЦ «ОРТАн» v3.3.5"));
        QCOMPARE(Find<QMenu>("miComPort")->title(), QStringLiteral("Сом-порт: не выбран"));
        QCOMPARE(Find<QMenu>("miDevice")->title(), QStringLiteral("Устройство: Enfora1318"));
        QVERIFY(Find<QAction>("miEnfora")->isChecked());
        QCOMPARE(Form1->DeviceKind(), int(dkEnfora1318));
        QVERIFY(Form1->Link().PortName.isEmpty());
        // isVisible is false for every child of a window that is not on screen, so it could not
        // tell the frames apart here. isHidden reports the state of the frame itself.
        QVERIFY(!Find<QWidget>("FrameT47")->isHidden());
        for (const char *frame : {"FrameD16", "FrameT58", "FrameXb64", "FrameAssv030"})
            QVERIFY2(Find<QWidget>(frame)->isHidden(), frame);
        // WA_ForceDisabled is set when the widget itself was disabled, whereas isEnabled is also
        // false when only a parent panel is off. The attribute therefore shows the lock on the
        // list alone.
        for (const char *name : kMeterLists)
            QVERIFY2(Find<QComboBox>(name)->testAttribute(Qt::WA_ForceDisabled), name);
        QVERIFY(Find<QAction>("miHelpItemSpeed")->isVisible());
        QVERIFY(!Find<QAction>("miHelpItem")->isVisible());
        QVERIFY(!Find<QAction>("miHelpItemCables")->isVisible());
        QVERIFY(StatusPanel().isEmpty());
    }

    void everyMeterListHoldsTheCatalogue()
    {
        QCOMPARE(DeviceCount, 53);
        // List index and DeviceTable index must stay equal, so the lists show the catalogue
        // unfiltered. СПТ-941 is there twice, at 8 and 45, and both entries are kept.
        for (const char *name : kMeterLists) {
            QComboBox *list = Find<QComboBox>(name);
            QCOMPARE(list->count(), 53);
            QCOMPARE(list->itemText(8), QStringLiteral("СПТ-941"));
            QCOMPARE(list->itemText(45), QStringLiteral("СПТ-941"));
            QCOMPARE(list->itemText(52), QStringLiteral("Расширенные настройки"));
            // Starts at 1 because entry 0 is a prompt whose wording differs between lists, as the
            // two checks after the loop show.
            for (int i = 1; i < 53; ++i)
                QCOMPARE(list->itemText(i), DeviceTable[size_t(i)].Name);
        }
        QCOMPARE(Find<QComboBox>("sDevice1T58")->itemText(0),
                 QStringLiteral("Нажать для выбора прибора учета:"));
        QCOMPARE(Find<QComboBox>("sDevice2T58")->itemText(0),
                 QStringLiteral("Нажмите для выбора прибора учета:"));
    }

    // The kind column holds plain numbers, so renumbering the device kinds fails here. Frames are
    // shared: kinds 3, 4 and 5 all use FrameT58, and kind 8 uses FrameT47.
    void deviceItemsSwitchFrames_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("frame");
        QTest::newRow("D16") << "miD16" << "ОРТАН Д14/Д16" << 1 << "FrameD16";
        QTest::newRow("T47") << "miT47" << "ОРТАН T47" << 2 << "FrameT47";
        QTest::newRow("T58") << "miT58" << "ОРТАН Т58" << 3 << "FrameT58";
        QTest::newRow("T58Lite") << "miT58Lite" << "ОРТАН Т58Lite" << 4 << "FrameT58";
        QTest::newRow("E29") << "miE29" << "ОРТАН Е29" << 5 << "FrameT58";
        QTest::newRow("XB64") << "miXB64" << "ОРТАН ХВ64" << 6 << "FrameXb64";
        QTest::newRow("ASSV030 core") << "miAssv30" << "Взлет АССВ030 Ядро" << 7 << "FrameAssv030";
        QTest::newRow("ASSV030 firmware") << "miAssv030Firmware" << "Взлет АССВ030 Прошивка" << 8 << "FrameT47";
    }
    void deviceItemsSwitchFrames()
    {
        QFETCH(QString, item);
        QFETCH(QString, caption);
        QFETCH(int, kind);
        QFETCH(QString, frame);
        Form1->show();
        // A port name and an old status text are planted before the switch, so the test can tell
        // what a device change clears (the status) from what it keeps (the port and the visible
        // window).
        Form1->Link().PortName = QStringLiteral("/dev/ttyS9");
        Find<QLabel>("StatusPanel1")->setText(QStringLiteral("старый статус"));
        Form1->findChild<QAction *>(item)->trigger();
        QCOMPARE(Form1->DeviceKind(), kind);
        QCOMPARE(Find<QMenu>("miDevice")->title(), QStringLiteral("Устройство: ") + caption);
        QVERIFY(Form1->findChild<QAction *>(item)->isChecked());
        int visibleFrames = 0;
        // Frames are found by pattern instead of from a list, so a frame added later is counted as
        // well. The pattern also matches FrameHost itself; the parent check limits the count to
        // its direct children.
        for (QWidget *candidate : Form1->findChildren<QWidget *>(QRegularExpression("^Frame[A-Za-z0-9]+$"))) {
            if (candidate->parentWidget() && candidate->parentWidget()->objectName() == "FrameHost"
                && !candidate->isHidden()) {
                ++visibleFrames;
                QCOMPARE(candidate->objectName(), frame);
            }
        }
        // Without this count the test would pass with no frame shown at all, because the name
        // comparison in the loop would never run.
        QCOMPARE(visibleFrames, 1);
        QVERIFY(StatusPanel().isEmpty());
        QVERIFY(Form1->isVisible());
        QCOMPARE(Form1->Link().PortName, QStringLiteral("/dev/ttyS9"));
    }

    // The status text serves as the witness: choosing another device clears it, choosing the
    // current one must leave it alone.
    void choosingTheCurrentDeviceChangesNothing()
    {
        Form1->miT58Click();
        Find<QLabel>("StatusPanel1")->setText(QStringLiteral("Чтение конфигурации завершено"));
        Form1->miT58Click();
        QCOMPARE(StatusPanel(), QStringLiteral("Чтение конфигурации завершено"));
        Find<QAction>("miEnfora")->trigger();
        QVERIFY(StatusPanel().isEmpty());
        // The second trigger hits the device that is already current. A checkable action outside
        // an exclusive group would be toggled off by it, so the check mark is tested again.
        Find<QAction>("miEnfora")->trigger();
        QVERIFY(Find<QAction>("miEnfora")->isChecked());
    }

    void portMenuListsExtraPortsAndKeepsTheCheckMark()
    {
        sim::TSimDevice first(std::make_shared<sim::TScriptedModel>());
        sim::TSimDevice second(std::make_shared<sim::TScriptedModel>());
        // The variable holds several ports joined with the platform's list separator, a colon on
        // Unix. It is set after the windows exist, so the menu has to read it when miComPortClick
        // fills it.
        qputenv("ORTANDESK_EXTRA_PORTS",
                (first.PortPath() + QDir::listSeparator() + second.PortPath()).toLocal8Bit());
        QMenu *menu = Find<QMenu>("miComPort");
        Form1->miComPortClick();
        // The placeholder item leaves the menu; whether Qt has already deleted
        // it (deleteLater) or only detached it depends on when events ran.
        QVERIFY(!Find<QAction>("MenuItem1") || Find<QAction>("MenuItem1")->parent() == nullptr
                || !menu->actions().contains(Find<QAction>("MenuItem1")));
        QAction *chosen = nullptr;
        for (QAction *item : menu->actions())
            if (item->text() == second.PortPath())
                chosen = item;
        QVERIFY(chosen);
        QVERIFY(chosen->objectName().startsWith(QStringLiteral("ComPort")));
        // Choosing a port goes through the action, as a user would do it: this sets the title and
        // the port name of the link and takes the lock off the meter lists.
        chosen->trigger();
        QCOMPARE(menu->title(), QStringLiteral("Сом-порт: ") + second.PortPath());
        QCOMPARE(Form1->Link().PortName, second.PortPath());
        // A frame may keep a whole panel off until a read; the list itself is on.
        for (const char *name : kMeterLists)
            QVERIFY2(!Find<QComboBox>(name)->testAttribute(Qt::WA_ForceDisabled), name);

        // Opening the menu twice more rebuilds it with a port already chosen. The chosen port must
        // then be checked exactly once: a lost mark gives an empty list, a doubled item gives two
        // entries.
        Form1->miComPortClick();
        Form1->miComPortClick();
        QStringList checked;
        for (QAction *item : menu->actions())
            if (item->isChecked())
                checked << item->text();
        QCOMPARE(checked, QStringList{second.PortPath()});
        qunsetenv("ORTANDESK_EXTRA_PORTS");
    }

    // An entry is a path, optionally followed by "=" and a description. Only the first "="
    // separates, so "=a=b" is shown as "a=b", and an empty description shows the bare path without
    // a dash.
    void portItemsSayWhatTheSystemKnows_data()
    {
        QTest::addColumn<QString>("entry"); // as named in ORTANDESK_EXTRA_PORTS
        QTest::addColumn<QString>("text");
        const QString path = QStringLiteral("/dev/ttyORTAN7");
        QTest::newRow("described") << path + QStringLiteral("=симулятор t58 (ORTAN T58 controller)")
                                   << path + QStringLiteral(" — симулятор t58 (ORTAN T58 controller)");
        QTest::newRow("bare path") << path << path;
        QTest::newRow("empty description") << path + QStringLiteral("=") << path;
        QTest::newRow("description with =") << path + QStringLiteral("=a=b") << path + QStringLiteral(" — a=b");
    }
    void portItemsSayWhatTheSystemKnows()
    {
        QFETCH(QString, entry);
        QFETCH(QString, text);
        const QString path = QStringLiteral("/dev/ttyORTAN7");
        qputenv("ORTANDESK_EXTRA_PORTS", entry.toLocal8Bit());
        Form1->miComPortClick();
        QAction *item = nullptr;
        // The item is matched by its data, which holds the bare path in every row, because its
        // text changes with the description.
        for (QAction *candidate : Find<QMenu>("miComPort")->actions())
            if (candidate->data().toString() == path)
                item = candidate;
        // Unset before the first check that can leave the function, so a failing row does not pass
        // the variable on to later tests.
        qunsetenv("ORTANDESK_EXTRA_PORTS");
        QVERIFY(item);
        QCOMPARE(item->text(), text);
        item->trigger();
        // The port opened is the bare name, and the menu names it so.
        QCOMPARE(Form1->Link().PortName, path);
        QCOMPARE(Find<QMenu>("miComPort")->title(), QStringLiteral("Сом-порт: ") + path);
        QVERIFY(item->isChecked());
    }

    // A maximum of 0 is Qt's way to show activity without a known length, and the percent text is
    // hidden then. A position past the end is cut to the maximum: 9 of 7 is shown as 7 of 7.
    void progressBarFollowsTheWorker_data()
    {
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("shownMaximum");
        QTest::addColumn<int>("shownValue");
        QTest::addColumn<bool>("text");
        QTest::newRow("activity style") << 0 << 0 << 0 << 0 << false;
        QTest::newRow("position past the maximum") << 7 << 9 << 7 << 7 << true;
        QTest::newRow("finish") << 1 << 1 << 1 << 1 << true;
        QTest::newRow("reading") << 21 << 3 << 21 << 3 << true;
    }
    void progressBarFollowsTheWorker()
    {
        QFETCH(int, maximum);
        QFETCH(int, position);
        QFETCH(int, shownMaximum);
        QFETCH(int, shownValue);
        QFETCH(bool, text);
        QProgressBar *bar = Find<QProgressBar>("ProgressBar");
        // The test plays the worker's part by writing the progress fields of the link directly;
        // ShowProgress then carries them over to the bar.
        Form1->Link().FProgressMax = maximum;
        Form1->Link().FProgressPosition = position;
        Form1->ShowProgress();
        QCOMPARE(bar->maximum(), shownMaximum);
        QCOMPARE(bar->value(), shownValue);
        QCOMPARE(bar->isTextVisible(), text);
    }

    void stepProgressStopsAtTheMaximum()
    {
        QProgressBar *bar = Find<QProgressBar>("ProgressBar");
        Form1->Link().FProgressMax = 3;
        Form1->Link().FProgressPosition = 2;
        Form1->ShowProgress();
        // Starting from 2 of 3, the first step reaches 3 and the second one must stay there.
        Form1->StepProgress();
        QCOMPARE(bar->value(), 3);
        Form1->StepProgress();
        QCOMPARE(bar->value(), 3);
    }

    void busyStateLocksTheMenusAndShowsElapsedTime()
    {
        QLabel *timePanel = Find<QLabel>("StatusPanel2");
        Form1->BeginBusy();
        // menuAction is the entry in the menu bar, so disabling it keeps the whole menu from being
        // opened while work is running.
        for (const char *name : {"miComPort", "miDevice", "miHelp"})
            QVERIFY2(!Find<QMenu>(name)->menuAction()->isEnabled(), name);
        QCOMPARE(Find<QProgressBar>("ProgressBar")->value(), 0);
        QVERIFY(timePanel->text().endsWith(QLatin1Char(' ')));
        // Matches both "0:00:00" and "00:00:00", so the check does not depend on how the system
        // locale writes hours. It expects less than one second to have passed since BeginBusy.
        QVERIFY(timePanel->text().contains(QStringLiteral("00:00")));
        Form1->EndBusy();
        for (const char *name : {"miComPort", "miDevice", "miHelp"})
            QVERIFY2(Find<QMenu>(name)->menuAction()->isEnabled(), name);
        // The time panel is not emptied when the work ends.
        QVERIFY(!timePanel->text().isEmpty());
    }

    void elapsedTimeKeepsTheLocaleFormatWithoutDayPeriodOrZone_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<qint64>("milliseconds");
        QTest::addColumn<QString>("shown");
        // This is 3723 seconds, or 3723400 ms. The 400 ms are dropped, so the rows expect
        // 01:02:03, or 1:02:03 where the locale writes hours without a leading zero.
        const qint64 oneHourTwoMinutes = (1 * 3600 + 2 * 60 + 3) * 1000 + 400;
        QTest::newRow("Russian") << "ru_RU" << oneHourTwoMinutes << "01:02:03 ";
        QTest::newRow("German") << "de_DE" << oneHourTwoMinutes << "01:02:03 ";
        QTest::newRow("English, no AM") << "en_US" << oneHourTwoMinutes << "1:02:03 ";
        // Thirteen hours of work are not one o'clock in the afternoon.
        QTest::newRow("English, past noon") << "en_US" << qint64(13 * 3600 * 1000) << "13:00:00 ";
        QTest::newRow("Russian, zero") << "ru_RU" << qint64(0) << "00:00:00 ";
    }

    void elapsedTimeKeepsTheLocaleFormatWithoutDayPeriodOrZone()
    {
        QFETCH(QString, locale);
        QFETCH(qint64, milliseconds);
        QFETCH(QString, shown);
        // The locale is passed in, so the result does not depend on the settings of the machine.
        // The blank at the end of each expected text is part of the result.
        QCOMPARE(FormatElapsed(milliseconds, QLocale(locale)), shown);
    }

    void meterSpeedsWindowListsEachMeterOnce()
    {
        auto *grid = fHelpSpeed->findChild<QTableWidget *>(QStringLiteral("sgHelpSpeed"));
        // The table stays empty until the window is opened through its menu item.
        QCOMPARE(grid->rowCount(), 0);
        Find<QAction>("miHelpItemSpeed")->trigger();
        QVERIFY(fHelpSpeed->isVisible());
        // Manhattan length adds the horizontal and vertical distance, so the two centres may
        // differ by 4 pixels in total. That leaves room for the rounding of centres to whole
        // pixels.
        const QPoint offCentre = fHelpSpeed->frameGeometry().center() - Form1->frameGeometry().center();
        QVERIFY2(offCentre.manhattanLength() <= 4, "centred on the main window");
        QCOMPARE(fHelpSpeed->windowTitle(), QStringLiteral("Справка: скорости обмена приборов учета"));
        // Fewer rows than the 53 catalogue entries: the checks below show that СПТ-941, present
        // twice in the catalogue, gets one row and that the extended settings entry gets none.
        QCOMPARE(grid->rowCount(), 50);
        QStringList firstOpening;
        // Each row is flattened into name, speed, data bits, stop bits and parity joined with "|",
        // so one string comparison covers all five cells. Every cell needs an item, because item()
        // returns null for an empty one.
        for (int row = 0; row < grid->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < 5; ++column)
                cells << grid->item(row, column)->text();
            firstOpening << cells.join('|');
        }
        QCOMPARE(firstOpening.first(), QStringLiteral("По умолчанию|9600|8|1|None"));
        QVERIFY(firstOpening.contains(QStringLiteral("Энергомера СЭ303|9600|7|1|Even")));
        QVERIFY(firstOpening.contains(QStringLiteral("SA94/3|2400|8|1|Even")));
        // The "|" is plain text in this substring filter. It marks the end of the name, so a
        // longer name with the same beginning would not be counted.
        QCOMPARE(firstOpening.filter(QStringLiteral("СПТ-941|")).size(), 1);
        QVERIFY(firstOpening.filter(QStringLiteral("Расширенные настройки")).isEmpty());

        // Opening the window a second time must give the same rows; filling that appended to the
        // old ones would show up as a longer list.
        fHelpSpeed->close();
        Find<QAction>("miHelpItemSpeed")->trigger();
        QStringList secondOpening;
        for (int row = 0; row < grid->rowCount(); ++row) {
            QStringList cells;
            for (int column = 0; column < 5; ++column)
                cells << grid->item(row, column)->text();
            secondOpening << cells.join('|');
        }
        QCOMPARE(secondOpening, firstOpening);
    }

    void hiddenHelpItemsOpenTheirWindows()
    {
        // These actions are not visible in the menu, but trigger still has to run what is
        // connected to them.
        Find<QAction>("miHelpItem")->trigger();
        Find<QAction>("miHelpItemCables")->trigger();
        QVERIFY(fHelpSet && reinterpret_cast<QWidget *>(fHelpSet)->isVisible());
        QVERIFY(fHelpCable && reinterpret_cast<QWidget *>(fHelpCable)->isVisible());
    }

    // Digits, backspace and the character 127 pass in both modes. Latin letters, dot and minus
    // pass when digitsOnly is false, while comma, blank and Cyrillic are refused.
    void isAllowedKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("digitsOnly");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("digit, digits only") << "7" << true << true;
        QTest::newRow("digit") << "0" << false << true;
        QTest::newRow("a, digits only") << "a" << true << false;
        QTest::newRow("a") << "a" << false << true;
        QTest::newRow("Z") << "Z" << false << true;
        QTest::newRow("dot") << "." << false << true;
        QTest::newRow("dot, digits only") << "." << true << false;
        QTest::newRow("minus") << "-" << false << true;
        QTest::newRow("comma") << "," << false << false;
        QTest::newRow("comma, digits only") << "," << true << false;
        QTest::newRow("Cyrillic") << "ж" << false << false;
        QTest::newRow("Cyrillic, digits only") << "ж" << true << false;
        QTest::newRow("backspace") << "\b" << false << true;
        QTest::newRow("backspace, digits only") << "\b" << true << true;
        QTest::newRow("delete 127, digits only") << QString(QChar(127)) << true << true;
        QTest::newRow("blank") << " " << false << false;
        // 0xE9 is é, a letter by Unicode but outside A to Z, so a check based on QChar::isLetter
        // would wrongly let it through.
        QTest::newRow("Latin-1 letter") << QString(QChar(0xE9)) << false << false;
    }
    void isAllowedKey()
    {
        QFETCH(QString, key);
        QFETCH(bool, digitsOnly);
        QFETCH(bool, allowed);
        QCOMPARE(TForm1::IsAllowedKey(key.at(0), digitsOnly), allowed);
    }
};

// The default network profile read from the system settings.
class TestNetworkDefaults : public QObject
{
    Q_OBJECT

    QTemporaryDir FDir;

    // Puts the content into a real file and opens it as an INI store, so syntax errors reach
    // LoadNetworkDefaults through QSettings just as they would from an installed profile. FDir
    // lasts for the whole suite, so callers pass different file names.
    TNetworkDefaults LoadFrom(const QString &fileName, const QByteArray &content)
    {
        const QString path = FDir.filePath(fileName);
        WriteAll(path, content);
        QSettings profile(path, QSettings::IniFormat);
        return LoadNetworkDefaults(profile);
    }

private slots:
    // The value APN=other is bait: if the loader took values from a profile it should ignore,
    // "other" would appear in place of the built-in name.
    void builtInProfileApplies_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("no profile") << QByteArray();
        QTest::newRow("mode ortan") << QByteArray("[General]\nDefault=ortan\nAPN=other\n");
        QTest::newRow("empty mode") << QByteArray("[General]\nDefault=\nAPN=other\n");
        QTest::newRow("not a settings file") << QByteArray("\x01\x02\xff\xfe garbage = = [[\n");
        // The store tells a broken line only once it has read the file:
        // none of a broken profile's values are taken.
        QTest::newRow("custom profile with a broken line")
            << QByteArray("[General]\nDefault=custom\nDef[General]\nAPN=other\n");
    }
    void builtInProfileApplies()
    {
        QFETCH(QByteArray, content);
        // The data tag becomes the file name, which gives each row a file of its own.
        const TNetworkDefaults defaults = LoadFrom(QTest::currentDataTag() + QStringLiteral(".ini"), content);
        QCOMPARE(defaults.Mode, QStringLiteral("ortan"));
        QCOMPARE(defaults.Apn, QStringLiteral("ORTAN.DV"));
        QCOMPARE(defaults.KeepAlive, QStringLiteral("30"));
        QCOMPARE(defaults.TcpPort, QStringLiteral("6502"));
        QVERIFY(defaults.Login.isEmpty());
        QVERIFY(defaults.Password.isEmpty());
        QCOMPARE(defaults.Server1, BuiltInNetworkDefaults().Server1);
    }

    void customProfileLoadsEveryValue()
    {
        const TNetworkDefaults defaults = LoadFrom(
            QStringLiteral("custom.ini"),
            "[General]\nDefault=beeline\nAPN=internet.beeline.ru\nKeep_Alive=60\n"
            "Server1=10.1.20.5\nServer2=192.168.1.5\nLogin=user\nPassword=secret\n");
        // The mode is not returned as written: "beeline" here and "mts" further down both come
        // back as "custom", while "ortan" and an empty mode select the built-in values.
        QCOMPARE(defaults.Mode, QStringLiteral("custom"));
        QCOMPARE(defaults.Apn, QStringLiteral("internet.beeline.ru"));
        QCOMPARE(defaults.KeepAlive, QStringLiteral("60"));
        // Server addresses pass through the normalisation while loading, so the stored text
        // differs from the file.
        QCOMPARE(defaults.Server1, QStringLiteral("010.001.020.005"));
        QCOMPARE(defaults.Server2, QStringLiteral("192.168.001.005"));
        QCOMPARE(defaults.Login, QStringLiteral("user"));
        QCOMPARE(defaults.Password, QStringLiteral("secret"));
        QVERIFY(defaults.TcpPort.isEmpty()); // a missing value reads as empty
    }

    // Only an address of four numeric parts is changed, each part being padded to three digits.
    // There is no range check, so 300 stays 300, and any other text comes back as it was.
    void serverNormalisation_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("normalised");
        QTest::newRow("short parts padded") << "10.1.20.5" << "010.001.020.005";
        QTest::newRow("out-of-range part kept") << "10.1.20.300" << "010.001.020.300";
        QTest::newRow("mixed") << "192.168.1.5" << "192.168.001.005";
        QTest::newRow("already padded") << "010.001.020.005" << "010.001.020.005";
        QTest::newRow("host name kept") << "gprs.ortan.ru" << "gprs.ortan.ru";
        QTest::newRow("three parts kept") << "10.1.20" << "10.1.20";
        QTest::newRow("non-numeric part kept") << "10.1.x.5" << "10.1.x.5";
        QTest::newRow("empty") << "" << "";
    }
    void serverNormalisation()
    {
        QFETCH(QString, server);
        QFETCH(QString, normalised);
        QCOMPARE(NormaliseServer(server), normalised);
    }

    void organisationWideSettingsAreNoProfile()
    {
        // This suite has no init, so the test redirects the paths and creates the windows itself.
        // The folder is declared first and therefore outlives them.
        QTemporaryDir systemDir;
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, systemDir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, systemDir.path());
        {
            // With an organisation name alone, QSettings writes the organisation-wide file, which
            // it also uses as a fallback for every application of that organisation. The loader
            // must not accept values found that way. The inner block ends the object, which writes
            // the values to disk before the windows read them.
            QSettings organisation(QSettings::SystemScope, QStringLiteral("OrtanDesk"));
            organisation.setValue(QStringLiteral("Default"), QStringLiteral("custom"));
            organisation.setValue(QStringLiteral("APN"), QStringLiteral("FROM.ORG"));
        }
        CreateApplicationWindows();
        QCOMPARE(NetworkDefaults.Mode, QStringLiteral("ortan"));
        QCOMPARE(NetworkDefaults.Apn, QStringLiteral("ORTAN.DV"));
        DestroyApplicationWindows();
    }

    void mainWindowReadsTheSystemProfile()
    {
        QTemporaryDir systemDir;
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, systemDir.path());
        QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, systemDir.path());
        {
            // Organisation and application name together address the profile the window reads. The
            // object has to be gone before the windows are created, because its destructor flushes
            // the values to the file.
            QSettings profile(QSettings::SystemScope, QStringLiteral("OrtanDesk"), QStringLiteral("System"));
            profile.setValue(QStringLiteral("Default"), QStringLiteral("mts"));
            profile.setValue(QStringLiteral("APN"), QStringLiteral("internet.mts.ru"));
            profile.setValue(QStringLiteral("Server1"), QStringLiteral("10.1.20.5"));
        }
        CreateApplicationWindows();
        QCOMPARE(NetworkDefaults.Mode, QStringLiteral("custom"));
        QCOMPARE(NetworkDefaults.Apn, QStringLiteral("internet.mts.ru"));
        QCOMPARE(NetworkDefaults.Server1, QStringLiteral("010.001.020.005"));
        DestroyApplicationWindows();
    }
};

// Written out because QTEST_MAIN runs a single test class. qExec returns the number of failures;
// combining the results with OR keeps the exit status nonzero if either suite failed, but it is no
// longer a count: 1 and 1 give 1.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    int status = 0;
    {
        // The block destroys the suite, and its temporary folder with it, before the next one
        // starts.
        TestMainWindow test;
        status |= QTest::qExec(&test, argc, argv);
    }
    {
        TestNetworkDefaults test;
        status |= QTest::qExec(&test, argc, argv);
    }
    return status;
}

#include "tst_main_window.moc"
