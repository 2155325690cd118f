#pragma once

#include <QLineEdit>

// A masked edit that accepts incomplete input: leaving the field does not
// validate it, and a position left empty simply stays blank. Its Text()
// keeps the mask's literal characters and shows each empty position as a
// blank, so an untouched field with the mask "000.000.000.000" reads
// "   .   .   .   ". Set the mask with Qt's inputMask (optional digits "0"
// and "_" as the blank shown while editing, "000.000.000.000;_"); typed or
// pasted characters the mask does not take are dropped.
class TMaskEdit1 : public QLineEdit
{
    Q_OBJECT
public:
    explicit TMaskEdit1(QWidget *parent = nullptr);

    QString Text() const;
    // Takes a text in the same layout (blanks for empty positions) or the
    // characters alone, which fill the positions in order.
    void SetText(const QString &text);
    // Nothing entered in any position.
    bool IsBlank() const;

protected:
    void focusInEvent(QFocusEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // A click into the empty part of the field puts the cursor on its first
    // blank, where typing goes on, instead of past the blanks, where typing
    // would find no position left.
    void KeepCursorInReach();
    QChar BlankCharacter() const;
    int LiteralCount() const;
};
