#include "devices/common/frame_looks.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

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
        QVERIFY(caption->palette().color(QPalette::Disabled, QPalette::WindowText) != QColor(0, 125, 0));

        ShowChangedLook(caption, false);
        QVERIFY(!caption->font().bold());
        QCOMPARE(caption->palette().color(QPalette::Active, QPalette::WindowText), normal);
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
