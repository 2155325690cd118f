#pragma once

#include "devices/common/device_family.h"

#include <QList>

class QWidget;
class TDeviceFrame;
class TFrameHost;

// The settings frame of a family (DeviceFamilies()): the window makes one
// of each, in this list's order, and shows the one whose family holds the
// model chosen.
struct TFamilyFrame
{
    const TDeviceFamily *Family;
    TDeviceFrame *(*Make)(TFrameHost &host, QWidget *parent);
};

// In the order the window makes them; the frame of the model chosen at
// start (the Enfora 1318) shows first.
const QList<TFamilyFrame> &FamilyFrames();
