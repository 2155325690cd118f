#pragma once

#include "devices/common/device_frame.h"
#include "devices/common/meter_port_choice.h"
#include "link/meter_port.h"

#include <array>
#include <memory>

class QComboBox;
class QLabel;

namespace Ui {
class TFrameD16;
}

// The controls of one port (its five lists and these) and whether the port
// differs from the switch.
struct TPortView : TPortLists
{
    QWidget *DetailPanel = nullptr;
    QLabel *CaptionLabel = nullptr;
    bool Changed = false;
};

// What a worker needs to know of one port, copied on the main thread when
// the worker is created: the frame stays busy until the worker ends, so the
// copy cannot go stale, and the worker never touches a widget.
struct TPortChoice
{
    TPortSettings Shown;      // the lists as they stand
    bool Changed = false;
    int CustomMeterIndex = 0; // last item of the meter list
};
using TPortChoices = std::array<TPortChoice, 4>;

// The four ports of the D14/D16 interface switch side by side.
class TFrameD16 : public TDeviceFrame
{
    Q_OBJECT
public:
    TFrameD16(TForm1 &form, QWidget *parent);
    ~TFrameD16() override;

    void DisableLinkControls() override;
    void EnableLinkControls() override;
    void ResetFrame() override;

    // Ports are numbered 1 to 4; other numbers are ignored.
    void SetPortSettings(int port, const TPortSettings &settings);
    TPortSettings PortSettings(int port) const;
    void ShowPortSettings();
    const TPortView &PortView(int port) const;
    TPortChoices PortChoices() const;

    void EnterBusy() override;
    void LeaveBusy() override;

    TWorkerSlot &WriteWorker() { return FWriteWorker; }

public slots:
    void bReadSetD16Click();
    void bWriteSetD16Click();
    void onSettingsChange();

private:
    void sDeviceChange(QComboBox *sender);
    void EncoderIndexDevice(int index, QComboBox *sender);
    void SetLinkControlsEnabled(bool enabled);
    void ShowChangeMark(TPortView &view, bool changed);
    // A worker that has left the busy state may still be closing the port;
    // the next one must not open it before that.
    void WaitForFinishingWorkers();

    std::unique_ptr<Ui::TFrameD16> ui;
    std::array<TPortSettings, 4> FPortSettings;
    std::array<TPortView, 4> FPortViews;
    TWorkerSlot FWriteWorker;
};
