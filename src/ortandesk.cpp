/*
 * Passes the process arguments to RunOrtanDesk, whose result becomes the exit code.
 */
#include "app/application.h"

int main(int argc, char **argv)
{
    return RunOrtanDesk(argc, argv);
}
