/*
 * Turns the choice of a device, its port, a meter and the meter's port into data for a wiring
 * diagram: connector blocks with labelled pins, and coloured wires that name those pins by block
 * position and label. The wires come from two independent classifications, one of the device and
 * port and one of the meter, whose pair picks a wire list. The functions keep no state and can be
 * called in any order, but they share their keys: device, port and meter names are compared as
 * exact text, so a name offered by the lists must be spelled the same in the tests. Unknown or
 * empty choices give empty lists or no block.
 */
#include "help/cable_catalogue.h"

namespace {

// These port names are both the text offered by DeviceInterfaces and the keys compared in
// DeviceCase and the block functions. Each begins with the bare interface word, RS232 or RS485,
// which NeedsConverter relies on.
const QString kDB9RS232 = QStringLiteral("RS232 (DB9)");
const QString kRJ45RS232 = QStringLiteral("RS232 (RJ45)");
const QString kRJ45RS485 = QStringLiteral("RS485 (RJ45)");
const QString kT58Port1 = QStringLiteral("RS232 порт1");
const QString kT58Port2 = QStringLiteral("RS485 порт2");
const QString kRS232 = QStringLiteral("RS232");
const QString kRS485 = QStringLiteral("RS485");
// Kept as a constant because the name contains quotation marks and is needed both in MeterNames
// and in HasPlainRS232Socket.
const QString kOrtanMeter = QStringLiteral("\"ОРТАН\" Д14/Д16");

const QColor kGreen(0, 128, 0);
const QColor kBlue(0, 0, 255);
const QColor kBlack(0, 0, 0);
const QColor kRed(255, 0, 0);

// Matches the whole text, case included. The candidates are converted from UTF-8 because many
// names are Cyrillic, so the source has to stay in that encoding. An empty text matches none of
// the lists used here.
bool OneOf(const QString &AText, std::initializer_list<const char *> ANames)
{
    for (const char *name : ANames)
        if (AText == QString::fromUtf8(name))
            return true;
    return false;
}

// A prefix test, so the whole series is covered by one rule: "Взлет РСЛ-212" matches, and a new
// name starting with the same word would be treated alike without further changes.
bool IsVzletMeter(const QString &AMeter)
{
    return AMeter.startsWith(QStringLiteral("Взлет"));
}

// Meters whose only port is a plain three-wire RS232 socket.
bool HasPlainRS232Socket(const QString &AMeter)
{
    // Adding a meter here changes three results together: its wire group, its locked RS232 choice
    // and its three-wire DB9 block.
    return OneOf(AMeter, {"ТеРОСС", "7КТ-Абакан", "MT200DS"}) || IsVzletMeter(AMeter)
        || AMeter == kOrtanMeter;
}

// Meters that take the interface power from the cable side.
bool NeedsExternalSupply(const QString &AMeter)
{
    // These are the same six meters that MeterGroup splits into mgSptPowered and mgVktHandshake.
    // The wire lists of those two groups refer to pins of the supply and +12V blocks, and those
    // blocks are offered only for meters named here, so the lists have to change together.
    return OneOf(AMeter, {"СПТ-941", "СПТ-942", "СПТ-943", "ВКТ-5", "ВКТ-7", "ВКГ-2"});
}

// The pin count is that of the connector, not of the labels: a DB9 has 9 pins of which perhaps
// three are labelled. The labels are taken by value so that they can be moved into the result.
TBlockSpec Block(const char *ATitle, int APinCount, std::vector<TPinLabel> ALabels)
{
    return TBlockSpec{QString::fromUtf8(ATitle), APinCount, std::move(ALabels)};
}

// Serves as a device port, as a converter half and as the socket of the meter "ЦВ52", so a changed
// label here affects wires at several positions.
TBlockSpec RJ45RS232Block()
{
    return Block("RJ45\nRS232", 8, {{5, "TX"}, {6, "RX"}, {7, "GND"}, {8, "VCC"}});
}

TBlockSpec RJ45RS485Block()
{
    return Block("RJ45\nRS485", 8, {{1, "A"}, {2, "B"}, {7, "GND"}, {8, "VCC"}});
}

TBlockSpec DB9RS232ThreeWire()
{
    return Block("DB9\nRS232", 9, {{2, "RX"}, {3, "TX"}, {5, "GND"}});
}

// The cases of the device side that share one way of wiring.
enum TDeviceCase { dcNone, dcRS232Straight, dcRS485, dcT58Port1, dcT58Port2, dcPC, dcD16RS232 };

// Reduces device and port to the way they are wired. The tests exclude one another, so their order
// does not matter. A port that does not belong to the device, such as "T58" with an RJ45 port,
// ends in dcNone and gets no wires.
TDeviceCase DeviceCase(const QString &ADevice, const QString &APort)
{
    // The port is not looked at, here or for "ПК" below, because DeviceInterfaces offers only the
    // DB9 for these two.
    if (ADevice == QStringLiteral("Enfora1318"))
        return dcRS232Straight;
    if (ADevice == QStringLiteral("T47") && (APort == kDB9RS232 || APort == kRJ45RS232))
        return dcRS232Straight;
    if (ADevice == QStringLiteral("ЦВ52") && APort == kRJ45RS232)
        return dcRS232Straight;
    if (OneOf(ADevice, {"T47", "ЦВ52", "D14/D16"}) && APort == kRJ45RS485)
        return dcRS485;
    if (ADevice == QStringLiteral("T58") && APort == kT58Port1)
        return dcT58Port1;
    if (ADevice == QStringLiteral("T58") && APort == kT58Port2)
        return dcT58Port2;
    if (ADevice == QStringLiteral("ПК"))
        return dcPC;
    // The same RJ45 RS232 socket as on "ЦВ52" and "T47", but a case of its own: here the data
    // lines cross, TX to RX, while those devices are wired RX to RX.
    if (ADevice == QStringLiteral("D14/D16") && APort == kRJ45RS232)
        return dcD16RS232;
    return dcNone;
}

// Meters of one group share a wire list. For mgNone Wires returns nothing, even where MeterBlock
// knows the connector.
enum TMeterGroup { mgNone, mgPlainRS232, mgSptPowered, mgVktHandshake, mgKm5 };

TMeterGroup MeterGroup(const QString &AMeter, const QString &AMeterPort)
{
    // "МКТС" is the one meter whose group depends on the port: with RS232 it is a plain three-wire
    // meter, with RS485 it falls through to mgNone.
    if (HasPlainRS232Socket(AMeter) || AMeter == QStringLiteral("СПТ-961")
        || (AMeter == QStringLiteral("МКТС") && AMeterPort == kRS232))
        return mgPlainRS232;
    if (OneOf(AMeter, {"СПТ-941", "СПТ-942", "СПТ-943"}))
        return mgSptPowered;
    if (OneOf(AMeter, {"ВКТ-5", "ВКТ-7", "ВКГ-2"}))
        return mgVktHandshake;
    if (AMeter == QStringLiteral("КМ-5(РМ-5)"))
        return mgKm5;
    return mgNone;
}

TWirePin Pin(TBlockPosition APosition, const char *ALabel)
{
    return TWirePin{APosition, QString::fromUtf8(ALabel)};
}

// Shorthands for a pin at one block position. The label has to be spelled as in the block shown
// there: "-" exists on the T58 RS485 port, for instance, where the RJ45 ports have "GND", and
// "(PWR)" and "PWR" are two different pins of the same meter socket.
TWirePin Dev(const char *ALabel) { return Pin(bpDevice, ALabel); }
TWirePin ConvL(const char *ALabel) { return Pin(bpConverterL, ALabel); }
TWirePin ConvR(const char *ALabel) { return Pin(bpConverterR, ALabel); }
TWirePin Met(const char *ALabel) { return Pin(bpMeter, ALabel); }
TWirePin Term(const char *ALabel) { return Pin(bpMeterTerminal, ALabel); }
TWirePin Sup(const char *ALabel) { return Pin(bpSupply, ALabel); }
TWirePin P12(const char *ALabel) { return Pin(bpPlus12V, ALabel); }

// The pins are listed in the order the wire passes them, so three pins make one wire running
// through the middle one. Without further arguments a wire is solid and has no offset.
TWireSpec Wire(std::vector<TWirePin> APins, const QColor &AColor, int AOffset = 0,
               bool ADashed = false)
{
    return TWireSpec{std::move(APins), AColor, AOffset, ADashed};
}

// Gives the last argument of Wire a readable name at the call. As that argument follows the
// offset, a dashed wire must state its offset too, even when it is 0.
constexpr bool kDashed = true;

using TWires = std::vector<TWireSpec>;

// Takes the second list by value so that the wires can be moved out of it. The order is kept, with
// the new wires after those already present.
void Append(TWires &ATo, TWires AWires)
{
    for (auto &wire : AWires)
        ATo.push_back(std::move(wire));
}

// RS485 modem port into the converter half facing it.
TWires RS485IntoConverter()
{
    return {Wire({Dev("A"), ConvL("A")}, kGreen), Wire({Dev("B"), ConvL("B")}, kBlue),
            Wire({Dev("GND"), ConvL("GND")}, kBlack), Wire({Dev("VCC"), ConvL("VCC")}, kRed)};
}

// The T58 RS485 port powers the converter from its own supply pins.
TWires T58Port2IntoConverter()
{
    return {Wire({Dev("A"), ConvL("A")}, kGreen), Wire({Dev("B"), ConvL("B")}, kBlue),
            Wire({Dev("-"), ConvL("GND")}, kBlack), Wire({Dev("+"), ConvL("VCC")}, kRed)};
}

// Meters that need only RX, TX and GND, so no supply wire reaches the meter. An RS485 device gives
// seven wires: four into the converter and three from its RS232 half to the meter.
TWires PlainRS232Wires(TDeviceCase ACase)
{
    TWires wires;
    switch (ACase) {
    case dcRS232Straight:
        // Straight wiring joins pins of the same name, unlike the crossed case below, where the
        // device's TX goes to the meter's RX.
        return {Wire({Dev("RX"), Met("RX")}, kGreen), Wire({Dev("TX"), Met("TX")}, kBlue),
                Wire({Dev("GND"), Met("GND")}, kBlack)};
    case dcRS485:
    case dcT58Port2:
        // The two RS485 cases differ only on the device side, where the T58 calls its supply pins
        // "-" and "+" instead of GND and VCC. From the converter on, the wiring is shared.
        wires = ACase == dcRS485 ? RS485IntoConverter() : T58Port2IntoConverter();
        Append(wires, {Wire({ConvR("RX"), Met("RX")}, kGreen),
                       Wire({ConvR("TX"), Met("TX")}, kBlue),
                       Wire({ConvR("GND"), Met("GND")}, kBlack)});
        return wires;
    case dcT58Port1:
    case dcPC:
    case dcD16RS232:
        return {Wire({Dev("TX"), Met("RX")}, kGreen), Wire({Dev("RX"), Met("TX")}, kBlue),
                Wire({Dev("GND"), Met("GND")}, kBlack)};
    case dcNone:
        break;
    }
    return wires;
}

// These meters have a DB9 socket and a terminal block, so the signal wires run through both. They
// also need power on PWR, and its source depends on what the device port can give. The offsets
// rise from wire to wire, 0, 10, 20, 30, or in steps of 7 behind a converter, so that parallel
// wires of one bundle differ.
TWires SptPoweredWires(TDeviceCase ACase, const QString &ADevicePort)
{
    TWires wires;
    switch (ACase) {
    case dcRS232Straight:
        wires = {Wire({Dev("RX"), Met("RX"), Term("RX")}, kGreen),
                 Wire({Dev("TX"), Met("TX"), Term("TX")}, kBlue, 10),
                 Wire({Dev("GND"), Met("GND"), Term("GND")}, kBlack, 20)};
        // The RJ45 port has a VCC pin that can feed PWR. The DB9 block has none, so the power
        // comes from the separate +12V block, straight to the terminal. This has to agree with
        // Plus12VBlock, which offers that block for a DB9 port but not for RJ45.
        if (ADevicePort == kRJ45RS232)
            Append(wires, {Wire({Met("(PWR)"), Met("PWR")}, kRed, 30, kDashed),
                           Wire({Dev("VCC"), Met("PWR"), Term("PWR")}, kRed, 30)});
        else
            wires.push_back(Wire({P12("+"), Term("PWR")}, kRed));
        return wires;
    case dcRS485:
    case dcT58Port2:
        wires = ACase == dcRS485 ? RS485IntoConverter() : T58Port2IntoConverter();
        // The converter passes the power on: its VCC is fed from the device side and leaves on the
        // RS232 half towards PWR. For "T58" on port 2 with "СПТ-941" the list has nine wires, four
        // into the converter and these five.
        Append(wires, {Wire({ConvR("RX"), Met("RX"), Term("RX")}, kGreen),
                       Wire({ConvR("TX"), Met("TX"), Term("TX")}, kBlue, 7),
                       Wire({ConvR("GND"), Met("GND"), Term("GND")}, kBlack, 14),
                       Wire({Met("(PWR)"), Met("PWR")}, kRed, 21, kDashed),
                       Wire({ConvR("VCC"), Term("PWR"), Met("PWR")}, kRed, 21)});
        return wires;
    case dcT58Port1:
        // T58 port 1 has no supply pin, so power comes from the extra supply block. Ground runs
        // through that block as well: dashed from the device to "-5V", then solid from there to
        // the meter. SupplyBlock offers the block for just this port.
        return {Wire({Dev("TX"), Met("RX"), Term("RX")}, kGreen),
                Wire({Dev("RX"), Met("TX"), Term("TX")}, kBlue, 10),
                Wire({Met("(PWR)"), Met("PWR")}, kRed, 30, kDashed),
                Wire({Dev("GND"), Sup("-5V")}, kBlack, 0, kDashed),
                Wire({Sup("+5V"), P12("+")}, kRed, 0, kDashed),
                Wire({Sup("-5V"), Met("GND"), Term("GND")}, kBlack, 20),
                Wire({Sup("+5V"), Term("PWR"), Met("PWR")}, kRed, 30)};
    case dcD16RS232:
        return {Wire({Dev("TX"), Met("RX"), Term("RX")}, kGreen),
                Wire({Dev("RX"), Met("TX"), Term("TX")}, kBlue, 10),
                Wire({Dev("GND"), Met("GND"), Term("GND")}, kBlack, 20),
                Wire({Met("(PWR)"), Met("PWR")}, kRed, 30, kDashed),
                Wire({Dev("VCC"), Term("PWR"), Met("PWR")}, kRed, 30)};
    case dcPC:
        // The data lines cross as for the T58 port 1 and D14/D16, but the colours are the other
        // way round: here green starts at the device's RX, there at its TX.
        return {Wire({Dev("RX"), Met("TX"), Term("TX")}, kGreen),
                Wire({Dev("TX"), Met("RX"), Term("RX")}, kBlue, 10),
                Wire({Dev("GND"), Met("GND"), Term("GND")}, kBlack, 20),
                Wire({P12("+"), Term("PWR")}, kRed)};
    case dcNone:
        break;
    }
    return wires;
}

// These meters have RTS and CTS. Except with a computer, the two are joined at the meter's own
// socket and a dashed supply wire is led to CTS, so the device needs no handshake lines.
TWires VktHandshakeWires(TDeviceCase ACase, const QString &ADevicePort)
{
    TWires wires;
    switch (ACase) {
    case dcRS232Straight:
        wires = {Wire({Dev("RX"), Met("RX")}, kGreen), Wire({Dev("TX"), Met("TX")}, kBlue),
                 Wire({Dev("GND"), Met("GND")}, kBlack), Wire({Met("RTS"), Met("CTS")}, kRed)};
        // The same choice as for the SPT meters: VCC from the RJ45 port if there is one, otherwise
        // the +12V block.
        if (ADevicePort == kRJ45RS232)
            wires.push_back(Wire({Dev("VCC"), Met("CTS")}, kRed, 0, kDashed));
        else
            wires.push_back(Wire({P12("+"), Met("CTS")}, kRed, 0, kDashed));
        return wires;
    case dcRS485:
    case dcT58Port2:
        wires = ACase == dcRS485 ? RS485IntoConverter() : T58Port2IntoConverter();
        Append(wires, {Wire({ConvR("RX"), Met("RX")}, kGreen),
                       Wire({ConvR("TX"), Met("TX")}, kBlue),
                       Wire({ConvR("GND"), Met("GND")}, kBlack),
                       Wire({Met("RTS"), Met("CTS")}, kRed)});
        // Both branches join the same two pins in the same colour and style. Only the order in
        // which the wire passes them differs.
        if (ACase == dcRS485)
            wires.push_back(Wire({ConvR("VCC"), Met("CTS")}, kRed, 0, kDashed));
        else
            wires.push_back(Wire({Met("CTS"), ConvR("VCC")}, kRed, 0, kDashed));
        return wires;
    case dcT58Port1:
        return {Wire({Dev("TX"), Met("RX")}, kGreen), Wire({Dev("RX"), Met("TX")}, kBlue),
                Wire({Dev("GND"), Met("GND")}, kBlack), Wire({Met("RTS"), Met("CTS")}, kRed),
                Wire({Met("CTS"), Sup("+5V"), P12("+")}, kRed, 0, kDashed)};
    case dcPC:
        // The DB9 of a computer has handshake pins of its own, so RTS and CTS cross like the data
        // lines, and neither the jumper nor a supply wire is drawn.
        return {Wire({Dev("TX"), Met("RX")}, kGreen), Wire({Dev("RX"), Met("TX")}, kBlue),
                Wire({Dev("GND"), Met("GND")}, kBlack), Wire({Dev("RTS"), Met("CTS")}, kRed),
                Wire({Dev("CTS"), Met("RTS")}, kRed)};
    case dcD16RS232:
        return {Wire({Dev("TX"), Met("RX")}, kGreen), Wire({Dev("RX"), Met("TX")}, kBlue),
                Wire({Dev("GND"), Met("GND")}, kBlack), Wire({Met("RTS"), Met("CTS")}, kRed),
                Wire({Dev("VCC"), Met("CTS")}, kRed, 0, kDashed)};
    case dcNone:
        break;
    }
    return wires;
}

// The RS485 side of the converter to the meter socket, powered from the
// converter.
TWires ConverterIntoKm5()
{
    return {Wire({ConvR("A"), Met("A")}, kGreen), Wire({ConvR("B"), Met("B")}, kBlue),
            Wire({ConvR("GND"), Met("GND")}, kBlack), Wire({ConvR("VCC"), Met("VCC")}, kRed)};
}

// The only group whose meter side is RS485, so the converter is needed for the RS232 devices and
// left out for the RS485 ones, the reverse of the other groups.
TWires Km5Wires(TDeviceCase ACase, const QString &ADevicePort)
{
    TWires wires;
    switch (ACase) {
    case dcRS232Straight:
        wires = {Wire({Dev("RX"), ConvL("RX")}, kGreen), Wire({Dev("TX"), ConvL("TX")}, kBlue),
                 Wire({Dev("GND"), ConvL("GND")}, kBlack)};
        Append(wires, ConverterIntoKm5());
        // Only an RJ45 port can power the converter, through its VCC. "T47" thus gives eight wires
        // on RJ45 RS232 and seven on DB9, where this one is missing.
        if (ADevicePort == kRJ45RS232)
            wires.push_back(Wire({Dev("VCC"), ConvL("VCC")}, kRed, 0, kDashed));
        return wires;
    case dcT58Port1:
    case dcPC:
    case dcD16RS232:
        // These ports are wired like a computer's, so the data lines cross
        // on their way into the converter.
        wires = {Wire({Dev("TX"), ConvL("RX")}, kGreen), Wire({Dev("RX"), ConvL("TX")}, kBlue),
                 Wire({Dev("GND"), ConvL("GND")}, kBlack)};
        Append(wires, ConverterIntoKm5());
        if (ACase == dcD16RS232)
            wires.push_back(Wire({Dev("VCC"), ConvL("VCC")}, kRed, 0, kDashed));
        return wires;
    case dcRS485:
        // RS485 to RS485 needs no converter. Only A, B and ground are joined, and the meter's VCC
        // stays unconnected.
        return {Wire({Dev("A"), Met("A")}, kGreen), Wire({Dev("B"), Met("B")}, kBlue),
                Wire({Dev("GND"), Met("GND")}, kBlack)};
    case dcT58Port2:
        return {Wire({Dev("A"), Met("A")}, kGreen), Wire({Dev("B"), Met("B")}, kBlue),
                Wire({Dev("-"), Met("GND")}, kBlack)};
    case dcNone:
        break;
    }
    return wires;
}

} // namespace

namespace CableCatalogue {

QStringList DeviceNames()
{
    return {QStringLiteral("ЦВ52"), QStringLiteral("Enfora1318"), QStringLiteral("T47"),
            QStringLiteral("T58"), QStringLiteral("D14/D16"), QStringLiteral("ПК")};
}

// The first of several lists that must agree on ports: a port added here also needs a block in
// DeviceBlock, a case in DeviceCase and, if it is RS232, a place in both converter side functions.
QStringList DeviceInterfaces(const QString &ADevice)
{
    if (ADevice == QStringLiteral("ЦВ52") || ADevice == QStringLiteral("D14/D16"))
        return {kRJ45RS232, kRJ45RS485};
    if (ADevice == QStringLiteral("Enfora1318") || ADevice == QStringLiteral("ПК"))
        return {kDB9RS232};
    if (ADevice == QStringLiteral("T47"))
        return {kDB9RS232, kRJ45RS232, kRJ45RS485};
    if (ADevice == QStringLiteral("T58"))
        return {kT58Port1, kT58Port2};
    return {};
}

// The names are keys as well as list texts. A meter renamed here alone would lose its block, its
// interface rule and its wires, since those look for the old spelling.
QStringList MeterNames()
{
    QStringList names;
    for (const char *name :
         {"ЦВ52", "КМ-5(РМ-5)", "ТЭМ-104", "ТЭМ-106", "ВКТ-5", "ВКТ-7", "ТеРОСС", "СПТ-941",
          "СПТ-942", "СПТ-943", "СПТ-961", "7КТ-Абакан", "MT200DS", "Взлет ТРС-010",
          "Взлет ТСР-023", "Взлет ТРСВ-024", "Взлет ТРС-026", "Взлет ТСРВ-030",
          "Взлет ТСРВ-042", "Взлет УСРВ-5хх ц", "Взлет РСЛ-212", "SA94/2M", "SA94/3", "МКТС",
          "СКМ-2", "Dymetic 5102", "Тепловычислитель ТВ7", "Эльф", "СТУ-1", "Turbo Flou GFG-F",
          "ЕК260", "ЕК270", "ВКГ-2", "СПТ-761", "СПГ-741", "СПГ-742", "ТС-215",
          "Меркурий 230ART", "Пульсар 2М", "Пульсар 10М"})
        names << QString::fromUtf8(name);
    names << kOrtanMeter;
    return names;
}

QStringList MeterInterfaces()
{
    return {kRS232, kRS485};
}

// Meters with one possible interface get it locked, and those with two connector variants are left
// to the user. A name in none of the lists, or an empty one, keeps the present choice.
TMeterInterfaceRule MeterInterfaceRule(const QString &AMeter)
{
    if (HasPlainRS232Socket(AMeter)
        || OneOf(AMeter, {"ВКТ-5", "ВКТ-7", "СПТ-941", "СПТ-942", "СПТ-943", "СПТ-961",
                          "СПТ-761", "Тепловычислитель ТВ7", "ТС-215"}))
        return mirFixedRS232;
    if (OneOf(AMeter, {"ТЭМ-104", "ТЭМ-106", "МКТС", "ЕК260", "ЕК270", "SA94/2M", "SA94/3"}))
        return mirOpen;
    if (OneOf(AMeter, {"КМ-5(РМ-5)", "Turbo Flou GFG-F"}))
        return mirFixedRS485;
    return mirKeep;
}

std::optional<TBlockSpec> DeviceBlock(const QString &ADevicePort)
{
    if (ADevicePort == kDB9RS232)
        return Block("DB9\nRS232", 9, {{2, "RX"}, {3, "TX"}, {5, "GND"}, {7, "RTS"}, {8, "CTS"}});
    if (ADevicePort == kRJ45RS485)
        return RJ45RS485Block();
    if (ADevicePort == kRJ45RS232)
        return RJ45RS232Block();
    if (ADevicePort == kT58Port1)
        return Block("T58\nRS232", 4, {{1, "RX"}, {2, "TX"}, {3, "GND"}, {4, "RTS"}});
    // This port labels its supply pins "+" and "-" and has neither GND nor VCC, which is why its
    // wires into the converter have a list of their own.
    if (ADevicePort == kT58Port2)
        return Block("T58\nRS485", 4, {{1, "+"}, {2, "-"}, {3, "A"}, {4, "B"}});
    return std::nullopt;
}

std::optional<TBlockSpec> SupplyBlock(const QString &AMeter, const QString &ADevicePort)
{
    if (NeedsExternalSupply(AMeter) && ADevicePort == kT58Port1)
        return Block("Доп.\nист.\nТ58", 3, {{1, "-5V"}, {2, "GND"}, {3, "+5V"}});
    return std::nullopt;
}

std::optional<TBlockSpec> Plus12VBlock(const QString &AMeter, const QString &ADevicePort)
{
    // RJ45 ports bring VCC themselves and T58 port 2 feeds the converter, so only the DB9 and T58
    // port 1 call for this block.
    if (NeedsExternalSupply(AMeter) && (ADevicePort == kDB9RS232 || ADevicePort == kT58Port1))
        return Block("+12V", 2, {{1, "+"}, {2, "-"}});
    return std::nullopt;
}

// The port must be exactly RS232 or RS485, otherwise there is no block. Past that check, meters
// with a single connector ignore which of the two it is: "СПТ-941" gives its RS232 socket even
// when RS485 is passed.
std::optional<TBlockSpec> MeterBlock(const QString &AMeter, const QString &AMeterPort)
{
    const bool rs232 = AMeterPort == kRS232;
    const bool rs485 = AMeterPort == kRS485;
    if (!rs232 && !rs485)
        return std::nullopt;

    if (HasPlainRS232Socket(AMeter) || (AMeter == QStringLiteral("МКТС") && rs232))
        return DB9RS232ThreeWire();
    if (OneOf(AMeter, {"ТЭМ-104", "ТЭМ-106"}))
        return rs232 ? DB9RS232ThreeWire()
                     : Block("Клемма\nприбора\nRS485", 3, {{1, "A"}, {2, "GND"}, {3, "B"}});
    if (AMeter == QStringLiteral("КМ-5(РМ-5)"))
        return Block("DB9\nRS485", 9, {{1, "A"}, {2, "B"}, {4, "VCC"}, {5, "GND"}});
    if (OneOf(AMeter, {"СПТ-941", "СПТ-942", "СПТ-943"}))
        return Block("DB9\nRS232", 9,
                     {{2, "RX"}, {3, "TX"}, {5, "GND"}, {6, "PWR"}, {8, "(PWR)"}});
    if (OneOf(AMeter, {"СПТ-961", "СПТ-761"}))
        return Block("Клемма\nприбора X2\n(RS232)", 5,
                     {{1, "GND"}, {2, "TX"}, {3, "RX"}, {4, "RTS"}, {5, "CTS"}});
    if (OneOf(AMeter, {"ВКТ-5", "ВКТ-7", "ВКГ-2"}))
        return Block("DB9\nRS232", 9, {{2, "RX"}, {3, "TX"}, {5, "GND"}, {7, "RTS"}, {8, "CTS"}});
    if (AMeter == QStringLiteral("Тепловычислитель ТВ7"))
        return Block("DB9\nRS232", 9, {{2, "RX"}, {3, "TX"}, {5, "GND"}, {8, "CTS"}});
    if (OneOf(AMeter, {"SA94/2M", "SA94/3"}))
        return rs232 ? Block("Разъем X3\nприбора\nRS232", 10, {{3, "RXD"}, {5, "TXD"}, {9, "SG"}})
                     : Block("Разъем X3\nприбора\nRS485", 10,
                             {{2, "RXD"}, {4, "TXD"}, {6, "RSG"}, {8, "TSG"}, {9, "SG"}});
    // Reached only with RS485, because the first test has already returned the three-wire DB9 for
    // this meter with RS232. Moving this test up would change that result.
    if (AMeter == QStringLiteral("МКТС"))
        return Block("Разъем\nRS485", 4, {{1, "VCC"}, {2, "A"}, {3, "B"}, {4, "GND"}});
    if (AMeter == QStringLiteral("Turbo Flou GFG-F"))
        return Block("DB9\nRS485", 9, {{1, "A"}, {2, "B"}, {6, "VCC"}, {7, "GND"}});
    if (OneOf(AMeter, {"ЕК260", "ЕК270"}))
        return rs232 ? Block("Клемма\nприбора\nRS232", 6,
                             {{1, "TX"}, {2, "RTS"}, {3, "RX"}, {4, "CTS"}, {6, "GND"}})
                     : Block("Клемма\nприбора\nRS485", 5,
                             {{1, "T-"}, {2, "T+"}, {3, "R-"}, {4, "R+"}, {5, "GND"}});
    if (AMeter == QStringLiteral("ТС-215"))
        return Block("DB9\nRS232", 6, {{1, "DSR"}, {2, "DTR"}, {3, "TX"}, {4, "RX"}, {5, "GND"}});
    if (AMeter == QStringLiteral("ЦВ52"))
        return rs232 ? RJ45RS232Block() : RJ45RS485Block();
    return std::nullopt;
}

// A second block beside the MeterBlock socket, for meters that have screw terminals too. For the
// SPT meters it carries the "RX", "TX", "GND" and "PWR" labels that SptPoweredWires uses at the
// terminal position.
std::optional<TBlockSpec> MeterTerminalBlock(const QString &AMeter, const QString &AMeterPort)
{
    if (OneOf(AMeter, {"ТЭМ-104", "ТЭМ-106"}) && AMeterPort == kRS232)
        return Block("Клемма\nприбора", 3, {{1, "RX"}, {2, "GND"}, {3, "TX"}});
    if (OneOf(AMeter, {"СПТ-941", "СПТ-942", "СПТ-943"})
        && (AMeterPort == kRS232 || AMeterPort == kRS485))
        return Block("Клемма\nприбора", 4, {{1, "RX"}, {2, "GND"}, {3, "PWR"}, {4, "TX"}});
    return std::nullopt;
}

bool NeedsConverter(const QString &ADevicePort, const QString &AMeterPort)
{
    // The device port name contains the interface word, so "RS232 (DB9)" with "RS232" needs no
    // converter, while "RS485 порт2" with "RS232" does. The operands cannot be swapped, as the
    // short name never contains the long one. With either port still unchosen the answer is no.
    return !ADevicePort.isEmpty() && !AMeterPort.isEmpty() && !ADevicePort.contains(AMeterPort);
}

// The two sides are always opposite: an RS232 device port gives RS232 here and RS485 on the meter
// side. A port that is not one of the three RS232 ones, an empty one included, counts as RS485, so
// NeedsConverter has to decide first whether a converter is shown.
TBlockSpec ConverterDeviceSide(const QString &ADevicePort)
{
    const bool rs232Device =
        ADevicePort == kDB9RS232 || ADevicePort == kRJ45RS232 || ADevicePort == kT58Port1;
    return rs232Device ? RJ45RS232Block() : RJ45RS485Block();
}

TBlockSpec ConverterMeterSide(const QString &ADevicePort)
{
    const bool rs232Device =
        ADevicePort == kDB9RS232 || ADevicePort == kRJ45RS232 || ADevicePort == kT58Port1;
    return rs232Device ? RJ45RS485Block() : RJ45RS232Block();
}

std::vector<TWireSpec> Wires(const QString &ADevice, const QString &ADevicePort,
                             const QString &AMeter, const QString &AMeterPort)
{
    if (ADevice.isEmpty())
        return {};
    // The meter group picks the list and the device case picks the variant within it. For "T58",
    // "RS232 порт1" and "ВКТ-7" this is dcT58Port1 with mgVktHandshake, which gives five wires,
    // the last one running from CTS through the supply block to +12V.
    const TDeviceCase deviceCase = DeviceCase(ADevice, ADevicePort);
    switch (MeterGroup(AMeter, AMeterPort)) {
    case mgPlainRS232:
        return PlainRS232Wires(deviceCase);
    case mgSptPowered:
        return SptPoweredWires(deviceCase, ADevicePort);
    case mgVktHandshake:
        return VktHandshakeWires(deviceCase, ADevicePort);
    case mgKm5:
        return Km5Wires(deviceCase, ADevicePort);
    case mgNone:
        break;
    }
    return {};
}

} // namespace CableCatalogue
