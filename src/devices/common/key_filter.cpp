#include "devices/common/key_filter.h"

bool IsAllowedKey(QChar key, bool digitsOnly)
{
    const ushort code = key.unicode();
    if (code < 32 || code == 127)
        return true;
    if (code >= 128)
        return false;
    const char c = static_cast<char>(code >= 'a' && code <= 'z' ? code - 32 : code);
    if (c >= '0' && c <= '9')
        return true;
    if (digitsOnly)
        return false;
    return c == '-' || c == '.' || (c >= 'A' && c <= 'Z');
}
