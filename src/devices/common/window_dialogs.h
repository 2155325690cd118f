#pragma once

#include "devices/common/user_dialogs.h"

class QFileDialog;
class QWidget;

// One of the window's two file dialogs over `parent`, as it is shown:
// OpenDialog1 or SaveDialog1 with its title, filter and suffix, opening in
// `folder`. The caller owns it.
QFileDialog *NewFileDialog(TFileDialogKind kind, QWidget *parent, const QString &folder);

// A window's dialogs: message boxes over `parent` and the window's own two
// file dialogs, unless a replacement answers them instead (a run without a
// user). A file dialog is built for each showing and goes with it: a
// hidden one would keep a model of its folder, with a watcher and threads
// that redo the listing at every change there.
class TWindowDialogs : public TUserDialogs
{
public:
    explicit TWindowDialogs(QWidget *parent) : FParent(parent) {}

    QString ChooseSaveFile(const QString &title, const QString &filter,
                           const QString &defaultSuffix) override;

    void ShowMessage(TMessageKind kind, const QString &caption, const QString &text) override;
    QString ChooseFile(TFileDialogKind kind) override;
    bool Ask(const QString &caption, const QString &text) override;

    // `replacement` (not owned) answers from now on; nullptr restores the
    // real dialogs.
    void SetReplacement(TUserDialogs *replacement) { FReplacement = replacement; }

private:
    QWidget *FParent;
    TUserDialogs *FReplacement = nullptr;
};
