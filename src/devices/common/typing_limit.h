#pragma once

class QLineEdit;

// Makes the edit's length limit (as the form sets it) and the refusal of
// control characters bound what the user types or pastes only. A maximum
// length would also cut a longer value read from a device or a file, which
// would then count as a change and be written back cut; such values are
// shown whole. Control characters are refused because every text setting
// goes to its device inside an AT command line (see HasControlCharacters).
void LimitTyping(QLineEdit *edit);
