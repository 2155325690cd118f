/*
 * Reads controls of different widget classes into key and text pairs for a save, and finds a
 * control's key again for a load. Values walks the table in its order and takes each state through
 * ControlText; Text and Checked go from the control through Key to the value in the source. The
 * table holds plain pointers, so the controls must still exist whenever it is used.
 */
#include "devices/common/network_keys.h"

#include "devices/common/mask_edit1.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace {
QString ControlText(const QWidget *control)
{
    if (const auto *box = qobject_cast<const QCheckBox *>(control))
        return TNetworkSettingsFile::BoolValue(box->isChecked());
    if (const auto *choice = qobject_cast<const QComboBox *>(control))
        return choice->currentIndex() >= 0 ? choice->currentText() : QString();
    if (const auto *spin = qobject_cast<const QAbstractSpinBox *>(control))
        return spin->text();
    // A masked edit's text with its layout, blanks where nothing was entered.
    if (const auto *masked = qobject_cast<const TMaskEdit1 *>(control))
        return masked->Text();
    const auto *edit = qobject_cast<const QLineEdit *>(control);
    Q_ASSERT(edit);
    return edit ? edit->text() : QString();
}
} // namespace

TNetworkKeys::TNetworkKeys(const QList<const char *> &names, const QList<QWidget *> &controls)
{
    Q_ASSERT(names.size() == controls.size());
    // Lists of unequal length are paired up to the shorter one where assertions are off: five
    // names and four controls give four keys.
    for (qsizetype i = 0; i < names.size() && i < controls.size(); ++i)
        FKeys << TKey{names.at(i), controls.at(i)};
}

QList<TNetworkSettingsFile::TValue> TNetworkKeys::Values() const
{
    QList<TNetworkSettingsFile::TValue> values;
    for (const TKey &key : FKeys)
        values << TNetworkSettingsFile::TValue{QLatin1String(key.Name), ControlText(key.Control)};
    return values;
}

// The control must be one of the table's, compared by address. There is no result for another one:
// the end of the loop counts as unreachable.
QString TNetworkKeys::Key(const QWidget *control) const
{
    for (const TKey &key : FKeys)
        if (key.Control == control)
            return QLatin1String(key.Name);
    Q_UNREACHABLE();
}

QString TNetworkKeys::Text(const TNetworkSettingsFile::TSource &source, const QWidget *control) const
{
    return source.Text(Key(control));
}

bool TNetworkKeys::Checked(const TNetworkSettingsFile::TSource &source, const QCheckBox *box) const
{
    return source.Bool(Key(box));
}
