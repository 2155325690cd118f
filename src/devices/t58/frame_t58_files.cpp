// The T58 frame's network settings files: what a save writes, and how a
// load applies a file to the controls the connected model has.
#include "devices/t58/frame_t58.h"
#include "ui_frame_t58.h"

#include "devices/common/ini_file.h"
#include "devices/common/network_file_picture.h"
#include "devices/common/silent_setters.h"

void TFrameT58::Image1Click()
{
    FPicture->Popup();
}

void TFrameT58::miSaveNetworkSetT58Click()
{
    FNetworkFile.Save(FNetworkKeys.Values());
}

void TFrameT58::miLoadNetworkSetT58Click()
{
    FNetworkFile.Load([this](const TNetworkSettingsFile::TSource &source) { ApplyNetworkFile(source); });
}

void TFrameT58::miPrevNetworkSetT58Click()
{
    ShowReadSettings();
}

// The mode goes first: it enables the controls of that mode, and only
// enabled controls take their values. A value that is no number where one
// is needed ends the load there; the values applied before it stay.
void TFrameT58::ApplyNetworkFile(const TNetworkSettingsFile::TSource &source)
{
    const auto require = [](const TEvaluation &evaluation) {
        if (!evaluation.Ok())
            throw TSettingsFileFailure(evaluation.FailureText());
    };
    const auto text = [this, &source](const QWidget *control) { return FNetworkKeys.Text(source, control); };
    // The item whose text is the value exactly; -1 when there is none.
    const auto item = [text](const QComboBox *choice) {
        return choice->findText(text(choice), Qt::MatchExactly | Qt::MatchCaseSensitive);
    };

    if (IsOn(ui->cbDevmodeT58)) {
        const int mode = item(ui->cbDevmodeT58);
        if (mode >= 0) {
            SelectSilently(ui->cbDevmodeT58, mode);
            require(EvaluateDevmode());
        }
    }
    for (QLineEdit *edit : {ui->eApnT58, ui->eTCPportT58, ui->eServer1T58, ui->ePasswordT58,
                            ui->eLoginT58, ui->eKeepaliveT58, ui->eCTimeountT58, ui->eInittimeT58,
                            ui->eWpwrupT58, ui->ePwrdntimeT58}) {
        if (!IsOn(edit))
            continue;
        SetTextSilently(edit, text(edit));
        require(EvaluateEdit(Binding(edit)));
    }
    if (IsOn(ui->cbActiveportT58)) {
        SelectSilently(ui->cbActiveportT58, item(ui->cbActiveportT58));
        require(EvaluateActiveport());
    }
    for (const TPinBindingT58 *pin : {&FSmsPin, &FSimPin}) {
        if (!IsOn(pin->Box))
            continue;
        CheckSilently(pin->Box, FNetworkKeys.Checked(source, pin->Box));
        SetTextSilently(pin->Edit, text(pin->Edit));
        EvaluatePin(*pin);
    }
    if (IsOn(ui->cbOnOffMonitorT58)) {
        CheckSilently(ui->cbOnOffMonitorT58, FNetworkKeys.Checked(source, ui->cbOnOffMonitorT58));
        cbOnOffMonitorT58Change();
    }
}
