// The INI file and the save/load flow of network settings files, without a
// frame: what a file looks like after a save, what a load hands the frame,
// and what the user is told.
#include "devices/common/ini_file.h"
#include "devices/common/network_settings_file.h"
#include "support/scripted_user_dialogs.h"
#include "support/test_files.h"
#include "support/test_platform.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// The name without brackets, as TIniFile takes it; the expected file contents below spell out the
// header line "[Network setting T58]" themselves.
const QString kSection = QStringLiteral("Network setting T58");
} // namespace

// Lets the enum travel through a QVariant, as the data column of
// loadFlow_appliesTheSectionAndTellsTheUser needs. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(TNetworkSettingsFile::TLoadedCaption)

class TNetworkSettingsFileTest : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls this before each test function and again before each data row. The folder is
    // shared by them all, so the file a previous row saved is removed here; otherwise the exact
    // comparisons of file contents would see its keys.
    void init()
    {
        QVERIFY(FDir.isValid());
        FPath = FDir.filePath(QStringLiteral("net.ini"));
        QFile::remove(FPath);
    }

    void value_isWrittenAsTypedAndReadBackUnchanged_data()
    {
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << QStringLiteral("internet.mts.ru");
        QTest::newRow("commas stay one value") << QStringLiteral("a,b, c");
        QTest::newRow("quotes and backslashes") << QStringLiteral("\"pa\\ss\"");
        // On disk this is "Apn=k=v;x": the reader has to split at the first equals sign and must
        // not take the semicolon for the start of a comment.
        QTest::newRow("equals and semicolon") << QStringLiteral("k=v;x");
        QTest::newRow("cyrillic") << QStringLiteral("клиент");
        // Blanks around names are ignored (see
        // read_matchesNamesWithoutCaseAndBlanks_missingKeyIsEmpty), but those of a value belong to
        // it: two before and one after must come back.
        QTest::newRow("blanks around") << QStringLiteral("  padded ");
        // A null and an empty QString compare equal, so this row holds whichever of the two
        // ReadString returns.
        QTest::newRow("empty") << QString();
        QTest::newRow("looks like a section") << QStringLiteral("[x]");
        // Only the file's own mark at its very start is not part of a value.
        QTest::newRow("starts with a byte-order mark") << QStringLiteral("\uFEFF\uFEFFtt");
    }

    void value_isWrittenAsTypedAndReadBackUnchanged()
    {
        QFETCH(QString, value);
        {
            TIniFile file(FPath);
            file.WriteString(kSection, QStringLiteral("Apn"), value);
            file.UpdateFile();
        }
        // A new file is UTF-8 without a byte-order mark: "клиент" takes 12 bytes after the equals
        // sign, two for each letter.
        QCOMPARE(ReadText(FPath), "[Network setting T58]\nApn=" + value.toUtf8() + "\n");
        // A second object has to parse what is on disk, so the check cannot pass on a value that
        // the first one still holds in memory.
        TIniFile again(FPath);
        QCOMPARE(again.ReadString(kSection, QStringLiteral("Apn")), value);
    }

    void save_keepsOtherSectionsKeysAndCommentsInPlace()
    {
        // The bytes FF FE are not valid UTF-8. Decoding the whole file to text and encoding it
        // again would replace them, so lines that are not written to must pass through as bytes.
        WriteAll(FPath, "; made by hand\r\n"
                        "[Other]\r\nApn=other\r\n\r\n"
                        "[Network setting T58]\r\nApn=old\r\nMine=keep\r\n\r\n"
                        "[Tail]\r\nx=\xff\xfe raw\r\n");
        TIniFile file(FPath);
        // [Other] has an Apn too and comes first in the file; only the one inside the named
        // section may change.
        file.WriteString(kSection, QStringLiteral("Apn"), QStringLiteral("new"));
        // The section has no Login yet. The new line goes after its last key, "Mine=keep", and
        // before the blank line that separates it from [Tail], not to the end of the file.
        file.WriteString(kSection, QStringLiteral("Login"), QStringLiteral("user"));
        file.UpdateFile();
        // The line breaks of the file are kept, and so are bytes that are
        // not text at all.
        QCOMPARE(ReadAll(FPath), QByteArray("; made by hand\r\n"
                                            "[Other]\r\nApn=other\r\n\r\n"
                                            "[Network setting T58]\r\nApn=new\r\nMine=keep\r\n"
                                            "Login=user\r\n\r\n"
                                            "[Tail]\r\nx=\xff\xfe raw\r\n"));
    }

    void read_matchesNamesWithoutCaseAndBlanks_missingKeyIsEmpty()
    {
        WriteAll(FPath, "\xEF\xBB\xBF[ network SETTING t58 ]\n  apn =x\n; Login=commented\nSMS=10\nSIM=true\n");
        TIniFile file(FPath);
        QVERIFY(file.SectionExists(kSection));
        QCOMPARE(file.ReadString(kSection, QStringLiteral("Apn")), QStringLiteral("x"));
        // Login occurs only behind a semicolon, so it counts as missing.
        QCOMPARE(file.ReadString(kSection, QStringLiteral("Login")), QString());
        // Flags are read from digits: "10" is true, while the word "true" and a missing key are
        // both false. BoolValue writes 1 and 0 to match.
        QVERIFY(file.ReadBool(kSection, QStringLiteral("SMS")));
        QVERIFY(!file.ReadBool(kSection, QStringLiteral("SIM")));
        QVERIFY(!file.ReadBool(kSection, QStringLiteral("Monitor")));
        QVERIFY(!file.SectionExists(QStringLiteral("Network setting XB64")));
    }

    void openAndWrite_failuresAreRaisedAndLeaveTheFileAlone()
    {
        // A folder cannot be read as a file.
        QVERIFY_THROWS_EXCEPTION(TSettingsFileFailure, TIniFile(FDir.path()));
        // Nor can something far too large to be a settings file.
        const QString big = FDir.filePath(QStringLiteral("big.ini"));
        WriteAll(big, QByteArray(TIniFile::MaxFileSize + 1, 'x'));
        // Braces are needed here: as a statement, TIniFile(big) would declare a variable named big
        // instead of opening the file.
        QVERIFY_THROWS_EXCEPTION(TSettingsFileFailure, TIniFile{big});
        // A line break would split the value and corrupt the file.
        TIniFile file(FPath);
        // The refusal comes from WriteString itself, before UpdateFile has anything to write.
        QVERIFY_THROWS_EXCEPTION(TSettingsFileFailure,
                                 file.WriteString(kSection, QStringLiteral("Apn"), QStringLiteral("a\nb")));
        // A file in a folder that does not exist cannot be written.
        TIniFile nowhere(FDir.filePath(QStringLiteral("missing/net.ini")));
        // Neither opening a missing file nor setting a value in it may throw, as both stand
        // outside the macro. The missing folder shows only when UpdateFile goes to the disk.
        nowhere.WriteString(kSection, QStringLiteral("Apn"), QStringLiteral("x"));
        QVERIFY_THROWS_EXCEPTION(TSettingsFileFailure, nowhere.UpdateFile());
    }

    void saveFlow_writesInOrderAndTellsTheUser()
    {
        TScriptedUserDialogs dialogs;
        // No file answer is queued yet, which the scripted dialogs treat as the user cancelling.
        TNetworkSettingsFile flow(kSection, dialogs);
        // Cancelled: nothing happens.
        QCOMPARE(flow.Save({{QStringLiteral("Apn"), QStringLiteral("a")}}),
                 TNetworkSettingsFile::TOutcome::Cancelled);
        QVERIFY(!QFile::exists(FPath));
        QVERIFY(dialogs.Messages.isEmpty());

        dialogs.FileAnswers << FPath;
        // The pairs are written in the order given, which the exact comparison below relies on.
        QCOMPARE(flow.Save({{QStringLiteral("Apn"), QStringLiteral("a")},
                            {QStringLiteral("SMS"), TNetworkSettingsFile::BoolValue(true)},
                            {QStringLiteral("SIM"), TNetworkSettingsFile::BoolValue(false)}}),
                 TNetworkSettingsFile::TOutcome::Done);
        QCOMPARE(ReadText(FPath), QByteArray("[Network setting T58]\nApn=a\nSMS=1\nSIM=0\n"));
        // The cancelled dialog is recorded as well, hence two, though only the second save leaves
        // a message.
        QVERIFY(dialogs.FileDialogs
                == (QList<TFileDialogKind>{TFileDialogKind::Save, TFileDialogKind::Save}));
        QCOMPARE(dialogs.Messages.size(), 1);
        QCOMPARE(dialogs.Messages.at(0).Caption, QStringLiteral("Информация"));
        QCOMPARE(dialogs.Messages.at(0).Text, QStringLiteral("Настройки успешно сохранены!"));
    }

    // A settings file holds the passwords and PINs as typed: the window's
    // save makes it its owner's alone, and over an existing file keeps what
    // is stricter and takes away what is beyond its owner's.
    void saveFlow_fileIsItsOwnersAlone_data()
    {
        QTest::addColumn<int>("before"); // -1: no file yet
        QTest::newRow("new file") << -1;
        QTest::newRow("readable by all") << 0644;
        QTest::newRow("group may read and write") << 0660;
        QTest::newRow("owner's already") << 0600;
    }
    // Each row must end with access for the owner only: 0644 loses the read bits of group and
    // others, 0660 loses the group's read and write, and 0600 stays as it is.
    void saveFlow_fileIsItsOwnersAlone()
    {
        QFETCH(int, before);
        if (before >= 0) {
            QFile file(FPath);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("[Other]\nKey=1\n");
            file.close();
            // The mode of a newly created file depends on the umask of the process, so it is set
            // explicitly once the file exists.
            QVERIFY(SetUnixMode(FPath, before));
        }
        TScriptedUserDialogs dialogs;
        TNetworkSettingsFile flow(kSection, dialogs);
        QCOMPARE(flow.SaveTo(FPath, {{QStringLiteral("Password"), QStringLiteral("Pw-5k")}}),
                 TNetworkSettingsFile::TOutcome::Done);
        QVERIFY(OwnerAloneMayUse(FPath));
        // Only a part is looked for, because the rows with an existing file also hold its [Other]
        // section.
        QVERIFY(ReadAll(FPath).contains("Password=Pw-5k"));
    }

    void saveFlow_unwritableOrUnreadableFile_showsTheError()
    {
        TScriptedUserDialogs dialogs;
        TNetworkSettingsFile flow(kSection, dialogs);
        // SaveTo gets its path directly, so no file answer is queued. The two calls cover
        // different obstacles: a folder that does not exist, then a path that is itself a folder.
        QCOMPARE(flow.SaveTo(FDir.filePath(QStringLiteral("missing/net.ini")),
                             {{QStringLiteral("Apn"), QStringLiteral("a")}}),
                 TNetworkSettingsFile::TOutcome::Failed);
        QCOMPARE(flow.SaveTo(FDir.path(), {{QStringLiteral("Apn"), QStringLiteral("a")}}),
                 TNetworkSettingsFile::TOutcome::Failed);
        QCOMPARE(dialogs.Messages.size(), 2);
        for (const auto &message : dialogs.Messages) {
            QCOMPARE(message.Kind, TMessageKind::Error);
            QCOMPARE(message.Caption, QStringLiteral("Ошибка"));
            QVERIFY(!message.Text.isEmpty());
        }
        // The system's reason in the program's words: after the path, no
        // English ("No such file or directory", "Path not found.").
        const QString reason = dialogs.Messages.at(0).Text.section(QStringLiteral(": "), -1);
        // The reason is what follows the last ": ". If the text had no such separator, section()
        // would return all of it, and the Latin letters of the path "missing/net.ini" would fail
        // the check.
        QVERIFY2(!reason.isEmpty() && !reason.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))),
                 qPrintable(dialogs.Messages.at(0).Text));
    }

    void loadFlow_fileWithoutTheSection_warnsAndAppliesNothing_data()
    {
        QTest::addColumn<QByteArray>("content");
        // The rows "absent" and "empty" have the same content, so a column of its own tells
        // whether the file is created.
        QTest::addColumn<bool>("exists");
        QTest::newRow("absent") << QByteArray() << false;
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("other section") << QByteArray("[Network setting XB64]\nApn=x\n") << true;
        // The length is passed because the data begins with a zero byte, where a plain C string
        // would end and leave the array empty.
        QTest::newRow("not ini at all") << QByteArray("\x00\x01\x02PNG\x89\n\r\n[unterminated", 21) << true;
    }

    void loadFlow_fileWithoutTheSection_warnsAndAppliesNothing()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, exists);
        if (exists)
            WriteAll(FPath, content);
        TScriptedUserDialogs dialogs;
        dialogs.FileAnswers << FPath;
        bool applied = false;
        QCOMPARE(TNetworkSettingsFile(kSection, dialogs).Load([&](const auto &) { applied = true; }),
                 TNetworkSettingsFile::TOutcome::NoSettings);
        // Missing keys read as empty, so calling the function without a section would hand over
        // empty values in place of the current settings.
        QVERIFY(!applied);
        QVERIFY(dialogs.FileDialogs == QList<TFileDialogKind>{TFileDialogKind::Open});
        QCOMPARE(dialogs.Messages.size(), 1);
        QCOMPARE(dialogs.Messages.at(0).Caption, QStringLiteral("Внимание"));
        QCOMPARE(dialogs.Messages.at(0).Text,
                 QStringLiteral("В файле конфигурации не обнаружены настройки"));
    }

    void loadFlow_appliesTheSectionAndTellsTheUser_data()
    {
        QTest::addColumn<TNetworkSettingsFile::TLoadedCaption>("loadedCaption");
        QTest::addColumn<QString>("caption");
        QTest::newRow("information") << TNetworkSettingsFile::TLoadedCaption::Information << "Информация";
        QTest::newRow("no caption") << TNetworkSettingsFile::TLoadedCaption::None << "";
    }

    void loadFlow_appliesTheSectionAndTellsTheUser()
    {
        QFETCH(TNetworkSettingsFile::TLoadedCaption, loadedCaption);
        QFETCH(QString, caption);
        const QString section = QStringLiteral("Network setting XB64");
        // Apn stands only in the T58 section. Asking for it while XB64 is loaded must give an
        // empty string, not "other" from the neighbouring section.
        WriteAll(FPath, "[Network setting T58]\nApn=other\n[Network setting XB64]\nMode=ROUTER\n");
        TScriptedUserDialogs dialogs;
        dialogs.FileAnswers << FPath;
        QStringList applied;
        const auto outcome = TNetworkSettingsFile(section, dialogs, loadedCaption).Load([&](const auto &source) {
            applied << source.String(QStringLiteral("Mode")) << source.String(QStringLiteral("Apn"));
        });
        QCOMPARE(outcome, TNetworkSettingsFile::TOutcome::Done);
        QCOMPARE(applied, (QStringList{"ROUTER", ""}));
        QCOMPARE(dialogs.Messages.size(), 1);
        // The caption choice affects the caption alone: the message without one is still of the
        // information kind.
        QCOMPARE(dialogs.Messages.at(0).Kind, TMessageKind::Information);
        QCOMPARE(dialogs.Messages.at(0).Caption, caption);
        QCOMPARE(dialogs.Messages.at(0).Text, QStringLiteral("Настройки успешно загружены!"));
    }

    // The function passed to LoadFrom may throw TSettingsFileFailure: it is caught there, its text
    // becomes the message and the outcome is Failed. Nothing is rolled back.
    void loadFlow_failurePartWay_keepsEarlierKeysAndShowsTheFailure()
    {
        WriteAll(FPath, "[Network setting T58]\nApn=a\nTimeout=3O\nLogin=u\n");
        TScriptedUserDialogs dialogs;
        QStringList applied;
        const auto outcome = TNetworkSettingsFile(kSection, dialogs).LoadFrom(FPath, [&](const auto &source) {
            // Apn is applied as "a", then Timeout holds "3O" with a letter O and throws, so Login
            // is never reached and the list keeps one entry.
            for (const char *key : {"Apn", "Timeout", "Login"}) {
                const QString value = source.String(QLatin1String(key));
                if (value == QLatin1String("3O"))
                    throw TSettingsFileFailure(QStringLiteral("bad 3O"));
                applied << value;
            }
        });
        QCOMPARE(outcome, TNetworkSettingsFile::TOutcome::Failed);
        QCOMPARE(applied, QStringList{QStringLiteral("a")});
        QCOMPARE(dialogs.Messages.size(), 1);
        QCOMPARE(dialogs.Messages.at(0).Caption, QStringLiteral("Ошибка"));
        QCOMPARE(dialogs.Messages.at(0).Text, QStringLiteral("bad 3O"));
    }

    void loadFlow_unreadableFile_showsTheErrorAndAppliesNothing()
    {
        TScriptedUserDialogs dialogs;
        bool applied = false;
        // A path that cannot be read gives Failed with an error, unlike an absent file, which
        // gives NoSettings with a warning.
        QCOMPARE(TNetworkSettingsFile(kSection, dialogs).LoadFrom(FDir.path(), [&](const auto &) { applied = true; }),
                 TNetworkSettingsFile::TOutcome::Failed);
        QVERIFY(!applied);
        QCOMPARE(dialogs.Messages.size(), 1);
        QCOMPARE(dialogs.Messages.at(0).Caption, QStringLiteral("Ошибка"));
    }

private:
    // Lives as long as the test object and deletes the folder with everything in it when
    // destroyed.
    QTemporaryDir FDir;
    QString FPath;
};

// The Q_OBJECT class is defined in this .cpp, so the code moc generates for it has to be included
// below, after the class.
QTEST_MAIN(TNetworkSettingsFileTest)
#include "tst_network_settings_file.moc"
