#include "app/main.h"
#include "ui_main.h"

#include "app/exchange_log_unit.h"
#include "app/network_port_menu.h"
#include "app/registry_captions.h"
#include "app/registry_recorder.h"
#include "app/registry_window.h"
#include "app/write_set_wait_unit.h"
#include "devices/common/key_filter.h"
#include "devices/common/window_placement.h"
#include "devices/device_families.h"
#include "devices/family_frames.h"
#include "help/help_speed_unit.h"
#include "link/meter_catalogue.h"
#include "link/setting_rules.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QRegularExpression>
#include <QScreen>
#include <QSettings>
#include <QStatusBar>
#include <QTime>
#include <QTimer>


TForm1 *Form1 = nullptr;
TNetworkDefaults NetworkDefaults;

namespace {
// The frame of `kind` among the frames, which the window makes in the
// frames' list order; a kind of no family, and the kind chosen at start,
// are the Enfora's.
int RowOfKind(int kind)
{
    const QList<TFamilyFrame> &frames = FamilyFrames();
    for (int row = 0; row < frames.size(); ++row)
        if (frames.at(row).Family->HasKind(kind))
            return row;
    return kind == dkEnfora1318 ? -1 : RowOfKind(dkEnfora1318);
}

// How long closing the window waits for the device workers to end.
const int kShutdownWaitMs = 30000;

void LetMessagesRun()
{
    QCoreApplication::processEvents();
}

// A port item: the name, then what the system knows of the port, so that
// one of several USB adapters can be told from the others.
QString PortItemText(const TBlockSerial::TPortEntry &port)
{
    QStringList known;
    if (!port.Description.isEmpty())
        known << port.Description;
    if (!port.SerialNumber.isEmpty())
        known << QStringLiteral("S/N ") + port.SerialNumber;
    if (known.isEmpty())
        return port.Name;
    return port.Name + QStringLiteral(" — ") + known.join(QStringLiteral(", "));
}
} // namespace


QString FormatElapsed(qint64 milliseconds, const QLocale &locale)
{
    QString format = locale.timeFormat(QLocale::LongFormat);
    // The day period (AP, ap, A, a) and the time zone (t, tt, ...) go, with
    // the blanks beside them; a 12-hour clock becomes a 24-hour count.
    static const QRegularExpression dayPeriodOrZone(QStringLiteral("\\s*(AP|ap|A|a|t+)\\s*"));
    format.replace(dayPeriodOrZone, QString());
    format.replace(QLatin1Char('h'), QLatin1Char('H'));
    const QTime elapsed = QTime(0, 0).addMSecs(milliseconds);
    return locale.toString(elapsed, format.trimmed()) + QLatin1Char(' ');
}

TForm1::TForm1(QWidget *parent) : QMainWindow(parent), ui(std::make_unique<Ui::TForm1>())
{
    Form1 = this;
    FormCreate();
}

TForm1::~TForm1()
{
    FormDestroy();
    if (Form1 == this)
        Form1 = nullptr;
}

void TForm1::FormCreate()
{
    ui->setupUi(this);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);
    hide();

    // The help menu sits at the right end of the menu bar.
    auto *helpBar = new QMenuBar(ui->MainMenu1);
    helpBar->setObjectName(QStringLiteral("HelpMenuBar"));
    ui->MainMenu1->removeAction(ui->miHelp->menuAction());
    helpBar->addMenu(ui->miHelp);
    ui->MainMenu1->setCornerWidget(helpBar, Qt::TopRightCorner);

    FStatusPanel = new QLabel(this);
    FStatusPanel->setObjectName(QStringLiteral("StatusPanel1"));
    FTimePanel = new QLabel(this);
    FTimePanel->setObjectName(QStringLiteral("StatusPanel2"));
    FTimePanel->setMinimumWidth(70);
    FTimePanel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ui->StatusBar1->addWidget(FStatusPanel, 1);
    // The registry's word on the last record, shown while there is one.
    FRegistryPanel = new QLabel(this);
    FRegistryPanel->setObjectName(QStringLiteral("StatusPanel3"));
    FRegistryPanel->hide();
    ui->StatusBar1->addWidget(FRegistryPanel);
    ui->StatusBar1->addPermanentWidget(FTimePanel);

    // OpenDialog1 and SaveDialog1 are built each time they are shown, in the
    // folder last used (TWindowDialogs).
    FDialogs = std::make_unique<TWindowDialogs>(this);

    QWidget *host = ui->FrameHost;
    for (const TFamilyFrame &frame : FamilyFrames())
        FFrames << frame.Make(*this, host);
    for (TDeviceFrame *frame : Frames()) {
        host->layout()->addWidget(frame);
        frame->setVisible(frame == FrameOfKind(dkEnfora1318));
    }
    host->layout()->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    // Each model is its item of the "Устройство" menu; the menu keeps the
    // items' own order.
    FDeviceGroup = new QActionGroup(this);
    for (QAction *item : ui->miDevice->actions()) {
        for (const TDeviceModel &model : DeviceModels()) {
            if (item->objectName() != QLatin1String(model.MenuItem))
                continue;
            item->setData(model.Kind);
            item->setText(model.Caption);
            FDeviceGroup->addAction(item);
            connect(item, &QAction::triggered, this, [this, item, kind = model.Kind] { SwitchDevice(kind, item); });
        }
    }
    ui->miEnfora->setChecked(true);

    FPortGroup = new QActionGroup(this);
    FPortGroup->addAction(ui->MenuItem1);
    connect(ui->miComPort, &QMenu::aboutToShow, this, &TForm1::miComPortClick);
    connect(FPortGroup, &QActionGroup::triggered, this, &TForm1::MenuPortClick);
    connect(ui->miHelpItemSpeed, &QAction::triggered, this, &TForm1::miHelpItemSpeedClick);
    connect(ui->miHelpItem, &QAction::triggered, this, &TForm1::miHelpItemClick);
    connect(ui->miHelpItemCables, &QAction::triggered, this, &TForm1::miHelpItemCablesClick);
    SetUpExchangeLogItem();

    FRecorder = std::make_unique<TRegistryRecorder>();
    // The reason, perhaps a server's long text, is the message's tip: the
    // status bar keeps its width.
    connect(FRecorder.get(), &TRegistryRecorder::Told, this, [this](const QString &text, const QString &why) {
        FRegistryPanel->setText(text);
        FRegistryPanel->setToolTip(why);
        FRegistryPanel->setVisible(!text.isEmpty());
    });

    FLink = std::make_unique<TSerialLink>(*this);
    FLink->PortName.clear();
    for (TDeviceFrame *frame : Frames())
        frame->DisableLinkControls();
    FLink->SetStatusText(QString());

    BuildMeterCatalogue([this](const QString &name, int speed, int bits, int stopBits,
                               char parity, int timing1, int timing2) {
        AddDevice(name, speed, bits, stopBits, parity, timing1, timing2);
    });

    NetworkDefaults = SystemNetworkDefaults();

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    // A few updates a second show every change of the seconds display
    // without keeping the processor busy.
    Timer1->setInterval(200);
    connect(Timer1, &QTimer::timeout, this, &TForm1::Timer1Timer);

    if (const QScreen *desktop = screen())
        FitToContent(desktop->availableGeometry().center());
}

// A fixed single border that sizes itself to the visible frame, but never so
// narrow that the menu bar would fold its items away. The window keeps
// `centre` where the screen allows and stays wholly on the screen.
void TForm1::FitToContent(const QPoint &centre)
{
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // Frames shown or hidden while the window itself was hidden have left
    // their layouts' size requests pending.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    ui->FrameHost->layout()->activate();
    centralWidget()->layout()->activate();
    adjustSize();
    QSize size = sizeHint();
    size.setWidth(std::max(size.width(), ui->MainMenu1->sizeHint().width()));
    setFixedSize(size);
    PlaceWindow(this, centre);
}

void TForm1::closeEvent(QCloseEvent *event)
{
    if (!MayDropUnwrittenChanges()) {
        event->ignore();
        return;
    }
    // Nothing may outlive the window: every worker is asked to end at once
    // and waited for here, while the window can still serve the workers'
    // synchronous calls. A waiting exchange is cut short, so a writer fails
    // at the command it was at (its status says which) rather than keep the
    // window waiting on a device that talks without end; past the bound the
    // window stays open, and closing it again waits again.
    setEnabled(false);
    const bool idle = StopAllWorkers(kShutdownWaitMs);
    setEnabled(true);
    if (idle)
        QMainWindow::closeEvent(event);
    else
        event->ignore();
}

bool TForm1::StopAllWorkers(int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QEventLoop loop;
    QTimer poll;
    // Slots announce their end; the timer only bounds the wait.
    poll.setSingleShot(true);
    connect(&poll, &QTimer::timeout, &loop, &QEventLoop::quit);
    for (TDeviceFrame *frame : Frames()) {
        for (TWorkerSlot *slot : {&frame->ReadWorker(), &frame->WriteWorker()})
            connect(slot, &TWorkerSlot::Cleared, &loop, &QEventLoop::quit);
    }
    const auto idle = [this] {
        bool none = true;
        for (TDeviceFrame *frame : Frames())
            none = frame->RequestAbortAll() && none;
        return none;
    };
    while (!idle()) {
        if (deadline.hasExpired())
            return false;
        poll.start(static_cast<int>(deadline.remainingTime()));
        loop.exec();
    }
    return true;
}

void TForm1::FormDestroy()
{
    if (!FLink)
        return;
    // A window destroyed without being closed (as the tests do) still lets
    // its workers end before the frames they call go.
    if (!StopAllWorkers(kShutdownWaitMs))
        qFatal("OrtanDesk: a device worker did not end; cannot release the window safely");
    // Frames before the link: nothing may outlive the session it talks through.
    const QList<TDeviceFrame *> frames = Frames();
    FFrames.clear();
    qDeleteAll(frames);
    delete FExchangeLog; // it reads the link's log
    FRecorder.reset();   // once the last records are in
    FLink.reset();
}

QList<TDeviceFrame *> TForm1::Frames() const
{
    return FFrames;
}

TDeviceFrame *TForm1::FrameOfKind(int kind) const
{
    const int row = RowOfKind(kind);
    return row >= 0 && row < FFrames.size() ? FFrames.at(row) : nullptr;
}

bool TForm1::MayDropUnwrittenChanges()
{
    TDeviceFrame *frame = FrameOfKind(FDeviceKind);
    return !frame || frame->ConfirmDiscard();
}

QList<TDeviceFrame *> TForm1::WatchingFrames() const
{
    QList<TDeviceFrame *> frames;
    const QList<TFamilyFrame> &table = FamilyFrames();
    for (int row = 0; row < FFrames.size(); ++row)
        if (table.at(row).Family->WatchesLink)
            frames << FFrames.at(row);
    return frames;
}

void TForm1::AddDevice(const QString &name, int speed, int bits, int stopBits, char parity,
                       int timing1, int timing2)
{
    int index = -1;
    for (TDeviceFrame *frame : FFrames) {
        for (QComboBox *list : frame->MeterLists()) {
            list->addItem(name);
            if (index < 0)
                index = list->count() - 1;
        }
    }
    if (index < 0)
        index = DeviceCount > 0 ? DeviceCount : 1;
    StoreDevice(index, name, speed, bits, stopBits, parity, timing1, timing2);
}

bool TForm1::IsAllowedKey(QChar key, bool digitsOnly)
{
    return ::IsAllowedKey(key, digitsOnly);
}

void TForm1::miComPortClick()
{
    // The system's ports and the extra ones, then the network ports typed
    // in earlier runs.
    QList<TBlockSerial::TPortEntry> ports = TBlockSerial::ListPortEntries();
    for (const QString &name : TRecentNetworkPorts::Load()) {
        if (std::none_of(ports.cbegin(), ports.cend(),
                         [&name](const TBlockSerial::TPortEntry &entry) { return entry.Name == name; }))
            ports << TBlockSerial::TPortEntry{name, QString(), QString()};
    }
    QString remembered;
    if (QAction *checked = FPortGroup->checkedAction())
        remembered = checked->data().toString();
    for (QAction *item : ui->miComPort->actions()) {
        FPortGroup->removeAction(item);
        ui->miComPort->removeAction(item);
        item->deleteLater();
    }
    for (int i = 0; i < ports.size(); ++i) {
        auto *item = new QAction(PortItemText(ports.at(i)), ui->miComPort);
        item->setObjectName(QStringLiteral("ComPort%1").arg(i));
        // What the program opens and keeps checked is the port's name.
        item->setData(ports.at(i).Name);
        item->setCheckable(true);
        FPortGroup->addAction(item);
        ui->miComPort->addAction(item);
        item->setChecked(ports.at(i).Name == remembered);
    }
    ui->miComPort->addSeparator();
    QAction *network = ui->miComPort->addAction(QStringLiteral("Сетевой порт..."));
    network->setObjectName(QStringLiteral("miNetworkPort"));
    connect(network, &QAction::triggered, this, &TForm1::miNetworkPortClick);
}

void TForm1::miNetworkPortClick()
{
    const QString typed = AskNetworkPortAddress(this);
    if (!typed.isEmpty())
        ChooseNetworkPort(typed);
}

bool TForm1::ChooseNetworkPort(const QString &typed)
{
    QString why;
    const QString name = NetworkPortName(typed, &why);
    if (name.isEmpty()) {
        ShowErrorMessage(Dialogs(), QStringLiteral("Неверный адрес сетевого порта: %1").arg(why));
        return false;
    }
    TRecentNetworkPorts::Remember(name);
    miComPortClick();
    for (QAction *item : FPortGroup->actions()) {
        if (item->data().toString() == name) {
            item->setChecked(true);
            MenuPortClick(item);
            break;
        }
    }
    return FLink->PortName == name;
}

void TForm1::MenuPortClick(QAction *item)
{
    const QString port = item->data().toString();
    const QString previous = FLink->PortName;
    if (port != previous && !MayDropUnwrittenChanges()) {
        for (QAction *other : FPortGroup->actions())
            other->setChecked(!previous.isEmpty() && other->data().toString() == previous);
        return;
    }
    // Disabled while the link watches end, so that nothing can start on the
    // old port meanwhile.
    setEnabled(false);
    for (TDeviceFrame *frame : WatchingFrames())
        frame->StopReadWorker();
    setEnabled(true);
    ui->miComPort->setTitle(QStringLiteral("Сом-порт: ") + port);
    FLink->PortName = port;
    for (TDeviceFrame *frame : Frames()) {
        frame->PortChosen();
        frame->EnableLinkControls();
    }
}

void TForm1::StopAllSessions()
{
    setEnabled(false);
    LetMessagesRun();
    for (TDeviceFrame *frame : WatchingFrames())
        frame->ResetChangeMarks();
    for (TDeviceFrame *frame : WatchingFrames())
        frame->StopReadWorker();
    FStatusPanel->clear();
    setEnabled(true);
    LetMessagesRun();
}

void TForm1::SwitchDevice(int kind, QAction *item)
{
    if (kind == FDeviceKind) {
        item->setChecked(true);
        return;
    }
    if (!MayDropUnwrittenChanges()) {
        for (QAction *current : FDeviceGroup->actions())
            current->setChecked(current->data().toInt() == FDeviceKind);
        return;
    }
    const bool wasVisible = isVisible();
    // Taken while the window is shown: asked for now, the window manager's
    // border is also kept for the placement, which a hidden window could
    // no longer find out.
    const QPoint centre = frameGeometry().center();
    hide();
    StopAllSessions();
    ui->miDevice->setTitle(QStringLiteral("Устройство: ") + item->text());

    for (TDeviceFrame *frame : Frames())
        frame->ModelChosen();
    TDeviceFrame *chosen = FrameOfKind(kind);
    chosen->ResetFrame();
    for (TDeviceFrame *frame : Frames())
        frame->setVisible(frame == chosen);
    chosen->ConfigureForKind(kind);
    FDeviceKind = kind;
    item->setChecked(true);

    FitToContent(centre);
    if (wasVisible)
        show();
}

void TForm1::ChooseDevice(int kind)
{
    for (QAction *item : FDeviceGroup->actions())
        if (item->data().toInt() == kind && item->isEnabled())
            item->trigger();
}

void TForm1::miEnforaClick() { SwitchDevice(dkEnfora1318, ui->miEnfora); }
void TForm1::miD16Click() { SwitchDevice(dkD16, ui->miD16); }
void TForm1::miT47Click() { SwitchDevice(dkT47, ui->miT47); }
void TForm1::miT58Click() { SwitchDevice(dkT58, ui->miT58); }
void TForm1::miT58LiteClick() { SwitchDevice(dkT58Lite, ui->miT58Lite); }
void TForm1::miE29Click() { SwitchDevice(dkE29, ui->miE29); }
void TForm1::miXB64Click() { SwitchDevice(dkXB64, ui->miXB64); }
void TForm1::miAssv30Click() { SwitchDevice(dkAssv030Core, ui->miAssv30); }
void TForm1::miAssv030FirmwareClick() { SwitchDevice(dkAssv030Firmware, ui->miAssv030Firmware); }

void TForm1::miHelpItemSpeedClick()
{
    if (!fHelpSpeed)
        return;
    for (int i = 1; i <= DeviceCount - 2; ++i) {
        const TStructSetDevice &entry = DeviceTable[static_cast<size_t>(i)];
        fHelpSpeed->AddRow(entry.Name, QString::number(CodeToSpeed(entry.SpeedCode)),
                           QString::number(CodeToBits(entry.BitsCode)),
                           QString::number(CodeToStop(entry.StopCode)),
                           CodeToParity(entry.ParityCode));
    }
    PlaceWindow(fHelpSpeed, frameGeometry().center());
    fHelpSpeed->show();
    fHelpSpeed->raise();
}

void TForm1::miHelpItemClick()
{
    if (FHelpSet)
        FHelpSet->show();
}

void TForm1::miHelpItemCablesClick()
{
    if (FHelpCable)
        FHelpCable->show();
}

// The exchange log item also answers its shortcut while a worker runs and
// the help menu is disabled: a long signal test is when support needs it.
void TForm1::SetUpExchangeLogItem()
{
    addAction(ui->miHelpItemLog);
    connect(ui->miHelpItemLog, &QAction::triggered, this, &TForm1::miHelpItemLogClick);
    // The registry's window likewise: looking something up does not wait.
    addAction(ui->miRegistry);
    connect(ui->miRegistry, &QAction::triggered, this, &TForm1::miRegistryClick);
}

TfExchangeLog *TForm1::ExchangeLogWindow() const
{
    return FExchangeLog;
}

void TForm1::miHelpItemLogClick()
{
    if (!FExchangeLog)
        FExchangeLog = new TfExchangeLog(FLink->Log(), *FDialogs, this);
    FExchangeLog->ShowOver(*this);
}

void TForm1::miRegistryClick()
{
    if (!FRegistryWindow) {
        FRegistryWindow = new TfRegistry(*FDialogs, this);
        FRegistryWindow->SetLoader([this](const TRegistryRecord &record) { return LoadRecord(record); });
        FRegistryWindow->SetCaptioner([this](const QString &model, const QString &key) {
            const TDeviceModel *known = DeviceModelOfName(model);
            return SettingCaption(known ? FrameOfKind(known->Kind) : nullptr, key);
        });
    }
    FRegistryWindow->ShowOver(*this);
}

void TForm1::ShowStatus()
{
    FStatusPanel->setText(FLink->StatusText());
}

void TForm1::ShowProgress()
{
    QProgressBar *bar = ui->ProgressBar;
    const int maximum = FLink->FProgressMax;
    const int position = FLink->FProgressPosition;
    if (maximum == 0 && position == 0) {
        // A range of 0..0 is Qt's busy-indicator style.
        bar->setTextVisible(false);
        bar->setRange(0, 0);
        bar->setValue(0);
        return;
    }
    bar->setTextVisible(true);
    bar->setRange(0, maximum);
    bar->setValue(std::min(position, maximum));
}

void TForm1::StepProgress()
{
    QProgressBar *bar = ui->ProgressBar;
    if (bar->value() < bar->maximum())
        bar->setValue(bar->value() + 1);
}

void TForm1::ShowRebootWait(TWorkerSlot &worker, const QString &message, int seconds)
{
    if (!fWriteSetWait)
        return;
    if (!message.isEmpty())
        fWriteSetWait->FMessage = message;
    if (seconds > 0)
        fWriteSetWait->FSeconds = seconds;
    fWriteSetWait->ShowFor(&worker);
}

void TForm1::CloseRebootWait()
{
    if (fWriteSetWait)
        fWriteSetWait->CloseFromWorker();
}

void TForm1::BeginBusy()
{
    ui->ProgressBar->setValue(0);
    ui->miComPort->setEnabled(false);
    ui->miDevice->setEnabled(false);
    ui->miHelp->setEnabled(false);
    ui->miComPort->menuAction()->setEnabled(false);
    ui->miDevice->menuAction()->setEnabled(false);
    ui->miHelp->menuAction()->setEnabled(false);
    for (QWidget *widget : std::initializer_list<QWidget *>{ui->StatusBar1, this, ui->ProgressBar})
        widget->setCursor(Qt::WaitCursor);
    FWorkStart.start();
    Timer1->start();
    Timer1Timer();
}

void TForm1::EndBusy()
{
    for (QMenu *menu : {ui->miComPort, ui->miDevice, ui->miHelp}) {
        menu->setEnabled(true);
        menu->menuAction()->setEnabled(true);
    }
    for (QWidget *widget : std::initializer_list<QWidget *>{ui->StatusBar1, this, ui->ProgressBar})
        widget->unsetCursor();
    if (Timer1->isActive()) {
        Timer1->stop();
        Timer1Timer();
    }
}

void TForm1::Timer1Timer()
{
    FTimePanel->setText(FormatElapsed(FWorkStart.isValid() ? FWorkStart.elapsed() : 0, QLocale::system()));
}
