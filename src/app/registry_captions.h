#pragma once

#include <QString>

class QWidget;

// What the registry window calls a recorded model and setting, as the
// window itself does: the model by its caption in the "Устройство" menu
// ("ОРТАН Т58", not "t58"), a setting by the caption the model's frame
// shows beside it ("APN (имя точки доступа)", not "Apn"). The captions are
// read from the menu's model table and from the frame's own labels, so that
// the registry says what the frames say. A name not known is shown as it
// was recorded.
QString ModelCaption(const QString &model);
// The recorded model a search for `typed` means: a model's name or caption
// in any case, or the last word of its caption ("Т58"), or a part of only one
// caption ("Lite"); `typed` itself where none or several fit.
QString ModelSearched(const QString &typed);
// `frame` is the frame that shows `model`'s settings; nullptr for none.
QString SettingCaption(const QWidget *frame, const QString &key);
