#include "devices/xb64/frame_xb64.h"
#include "ui_frame_xb64.h"

#include "devices/common/frame_looks.h"
#include "devices/common/key_filter.h"
#include "devices/common/network_file_picture.h"
#include "devices/common/silent_setters.h"
#include "devices/common/typing_limit.h"
#include "devices/common/user_dialogs.h"
#include "link/meter_catalogue.h"

#include <QKeyEvent>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QStyle>

using TSetting = TSettingsModelXB64::TSetting;

TFrameXb64::TFrameXb64(TFrameHost &host, QWidget *parent)
    : TDeviceFrame(host, parent), ui(std::make_unique<Ui::TFrameXb64>()), FModel(FSession.Model())
{
    ui->setupUi(this);
    FSession.SetView(this);

    ShowFrameFonts(this, {ui->Label10, ui->Label9});
    FPicture = new TNetworkFilePicture(
        ui->Image3, style()->standardIcon(QStyle::SP_DialogSaveButton).pixmap(20, 20),
        QStringLiteral("PopupMenu3"),
        {ui->miSaveNetworkSetXB64, ui->miLoadNetworkSetXB64, ui->miPrevNetworkSetXB64});

    LimitTyping(ui->eAccessKeyXB64, kMaxNetKeyLengthXB64);
    FPowerText = ui->ePowerXB64->findChild<QLineEdit *>();
    for (QObject *filtered :
         std::initializer_list<QObject *>{ui->eAccessKeyXB64, ui->cbChannelXB64, ui->ePowerXB64})
        filtered->installEventFilter(this);

    ConnectHandlers();
    ResetFrame();
}

// Defined here, where ui_frame_xb64.h is included: the header only declares Ui::TFrameXb64, and
// unique_ptr needs the complete type to delete it.
TFrameXb64::~TFrameXb64() = default;

// Every edit goes to the model, and the frame paints its answer.
void TFrameXb64::ConnectHandlers()
{
    connect(ui->bReadSetXB64, &QPushButton::clicked, this, &TFrameXb64::bReadSetXB64Click);
    connect(ui->bWriteSetXB64, &QPushButton::clicked, this, &TFrameXb64::bWriteSetXB64Click);
    connect(ui->miSaveNetworkSetXB64, &QAction::triggered, this, &TFrameXb64::miSaveNetworkSetXB64Click);
    connect(ui->miLoadNetworkSetXB64, &QAction::triggered, this, &TFrameXb64::miLoadNetworkSetXB64Click);
    connect(ui->miPrevNetworkSetXB64, &QAction::triggered, this, &TFrameXb64::miPrevNetworkSetXB64Click);
    // Wraps a model setter so that Paint always follows it. The inner lambda is generic, so the
    // same wrapper serves the int signals and the QString signal, and it holds its own copy of
    // `hand`, which outlives this method.
    const auto edited = [this](auto &&hand) {
        return [this, hand](const auto &value) {
            hand(value);
            Paint();
        };
    };
    connect(ui->cbModeXB64, &QComboBox::currentIndexChanged, this,
            edited([this](int item) { FModel.SetMode(item); }));
    connect(ui->cbChannelXB64, &QComboBox::currentIndexChanged, this,
            edited([this](int item) { FModel.SetChannel(item); }));
    connect(ui->ePowerXB64, &QSpinBox::valueChanged, this,
            edited([this](int power) { FModel.SetPower(power); }));
    connect(ui->eAccessKeyXB64, &QLineEdit::textChanged, this,
            edited([this](const QString &key) { FModel.SetKey(key); }));
    // The port choices have slots of their own, because a meter choice also locks or opens the
    // line, and a line choice is passed on as a whole.
    connect(ui->sDeviceXB64, &QComboBox::currentIndexChanged, this, &TFrameXb64::sDeviceXB64Change);
    for (QComboBox *choice : {ui->sSpeedXB64, ui->sBitXB64, ui->sStopBitXB64, ui->sParityXB64})
        connect(choice, &QComboBox::currentIndexChanged, this, &TFrameXb64::advancedSettingsChange);
}

// ---- key filters ---------------------------------------------------------

bool TFrameXb64::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true ends the event here, so the widget never sees the refused key.
    if (event->type() == QEvent::KeyPress
        && !FilterKey(watched, static_cast<QKeyEvent *>(event)->text()))
        return true;
    return TDeviceFrame::eventFilter(watched, event);
}

// eAccessKeyXB64KeyPress, cbChannelXB64KeyPress, ePowerXB64KeyPress: false
// drops the key.
bool TFrameXb64::FilterKey(QObject *watched, const QString &text)
{
    // Keys without text, such as the arrows, skip the loop and are let through.
    for (const QChar key : text) {
        if (watched == ui->eAccessKeyXB64 && !IsAllowedKey(key, false))
            return false;
        if (watched == ui->cbChannelXB64 && !IsAllowedChannelKey(key))
            return false;
        if (watched == ui->ePowerXB64) {
            const QLineEdit *line = FPowerText;
            // With a selection the cursor may stand at either end of it, while PowerKey removes
            // the selected characters forward from `caret`. For "-12" with "12" selected, the
            // start is 1 and the size 2, which leaves "-".
            const int caret = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
            const TPowerKey verdict = PowerKey(key, line->text(), caret,
                                               line->selectedText().size(), FPowerLimited);
            if (!verdict.Accepted)
                return false;
            // The flag is latched: a digit's verdict has LimitsLength false and must not lift the
            // limit set by an earlier "-".
            FPowerLimited = FPowerLimited || verdict.LimitsLength;
        }
    }
    return true;
}

// ---- painting ------------------------------------------------------------

TMeterPortChoice TFrameXb64::Port() const
{
    // Built anew on each call around the live combo boxes. The order is speed, bits, parity, stop
    // bits, meter; parity comes before stop bits here, unlike in the model's ReadLine.
    return TMeterPortChoice(
        {ui->sSpeedXB64, ui->sBitXB64, ui->sParityXB64, ui->sStopBitXB64, ui->sDeviceXB64},
        ui->Label9);
}

// Rebuilds the list only when its texts differ from the model's, for example after a change
// between the router mode and another one.
void TFrameXb64::PaintChannels()
{
    QComboBox *channel = ui->cbChannelXB64;
    const QStringList channels = FModel.Channels();
    QStringList shown;
    for (int item = 0; item < channel->count(); ++item)
        shown << channel->itemText(item);
    if (shown != channels) {
        // clear() and addItems() move the current index. Unblocked, currentIndexChanged would pass
        // these passing values to SetChannel and overwrite the model's choice, which is selected
        // only after the rebuild.
        const QSignalBlocker blocker(channel);
        channel->clear();
        channel->addItems(channels);
    }
    SelectSilently(channel, FModel.ChannelItem());
}

// Values the user is typing are left alone where the model agrees with them.
void TFrameXb64::Paint(bool withWriteButton)
{
    SelectSilently(ui->cbModeXB64, FModel.ModeItem());
    PaintChannels();
    if (ui->ePowerXB64->value() != FModel.Power())
        SetValueSilently(ui->ePowerXB64, FModel.Power());
    if (ui->eAccessKeyXB64->text() != FModel.Key())
        SetTextSilently(ui->eAccessKeyXB64, FModel.Key());
    const TPortSettings &port = FModel.Port();
    if (static_cast<const TPortSettings &>(Port().Shown()) != port)
        Port().Show(port);
    PaintMarks();
    if (withWriteButton)
        ui->bWriteSetXB64->setEnabled(FModel.CanWrite() && MayWrite());
}

// Kept apart from Paint for the cases where only the marks change, as after a successful write.
// Power and port get no invalid look, since the model never reports them as invalid.
void TFrameXb64::PaintMarks()
{
    const std::pair<QLabel *, TSetting> captions[] = {
        {ui->lModeXB64, TSetting::Mode}, {ui->lChannelXB64, TSetting::Channel},
        {ui->lPowerXB64, TSetting::Power}, {ui->lAccessKeyXB64, TSetting::Key},
        {ui->Label9, TSetting::Port}};
    for (const auto &[caption, setting] : captions)
        ShowChangedLook(caption, FModel.IsChanged(setting));
    ShowInvalidLook(ui->cbModeXB64, FModel.IsInvalid(TSetting::Mode));
    ShowInvalidLook(ui->cbChannelXB64, FModel.IsInvalid(TSetting::Channel));
    ShowInvalidLook(ui->eAccessKeyXB64, FModel.IsInvalid(TSetting::Key));
}

void TFrameXb64::ShowPanels(bool on)
{
    for (QWidget *control : std::initializer_list<QWidget *>{
             ui->Label10, ui->Label9, ui->pNetworkSetXB64, ui->pSetPortXB64})
        control->setEnabled(on);
}

void TFrameXb64::ShowBusy(bool busy)
{
    // Qt keeps the children's own enabled flags, so controls inside the panel come back as they
    // were when it is enabled again.
    ui->pXB64->setEnabled(!busy);
}

// ---- interface port ------------------------------------------------------

// A catalogue meter sets its line and locks it; the custom entry shows the
// line read and opens it.
void TFrameXb64::sDeviceXB64Change()
{
    FModel.SetMeterCount(DeviceCount);
    FModel.ChooseMeter(ui->sDeviceXB64->currentIndex());
    Paint();
    TMeterPortChoice port = Port();
    port.ShowHeadingEnabled(!FHost.Link().PortName.isEmpty());
    port.SetLineEnabled(port.HoldsCustomEntry());
}

void TFrameXb64::advancedSettingsChange()
{
    // Whichever of the four line choices changed, the whole port selection goes to the model,
    // which compares it with the line read.
    FModel.ChooseLine(Port().Shown());
    Paint();
}

// ---- operations of the main window -----------------------------------------

void TFrameXb64::ResetFrame()
{
    FModel.SetMeterCount(DeviceCount);
    FModel.Reset();
    FModel.ResetPort();
    Paint();
    Port().SetLineEnabled(false);
    ui->eImeiXB64->clear();
    ui->eVersionXB64->clear();
}

void TFrameXb64::ResetChangeMarks()
{
    FModel.ClearMarks();
    PaintMarks();
}

void TFrameXb64::EnableLinkControls()
{
    // The write button is left alone here; Paint sets it from the model's CanWrite.
    Port().SetEnabled(true);
    ui->bReadSetXB64->setEnabled(true);
}

void TFrameXb64::DisableLinkControls()
{
    Port().SetEnabled(false);
    ui->bReadSetXB64->setEnabled(false);
}

// ---- workers -------------------------------------------------------------

void TFrameXb64::bReadSetXB64Click()
{
    if (!ConfirmDiscard())
        return;
    FModel.SetMeterCount(DeviceCount);
    FModel.Reset();
    Paint();
    ui->eImeiXB64->clear();
    ui->eVersionXB64->clear();
    StartReader(FSession.CreateReader(FHost.Link()), StandardRebootWait());
}

void TFrameXb64::bWriteSetXB64Click()
{
    if (!MayWrite())
        return;
    StartWriter(FSession.CreateWriter(FHost.Link()));
}

void TFrameXb64::ReadProgress(const TReadXB64 &partial)
{
    Q_UNUSED(partial)
    Port().SetLineEnabled(true);
    Paint(false);
}

void TFrameXb64::ReadDone(const TReadXB64 &read)
{
    Q_UNUSED(read)
    ui->eImeiXB64->setText(FModel.Read().Mdmid);
    ui->eVersionXB64->setText(FModel.Read().Version);
    Paint();
    ShowPanels(FModel.SettingsOn());
    NoteRead();
}

// The write button stays off after a read until the next edit.
void TFrameXb64::ReadSettled()
{
    // Paint in ReadDone may have enabled the button, since a read power of 20 shows as 14 and
    // counts as changed.
    ui->bWriteSetXB64->setEnabled(false);
}

void TFrameXb64::WriteBarred()
{
    ui->bWriteSetXB64->setEnabled(false);
}

void TFrameXb64::WriteDone(const TWriteOutcome &outcome)
{
    NoteWrite(outcome);
    if (outcome.Ok)
        PaintMarks();
    ui->bWriteSetXB64->setEnabled(false);
}

// A write needs a new read.
void TFrameXb64::LinkLost()
{
    ui->pSetPortXB64->setEnabled(FModel.SettingsOn());
    ui->pNetworkSetXB64->setEnabled(FModel.SettingsOn());
    ui->bWriteSetXB64->setEnabled(false);
}

// ---- network settings files ----------------------------------------------

void TFrameXb64::Image3Click()
{
    FPicture->Popup();
}

void TFrameXb64::miSaveNetworkSetXB64Click()
{
    SaveSettingsFile();
}

// The keys go in whatever the controls' state: the picture is usable before
// a read too. What a broken file applied before it broke is shown as well;
// a load that applies nothing (no file, no section of this frame) leaves
// the frame as it was, its write button included.
void TFrameXb64::miLoadNetworkSetXB64Click()
{
    LoadSettingsFile();
}

void TFrameXb64::ShowLoaded(bool failed, bool ports)
{
    Q_UNUSED(failed)
    Paint();
    if (ports)
        Port().SetLineEnabled(FModel.Port().HoldsCustomEntry());
}

QList<QComboBox *> TFrameXb64::MeterLists() const
{
    return {ui->sDeviceXB64};
}

// Restore: the radio settings as read, unmarked; a meter choice made since
// the read stays as it is. The panels keep their state: the picture is
// usable also when no read is in force (before the first, after the link
// watch has ended), and a write needs a device read just before.
void TFrameXb64::miPrevNetworkSetXB64Click()
{
    FModel.Restore();
    // This also recomputes the write button: a port change, which Restore keeps, can leave it
    // enabled.
    Paint();
}
