#include "CompoundFile.h"

#include "common/Errors.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

constexpr int SectorSize = 512;
constexpr int MiniSectorSize = 64;
constexpr std::uint32_t MiniStreamCutoff = 4096;
constexpr int EntriesPerFatSector = SectorSize / 4;
constexpr int HeaderDifatEntries = 109;
constexpr int EntriesPerDifatSector = EntriesPerFatSector - 1;  // the last one links on

constexpr std::uint32_t DifSect = 0xFFFFFFFC;
constexpr std::uint32_t FatSect = 0xFFFFFFFD;
constexpr std::uint32_t EndOfChain = 0xFFFFFFFE;
constexpr std::uint32_t FreeSect = 0xFFFFFFFF;
constexpr std::uint32_t NoStream = 0xFFFFFFFF;

void put16(QByteArray &b, int pos, std::uint16_t v)
{
    b[pos] = char(v & 0xFF);
    b[pos + 1] = char(v >> 8);
}

void put32(QByteArray &b, int pos, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[pos + i] = char((v >> (8 * i)) & 0xFF);
}

int sectorsFor(qint64 bytes, int unit)
{
    return int((bytes + unit - 1) / unit);
}

// Directory entries are ordered by name length first, then by the names in
// upper case.
bool nameLess(const QString &a, const QString &b)
{
    if (a.size() != b.size())
        return a.size() < b.size();
    return a.toUpper() < b.toUpper();
}

struct Entry
{
    QString name;
    std::uint8_t type = 0;  // 1 storage, 2 stream, 5 root
    std::uint8_t color = 1; // 0 red, 1 black
    std::uint32_t left = NoStream;
    std::uint32_t right = NoStream;
    std::uint32_t child = NoStream;
    std::uint32_t start = EndOfChain;
    std::uint64_t size = 0;
};

// Builds a balanced binary tree over entries[lo..hi] (sorted) and returns the
// index of its root; depth records each node's depth.
std::uint32_t buildTree(std::vector<Entry> &entries, const std::vector<int> &order, int lo, int hi, int depth,
                        std::vector<int> &depths)
{
    if (lo > hi)
        return NoStream;
    const int mid = (lo + hi) / 2;
    const int id = order[size_t(mid)];
    depths[size_t(id)] = depth;
    entries[size_t(id)].left = buildTree(entries, order, lo, mid - 1, depth + 1, depths);
    entries[size_t(id)].right = buildTree(entries, order, mid + 1, hi, depth + 1, depths);
    return std::uint32_t(id);
}


// Writes the directory sectors at pos: the entries, then unused ones with
// empty names.
void putDirectory(QByteArray &out, int pos0, int dirSectors, const std::vector<Entry> &entries)
{
    for (int k = 0; k < dirSectors * 4; ++k) {
        const int pos = pos0 + 128 * k;
        if (size_t(k) >= entries.size()) {
            put32(out, pos + 0x44, NoStream);
            put32(out, pos + 0x48, NoStream);
            put32(out, pos + 0x4C, NoStream);
            continue;
        }
        const Entry &e = entries[size_t(k)];
        for (int c = 0; c < e.name.size(); ++c)
            put16(out, pos + 2 * c, e.name.at(c).unicode());
        put16(out, pos + 0x40, std::uint16_t(2 * (e.name.size() + 1)));
        out[pos + 0x42] = char(e.type);
        out[pos + 0x43] = char(e.color);
        put32(out, pos + 0x44, e.left);
        put32(out, pos + 0x48, e.right);
        put32(out, pos + 0x4C, e.child);
        put32(out, pos + 0x74, e.size == 0 && e.type == 2 ? EndOfChain : e.start);
        put32(out, pos + 0x78, std::uint32_t(e.size));
        put32(out, pos + 0x7C, std::uint32_t(e.size >> 32));
    }
}

// Writes the FAT at pos, then the DIFAT sectors (the FAT sectors after the
// first 109, chained) at difatPos.
void putFat(QByteArray &out, int pos, const std::vector<std::uint32_t> &fat, int difatPos, std::uint32_t fatStart,
            int fatSectors, std::uint32_t difatStart, int difatSectors)
{
    for (size_t k = 0; k < fat.size(); ++k)
        put32(out, pos + int(4 * k), fat[k]);
    for (int d = 0; d < difatSectors; ++d) {
        const int at = difatPos + SectorSize * d;
        for (int k = 0; k < EntriesPerDifatSector; ++k) {
            const int fatIndex = HeaderDifatEntries + d * EntriesPerDifatSector + k;
            put32(out, at + 4 * k, fatIndex < fatSectors ? fatStart + std::uint32_t(fatIndex) : FreeSect);
        }
        put32(out, at + 4 * EntriesPerDifatSector, d + 1 < difatSectors ? difatStart + std::uint32_t(d) + 1 : EndOfChain);
    }
}

} // namespace

namespace {

// The compound file of the streams. With sizes given (one per stream), the
// streams of at least MiniStreamCutoff bytes are left out: the result is the
// file without their sectors, which come right after the header.
QByteArray compose(const std::vector<CompoundStream> &streams, const std::vector<std::uint64_t> *sizes)
{
    auto sizeOf = [&](size_t i) {
        return sizes ? (*sizes)[i] : std::uint64_t(streams[i].data.size());
    };
    auto isLarge = [&](size_t i) { return sizeOf(i) >= MiniStreamCutoff; };
    std::vector<Entry> entries(1 + streams.size());
    entries[0].name = QStringLiteral("Root Entry");
    entries[0].type = 5;
    for (size_t i = 0; i < streams.size(); ++i) {
        if (streams[i].name.isEmpty() || streams[i].name.size() > 31)
            throw EAssertionFailed::at(QStringLiteral("Ongeldige stroomnaam"), __FILE__, __LINE__);
        entries[i + 1].name = streams[i].name;
        entries[i + 1].type = 2;
        entries[i + 1].size = sizeOf(i);
    }

    // The children of the root form a red-black tree: balanced, with the
    // nodes of an incomplete last level red.
    if (!streams.empty()) {
        std::vector<int> order;
        for (size_t i = 1; i < entries.size(); ++i)
            order.push_back(int(i));
        std::sort(order.begin(), order.end(),
                  [&](int a, int b) { return nameLess(entries[size_t(a)].name, entries[size_t(b)].name); });
        std::vector<int> depths(entries.size(), 0);
        entries[0].child = buildTree(entries, order, 0, int(order.size()) - 1, 0, depths);
        const int maxDepth = *std::max_element(depths.begin() + 1, depths.end());
        const bool fullLevel = order.size() == (size_t(1) << (maxDepth + 1)) - 1;
        for (size_t i = 1; i < entries.size(); ++i)
            entries[i].color = (!fullLevel && depths[i] == maxDepth) ? 0 : 1;
    }

    // The mini stream: small streams in 64-byte pieces.
    QByteArray miniStream;
    std::vector<std::uint32_t> miniFat;
    for (size_t i = 0; i < streams.size(); ++i) {
        const QByteArray &data = streams[i].data;
        if (sizeOf(i) == 0 || isLarge(i))
            continue;
        const int count = sectorsFor(data.size(), MiniSectorSize);
        const auto first = std::uint32_t(miniFat.size());
        entries[i + 1].start = first;
        for (int k = 0; k < count; ++k)
            miniFat.push_back(k + 1 < count ? first + std::uint32_t(k) + 1 : EndOfChain);
        miniStream.append(data);
        miniStream.append(QByteArray(count * MiniSectorSize - int(data.size()), '\0'));
    }

    // Regular sectors in this order: large streams, the mini stream, the
    // mini FAT, the directory, the FAT and the DIFAT.
    std::vector<std::uint32_t> fat;
    auto allocate = [&fat](int count) -> std::uint32_t {
        if (count == 0)
            return EndOfChain;
        const auto first = std::uint32_t(fat.size());
        for (int k = 0; k < count; ++k)
            fat.push_back(k + 1 < count ? first + std::uint32_t(k) + 1 : EndOfChain);
        return first;
    };
    for (size_t i = 0; i < streams.size(); ++i) {
        if (isLarge(i))
            entries[i + 1].start = allocate(sectorsFor(qint64(sizeOf(i)), SectorSize));
        else if (sizeOf(i) == 0)
            entries[i + 1].start = EndOfChain;
    }
    const int largeSectors = int(fat.size());
    const int omitted = sizes ? largeSectors * SectorSize : 0;
    const int miniStreamSectors = sectorsFor(miniStream.size(), SectorSize);
    entries[0].start = allocate(miniStreamSectors);
    entries[0].size = std::uint64_t(miniStream.size());
    const int miniFatSectors = sectorsFor(qint64(miniFat.size()) * 4, SectorSize);
    const std::uint32_t miniFatStart = allocate(miniFatSectors);
    const int dirSectors = sectorsFor(qint64(entries.size()) * 128, SectorSize);
    const std::uint32_t dirStart = allocate(dirSectors);

    const int dataSectors = int(fat.size());
    int fatSectors = 1, difatSectors = 0;
    for (;;) {
        difatSectors = fatSectors > HeaderDifatEntries
                           ? sectorsFor(fatSectors - HeaderDifatEntries, EntriesPerDifatSector)
                           : 0;
        const int needed = sectorsFor(dataSectors + fatSectors + difatSectors, EntriesPerFatSector);
        if (needed <= fatSectors)
            break;
        fatSectors = needed;
    }
    const auto fatStart = std::uint32_t(fat.size());
    for (int k = 0; k < fatSectors; ++k)
        fat.push_back(FatSect);
    const auto difatStart = std::uint32_t(fat.size());
    for (int k = 0; k < difatSectors; ++k)
        fat.push_back(DifSect);
    const int totalSectors = int(fat.size());
    fat.resize(size_t(fatSectors) * EntriesPerFatSector, FreeSect);

    QByteArray out(SectorSize * (1 + totalSectors) - omitted, '\0');

    // Header.
    static const unsigned char signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::memcpy(out.data(), signature, 8);
    put16(out, 0x18, 0x003E);  // minor version
    put16(out, 0x1A, 0x0003);  // major version 3
    put16(out, 0x1C, 0xFFFE);  // little-endian
    put16(out, 0x1E, 9);       // 512-byte sectors
    put16(out, 0x20, 6);       // 64-byte mini sectors
    put32(out, 0x28, 0);       // directory sectors: not used in version 3
    put32(out, 0x2C, std::uint32_t(fatSectors));
    put32(out, 0x30, dirStart);
    put32(out, 0x34, 0);
    put32(out, 0x38, MiniStreamCutoff);
    put32(out, 0x3C, miniFatSectors ? miniFatStart : EndOfChain);
    put32(out, 0x40, std::uint32_t(miniFatSectors));
    put32(out, 0x44, difatSectors ? difatStart : EndOfChain);
    put32(out, 0x48, std::uint32_t(difatSectors));
    for (int k = 0; k < HeaderDifatEntries; ++k)
        put32(out, 0x4C + 4 * k, k < fatSectors ? fatStart + std::uint32_t(k) : FreeSect);

    auto sectorPos = [omitted, largeSectors](std::uint32_t sector) {
        return SectorSize * (1 + int(sector)) - (int(sector) >= largeSectors ? omitted : 0);
    };

    for (size_t i = 0; i < streams.size() && !sizes; ++i) {
        if (isLarge(i))
            std::memcpy(out.data() + sectorPos(entries[i + 1].start), streams[i].data.constData(),
                        size_t(streams[i].data.size()));
    }
    if (!miniStream.isEmpty())
        std::memcpy(out.data() + sectorPos(entries[0].start), miniStream.constData(), size_t(miniStream.size()));
    for (size_t k = 0; k < size_t(miniFatSectors) * EntriesPerFatSector; ++k)
        put32(out, sectorPos(miniFatStart) + int(4 * k), k < miniFat.size() ? miniFat[k] : FreeSect);

    putDirectory(out, sectorPos(dirStart), dirSectors, entries);
    putFat(out, sectorPos(fatStart), fat, sectorPos(difatStart), fatStart, fatSectors, difatStart, difatSectors);
    return out;
}

} // namespace

QByteArray BuildCompoundFile(const std::vector<CompoundStream> &streams)
{
    return compose(streams, nullptr);
}

CompoundFrame SingleStreamFrame(const QString &name, std::uint64_t size)
{
    if (size < MiniStreamCutoff)
        throw EAssertionFailed::at(QStringLiteral("Stroom te klein voor een eigen sector"), __FILE__, __LINE__);
    const std::vector<std::uint64_t> sizes = {size};
    const QByteArray rest = compose({CompoundStream{name, QByteArray()}}, &sizes);
    const int padding = int((SectorSize - size % SectorSize) % SectorSize);
    return {rest.left(SectorSize), QByteArray(padding, '\0') + rest.mid(SectorSize)};
}
