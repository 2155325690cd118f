#pragma once

#include "devices/common/device_family.h"

// Every device family, in the order the command line lists their models:
// the one list the window's menu and frames, the command line,
// identification and the registry walk. A further family is one folder and
// one entry here (and its frame in the frames' list).
const QList<const TDeviceFamily *> &DeviceFamilies();
// The family of model `kind`; nullptr for none.
const TDeviceFamily *FamilyOfKind(int kind);

// Every model, in the order the command line lists them.
const QList<TDeviceModel> &DeviceModels();
const TDeviceModel *DeviceModelOfKind(int kind);
// By the command line's name, in any case; nullptr for none.
const TDeviceModel *DeviceModelOfName(const QString &name);
// The model whose banner `deviceType` is; nullptr for none.
const TDeviceModel *DeviceModelOfBanner(int deviceType);
// The device types the banner wait of `kind`'s reader accepts. Never empty
// (an empty list would let the wait take any device): a kind without a
// banner accepts only "none", which no banner gives.
QVector<int> AcceptedBannerTypes(int kind);
