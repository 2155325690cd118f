#pragma once

#include "devices/common/device_frame.h"

#include <memory>

namespace Ui {
class TFrameAssv030;
}

class TFrameAssv030 : public TDeviceFrame
{
    Q_OBJECT
public:
    TFrameAssv030(TFrameHost &host, QWidget *parent);
    ~TFrameAssv030() override;

    void DisableLinkControls() override;
    void EnableLinkControls() override;
    void ResetFrame() override;

private:
    void SetLinkControlsEnabled(bool enabled);

    std::unique_ptr<Ui::TFrameAssv030> ui;
};
