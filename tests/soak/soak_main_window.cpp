// Soak: the real main window, offscreen, through many read and write cycles
// across every device family against simulated devices that misbehave in a
// way chosen at random for each cycle. After each cycle the status must be
// the one the program gives for that misbehaviour, the frame usable again,
// the port closed and no worker running; at the end the descriptors and
// threads must be back where they started and the memory must not have
// grown.
//
//   soak_main_window [CYCLES [SEED [FAMILY]]]        (tools/soak.sh)
#include "app/application.h"
#include "app/main.h"
#include "devices/common/device_frame.h"
#include "support/scripted_user_dialogs.h"
#include "devices/assv030/frame_assv030.h"
#include "devices/d16/frame_d16.h"
#include "devices/gsm/frame_t47.h"
#include "devices/t58/frame_t58.h"
#include "devices/xb64/frame_xb64.h"
#include "sim_assv030.h"
#include "sim_assv030_fw.h"
#include "sim_d16.h"
#include "sim_device.h"
#include "sim_t58.h"
#include "sim_xb64.h"
#include "sim_gsm_modem.h"
#include "support/test_support.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <map>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SOAK_UNDER_ADDRESS_SANITIZER
#endif
#elif defined(__SANITIZE_ADDRESS__)
#define SOAK_UNDER_ADDRESS_SANITIZER
#endif
#ifdef SOAK_UNDER_ADDRESS_SANITIZER
#include <sanitizer/allocator_interface.h>
#endif

namespace {
using sim::TSimDevice;

const int kMaxWaitMs = 30000;
const int kWarmUpCycles = 50;
const qint64 kMaxGrowthKiB = 2048;

const QString kReadDone = QString::fromUtf8(LinkStatus::ReadDone);
const QString kWriteDone = QString::fromUtf8(LinkStatus::WriteDone);
const QString kReadFailed = QStringLiteral("При чтении настроек произошла ошибка, команда: ");
const QString kWriteFailed = QStringLiteral("При записи настроек произошла ошибка, команда: ");
const QString kNoDevice = QString::fromUtf8(LinkStatus::NoDevice);
const QString kLinkLost = QString::fromUtf8(LinkStatus::LinkLost);

// What a simulated device does wrong in a cycle.
enum class TFault { None, Silence, Garbage, ZeroBytes, SplitBanner, Error, Truncated, HangUp, Late, BadCrc, Babble };
const char *FaultName(TFault fault)
{
    switch (fault) {
    case TFault::None: return "none";
    case TFault::Silence: return "silence";
    case TFault::Garbage: return "garbage";
    case TFault::ZeroBytes: return "zero bytes";
    case TFault::SplitBanner: return "split banner";
    case TFault::Error: return "ERROR mid-sequence";
    case TFault::Truncated: return "truncated answer";
    case TFault::HangUp: return "hang-up";
    case TFault::Late: return "late replies";
    case TFault::BadCrc: return "bad CRC";
    case TFault::Babble: return "noise without end";
    }
    return "?";
}

// ---- the process's resources -------------------------------------------

int CountEntries(const char *folder)
{
    return int(QDir(QLatin1String(folder)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size());
}

qint64 ResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

// The exchange log keeps up to its bound of what was said on the line; it
// fills over the cycles by design, so its own growth is not counted as the
// program's.
qint64 LogKiB()
{
    return Form1 ? Form1->Link().Log().Bytes() / 1024 : 0;
}

// What the program holds allocated, as the address sanitizer counts it;
// -1 without it. Under the sanitizer the resident figure also holds the
// sanitizer's own books (the quarantine of freed blocks, the stack of every
// allocation site seen), which grow as new paths run: the program's own
// growth is this figure's.
qint64 HeapKiB()
{
#ifdef SOAK_UNDER_ADDRESS_SANITIZER
    return qint64(__sanitizer_get_current_allocated_bytes()) / 1024;
#else
    return -1;
#endif
}

struct TResources
{
    int Descriptors = CountEntries("/proc/self/fd");
    int Threads = CountEntries("/proc/self/task");
    qint64 ResidentKiB = ::ResidentKiB();
    qint64 HeapKiB = ::HeapKiB();
    qint64 LogKiB = ::LogKiB();
};

// ---- the window --------------------------------------------------------

QString Status() { return Form1->Link().StatusText(); }

template <typename T> T *Control(QWidget *frame, const char *name)
{
    T *control = frame->findChild<T *>(QLatin1String(name));
    if (!control)
        qFatal("no control %s", name);
    return control;
}

bool AllIdle()
{
    for (TDeviceFrame *frame : std::initializer_list<TDeviceFrame *>{
             Form1->FrameOf<TFrameT58>(), Form1->FrameOf<TFrameXb64>(), Form1->FrameOf<TFrameAssv030>(), Form1->FrameOf<TFrameD16>(),
             Form1->FrameOf<TFrameT47>()})
        if (!frame->IsIdle())
            return false;
    return true;
}

bool MenusEnabled()
{
    for (const char *name : {"miComPort", "miDevice", "miHelp"})
        if (!Control<QMenu>(Form1, name)->isEnabled())
            return false;
    return true;
}

// Clicks a button whose click may show the reboot wait dialog; meanwhile the
// device restarts (with `style`) every `periodMs` until it has been sent a
// command.
void ClickRestarting(QPushButton *button, TSimDevice *device, const sim::TBannerStyle &style,
                     bool starts, int periodMs = 50)
{
    QTimer restarter;
    restarter.setInterval(periodMs);
    QObject::connect(&restarter, &QTimer::timeout, [device, &style, starts] {
        if (starts && device->IsOpen() && device->Commands().isEmpty())
            device->Restart(style);
    });
    restarter.start();
    button->click();
}

// ---- the families ------------------------------------------------------

enum class TKind { Banner, Switch, Modem, Firmware };

// What may go wrong with a device that talks AT: on a read anything, on a
// write (which follows a read in the link watch) what strikes one command.
const QList<TFault> kAtReadFaults = {TFault::None,  TFault::Silence,   TFault::Garbage,
                                     TFault::ZeroBytes, TFault::SplitBanner, TFault::Error,
                                     TFault::Truncated, TFault::HangUp, TFault::Late, TFault::Babble};
const QList<TFault> kAtWriteFaults = {TFault::None, TFault::Error, TFault::Truncated, TFault::HangUp,
                                      TFault::Babble};


struct TFamily
{
    const char *Name;
    TKind Kind;
    void (TForm1::*Choose)();
    std::function<std::shared_ptr<sim::TSimModel>()> Model;
    std::function<TDeviceFrame *()> Frame;
    const char *ReadButton;
    const char *WriteButton; // none: the soak reads only
    const char *Panel;       // the frame's main panel, enabled when it is usable
    QList<QByteArray> ReadCommands;
    // A write: the edit that makes one (none: the read's values are written
    // back as they are), the commands it sends.
    const char *Edit = nullptr;
    QString EditText = {};
    QList<QByteArray> WriteCommands = {};
    QString ReadDone = kReadDone;
    QString WriteFailed = kWriteFailed;
    // The write button stays on after a write, good or failed: the frame
    // keeps what it read, so the write may be tried again.
    bool WriteKeepsButtonOn = false;
    double Scale = 0.02;
    double WriteScale = 0; // from the write's click on, when not 0
    QList<TFault> ReadFaults = kAtReadFaults;
    QList<TFault> WriteFaults = kAtWriteFaults;
};



QList<TFamily> Families()
{
    const auto t58 = [](sim::TSimT58::TVariant variant) {
        return [variant] { return std::make_shared<sim::TSimT58>(variant); };
    };
    const QList<QByteArray> t58Reads = {"AT$MDMID?", "AT$VERSION?", "AT$PORT1?", "AT$APN?",
                                        "AT$KEEPALIVE?", "AT$LOGIN?", "AT$PASSW?"};
    const QList<QByteArray> t58Writes = {"AT$APN=m2m.soak", "AT$SAVE"};
    const auto frameT58 = [] { return static_cast<TDeviceFrame *>(Form1->FrameOf<TFrameT58>()); };
    QList<TFamily> families;
    for (const auto &[name, choose, variant] :
         std::initializer_list<std::tuple<const char *, void (TForm1::*)(), sim::TSimT58::TVariant>>{
             {"T58", &TForm1::miT58Click, sim::TSimT58::TVariant::T58},
             {"T58Lite", &TForm1::miT58LiteClick, sim::TSimT58::TVariant::T58Lite},
             {"E29", &TForm1::miE29Click, sim::TSimT58::TVariant::E29}}) {
        TFamily family{name, TKind::Banner, choose, t58(variant), frameT58, "bReadSetT58",
                       "bWriteSetT58", "pT58", t58Reads};
        family.Edit = "eApnT58";
        family.EditText = QStringLiteral("m2m.soak");
        family.WriteCommands = t58Writes;
        // The controllers' write reports its command without a blank.
        family.WriteFailed = QStringLiteral("При записи настроек произошла ошибка, команда:");
        families << family;
    }

    TFamily xb64{"XB64", TKind::Banner, &TForm1::miXB64Click,
                 [] { return std::make_shared<sim::TSimXB64>(); },
                 [] { return static_cast<TDeviceFrame *>(Form1->FrameOf<TFrameXb64>()); },
                 "bReadSetXB64", "bWriteSetXB64", "pXB64",
                 {"AT$MDMID?", "AT$VERSION?", "AT$PORT1?", "AT$MODE?", "AT$CHANNEL?", "AT$POWER?",
                  "AT$NETKEY?"}};
    xb64.Edit = "eAccessKeyXB64";
    xb64.EditText = QStringLiteral("5A0C");
    xb64.WriteCommands = {"AT$SAVE"};
    families << xb64;

    TFamily assv{"ASSV030", TKind::Banner, &TForm1::miAssv30Click,
                 [] { return std::make_shared<sim::TSimAssv030>(); },
                 [] { return static_cast<TDeviceFrame *>(Form1->FrameOf<TFrameAssv030>()); },
                 "bReadSetAssv30", "bWriteSetAssv30", "pAssv30",
                 {"AT$MDMID?", "AT$VERSION?", "AT$PROFILE1?", "AT$PORT1?", "AT$APN?", "AT$SERVER1?",
                  "AT$SIMPIN?", "AT$ABONENT?", "AT$ABONTIME?"}};
    assv.Edit = "eApnAssv30";
    assv.EditText = QStringLiteral("m2m.soak");
    assv.WriteCommands = {"AT$APN=m2m.soak", "AT$SAVE"};
    families << assv;

    TFamily d16{"D16", TKind::Switch, &TForm1::miD16Click,
                [] { return std::make_shared<sim::TD16Model>(); },
                [] { return static_cast<TDeviceFrame *>(Form1->FrameOf<TFrameD16>()); },
                "bReadSetD16", "bWriteSetD16", "pD16", {}};
    d16.ReadDone = QStringLiteral("Считывание настроек портов завершено.");
    // The switch's reply must come within its scaled second.
    d16.Scale = 0.1;
    d16.ReadFaults = d16.WriteFaults = {TFault::None,      TFault::Silence, TFault::Garbage,
                                        TFault::Error,     TFault::Truncated, TFault::Late,
                                        TFault::BadCrc,    TFault::HangUp};
    families << d16;

    for (const auto &[name, choose, variant] :
         std::initializer_list<std::tuple<const char *, void (TForm1::*)(), sim::TSimGsmModem::TVariant>>{
             {"Enfora", &TForm1::miEnforaClick, sim::TSimGsmModem::TVariant::Enfora},
             {"T47", &TForm1::miT47Click, sim::TSimGsmModem::TVariant::T47}}) {
        const sim::TSimGsmModem::TVariant model = variant;
        TFamily modem{name, TKind::Modem, choose,
                      [model] {
                          auto modem = std::make_shared<sim::TSimGsmModem>(model);
                          modem->SetFormat({115200, 8, 'N', 1});
                          return modem;
                      },
                      [] { return static_cast<TDeviceFrame *>(Form1->FrameOf<TFrameT47>()); },
                      "bReadSetT47", "bWriteSetT47", "pT47",
                      {"AT+CGSN", "AT+CGDCONT?", "AT$FRIEND?", "AT%CGPPP?", "AT$PADSRC?"}};
        // The line as read, written back and saved. A refused AT+ICF does
        // not stop the write (not every modem knows it), so it is not struck.
        modem.WriteCommands = {"AT+CGSN", "AT+IPR=115200", "AT+IFC=0,0", "AT&W"};
        modem.WriteKeepsButtonOn = true;
        // The format search waits for each format only as long as its
        // speed needs: at 115200 baud 12 ms, which a simulator on a loaded
        // machine must still meet, so its pauses stay real. A modem that
        // never answers makes the search try all 120 formats, which is left
        // to the modem tests.
        modem.Scale = 1.0;
        modem.ReadFaults = {TFault::None, TFault::Error, TFault::Truncated, TFault::HangUp};
        // The write searches no format: its pauses (the save's 8 s) shorten.
        modem.WriteScale = 0.02;
        families << modem;
    }

    TFamily firmware{"ASSV030 firmware", TKind::Firmware, &TForm1::miAssv030FirmwareClick,
                     [] { return std::make_shared<sim::TSimAssv030Fw>(); },
                     [] { return static_cast<TDeviceFrame *>(Form1->FrameOf<TFrameT47>()); },
                     "bReadSetT47", "bWriteSetT47", "pT47", {"AT$MDMID?", "AT$VZLVERSION", "AT$VZLREAD"}};
    // The adapter's port line as read, written back.
    firmware.WriteCommands = {"AT$MDMID?", "AT$VZLWRITE=baudrate=9600,charsize=8,parity=N,stop=1"};
    firmware.WriteKeepsButtonOn = true;
    families << firmware;
    return families;
}

// ---- one cycle ---------------------------------------------------------

class TSoak
{
public:
    // Cycles through every family, or only the one named `only`.
    TSoak(quint32 seed, const QString &only) : FRandom(seed)
    {
        if (!only.isEmpty())
            FFamilies.removeIf([&](const TFamily &family) { return only != QLatin1String(family.Name); });
        if (FFamilies.isEmpty())
            qFatal("no family %s", qPrintable(only));
    }

    // Runs one cycle; false with the reason in `why` when a check failed.
    bool Cycle(QString &why);

    std::map<std::string, int> FaultCounts;
    std::map<std::string, int> FamilyCounts;

private:
    template <typename T> const T &Pick(const QList<T> &items)
    {
        return items.at(int(FRandom.bounded(quint32(items.size()))));
    }

    void Connect(const TFamily &family);
    void Disconnect(const TFamily &family);
    // Applies `fault` to the device; returns the command it strikes, if any.
    QByteArray Apply(TFault fault, const QList<QByteArray> &commands, bool write);
    bool Read(const TFamily &family, TFault fault, bool faulty, QString &why);
    bool Write(const TFamily &family, TFault fault, QString &why);
    QString ExpectedRead(const TFamily &family, TFault fault, const QByteArray &command) const;
    QString ExpectedWrite(const TFamily &family, TFault fault, const QByteArray &command) const;
    bool CheckUsable(const TFamily &family, QString &why) const;

    QRandomGenerator FRandom;
    QList<TFamily> FFamilies = Families();
    std::shared_ptr<sim::TSimModel> FModel;
    std::unique_ptr<TSimDevice> FDevice;
    std::unique_ptr<TScopedTimeScale> FScale;
    sim::TBannerStyle FBannerStyle;
};

void TSoak::Connect(const TFamily &family)
{
    FScale.reset();
    FScale = std::make_unique<TScopedTimeScale>(family.Scale);
    FModel = family.Model();
    FDevice = std::make_unique<TSimDevice>(FModel);
    FBannerStyle = {};
    // From another device, so the frame starts afresh.
    if (family.Choose == &TForm1::miD16Click)
        Form1->miXB64Click();
    else
        Form1->miD16Click();
    (Form1->*family.Choose)();
    Form1->Link().PortName = FDevice->PortPath();
    family.Frame()->EnableLinkControls();
    // The last cycle's status must not pass for this one's.
    Form1->Link().SetStatusText(QString());
}

void TSoak::Disconnect(const TFamily &family)
{
    family.Frame()->StopReadWorker();
    FDevice.reset();
    FModel.reset();
}

QByteArray TSoak::Apply(TFault fault, const QList<QByteArray> &commands, bool write)
{
    auto *d16 = dynamic_cast<sim::TD16Model *>(FModel.get());
    const int banner = int(FModel->Banner().size());
    switch (fault) {
    case TFault::None:
        return {};
    case TFault::Silence:
        FDevice->SetFault(sim::TFault::Silence);
        return {};
    case TFault::Garbage:
        FDevice->SetFault(sim::TFault::Garbage);
        return {};
    case TFault::ZeroBytes:
        FBannerStyle.ZeroBytesBefore = 1 + int(FRandom.bounded(20));
        return {};
    case TFault::SplitBanner:
        // Within one banner attempt, so the banner still counts.
        FBannerStyle.SplitAt = 1 + int(FRandom.bounded(quint32(std::max(1, banner - 1))));
        FBannerStyle.SplitGapMs = 1;
        return {};
    case TFault::Late:
        // Later than any exchange waits.
        FDevice->SetAnswerDelay(TTimeScale::Scaled(6000));
        return {};
    case TFault::BadCrc:
        d16->SetFault(sim::TD16Model::TFault::BadChecksum);
        return {};
    case TFault::Error:
        if (d16) {
            if (write)
                d16->SetWriteStatus(1, 9);
            else
                d16->SetFault(sim::TD16Model::TFault::WrongPortByte, 1 + int(FRandom.bounded(4)));
            return {};
        }
        break;
    case TFault::Truncated:
        if (d16) {
            d16->SetFault(sim::TD16Model::TFault::ThreeByteReply);
            return {};
        }
        break;
    case TFault::HangUp:
        if (d16) {
            FDevice->SetHangUpOnRequest();
            return {};
        }
        break;
    case TFault::Babble:
        break;
    }
    const QByteArray command = Pick(commands);
    if (fault == TFault::Error)
        FDevice->SetErrorOn(command);
    else if (fault == TFault::Truncated)
        FDevice->SetCutShortOn(command);
    else if (fault == TFault::Babble)
        // A line of noise every fifth of the scaled time-out: the exchange
        // ends only at its whole bound.
        FDevice->SetFaultOn(command, sim::TFault::Babble, std::max(1, TTimeScale::Scaled(5000) / 5));
    else
        FDevice->SetHangUpOn(command);
    return command;
}

QString TSoak::ExpectedRead(const TFamily &family, TFault fault, const QByteArray &command) const
{
    const QString first = QString::fromLatin1(family.ReadCommands.value(0));
    switch (family.Kind) {
    case TKind::Switch: {
        const QString failed = QStringLiteral("При чтении настроек произошла ошибка: ");
        switch (fault) {
        case TFault::Silence:
        case TFault::Late:
        case TFault::HangUp:
            return QStringLiteral("нет ответа от коммутатора (считывание настроек портов)");
        case TFault::Garbage:
        case TFault::BadCrc:
            return QStringLiteral("не совпала контрольная сумма (считывание настроек портов)");
        case TFault::Error: // the entry of the port struck starts with the next number
            return failed + QStringLiteral("некорректный порт: ");
        case TFault::Truncated:
            return failed + QStringLiteral("некорректный порт: 1");
        default:
            return family.ReadDone;
        }
    }
    case TKind::Modem:
        switch (fault) {
        case TFault::Silence:
        case TFault::Garbage:
            return QStringLiteral("Не удалось определить настройки");
        case TFault::Error:
        case TFault::Truncated:
        case TFault::HangUp:
            return kReadFailed + QString::fromLatin1(command);
        default:
            return family.ReadDone;
        }
    case TKind::Banner:
    case TKind::Firmware:
        switch (fault) {
        case TFault::Silence:
            return kNoDevice;
        case TFault::Garbage:
        case TFault::Late:
            return kReadFailed + first;
        case TFault::Error:
        case TFault::Truncated:
        case TFault::HangUp:
        case TFault::Babble:
            return kReadFailed + QString::fromLatin1(command);
        default:
            return family.ReadDone;
        }
    }
    return {};
}

QString TSoak::ExpectedWrite(const TFamily &family, TFault fault, const QByteArray &command) const
{
    if (family.Kind == TKind::Switch) {
        switch (fault) {
        case TFault::None:
        case TFault::Truncated: // a reply without pairs
            return QStringLiteral("Настройка завершена.");
        case TFault::Error:
            return QStringLiteral("Неверные настройки: 1-го порта");
        default:
            return QStringLiteral("Не совпала контрольная сумма");
        }
    }
    return fault == TFault::None ? kWriteDone : family.WriteFailed + QString::fromLatin1(command);
}

// The frame free for the next click: no worker, the window not busy, the
// port closed, the read button on.
bool TSoak::CheckUsable(const TFamily &family, QString &why) const
{
    TDeviceFrame *frame = family.Frame();
    if (!WaitUntil([&] { return AllIdle() && MenusEnabled(); }, kMaxWaitMs)) {
        why = QStringLiteral("a worker still runs or the window stays busy");
        return false;
    }
    if (Form1->Link().IsPortOpen()) {
        why = QStringLiteral("the port stayed open");
        return false;
    }
    if (!Control<QPushButton>(frame, family.ReadButton)->isEnabled()
        || !Control<QWidget>(frame, family.Panel)->isEnabled()) {
        why = QStringLiteral("the frame is not usable");
        return false;
    }
    return true;
}

// A read with `fault`; `faulty` false reads cleanly ahead of a write and
// leaves a watching reader running.
bool TSoak::Read(const TFamily &family, TFault fault, bool faulty, QString &why)
{
    TDeviceFrame *frame = family.Frame();
    const QByteArray command = faulty ? Apply(fault, family.ReadCommands, false) : QByteArray();
    const QString expected = ExpectedRead(family, faulty ? fault : TFault::None, command);
    auto *button = Control<QPushButton>(frame, family.ReadButton);
    if (family.Kind == TKind::Banner || family.Kind == TKind::Firmware)
        // A silent device does not even start.
        ClickRestarting(button, FDevice.get(), FBannerStyle, !(faulty && fault == TFault::Silence));
    else
        button->click();
    // A read that succeeds may stay in its link watch; the status tells.
    const bool ended = WaitUntil([&] { return Status() == family.ReadDone || frame->IsIdle(); },
                                 kMaxWaitMs);
    const QString status = Status();
    if (!ended || !(expected == family.ReadDone ? status == expected : status.startsWith(expected))) {
        why = QStringLiteral("read status \"%1\", expected \"%2\"").arg(status, expected);
        return false;
    }
    if (!faulty)
        return WaitUntil([&] { return MenusEnabled(); }, kMaxWaitMs);
    if (family.Kind == TKind::Banner && expected == family.ReadDone) {
        frame->StopReadWorker();
        if (Status() != kLinkLost) {
            why = QStringLiteral("after the watch: \"%1\"").arg(Status());
            return false;
        }
    }
    return CheckUsable(family, why);
}

bool TSoak::Write(const TFamily &family, TFault fault, QString &why)
{
    TDeviceFrame *frame = family.Frame();
    QByteArray command;
    if (family.Kind == TKind::Switch) {
        // The switch needs no read: a changed port is written as shown.
        command = Apply(fault, {}, true);
        auto *meters = Control<QComboBox>(frame, "sDevice1D16");
        meters->setCurrentIndex(1 + int(FRandom.bounded(quint32(meters->count() - 1))));
    } else {
        if (!Read(family, TFault::None, false, why))
            return false;
        if (family.Edit)
            Control<QLineEdit>(frame, family.Edit)->setText(family.EditText);
        command = Apply(fault, family.WriteCommands, true);
    }
    const QString expected = ExpectedWrite(family, fault, command);
    if (family.WriteScale > 0) {
        FScale.reset();
        FScale = std::make_unique<TScopedTimeScale>(family.WriteScale);
    }
    auto *button = Control<QPushButton>(frame, family.WriteButton);
    if (!button->isEnabled()) {
        why = QStringLiteral("the write button stayed off after an edit");
        return false;
    }
    button->click();
    if (!WaitUntil([&] { return frame->IsIdle() && Status() == expected; }, kMaxWaitMs)) {
        why = QStringLiteral("write status \"%1\", expected \"%2\"").arg(Status(), expected);
        return false;
    }
    if (!CheckUsable(family, why))
        return false;
    // A switch port that was not written stays marked for the next write.
    const bool buttonOn = family.Kind == TKind::Switch
                              ? expected != QStringLiteral("Настройка завершена.")
                              : family.WriteKeepsButtonOn;
    if (Control<QPushButton>(frame, family.WriteButton)->isEnabled() != buttonOn) {
        why = QStringLiteral("the write button is %1 after the write").arg(buttonOn ? "off" : "on");
        return false;
    }
    return true;
}

bool TSoak::Cycle(QString &why)
{
    const TFamily &family = Pick(FFamilies);
    const bool write = family.WriteButton && FRandom.bounded(2) == 1;
    const TFault fault = Pick(write ? family.WriteFaults : family.ReadFaults);
    Connect(family);
    FaultCounts[FaultName(fault)]++;
    FamilyCounts[std::string(family.Name) + (write ? " write" : " read")]++;
    const bool ok = write ? Write(family, fault, why) : Read(family, fault, true, why);
    if (!ok)
        why = QStringLiteral("%1 %2, fault %3: %4")
                  .arg(QLatin1String(family.Name), write ? "write" : "read",
                       QLatin1String(FaultName(fault)), why);
    Disconnect(family);
    return ok;
}
} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const int cycles = argc > 1 ? QByteArray(argv[1]).toInt() : 1000;
    const quint32 seed = argc > 2 ? QByteArray(argv[2]).toUInt() : QRandomGenerator::global()->generate();
    std::printf("soak: %d cycles, seed %u\n", cycles, seed);
    std::fflush(stdout);

    const TResources start;
    int failures = 0;
    // What the first cycles open for good (fonts, the random source) is no
    // leak: descriptors, threads and memory count from after the warm-up.
    TResources warm;
    TResources cycled;
    {
        TScriptedUserDialogs dialogs;
        CreateApplicationWindows();
        Form1->SetUserDialogs(&dialogs);
        TSoak soak(seed, argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString());
        for (int cycle = 1; cycle <= cycles; ++cycle) {
            if (cycle == std::min(kWarmUpCycles, cycles) + 1 || (cycles <= kWarmUpCycles && cycle == 1))
                warm = TResources();
            QString why;
            if (!soak.Cycle(why)) {
                ++failures;
                std::printf("cycle %d failed: %s\n", cycle, qPrintable(why));
            }
            if (cycle % 100 == 0) {
                std::printf("cycle %d, %d failed so far, resident %lld KiB", cycle, failures,
                            ResidentKiB());
                if (HeapKiB() >= 0)
                    std::printf(", heap %lld KiB", HeapKiB());
                std::printf("\n");
                std::fflush(stdout);
            }
        }
        std::printf("faults by kind:\n");
        for (const auto &[name, count] : soak.FaultCounts)
            std::printf("  %-20s %d\n", name.c_str(), count);
        std::printf("cycles by family:\n");
        for (const auto &[name, count] : soak.FamilyCounts)
            std::printf("  %-26s %d\n", name.c_str(), count);
        // Worker and simulator threads end just after their objects go.
        WaitUntil([&] {
            cycled = TResources();
            return cycled.Threads <= warm.Threads && cycled.Descriptors <= warm.Descriptors;
        }, 10000);
        DestroyApplicationWindows();
    }
    // Worker and simulator threads end just after their objects go.
    const TResources end;
    // Growth over the cycles after the warm-up, with the windows still open:
    // the resident memory's, or under the address sanitizer the heap's.
    const bool underSanitizer = start.HeapKiB >= 0;
    const qint64 residentGrowth = (cycled.ResidentKiB - cycled.LogKiB) - (warm.ResidentKiB - warm.LogKiB);
    const qint64 heapGrowth = (cycled.HeapKiB - cycled.LogKiB) - (warm.HeapKiB - warm.LogKiB);
    const qint64 growth = underSanitizer ? heapGrowth : residentGrowth;
    std::printf("descriptors: %d at start, %d after warm-up, %d after the last cycle, %d with the windows closed\n",
                start.Descriptors, warm.Descriptors, cycled.Descriptors, end.Descriptors);
    std::printf("threads:     %d at start, %d after warm-up, %d after the last cycle, %d with the windows closed\n",
                start.Threads, warm.Threads, cycled.Threads, end.Threads);
    std::printf("resident:    %lld KiB at start, %lld KiB after warm-up, %lld KiB after the last cycle"
                ", %lld KiB with the windows closed\n",
                start.ResidentKiB, warm.ResidentKiB, cycled.ResidentKiB, end.ResidentKiB);
    if (underSanitizer)
        std::printf("heap:        %lld KiB at start, %lld KiB after warm-up, %lld KiB after the last cycle"
                    ", %lld KiB with the windows closed\n",
                    start.HeapKiB, warm.HeapKiB, cycled.HeapKiB, end.HeapKiB);
    std::printf("exchange log: %lld KiB after warm-up, %lld KiB after the last cycle\n", warm.LogKiB,
                cycled.LogKiB);
    std::printf("growth without the log: resident %lld KiB", residentGrowth);
    if (underSanitizer)
        std::printf(" (with the sanitizer's books), heap %lld KiB", heapGrowth);
    std::printf("\n");
    std::printf("cycles: %d, failed: %d\n", cycles, failures);
    const bool resourcesBack = cycled.Descriptors <= warm.Descriptors && cycled.Threads <= warm.Threads;
    if (!resourcesBack)
        std::printf("FAILED: descriptors or threads not back to the start\n");
    if (growth >= kMaxGrowthKiB)
        std::printf("FAILED: %s grew by %lld KiB\n", underSanitizer ? "the heap" : "resident memory", growth);
    return failures == 0 && resourcesBack && growth < kMaxGrowthKiB ? 0 : 1;
}
