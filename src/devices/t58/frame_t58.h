#pragma once

#include "devices/common/device_frame.h"

#include <memory>

namespace Ui {
class TFrameT58;
}

class TFrameT58 : public TDeviceFrame
{
    Q_OBJECT
public:
    TFrameT58(TForm1 &form, QWidget *parent);
    ~TFrameT58() override;

    void DisableLinkControls() override;
    void EnableLinkControls() override;
    void ResetFrame() override;

    // Captions, visible port panels and list items of the chosen controller model.
    void ConfigureForKind(int kind);

private:
    void SetLinkControlsEnabled(bool enabled);

    std::unique_ptr<Ui::TFrameT58> ui;
};
