/*
 * Each setter holds a QSignalBlocker while it assigns the value; on return the blocker restores
 * the earlier state, so a block set by the caller stays in force.
 */
#include "devices/common/silent_setters.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>

void SelectSilently(QComboBox *choice, int index)
{
    const QSignalBlocker blocker(choice);
    // With three items, index 3 or -5 becomes -1.
    choice->setCurrentIndex(index >= 0 && index < choice->count() ? index : -1);
}

void CheckSilently(QCheckBox *box, bool checked)
{
    const QSignalBlocker blocker(box);
    box->setChecked(checked);
}

void SetTextSilently(QLineEdit *edit, const QString &text)
{
    const QSignalBlocker blocker(edit);
    edit->setText(text);
}

void SetValueSilently(QSpinBox *spin, int value)
{
    const QSignalBlocker blocker(spin);
    spin->setValue(value);
}
