/*
 * Checks the byte-level protocol of a four-port serial switch: checksums, encoding of port
 * settings and decoding of read replies. Plain helpers build a known good reply and altered copies
 * of it, each closed with a matching checksum, so a decoder failure comes from the altered
 * content. Qt Test runs each private slot as a test, and a slot ending in _data first fills the
 * rows for the slot of the same name. Nothing is sent to a device, and every row works on its own
 * local buffers.
 */
#include "devices/d16/async_d16.h"

#include <QTest>

namespace {
QByteArray Bytes(const char *hex)
{
    return QByteArray::fromHex(hex);
}

// The pointer borrows the array's storage, so the array must outlive its use and stay unmodified
// meanwhile.
const quint8 *Data(const QByteArray &bytes)
{
    return reinterpret_cast<const quint8 *>(bytes.constData());
}

// A read reply as the switch sends it: ports 1-4 at 9600 8N1, 2400 8E1,
// 115200 7O2, 230400 8N2.
QByteArray GoodReadReply()
{
    // Byte 0 is the command, then each port takes five bytes: number, speed index, data bits, stop
    // bits, parity letter. Port p starts at 1 + 5 * (p - 1), so port 3 starts at byte 11. The
    // offsets given to Patched rely on this layout.
    QByteArray reply = Bytes("a4" "010708014e" "0204080145" "030d07024f" "040e08024e");
    // AppendCrc overwrites the last two bytes of the length it is given, so room for them must
    // exist first. The reply becomes 21 + 2 = 23 bytes.
    reply.append(2, '\0');
    AppendCrc(reinterpret_cast<quint8 *>(reply.data()), reply.size());
    return reply;
}

// The reply with byte `offset` set to `value` and its checksum repaired, so
// that the decoders see the change.
QByteArray Patched(QByteArray reply, int offset, quint8 value)
{
    // The array was passed by value, so the write detaches this copy and the caller's reply stays
    // unchanged for the next row.
    reply[offset] = char(value);
    AppendCrc(reinterpret_cast<quint8 *>(reply.data()), reply.size());
    return reply;
}

// The reply cut to `length` bytes, ending in a right checksum.
QByteArray Shortened(const QByteArray &reply, int length)
{
    // The length includes the checksum: 22 keeps 20 bytes of the reply and adds two new ones.
    QByteArray cut = reply.left(length - 2);
    cut.append(2, '\0');
    AppendCrc(reinterpret_cast<quint8 *>(cut.data()), cut.size());
    return cut;
}
} // namespace

class TestD16Protocol : public QObject
{
    Q_OBJECT

private slots:
    void crc_matchesModbusVectors_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("crc");
        QTest::newRow("check string 123456789") << QByteArray("123456789") << 0x4B37;
        QTest::newRow("nothing leaves the start value") << QByteArray() << 0xFFFF;
        QTest::newRow("read request") << Bytes("a400") << 0x707B;
        QTest::newRow("write of port 1 at 9600 8N1") << Bytes("a7010708014e") << 0xDE25;
        QTest::newRow("write reply for port 1") << Bytes("a701aa") << 0xCC41;
    }
    void crc_matchesModbusVectors()
    {
        QFETCH(QByteArray, data);
        QFETCH(int, crc);
        QCOMPARE(int(d16::Crc16Modbus(Data(data), data.size())), crc);
    }

    // The length passed counts the two checksum bytes. For a4 00 the value is 0x707B, so 7b goes
    // out before 70, replacing the 0x55 fillers.
    void appendCrc_putsTheLowByteFirst()
    {
        quint8 request[4] = {0xA4, 0x00, 0x55, 0x55};
        AppendCrc(request, 4);
        QCOMPARE(QByteArray(reinterpret_cast<char *>(request), 4), Bytes("a4007b70"));
    }

    void checkCrc_acceptsOnlyWholeFramesWithTheirChecksum_data()
    {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("read request") << Bytes("a4007b70") << true;
        QTest::newRow("write example") << Bytes("a7010708014e25de") << true;
        QTest::newRow("write reply") << Bytes("a701aa41cc") << true;
        QTest::newRow("checksum bytes swapped") << Bytes("a701aacc41") << false;
        QTest::newRow("one data bit flipped") << Bytes("a601aa41cc") << false;
        // FF FF is the checksum of no data at all; a frame needs a command byte.
        QTest::newRow("checksum of nothing") << Bytes("ffff") << false;
        QTest::newRow("one byte") << Bytes("a4") << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void checkCrc_acceptsOnlyWholeFramesWithTheirChecksum()
    {
        QFETCH(QByteArray, frame);
        QFETCH(bool, accepted);
        QCOMPARE(CheckCrc(Data(frame), frame.size()), accepted);
    }

    void encodePort_writesTheLineValues_data()
    {
        // All but the port are list indexes, while the entry holds line values. In the first row
        // bits index 1 becomes 08, stop index 0 becomes 01 and parity index 0 becomes 4e, the
        // letter N. The speed index is written as it is.
        QTest::addColumn<QList<int>>("indexes"); // port, speed, bits, stop, parity
        QTest::addColumn<QByteArray>("entry");
        QTest::newRow("9600 8N1 on port 1") << QList<int>{1, 7, 1, 0, 0} << Bytes("010708014e");
        QTest::newRow("300 7O2 on port 3") << QList<int>{3, 0, 0, 1, 1} << Bytes("030007024f");
        QTest::newRow("230400 8E1 on port 4") << QList<int>{4, 14, 1, 0, 2} << Bytes("040e080145");
        QTest::newRow("no selection gives zero bytes") << QList<int>{2, -1, -1, -1, -1} << Bytes("0200000000");
        // Each index is the first one past its list: the last accepted ones are 14 for speed, 1
        // for bits, 1 for stop and 2 for parity.
        QTest::newRow("indexes past the lists give zero bytes") << QList<int>{2, 15, 2, 2, 3} << Bytes("0200000000");
    }
    void encodePort_writesTheLineValues()
    {
        QFETCH(QList<int>, indexes);
        QFETCH(QByteArray, entry);
        // The filler differs from every expected byte, so a position that EncodePort leaves
        // unwritten fails the comparison.
        quint8 buffer[5] = {0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
        EncodePort(buffer, indexes[0], indexes[1], indexes[2], indexes[3], indexes[4]);
        QCOMPARE(QByteArray(reinterpret_cast<char *>(buffer), 5), entry);
    }

    void writeRequest_ofTheExamplePort_isByteExact()
    {
        // One command byte, five entry bytes and two checksum bytes make eight.
        quint8 request[8] = {0xA7};
        EncodePort(request + 1, 1, 7, 1, 0, 0);
        AppendCrc(request, 8);
        QCOMPARE(QByteArray(reinterpret_cast<char *>(request), 8), Bytes("a7010708014e25de"));
    }

    void decoders_readEveryPortOfAGoodReply()
    {
        const QByteArray reply = GoodReadReply();
        const int n = reply.size();
        // These are indexes, not line values, in the order speed, bits, stop, parity. Port 3 holds
        // 0d 07 02 4f, which decodes to 13, 0, 1, 1.
        const QList<QList<int>> expected{{7, 1, 0, 0}, {4, 1, 0, 2}, {13, 0, 1, 1}, {14, 1, 1, 0}};
        for (int port = 1; port <= 4; ++port) {
            const QList<int> decoded{DecodeSpeed(Data(reply), n, port), DecodeBits(Data(reply), n, port),
                                     DecodeStop(Data(reply), n, port), DecodeParity(Data(reply), n, port)};
            QCOMPARE(decoded, expected[port - 1]);
        }
    }

    // Each decoder checks the port number first, then its own byte; the
    // failures below are the first one the read meets in decoding order.
    void decoders_nameWhatIsWrong_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("failure");
        const QByteArray good = GoodReadReply();
        QTest::newRow("third entry starts with 4") << Patched(good, 11, 4) << 3 << "некорректный порт: 3";
        // The highest speed index is 14, which port 4 of the good reply uses, so 15 is the first
        // refused value.
        QTest::newRow("speed 15") << Patched(good, 7, 15) << 2 << "неверная скорость порт №2";
        QTest::newRow("speed 255") << Patched(good, 2, 255) << 1 << "неверная скорость порт №1";
        QTest::newRow("9 data bits") << Patched(good, 3, 9) << 1 << "неверное кол-во бит порт №1";
        QTest::newRow("3 stop bits") << Patched(good, 19, 3) << 4 << "неверное кол-во стоп-бит порт №4";
        QTest::newRow("parity letter n") << Patched(good, 15, 'n') << 3 << "неверная четность порт №3";
        // A short reply with a right checksum: what lies past it is not the
        // switch's answer, so the entry counts as missing.
        QTest::newRow("entry 4 overlaps the checksum") << Shortened(good, 22) << 4 << "некорректный порт: 4";
        QTest::newRow("only a command byte") << Shortened(good, 3) << 1 << "некорректный порт: 1";
    }
    void decoders_nameWhatIsWrong()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, port);
        QFETCH(QString, failure);
        QByteArray buffer = reply;
        // The buffer is padded to full size while the decoders still get the reply's own length,
        // so a short reply has to be recognised by that length.
        buffer.append(d16::kBufferSize - reply.size(), '\0');
        // The order decides which failure is seen. With 3 stop bits on port 4, speed and bits pass
        // and DecodeStop throws, so parity is never reached.
        const auto decodeAll = [&] {
            DecodeSpeed(Data(buffer), reply.size(), port);
            DecodeBits(Data(buffer), reply.size(), port);
            DecodeStop(Data(buffer), reply.size(), port);
            DecodeParity(Data(buffer), reply.size(), port);
        };
        try {
            decodeAll();
            // Reached only if none of the four decoders threw; without it, an accepted bad reply
            // would pass the test.
            QFAIL("the reply was accepted");
        } catch (const TExchangeFailure &error) {
            QCOMPARE(error.Command(), failure);
        }
    }
};

// Runs the tests without a GUI application, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestD16Protocol)
#include "tst_d16_protocol.moc"
