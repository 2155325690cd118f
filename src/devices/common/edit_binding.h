#pragma once

#include "devices/common/frame_looks.h"
#include "link/setting_rules.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>

// The bindings of a settings frame's entries to the family's records, and
// their evaluations, which every frame runs after each change of an entry.

// A text edit of a settings frame with what it stands for: its caption, its
// field in the family's settings records, its flag in the family's change
// set and, where it has a rule, its flag in the family's error set.
template <class TSettings, class TChanges, class TErrors>
struct TEditBinding
{
    QLineEdit *Edit;
    QLabel *Caption;
    QString TSettings::*Field;
    bool TChanges::*Changed;
    bool TErrors::*Error; // nullptr: no rule
    TEditRule Rule = EditRule::None;
};

// Compares the edit's text with the value read (exactly): a difference
// marks the caption, sets the change flag and keeps the text as pending,
// otherwise all three are cleared. A changed text is then judged by the
// rule, which marks the edit and sets the error flag. A text the rule needs
// as a number and that is none stops the evaluation before that; the caller
// tells the user.
template <class TSettings, class TChanges, class TErrors>
TEvaluation EvaluateEdit(const TEditBinding<TSettings, TChanges, TErrors> &binding,
                         const TSettings &read, TSettings &pending, TChanges &changes,
                         TErrors &errors)
{
    const TEditVerdict verdict = EditVerdict(binding.Edit->text(), read.*binding.Field, binding.Rule);
    ShowChangedLook(binding.Caption, verdict.Changed);
    changes.*binding.Changed = verdict.Changed;
    pending.*binding.Field = verdict.Pending;
    if (!binding.Error)
        return TEvaluation::Done();
    ShowInvalidLook(binding.Edit, verdict.Check.Invalid);
    errors.*binding.Error = verdict.Check.Invalid;
    return verdict.Check.Evaluation;
}

// A PIN's check box and edit with what they stand for: the state the device
// reported in the read record, the PIN to write in the pending record, and
// whether switching on a PIN whose state is "UNKNOWN" is a change.
template <class TSettings, class TChanges, class TErrors>
struct TPinBinding
{
    QCheckBox *Box;
    QLineEdit *Edit;
    QLabel *Caption;
    QString TSettings::*State;
    QString TSettings::*Pin;
    bool UnknownCounts;
    bool TChanges::*Changed;
    bool TErrors::*Error;
};

// Marks the caption, sets the change flag and keeps the pending PIN after
// PinVerdict, then marks the edit and sets the error flag.
template <class TSettings, class TChanges, class TErrors>
void EvaluatePin(const TPinBinding<TSettings, TChanges, TErrors> &pin, const TSettings &read,
                 TSettings &pending, TChanges &changes, TErrors &errors)
{
    const TPinVerdict verdict =
        PinVerdict(pin.Box->isChecked(), pin.Edit->text(), read.*pin.State, pin.UnknownCounts);
    ShowChangedLook(pin.Caption, verdict.Changed);
    changes.*pin.Changed = verdict.Changed;
    pending.*pin.Pin = verdict.Pending;
    ShowInvalidLook(pin.Edit, verdict.Invalid);
    errors.*pin.Error = verdict.Invalid;
}
