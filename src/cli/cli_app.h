#pragma once

// The command line program: ortandesk-cli ports | read | write, with the
// window's workers and settings rules and no widget.
int RunOrtanDeskCli(int argc, char **argv);
