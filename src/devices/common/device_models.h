#pragma once

#include <QList>
#include <QString>
#include <QVector>

// The models of the "Устройство" menu, once for the window, the readers and
// the command line: each with its device kind (TDeviceKind), its name on the
// command line (--device), its caption in the menu, and the banners by
// which it announces itself when it starts (device types, TDeviceType). A
// banner that belongs to another model than the one chosen is what the
// status "Выбрано некорректное устройство" means.
struct TDeviceModel
{
    int Kind;
    QString Name;
    QString Caption;
    // The device types a reader of this model accepts from the banner;
    // empty for a model that announces nothing (it answers at any time, or
    // only the format search finds it).
    QVector<int> BannerTypes;
};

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
