/*
 * Reads the driver's serial settings, sets the low-latency flag and writes the rest back as read;
 * outside Linux it just returns false.
 */
#include "link/serial_low_latency.h"

#if defined(Q_OS_LINUX)
#include <linux/serial.h>
#include <sys/ioctl.h>
#endif

bool RequestSerialLowLatency(qintptr handle)
{
#if defined(Q_OS_LINUX)
    serial_struct serial{};
    if (handle < 0 || ::ioctl(int(handle), TIOCGSERIAL, &serial) != 0)
        return false;
    // Nothing is written when the flag is already set.
    if (serial.flags & ASYNC_LOW_LATENCY)
        return true;
    serial.flags |= ASYNC_LOW_LATENCY;
    return ::ioctl(int(handle), TIOCSSERIAL, &serial) == 0;
#else
    Q_UNUSED(handle);
    return false;
#endif
}
