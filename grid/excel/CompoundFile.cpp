/*
 * Builds a version-3 compound file from whole streams held in memory and writes it as one header
 * followed by numbered 512-byte sectors: first the stream data, then the directory, the FAT and
 * any DIFAT sectors. layout() counts the sectors of each region. Both fileSize() and write()
 * derive every sector number from that one count, so the two agree. Streams are written in the
 * order addStream received them. The directory lists them sorted by entryLess, in a balanced
 * red-black tree under the root entry. Each stream's size in the directory is its padded size,
 * which is at least the mini-stream cutoff.
 */
#include "grid/excel/CompoundFile.h"
#include <QIODevice>
#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace {

// Values stored in FAT entries: a free sector, the end of a chain, a sector holding the FAT itself
// and a sector holding the DIFAT.
constexpr quint32 FreeSect = 0xFFFFFFFFu;
constexpr quint32 EndOfChain = 0xFFFFFFFEu;
constexpr quint32 FatSect = 0xFFFFFFFDu;
constexpr quint32 DifSect = 0xFFFFFFFCu;
// Directory link meaning "no sibling or child"; it has the same bits as FreeSect.
constexpr quint32 NoStream = 0xFFFFFFFFu;
// The header itself lists the first 109 FAT sectors; any further FAT sectors must be listed in
// DIFAT sectors.
constexpr int HeaderDifatEntries = 109;
constexpr int EntriesPerSector = CompoundFile::SectorSize / 4;  // 128
constexpr int DirEntrySize = 128;

void put16(char *p, quint16 v) { qToLittleEndian(v, p); }
void put32(char *p, quint32 v) { qToLittleEndian(v, p); }

// Directory order: shorter names first, names of one length by their upper-case units.
bool entryLess(const QString &a, const QString &b)
{
    // A shorter name always sorts first, so "Bk" comes before "Abc" whatever the letters.
    if (a.size() != b.size())
        return a.size() < b.size();
    const QString ua = a.toUpper(), ub = b.toUpper();
    for (int i = 0; i < ua.size(); ++i)
        if (ua[i] != ub[i])
            return ua[i].unicode() < ub[i].unicode();
    return false;
}

struct DirNode {
    quint32 left = NoStream, right = NoStream;
    bool red = false;
};

// Smallest h with 2^h - 1 >= n, the number of levels a balanced tree of n nodes needs: n=3 gives
// 2, n=4 gives 3.
int treeHeight(int n)
{
    int h = 0;
    while ((1 << h) - 1 < n)
        ++h;
    return h;
}

// Balanced tree over entries [lo, hi) (directory ids lo+1 ...); nodes on the deepest level
// of an imperfect tree are red, the rest black, which keeps the red-black rules.
quint32 buildTree(QVector<DirNode> &nodes, int lo, int hi, int depth, int redDepth)
{
    if (lo >= hi)
        return NoStream;
    const int mid = (lo + hi) / 2;
    // With 4 entries the height is 3 and redDepth is 2, so only entry 0 (left child of entry 1) is
    // red, and each path from the root passes two black nodes.
    nodes[mid].red = (depth == redDepth);
    nodes[mid].left = buildTree(nodes, lo, mid, depth + 1, redDepth);
    nodes[mid].right = buildTree(nodes, mid + 1, hi, depth + 1, redDepth);
    // Sorted position k becomes directory id k+1, because id 0 is the root entry.
    return quint32(mid + 1);
}

// Lays out one 128-byte entry at the standard's offsets. The UTF-16 name sits at 0 and its byte
// length, terminator included, at 64 ("Root Entry" gives 22). Type is at 66 and colour at 67 (0
// red, 1 black), followed by the left, right and child ids. Last come the start sector and the
// 64-bit size in two halves. Zeroing first supplies the name terminator and zero class id, state
// bits and times.
void fillDirEntry(char *e, const QString &name, quint8 type, const DirNode &node, quint32 child,
                  quint32 start, quint64 size)
{
    std::memset(e, 0, DirEntrySize);
    for (int i = 0; i < name.size(); ++i)
        put16(e + 2 * i, name[i].unicode());
    put16(e + 64, quint16((name.size() + 1) * 2));
    e[66] = char(type);
    e[67] = node.red ? 0 : 1;
    put32(e + 68, node.left);
    put32(e + 72, node.right);
    put32(e + 76, child);
    put32(e + 116, start);
    put32(e + 120, quint32(size));
    put32(e + 124, quint32(size >> 32));
}

}  // namespace

bool CompoundFile::addStream(const QString &name, const QByteArray &data)
{
    // 31 units plus a zero terminator fill exactly the 64-byte name field.
    if (name.isEmpty() || name.size() > 31)
        return false;
    for (const Stream &s : m_streams)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return false;
    m_streams.append({name, data});
    return true;
}

// Rounds up to whole sectors: 4096 gives 8, 5000 gives 10, 0 gives 0.
quint32 CompoundFile::sectorsFor(qint64 bytes) { return quint32((bytes + SectorSize - 1) / SectorSize); }

// 100 bytes become 4096 and 5000 stay 5000, so every stream reaches the cutoff and needs no mini
// stream.
qint64 CompoundFile::paddedSize(qint64 bytes) { return std::max<qint64>(bytes, MiniStreamCutoff); }

CompoundFile::Layout CompoundFile::layout() const
{
    Layout l;
    for (const Stream &s : m_streams)
        l.dataSectors += sectorsFor(paddedSize(s.data.size()));
    l.dirSectors = sectorsFor(qint64(m_streams.size() + 1) * DirEntrySize);
    // The FAT covers itself and the DIFAT sectors too: grow both until they fit.
    for (;;) {
        const quint32 fat = (l.total() + EntriesPerSector - 1) / EntriesPerSector;
        // Each DIFAT sector lists 127 FAT sectors (its last slot is the link), so this is the
        // ceiling of (fat-109)/127: 110 FAT sectors need 1.
        const quint32 difat =
            fat > HeaderDifatEntries ? (fat - HeaderDifatEntries + EntriesPerSector - 2) / (EntriesPerSector - 1) : 0;
        if (fat == l.fatSectors && difat == l.difatSectors)
            return l;
        l.fatSectors = std::max(fat, l.fatSectors);
        l.difatSectors = std::max(difat, l.difatSectors);
    }
}

// The header is the one sector outside the numbering; the example above gives 11 * 512 = 5632
// bytes.
qint64 CompoundFile::fileSize() const { return qint64(SectorSize) * (1 + layout().total()); }

bool CompoundFile::write(QIODevice *device, QString *error) const
{
    const Layout l = layout();
    // Sector numbers follow the region order of layout(), with data starting at sector 0.
    const quint32 dirStart = l.dataSectors;
    const quint32 fatStart = dirStart + l.dirSectors;
    const quint32 difatStart = fatStart + l.fatSectors;

    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    // A short write counts as a failure.
    auto out = [&](const char *p, qint64 n) { return device->write(p, n) == n; };
    const QString writeFailed = QStringLiteral("파일 쓰기 실패: %1");

    // Header.
    QByteArray header(SectorSize, '\0');
    char *h = header.data();
    static const unsigned char signature[8] = {0xD0, 0xCF, 0x11, 0xE0, 0xA1, 0xB1, 0x1A, 0xE1};
    std::memcpy(h, signature, 8);
    put16(h + 24, 0x003E);  // minor version
    put16(h + 26, 0x0003);  // major version 3
    put16(h + 28, 0xFFFE);  // little-endian
    put16(h + 30, 9);       // 2^9 = 512-byte sectors
    put16(h + 32, 6);       // 2^6 = 64-byte mini sectors
    // Standard header fields: FAT sector count, first directory sector, cutoff, first mini FAT
    // sector and the mini FAT count (zero), first DIFAT sector and DIFAT count.
    put32(h + 44, l.fatSectors);
    put32(h + 48, dirStart);
    put32(h + 56, MiniStreamCutoff);
    put32(h + 60, EndOfChain);  // no mini FAT
    put32(h + 64, 0);
    put32(h + 68, l.difatSectors ? difatStart : EndOfChain);
    put32(h + 72, l.difatSectors);
    // The FAT sectors are consecutive from fatStart, so header slot i names sector fatStart+i;
    // unused slots are free.
    for (int i = 0; i < HeaderDifatEntries; ++i)
        put32(h + 76 + 4 * i, quint32(i) < l.fatSectors ? fatStart + quint32(i) : FreeSect);
    if (!out(h, SectorSize))
        return fail(writeFailed.arg(device->errorString()));

    // Streams, one after the other, each padded to whole sectors.
    QVector<quint32> starts;
    // starts[i] is the first sector of m_streams[i], in addStream order; the FAT chains below
    // reuse it.
    quint32 next = 0;
    for (const Stream &s : m_streams) {
        starts.append(next);
        const qint64 padded = qint64(sectorsFor(paddedSize(s.data.size()))) * SectorSize;
        if (!out(s.data.constData(), s.data.size()))
            return fail(writeFailed.arg(device->errorString()));
        // A 100-byte stream is followed by 3996 zero bytes.
        const QByteArray zeros(int(padded - s.data.size()), '\0');
        if (!out(zeros.constData(), zeros.size()))
            return fail(writeFailed.arg(device->errorString()));
        next += sectorsFor(padded);
    }

    // Directory: root entry, then the streams in directory order.
    QVector<int> order(m_streams.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    // The stream at sorted position k gets directory id k+1 and tree node nodes[k].
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return entryLess(m_streams[a].name, m_streams[b].name); });
    QVector<DirNode> nodes(m_streams.size());
    const int height = treeHeight(int(m_streams.size()));
    const bool perfect = (1 << height) - 1 == m_streams.size();
    // A perfect tree passes redDepth -1, which no depth matches, so every node is black.
    const quint32 treeRoot = buildTree(nodes, 0, int(m_streams.size()), 0, perfect ? -1 : height - 1);

    QByteArray dir(int(l.dirSectors) * SectorSize, '\0');
    // The root entry has type 5, has the tree root as its child and holds no data (start
    // EndOfChain, size 0).
    fillDirEntry(dir.data(), QStringLiteral("Root Entry"), 5, DirNode(), treeRoot, EndOfChain, 0);
    for (int k = 0; k < order.size(); ++k) {
        const Stream &s = m_streams[order[k]];
        // The recorded size is the padded one, so a reader sees it at or above the cutoff and
        // looks for it in regular sectors.
        fillDirEntry(dir.data() + (k + 1) * DirEntrySize, s.name, 2, nodes[k], NoStream, starts[order[k]],
                     paddedSize(s.data.size()));
    }
    // The rest of the last directory sector stays as empty entries with NoStream links: 2 streams
    // use 3 of its 4 slots.
    for (int k = order.size() + 1; k < int(l.dirSectors) * SectorSize / DirEntrySize; ++k) {
        char *e = dir.data() + k * DirEntrySize;
        put32(e + 68, NoStream);
        put32(e + 72, NoStream);
        put32(e + 76, NoStream);
    }
    if (!out(dir.constData(), dir.size()))
        return fail(writeFailed.arg(device->errorString()));

    // FAT: one chain per stream, the directory chain, then the FAT and DIFAT sectors.
    QByteArray fat(int(l.fatSectors) * SectorSize, '\xFF');
    char *f = fat.data();
    // Links count consecutive sectors: first=0, count=3 writes 1, 2, EndOfChain into entries 0 to
    // 2.
    auto chain = [&](quint32 first, quint32 count) {
        for (quint32 i = 0; i < count; ++i)
            put32(f + 4 * (first + i), i + 1 < count ? first + i + 1 : EndOfChain);
    };
    for (int i = 0; i < m_streams.size(); ++i)
        chain(starts[i], sectorsFor(paddedSize(m_streams[i].data.size())));
    chain(dirStart, l.dirSectors);
    for (quint32 i = 0; i < l.fatSectors; ++i)
        put32(f + 4 * (fatStart + i), FatSect);
    for (quint32 i = 0; i < l.difatSectors; ++i)
        put32(f + 4 * (difatStart + i), DifSect);
    if (!out(fat.constData(), fat.size()))
        return fail(writeFailed.arg(device->errorString()));

    // DIFAT: the FAT sectors beyond the header's 109, 127 to a sector, chained by the last entry.
    if (l.difatSectors) {
        QByteArray difat(int(l.difatSectors) * SectorSize, '\xFF');
        char *d = difat.data();
        // The header listed FAT sectors 0 to 108; the DIFAT lists the rest, from 109 on.
        quint32 fatIndex = HeaderDifatEntries;
        for (quint32 s = 0; s < l.difatSectors; ++s) {
            char *sec = d + s * SectorSize;
            for (int i = 0; i < EntriesPerSector - 1 && fatIndex < l.fatSectors; ++i, ++fatIndex)
                put32(sec + 4 * i, fatStart + fatIndex);
            // The last slot of each DIFAT sector links to the next DIFAT sector, or ends the
            // chain.
            put32(sec + 4 * (EntriesPerSector - 1), s + 1 < l.difatSectors ? difatStart + s + 1 : EndOfChain);
        }
        if (!out(difat.constData(), difat.size()))
            return fail(writeFailed.arg(device->errorString()));
    }
    return true;
}
