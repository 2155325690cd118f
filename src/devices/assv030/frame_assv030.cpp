/*
 * Shows the adapter's settings and carries edits both ways between the controls and the session's
 * model. A user's edit goes into the model first, and the caption marks, invalid looks and write
 * button are then painted from the model's answer. Reports from the workers reach the frame
 * through the session after the model has taken them, so their handlers paint rather than store.
 * Painting puts values in silently, which keeps it from coming back as an edit. Starting, stopping
 * and recording the workers' runs is left to the base frame, whose read state also decides whether
 * a write is allowed.
 */
#include "devices/assv030/frame_assv030.h"
#include "ui_frame_assv030.h"

#include "devices/common/frame_looks.h"
#include "devices/common/key_filter.h"
#include "devices/common/mask_edit1.h"
#include "devices/common/network_file_picture.h"
#include "devices/common/silent_setters.h"
#include "devices/common/typing_limit.h"
#include "link/meter_catalogue.h"

#include <QKeyEvent>
#include <QScopeGuard>
#include <QStyle>

namespace {
// A masked edit's text with its layout, blanks where nothing was entered.
QString EntryText(const QLineEdit *edit)
{
    if (const auto *masked = qobject_cast<const TMaskEdit1 *>(edit))
        return masked->Text();
    return edit->text();
}
} // namespace

// FModel is a reference into FSession, so FSession must stay declared before it in the class:
// members are initialised in declaration order.
TFrameAssv030::TFrameAssv030(TFrameHost &host, QWidget *parent)
    : TDeviceFrame(host, parent), ui(std::make_unique<Ui::TFrameAssv030>()), FModel(FSession.Model())
{
    ui->setupUi(this);
    FSession.SetView(this);

    ShowFrameFonts(this, {ui->Label5, ui->Label6});
    // The picture stays hidden: this frame does not offer its settings
    // files to the user.
    FPicture = new TNetworkFilePicture(
        ui->Image2, style()->standardIcon(QStyle::SP_DialogSaveButton).pixmap(20, 20),
        QStringLiteral("PopupMenu2"),
        {ui->miSaveNetworkSetASSV030, ui->miLoadNetworkSetASSV030, ui->miPrevNetworkSetASSV030});

    // Filled before ConnectHandlers() and ResetFrame(), which both walk this table; an entry added
    // here gets its handler, painting and reset from those loops.
    FEntries = {
        {ui->eImeiAssv30, ui->lImeiAssv30, TEntryAssv30::Mdmid},
        {ui->eApnAssv30, ui->lApnAssv30, TEntryAssv30::Apn},
        {ui->eServerAssv30, ui->lServerAssv30, TEntryAssv30::Server},
        {ui->eLoginAssv30, ui->lLoginAssv30, TEntryAssv30::Login},
        {ui->ePasswordAssv30, ui->lPasswordAssv30, TEntryAssv30::Password},
        {ui->eKeepaliveAssv30, ui->lKeepaliveAssv30, TEntryAssv30::Keepalive},
        {ui->eCTimeountAssv30, ui->lCTimeoutAssv30, TEntryAssv30::CTimeout},
        {ui->eAbonentAssv30, ui->lAbonentAssv30, TEntryAssv30::Abonent},
        {ui->eAbonentServerAssv30, ui->lAbonentServerAssv30, TEntryAssv30::AbonServer},
        {ui->eAbonentTimeAssv30, ui->lAbonentTimeAssv30, TEntryAssv30::AbonTime},
    };

    // The masks refuse by themselves what does not fit their positions.
    for (const TEntry &entry : FEntries)
        if (!TextSettingAssv30(entry.Id).Layout)
            LimitTyping(entry.Edit, EntryRuleAssv30(entry.Id).MaxLength);
    // The SIM PIN is outside the table because the model takes it together with its check box, so
    // its limit is set separately.
    LimitTyping(ui->eSimpinAssv30, kPinLength);
    ui->eAbonentAssv30->installEventFilter(this);

    ConnectHandlers();
    ResetFrame();
}

// Defined here, where the generated Ui class is complete, as the unique_ptr needs to delete it.
TFrameAssv030::~TFrameAssv030() = default;

void TFrameAssv030::ConnectHandlers()
{
    connect(ui->bReadSetAssv30, &QPushButton::clicked, this, &TFrameAssv030::bReadSetAssv30Click);
    connect(ui->bWriteSetAssv30, &QPushButton::clicked, this, &TFrameAssv030::bWriteSetAssv30Click);
    connect(ui->miSaveNetworkSetASSV030, &QAction::triggered, this,
            &TFrameAssv030::miSaveNetworkSetASSV030Click);
    connect(ui->miLoadNetworkSetASSV030, &QAction::triggered, this,
            &TFrameAssv030::miLoadNetworkSetASSV030Click);
    connect(ui->miPrevNetworkSetASSV030, &QAction::triggered, this,
            &TFrameAssv030::miPrevNetworkSetASSV030Click);
    // eImeiAssv30Change ... eAbonentTimeAssv30Change. Values put into the
    // controls from code do not run these handlers.
    for (const TEntry &entry : FEntries)
        connect(entry.Edit, &QLineEdit::textChanged, this, [this, entry] { EntryChange(entry); });
    // eSimpinAssv30Change, cbOnOffSimpinAssv30Change.
    connect(ui->cbOnOffSimpinAssv30, &QCheckBox::toggled, this, &TFrameAssv030::SimpinChange);
    connect(ui->eSimpinAssv30, &QLineEdit::textChanged, this, &TFrameAssv030::SimpinChange);
    connect(ui->sDevice1Assv30, &QComboBox::currentIndexChanged, this,
            &TFrameAssv030::sDevice1Assv30Change);
    for (QComboBox *choice :
         {ui->sSpeed1Assv30, ui->sBit1Assv30, ui->sStopBit1Assv30, ui->sParity1Assv30})
        connect(choice, &QComboBox::currentIndexChanged, this,
                &TFrameAssv030::advancedSettingsChange);
}

bool TFrameAssv030::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true swallows the key press before the edit sees it. A key without text, such as
    // an arrow, skips the loop and passes on.
    if (watched == ui->eAbonentAssv30 && event->type() == QEvent::KeyPress) {
        // eAbonentAssv30KeyPress: digits and control keys only.
        const QString text = static_cast<QKeyEvent *>(event)->text();
        for (const QChar key : text)
            if (!IsAllowedKey(key, true))
                return true;
    }
    return TDeviceFrame::eventFilter(watched, event);
}

TMeterPortChoice TFrameAssv030::Port() const
{
    // The choice is built anew on each call over the same widgets, so a temporary one is enough to
    // change them. The lists are matched by position: swapping two would still compile.
    return TMeterPortChoice({ui->sSpeed1Assv30, ui->sBit1Assv30, ui->sParity1Assv30,
                             ui->sStopBit1Assv30, ui->sDevice1Assv30},
                            ui->Label6);
}

int TFrameAssv030::MeterCount() const
{
    return DeviceCount;
}

QList<QComboBox *> TFrameAssv030::MeterLists() const
{
    return {ui->sDevice1Assv30};
}

// ---- handlers ----------------------------------------------------------

void TFrameAssv030::EntryChange(const TEntry &entry)
{
    FModel.SetText(entry.Id, EntryText(entry.Edit));
    PaintEntry(entry);
    UpdateWriteButton();
}

void TFrameAssv030::SimpinChange()
{
    FModel.SetSim(ui->cbOnOffSimpinAssv30->isChecked(), ui->eSimpinAssv30->text());
    PaintSimPin();
    UpdateWriteButton();
}

void TFrameAssv030::sDevice1Assv30Change()
{
    // The model gets the size of the list before the index it has to judge.
    FModel.SetMeterCount(MeterCount());
    // The heading's mark is repainted only when the model reports true; the line controls and the
    // write button are refreshed either way.
    if (FModel.ChooseMeter(ui->sDevice1Assv30->currentIndex()))
        ShowChangedLook(ui->Label6, FModel.Changes().Port);
    PaintPort();
    UpdateWriteButton();
}

void TFrameAssv030::advancedSettingsChange()
{
    FModel.ChooseLine(Port().Shown());
    ShowChangedLook(ui->Label6, FModel.Changes().Port);
    UpdateWriteButton();
}

// ---- painting ----------------------------------------------------------

void TFrameAssv030::PaintEntry(const TEntry &entry)
{
    // The text is put back only when the model holds another one: setting it on every keystroke
    // would throw the cursor to the end while the user types in the middle.
    const QString &text = FModel.Text(entry.Id);
    if (EntryText(entry.Edit) != text)
        SetTextSilently(entry.Edit, text);
    ShowChangedLook(entry.Caption, FModel.IsChanged(entry.Id));
    // Entries without an error flag, such as the login and the password, are not marked invalid.
    if (TextSettingAssv30(entry.Id).Error)
        ShowInvalidLook(entry.Edit, FModel.IsInvalid(entry.Id));
}

void TFrameAssv030::PaintSimPin()
{
    CheckSilently(ui->cbOnOffSimpinAssv30, FModel.IsSimOn());
    if (ui->eSimpinAssv30->text() != FModel.SimPin())
        SetTextSilently(ui->eSimpinAssv30, FModel.SimPin());
    ShowChangedLook(ui->lSimpinAssv30, FModel.Changes().SimPin);
    ShowInvalidLook(ui->eSimpinAssv30, FModel.Errors().SimPin);
}

// The entries (the S/N too unless only a settings file's are shown) and
// the SIM PIN.
void TFrameAssv030::PaintSettings(bool withSerial)
{
    // An entry without a file key cannot come from a settings file, so a load leaves it unpainted.
    for (const TEntry &entry : FEntries)
        if (withSerial || TextSettingAssv30(entry.Id).Key)
            PaintEntry(entry);
    PaintSimPin();
    UpdateWriteButton();
}

// The custom entry opens the line for editing.
void TFrameAssv030::PaintPort()
{
    TMeterPortChoice choice = Port();
    choice.SetLineEnabled(FModel.Port().HoldsCustomEntry());
    choice.Show(FModel.Port());
    choice.ShowHeadingEnabled(!FHost.Link().PortName.isEmpty());
}

void TFrameAssv030::UpdateWriteButton()
{
    // Both must hold: with the meter list still on its prompt (index 0), for instance, the button
    // stays off however many entries were changed.
    ui->bWriteSetAssv30->setEnabled(FModel.CanWrite() && MayWrite());
}

void TFrameAssv030::DisableWriteButton()
{
    ui->bWriteSetAssv30->setEnabled(false);
}

void TFrameAssv030::SetPanelsEnabled(bool enabled)
{
    ui->pSetAllPortsAssv30->setEnabled(enabled);
    ui->pNetworkSetAssv30->setEnabled(enabled);
}

// ---- the workers' reports ----------------------------------------------

void TFrameAssv030::ReadProgress(const TReadAssv30 &partial)
{
    Q_UNUSED(partial)
    // A heading left greyed by an earlier prompt choice follows the meter read.
    PaintPort();
}

void TFrameAssv030::ReadDone(const TReadAssv30 &read)
{
    ui->eVersionAssv30->setText(read.Version);
    PaintSettings(true);
    SetPanelsEnabled(true);
    // Puts the read in force and keeps its values as the known ones, from which a later write's
    // record takes the old value of each changed key.
    NoteRead();
}

void TFrameAssv030::WriteDone(const TWriteOutcome &outcome)
{
    // A failed write is recorded with its status and leaves the known settings as they were.
    // StartWriter() has already ended the read's force, so the next write needs a new read.
    NoteWrite(outcome);
    DisableWriteButton();
}

// The link watch ended: a write needs a new read.
void TFrameAssv030::LinkLost()
{
    SetPanelsEnabled(false);
    DisableWriteButton();
}

// ---- resetting ---------------------------------------------------------

void TFrameAssv030::ResetSettings()
{
    // The model is emptied first because the painting copies from it; the version is not painted
    // from the model and is cleared by hand.
    FModel.Reset();
    PaintSettings(true);
    ui->eVersionAssv30->clear();
}

void TFrameAssv030::ResetChangeMarks()
{
    // Clears the looks only. The model is not told, so the next painting brings back any mark it
    // still reports.
    for (const TEntry &entry : FEntries)
        ShowChangedLook(entry.Caption, false);
    ShowChangedLook(ui->lSimpinAssv30, false);
    ShowChangedLook(ui->Label6, false);
}

void TFrameAssv030::ResetFrame()
{
    FModel.SetMeterCount(MeterCount());
    ResetSettings();
    ResetChangeMarks();
    FModel.ResetPort();
    TMeterPortChoice choice = Port();
    choice.Reset();
    // PaintPort() is not run here, so the line is closed directly until a custom entry opens it.
    choice.SetLineEnabled(false);
    SetPanelsEnabled(false);
    DisableWriteButton();
}

// ---- link controls and busy state --------------------------------------

void TFrameAssv030::DisableLinkControls()
{
    Port().SetEnabled(false);
    ui->bReadSetAssv30->setEnabled(false);
}

void TFrameAssv030::EnableLinkControls()
{
    Port().SetEnabled(true);
    ui->bReadSetAssv30->setEnabled(true);
}

void TFrameAssv030::ShowBusy(bool busy)
{
    // Qt keeps a child's own disabled state under a disabled parent, so a control inside switched
    // off during the work stays off when the panel is enabled again.
    ui->pAssv30->setEnabled(!busy);
}

// ---- buttons and settings files ----------------------------------------

void TFrameAssv030::bReadSetAssv30Click()
{
    // Asked before anything is cleared: a refusal leaves the entries and their marks untouched.
    // Without unwritten changes no question appears.
    if (!ConfirmDiscard())
        return;
    FModel.SetMeterCount(MeterCount());
    ResetSettings();
    ResetChangeMarks();
    DisableWriteButton();
    // Bars writing until the new read is in, and waits for the previous reader to stop before this
    // one uses the line.
    StartReader(FSession.CreateReader(FHost.Link()), StandardRebootWait());
}

void TFrameAssv030::bWriteSetAssv30Click()
{
    // The slot is public and can be called without the button, so the condition is checked again.
    if (!MayWrite())
        return;
    // The changed keys are noted before the start, and the reader's link watch is stopped first,
    // leaving the adapter in the command mode the writer relies on.
    StartWriter(FSession.CreateWriter(FHost.Link()));
}

void TFrameAssv030::Image2Click()
{
    FPicture->Popup();
}

void TFrameAssv030::miSaveNetworkSetASSV030Click()
{
    // Only the first of the session's sections goes into the file.
    SaveSettingsFile();
}

// The values applied before one the model refuses stay applied.
void TFrameAssv030::miLoadNetworkSetASSV030Click()
{
    LoadSettingsFile();
}

// A recorded configuration's port is shown as chosen, its change marked:
// the write sends it.
void TFrameAssv030::ShowLoaded(bool failed, bool ports)
{
    // Painting is the same after a failure, since values applied before the refused one are
    // already in the model and must be shown.
    Q_UNUSED(failed)
    PaintSettings(false);
    if (ports) {
        PaintPort();
        ShowChangedLook(ui->Label6, FModel.Changes().Port);
    }
}

void TFrameAssv030::miPrevNetworkSetASSV030Click()
{
    FModel.ShowReadValues();
    // The S/N is painted too, unlike after a file load, and the write button is settled anew from
    // the restored values.
    PaintSettings(true);
    SetPanelsEnabled(true);
}
