// A load that brings nothing changes nothing. In every frame that loads
// settings (a settings file from its picture's menu, a recorded
// configuration from the device registry), after a read and after a write,
// a file without the frame's section, a file that cannot be read and a
// record whose sections are another frame's leave the frame as it was (its
// write button, its marks, its values) and send nothing to the device.
// Driven through the real main window against the simulated devices.
#include "app/application.h"
#include "app/main.h"
#include "devices/assv030/frame_assv030.h"
#include "devices/d16/frame_d16.h"
#include "devices/gsm/frame_t47.h"
#include "devices/t58/frame_t58.h"
#include "devices/xb64/frame_xb64.h"
#include "registry/registry_record.h"
#include "sim_assv030.h"
#include "sim_d16.h"
#include "sim_t58.h"
#include "sim_xb64.h"
#include "support/frame_test_support.h"
#include "sim_gsm_modem.h"
#include "support/test_files.h"
#include "support/worker_rig.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QtTest>

#include <functional>

namespace {
const int kMaxWaitMs = 30000;
const QString kReadDone = QString::fromUtf8(LinkStatus::ReadDone);
const QString kWriteDone = QString::fromUtf8(LinkStatus::WriteDone);

QString Status() { return Form1->Link().StatusText(); }

// Every line the program sets, for the modem that makes out its format.

// A family as the test drives it.
struct TFamily
{
    QString Model; // the model a record names
    void (TForm1::*Choose)();
    std::function<std::shared_ptr<sim::TSimModel>()> Device;
    std::function<TDeviceFrame *()> Frame;
    const char *ReadButton;
    const char *WriteButton;
    // The load item of the frame's picture menu; none: the frame loads
    // recorded configurations only.
    const char *FileLoad;
    // What makes a write: an edit after the read.
    std::function<void(TDeviceFrame *)> Edit;
    QString ReadDone = kReadDone;
    QString WriteDone = kWriteDone;
    bool Banner = true; // the read waits for the restarted device
    double Scale = 0.02;
    double WriteScale = 0; // from the write's click on, when not 0
};

template <typename T> T *Control(TDeviceFrame *frame, const char *name) { return FindControl<T>(frame, name); }

QMap<QString, TFamily> Families()
{
    const auto edit = [](const char *name, const QString &text) {
        return [name, text](TDeviceFrame *frame) { Control<QLineEdit>(frame, name)->setText(text); };
    };
    TFamily t58{QStringLiteral("t58"), &TForm1::miT58Click,
                [] { return std::make_shared<sim::TSimT58>(sim::TSimT58::TVariant::T58); },
                [] { return static_cast<TDeviceFrame *>(Form1->FrameOf<TFrameT58>()); },
                "bReadSetT58", "bWriteSetT58", "miLoadNetworkSetT58",
                edit("eApnT58", QStringLiteral("m2m.loads"))};
    TFamily xb64{QStringLiteral("xb64"), &TForm1::miXB64Click, [] { return std::make_shared<sim::TSimXB64>(); },
                 [] { return static_cast<TDeviceFrame *>(Form1->FrameOf<TFrameXb64>()); },
                 "bReadSetXB64", "bWriteSetXB64", "miLoadNetworkSetXB64",
                 edit("eAccessKeyXB64", QStringLiteral("KEY-2"))};
    TFamily assv{QStringLiteral("assv030"), &TForm1::miAssv30Click,
                 [] { return std::make_shared<sim::TSimAssv030>(); },
                 [] { return static_cast<TDeviceFrame *>(Form1->FrameOf<TFrameAssv030>()); },
                 "bReadSetAssv30", "bWriteSetAssv30", "miLoadNetworkSetASSV030",
                 edit("eApnAssv30", QStringLiteral("m2m.loads"))};
    TFamily d16{QStringLiteral("d16"), &TForm1::miD16Click, [] { return std::make_shared<sim::TD16Model>(); },
                [] { return static_cast<TDeviceFrame *>(Form1->FrameOf<TFrameD16>()); },
                "bReadSetD16", "bWriteSetD16", nullptr,
                [](TDeviceFrame *frame) { Control<QComboBox>(frame, "sDevice1D16")->setCurrentIndex(3); },
                QStringLiteral("Считывание настроек портов завершено."), QStringLiteral("Настройка завершена.")};
    d16.Banner = false;
    // The switch's reply must come within its scaled second.
    d16.Scale = 0.1;
    // The modem's line as read is written back as it is.
    TFamily t47{QStringLiteral("t47"), &TForm1::miT47Click,
                [] {
                    auto modem = std::make_shared<sim::TSimGsmModem>(sim::TSimGsmModem::TVariant::T47);
                    modem->SetFormat({115200, 8, 'N', 1});
                    return modem;
                },
                [] { return static_cast<TDeviceFrame *>(Form1->FrameOf<TFrameT47>()); },
                "bReadSetT47", "bWriteSetT47", nullptr, [](TDeviceFrame *) {}};
    t47.Banner = false;
    // The format search waits for each format as long as its speed needs,
    // which a simulator must meet in real time; the write's pauses shorten.
    t47.Scale = 1.0;
    t47.WriteScale = 0.02;
    return {{QStringLiteral("T58"), t58}, {QStringLiteral("XB64"), xb64}, {QStringLiteral("ASSV030"), assv},
            {QStringLiteral("D16"), d16}, {QStringLiteral("T47"), t47}};
}

// What the frame shows and holds: every named control's state and value,
// the marks, and the settings the frame would record and write.
QStringList Shown(TDeviceFrame *frame)
{
    QStringList shown;
    for (QWidget *widget : frame->findChildren<QWidget *>()) {
        if (widget->objectName().isEmpty())
            continue;
        QString state = widget->objectName() + (widget->isEnabled() ? QStringLiteral(" on") : QStringLiteral(" off"));
        if (auto *label = qobject_cast<QLabel *>(widget); label && LooksChanged(label))
            state += QStringLiteral(" marked");
        if (auto *edit = qobject_cast<QLineEdit *>(widget))
            state += QLatin1Char(' ') + edit->text() + (LooksInvalid(edit) ? QStringLiteral(" invalid") : QString());
        if (auto *choice = qobject_cast<QComboBox *>(widget))
            state += QStringLiteral(" item %1").arg(choice->currentIndex());
        if (auto *spin = qobject_cast<QSpinBox *>(widget))
            state += QStringLiteral(" value %1").arg(spin->value());
        if (auto *box = qobject_cast<QCheckBox *>(widget))
            state += box->isChecked() ? QStringLiteral(" checked") : QString();
        shown << state;
    }
    shown << QStringLiteral("changed: ") + frame->ChangedSettingKeys().join(u',');
    for (const TSettingsSection &section : frame->SettingsSections())
        for (const TNetworkSettingsFile::TValue &value : section.Values)
            shown << section.Name + QLatin1Char('/') + value.Key + QLatin1Char('=') + value.Text;
    return shown;
}

// Lines of `after` that differ from `before`, for the failure message.
QByteArray Differences(const QStringList &before, const QStringList &after)
{
    QStringList lines;
    for (int i = 0; i < std::max(before.size(), after.size()); ++i)
        if (before.value(i) != after.value(i))
            lines << before.value(i) + QStringLiteral(" -> ") + after.value(i);
    return lines.join(QStringLiteral("; ")).toUtf8();
}
} // namespace

class TestFrameLoads : public TFrameTestFixture
{
    Q_OBJECT

    std::unique_ptr<TScopedTimeScale> FFamilyScale;

    void SetScale(double factor)
    {
        FFamilyScale.reset();
        FFamilyScale = std::make_unique<TScopedTimeScale>(factor);
    }

    bool Read(const TFamily &family, TDeviceFrame *frame, sim::TSimDevice &device)
    {
        auto *read = Control<QPushButton>(frame, family.ReadButton);
        if (family.Banner)
            ClickReadRestarting(read, device, 50);
        else
            read->click();
        return WaitUntil([&] { return Status() == family.ReadDone && !frame->IsBusy(); }, kMaxWaitMs);
    }

    bool Write(const TFamily &family, TDeviceFrame *frame)
    {
        family.Edit(frame);
        auto *write = Control<QPushButton>(frame, family.WriteButton);
        if (!write->isEnabled())
            return false;
        if (family.WriteScale > 0)
            SetScale(family.WriteScale);
        write->click();
        return WaitUntil([&] { return Status() == family.WriteDone && frame->IsIdle() && !frame->IsBusy(); },
                         kMaxWaitMs);
    }

private slots:
    void initTestCase()
    {
        OpenWindows();
    }
    void cleanupTestCase()
    {
        FFamilyScale.reset();
        CloseWindows();
    }
    void init() { ForgetDialogs(); }

    void emptyLoad_changesNothing_data()
    {
        QTest::addColumn<QString>("family");
        QTest::addColumn<bool>("written"); // after a write, else after a read
        for (const char *family : {"T58", "XB64", "ASSV030", "D16", "T47"}) {
            QTest::addRow("%s, after a read", family) << family << false;
            QTest::addRow("%s, after a write", family) << family << true;
        }
    }
    void emptyLoad_changesNothing()
    {
        QFETCH(QString, family);
        QFETCH(bool, written);
        const TFamily chosen = Families().value(family);
        SetScale(chosen.Scale);
        sim::TSimDevice device(chosen.Device());
        // From another model, so the frame starts afresh.
        Form1->miD16Click();
        Form1->miXB64Click();
        (Form1->*chosen.Choose)();
        TDeviceFrame *frame = chosen.Frame();
        Form1->Link().PortName = device.PortPath();
        frame->EnableLinkControls();
        QVERIFY2(Read(chosen, frame, device), qPrintable(Status()));
        if (written)
            QVERIFY2(Write(chosen, frame), qPrintable(Status()));

        const QString otherSection = FilePath("other-section.ini");
        WriteAll(otherSection, "[Network setting Elsewhere]\r\nApn=m2m.other\r\nMode=ROUTER\r\n");
        TRegistryRecord record = TRegistryRecord::Made(QStringLiteral("3.3.5"));
        record.Model = chosen.Model;
        record.Action = QStringLiteral("write");
        record.Result = QStringLiteral("ok");
        record.Configuration = {{QStringLiteral("Network setting Elsewhere"), {{QStringLiteral("Apn"), QStringLiteral("m2m.other")}}}};
        // Each load with what the user is told.
        const QList<std::pair<QString, std::function<void()>>> loads = {
            {QStringLiteral("a file without the section"),
             [&] {
                 FDialogs->FileAnswers << otherSection;
                 Control<QAction>(frame, chosen.FileLoad)->trigger();
             }},
            {QStringLiteral("a folder for a file"),
             [&] {
                 FDialogs->FileAnswers << FDir.path();
                 Control<QAction>(frame, chosen.FileLoad)->trigger();
             }},
            {QStringLiteral("a record of another frame's sections"),
             [&] { QCOMPARE(Form1->LoadRecord(record), QString()); }},
        };
        const QStringList before = Shown(frame);
        const QList<QByteArray> sent = CommandsWithoutLinkCheck(device);
        for (const auto &[load, run] : loads) {
            if (!chosen.FileLoad && load != loads.last().first)
                continue;
            FDialogs->Messages.clear();
            run();
            QTest::qWait(1); // anything the load queued
            QVERIFY2(!FDialogs->Messages.isEmpty(), qPrintable(load + QStringLiteral(": nothing told")));
            const QStringList after = Shown(frame);
            QVERIFY2(after == before, (load.toUtf8() + ": " + Differences(before, after)).constData());
        }
        QCOMPARE(CommandsWithoutLinkCheck(device), sent);
        frame->StopReadWorker();
    }
};

QTEST_MAIN(TestFrameLoads)
#include "tst_frame_loads.moc"
