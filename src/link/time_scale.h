#pragma once

// Every pause and time-out of the program passes through here, so that the
// test suite can run the device conversations faster than real time. The
// factor is 1 in the program; nothing a user can reach changes it.
class TTimeScale
{
public:
    static int Scaled(int ms);
    static void SetFactorForTesting(double factor);
    static double Factor();
};

// Sleeps the calling thread for the given (scaled) number of milliseconds.
void Pause(int ms);
