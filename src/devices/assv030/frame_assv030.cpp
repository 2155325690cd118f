#include "devices/assv030/frame_assv030.h"
#include "ui_frame_assv030.h"

#include "devices/common/frame_looks.h"
#include "devices/common/key_filter.h"
#include "devices/common/mask_edit1.h"
#include "devices/common/network_file_picture.h"
#include "devices/common/silent_setters.h"
#include "devices/common/typing_limit.h"

#include <QKeyEvent>
#include <QStyle>

TFrameAssv030::TFrameAssv030(TFrameHost &host, QWidget *parent)
    : TDeviceFrame(host, parent), ui(std::make_unique<Ui::TFrameAssv030>()),
      FNetworkFile(QString::fromUtf8(kNetworkSectionAssv30), host.Dialogs(),
                   TNetworkSettingsFile::TLoadedCaption::None)
{
    ui->setupUi(this);

    ShowFrameFonts(this, {ui->Label5, ui->Label6});
    // The picture stays hidden: this frame does not offer its settings
    // files to the user.
    FPicture = new TNetworkFilePicture(
        ui->Image2, style()->standardIcon(QStyle::SP_DialogSaveButton).pixmap(20, 20),
        QStringLiteral("PopupMenu2"),
        {ui->miSaveNetworkSetASSV030, ui->miLoadNetworkSetASSV030, ui->miPrevNetworkSetASSV030});

    const auto entry = [](QLineEdit *edit, QLabel *caption, TEntryAssv30 setting) {
        return TEntry{edit, caption, &TextSettingAssv30(setting)};
    };
    FEntries = {
        entry(ui->eImeiAssv30, ui->lImeiAssv30, TEntryAssv30::Mdmid),
        entry(ui->eApnAssv30, ui->lApnAssv30, TEntryAssv30::Apn),
        entry(ui->eServerAssv30, ui->lServerAssv30, TEntryAssv30::Server),
        entry(ui->eLoginAssv30, ui->lLoginAssv30, TEntryAssv30::Login),
        entry(ui->ePasswordAssv30, ui->lPasswordAssv30, TEntryAssv30::Password),
        entry(ui->eKeepaliveAssv30, ui->lKeepaliveAssv30, TEntryAssv30::Keepalive),
        entry(ui->eCTimeountAssv30, ui->lCTimeoutAssv30, TEntryAssv30::CTimeout),
        entry(ui->eAbonentAssv30, ui->lAbonentAssv30, TEntryAssv30::Abonent),
        entry(ui->eAbonentServerAssv30, ui->lAbonentServerAssv30, TEntryAssv30::AbonServer),
        entry(ui->eAbonentTimeAssv30, ui->lAbonentTimeAssv30, TEntryAssv30::AbonTime),
    };
    FSimPin = {ui->cbOnOffSimpinAssv30, ui->eSimpinAssv30, ui->lSimpinAssv30,
               &TSettingsASSV30::SimPinState, &TSettingsASSV30::SimPin, kSimPinUnknownCountsAssv30,
               &TChangeSetAssv30::SimPin, &TErrorSetAssv30::SimPin};
    FNetworkKeys = TNetworkKeys(NetworkKeyNamesAssv30(),
                                {ui->eApnAssv30, ui->eServerAssv30, ui->ePasswordAssv30, ui->eLoginAssv30,
                                 ui->eKeepaliveAssv30, ui->eCTimeountAssv30, ui->eAbonentAssv30,
                                 ui->eAbonentTimeAssv30, ui->eAbonentServerAssv30, ui->cbOnOffSimpinAssv30,
                                 ui->eSimpinAssv30});

    // The masks refuse by themselves what does not fit their positions.
    for (QLineEdit *edit : {ui->eApnAssv30, ui->eServerAssv30, ui->eLoginAssv30,
                            ui->ePasswordAssv30, ui->eKeepaliveAssv30, ui->eCTimeountAssv30,
                            ui->eAbonentTimeAssv30, ui->eSimpinAssv30, ui->eImeiAssv30})
        LimitTyping(edit);
    ui->eAbonentAssv30->installEventFilter(this);

    ConnectHandlers();
    ResetFrame();
}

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
    // controls from code do not run these handlers; the code evaluates.
    for (const TEntry &entry : FEntries) {
        QLineEdit *edit = entry.Edit;
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { EntryChange(edit); });
    }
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
    if (watched == ui->eAbonentAssv30 && event->type() == QEvent::KeyPress) {
        // eAbonentAssv30KeyPress: digits and control keys only.
        const QString text = static_cast<QKeyEvent *>(event)->text();
        for (const QChar key : text)
            if (!IsAllowedKey(key, true))
                return true;
    }
    return TDeviceFrame::eventFilter(watched, event);
}

// ---- entries -------------------------------------------------------------

QString TFrameAssv030::EntryText(const QLineEdit *edit)
{
    if (const auto *masked = qobject_cast<const TMaskEdit1 *>(edit))
        return masked->Text();
    return edit->text();
}

const TFrameAssv030::TEntry &TFrameAssv030::Entry(const QLineEdit *edit) const
{
    for (const TEntry &entry : FEntries)
        if (entry.Edit == edit)
            return entry;
    Q_UNREACHABLE();
}

void TFrameAssv030::EvaluateEntry(const TEntry &entry)
{
    const TEntryVerdictAssv30 verdict = EvaluateEntryAssv30(*entry.Setting, EntryText(entry.Edit),
                                                            FReadSettings, FPendingSettings, FChanges, FErrors);
    ShowChangedLook(entry.Caption, verdict.Changed);
    if (entry.Setting->Error)
        ShowInvalidLook(entry.Edit, verdict.Invalid);
    UpdateWriteButton();
}

void TFrameAssv030::EntryChange(QLineEdit *edit)
{
    EvaluateEntry(Entry(edit));
}

void TFrameAssv030::SetEntryText(QLineEdit *edit, const QString &text)
{
    SetTextSilently(edit, text);
    EntryChange(edit);
}

void TFrameAssv030::SimpinChange()
{
    EvaluatePin(FSimPin, FReadSettings, FPendingSettings, FChanges, FErrors);
    UpdateWriteButton();
}

// ---- interface port ----------------------------------------------------

TMeterPortChoice TFrameAssv030::Port() const
{
    return TMeterPortChoice({ui->sSpeed1Assv30, ui->sBit1Assv30, ui->sParity1Assv30,
                             ui->sStopBit1Assv30, ui->sDevice1Assv30},
                            ui->Label6);
}

int TFrameAssv030::MeterCount() const
{
    return ui->sDevice1Assv30->count();
}

void TFrameAssv030::ShowPortChanged(bool changed)
{
    FChanges.Port = changed;
    ShowChangedLook(ui->Label6, changed);
}

void TFrameAssv030::sDevice1Assv30Change()
{
    TMeterPortChoice choice = Port();
    choice.FollowMeter(ReadLineAssv30(FReadSettings), !FHost.Link().PortName.isEmpty());
    const int profile = ReadProfileAssv30(FReadSettings.Profile);
    if (profile >= 0) {
        const bool unchanged =
            IsProfileUnchanged(choice.MeterIndex(), choice.HoldsCustomEntry(), profile);
        ShowPortChanged(!unchanged);
        FPendingSettings.Profile = unchanged ? QString() : QString::number(choice.MeterIndex());
    }
    UpdateWriteButton();
}

void TFrameAssv030::advancedSettingsChange()
{
    ShowPortChanged(!IsLineUnchanged(Port().Shown(), ReadLineAssv30(FReadSettings), FReadSettings.MeterIndex));
    UpdateWriteButton();
}

void TFrameAssv030::ShowPortSettings()
{
    TMeterPortChoice choice = Port();
    choice.ShowLine(ReadLineAssv30(FReadSettings), FReadSettings.MeterIndex);
    // A heading left greyed by an earlier prompt choice follows the meter read.
    choice.ShowHeadingEnabled(!FHost.Link().PortName.isEmpty());
}

void TFrameAssv030::SetPortChoiceEnabled(bool enabled)
{
    Port().SetLineEnabled(enabled);
}

// ---- write button ------------------------------------------------------

bool TFrameAssv030::CanWrite() const
{
    return CanWriteAssv30(Port().MeterIndex(), FChanges, FErrors);
}

void TFrameAssv030::UpdateWriteButton()
{
    ui->bWriteSetAssv30->setEnabled(CanWrite());
}

TWriteInputAssv30 TFrameAssv030::WriteInput() const
{
    return {FPendingSettings, FChanges, FReadSettings, Port().Shown()};
}

// ---- showing and resetting ---------------------------------------------

void TFrameAssv030::ShowReadSettings()
{
    const TSettingsASSV30 &read = FReadSettings;
    SetEntryText(ui->eApnAssv30, read.Apn);
    SetEntryText(ui->eImeiAssv30, read.Mdmid);
    ui->eVersionAssv30->setText(read.Version);
    SetEntryText(ui->eKeepaliveAssv30, read.Keepalive);
    SetEntryText(ui->eServerAssv30, read.Server1);
    SetEntryText(ui->eLoginAssv30, read.Login);
    SetEntryText(ui->eCTimeountAssv30, read.CTimeout);
    SetEntryText(ui->ePasswordAssv30, read.Password);
    SetEntryText(ui->eAbonentTimeAssv30, read.AbonTime);
    SetEntryText(ui->eAbonentServerAssv30, read.AbonServer);
    SetEntryText(ui->eAbonentAssv30, read.Abonent);
    CheckSilently(ui->cbOnOffSimpinAssv30, IsPinEnabled(read.SimPinState));
    SimpinChange();
    SetPanelsEnabled(true);
}

void TFrameAssv030::ResetSettings()
{
    FReadSettings = EmptySettingsASSV030;
    FPendingSettings = EmptySettingsASSV030;
    FChanges = TChangeSetAssv30{};
    FErrors = TErrorSetAssv30{};
    for (const TEntry &entry : FEntries)
        SetEntryText(entry.Edit, QString());
    CheckSilently(ui->cbOnOffSimpinAssv30, false);
    SetTextSilently(ui->eSimpinAssv30, QString());
    SimpinChange();
    ui->eVersionAssv30->clear();
}

void TFrameAssv030::ResetChangeMarks()
{
    for (QLabel *caption :
         {ui->lLoginAssv30, ui->lPasswordAssv30, ui->lApnAssv30, ui->lKeepaliveAssv30,
          ui->lCTimeoutAssv30, ui->lSimpinAssv30, ui->lServerAssv30, ui->lAbonentAssv30,
          ui->lAbonentServerAssv30, ui->lAbonentTimeAssv30, ui->lImeiAssv30, ui->Label6})
        ShowChangedLook(caption, false);
}

void TFrameAssv030::ResetPortChoice()
{
    TMeterPortChoice choice = Port();
    choice.Reset();
    choice.SetLineEnabled(false);
    ui->eVersionAssv30->clear();
    SetEntryText(ui->eImeiAssv30, QString());
}

void TFrameAssv030::ResetFrame()
{
    ResetSettings();
    ResetChangeMarks();
    ResetPortChoice();
    SetPanelsEnabled(false);
    DisableWriteButton();
}

void TFrameAssv030::SetPanelsEnabled(bool enabled)
{
    ui->pSetAllPortsAssv30->setEnabled(enabled);
    ui->pNetworkSetAssv30->setEnabled(enabled);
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
    ui->pAssv30->setEnabled(!busy);
}

void TFrameAssv030::DisableWriteButton()
{
    ui->bWriteSetAssv30->setEnabled(false);
}

void TFrameAssv030::DisablePortsPanel()
{
    ui->pSetAllPortsAssv30->setEnabled(false);
}

void TFrameAssv030::DisableNetworkPanel()
{
    ui->pNetworkSetAssv30->setEnabled(false);
}

// ---- buttons -----------------------------------------------------------

void TFrameAssv030::bReadSetAssv30Click()
{
    if (!ConfirmDiscard())
        return;
    ResetSettings();
    ResetChangeMarks();
    DisableWriteButton();
    StartReader(std::make_unique<TReadConfAssv30Thread>(FHost.Link(), *this), StandardRebootWait());
}

void TFrameAssv030::bWriteSetAssv30Click()
{
    StartWriter(std::make_unique<TWriteConfAssv30Thread>(FHost.Link(), *this, WriteInput()));
}

// ---- network settings files --------------------------------------------

void TFrameAssv030::Image2Click()
{
    FPicture->Popup();
}

void TFrameAssv030::miSaveNetworkSetASSV030Click()
{
    FNetworkFile.Save(FNetworkKeys.Values());
}

void TFrameAssv030::miLoadNetworkSetASSV030Click()
{
    FNetworkFile.Load([this](const TNetworkSettingsFile::TSource &source) { ApplyNetworkFile(source); });
}

void TFrameAssv030::miPrevNetworkSetASSV030Click()
{
    ShowReadSettings();
}

void TFrameAssv030::ApplyNetworkFile(const TNetworkSettingsFile::TSource &source)
{
    const auto load = [this, &source](QLineEdit *edit) {
        SetEntryText(edit, FNetworkKeys.Text(source, edit));
    };
    for (QLineEdit *edit : {ui->eApnAssv30, ui->eServerAssv30, ui->ePasswordAssv30,
                            ui->eLoginAssv30, ui->eKeepaliveAssv30, ui->eCTimeountAssv30})
        load(edit);
    CheckSilently(ui->cbOnOffSimpinAssv30, FNetworkKeys.Checked(source, ui->cbOnOffSimpinAssv30));
    SetTextSilently(ui->eSimpinAssv30, FNetworkKeys.Text(source, ui->eSimpinAssv30));
    SimpinChange();
    for (QLineEdit *edit : std::initializer_list<QLineEdit *>{ui->eAbonentAssv30, ui->eAbonentTimeAssv30,
                                                            ui->eAbonentServerAssv30})
        load(edit);
}
