/*
 * Checks two helpers that mark controls on a settings panel: one turns a changed caption bold and
 * dark green, the other paints an invalid entry white on red. Both take a control and a flag, and
 * clearing the flag must bring the former look back. The layout test builds a small row in which
 * any growth of the caption would push the edit aside, then compares widget geometries before,
 * during and after the mark.
 */
#include "devices/common/frame_looks.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {
// A row of a settings panel of fixed width: an edit that takes what room is
// left, its caption beside it.
struct TPanelRow
{
    QWidget Panel;
    // Both children are owned by Panel, which is declared above them because it must exist when
    // these initialisers run.
    QLineEdit *Edit = new QLineEdit(&Panel);
    QLabel *Caption = new QLabel(&Panel);

    explicit TPanelRow(const QString &text)
    {
        auto *row = new QHBoxLayout(&Panel);
        // Only the edit has a stretch factor, so the caption gets the width it asks for and the
        // edit the remainder of the 420 pixels. A caption that grew in bold would therefore show
        // up in both rectangles.
        row->addWidget(Edit, 1);
        row->addWidget(Caption);
        Caption->setText(text);
        Caption->setFont(QFont(QStringLiteral("Times New Roman"), 10));
        Panel.setFixedWidth(420);
    }
    // Where everything stands once the layout has settled.
    QList<QRect> Geometries()
    {
        // A change of font or text only posts a layout request. Delivering it here makes the
        // rectangles returned below current rather than those of the previous layout.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::processEvents();
        return {Edit->geometry(), Caption->geometry()};
    }
};
} // namespace

// The change and error marks every settings frame shows.
class TestFrameLooks : public QObject
{
    Q_OBJECT

private slots:
    void changedCaptionIsBoldDarkGreenButGreysOutWhenDisabled()
    {
        QWidget panel;
        auto *caption = new QLabel(QStringLiteral("APN"), &panel);
        const QColor normal = caption->palette().color(QPalette::Active, QPalette::WindowText);

        ShowChangedLook(caption, true);
        QVERIFY(caption->font().bold());
        QCOMPARE(caption->palette().color(QPalette::Active, QPalette::WindowText), QColor(0, 125, 0));
        QCOMPARE(caption->palette().color(QPalette::Inactive, QPalette::WindowText), QColor(0, 125, 0));
        // The disabled colour group must not take the green, or a greyed-out caption would look
        // active.
        QVERIFY(caption->palette().color(QPalette::Disabled, QPalette::WindowText) != QColor(0, 125, 0));

        ShowChangedLook(caption, false);
        QVERIFY(!caption->font().bold());
        QCOMPARE(caption->palette().color(QPalette::Active, QPalette::WindowText), normal);
    }

    void markingAChangeMovesNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("laterText"); // set while the panel is hidden; empty: none
        QTest::addColumn<bool>("markedFirst");  // the first look shown is the mark
        QTest::newRow("caption") << QStringLiteral("Время отправки сигнала Keepalive, с") << QString()
                                 << false;
        QTest::newRow("marked before it was ever unmarked")
            << QStringLiteral("APN (имя точки доступа)") << QString() << true;
        QTest::newRow("caption that gets a longer text")
            << QStringLiteral("Настройки порта:") << QStringLiteral("Настройки порта RS232:") << false;
        QTest::newRow("caption that gets a shorter text")
            << QStringLiteral("Настройки 1-го порта:") << QStringLiteral("Порт:") << false;
    }
    void markingAChangeMovesNothing()
    {
        QFETCH(QString, text);
        QFETCH(QString, laterText);
        QFETCH(bool, markedFirst);
        TPanelRow row(text);
        if (markedFirst) {
            // Here the helper meets the caption for the first time with the mark on, so whatever
            // room it keeps has to come out the same as when the plain look is shown first.
            ShowChangedLook(row.Caption, true);
            ShowChangedLook(row.Caption, false);
        } else {
            ShowChangedLook(row.Caption, false);
        }
        row.Panel.show();
        row.Geometries();
        if (!laterText.isEmpty()) {
            // The text changes while the panel is hidden, so room kept for the earlier text must
            // be worked out again, for a longer caption as well as a shorter one.
            row.Panel.hide();
            row.Caption->setText(laterText);
            row.Panel.show();
        }
        // The reference is taken after the text change, so the comparisons below see the effect of
        // the mark alone.
        const QList<QRect> unmarked = row.Geometries();
        ShowChangedLook(row.Caption, true);
        QCOMPARE(row.Geometries(), unmarked);
        ShowChangedLook(row.Caption, false);
        QCOMPARE(row.Geometries(), unmarked);
        // The reserve is no more than the bold face needs.
        QFont bold = row.Caption->font();
        bold.setBold(true);
        // At most 7 pixels may be left beside the bold text. The caption is unmarked at this
        // point, hence the bold copy of its font for measuring.
        QVERIFY(row.Caption->width() - QFontMetrics(bold).horizontalAdvance(row.Caption->text()) < 8);
    }

    void invalidEntryIsWhiteOnLightRedUntilMended()
    {
        QLineEdit edit;
        const QPalette normal = edit.palette();
        ShowInvalidLook(&edit, true);
        QCOMPARE(edit.palette().color(QPalette::Base), QColor(255, 62, 62));
        QCOMPARE(edit.palette().color(QPalette::Text), QColor(Qt::white));
        ShowInvalidLook(&edit, false);
        QCOMPARE(edit.palette().color(QPalette::Base), normal.color(QPalette::Base));
        QCOMPARE(edit.palette().color(QPalette::Text), normal.color(QPalette::Text));

        // A drop-down list shows the mark on its face and in its open list.
        QComboBox choice;
        const QPalette plain = choice.palette();
        ShowInvalidLook(&choice, true);
        // Both roles must carry the red, and likewise both text roles the white below, since the
        // closed box and its open list may draw with different ones.
        for (const QPalette::ColorRole role : {QPalette::Base, QPalette::Button})
            QCOMPARE(choice.palette().color(role), QColor(255, 62, 62));
        for (const QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText})
            QCOMPARE(choice.palette().color(role), QColor(Qt::white));
        ShowInvalidLook(&choice, false);
        QCOMPARE(choice.palette().color(QPalette::Button), plain.color(QPalette::Button));
        QCOMPARE(choice.palette().color(QPalette::ButtonText), plain.color(QPalette::ButtonText));
    }
};

QTEST_MAIN(TestFrameLooks)
#include "tst_frame_looks.moc"
