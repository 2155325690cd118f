/*
 * Judges one typed character at a time, folding Latin letters to upper case first so that one
 * range test covers both cases.
 */
#include "devices/common/key_filter.h"

#include "link/setting_rules.h"

bool IsAllowedKey(QChar key, bool digitsOnly)
{
    // Control keys (backspace, tab, return) edit; they insert nothing.
    if (IsControlCharacter(key))
        return true;
    const ushort code = key.unicode();
    // Must come before the narrowing to char, which could turn U+0130 into "0".
    if (code >= 128)
        return false;
    const char c = static_cast<char>(code >= 'a' && code <= 'z' ? code - 32 : code);
    if (c >= '0' && c <= '9')
        return true;
    if (digitsOnly)
        return false;
    return c == '-' || c == '.' || (c >= 'A' && c <= 'Z');
}
