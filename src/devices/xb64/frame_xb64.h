#pragma once

#include "devices/common/device_frame.h"

#include <memory>

namespace Ui {
class TFrameXb64;
}

class TFrameXb64 : public TDeviceFrame
{
    Q_OBJECT
public:
    TFrameXb64(TFrameHost &host, QWidget *parent);
    ~TFrameXb64() override;

    void DisableLinkControls() override;
    void EnableLinkControls() override;
    void ResetFrame() override;

private:
    void SetLinkControlsEnabled(bool enabled);

    std::unique_ptr<Ui::TFrameXb64> ui;
};
