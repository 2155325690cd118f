#pragma once

#include "platform/console_interrupt.h"

// Ctrl+C of the command line: the console's interrupt, heard through the
// event loop (platform/console_interrupt.h).
using TCliInterrupt = TConsoleInterrupt;
