#pragma once

#include "devices/common/device_frame.h"
#include "devices/common/meter_port_choice.h"
#include "devices/d16/d16_session.h"

#include <array>
#include <memory>

class QComboBox;
class QLabel;

namespace Ui {
class TFrameD16;
}

// The controls of one port: its five lists, its detail panel and caption.
struct TPortView : TPortLists
{
    QWidget *DetailPanel = nullptr;
    QLabel *CaptionLabel = nullptr;
};

// The four ports of the D14/D16 interface switch side by side: a view of
// its session's ports model, which its lists' changes go to and which it
// paints. The workers report to the session, which hands each report on to
// the frame once the model has taken it.
class TFrameD16 : public TDeviceFrame, private TReportsD16
{
    Q_OBJECT
public:
    TFrameD16(TFrameHost &host, QWidget *parent);
    ~TFrameD16() override;

    void DisableLinkControls() override;
    void EnableLinkControls() override;
    void ResetFrame() override;
    QList<QComboBox *> MeterLists() const override;
    TFamilySession &Session() override { return FSession; }
    // Where the workers report: the session, which hands each report on to
    // the frame once its model has taken it.
    TWorkerReports<TReadD16> &Reports() { return FSession; }

    const TPortsModelD16 &Ports() const { return FPorts; }
    // The settings of port 1 to 4 as the switch holds them.
    TPortSettings PortSettings(int port) const { return FPorts.Stored(port); }
    const TPortView &PortView(int port) const;
    TPortChoices PortChoices();

public slots:
    void bReadSetD16Click();
    void bWriteSetD16Click();

private:
    // The reports as the session hands them on, on the main thread.
    void ReadProgress(const TReadD16 &partial) override;
    void ReadDone(const TReadD16 &read) override;
    void WriteDone(const TWriteOutcome &outcome) override;

    void ShowBusy(bool busy) override;
    void ShowLoaded(bool failed, bool ports) override;
    void SetLinkControlsEnabled(bool enabled);
    // Lists, change marks, detail panels and the write button as the model
    // has them.
    void Paint();
    int MeterCount() const;

    std::unique_ptr<Ui::TFrameD16> ui;
    std::array<TPortView, 4> FPortViews;
    TSessionD16 FSession;
    TPortsModelD16 &FPorts;
};
