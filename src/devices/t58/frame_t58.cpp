#include "devices/t58/frame_t58.h"
#include "ui_frame_t58.h"

#include "devices/common/frame_looks.h"
#include "devices/common/ini_file.h"
#include "devices/common/key_filter.h"
#include "devices/common/network_file_picture.h"
#include "devices/common/silent_setters.h"
#include "devices/common/typing_limit.h"
#include "devices/common/user_dialogs.h"

#include <QKeyEvent>
#include <QSignalBlocker>
#include <QStyle>

TFrameT58::TFrameT58(TFrameHost &host, QWidget *parent)
    : TDeviceFrame(host, parent), ui(std::make_unique<Ui::TFrameT58>()),
      FNetworkFile(QString::fromUtf8(kNetworkSectionT58), host.Dialogs())
{
    ui->setupUi(this);

    ShowFrameFonts(this, {ui->Label3, ui->Label4});
    FPicture = new TNetworkFilePicture(
        ui->Image1, style()->standardIcon(QStyle::SP_DialogSaveButton).pixmap(20, 20),
        QStringLiteral("PopupMenu1"),
        {ui->miSaveNetworkSetT58, ui->miLoadNetworkSetT58, ui->miPrevNetworkSetT58});

    // The edit and caption of each text setting, in the order of their keys.
    const std::pair<QLineEdit *, QLabel *> textControls[] = {
        {ui->eApnT58, ui->lApnT58},           {ui->eTCPportT58, ui->lTCPportT58},
        {ui->eServer1T58, ui->lServer1T58},   {ui->ePasswordT58, ui->lPasswordT58},
        {ui->eLoginT58, ui->lLoginT58},       {ui->eKeepaliveT58, ui->lKeepaliveT58},
        {ui->eCTimeountT58, ui->lCTimeoutT58}, {ui->eInittimeT58, ui->lInittimeT58},
        {ui->eWpwrupT58, ui->lWpwrupT58},     {ui->ePwrdntimeT58, ui->lPwrdntimeT58},
    };
    for (size_t i = 0; i < TextSettingsT58().size(); ++i) {
        const TTextSettingT58 &setting = TextSettingsT58()[i];
        FEdits << TEditBindingT58{textControls[i].first, textControls[i].second, setting.Field,
                                  setting.Changed, setting.Error, setting.Rule};
    }
    FSmsPin = {ui->cbOnOffSmspinT58, ui->eSmspinT58, ui->lSmspinT58, &TSettingsT58::SmsPinState,
               &TSettingsT58::SmsPin, true, &TChangeSetT58::SmsPin, &TErrorSetT58::SmsPin};
    FSimPin = {ui->cbOnOffSimpinT58, ui->eSimpinT58, ui->lSimpinT58, &TSettingsT58::SimPinState,
               &TSettingsT58::SimPin, false, &TChangeSetT58::SimPin, &TErrorSetT58::SimPin};
    // In the order of the key table.
    FNetworkKeys = TNetworkKeys(
        NetworkKeyNamesT58(),
        {ui->eApnT58, ui->eTCPportT58, ui->eServer1T58, ui->ePasswordT58, ui->eLoginT58,
         ui->eKeepaliveT58, ui->eCTimeountT58, ui->eInittimeT58, ui->eWpwrupT58, ui->ePwrdntimeT58,
         ui->cbDevmodeT58, ui->cbActiveportT58, ui->cbOnOffSmspinT58, ui->eSmspinT58,
         ui->cbOnOffSimpinT58, ui->eSimpinT58, ui->cbOnOffMonitorT58});

    for (QLineEdit *edit : ui->pNetworkSetT58->findChildren<QLineEdit *>())
        LimitTyping(edit);
    ui->eApnT58->installEventFilter(this);
    ui->eKeepaliveT58->installEventFilter(this);

    ConnectHandlers();
    ResetPortChoice();
}

TFrameT58::~TFrameT58() = default;

void TFrameT58::ConnectHandlers()
{
    connect(ui->bReadSetT58, &QPushButton::clicked, this, &TFrameT58::bReadSetT58Click);
    connect(ui->bWriteSetT58, &QPushButton::clicked, this, &TFrameT58::bWriteSetT58Click);
    connect(ui->miSaveNetworkSetT58, &QAction::triggered, this, &TFrameT58::miSaveNetworkSetT58Click);
    connect(ui->miLoadNetworkSetT58, &QAction::triggered, this, &TFrameT58::miLoadNetworkSetT58Click);
    connect(ui->miPrevNetworkSetT58, &QAction::triggered, this, &TFrameT58::miPrevNetworkSetT58Click);
    for (const TEditBindingT58 &binding : FEdits) {
        QLineEdit *edit = binding.Edit;
        connect(edit, &QLineEdit::textChanged, this, [this, edit] { EditChange(edit); });
    }
    // Values put into the controls from code do not run these handlers
    // (their signals are blocked meanwhile); where an evaluation has to
    // follow, the code runs it itself.
    const auto onIndex = [this](QComboBox *choice, void (TFrameT58::*handler)()) {
        connect(choice, &QComboBox::currentIndexChanged, this, handler);
    };
    onIndex(ui->cbDevmodeT58, &TFrameT58::cbDevmodeT58Change);
    onIndex(ui->cbActiveportT58, &TFrameT58::cbActiveportT58Change);
    onIndex(ui->sDevice1T58, &TFrameT58::sDevice1T58Change);
    onIndex(ui->sDevice2T58, &TFrameT58::sDevice2T58Change);
    for (QComboBox *choice : {ui->sSpeed1T58, ui->sBit1T58, ui->sStopBit1T58, ui->sParity1T58})
        onIndex(choice, &TFrameT58::advancedSettingsPort1Change);
    for (QComboBox *choice : {ui->sSpeed2T58, ui->sBit2T58, ui->sStopBit2T58, ui->sParity2T58})
        onIndex(choice, &TFrameT58::advancedSettingsPort2Change);
    connect(ui->cbOnOffMonitorT58, &QCheckBox::toggled, this, &TFrameT58::cbOnOffMonitorT58Change);
    // cbOnOffSmspinT58Change, eSmspinT58Change, cbOnOffSimpinT58Change,
    // eSimpinT58Change.
    for (const TPinBindingT58 *pin : {&FSmsPin, &FSimPin}) {
        connect(pin->Box, &QCheckBox::toggled, this, [this, pin] { EvaluatePin(*pin); });
        connect(pin->Edit, &QLineEdit::textChanged, this, [this, pin] { EvaluatePin(*pin); });
    }
}

bool TFrameT58::eventFilter(QObject *watched, QEvent *event)
{
    if ((watched == ui->eApnT58 || watched == ui->eKeepaliveT58) && event->type() == QEvent::KeyPress) {
        // eApnT58KeyPress / eKeepaliveT58KeyPress: a refused key is dropped.
        const bool digitsOnly = watched == ui->eKeepaliveT58;
        const QString text = static_cast<QKeyEvent *>(event)->text();
        for (const QChar key : text)
            if (!IsAllowedKey(key, digitsOnly))
                return true;
    }
    return TDeviceFrame::eventFilter(watched, event);
}

bool TFrameT58::IsOn(const QWidget *control) const
{
    // The control's own setting, whatever its panels are set to.
    return control->isEnabledTo(ui->pNetworkSetT58);
}

// ---- evaluations -------------------------------------------------------

void TFrameT58::Report(const TEvaluation &evaluation)
{
    if (!evaluation.Ok())
        FHost.Link().ShowWhenWorkerFree(
            [this, text = evaluation.FailureText()] { ShowErrorMessage(FHost.Dialogs(), text); });
}

const TFrameT58::TEditBindingT58 &TFrameT58::Binding(const QLineEdit *edit) const
{
    for (const TEditBindingT58 &binding : FEdits)
        if (binding.Edit == edit)
            return binding;
    Q_UNREACHABLE();
}

TEvaluation TFrameT58::EvaluateEdit(const TEditBindingT58 &binding)
{
    const TEvaluation evaluation =
        ::EvaluateEdit(binding, FReadSettings, FPendingSettings, FChanges, FErrors);
    UpdateWriteButton();
    return evaluation;
}

void TFrameT58::EditChange(QLineEdit *edit)
{
    Report(EvaluateEdit(Binding(edit)));
}

void TFrameT58::SetEditText(QLineEdit *edit, const QString &text)
{
    SetTextSilently(edit, text);
    EditChange(edit);
}

void TFrameT58::cbDevmodeT58Change()
{
    Report(EvaluateDevmode());
}

TEvaluation TFrameT58::EvaluateDevmode()
{
    const TModeEffectT58 effect = ModeEffectT58(ui->cbDevmodeT58->currentIndex(), FDeviceType);
    if (!effect.Modem) {
        for (QWidget *control : std::initializer_list<QWidget *>{
                 ui->eApnT58, ui->eServer1T58, ui->eLoginT58, ui->ePasswordT58, ui->eKeepaliveT58})
            control->setEnabled(true);
        ApplyModelRules();
    } else {
        for (QWidget *control : std::initializer_list<QWidget *>{
                 ui->eApnT58, ui->eServer1T58, ui->eLoginT58, ui->ePasswordT58, ui->eTCPportT58,
                 ui->eKeepaliveT58, ui->eCTimeountT58, ui->eWpwrupT58, ui->eInittimeT58,
                 ui->ePwrdntimeT58, ui->cbActiveportT58, ui->cbOnOffSimpinT58, ui->eSimpinT58,
                 ui->cbOnOffSmspinT58, ui->eSmspinT58, ui->cbOnOffMonitorT58})
            control->setEnabled(false);
    }
    SelectSilently(ui->cbActiveportT58, effect.OffersActivePort ? 0 : -1);
    ui->cbActiveportT58->setEnabled(effect.OffersActivePort);
    ui->eTCPportT58->setEnabled(effect.TcpPortOn);

    bool judged = false;
    const TChoiceVerdictT58 mode =
        DevModeVerdict(FReadSettings.DevMode, ui->cbDevmodeT58->currentIndex(), judged);
    if (!mode.Evaluation.Ok())
        return mode.Evaluation;
    if (judged) {
        FChanges.DevMode = mode.Changed;
        ShowChangedLook(ui->lDevmodeT58, FChanges.DevMode);
        FPendingSettings.DevMode = mode.Pending;
    }
    const TEvaluation activePort = EvaluateActiveport();
    if (activePort.Ok())
        UpdateWriteButton();
    return activePort;
}

void TFrameT58::cbActiveportT58Change()
{
    Report(EvaluateActiveport());
}

TEvaluation TFrameT58::EvaluateActiveport()
{
    const int selected = ui->cbActiveportT58->currentIndex();
    const int mode = ui->cbDevmodeT58->currentIndex();
    bool port1 = true;
    bool port2 = true;
    if (selected == 0) {
        port2 = false;
    } else if (selected == 1) {
        port1 = false;
    } else if (mode == 3) {
        port1 = port2 = false;
    }
    ui->pSetPort1T58->setEnabled(port1);
    ui->lSetPort1T58->setEnabled(port1);
    ui->pSetPort2T58->setEnabled(port2);
    ui->lSetPort2T58->setEnabled(port2);

    const TChoiceVerdictT58 verdict = ActivePortVerdict(FReadSettings.ActPort, mode, selected);
    if (!verdict.Evaluation.Ok())
        return verdict.Evaluation;
    const bool changed = verdict.Changed;
    ShowChangedLook(ui->lActiveportT58, changed);
    FChanges.ActPort = changed;
    FPendingSettings.ActPort = verdict.Pending;
    UpdateWriteButton();
    return TEvaluation::Done();
}

void TFrameT58::cbOnOffMonitorT58Change()
{
    const TChoiceVerdictT58 verdict =
        MonitorVerdict(ui->cbOnOffMonitorT58->isChecked(), FReadSettings.Monitor);
    FChanges.Monitor = verdict.Changed;
    ShowChangedLook(ui->lOnOffMonitorT58, FChanges.Monitor);
    FPendingSettings.Monitor = verdict.Pending;
    UpdateWriteButton();
}

void TFrameT58::EvaluatePin(const TPinBindingT58 &pin)
{
    ::EvaluatePin(pin, FReadSettings, FPendingSettings, FChanges, FErrors);
    UpdateWriteButton();
}

// ---- meter ports -------------------------------------------------------

TMeterPortChoice TFrameT58::Port(int port) const
{
    if (port == 1)
        return TMeterPortChoice(
            {ui->sSpeed1T58, ui->sBit1T58, ui->sParity1T58, ui->sStopBit1T58, ui->sDevice1T58},
            ui->lSetPort1T58);
    return TMeterPortChoice(
        {ui->sSpeed2T58, ui->sBit2T58, ui->sParity2T58, ui->sStopBit2T58, ui->sDevice2T58},
        ui->lSetPort2T58);
}

TPortLine TFrameT58::ReadLine(int port) const
{
    const TSettingsT58 &read = FReadSettings;
    if (port == 1)
        return {read.Speed1, read.DataBits1, read.StopBits1, read.Parity1};
    return {read.Speed2, read.DataBits2, read.StopBits2, read.Parity2};
}

int TFrameT58::ReadMeterIndex(int port) const
{
    return port == 1 ? FReadSettings.MeterIndex1 : FReadSettings.MeterIndex2;
}

bool TFrameT58::KeepsProfile(int port) const
{
    return KeepsProfileT58(port, FDeviceType);
}

void TFrameT58::sDevice1T58Change()
{
    MeterChange(1);
}

void TFrameT58::sDevice2T58Change()
{
    MeterChange(2);
}

void TFrameT58::MeterChange(int port)
{
    TMeterPortChoice choice = Port(port);
    choice.FollowMeter(ReadLine(port), !FHost.Link().PortName.isEmpty());
    const int readProfile = port == 1 ? FReadSettings.Profile1 : FReadSettings.Profile2;
    if (readProfile != -1) {
        const bool unchanged =
            IsProfileUnchanged(choice.MeterIndex(), choice.HoldsCustomEntry(), readProfile);
        bool &changed = port == 1 ? FChanges.Port1 : FChanges.Port2;
        changed = !unchanged;
        ShowChangedLook(choice.Heading(), changed);
        if (KeepsProfile(port))
            (port == 1 ? FPendingSettings.Profile1 : FPendingSettings.Profile2) =
                unchanged ? -1 : choice.MeterIndex();
    }
    UpdateWriteButton();
}

void TFrameT58::advancedSettingsPort1Change()
{
    PortSettingsChange(1);
}

void TFrameT58::advancedSettingsPort2Change()
{
    PortSettingsChange(2);
}

void TFrameT58::PortSettingsChange(int port)
{
    const TMeterPortChoice choice = Port(port);
    bool &changed = port == 1 ? FChanges.Port1 : FChanges.Port2;
    changed = !IsLineUnchanged(choice.Shown(), ReadLine(port), ReadMeterIndex(port));
    ShowChangedLook(choice.Heading(), changed);
    if (changed && KeepsProfile(port))
        (port == 1 ? FPendingSettings.Profile1 : FPendingSettings.Profile2) = choice.MeterIndex();
    UpdateWriteButton();
}

void TFrameT58::ShowPortSettings(int port)
{
    Port(port).ShowLine(ReadLine(port), ReadMeterIndex(port));
}

void TFrameT58::ShowPort1Settings()
{
    ShowPortSettings(1);
}

void TFrameT58::ShowPort2Settings()
{
    ShowPortSettings(2);
}

void TFrameT58::SetPort1ChoiceEnabled(bool enabled)
{
    Port(1).SetLineEnabled(enabled);
}

void TFrameT58::SetPort2ChoiceEnabled(bool enabled)
{
    Port(2).SetLineEnabled(enabled);
}

TPortChoiceT58 TFrameT58::PortChoice(int port) const
{
    return Port(port).Shown();
}

// ---- device and write button -------------------------------------------

void TFrameT58::ApplyModelRules()
{
    TModelRulesT58 rules;
    if (!ModelRulesT58(FDeviceType, FFirmwareCmp, rules))
        return;
    ui->cbDevmodeT58->setEnabled(rules.Devmode);
    ui->eCTimeountT58->setEnabled(rules.CTimeout);
    ui->eTCPportT58->setEnabled(rules.TcpPort);
    for (QWidget *control : std::initializer_list<QWidget *>{ui->eWpwrupT58, ui->eInittimeT58, ui->ePwrdntimeT58})
        control->setEnabled(rules.Times);
    ui->cbActiveportT58->setEnabled(rules.Activeport);
    ui->cbOnOffSmspinT58->setEnabled(rules.Smspin);
    ui->eSmspinT58->setEnabled(rules.Smspin);
    ui->cbOnOffSimpinT58->setEnabled(rules.Simpin);
    ui->eSimpinT58->setEnabled(rules.Simpin);
    ui->cbOnOffMonitorT58->setEnabled(rules.Monitor);
}

bool TFrameT58::CanWrite() const
{
    if (Port(1).MeterIndex() == 0)
        return false;
    if (FHost.DeviceKind() == dkT58 && Port(2).MeterIndex() == 0)
        return false;
    return FChanges.Any() && !FErrors.Any();
}

void TFrameT58::UpdateWriteButton()
{
    ui->bWriteSetT58->setEnabled(CanWrite());
}

// ---- showing and resetting ---------------------------------------------

void TFrameT58::ShowReadSettings()
{
    ApplyModelRules();
    const TSettingsT58 &read = FReadSettings;
    ui->eImeiT58->setText(read.Mdmid);
    ui->eVersionT58->setText(read.Version);
    SetEditText(ui->eApnT58, read.Apn);
    SetEditText(ui->eKeepaliveT58, read.Keepalive);
    SetEditText(ui->eServer1T58, read.Server);
    SetEditText(ui->eTCPportT58, read.TcpPort);
    SetEditText(ui->eLoginT58, read.Login);
    SetEditText(ui->ePasswordT58, read.Password);
    SetEditText(ui->eCTimeountT58, read.CTimeout);
    SetEditText(ui->eWpwrupT58, read.Wpwrup);
    SetEditText(ui->eInittimeT58, read.Inittime);
    SetEditText(ui->ePwrdntimeT58, read.Pwrdntime);

    if (!read.DevMode.isEmpty()) {
        const TDecimal mode = TDecimal::Parse(read.DevMode);
        if (!mode.IsNumber()) {
            Report(TEvaluation::NotANumber(mode));
        } else if (!mode.Within(0, ui->cbDevmodeT58->count() - 1)) {
            // A mode this model's list does not offer (the E29 has no
            // modem mode) cannot be shown; the rest of the frame can.
            Report(TEvaluation::Failed(
                QStringLiteral("Режим работы %1 не поддерживается этой моделью").arg(read.DevMode)));
        } else {
            SelectSilently(ui->cbDevmodeT58, static_cast<int>(mode.Value()));
            Report(EvaluateDevmode());
        }
    }
    if (!read.ActPort.isEmpty() && ui->cbDevmodeT58->currentIndex() != 0) {
        const TDecimal port = TDecimal::Parse(read.ActPort);
        if (!port.IsNumber()) {
            Report(TEvaluation::NotANumber(port));
        } else {
            SelectSilently(ui->cbActiveportT58, port.Within(1, ui->cbActiveportT58->count())
                                                    ? static_cast<int>(port.Value() - 1)
                                                    : -1);
            Report(EvaluateActiveport());
        }
    }

    CheckSilently(ui->cbOnOffSmspinT58, IsPinEnabled(read.SmsPinState));
    EvaluateSmspin();
    CheckSilently(ui->cbOnOffSimpinT58, IsPinEnabled(read.SimPinState));
    EvaluateSimpin();
    if (read.Monitor == QLatin1String("0") || read.Monitor == QLatin1String("1"))
        CheckSilently(ui->cbOnOffMonitorT58, read.Monitor == QLatin1String("1"));
    cbOnOffMonitorT58Change();

    ui->pSetAllPortsT58->setEnabled(true);
    ui->pNetworkSetT58->setEnabled(true);
}

void TFrameT58::ResetSettings()
{
    FDeviceType = dtNone;
    FReadSettings = EmptySettingsT58;
    FPendingSettings = EmptySettingsT58;
    FChanges = TChangeSetT58{};
    FErrors = TErrorSetT58{};
    for (const TEditBindingT58 &binding : FEdits)
        SetEditText(binding.Edit, QString());
    for (QLineEdit *pin : {ui->eSmspinT58, ui->eSimpinT58})
        SetTextSilently(pin, QString());
    SelectSilently(ui->cbDevmodeT58, -1);
    cbDevmodeT58Change();
    SelectSilently(ui->cbActiveportT58, -1);
    cbActiveportT58Change();
    CheckSilently(ui->cbOnOffMonitorT58, false);
    cbOnOffMonitorT58Change();
    CheckSilently(ui->cbOnOffSimpinT58, false);
    EvaluateSimpin();
    CheckSilently(ui->cbOnOffSmspinT58, false);
    EvaluateSmspin();
    ui->eImeiT58->clear();
    ui->eVersionT58->clear();
}

void TFrameT58::ResetChangeMarks()
{
    for (QLabel *caption : {ui->lDevmodeT58, ui->lLoginT58, ui->lPasswordT58, ui->lApnT58,
                            ui->lKeepaliveT58, ui->lCTimeoutT58, ui->lTCPportT58, ui->lInittimeT58,
                            ui->lWpwrupT58, ui->lPwrdntimeT58, ui->lSimpinT58, ui->lSmspinT58,
                            ui->lServer1T58, ui->lOnOffMonitorT58, ui->lActiveportT58,
                            ui->lSetPort1T58, ui->lSetPort2T58})
        ShowChangedLook(caption, false);
}

void TFrameT58::ResetPortChoice()
{
    for (int port : {1, 2}) {
        TMeterPortChoice choice = Port(port);
        choice.Reset();
        choice.SetLineEnabled(false);
    }
    ui->eVersionT58->clear();
    ui->eImeiT58->clear();
}

void TFrameT58::ResetFrame()
{
    ResetChangeMarks();
    ResetSettings();
    ResetPortChoice();
}

void TFrameT58::ConfigureForKind(int kind)
{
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
    const QStringList modes = ModeItemsT58(kind);
    const QStringList activePorts = ActivePortItemsT58(kind);
    const bool secondPort = kind != dkT58Lite;
    ui->lSetPort2T58->setVisible(secondPort);
    ui->pSetPort2T58->setVisible(secondPort);
    for (auto [choice, items] : {std::pair{ui->cbDevmodeT58, modes}, std::pair{ui->cbActiveportT58, activePorts}}) {
        const QSignalBlocker blocker(choice);
        choice->clear();
        choice->addItems(items);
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

void TFrameT58::DisableWriteButton()
{
    ui->bWriteSetT58->setEnabled(false);
}

void TFrameT58::DisablePortsPanel()
{
    ui->pSetAllPortsT58->setEnabled(false);
}

void TFrameT58::DisableNetworkPanel()
{
    ui->pNetworkSetT58->setEnabled(false);
}

// ---- buttons -----------------------------------------------------------

void TFrameT58::bReadSetT58Click()
{
    if (!ConfirmDiscard())
        return;
    ResetSettings();
    ResetChangeMarks();
    StartReader(std::make_unique<TReadConfT58newThread>(FHost.Link(), *this), StandardRebootWait());
}

void TFrameT58::bWriteSetT58Click()
{
    ui->bWriteSetT58->setEnabled(false);
    StartWriter(std::make_unique<TWriteConfT58newThread>(FHost.Link(), *this, WriteInput()));
}

TWriteInputT58 TFrameT58::WriteInput() const
{
    return {FPendingSettings, ChangeSet(), FReadSettings, PortChoice(1), PortChoice(2),
            FDeviceType};
}
