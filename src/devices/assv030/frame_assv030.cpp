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

namespace {
const char kSection[] = "Network setting ASSV030";

int DecimalOrNone(const QString &text)
{
    const TDecimal value = TDecimal::Parse(text);
    return value.Within(0, std::numeric_limits<int>::max()) ? int(value.Value()) : -1;
}
} // namespace

TFrameAssv030::TFrameAssv030(TFrameHost &host, QWidget *parent)
    : TDeviceFrame(host, parent), ui(std::make_unique<Ui::TFrameAssv030>()),
      FNetworkFile(QString::fromUtf8(kSection), host.Dialogs(),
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

    FEntries = {
        {ui->eImeiAssv30, ui->lImeiAssv30, &TSettingsASSV30::Mdmid, &TChangeSetAssv30::Mdmid,
         &TErrorSetAssv30::Mdmid, TEntryAssv30::Mdmid},
        {ui->eApnAssv30, ui->lApnAssv30, &TSettingsASSV30::Apn, &TChangeSetAssv30::Apn,
         &TErrorSetAssv30::Apn, TEntryAssv30::Apn},
        {ui->eServerAssv30, ui->lServerAssv30, &TSettingsASSV30::Server1,
         &TChangeSetAssv30::Server, &TErrorSetAssv30::Server, TEntryAssv30::Server},
        {ui->eLoginAssv30, ui->lLoginAssv30, &TSettingsASSV30::Login, &TChangeSetAssv30::Login,
         nullptr, TEntryAssv30::Login},
        {ui->ePasswordAssv30, ui->lPasswordAssv30, &TSettingsASSV30::Password,
         &TChangeSetAssv30::Password, nullptr, TEntryAssv30::Password},
        {ui->eKeepaliveAssv30, ui->lKeepaliveAssv30, &TSettingsASSV30::Keepalive,
         &TChangeSetAssv30::Keepalive, &TErrorSetAssv30::Keepalive, TEntryAssv30::Keepalive},
        {ui->eCTimeountAssv30, ui->lCTimeoutAssv30, &TSettingsASSV30::CTimeout,
         &TChangeSetAssv30::CTimeout, &TErrorSetAssv30::CTimeout, TEntryAssv30::CTimeout},
        {ui->eAbonentAssv30, ui->lAbonentAssv30, &TSettingsASSV30::Abonent,
         &TChangeSetAssv30::Abonent, &TErrorSetAssv30::Abonent, TEntryAssv30::Abonent},
        {ui->eAbonentServerAssv30, ui->lAbonentServerAssv30, &TSettingsASSV30::AbonServer,
         &TChangeSetAssv30::AbonServer, &TErrorSetAssv30::AbonServer, TEntryAssv30::AbonServer},
        {ui->eAbonentTimeAssv30, ui->lAbonentTimeAssv30, &TSettingsASSV30::AbonTime,
         &TChangeSetAssv30::AbonTime, &TErrorSetAssv30::AbonTime, TEntryAssv30::AbonTime},
    };
    FSimPin = {ui->cbOnOffSimpinAssv30, ui->eSimpinAssv30, ui->lSimpinAssv30,
               &TSettingsASSV30::SimPinState, &TSettingsASSV30::SimPin, true,
               &TChangeSetAssv30::SimPin, &TErrorSetAssv30::SimPin};
    FNetworkKeys = {
        {"Apn", ui->eApnAssv30},
        {"Server", ui->eServerAssv30},
        {"Password", ui->ePasswordAssv30},
        {"Login", ui->eLoginAssv30},
        {"Keepalive", ui->eKeepaliveAssv30},
        {"Timeout", ui->eCTimeountAssv30},
        {"Abonent", ui->eAbonentAssv30},
        {"AbonentTime", ui->eAbonentTimeAssv30},
        {"AbonentServer", ui->eAbonentServerAssv30},
        {"SIM", ui->cbOnOffSimpinAssv30},
        {"SIMPin", ui->eSimpinAssv30},
    };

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
    const QString text = EntryText(entry.Edit);
    const auto *masked = qobject_cast<const TMaskEdit1 *>(entry.Edit);
    const bool changed =
        IsEntryChangedAssv30(text, FReadSettings.*entry.Field, masked && masked->IsBlank());
    ShowChangedLook(entry.Caption, changed);
    FChanges.*entry.Changed = changed;
    FPendingSettings.*entry.Field = changed ? text : QString();
    if (entry.Error) {
        const bool invalid = IsEntryInvalidAssv30(entry.Rule, text, changed);
        ShowInvalidLook(entry.Edit, invalid);
        FErrors.*entry.Error = invalid;
    }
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

TPortLine TFrameAssv030::ReadLine() const
{
    return {DecimalOrNone(FReadSettings.Speed), DecimalOrNone(FReadSettings.DataBits),
            DecimalOrNone(FReadSettings.StopBits), FReadSettings.Parity};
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
    choice.FollowMeter(ReadLine(), !FHost.Link().PortName.isEmpty());
    const TDecimal read = TDecimal::Parse(FReadSettings.Profile);
    if (read.IsNumber()) {
        // The adapter reports a port set by hand as profile 99, the same as
        // profile 0: both are the custom entry.
        const int profile = read.Within(1, 98) ? int(read.Value()) : 0;
        const bool unchanged =
            IsProfileUnchanged(choice.MeterIndex(), choice.HoldsCustomEntry(), profile);
        ShowPortChanged(!unchanged);
        FPendingSettings.Profile = unchanged ? QString() : QString::number(choice.MeterIndex());
    }
    UpdateWriteButton();
}

void TFrameAssv030::advancedSettingsChange()
{
    ShowPortChanged(!IsLineUnchanged(Port().Shown(), ReadLine(), FReadSettings.MeterIndex));
    UpdateWriteButton();
}

void TFrameAssv030::ShowPortSettings()
{
    TMeterPortChoice choice = Port();
    choice.ShowLine(ReadLine(), FReadSettings.MeterIndex);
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
