// The setup guide: its pages and the instructions they show.

#include "help/help_settings_unit.h"

#include <QPlainTextEdit>
#include <QTabWidget>
#include <QTest>

// Each test builds its own TfHelpSet, never shows it, and reaches the widgets by object name, so a
// renamed page or memo fails here even when its text is unchanged.
class HelpSetTest : public QObject
{
    Q_OBJECT

private slots:
    void opensOnT58LitePage();
    void pagesShowTheirInstructions_data();
    void pagesShowTheirInstructions();
    void liteGuideMatchesT58Guide();
};

void HelpSetTest::opensOnT58LitePage()
{
    TfHelpSet window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Спавка: порядок настройки устройств"));
    auto *pages = window.findChild<QTabWidget *>(QStringLiteral("PageControl1"));
    // QVERIFY leaves the test function when it fails, so a null pages pointer is not dereferenced
    // below.
    QVERIFY(pages);
    QCOMPARE(pages->count(), 3);
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("tsT58Lite"));
    QCOMPARE(pages->tabText(0), QStringLiteral("Настройка T47/Enfora1318"));
    QCOMPARE(pages->tabText(1), QStringLiteral("Настройка Т58"));
    QCOMPARE(pages->tabText(2), QStringLiteral("Настройка Т58Lite"));
}

void HelpSetTest::pagesShowTheirInstructions_data()
{
    QTest::addColumn<QString>("memo");
    QTest::addColumn<QString>("firstLine");
    QTest::addColumn<int>("lines");
    QTest::addColumn<QStringList>("buttons");

    // A row holds the memo's object name, its exact first line, its exact line count and captions
    // that may stand anywhere in the text. The captions include their quotation marks.
    QTest::newRow("T47") << "mSetT47" << "1) Выключите модем и вытащите из него Sim-карту." << 35
                         << QStringList{"\"Определить\"", "\"Стереть\"", "\"Настроить\"",
                                        "\"Проверка сигнала\"", "\"Расширенные настройки\"",
                                        "\"Скорости обмена приборов учета\""};
    QTest::newRow("T58") << "mSetT58" << "1) Выключите модем." << 21
                         << QStringList{"\"Определение настроек\"", "\"Запись настроек\"",
                                        "\"Расширенные настройки\"",
                                        "\"Скорости обмена приборов учета\""};
}

void HelpSetTest::pagesShowTheirInstructions()
{
    QFETCH(QString, memo);
    QFETCH(QString, firstLine);
    QFETCH(int, lines);
    QFETCH(QStringList, buttons);

    TfHelpSet window;
    auto *edit = window.findChild<QPlainTextEdit *>(memo);
    QVERIFY(edit);
    QVERIFY(edit->isReadOnly());
    QCOMPARE(edit->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // The split keeps empty parts, so blank lines and a trailing line break count too: "a\nb\n"
    // would give 3 lines.
    const QStringList text = edit->toPlainText().split(QLatin1Char('\n'));
    QCOMPARE(text.first(), firstLine);
    QCOMPARE(text.size(), lines);
    for (const QString &button : buttons)
        QVERIFY2(edit->toPlainText().contains(button), qPrintable(button));
}

void HelpSetTest::liteGuideMatchesT58Guide()
{
    TfHelpSet window;
    const auto text = [&window](const char *AName) {
        return window.findChild<QPlainTextEdit *>(QLatin1String(AName))->toPlainText();
    };
    // The Lite memo has no data row of its own. Being equal to the T58 memo is what extends that
    // row's checks to it, so an edit to one text has to be made in both.
    QCOMPARE(text("mSetT58Lite"), text("mSetT58"));
}

QTEST_MAIN(HelpSetTest)
#include "tst_help_set.moc"
