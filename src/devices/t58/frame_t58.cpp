/*
 * Drives a settings panel as a view over the session's settings model. The constructor turns the
 * settings table into a list of controls whose positions double as model keys, then connects the
 * signals that carry edits to the model. After an edit, Paint copies values, enabled states and
 * looks back with signals blocked, so painting is not taken for another edit. Worker reports
 * arrive through the session and refresh the panel. A read first clears the panel and model; a
 * write sends what the session holds at the click.
 */
#include "devices/t58/frame_t58.h"
#include "ui_frame_t58.h"

#include "devices/common/frame_looks.h"
#include "devices/common/key_filter.h"
#include "devices/common/network_file_picture.h"
#include "devices/common/silent_setters.h"
#include "devices/common/typing_limit.h"
#include "devices/common/user_dialogs.h"
#include "link/meter_catalogue.h"

#include <QKeyEvent>
#include <QSignalBlocker>
#include <tuple>
#include <QStyle>

// FModel refers into FSession, so the session has to be declared, and therefore constructed,
// before it in the class.
TFrameT58::TFrameT58(TFrameHost &host, QWidget *parent)
    : TDeviceFrame(host, parent), ui(std::make_unique<Ui::TFrameT58>()), FSession(dkT58),
      FModel(FSession.Model())
{
    // Creates the widgets and their object names. The findChild lookups below depend on both, so
    // this has to come first.
    ui->setupUi(this);
    FSession.SetView(this);

    ShowFrameFonts(this, {ui->Label3, ui->Label4});
    FPicture = new TNetworkFilePicture(
        ui->Image1, style()->standardIcon(QStyle::SP_DialogSaveButton).pixmap(20, 20),
        QStringLiteral("PopupMenu1"),
        {ui->miSaveNetworkSetT58, ui->miLoadNetworkSetT58, ui->miPrevNetworkSetT58});

    // Each setting's control and caption, by the names its row gives.
    for (const TSettingT58 &setting : SettingsT58()) {
        auto *control = findChild<QWidget *>(QLatin1String(setting.Control));
        Q_ASSERT(control);
        // Appended for every row, whatever its widget type, because handlers and painting turn the
        // list position back into a key with K(i). Skipping or reordering a row would bind later
        // controls to the wrong settings.
        FControls << control;
        if (setting.Caption)
            FCaptions << std::pair{findChild<QLabel *>(QLatin1String(setting.Caption)), setting.Changed};
        // Only line edits have invalid marks, length limits and key filters; combo boxes and check
        // boxes are finished at this point.
        auto *edit = qobject_cast<QLineEdit *>(control);
        if (!edit)
            continue;
        // A row without an error flag holds a null member pointer and gets no invalid mark.
        if (setting.Error)
            FInvalidMarks << std::pair{edit, setting.Error};
        LimitTyping(edit, setting.Rule.MaxLength);
        if (setting.Keys != TTypedKeys::Any) {
            FFilteredKeys.insert(edit, setting.Keys == TTypedKeys::Digits);
            edit->installEventFilter(this);
        }
    }
    // The port headings have no row in the settings table, so their change flags are paired with
    // them by hand.
    FCaptions << std::pair{ui->lSetPort1T58, &TChangeSetT58::Port1}
              << std::pair{ui->lSetPort2T58, &TChangeSetT58::Port2};

    // Runs after the loop because it walks FControls; with an empty list no setting would be
    // connected.
    ConnectHandlers();
    ResetPortChoice();
}

// Defined here, where the generated Ui class is complete, since unique_ptr needs the full type to
// delete it.
TFrameT58::~TFrameT58() = default;

void TFrameT58::ConnectHandlers()
{
    connect(ui->bReadSetT58, &QPushButton::clicked, this, &TFrameT58::bReadSetT58Click);
    connect(ui->bWriteSetT58, &QPushButton::clicked, this, &TFrameT58::bWriteSetT58Click);
    connect(ui->miSaveNetworkSetT58, &QAction::triggered, this, &TFrameT58::miSaveNetworkSetT58Click);
    connect(ui->miLoadNetworkSetT58, &QAction::triggered, this, &TFrameT58::miLoadNetworkSetT58Click);
    connect(ui->miPrevNetworkSetT58, &QAction::triggered, this, &TFrameT58::miPrevNetworkSetT58Click);
    // Values put into the controls from code do not run these handlers
    // (their signals are blocked meanwhile).
    for (int i = 0; i < FControls.size(); ++i) {
        // Captured by value, so each handler keeps its own key after the loop has moved on.
        const K key = K(i);
        if (auto *choice = qobject_cast<QComboBox *>(FControls[i])) {
            // cbDevmodeT58Change, cbActiveportT58Change.
            connect(choice, &QComboBox::currentIndexChanged, this, [this, key](int index) {
                // Paint follows even when the evaluation stopped, so the controls show whatever
                // state the model ended in.
                Report(FModel.SetChoice(key, index));
                Paint();
            });
        } else if (auto *edit = qobject_cast<QLineEdit *>(FControls[i])) {
            connect(edit, &QLineEdit::textChanged, this, [this, key](const QString &text) {
                Report(FModel.SetText(key, text));
                Paint();
            });
        } else if (auto *box = qobject_cast<QCheckBox *>(FControls[i])) {
            connect(box, &QCheckBox::toggled, this, [this, key](bool on) {
                FModel.SetChecked(key, on);
                Paint();
            });
        }
    }
    // sDevice1T58Change, advancedSettingsPort1Change, and those of port 2.
    for (int port : {1, 2}) {
        const TPortLists lists = port == 1
            ? TPortLists{ui->sSpeed1T58, ui->sBit1T58, ui->sParity1T58, ui->sStopBit1T58, ui->sDevice1T58}
            : TPortLists{ui->sSpeed2T58, ui->sBit2T58, ui->sParity2T58, ui->sStopBit2T58, ui->sDevice2T58};
        connect(lists.MeterList, &QComboBox::currentIndexChanged, this, [this, port] { MeterChange(port); });
        for (QComboBox *choice : {lists.SpeedList, lists.BitsList, lists.StopList, lists.ParityList})
            connect(choice, &QComboBox::currentIndexChanged, this, [this, port] { LineChange(port); });
    }
}

// Returning true swallows the key press before the edit sees it. Keys that carry no text, such as
// the arrows, skip the loop and go to the base class. Pasting from the mouse menu sends no key
// press, so that text reaches the model through textChanged instead.
bool TFrameT58::eventFilter(QObject *watched, QEvent *event)
{
    const auto filtered = FFilteredKeys.constFind(watched);
    if (filtered != FFilteredKeys.constEnd() && event->type() == QEvent::KeyPress) {
        // eApnT58KeyPress / eKeepaliveT58KeyPress: a refused key is dropped.
        const bool digitsOnly = *filtered;
        const QString text = static_cast<QKeyEvent *>(event)->text();
        for (const QChar key : text)
            if (!IsAllowedKey(key, digitsOnly))
                return true;
    }
    return TDeviceFrame::eventFilter(watched, event);
}

void TFrameT58::Report(const TEvaluation &evaluation)
{
    if (!evaluation.Ok())
        ReportAll({evaluation.FailureText()});
}

void TFrameT58::ReportAll(const QStringList &failures)
{
    // The text is captured by value because the message may be shown after the caller's list is
    // gone. Each failure gets its own message, in list order.
    for (const QString &text : failures)
        FHost.Link().ShowWhenWorkerFree([this, text] { ShowErrorMessage(FHost.Dialogs(), text); });
}

// ---- painting ----------------------------------------------------------

void TFrameT58::Paint()
{
    for (int i = 0; i < FControls.size(); ++i) {
        const K key = K(i);
        QWidget *control = FControls[i];
        control->setEnabled(FModel.IsOn(key));
        if (auto *edit = qobject_cast<QLineEdit *>(control)) {
            // Text that already matches is left alone, because setting it again would move the
            // cursor to the end while the user types in the middle.
            if (edit->text() != FModel.Text(key))
                SetTextSilently(edit, FModel.Text(key));
        } else if (auto *box = qobject_cast<QCheckBox *>(control)) {
            CheckSilently(box, FModel.IsChecked(key));
        }
    }
    for (int i = 0; i < FControls.size(); ++i)
        if (auto *choice = qobject_cast<QComboBox *>(FControls[i]))
            SelectSilently(choice, FModel.Choice(K(i)));
    for (const auto &[edit, flag] : FInvalidMarks)
        ShowInvalidLook(edit, FModel.IsInvalid(flag));
    PaintMarks();
    PaintPortPanels();
    // Both conditions are needed: the model has to allow a write and the frame has to permit one.
    ui->bWriteSetT58->setEnabled(FModel.CanWrite() && MayWrite());
}

void TFrameT58::PaintMarks()
{
    for (const auto &[caption, flag] : FCaptions)
        ShowChangedLook(caption, FModel.IsMarked(flag));
}

void TFrameT58::PaintPortPanels()
{
    // The headings are also the meter choices' to enable: only a new
    // evaluation of the active port overrides them.
    if (FPortPanelsPainted == FModel.PortPanelsEvaluated())
        return;
    // Remembers which evaluation was painted. With 3 stored and 3 reported the panels are left
    // alone; a report of 4 paints them once and stores 4.
    FPortPanelsPainted = FModel.PortPanelsEvaluated();
    for (auto [panel, heading, port] : {std::tuple{ui->pSetPort1T58, ui->lSetPort1T58, 1},
                                        std::tuple{ui->pSetPort2T58, ui->lSetPort2T58, 2}}) {
        panel->setEnabled(FModel.IsPortPanelOn(port));
        heading->setEnabled(FModel.IsPortPanelOn(port));
    }
}

// ---- meter ports -------------------------------------------------------

TMeterPortChoice TFrameT58::Port(int port) const
{
    // Builds a new wrapper over the port's widgets on each call. Any number other than 1 gives
    // port 2.
    if (port == 1)
        return TMeterPortChoice(
            {ui->sSpeed1T58, ui->sBit1T58, ui->sParity1T58, ui->sStopBit1T58, ui->sDevice1T58},
            ui->lSetPort1T58);
    return TMeterPortChoice(
        {ui->sSpeed2T58, ui->sBit2T58, ui->sParity2T58, ui->sStopBit2T58, ui->sDevice2T58},
        ui->lSetPort2T58);
}

// The model takes the chosen index first, so the line values shown next are those it holds for
// that meter. The line choices are open only for the custom entry. Paint comes last and may
// override the heading's state if the active port was evaluated anew.
void TFrameT58::MeterChange(int port)
{
    TMeterPortChoice choice = Port(port);
    FModel.ChooseMeter(port, choice.MeterIndex());
    choice.Show(FModel.Port(port));
    choice.ShowHeadingEnabled(!FHost.Link().PortName.isEmpty());
    choice.SetLineEnabled(FModel.Port(port).HoldsCustomEntry());
    Paint();
}

// Passes on all the port's shown values, not just the list that changed.
void TFrameT58::LineChange(int port)
{
    FModel.ChooseLine(port, Port(port).Shown());
    Paint();
}

void TFrameT58::ShowPortRead(int port)
{
    TMeterPortChoice choice = Port(port);
    choice.SetLineEnabled(FModel.Port(port).HoldsCustomEntry());
    choice.Show(FModel.Port(port));
}

// ---- what the workers report -------------------------------------------

void TFrameT58::ReadProgress(const TReadT58 &partial)
{
    // Port 2 is tested first because the partial record keeps port 1's values. With indexes 3 and
    // -1 port 1 is shown; once they are 3 and 5, only port 2 is.
    if (partial.Settings.MeterIndex2 >= 0)
        ShowPortRead(2);
    else if (partial.Settings.MeterIndex1 >= 0)
        ShowPortRead(1);
}

void TFrameT58::ReadDone(const TReadT58 &read)
{
    // Collected before painting but reported after it, so the read values are already on the panel
    // when a message appears.
    const QStringList failures = FSession.ReadWarnings();
    ui->eImeiT58->setText(read.Settings.Mdmid);
    ui->eVersionT58->setText(read.Settings.Version);
    Paint();
    ReportAll(failures);
    ui->pSetAllPortsT58->setEnabled(true);
    ui->pNetworkSetT58->setEnabled(true);
    NoteRead();
}

void TFrameT58::ReadSettled()
{
    ui->bWriteSetT58->setEnabled(false);
}

void TFrameT58::WriteBarred()
{
    ui->bWriteSetT58->setEnabled(false);
}

void TFrameT58::LinkLost()
{
    // A write needs a new read.
    ui->pSetAllPortsT58->setEnabled(false);
    ui->pNetworkSetT58->setEnabled(false);
}

void TFrameT58::WriteDone(const TWriteOutcome &outcome)
{
    NoteWrite(outcome);
    // After a failed write the marks stay, so the changed settings remain flagged. The button goes
    // off either way, until a later Paint finds writing allowed.
    if (outcome.Ok)
        ResetChangeMarks();
    ui->bWriteSetT58->setEnabled(false);
}

// ---- showing and resetting ---------------------------------------------

void TFrameT58::ResetSettings()
{
    FModel.Reset();
    Paint();
    ui->eImeiT58->clear();
    ui->eVersionT58->clear();
}

void TFrameT58::ResetChangeMarks()
{
    // Repaints only the captions; the controls' values and the write button are left as they are.
    FModel.ClearMarks();
    PaintMarks();
}

void TFrameT58::ResetPortChoice()
{
    for (int port : {1, 2}) {
        TMeterPortChoice choice = Port(port);
        choice.Reset();
        choice.SetLineEnabled(false);
    }
    // The lists above were reset from code, so the model's ports are reset here as well to keep
    // the two in step.
    FModel.ResetPorts(DeviceCount);
    ui->eVersionT58->clear();
    ui->eImeiT58->clear();
}

void TFrameT58::ResetFrame()
{
    ResetChangeMarks();
    ResetSettings();
    ResetPortChoice();
}

QList<QComboBox *> TFrameT58::MeterLists() const
{
    return {ui->sDevice1T58, ui->sDevice2T58};
}

void TFrameT58::ConfigureForKind(int kind)
{
    // An unknown kind returns before the session or any widget is touched. The T58Lite case sets
    // no second heading because that port is hidden below.
    switch (kind) {
    case dkT58:
        ui->lSetPort1T58->setText(QStringLiteral("Настройки 1-го порта:"));
        ui->lSetPort2T58->setText(QStringLiteral("Настройки 2-го порта:"));
        break;
    case dkT58Lite:
        ui->lSetPort1T58->setText(QStringLiteral("Настройки порта:"));
        break;
    case dkE29:
        ui->lSetPort1T58->setText(QStringLiteral("Настройки порта RS232:"));
        ui->lSetPort2T58->setText(QStringLiteral("Настройки порта RS485:"));
        break;
    default:
        return;
    }
    // Has to precede the two list reads below, so that they give the items of the new kind.
    FSession.SetDeviceKind(kind);
    const QStringList &modes = FModel.Modes();
    const QStringList &activePorts = FModel.ActivePorts();
    const bool secondPort = kind != dkT58Lite;
    ui->lSetPort2T58->setVisible(secondPort);
    ui->pSetPort2T58->setVisible(secondPort);
    for (auto [choice, items] : {std::pair{ui->cbDevmodeT58, modes}, std::pair{ui->cbActiveportT58, activePorts}}) {
        // Without the blocker, clearing and refilling the list would run the change handler and
        // pass indexes to the model as if the user had chosen them.
        const QSignalBlocker blocker(choice);
        choice->clear();
        choice->addItems(items);
        // Adding items to an empty combo box selects the first one; -1 puts it back to no choice.
        choice->setCurrentIndex(-1);
    }
    Port(1).SetLineEnabled(false);
    Port(2).SetLineEnabled(false);
    ui->pNetworkSetT58->setEnabled(false);
    ui->pSetAllPortsT58->setEnabled(false);
    ui->bWriteSetT58->setEnabled(false);
}

// ---- link controls and busy state --------------------------------------

void TFrameT58::SetPortChoicesOfLink(bool enabled)
{
    Port(1).SetEnabled(enabled);
    Port(2).SetEnabled(enabled);
    ui->bReadSetT58->setEnabled(enabled);
}

void TFrameT58::DisableLinkControls()
{
    SetPortChoicesOfLink(false);
}

void TFrameT58::EnableLinkControls()
{
    SetPortChoicesOfLink(true);
}

void TFrameT58::ShowBusy(bool busy)
{
    ui->pT58->setEnabled(!busy);
}

// ---- buttons -----------------------------------------------------------

void TFrameT58::bReadSetT58Click()
{
    // Asked before anything is cleared, so refusing leaves the panel and its pending changes
    // intact.
    if (!ConfirmDiscard())
        return;
    ResetSettings();
    ResetChangeMarks();
    ResetPortChoice();
    // The reader starts only after the resets, so its reports fill an empty panel.
    StartReader(FSession.CreateReader(FHost.Link()), StandardRebootWait());
}

void TFrameT58::bWriteSetT58Click()
{
    if (!MayWrite())
        return;
    // Switched off before the writer starts, so a second click cannot start another write.
    ui->bWriteSetT58->setEnabled(false);
    StartWriter(FSession.CreateWriter(FHost.Link()));
}
