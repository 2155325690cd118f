/*
 * Turns the modem window's buttons and lists into calls on a session and its settings model, and
 * paints what comes back. A click that starts work first checks the chosen device's role, then
 * gives the session the window's device kind and network profile, and starts the worker the
 * session makes. Reports arrive through the session after the model has taken them, so the display
 * code reads the port from the model. The model is shared with the session by reference. A choice
 * in the meter list goes to the model first and is then shown from it, after which the write and
 * test buttons are judged again.
 */
#include "devices/gsm/frame_t47.h"
#include "ui_frame_t47.h"

#include "devices/gsm/async_assv_30_fw.h"
#include "devices/common/frame_host.h"
#include "devices/common/silent_setters.h"
#include "devices/common/user_dialogs.h"
#include "link/meter_catalogue.h"
#include "link/network_defaults.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QScopeGuard>

namespace {
// These captions stand alone while there is no measurement; SignalMeasured rebuilds each label
// from its caption plus the value, so old values do not pile up.
const char kOperator[] = "Оператор мобильной связи:";
const char kLevel[] = "Уровень сигнала:";
const char kErrors[] = "Ошибки:";
// Compared as text with the address a measurement brings: this one counts as having no address,
// just as an empty one does.
const char kNoAddress[] = "000.000.000.000";
const char kFirmwareRebootMessage[] =
    "Переключите П1:1 в положение OFF и перезагрузите устройтсво!!!\r\n"
    " Устройство загружается длительное время.";

// The pictures of ImageList1: an antenna mast, grey and crossed out while
// the modem has no address, green with its waves once it has one.
QPixmap DrawRegistrationPicture(bool registered)
{
    QPixmap picture(100, 50);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor colour = registered ? QColor(0, 125, 0) : QColor(128, 128, 128);
    painter.setPen(QPen(colour, 4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(50, 14), QPointF(50, 46));
    painter.drawLine(QPointF(50, 14), QPointF(38, 46));
    painter.drawLine(QPointF(50, 14), QPointF(62, 46));
    painter.setBrush(colour);
    painter.drawEllipse(QPointF(50, 12), 4, 4);
    painter.setBrush(Qt::NoBrush);
    if (registered) {
        for (const int radius : {12, 22}) {
            // The square around each arc is centred on the mast's head at (50, 12): radius 12
            // gives a square from (38, 0) to (62, 24). Qt counts angles in sixteenths of a degree,
            // so the two arcs run from -40 to 40 degrees on the right and from 140 to 220 on the
            // left.
            const QRectF arc(50 - radius, 12 - radius, 2 * radius, 2 * radius);
            painter.drawArc(arc, -40 * 16, 80 * 16);
            painter.drawArc(arc, 140 * 16, 80 * 16);
        }
    } else {
        painter.setPen(QPen(QColor(255, 62, 62), 5, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(QPointF(70, 8), QPointF(90, 28));
        painter.drawLine(QPointF(90, 8), QPointF(70, 28));
    }
    return picture;
}
} // namespace

// FModel refers to the model inside FSession, so FSession has to stay declared before it in the
// class: members are built in that order. The Enfora kind is just a starting value, replaced by
// PrepareSession before a worker is made.
TFrameT47::TFrameT47(TFrameHost &host, QWidget *parent)
    : TDeviceFrame(host, parent), ui(std::make_unique<Ui::TFrameT47>()),
      FSession(dkEnfora1318, host.DefaultNetwork()), FModel(FSession.Model())
{
    ui->setupUi(this);
    // The view is set after setupUi because reports write straight into the widgets.
    FSession.SetView(this);
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(13);
    setFont(font);
    // The order matters: ShowRegistration uses its picture number as the index here, 0 for grey
    // and 1 for green.
    ImageList1 = {DrawRegistrationPicture(false), DrawRegistrationPicture(true)};

    connect(ui->bReadSetT47, &QPushButton::clicked, this, &TFrameT47::bReadSetT47Click);
    connect(ui->bWriteSetT47, &QPushButton::clicked, this, &TFrameT47::bWriteSetT47Click);
    connect(ui->bSignalDiagStartT47, &QPushButton::clicked, this, &TFrameT47::bSignalDiagStartT47Click);
    connect(ui->bSignalDiagStopT47, &QPushButton::clicked, this, &TFrameT47::bSignalDiagStopT47Click);
    connect(ui->bClearIpT47, &QPushButton::clicked, this, &TFrameT47::bClearIpT47Click);
    // The activated signal comes from the user's choice and not from an index set by code, so
    // showing the model's port in the list does not run the meter rule again.
    connect(ui->sDeviceT47, qOverload<int>(&QComboBox::activated), this, &TFrameT47::sDeviceChange);
    // The format choices run no rule of their own: the model only follows
    // them, for the write and the signal test.
    for (QComboBox *list : {ui->sSpeedT47, ui->sBitT47, ui->sParityT47, ui->sStopBitT47})
        connect(list, qOverload<int>(&QComboBox::currentIndexChanged), this,
                [this] { Model().ChooseLine(PortChoice().Shown()); });
    ResetPortChoice();
}

// Defined here, where the ui class is complete; the header merely declares it, and unique_ptr
// needs the full type to delete it.
TFrameT47::~TFrameT47() = default;

TMeterPortChoice TFrameT47::PortChoice() const
{
    return TMeterPortChoice({ui->sSpeedT47, ui->sBitT47, ui->sParityT47, ui->sStopBitT47,
                             ui->sDeviceT47});
}

// The kind is asked of the host at each call, so the answer follows the window's present choice.
// With None the read, write and test clicks return without starting anything.
TFrameT47::TRole TFrameT47::Role() const
{
    switch (FHost.DeviceKind()) {
    case dkEnfora1318:
    case dkT47:
        return TRole::Modem;
    case dkAssv030Firmware:
        return TRole::Firmware;
    default:
        return TRole::None;
    }
}

const TSetModem &TFrameT47::FindFormat(int number) const
{
    // The leading :: reaches the free function; without it the member of the same name would hide
    // it.
    return ::FindFormat(ModemFormats(), number);
}

TSettingsModelT47 &TFrameT47::Model()
{
    // The catalogue is built after the frame is made.
    FModel.SetMeterCount(DeviceCount);
    return FModel;
}

// Has to run before the session makes a worker or is asked about a restart: both depend on its
// device kind, and a modem's reader and writer are given its network profile. Without it they
// would work from the device and profile of an earlier click.
void TFrameT47::PrepareSession()
{
    FSession.SetDeviceKind(FHost.DeviceKind());
    FSession.SetNetwork(FHost.DefaultNetwork());
}

QList<QComboBox *> TFrameT47::MeterLists() const
{
    return {ui->sDeviceT47};
}

void TFrameT47::DisableLinkControls()
{
    PortChoice().SetEnabled(false);
    ui->bReadSetT47->setEnabled(false);
}

void TFrameT47::EnableLinkControls()
{
    PortChoice().SetEnabled(true);
    ui->bReadSetT47->setEnabled(true);
}

// The model is reset first and the lists are then filled from it, so the two agree afterwards.
void TFrameT47::ResetPortChoice()
{
    Model().ResetPort();
    PortChoice().Show(FModel.Port());
    ui->eImeiT47->clear();
    ui->eIpAddressT47->clear();
}

// Returns the frame to its state before a read. The controls disabled here are opened again by
// ShowReadSettings or, for a modem not configured, in part by ShowNotConfigured and then by a
// meter choice.
void TFrameT47::ResetFrame()
{
    Model().Reset();
    ResetPortChoice();
    for (QWidget *control : std::initializer_list<QWidget *>{
             ui->pSetPortT47, ui->bWriteSetT47, ui->bSignalDiagStartT47, ui->bSignalDiagStopT47,
             ui->pSingalT47})
        control->setEnabled(false);
    ShowSignalBars(0, 0);
    ui->lSignalLevelT47->setText(QString::fromUtf8(kLevel));
    ui->lSignalErrorsT47->setText(QString::fromUtf8(kErrors));
    ui->lOperatorT47->setText(QString::fromUtf8(kOperator));
    ShowRegistration(-1);
    ui->SignalHistoryT47->Restart();
}

void TFrameT47::ShowBusy(bool busy)
{
    ui->pT47->setEnabled(!busy);
}

// The stop button runs opposite to the others: it is enabled exactly while they are not.
void TFrameT47::ShowTestRunning(bool running)
{
    for (QWidget *control : std::initializer_list<QWidget *>{
             ui->pSetPortT47, ui->bClearIpT47, ui->eIpAddressT47, ui->bSignalDiagStartT47,
             ui->bWriteSetT47, ui->bReadSetT47})
        control->setEnabled(!running);
    ui->bSignalDiagStopT47->setEnabled(running);
}

void TFrameT47::EncoderIndexDevice(int index)
{
    Model().ChooseMeter(index);
    PortChoice().Show(FModel.Port());
}

void TFrameT47::VerifyChangePort()
{
    // The serial port's name is the host's and not part of the model, so it is tested separately;
    // a complete meter and format without a port still leaves both buttons off.
    const bool ready = FModel.CanWrite() && !FHost.Link().PortName.isEmpty();
    ui->bWriteSetT47->setEnabled(ready);
    ui->bSignalDiagStartT47->setEnabled(ready);
}

void TFrameT47::sDeviceChange(int index)
{
    // This comes first because the next call judges the model that it changes.
    EncoderIndexDevice(index);
    VerifyChangePort();
    ui->pOtherSetPortT47->setEnabled(PortChoice().HoldsCustomEntry());
}

void TFrameT47::bReadSetT47Click()
{
    if (!ConfirmDiscard())
        return;
    // A click that started nothing would leave the frame busy for good.
    const TRole role = Role();
    if (role == TRole::None)
        return;
    // Clearing waits until the user has agreed and the role is known, so a refused click leaves
    // the earlier read on screen.
    ResetFrame();
    PrepareSession();
    if (role == TRole::Modem)
        StartReader(FSession.CreateReader(FHost.Link()), NoRebootWait());
    else
        StartReader(FSession.CreateReader(FHost.Link()),
                    {true, QString::fromUtf8(kFirmwareRebootMessage), FSession.RestartWaitSeconds()});
}

void TFrameT47::bWriteSetT47Click()
{
    const TRole role = Role();
    if (State() == msNothingRead || role == TRole::None)
        return;
    // The restart question below is answered from the session's device kind as well as the model's
    // state: the adapter's firmware does not wait for a restart here, even with the state
    // msNotConfigured.
    PrepareSession();
    // A modem that was not configured is restarted by the user now.
    const bool restart = FSession.WriterWaitsForRestart();
    StartWriter(FSession.CreateWriter(FHost.Link()), restart ? StandardRebootWait() : NoRebootWait());
}

void TFrameT47::bSignalDiagStartT47Click()
{
    const TRole role = Role();
    if (State() == msNothingRead || role == TRole::None)
        return;
    // Results of an earlier test are cleared so that they cannot pass for the new one's. The IMEI
    // goes too and is shown again when ReadProgress brings it.
    ShowSignalBars(0, 0);
    ui->lSignalLevelT47->setText(QString::fromUtf8(kLevel));
    ui->lSignalErrorsT47->setText(QString::fromUtf8(kErrors));
    ShowRegistration(-1);
    ui->SignalHistoryT47->Restart();
    ui->eIpAddressT47->clear();
    ui->eImeiT47->clear();
    PrepareSession();
    // For a modem the test talks on the line now chosen in the lists, which may differ from the
    // one the read found.
    StartTest(FSession.CreateSignalTest(FHost.Link()));
}

void TFrameT47::bSignalDiagStopT47Click()
{
    // The window stays busy until the test has ended (within a cycle of its
    // queries): nothing else may take the line before.
    WriteWorker().RequestStop();
    ui->bSignalDiagStopT47->setEnabled(false);
}

// Clears the display alone: the model, the chosen port and the drawn signal history stay.
void TFrameT47::bClearIpT47Click()
{
    ui->eIpAddressT47->clear();
    ui->eImeiT47->clear();
    ui->lOperatorT47->setText(QString::fromUtf8(kOperator));
    ui->lSignalLevelT47->setText(QString::fromUtf8(kLevel));
    ui->lSignalErrorsT47->setText(QString::fromUtf8(kErrors));
    ShowSignalBars(0, 0);
    ShowRegistration(-1);
}

void TFrameT47::ReadProgress(const TReadT47 &partial)
{
    ui->eImeiT47->setText(partial.SerialText);
}

void TFrameT47::ReadDone(const TReadT47 &read)
{
    // The model already holds this read, so both branches show from it and need nothing more from
    // the report.
    if (read.State == msNotConfigured)
        ShowNotConfigured();
    else
        ShowReadSettings();
    NoteRead();
}

void TFrameT47::WriteDone(const TWriteOutcome &outcome)
{
    NoteWrite(outcome);
}

// The modem has no settings files of its own: a recorded port is loaded
// as the other frames load theirs, with the same messages, and shown as a
// meter chosen in its list. One without the modem's section changes
// nothing.
void TFrameT47::ShowLoaded(bool failed, bool ports)
{
    Q_UNUSED(failed)
    Q_UNUSED(ports)
    PortChoice().Show(FModel.Port());
    // The loaded port may have completed the choice or left it incomplete, so the buttons are
    // judged anew.
    VerifyChangePort();
    ui->pOtherSetPortT47->setEnabled(PortChoice().HoldsCustomEntry());
}

void TFrameT47::ShowReadSettings()
{
    PortChoice().Show(FModel.Port());
    // The format fields open whatever meter is shown, so the format just read can be changed by
    // hand.
    ui->pOtherSetPortT47->setEnabled(true);
    for (QWidget *control : std::initializer_list<QWidget *>{
             ui->bWriteSetT47, ui->sDeviceT47, ui->bSignalDiagStartT47, ui->pSetPortT47,
             ui->pSingalT47})
        control->setEnabled(true);
}

void TFrameT47::ShowNotConfigured()
{
    ui->sDeviceT47->setEnabled(true);
    ui->pSetPortT47->setEnabled(true);
    // The write button is not touched: it stays off from ResetFrame until a meter choice runs
    // VerifyChangePort.
    ui->bSignalDiagStartT47->setEnabled(false);
}

QString TFrameT47::PercentText(double percent, const QLocale &locale)
{
    QLocale plain = locale;
    // Without this a value of 1000 or more would carry the locale's group separator. The option is
    // set on a copy because the caller's locale is const.
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(percent, 'f', 2) + QLatin1Char('%');
}

void TFrameT47::SignalMeasured(const TTestSignalData &signal)
{
    ShowSignalBars(signal.Level, signal.Errors);
    ui->lOperatorT47->setText(QString::fromUtf8(kOperator) + QLatin1Char(' ') + signal.Operator);
    const QLocale locale = QLocale::system();
    // The factor is 1/32, so level 16 shows as 50% and the top level 31 as just under 97%. The bar
    // takes the raw level instead.
    ui->lSignalLevelT47->setText(QString::fromUtf8(kLevel) + QStringLiteral("   ")
                                 + PercentText(signal.Level * 0.03125 * 100, locale));
    // Dividing by 7.0 keeps the fraction: 3 gives 42.86% and 7 gives 100%, where whole-number
    // division would give 0 for anything below 7.
    ui->lSignalErrorsT47->setText(QString::fromUtf8(kErrors) + QStringLiteral("   ")
                                  + PercentText(signal.Errors / 7.0 * 100, locale));
    ui->eIpAddressT47->setText(signal.IpAddress);
    const bool registered = !signal.IpAddress.isEmpty()
                         && signal.IpAddress != QLatin1String(kNoAddress);
    ShowRegistration(registered ? 1 : 0);
    ui->SignalHistoryT47->AddMeasurement(signal.ReportedLevel);
}

void TFrameT47::ShowSignalBars(int level, int errors)
{
    // A value off the bar's scale shows as the nearest end of it.
    const auto show = [](QProgressBar *bar, int value) {
        // QProgressBar ignores a value outside its range, so without the clamp the bar would go on
        // showing the previous measurement.
        bar->setValue(std::clamp(value, bar->minimum(), bar->maximum()));
    };
    show(ui->pbSignalLevelT47, level);
    show(ui->pbSignalErrorsT47, errors);
}

void TFrameT47::ShowRegistration(int picture)
{
    FRegistrationPicture = picture;
    // A negative number clears the label with an empty pixmap. The index is not checked against
    // the array, so callers must keep to -1, 0 and 1.
    ui->iRegistrationT47->setPixmap(picture >= 0 ? ImageList1[size_t(picture)] : QPixmap());
}

void TFrameT47::Notice(const QString &text)
{
    // The box may open after this call has returned, so the text is carried as a copy. The dialogs
    // are held by reference and have to outlive the wait; the frame itself is not captured.
    const QString notice = text;
    TUserDialogs &dialogs = FHost.Dialogs();
    // Raised inside a worker's call: the box waits until the worker is free.
    FHost.Link().ShowWhenWorkerFree([&dialogs, notice] {
        dialogs.ShowMessage(TMessageKind::Information, QStringLiteral("Внимание"), notice);
    });
}
