#pragma once

#include "devices/common/device_frame.h"
#include "devices/common/meter_port_choice.h"
#include "devices/d16/async_d16.h"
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

// The four ports of the D14/D16 interface switch side by side.
class TFrameD16 : public TDeviceFrame, public TFrameD16Operations
{
    Q_OBJECT
public:
    TFrameD16(TFrameHost &host, QWidget *parent);
    ~TFrameD16() override;

    void DisableLinkControls() override;
    void EnableLinkControls() override;
    void ResetFrame() override;
    bool HasUnwrittenChanges() const override;

    // Ports are numbered 1 to 4; other numbers are ignored.
    void SetPortSettings(int port, const TPortSettings &settings) override;
    TPortSettings PortSettings(int port) const;
    void ShowPortSettings() override;
    const TPortView &PortView(int port) const;
    TPortChoices PortChoices() const;

    void LeaveBusy() override { TDeviceFrame::LeaveBusy(); }

public slots:
    void bReadSetD16Click();
    void bWriteSetD16Click();
    void onSettingsChange();

private:
    void sDeviceChange(QComboBox *sender);
    void EncoderIndexDevice(int index, QComboBox *sender);
    void ShowBusy(bool busy) override;
    void SetLinkControlsEnabled(bool enabled);
    void ShowChangeMark(TPortView &view, bool changed);

    std::unique_ptr<Ui::TFrameD16> ui;
    std::array<TPortSettings, 4> FPortSettings;
    std::array<TPortView, 4> FPortViews;
};
