// The program speaks Russian in Qt's own dialogs too, and its frames are
// drawn in the design's face or one with the same metrics, whatever the
// system's locale and fonts.
#include "app/application.h"
#include "app/main.h"
#include "devices/common/window_dialogs.h"
#include "devices/t58/frame_t58.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLibraryInfo>
#include <QPushButton>
#include <QTest>

#include <memory>

class TestLanguageAndFonts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Language and fonts are set before the windows are created, so that the frames are built
        // with both in place.
        SetUpLanguageAndFonts();
        CreateApplicationWindows();
    }
    void cleanupTestCase() { DestroyApplicationWindows(); }

    void fileDialogsSpeakRussian_data()
    {
        QTest::addColumn<bool>("save");
        QTest::addColumn<QString>("accept");
        QTest::newRow("load network settings") << false << QStringLiteral("&Открыть");
        QTest::newRow("save network settings") << true << QStringLiteral("&Сохранить");
    }
    void fileDialogsSpeakRussian()
    {
        QFETCH(bool, save);
        QFETCH(QString, accept);
        // Without Qt's own Russian catalogue the buttons cannot be translated, so the test is
        // skipped rather than failed.
        if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath)
                           + QStringLiteral("/qtbase_ru.qm")))
            QSKIP("Qt's Russian translations (package qt6-translations-l10n) are not installed");
        // The dialog as the window builds it for a showing.
        const std::unique_ptr<QFileDialog> dialog(
            NewFileDialog(save ? TFileDialogKind::Save : TFileDialogKind::Open, Form1, QDir::homePath()));
        // A native dialog would have no Qt button box to search, so Qt's own dialog is requested
        // before it is shown.
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        // Shows the dialog and returns at once; exec() would wait for a user.
        dialog->open();
        auto *buttons = dialog->findChild<QDialogButtonBox *>();
        QVERIFY(buttons);
        // The accept button's role follows the dialog's mode, Save or Open. The "&" in the
        // expected text marks the keyboard shortcut.
        const QPushButton *acceptButton = buttons->button(save ? QDialogButtonBox::Save
                                                               : QDialogButtonBox::Open);
        QVERIFY(acceptButton);
        QCOMPARE(acceptButton->text(), accept);
        QCOMPARE(buttons->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Отмена"));
        dialog->reject();
    }

    void framesUseTheDesignsMetrics()
    {
        const QStringList sameMetrics = {QStringLiteral("Times New Roman"),
                                         QStringLiteral("Liberation Serif"), QStringLiteral("Tinos")};
        // One of the three families is enough, since each has the metrics the layout needs.
        bool installed = false;
        for (const QString &family : sameMetrics)
            installed = installed || QFontDatabase::hasFamily(family);
        if (!installed)
            QSKIP("neither Times New Roman nor a face with its metrics (package fonts-liberation2) "
                  "is installed");
        const auto *caption = Form1->FrameOf<TFrameT58>()->findChild<QLabel *>(QStringLiteral("lApnT58"));
        QVERIFY(caption);
        // font() gives the family asked for, while QFontInfo gives the face really used. With only
        // Liberation Serif installed, this line still sees Times New Roman and the next check sees
        // Liberation Serif.
        QCOMPARE(caption->font().family(), QStringLiteral("Times New Roman"));
        QVERIFY2(sameMetrics.contains(QFontInfo(caption->font()).family()),
                 qPrintable(QFontInfo(caption->font()).family()));
    }
};

QTEST_MAIN(TestLanguageAndFonts)
#include "tst_language_and_fonts.moc"
