/*
 * Translates serial line values to and from list codes, and fills the shared DeviceTable from a
 * fixed set of meter rows. BuildMeterCatalogue() resets the table and passes the rows to a
 * callback; FillDeviceTable() supplies one that numbers them and stores each through
 * StoreDevice(), which turns the values into codes. An unknown value becomes code -1, and an
 * unknown code becomes 0 or a null character, so "none" survives a trip in both directions.
 */
#include "link/meter_catalogue.h"

// DeviceCount is one past the index stored last, so it counts the prompt entry 0 as well.
TSetDevice DeviceTable;
int DeviceCount = 0;

// A field added to the struct has to be added here too, or entries that differ in it will compare
// equal.
bool TStructSetDevice::operator==(const TStructSetDevice &other) const
{
    return Name == other.Name && SpeedCode == other.SpeedCode && Speed == other.Speed
        && BitsCode == other.BitsCode && StopCode == other.StopCode
        && ParityCode == other.ParityCode && Timing1 == other.Timing1
        && Timing2 == other.Timing2;
}

namespace {
// A speed's place in this array is its code: 9600 is code 5. Inserting a speed anywhere but at the
// end would shift the codes after it.
const int kSpeeds[] = {300, 600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400};
const int kSpeedCount = sizeof(kSpeeds) / sizeof(kSpeeds[0]);

// Rows hold real line values, not codes; StoreDevice() converts them. One name stands on two rows,
// so the index identifies a meter and the name does not.
struct TCatalogueRow
{
    const char *name;
    int speed;
    int bits;
    int stopBits;
    char parity;
    int timing1;
    int timing2;
};

// The order is part of the devices' stored settings (a device keeps the
// index of its meter), so rows are only ever appended.
const TCatalogueRow kCatalogue[] = {
    {"По умолчанию", 9600, 8, 1, 'N', 200, 5000},
    {"КМ-5 (РМ-5)", 9600, 8, 1, 'N', 200, 5000},
    {"ТЭМ-104", 9600, 8, 1, 'N', 500, 500},
    {"ТЭМ-106", 9600, 8, 1, 'N', 200, 5000},
    {"ВКТ-5", 9600, 8, 1, 'N', 200, 5000},
    {"ВКТ-7", 9600, 8, 1, 'N', 200, 5000},
    {"ТеРОСС", 9600, 8, 1, 'N', 200, 5000},
    {"СПТ-941", 2400, 8, 1, 'N', 200, 5000},
    {"СПТ-942", 2400, 8, 1, 'N', 200, 5000},
    {"СПТ-943", 2400, 8, 1, 'N', 200, 5000},
    {"СПТ-961", 9600, 8, 1, 'N', 200, 5000},
    {"7КТ-Абакан", 2400, 8, 1, 'N', 200, 5000},
    {"MT200DS", 19200, 8, 1, 'N', 200, 5000},
    {"Взлет ТСР-010", 19200, 8, 1, 'N', 200, 5000},
    {"Взлет ТСР-010М", 19200, 8, 1, 'N', 200, 5000},
    {"Взлет ТСР-023", 19200, 8, 1, 'N', 200, 5000},
    {"Взлет ТСРВ-024", 4800, 8, 1, 'N', 200, 5000},
    {"Взлет ТСР-026", 4800, 8, 1, 'N', 200, 5000},
    {"Взлет ТСРВ-03Х", 4800, 8, 1, 'N', 200, 5000},
    {"Взлет ТСРВ-042", 9600, 8, 1, 'N', 200, 5000},
    {"Взлет УСРВ-5ХХ ц", 4800, 8, 1, 'N', 200, 5000},
    {"Взлет РСЛ-212", 4800, 8, 1, 'N', 200, 5000},
    {"SA94/2(M)", 2400, 8, 1, 'E', 200, 5000},
    {"SA94/3", 2400, 8, 1, 'E', 200, 5000},
    {"МКТС", 115200, 8, 1, 'N', 200, 5000},
    {"СКМ-2", 9600, 8, 1, 'N', 200, 5000},
    {"Dymetic 5102", 1200, 8, 1, 'N', 200, 5000},
    {"Тепловычислитель ТВ7", 9600, 8, 1, 'N', 200, 5000},
    {"Эльф", 4800, 8, 1, 'N', 200, 5000},
    {"СТУ-1", 9600, 8, 1, 'N', 200, 5000},
    {"Turbo Flou GFG-F", 2400, 8, 1, 'N', 200, 5000},
    {"ЕК260", 9600, 8, 1, 'N', 200, 5000},
    {"ЕК270", 9600, 8, 1, 'N', 200, 5000},
    {"ВКГ-2", 19200, 8, 1, 'N', 200, 5000},
    {"СПГ-741", 2400, 8, 1, 'N', 200, 5000},
    {"СПГ-742", 2400, 8, 1, 'N', 200, 5000},
    {"ТС-215", 9600, 8, 1, 'N', 200, 5000},
    {"Меркурий 230ART", 9600, 8, 1, 'N', 200, 5000},
    {"Пульсар 2М", 9600, 8, 1, 'N', 200, 5000},
    {"Пульсар 10М", 9600, 8, 1, 'N', 200, 5000},
    {"\"ОРТАН\" Д14/Д15", 115200, 8, 1, 'N', 200, 5000},
    {"ИМ2300", 9600, 8, 1, 'N', 200, 5000},
    {"Энергомера СЭ303", 9600, 7, 1, 'E', 200, 5000},
    {"ТЭМ-116", 9600, 8, 1, 'N', 200, 5000},
    {"СПТ-941", 2400, 8, 1, 'N', 200, 5000},
    {"СПТ-944", 9600, 8, 1, 'N', 200, 5000},
    {"Взлет ТСР-025", 19200, 8, 1, 'N', 200, 5000},
    {"ПСЧ-4ТМ V23.00.00", 9600, 8, 1, 'N', 200, 5000},
    {"Взлет ТСР-027", 9600, 8, 1, 'N', 200, 5000},
    {"Энергомера CE102М", 9600, 8, 1, 'N', 200, 5000},
    {"Меркурий 206", 9600, 8, 1, 'N', 200, 5000},
    {"Расширенные настройки", 9600, 8, 1, 'N', 200, 5000},
};
} // namespace

int SpeedToCode(int baud)
{
    // An unlisted speed such as 14400 gives -1.
    for (int code = 0; code < kSpeedCount; ++code)
        if (kSpeeds[code] == baud)
            return code;
    return -1;
}

int CodeToSpeed(int code)
{
    // The range check also takes in -1, the code of an unlisted speed, and answers 0.
    return code >= 0 && code < kSpeedCount ? kSpeeds[code] : 0;
}

int BitsToCode(int bits)
{
    // Seven bits are code 0 and eight are code 1; any other count has no code.
    return bits == 7 ? 0 : bits == 8 ? 1 : -1;
}

int CodeToBits(int code)
{
    return code == 0 ? 7 : code == 1 ? 8 : 0;
}

int StopToCode(int stopBits)
{
    return stopBits == 1 ? 0 : stopBits == 2 ? 1 : -1;
}

int CodeToStop(int code)
{
    // The code is one less than the number of stop bits; 0 marks an unknown code.
    return code == 0 ? 1 : code == 1 ? 2 : 0;
}

int ParityToCode(const QString &text)
{
    // Names and single letters are accepted in either case, so the catalogue's 'N' and the text
    // "none" both give 0. An empty text gives -1.
    const QString lower = text.toLower();
    if (lower == QLatin1String("none") || lower == QLatin1String("n"))
        return 0;
    if (lower == QLatin1String("odd") || lower == QLatin1String("o"))
        return 1;
    if (lower == QLatin1String("even") || lower == QLatin1String("e"))
        return 2;
    return -1;
}

char CodeToParity(int code)
{
    // Letters come back in lower case; a caller that writes them out for a device or a file has to
    // raise them.
    switch (code) {
    case 0: return 'n';
    case 1: return 'o';
    case 2: return 'e';
    default: return '\0';
    }
}

void StoreDevice(int index, const QString &name, int speed, int bits, int stopBits, char parity,
                 int timing1, int timing2)
{
    // An index outside the table is ignored and leaves DeviceCount alone.
    if (index < 0 || index >= static_cast<int>(DeviceTable.size()))
        return;
    TStructSetDevice &entry = DeviceTable[static_cast<size_t>(index)];
    entry.Name = name;
    // The speed is kept both as code and as value. A row of 9600, 7, 1, 'E' becomes speed code 5,
    // bits code 0, stop code 0 and parity code 2.
    entry.SpeedCode = SpeedToCode(speed);
    entry.Speed = speed;
    entry.BitsCode = BitsToCode(bits);
    entry.StopCode = StopToCode(stopBits);
    entry.ParityCode = ParityToCode(QString(QLatin1Char(parity)));
    entry.Timing1 = timing1;
    entry.Timing2 = timing2;
    // The count follows the last call, not the highest index, so entries have to be stored in
    // ascending order; rewriting entry 3 alone would set it to 4.
    DeviceCount = index + 1;
}

void BuildMeterCatalogue(const TAddDevice &addDevice)
{
    // Clearing first removes entries of an earlier build. A cleared entry has code 0 throughout,
    // which is a valid code and not "none".
    DeviceTable.fill(TStructSetDevice{});
    DeviceCount = 0;
    for (const TCatalogueRow &row : kCatalogue)
        addDevice(QString::fromUtf8(row.name), row.speed, row.bits, row.stopBits, row.parity,
                  row.timing1, row.timing2);
}

void FillDeviceTable()
{
    int index = 0;
    BuildMeterCatalogue([&index](const QString &name, int speed, int bits, int stopBits, char parity,
                                 int timing1, int timing2) {
        // The index is raised before use, so the first row lands in entry 1 and entry 0 stays
        // empty. The 52 rows end at entry 52 and leave DeviceCount at 53.
        StoreDevice(++index, name, speed, bits, stopBits, parity, timing1, timing2);
    });
}
