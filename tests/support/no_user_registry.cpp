// Linked into every test, benchmark and tool that runs the program against
// simulated devices: before main() starts, the device registry is turned
// off for the process and so for every program it starts (they inherit its
// environment), whatever the developer's shell names (the user's own file,
// a team's server). A caller that forgets to give a program a registry of
// its own then records nowhere rather than into the user's registry. A
// test that measures the registry names its own after this has run.
#include <QByteArray>
#include <QtGlobal>

namespace {
const bool kRegistryOff = [] {
    qputenv("ORTANDESK_REGISTRY", QByteArray("off"));
    return true;
}();
} // namespace
