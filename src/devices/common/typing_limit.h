#pragma once

class QLineEdit;

// Makes `maxLength` (the setting's rule's, TEditRule::MaxLength) and the
// refusal of control characters bound what the user types or pastes only. A
// maximum length of the edit would also cut a longer value read from a
// device, which would then count as a change and be written back cut; such
// values are shown whole (the rule judges only a change). Control
// characters are refused because every text setting goes to its device
// inside an AT command line (see EndsLine).
void LimitTyping(QLineEdit *edit, int maxLength);
