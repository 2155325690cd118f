#include "sim_device.h"

namespace {
// A plain AT interpreter: the smallest device the program can talk to.
const bool kRegistered = [] {
    sim::RegisterModel(QStringLiteral("at"), QStringLiteral("plain AT interpreter, answers AT with OK"),
                       [] {
                           return std::make_shared<sim::TScriptedModel>(
                               QByteArray("AT-Command Interpreter ready"));
                       });
    return true;
}();
} // namespace
