#pragma once

#include <QtGlobal>

// Asks the serial driver behind an open port to hand over what it receives
// at once (Linux: ASYNC_LOW_LATENCY through TIOCGSERIAL/TIOCSSERIAL, which
// USB serial drivers answer by shortening their latency timer). True when
// the driver took it; a port without the setting (a pseudo-terminal), a
// refusal and a system without it are no failure: the port works as before.
// The one place the program asks for it; it moves with the other
// system-specific calls into the platform unit.
bool RequestSerialLowLatency(qintptr handle);
