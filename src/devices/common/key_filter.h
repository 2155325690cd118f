#pragma once

#include <QChar>

// The key filter of the frames' edit fields: control keys, digits and, unless
// `digitsOnly`, "-", "." and Latin letters. Anything else is dropped.
bool IsAllowedKey(QChar key, bool digitsOnly);
