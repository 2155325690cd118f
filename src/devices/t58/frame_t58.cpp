#include "devices/t58/frame_t58.h"
#include "ui_frame_t58.h"

#include "devices/common/frame_looks.h"
#include "devices/common/ini_file.h"
#include "devices/common/key_filter.h"
#include "devices/common/user_dialogs.h"
#include "link/meter_catalogue.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QStyle>

namespace {
const char kSection[] = "Network setting T58";
const char kModem[] = "модем";
const char kOrtanNet[] = "ortanNet";
const char kEnabled[] = "ENABLED";
const char kDisabled[] = "DISABLED";
const char kUnknown[] = "UNKNOWN";

// QLineEdit's own default, its largest length.
const int kUnlimitedLength = 32767;

// Which network controls a device type has: T58 with or without its newer
// firmware, the T58L variants (6, 7), the T58Lite (5) and the E29 (8).
struct TModelRules
{
    bool Devmode, CTimeout, TcpPort, Times, Activeport, Smspin, Simpin, Monitor;
};

bool ModelRules(int type, int firmwareCmp, TModelRules &rules)
{
    const bool newer = firmwareCmp == 1;
    switch (type) {
    case dtT58: rules = {newer, newer, newer, false, newer, newer, newer, false}; return true;
    case dtT58L: rules = {false, false, false, false, false, false, false, false}; return true;
    case dtT58LNew: rules = {false, false, true, false, false, false, false, false}; return true;
    case dtT58Lite: rules = {true, true, true, false, false, true, newer, false}; return true;
    case dtE29: rules = {true, true, true, true, true, true, true, true}; return true;
    default: return false;
    }
}
} // namespace

TFrameT58::TFrameT58(TFrameHost &host, QWidget *parent)
    : TDeviceFrame(host, parent), ui(std::make_unique<Ui::TFrameT58>()),
      FNetworkFile(QString::fromUtf8(kSection), host.Dialogs())
{
    ui->setupUi(this);

    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(13);
    setFont(font);
    for (QLabel *heading : {ui->Label3, ui->Label4}) {
        QFont headingFont = heading->font();
        headingFont.setPixelSize(16);
        headingFont.setItalic(true);
        headingFont.setUnderline(true);
        heading->setFont(headingFont);
    }
    ui->Image1->setPixmap(style()->standardIcon(QStyle::SP_DialogSaveButton).pixmap(20, 20));
    ui->Image1->setCursor(Qt::PointingHandCursor);
    ui->Image1->installEventFilter(this);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(ui->miSaveNetworkSetT58);
    PopupMenu1->addAction(ui->miLoadNetworkSetT58);
    PopupMenu1->addAction(ui->miPrevNetworkSetT58);

    FEdits = {
        {ui->eApnT58, ui->lApnT58, &TSettingsT58::Apn, &TFrameT58::FApnChanged,
         &TFrameT58::FApnError, TEditRule::NotEmpty},
        {ui->eServer1T58, ui->lServer1T58, &TSettingsT58::Server, &TFrameT58::FServerChanged,
         &TFrameT58::FServerError, TEditRule::NotEmpty},
        {ui->eLoginT58, ui->lLoginT58, &TSettingsT58::Login, &TFrameT58::FLoginChanged, nullptr,
         TEditRule::None},
        {ui->ePasswordT58, ui->lPasswordT58, &TSettingsT58::Password,
         &TFrameT58::FPasswordChanged, nullptr, TEditRule::None},
        {ui->eKeepaliveT58, ui->lKeepaliveT58, &TSettingsT58::Keepalive,
         &TFrameT58::FKeepaliveChanged, &TFrameT58::FKeepaliveError, TEditRule::AtMost65535},
        {ui->eCTimeountT58, ui->lCTimeoutT58, &TSettingsT58::CTimeout,
         &TFrameT58::FCTimeoutChanged, &TFrameT58::FCTimeoutError, TEditRule::NonZeroAtMost65535},
        {ui->eTCPportT58, ui->lTCPportT58, &TSettingsT58::TcpPort, &TFrameT58::FTcpPortChanged,
         &TFrameT58::FTcpPortError, TEditRule::NonZeroAtMost65535},
        {ui->eWpwrupT58, ui->lWpwrupT58, &TSettingsT58::Wpwrup, &TFrameT58::FWpwrupChanged,
         &TFrameT58::FWpwrupError, TEditRule::NonZeroAtMost65535},
        {ui->eInittimeT58, ui->lInittimeT58, &TSettingsT58::Inittime,
         &TFrameT58::FInittimeChanged, &TFrameT58::FInittimeError, TEditRule::NonZeroAtMost65535},
        {ui->ePwrdntimeT58, ui->lPwrdntimeT58, &TSettingsT58::Pwrdntime,
         &TFrameT58::FPwrdntimeChanged, &TFrameT58::FPwrdntimeError,
         TEditRule::NonZeroAtMost65535},
    };

    // Every text of these fields goes to the device inside an AT command
    // line; a control character (a pasted line break) would end that line
    // early and turn the rest into a command of its own.
    // The length limits of the form bound what the user types only: a
    // maximum length would also cut a longer value read from the device or
    // a file, which would then count as a change and be written back cut.
    for (QLineEdit *edit : ui->pNetworkSetT58->findChildren<QLineEdit *>()) {
        const QRegularExpression typed(
            QStringLiteral("[^\\x00-\\x1f\\x7f]{0,%1}").arg(edit->maxLength()));
        edit->setValidator(new QRegularExpressionValidator(typed, edit));
        edit->setMaxLength(kUnlimitedLength);
    }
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
    for (const TEditBinding &binding : FEdits) {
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
    connect(ui->cbOnOffSmspinT58, &QCheckBox::toggled, this, &TFrameT58::SmspinChange);
    connect(ui->eSmspinT58, &QLineEdit::textChanged, this, &TFrameT58::SmspinChange);
    connect(ui->cbOnOffSimpinT58, &QCheckBox::toggled, this, &TFrameT58::SimpinChange);
    connect(ui->eSimpinT58, &QLineEdit::textChanged, this, &TFrameT58::SimpinChange);
}

bool TFrameT58::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == ui->Image1 && event->type() == QEvent::MouseButtonRelease) {
        Image1Click();
        return true;
    }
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

// ---- looks -------------------------------------------------------------

void TFrameT58::SelectSilently(QComboBox *choice, int index)
{
    const QSignalBlocker blocker(choice);
    choice->setCurrentIndex(index >= 0 && index < choice->count() ? index : -1);
}

void TFrameT58::CheckSilently(QCheckBox *box, bool checked)
{
    const QSignalBlocker blocker(box);
    box->setChecked(checked);
}

bool TFrameT58::IsOn(const QWidget *control) const
{
    // The control's own setting, whatever its panels are set to.
    return control->isEnabledTo(ui->pNetworkSetT58);
}

// ---- evaluations -------------------------------------------------------

qint64 TFrameT58::ToInteger(const QString &text)
{
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    if (!decimal.match(text).hasMatch())
        throw TConversionFailure(QStringLiteral("\"%1\" не является допустимым целым числом").arg(text));
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    // Beyond 64 bits it is still a number, and far above every limit.
    if (!ok)
        return text.startsWith(QLatin1Char('-')) ? std::numeric_limits<qint64>::min()
                                                 : std::numeric_limits<qint64>::max();
    return value;
}

void TFrameT58::RunHandler(const std::function<void()> &evaluation)
{
    try {
        evaluation();
    } catch (const TConversionFailure &failure) {
        FHost.Link().ShowWhenWorkerFree(
            [this, text = failure.Text()] { ShowErrorMessage(FHost.Dialogs(), text); });
    }
}

const TFrameT58::TEditBinding &TFrameT58::Binding(const QLineEdit *edit) const
{
    for (const TEditBinding &binding : FEdits)
        if (binding.Edit == edit)
            return binding;
    Q_UNREACHABLE();
}

void TFrameT58::EvaluateEdit(const TEditBinding &binding)
{
    const QString text = binding.Edit->text();
    const bool changed = text != FReadSettings.*binding.Field;
    ShowChangedLook(binding.Caption, changed);
    this->*binding.Changed = changed;
    FPendingSettings.*binding.Field = changed ? text : QString();
    if (binding.Error) {
        bool invalid = false;
        if (changed) {
            switch (binding.Rule) {
            case TEditRule::None: break;
            case TEditRule::NotEmpty: invalid = text.isEmpty(); break;
            case TEditRule::AtMost65535: invalid = text.isEmpty() || ToInteger(text) > 65535; break;
            case TEditRule::NonZeroAtMost65535:
                if (text.isEmpty()) {
                    invalid = true;
                } else {
                    const qint64 value = ToInteger(text);
                    invalid = value > 65535 || value == 0;
                }
                break;
            }
        }
        ShowInvalidLook(binding.Edit, invalid);
        this->*binding.Error = invalid;
    }
    UpdateWriteButton();
}

void TFrameT58::EditChange(QLineEdit *edit)
{
    RunHandler([this, edit] { EvaluateEdit(Binding(edit)); });
}

void TFrameT58::SetEditText(QLineEdit *edit, const QString &text)
{
    {
        const QSignalBlocker blocker(edit);
        edit->setText(text);
    }
    EditChange(edit);
}

void TFrameT58::cbDevmodeT58Change()
{
    RunHandler([this] { EvaluateDevmode(); });
}

void TFrameT58::EvaluateDevmode()
{
    const QString mode = ui->cbDevmodeT58->currentText();
    const bool modem = mode == QString::fromUtf8(kModem);
    if (!modem) {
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

    // Client and server talk through one chosen meter port; the T58Lite
    // variants have only one.
    const int type = FDeviceType;
    if (mode != QLatin1String(kOrtanNet) && !modem && type != dtT58Lite && type != dtT58L) {
        SelectSilently(ui->cbActiveportT58, 0);
        ui->cbActiveportT58->setEnabled(true);
        ui->eTCPportT58->setEnabled(true);
    } else {
        SelectSilently(ui->cbActiveportT58, -1);
        ui->cbActiveportT58->setEnabled(false);
        ui->eTCPportT58->setEnabled(!modem);
    }

    if (!FReadSettings.DevMode.isEmpty()) {
        const qint64 read = ToInteger(FReadSettings.DevMode);
        const int selected = ui->cbDevmodeT58->currentIndex();
        // Without a selection there is no mode to write.
        FDevModeChanged = selected >= 0 && selected != read;
        ShowChangedLook(ui->lDevmodeT58, FDevModeChanged);
        FPendingSettings.DevMode = FDevModeChanged ? QString::number(selected) : QString();
    }
    EvaluateActiveport();
    UpdateWriteButton();
}

void TFrameT58::cbActiveportT58Change()
{
    RunHandler([this] { EvaluateActiveport(); });
}

void TFrameT58::EvaluateActiveport()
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

    // Without a selection (a file's port that this model does not have)
    // there is no port to write.
    bool changed = false;
    if ((mode == 1 || mode == 2) && !FReadSettings.ActPort.isEmpty() && selected >= 0)
        changed = ToInteger(FReadSettings.ActPort) != selected + 1;
    ShowChangedLook(ui->lActiveportT58, changed);
    FActPortChanged = changed;
    FPendingSettings.ActPort = changed ? QString::number(selected + 1) : QString();
    UpdateWriteButton();
}

void TFrameT58::cbOnOffMonitorT58Change()
{
    const bool checked = ui->cbOnOffMonitorT58->isChecked();
    const QString &read = FReadSettings.Monitor;
    FMonitorChanged = (!checked && read == QLatin1String("1")) || (checked && read == QLatin1String("0"));
    ShowChangedLook(ui->lOnOffMonitorT58, FMonitorChanged);
    FPendingSettings.Monitor = FMonitorChanged ? (checked ? QStringLiteral("1") : QStringLiteral("0"))
                                               : QString();
    UpdateWriteButton();
}

void TFrameT58::SmspinChange()
{
    EvaluateSmspin();
}

void TFrameT58::SimpinChange()
{
    EvaluateSimpin();
}

void TFrameT58::EvaluateSmspin()
{
    EvaluatePin(ui->cbOnOffSmspinT58, ui->eSmspinT58, ui->lSmspinT58, FReadSettings.SmsPinState,
                true, FSmsPinChanged, FSmsPinError, FPendingSettings.SmsPin);
}

void TFrameT58::EvaluateSimpin()
{
    EvaluatePin(ui->cbOnOffSimpinT58, ui->eSimpinT58, ui->lSimpinT58, FReadSettings.SimPinState,
                false, FSimPinChanged, FSimPinError, FPendingSettings.SimPin);
}

// The device reports only whether a PIN is on, never the PIN itself, so a
// PIN typed while the box is checked is always a change.
void TFrameT58::EvaluatePin(QCheckBox *box, QLineEdit *edit, QLabel *caption, const QString &state,
                            bool unknownCounts, bool &changed, bool &error, QString &pending)
{
    const bool checked = box->isChecked();
    const QString pin = edit->text();
    changed = (!checked && state == QLatin1String(kEnabled))
              || (checked && state == QLatin1String(kDisabled))
              || (checked && unknownCounts && state == QLatin1String(kUnknown))
              || (checked && !pin.isEmpty());
    ShowChangedLook(caption, changed);
    pending = changed ? (checked ? pin : QStringLiteral("0")) : QString();
    error = changed && checked && (pin.size() < 4 || pin == QLatin1String("0000"));
    ShowInvalidLook(edit, error);
    UpdateWriteButton();
}

// ---- meter ports -------------------------------------------------------

TFrameT58::TPortControls TFrameT58::Port(int port) const
{
    if (port == 1)
        return {ui->lSetPort1T58, ui->sDevice1T58, ui->sSpeed1T58, ui->sBit1T58, ui->sStopBit1T58,
                ui->sParity1T58};
    return {ui->lSetPort2T58, ui->sDevice2T58, ui->sSpeed2T58, ui->sBit2T58, ui->sStopBit2T58,
            ui->sParity2T58};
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
    const TPortControls controls = Port(port);
    const int index = controls.Meter->currentIndex();
    const bool custom = index == controls.Meter->count() - 1;
    if (custom) {
        // The custom entry shows what the device runs, not a catalogue profile.
        bool &selectMeter = port == 1 ? FSelectMeter1OnShow : FSelectMeter2OnShow;
        selectMeter = false;
        ShowPortSettings(port, selectMeter);
        selectMeter = true;
    } else {
        ApplyMeterProfile(port, index);
    }
    const bool complete = controls.Speed->currentIndex() >= 0 && controls.Bits->currentIndex() >= 0
                          && controls.Stop->currentIndex() >= 0 && controls.Parity->currentIndex() >= 0;
    controls.Heading->setEnabled(index > 0 && !FHost.Link().PortName.isEmpty() && complete);
    SetPortChoiceEnabled(port, custom);

    const int readProfile = port == 1 ? FReadSettings.Profile1 : FReadSettings.Profile2;
    if (readProfile != -1) {
        const bool unchanged = index == readProfile || (readProfile == 0 && custom);
        bool &changed = port == 1 ? FPort1Changed : FPort2Changed;
        changed = !unchanged;
        ShowChangedLook(controls.Heading, changed);
        // On the T58L with the newer firmware the profile slot of port 1
        // holds the TCP port.
        if (port == 2 || FDeviceType != dtT58LNew) {
            int &pending = port == 1 ? FPendingSettings.Profile1 : FPendingSettings.Profile2;
            pending = unchanged ? -1 : index;
        }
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
    const TPortControls controls = Port(port);
    const TSettingsT58 &read = FReadSettings;
    const bool first = port == 1;
    const bool unchanged =
        controls.Speed->currentIndex() == SpeedToCode(first ? read.Speed1 : read.Speed2)
        && controls.Bits->currentIndex() == BitsToCode(first ? read.DataBits1 : read.DataBits2)
        && controls.Stop->currentIndex() == StopToCode(first ? read.StopBits1 : read.StopBits2)
        && controls.Parity->currentIndex() == ParityToCode(first ? read.Parity1 : read.Parity2)
        && controls.Meter->currentIndex() == (first ? read.MeterIndex1 : read.MeterIndex2);
    bool &changed = first ? FPort1Changed : FPort2Changed;
    changed = !unchanged;
    ShowChangedLook(controls.Heading, changed);
    if (changed && (!first || FDeviceType != dtT58LNew))
        (first ? FPendingSettings.Profile1 : FPendingSettings.Profile2) = controls.Meter->currentIndex();
    UpdateWriteButton();
}

void TFrameT58::ApplyMeterProfile(int port, int index)
{
    if (index < 0 || index > 100)
        index = 0;
    const TStructSetDevice &entry = DeviceTable[static_cast<size_t>(index)];
    const TPortControls controls = Port(port);
    SelectSilently(controls.Speed, entry.SpeedCode);
    SelectSilently(controls.Bits, entry.BitsCode);
    SelectSilently(controls.Stop, entry.StopCode);
    SelectSilently(controls.Parity, entry.ParityCode);
}

void TFrameT58::ShowPortSettings(int port, bool selectMeter)
{
    const TPortControls controls = Port(port);
    const TSettingsT58 &read = FReadSettings;
    const bool first = port == 1;
    if (selectMeter)
        SelectSilently(controls.Meter, first ? read.MeterIndex1 : read.MeterIndex2);
    SelectSilently(controls.Speed, SpeedToCode(first ? read.Speed1 : read.Speed2));
    SelectSilently(controls.Bits, BitsToCode(first ? read.DataBits1 : read.DataBits2));
    SelectSilently(controls.Parity, ParityToCode(first ? read.Parity1 : read.Parity2));
    SelectSilently(controls.Stop, StopToCode(first ? read.StopBits1 : read.StopBits2));
}

void TFrameT58::ShowPort1Settings()
{
    ShowPortSettings(1, FSelectMeter1OnShow);
}

void TFrameT58::ShowPort2Settings()
{
    ShowPortSettings(2, FSelectMeter2OnShow);
}

void TFrameT58::SetPortChoiceEnabled(int port, bool enabled)
{
    const TPortControls controls = Port(port);
    for (QComboBox *choice : {controls.Speed, controls.Bits, controls.Stop, controls.Parity})
        choice->setEnabled(enabled);
}

void TFrameT58::SetPort1ChoiceEnabled(bool enabled)
{
    SetPortChoiceEnabled(1, enabled);
}

void TFrameT58::SetPort2ChoiceEnabled(bool enabled)
{
    SetPortChoiceEnabled(2, enabled);
}

TPortChoiceT58 TFrameT58::PortChoice(int port) const
{
    const TPortControls controls = Port(port);
    TPortChoiceT58 choice;
    choice.MeterIndex = controls.Meter->currentIndex();
    choice.MeterCount = controls.Meter->count();
    choice.SpeedText = controls.Speed->currentIndex() >= 0 ? controls.Speed->currentText() : QString();
    choice.BitsIndex = controls.Bits->currentIndex();
    choice.ParityIndex = controls.Parity->currentIndex();
    choice.StopIndex = controls.Stop->currentIndex();
    return choice;
}

// ---- device and write button -------------------------------------------

void TFrameT58::ApplyModelRules()
{
    TModelRules rules;
    if (!ModelRules(FDeviceType, FFirmwareCmp, rules))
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
    if (ui->sDevice1T58->currentIndex() == 0)
        return false;
    if (FHost.DeviceKind() == dkT58 && ui->sDevice2T58->currentIndex() == 0)
        return false;
    const bool anyChanged = ChangeSet().Any();
    const bool anyError = FApnError || FServerError || FKeepaliveError || FCTimeoutError
                          || FTcpPortError || FWpwrupError || FInittimeError || FPwrdntimeError
                          || FSmsPinError || FSimPinError;
    return anyChanged && !anyError;
}

void TFrameT58::UpdateWriteButton()
{
    ui->bWriteSetT58->setEnabled(CanWrite());
}

TChangeSetT58 TFrameT58::ChangeSet() const
{
    TChangeSetT58 changes;
    changes.Port1 = FPort1Changed;
    changes.Port2 = FPort2Changed;
    changes.Apn = FApnChanged;
    changes.Server = FServerChanged;
    changes.Keepalive = FKeepaliveChanged;
    changes.Login = FLoginChanged;
    changes.Password = FPasswordChanged;
    changes.CTimeout = FCTimeoutChanged;
    changes.TcpPort = FTcpPortChanged;
    changes.DevMode = FDevModeChanged;
    changes.Wpwrup = FWpwrupChanged;
    changes.Inittime = FInittimeChanged;
    changes.Pwrdntime = FPwrdntimeChanged;
    changes.SmsPin = FSmsPinChanged;
    changes.SimPin = FSimPinChanged;
    changes.ActPort = FActPortChanged;
    changes.Monitor = FMonitorChanged;
    return changes;
}

void TFrameT58::SetChangeSet(const TChangeSetT58 &changes)
{
    FPort1Changed = changes.Port1;
    FPort2Changed = changes.Port2;
    FApnChanged = changes.Apn;
    FServerChanged = changes.Server;
    FKeepaliveChanged = changes.Keepalive;
    FLoginChanged = changes.Login;
    FPasswordChanged = changes.Password;
    FCTimeoutChanged = changes.CTimeout;
    FTcpPortChanged = changes.TcpPort;
    FDevModeChanged = changes.DevMode;
    FWpwrupChanged = changes.Wpwrup;
    FInittimeChanged = changes.Inittime;
    FPwrdntimeChanged = changes.Pwrdntime;
    FSmsPinChanged = changes.SmsPin;
    FSimPinChanged = changes.SimPin;
    FActPortChanged = changes.ActPort;
    FMonitorChanged = changes.Monitor;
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
        RunHandler([this, &read] {
            const qint64 mode = ToInteger(read.DevMode);
            // A mode this model's list does not offer (the E29 has no
            // modem mode) cannot be shown; the rest of the frame can.
            if (mode < 0 || mode >= ui->cbDevmodeT58->count())
                throw TConversionFailure(
                    QStringLiteral("Режим работы %1 не поддерживается этой моделью").arg(read.DevMode));
            SelectSilently(ui->cbDevmodeT58, static_cast<int>(mode));
            EvaluateDevmode();
        });
    }
    if (!read.ActPort.isEmpty() && ui->cbDevmodeT58->currentIndex() != 0) {
        RunHandler([this, &read] {
            const qint64 port = ToInteger(read.ActPort);
            SelectSilently(ui->cbActiveportT58, port >= 1 && port <= ui->cbActiveportT58->count()
                                                    ? static_cast<int>(port - 1)
                                                    : -1);
            EvaluateActiveport();
        });
    }

    CheckSilently(ui->cbOnOffSmspinT58, read.SmsPinState == QLatin1String(kEnabled));
    EvaluateSmspin();
    CheckSilently(ui->cbOnOffSimpinT58, read.SimPinState == QLatin1String(kEnabled));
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
    SetChangeSet(TChangeSetT58{});
    FApnError = FServerError = FKeepaliveError = FCTimeoutError = FTcpPortError = false;
    FWpwrupError = FInittimeError = FPwrdntimeError = FSmsPinError = FSimPinError = false;
    for (const TEditBinding &binding : FEdits)
        SetEditText(binding.Edit, QString());
    for (QLineEdit *pin : {ui->eSmspinT58, ui->eSimpinT58}) {
        const QSignalBlocker blocker(pin);
        pin->clear();
    }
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
        const TPortControls controls = Port(port);
        for (QComboBox *choice : {controls.Speed, controls.Bits, controls.Stop, controls.Parity})
            SelectSilently(choice, -1);
        SelectSilently(controls.Meter, 0);
        SetPortChoiceEnabled(port, false);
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
    QStringList modes = {QString::fromUtf8(kOrtanNet), QStringLiteral("клиент"),
                         QStringLiteral("сервер"), QString::fromUtf8(kModem)};
    QStringList activePorts;
    switch (kind) {
    case dkT58:
        ui->lSetPort1T58->setText(QStringLiteral("Настройки 1-го порта:"));
        ui->lSetPort2T58->setText(QStringLiteral("Настройки 2-го порта:"));
        activePorts = {QStringLiteral("1"), QStringLiteral("2")};
        break;
    case dkT58Lite:
        ui->lSetPort1T58->setText(QStringLiteral("Настройки порта:"));
        break;
    case dkE29:
        ui->lSetPort1T58->setText(QStringLiteral("Настройки порта RS232:"));
        ui->lSetPort2T58->setText(QStringLiteral("Настройки порта RS485:"));
        modes.removeLast();
        activePorts = {QStringLiteral("RS232"), QStringLiteral("RS485")};
        break;
    default:
        return;
    }
    const bool secondPort = kind != dkT58Lite;
    ui->lSetPort2T58->setVisible(secondPort);
    ui->pSetPort2T58->setVisible(secondPort);
    for (auto [choice, items] : {std::pair{ui->cbDevmodeT58, modes}, std::pair{ui->cbActiveportT58, activePorts}}) {
        const QSignalBlocker blocker(choice);
        choice->clear();
        choice->addItems(items);
        choice->setCurrentIndex(-1);
    }
    SetPortChoiceEnabled(1, false);
    SetPortChoiceEnabled(2, false);
    ui->pNetworkSetT58->setEnabled(false);
    ui->pSetAllPortsT58->setEnabled(false);
    ui->bWriteSetT58->setEnabled(false);
}

// ---- link controls and busy state --------------------------------------

void TFrameT58::SetPortChoicesOfLink(bool enabled)
{
    ui->sDevice1T58->setEnabled(enabled);
    ui->sDevice2T58->setEnabled(enabled);
    SetPortChoiceEnabled(1, enabled);
    SetPortChoiceEnabled(2, enabled);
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
