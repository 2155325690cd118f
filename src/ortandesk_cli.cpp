/*
 * Passes the process arguments to RunOrtanDeskCli, whose result becomes the exit code.
 */
#include "cli/cli_app.h"

int main(int argc, char **argv)
{
    return RunOrtanDeskCli(argc, argv);
}
