#pragma once

// Every pause and time-out of the program passes through here, so that the
// test suite can run the device conversations faster than real time. The
// factor is 1 in the program; nothing a user can reach changes it.
class TTimeScale
{
public:
    static int Scaled(int ms);
    static void SetFactorForTesting(double factor);
    // For tests that run the program as a separate process: the factor from
    // the environment variable ORTANDESK_TEST_TIME_SCALE (a number between 0
    // and 1), when it is set. Only the test suite sets it; it is not a user
    // setting and is documented nowhere else.
    static void SetFactorFromTestEnvironment();
    static double Factor();
};

// Sleeps the calling thread for the given (scaled) number of milliseconds.
void Pause(int ms);
