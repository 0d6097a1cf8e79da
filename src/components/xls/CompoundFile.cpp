// The compound file of an .xls workbook: header, directory, FAT and DIFAT for one stream.
#include "CompoundFile.h"

#include "QxError.h"

#include <QtEndian>

#include <cstdint>

namespace xls {

namespace {

constexpr int SectorSize = 512;
constexpr int IdsPerSector = SectorSize / 4;
constexpr int HeaderFatIds = 109; // FAT sector ids the header itself holds
constexpr int MinStreamSize = 4096;
constexpr std::uint32_t FreeSector = 0xFFFFFFFF;
constexpr std::uint32_t EndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t FatSector = 0xFFFFFFFD;
constexpr std::uint32_t DifatSector = 0xFFFFFFFC;
constexpr std::uint32_t NoEntry = 0xFFFFFFFF;

void putU16(QByteArray& b, qsizetype at, std::uint16_t v)
{
    qToLittleEndian(v, b.data() + at);
}
void putU32(QByteArray& b, qsizetype at, std::uint32_t v)
{
    qToLittleEndian(v, b.data() + at);
}

// Where the sectors after the stream go: the directory, then n FAT sectors, then m DIFAT
// sectors, with the fewest FAT sectors that map every sector of the file, their own included.
struct Sectors {
    std::uint32_t stream = 0; // sectors of the padded stream, from sector 0
    std::uint32_t directory = 0;
    std::uint32_t fat = 0;
    std::uint32_t difat = 0;
    std::uint32_t firstFat() const { return directory + 1; }
    std::uint32_t firstDifat() const { return firstFat() + fat; }
    std::uint32_t total() const { return firstDifat() + difat; }
};

std::uint32_t difatSectorsFor(std::uint32_t fat)
{
    return fat <= HeaderFatIds ? 0 : (fat - HeaderFatIds + IdsPerSector - 2) / (IdsPerSector - 1);
}

Sectors sectorsFor(qint64 paddedSize)
{
    Sectors s;
    s.stream = std::uint32_t((paddedSize + SectorSize - 1) / SectorSize);
    s.directory = s.stream;
    s.fat = 1;
    while (std::uint64_t(s.directory) + 1 + s.fat + difatSectorsFor(s.fat) >
           std::uint64_t(s.fat) * IdsPerSector)
        ++s.fat;
    s.difat = difatSectorsFor(s.fat);
    return s;
}

QByteArray header(const Sectors& s)
{
    QByteArray h(SectorSize, '\0');
    h.replace(0, 8, QByteArray::fromHex("d0cf11e0a1b11ae1"));
    putU16(h, 0x18, 0x003E); // minor version
    putU16(h, 0x1A, 3);      // major version: 512-byte sectors
    putU16(h, 0x1C, 0xFFFE); // byte order: little-endian
    putU16(h, 0x1E, 9);      // sector size 2^9
    putU16(h, 0x20, 6);      // mini sector size 2^6
    putU32(h, 0x2C, s.fat);
    putU32(h, 0x30, s.directory);
    putU32(h, 0x38, MinStreamSize); // streams below this size would be in the mini-stream
    putU32(h, 0x3C, EndOfChain);    // no mini FAT
    putU32(h, 0x44, s.difat ? s.firstDifat() : EndOfChain);
    putU32(h, 0x48, s.difat);
    for (int i = 0; i < HeaderFatIds; ++i)
        putU32(h, 0x4C + 4 * i, std::uint32_t(i) < s.fat ? s.firstFat() + i : FreeSector);
    return h;
}

// One 128-byte directory entry: its name (UTF-16, with its terminating zero), type, colour
// black, no siblings, and the child, first sector and size given.
void putEntry(QByteArray& dir, int index, const char16_t* name, std::uint8_t type,
              std::uint32_t child, std::uint32_t start, std::uint32_t size)
{
    const qsizetype at = qsizetype(index) * 128;
    int units = 0;
    for (; name[units]; ++units)
        putU16(dir, at + 2 * qsizetype(units), name[units]);
    putU16(dir, at + 0x40, std::uint16_t(2 * (units + 1)));
    dir[at + 0x42] = char(type);
    dir[at + 0x43] = 1; // black
    putU32(dir, at + 0x44, NoEntry);
    putU32(dir, at + 0x48, NoEntry);
    putU32(dir, at + 0x4C, child);
    putU32(dir, at + 0x74, start);
    putU32(dir, at + 0x78, size);
}

// Every sector's FAT entry: the stream and the directory as chains, the FAT and DIFAT
// sectors marked as such, the rest of the last FAT sector free.
void putFat(QByteArray& b, qsizetype at, const Sectors& s)
{
    for (std::uint32_t i = 0; i < s.fat * IdsPerSector; ++i) {
        std::uint32_t id = FreeSector;
        if (i + 1 < s.stream)
            id = i + 1;
        else if (i + 1 == s.stream || i == s.directory)
            id = EndOfChain;
        else if (i >= s.firstFat() && i < s.firstDifat())
            id = FatSector;
        else if (i >= s.firstDifat() && i < s.total())
            id = DifatSector;
        putU32(b, at + 4 * qsizetype(i), id);
    }
}

// The FAT sector ids past the header's 109, 127 to a sector, each sector ending with the id of
// the next (the last with the end of the chain).
void putDifat(QByteArray& b, qsizetype at, const Sectors& s)
{
    std::uint32_t fatId = HeaderFatIds;
    for (std::uint32_t d = 0; d < s.difat; ++d) {
        const qsizetype sector = at + qsizetype(d) * SectorSize;
        for (int i = 0; i < IdsPerSector - 1; ++i, ++fatId)
            putU32(b, sector + 4 * qsizetype(i), fatId < s.fat ? s.firstFat() + fatId : FreeSector);
        putU32(b, sector + SectorSize - 4, d + 1 < s.difat ? s.firstDifat() + d + 1 : EndOfChain);
    }
}

} // namespace

CompoundFrame compoundFrame(qint64 streamSize)
{
    if (streamSize < 0 || streamSize >= qint64(1) << 31)
        throw qx::Error(QStringLiteral("ブックのファイル構造を作成できませんでした。"));
    const qint64 padded = std::max<qint64>(streamSize, MinStreamSize);
    const Sectors s = sectorsFor(padded);
    CompoundFrame frame;
    frame.header = header(s);

    const qsizetype padding = qsizetype(qint64(s.stream) * SectorSize - streamSize);
    QByteArray& t = frame.trailer;
    t = QByteArray(padding + qsizetype(1 + s.fat + s.difat) * SectorSize, '\0');
    QByteArray dir(SectorSize, '\0');
    putEntry(dir, 0, u"Root Entry", 5, 1, EndOfChain, 0);
    putEntry(dir, 1, u"Workbook", 2, NoEntry, 0, std::uint32_t(padded));
    t.replace(padding, SectorSize, dir);
    putFat(t, padding + SectorSize, s);
    putDifat(t, padding + qsizetype(1 + s.fat) * SectorSize, s);
    return frame;
}

} // namespace xls
