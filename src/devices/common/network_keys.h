#pragma once

#include "devices/common/network_settings_file.h"

#include <QList>
#include <initializer_list>

class QCheckBox;
class QWidget;


// A frame's keys of its network settings section, each with the control
// whose state it holds, in the order a save writes them. One table serves
// the save and the load, so a key is read back under the name it was
// written with.
class TNetworkKeys
{
public:
    // The control is an edit (its text; a masked edit's with its layout), a
    // choice (the selected item's text, empty without a selection), a spin
    // box (its text) or a check box ("1" or "0").
    struct TKey
    {
        const char *Name;
        QWidget *Control;
    };

    TNetworkKeys() = default;
    TNetworkKeys(std::initializer_list<TKey> keys) : FKeys(keys) {}
    // A family's key table (the names in the order a save writes them, kept
    // where the rules without widgets can use it too) and the control of each.
    TNetworkKeys(const QList<const char *> &names, const QList<QWidget *> &controls);

    // What a save writes.
    QList<TNetworkSettingsFile::TValue> Values() const;

    // The text a load found under `control`'s key (TSource::Text).
    QString Text(const TNetworkSettingsFile::TSource &source, const QWidget *control) const;
    // The state a load found under `box`'s key.
    bool Checked(const TNetworkSettingsFile::TSource &source, const QCheckBox *box) const;

private:
    QString Key(const QWidget *control) const;

    QList<TKey> FKeys;
};
