#include "devices/xb64/frame_xb64.h"
#include "ui_frame_xb64.h"

#include "devices/common/frame_looks.h"
#include "devices/common/ini_file.h"
#include "devices/common/key_filter.h"
#include "devices/common/network_file_picture.h"
#include "devices/common/silent_setters.h"
#include "devices/common/typing_limit.h"

#include <QKeyEvent>
#include <QSignalBlocker>
#include <QStyle>

namespace {

int FindExactly(const QComboBox *choice, const QString &text)
{
    return choice->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
}

QString SelectedText(const QComboBox *choice)
{
    return choice->currentIndex() >= 0 ? choice->currentText() : QString();
}

// A verdict on a setting: its caption's mark, its change flag and what the
// writer is to send.
template <typename T>
void Record(const TVerdictXB64<T> &verdict, QLabel *caption, bool &changed, T &pending)
{
    ShowChangedLook(caption, verdict.Changed);
    changed = verdict.Changed;
    pending = verdict.Pending;
}

// Where a setting can be invalid: its entry's mark and its error flag.
template <typename TEntry>
void RecordValidity(bool invalid, TEntry *entry, bool &error)
{
    ShowInvalidLook(entry, invalid);
    error = invalid;
}
} // namespace

TFrameXb64::TFrameXb64(TFrameHost &host, QWidget *parent)
    : TDeviceFrame(host, parent), ui(std::make_unique<Ui::TFrameXb64>()),
      FNetworkFile(QString::fromUtf8(kNetworkSectionXB64), host.Dialogs(), TNetworkSettingsFile::TLoadedCaption::None)
{
    ui->setupUi(this);

    ShowFrameFonts(this, {ui->Label10, ui->Label9});
    FPicture = new TNetworkFilePicture(
        ui->Image3, style()->standardIcon(QStyle::SP_DialogSaveButton).pixmap(20, 20),
        QStringLiteral("PopupMenu3"),
        {ui->miSaveNetworkSetXB64, ui->miLoadNetworkSetXB64, ui->miPrevNetworkSetXB64});
    FNetworkKeys = TNetworkKeys(NetworkKeyNamesXB64(),
                                {ui->cbModeXB64, ui->cbChannelXB64, ui->ePowerXB64, ui->eAccessKeyXB64});

    LimitTyping(ui->eAccessKeyXB64);
    FPowerText = ui->ePowerXB64->findChild<QLineEdit *>();
    for (QObject *filtered :
         std::initializer_list<QObject *>{ui->eAccessKeyXB64, ui->cbChannelXB64, ui->ePowerXB64})
        filtered->installEventFilter(this);

    ConnectHandlers();
    ResetFrame();
}

TFrameXb64::~TFrameXb64() = default;

void TFrameXb64::ConnectHandlers()
{
    connect(ui->bReadSetXB64, &QPushButton::clicked, this, &TFrameXb64::bReadSetXB64Click);
    connect(ui->bWriteSetXB64, &QPushButton::clicked, this, &TFrameXb64::bWriteSetXB64Click);
    connect(ui->miSaveNetworkSetXB64, &QAction::triggered, this, &TFrameXb64::miSaveNetworkSetXB64Click);
    connect(ui->miLoadNetworkSetXB64, &QAction::triggered, this, &TFrameXb64::miLoadNetworkSetXB64Click);
    connect(ui->miPrevNetworkSetXB64, &QAction::triggered, this, &TFrameXb64::miPrevNetworkSetXB64Click);
    connect(ui->cbModeXB64, &QComboBox::currentIndexChanged, this, &TFrameXb64::cbModeXB64Change);
    connect(ui->cbChannelXB64, &QComboBox::currentIndexChanged, this,
            &TFrameXb64::cbChannelXB64Change);
    connect(ui->ePowerXB64, &QSpinBox::valueChanged, this, &TFrameXb64::ePowerXB64Change);
    connect(ui->eAccessKeyXB64, &QLineEdit::textChanged, this, &TFrameXb64::eAccessKeyXB64Change);
    connect(ui->sDeviceXB64, &QComboBox::currentIndexChanged, this, &TFrameXb64::sDeviceXB64Change);
    for (QComboBox *choice : {ui->sSpeedXB64, ui->sBitXB64, ui->sStopBitXB64, ui->sParityXB64})
        connect(choice, &QComboBox::currentIndexChanged, this, &TFrameXb64::advancedSettingsChange);
}

// ---- key filters ---------------------------------------------------------

bool TFrameXb64::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress
        && !FilterKey(watched, static_cast<QKeyEvent *>(event)->text()))
        return true;
    return TDeviceFrame::eventFilter(watched, event);
}

// eAccessKeyXB64KeyPress, cbChannelXB64KeyPress, ePowerXB64KeyPress: false
// drops the key.
bool TFrameXb64::FilterKey(QObject *watched, const QString &text)
{
    for (const QChar key : text) {
        if (watched == ui->eAccessKeyXB64 && !IsAllowedKey(key, false))
            return false;
        if (watched == ui->cbChannelXB64 && !IsAllowedChannelKey(key))
            return false;
        if (watched == ui->ePowerXB64) {
            const QLineEdit *line = FPowerText;
            const int caret = line->hasSelectedText() ? line->selectionStart() : line->cursorPosition();
            const TPowerKey verdict = PowerKey(key, line->text(), caret,
                                               line->selectedText().size(), FPowerLimited);
            if (!verdict.Accepted)
                return false;
            FPowerLimited = FPowerLimited || verdict.LimitsLength;
        }
    }
    return true;
}

// ---- evaluations ---------------------------------------------------------

bool TFrameXb64::RouterChosen() const
{
    return ui->cbModeXB64->currentIndex() == 0;
}

void TFrameXb64::FillChannels()
{
    const QSignalBlocker blocker(ui->cbChannelXB64);
    ui->cbChannelXB64->clear();
    ui->cbChannelXB64->addItems(ChannelListXB64(RouterChosen()));
    ui->cbChannelXB64->setCurrentIndex(-1);
}

void TFrameXb64::cbModeXB64Change()
{
    EvaluateMode();
}

// The channel list always follows the mode chosen, so that a channel loaded
// from a file before any read is found in the right list; the marks need a
// read to compare with.
void TFrameXb64::EvaluateMode()
{
    FillChannels();
    if (!FReadSettings.Mode.isEmpty()) {
        const auto verdict = ModeVerdict(SelectedText(ui->cbModeXB64), FReadSettings.Mode);
        Record(verdict, ui->lModeXB64, FChanges.Mode, FPendingSettings.Mode);
        RecordValidity(verdict.Invalid, ui->cbModeXB64, FErrors.Mode);
        EvaluateChannel();
    }
    UpdateWriteButton();
}

void TFrameXb64::cbChannelXB64Change()
{
    EvaluateChannel();
}

void TFrameXb64::EvaluateChannel()
{
    const auto verdict =
        ChannelVerdict(RouterChosen(), ui->cbChannelXB64->currentIndex(), FReadSettings.Channel);
    Record(verdict, ui->lChannelXB64, FChanges.Channel, FPendingSettings.Channel);
    RecordValidity(verdict.Invalid, ui->cbChannelXB64, FErrors.Channel);
    UpdateWriteButton();
}

void TFrameXb64::ePowerXB64Change()
{
    EvaluatePower();
}

void TFrameXb64::EvaluatePower()
{
    Record(PowerVerdict(ui->ePowerXB64->value(), FReadSettings.Power), ui->lPowerXB64,
           FChanges.Power, FPendingSettings.Power);
    UpdateWriteButton();
}

void TFrameXb64::eAccessKeyXB64Change()
{
    EvaluateKey();
}

void TFrameXb64::EvaluateKey()
{
    const auto verdict = KeyVerdict(ui->eAccessKeyXB64->text(), FReadSettings.NetKey);
    Record(verdict, ui->lAccessKeyXB64, FChanges.Key, FPendingSettings.NetKey);
    RecordValidity(verdict.Invalid, ui->eAccessKeyXB64, FErrors.Key);
    UpdateWriteButton();
}

bool TFrameXb64::CanWrite() const
{
    const TMeterPortChoice port = Port();
    return CanWriteXB64(port.MeterIndex(), port.IsComplete(), FChanges, FErrors);
}

void TFrameXb64::UpdateWriteButton()
{
    ui->bWriteSetXB64->setEnabled(CanWrite());
}

// ---- interface port ------------------------------------------------------

TMeterPortChoice TFrameXb64::Port() const
{
    return TMeterPortChoice(
        {ui->sSpeedXB64, ui->sBitXB64, ui->sParityXB64, ui->sStopBitXB64, ui->sDeviceXB64},
        ui->Label9);
}

TPortLine TFrameXb64::ReadLine() const
{
    return {FReadSettings.Speed, FReadSettings.DataBits, FReadSettings.StopBits,
            FReadSettings.Parity};
}

int TFrameXb64::CustomMeterIndex() const
{
    return ui->sDeviceXB64->count() - 1;
}

// Any catalogue meter counts as a change, even one whose line is the line
// read: the modem keeps no meter profile to compare with.
void TFrameXb64::sDeviceXB64Change()
{
    TMeterPortChoice port = Port();
    port.FollowMeter(ReadLine(), !FHost.Link().PortName.isEmpty());
    FChanges.Port = !port.HoldsCustomEntry();
    ShowChangedLook(ui->Label9, FChanges.Port);
    UpdateWriteButton();
}

void TFrameXb64::advancedSettingsChange()
{
    const TMeterPortChoice port = Port();
    FChanges.Port = !IsLineUnchanged(port.Shown(), ReadLine(), FReadSettings.MeterIndex);
    ShowChangedLook(ui->Label9, FChanges.Port);
    UpdateWriteButton();
}

void TFrameXb64::ShowPortSettings()
{
    Port().ShowLine(ReadLine(), FReadSettings.MeterIndex);
}

void TFrameXb64::SetPortChoiceEnabled(bool enabled)
{
    Port().SetLineEnabled(enabled);
}

// ---- frame operations ----------------------------------------------------

void TFrameXb64::ShowReadSettings()
{
    ShowReadValues();
    for (QWidget *control : std::initializer_list<QWidget *>{
             ui->Label10, ui->Label9, ui->pNetworkSetXB64, ui->pSetPortXB64})
        control->setEnabled(true);
}

void TFrameXb64::ShowReadValues()
{
    const TSettingsXB64 &read = FReadSettings;
    ui->eImeiXB64->setText(read.Mdmid);
    ui->eVersionXB64->setText(read.Version);
    SelectSilently(ui->cbModeXB64, FindExactly(ui->cbModeXB64, read.Mode));
    FillChannels();
    SelectSilently(ui->cbChannelXB64, ItemOfChannelXB64(RouterChosen(), read.Channel));
    // A power beyond the field's range shows limited, and so counts as
    // changed.
    SetValueSilently(ui->ePowerXB64, ClampPowerXB64(read.Power));
    EvaluatePower();
    SetTextSilently(ui->eAccessKeyXB64, read.NetKey);
    EvaluateKey();
}

void TFrameXb64::ClearRadioMarks()
{
    for (QLabel *caption : {ui->lModeXB64, ui->lChannelXB64, ui->lPowerXB64, ui->lAccessKeyXB64})
        ShowChangedLook(caption, false);
    ShowInvalidLook(ui->cbModeXB64, false);
    ShowInvalidLook(ui->cbChannelXB64, false);
    ShowInvalidLook(ui->eAccessKeyXB64, false);
    FChanges.Mode = FChanges.Channel = FChanges.Power = FChanges.Key = false;
    FErrors = TErrorSetXB64{};
    FPendingSettings.Mode.clear();
    FPendingSettings.Channel = -1;
    FPendingSettings.Power = 0;
    FPendingSettings.NetKey.clear();
}

void TFrameXb64::ResetSettings()
{
    FReadSettings = EmptySettingsXB64;
    FPendingSettings = EmptySettingsXB64;
    FChanges = TChangeSetXB64{};
    FErrors = TErrorSetXB64{};
    SelectSilently(ui->cbModeXB64, -1);
    {
        const QSignalBlocker blocker(ui->cbChannelXB64);
        ui->cbChannelXB64->clear();
    }
    SetValueSilently(ui->ePowerXB64, 0);
    SetTextSilently(ui->eAccessKeyXB64, QString());
    ui->eImeiXB64->clear();
    ui->eVersionXB64->clear();
    ShowInvalidLook(ui->cbModeXB64, false);
    ShowInvalidLook(ui->cbChannelXB64, false);
    ShowInvalidLook(ui->eAccessKeyXB64, false);
}

void TFrameXb64::ResetChangeMarks()
{
    for (QLabel *caption :
         {ui->lModeXB64, ui->lChannelXB64, ui->lPowerXB64, ui->lAccessKeyXB64, ui->Label9})
        ShowChangedLook(caption, false);
}

void TFrameXb64::ResetPortChoice()
{
    TMeterPortChoice port = Port();
    port.Reset();
    port.SetLineEnabled(false);
    ui->eVersionXB64->clear();
    ui->eImeiXB64->clear();
}

void TFrameXb64::ResetFrame()
{
    ResetSettings();
    ResetChangeMarks();
    ResetPortChoice();
    UpdateWriteButton();
}

void TFrameXb64::DisableWriteButton()
{
    ui->bWriteSetXB64->setEnabled(false);
}

void TFrameXb64::DisablePortPanel()
{
    ui->pSetPortXB64->setEnabled(false);
}

void TFrameXb64::DisableNetworkPanel()
{
    ui->pNetworkSetXB64->setEnabled(false);
}

void TFrameXb64::ShowBusy(bool busy)
{
    ui->pXB64->setEnabled(!busy);
}

void TFrameXb64::EnableLinkControls()
{
    Port().SetEnabled(true);
    ui->bReadSetXB64->setEnabled(true);
}

void TFrameXb64::DisableLinkControls()
{
    Port().SetEnabled(false);
    ui->bReadSetXB64->setEnabled(false);
}

// ---- workers -------------------------------------------------------------

TWriteInputXB64 TFrameXb64::WriteInput() const
{
    return {FPendingSettings, FChanges, BuildPortString(Port().Shown())};
}

void TFrameXb64::bReadSetXB64Click()
{
    if (!ConfirmDiscard())
        return;
    ResetSettings();
    ResetChangeMarks();
    DisableWriteButton();
    StartReader(std::make_unique<TReadConfXB64Thread>(FHost.Link(), *this), StandardRebootWait());
}

void TFrameXb64::bWriteSetXB64Click()
{
    StartWriter(std::make_unique<TWriteConfXB64Thread>(FHost.Link(), *this, WriteInput()));
}

// ---- network settings files ----------------------------------------------

void TFrameXb64::Image3Click()
{
    FPicture->Popup();
}

void TFrameXb64::miSaveNetworkSetXB64Click()
{
    FNetworkFile.Save(FNetworkKeys.Values());
}

void TFrameXb64::miLoadNetworkSetXB64Click()
{
    FNetworkFile.Load([this](const TNetworkSettingsFile::TSource &source) { ApplyNetworkFile(source); });
}

// The keys go in whatever the controls' state: the picture is usable before
// a read too. The mode goes first, since it builds the channel list.
void TFrameXb64::ApplyNetworkFile(const TNetworkSettingsFile::TSource &source)
{
    SelectSilently(ui->cbModeXB64, FindExactly(ui->cbModeXB64, FNetworkKeys.Text(source, ui->cbModeXB64)));
    EvaluateMode();
    SelectSilently(ui->cbChannelXB64,
                   FindExactly(ui->cbChannelXB64, FNetworkKeys.Text(source, ui->cbChannelXB64)));
    EvaluateChannel();
    SetValueSilently(ui->ePowerXB64, LoadedPowerXB64(FNetworkKeys.Text(source, ui->ePowerXB64)));
    EvaluatePower();
    SetTextSilently(ui->eAccessKeyXB64, FNetworkKeys.Text(source, ui->eAccessKeyXB64));
    EvaluateKey();
}

// Restore: the radio settings as read, unmarked; a meter choice made since
// the read stays as it is. The panels keep their state: the picture is
// usable also when no read is in force (before the first, after the link
// watch has ended), and a write needs a device read just before.
void TFrameXb64::miPrevNetworkSetXB64Click()
{
    ShowReadValues();
    ClearRadioMarks();
    UpdateWriteButton();
}
