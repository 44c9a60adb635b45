#include "XlsWriter.h"

#include "common/AtomicFile.h"
#include "common/Errors.h"
#include "formats/CompoundFile.h"
#include "formats/TextWidths.h"

#include <QHash>

#include <algorithm>
#include <cstring>
#include <map>

namespace {

// Record numbers.
enum : std::uint16_t {
    rtFormula = 0x0006, rtEof = 0x000A, rtCalcCount = 0x000C, rtCalcMode = 0x000D, rtCalcPrecision = 0x000E,
    rtCalcRefMode = 0x000F, rtCalcDelta = 0x0010, rtCalcIter = 0x0011, rtProtect = 0x0012, rtPassword = 0x0013,
    rtHeader = 0x0014, rtFooter = 0x0015, rtWinProtect = 0x0019, rtDate1904 = 0x0022, rtPrintRowCol = 0x002A,
    rtPrintGrid = 0x002B, rtFont = 0x0031, rtContinue = 0x003C, rtWindow1 = 0x003D, rtBackup = 0x0040,
    rtCodePage = 0x0042, rtDefColWidth = 0x0055, rtWriteAccess = 0x005C, rtCalcSaveRecalc = 0x005F,
    rtColInfo = 0x007D, rtGuts = 0x0080, rtWsBool = 0x0081, rtGridSet = 0x0082, rtHCenter = 0x0083,
    rtVCenter = 0x0084, rtBoundSheet8 = 0x0085, rtCountry = 0x008C, rtHideObj = 0x008D, rtPalette = 0x0092,
    rtSetup = 0x00A1, rtMms = 0x00C1, rtDBCell = 0x00D7, rtBookBool = 0x00DA, rtXF = 0x00E0,
    rtInterfaceHdr = 0x00E1, rtInterfaceEnd = 0x00E2, rtSST = 0x00FC, rtExtSST = 0x00FF, rtLabelSst = 0x00FD,
    rtRRTabId = 0x013D, rtUsesELFs = 0x0160, rtDSF = 0x0161, rtProt4Rev = 0x01AF, rtRefreshAll = 0x01B7,
    rtProt4RevPass = 0x01BC, rtDimensions = 0x0200, rtBlank = 0x0201, rtRow = 0x0208, rtIndex = 0x020B,
    rtDefaultRowHeight = 0x0225, rtWindow2 = 0x023E, rtStyle = 0x0293, rtFormat = 0x041E, rtBOF = 0x0809,
};

constexpr int MaxRecordData = 8224;
constexpr std::uint16_t DefaultRowHeight = 255;  // twips: 12.75 pt for Arial 10
constexpr int FirstCellXF = 15;                   // XF 0-14 are styles, 15 the default cell format
constexpr int MaxXF = 4050;
constexpr std::uint16_t IcvAutoFont = 0x7FFF;
constexpr std::uint16_t IcvWindowText = 0x40;
constexpr std::uint16_t IcvWindowBackground = 0x41;

class Bytes
{
public:
    QByteArray data;
    Bytes &u8(unsigned v) { data.append(char(v & 0xFF)); return *this; }
    Bytes &u16(unsigned v) { u8(v); return u8(v >> 8); }
    Bytes &u32(std::uint32_t v) { u16(v & 0xFFFF); return u16(v >> 16); }
    Bytes &f64(double v)
    {
        std::uint64_t bits;
        std::memcpy(&bits, &v, 8);
        u32(std::uint32_t(bits));
        return u32(std::uint32_t(bits >> 32));
    }
    Bytes &raw(const QByteArray &b) { data.append(b); return *this; }
    Bytes &zeros(int n) { data.append(QByteArray(n, '\0')); return *this; }
};

bool needsHighBytes(const QString &s)
{
    return std::any_of(s.cbegin(), s.cend(), [](QChar c) { return c.unicode() > 0xFF; });
}

void appendChars(Bytes &b, const QString &s, bool high)
{
    for (const QChar c : s) {
        if (high)
            b.u16(c.unicode());
        else
            b.u8(c.unicode());
    }
}

// ShortXLUnicodeString (8-bit count) or XLUnicodeString (16-bit count).
void appendString(Bytes &b, const QString &s, bool shortCount)
{
    const bool high = needsHighBytes(s);
    if (shortCount)
        b.u8(unsigned(s.size()));
    else
        b.u16(unsigned(s.size()));
    b.u8(high ? 1 : 0);
    appendChars(b, s, high);
}

class Stream
{
public:
    // The stream position the next record starts at.
    qint64 pos() const { return FBytes.size(); }
    int size() const { return int(FBytes.size()); }

    void record(std::uint16_t type, const QByteArray &payload)
    {
        if (payload.size() > MaxRecordData)
            throw EAssertionFailed::at(QStringLiteral("BIFF-record te lang"), __FILE__, __LINE__);
        Bytes h;
        h.u16(type).u16(unsigned(payload.size()));
        FBytes.append(h.data);
        FBytes.append(payload);
    }
    void record(std::uint16_t type, const Bytes &payload) { record(type, payload.data); }
    void record(std::uint16_t type) { record(type, QByteArray()); }
    void record16(std::uint16_t type, unsigned value)
    {
        Bytes b;
        b.u16(value);
        record(type, b);
    }

    void patch32(qint64 at, std::uint32_t v)
    {
        for (int i = 0; i < 4; ++i)
            FBytes[at + i] = char((v >> (8 * i)) & 0xFF);
    }

    QByteArray &bytes() { return FBytes; }

private:
    QByteArray FBytes;
};

void bof(Stream &s, unsigned type)
{
    Bytes b;
    b.u16(0x0600).u16(type).u16(0x0DBB).u16(0x07CC);  // BIFF8, build, year 1996
    b.u32(0);                                          // history flags
    b.u8(0x06).u8(0).u16(0);                           // lowest BIFF version 8
    s.record(rtBOF, b);
}

// The palette indices, font records and XF records of the formats.
struct Styles
{
    XlsPalette palette;
    std::vector<std::pair<bool, std::uint16_t>> fonts;  // custom fonts: bold, colour index
    std::vector<std::uint16_t> formatFont;              // font index per format
    std::vector<QByteArray> formatXF;                   // XF payload per format (from format 1)

    explicit Styles(const Workbook &book)
    {
        if (book.formatCount() - 1 + FirstCellXF + 1 > MaxXF)
            throw EFileError(QStringLiteral("De werkmap heeft te veel verschillende celopmaken voor het "
                                            "Excel 97-2003-formaat."));
        for (int i = 0; i < book.formatCount(); ++i) {
            const CellFormat &f = book.format(i);
            std::uint16_t fontColor = IcvAutoFont;
            if (f.fontColor)
                fontColor = std::uint16_t(palette.indexFor(*f.fontColor));
            std::uint16_t font = 0;
            if (f.bold || fontColor != IcvAutoFont) {
                const std::pair<bool, std::uint16_t> key(f.bold, fontColor);
                auto it = std::find(fonts.begin(), fonts.end(), key);
                if (it == fonts.end())
                    it = fonts.insert(fonts.end(), key);
                // Font index 4 does not exist: records 4, 5, ... are fonts 5, 6, ...
                font = std::uint16_t(5 + (it - fonts.begin()));
            }
            formatFont.push_back(font);

            std::uint16_t fill = IcvWindowText;
            unsigned pattern = 0;
            if (const auto shown = f.shownFill()) {
                fill = std::uint16_t(palette.indexFor(*shown));
                pattern = 1;  // solid
            }
            Bytes xf;
            xf.u16(font).u16(0);                 // font, number format General
            xf.u16(0x0001);                      // locked, cell XF, parent style XF 0
            xf.u8(unsigned(f.align) | 0x20);     // horizontal alignment, vertical bottom
            xf.u8(0).u8(0);                      // rotation, indent
            xf.u8(0xFC);                         // all attribute groups set here
            xf.u32(0);                           // no borders
            xf.u32(std::uint32_t(pattern) << 26);
            xf.u16(unsigned(fill) | (unsigned(IcvWindowBackground) << 7));
            formatXF.push_back(xf.data);
        }
    }
};

QByteArray fontRecord(bool bold, std::uint16_t color)
{
    Bytes b;
    b.u16(200).u16(0).u16(color).u16(bold ? 700 : 400);  // 10 pt
    b.u16(0).u8(0).u8(2).u8(0).u8(0);                    // no script, no underline, swiss, ANSI
    appendString(b, QStringLiteral("Arial"), true);
    return b.data;
}

QByteArray styleXF(std::uint16_t font, unsigned usedAttributes)
{
    Bytes b;
    b.u16(font).u16(0).u16(0xFFF5);  // locked, style XF, no parent
    b.u8(0x20).u8(0).u8(0).u8(usedAttributes);
    b.u32(0).u32(0).u16(unsigned(IcvWindowText) | (unsigned(IcvWindowBackground) << 7));
    return b.data;
}

// The shared string table, split into an SST record and Continue records,
// with the ExtSST index: for every bucket of dsst strings the position of its
// first string.
struct SharedStrings
{
    QHash<QString, std::uint32_t> index;
    std::vector<QString> strings;
    std::uint32_t total = 0;

    std::uint32_t add(const QString &s)
    {
        ++total;
        const auto it = index.constFind(s);
        if (it != index.constEnd())
            return *it;
        const auto i = std::uint32_t(strings.size());
        index.insert(s, i);
        strings.push_back(s);
        return i;
    }

    void write(Stream &out) const
    {
        const int dsst = std::max<int>(8, int((strings.size() + 127) / 128));
        std::vector<QByteArray> records;
        Bytes cur;
        cur.u32(total).u32(std::uint32_t(strings.size()));
        struct Bucket { int record; int offset; };
        std::vector<Bucket> buckets;
        for (size_t i = 0; i < strings.size(); ++i) {
            const QString &s = strings[i];
            const bool high = needsHighBytes(s);
            const int charSize = high ? 2 : 1;
            // The count, the flags and the first character (two units for a
            // character outside the Basic Multilingual Plane) stay together.
            if (cur.data.size() + 3 + 2 * charSize > MaxRecordData) {
                records.push_back(cur.data);
                cur = Bytes();
            }
            if (i % size_t(dsst) == 0)
                buckets.push_back({int(records.size()), int(cur.data.size())});
            cur.u16(unsigned(s.size())).u8(high ? 1 : 0);
            int done = 0;
            while (done < s.size()) {
                int room = (MaxRecordData - int(cur.data.size())) / charSize;
                if (room <= 0) {
                    records.push_back(cur.data);
                    cur = Bytes();
                    cur.u8(high ? 1 : 0);  // a continued string repeats its flags
                    room = (MaxRecordData - 1) / charSize;
                }
                int n = std::min<int>(room, int(s.size()) - done);
                // A character outside the Basic Multilingual Plane (two
                // UTF-16 units) stays in one record: readers decode each
                // record's part on its own.
                if (n < int(s.size()) - done && s.at(done + n - 1).isHighSurrogate())
                    --n;
                if (n == 0) {
                    records.push_back(cur.data);
                    cur = Bytes();
                    cur.u8(1);
                    continue;
                }
                appendChars(cur, s.mid(done, n), high);
                done += n;
            }
        }
        records.push_back(cur.data);

        std::vector<qint64> recordPos;
        for (size_t r = 0; r < records.size(); ++r) {
            recordPos.push_back(out.pos());
            out.record(r == 0 ? rtSST : rtContinue, records[r]);
        }
        Bytes ext;
        ext.u16(unsigned(dsst));
        for (const Bucket &b : buckets) {
            ext.u32(std::uint32_t(recordPos[size_t(b.record)] + 4 + b.offset));
            ext.u16(unsigned(4 + b.offset)).u16(0);
        }
        out.record(rtExtSST, ext);
    }
};

// A worksheet substream built at position 0; the fields listed in relocate
// hold stream positions and get the substream's final position added.
struct SheetStream
{
    QByteArray bytes;
    std::vector<qint64> relocate;

    void moveTo(qint64 base)
    {
        for (const qint64 at : relocate) {
            std::uint32_t v = 0;
            for (int i = 0; i < 4; ++i)
                v |= std::uint32_t(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
            v += std::uint32_t(base);
            for (int i = 0; i < 4; ++i)
                bytes[at + i] = char((v >> (8 * i)) & 0xFF);
        }
    }
};

SheetStream sheetStream(const Workbook &book, int sheetIndex, SharedStrings &sst, bool active)
{
    const Workbook::Sheet &sheet = book.sheet(sheetIndex);
    SheetStream result;
    Stream s;
    bof(s, 0x0010);

    // Rows with at least one cell record, grouped in blocks of 32 rows.
    struct RowCells { int row; int firstCol; int lastCol; };
    std::vector<RowCells> rows;
    for (int r = 0; r < int(sheet.rows.size()); ++r) {
        int first = -1, last = -1;
        const auto &cells = sheet.rows[size_t(r)];
        for (int c = 0; c < int(cells.size()); ++c) {
            const Workbook::Cell &cell = cells[size_t(c)];
            if (cell.used && (!cell.text.isEmpty() || cell.format != 0)) {
                if (first < 0)
                    first = c;
                last = c;
            }
        }
        if (first < 0)
            continue;
        if (r >= Workbook::XlsMaxRows || last >= Workbook::XlsMaxCols)
            throw EFileError(QStringLiteral("Het werkblad \"%1\" is te groot voor het Excel 97-2003-formaat "
                                            "(ten hoogste 65.536 rijen en 256 kolommen); kies .xlsx.")
                                 .arg(sheet.name));
        rows.push_back({r, first, last});
    }
    std::vector<std::pair<size_t, size_t>> blocks;  // [begin, end) in rows
    for (size_t i = 0; i < rows.size();) {
        size_t j = i;
        while (j < rows.size() && rows[j].row / 32 == rows[i].row / 32)
            ++j;
        blocks.emplace_back(i, j);
        i = j;
    }

    const qint64 indexPos = s.pos();
    {
        Bytes b;
        b.u32(0);
        b.u32(rows.empty() ? 0 : std::uint32_t(rows.front().row));
        b.u32(rows.empty() ? 0 : std::uint32_t(rows.back().row + 1));
        b.u32(0);  // DefColWidth position, patched below
        b.zeros(int(4 * blocks.size()));
        s.record(rtIndex, b);
    }
    s.record16(rtCalcMode, 1);
    s.record16(rtCalcCount, 100);
    s.record16(rtCalcRefMode, 1);
    s.record16(rtCalcIter, 0);
    {
        Bytes b;
        b.f64(0.001);
        s.record(rtCalcDelta, b);
    }
    s.record16(rtCalcSaveRecalc, 1);
    s.record16(rtPrintRowCol, 0);
    s.record16(rtPrintGrid, 0);
    s.record16(rtGridSet, 1);
    {
        Bytes b;
        b.zeros(8);
        s.record(rtGuts, b);
    }
    {
        Bytes b;
        b.u16(0).u16(DefaultRowHeight);
        s.record(rtDefaultRowHeight, b);
    }
    s.record16(rtWsBool, 0x04C1);
    s.record(rtHeader);
    s.record(rtFooter);
    s.record16(rtHCenter, 0);
    s.record16(rtVCenter, 0);
    {
        Bytes b;
        b.u16(9).u16(100).u16(1).u16(1).u16(1);  // A4, 100 %, first page 1, fit 1 x 1
        b.u16(0x0004);                           // no printer settings stored
        b.u16(600).u16(600).f64(0.5).f64(0.5).u16(1);
        s.record(rtSetup, b);
    }
    s.patch32(indexPos + 4 + 12, std::uint32_t(s.pos()));
    result.relocate.push_back(indexPos + 4 + 12);
    s.record16(rtDefColWidth, 8);
    for (int c = 0; c < int(sheet.widths.size()) && c < Workbook::XlsMaxCols; ++c) {
        if (!sheet.widths[size_t(c)])
            continue;
        Bytes b;
        b.u16(unsigned(c)).u16(unsigned(c));
        b.u16(unsigned(std::min(ColumnWidth256(*sheet.widths[size_t(c)]), 0xFFFF)));
        b.u16(FirstCellXF).u16(0x0002).u16(0);  // default format, width set by the user
        s.record(rtColInfo, b);
    }
    {
        int colMic = 0, colMac = 0;
        if (!rows.empty()) {
            colMic = Workbook::XlsMaxCols;
            for (const RowCells &r : rows) {
                colMic = std::min(colMic, r.firstCol);
                colMac = std::max(colMac, r.lastCol + 1);
            }
        }
        Bytes b;
        b.u32(rows.empty() ? 0 : std::uint32_t(rows.front().row));
        b.u32(rows.empty() ? 0 : std::uint32_t(rows.back().row + 1));
        b.u16(unsigned(colMic)).u16(unsigned(colMac)).u16(0);
        s.record(rtDimensions, b);
    }

    for (size_t blockNo = 0; blockNo < blocks.size(); ++blockNo) {
        const auto [begin, end] = blocks[blockNo];
        const qint64 firstRowPos = s.pos();
        for (size_t i = begin; i < end; ++i) {
            Bytes b;
            b.u16(unsigned(rows[i].row)).u16(unsigned(rows[i].firstCol)).u16(unsigned(rows[i].lastCol + 1));
            b.u16(DefaultRowHeight).u16(0).u16(0).u16(0x0100).u16(FirstCellXF);
            s.record(rtRow, b);
        }
        std::vector<qint64> firstCellPos;
        for (size_t i = begin; i < end; ++i) {
            firstCellPos.push_back(s.pos());
            const auto &cells = sheet.rows[size_t(rows[i].row)];
            for (int c = rows[i].firstCol; c <= rows[i].lastCol; ++c) {
                const Workbook::Cell &cell = cells[size_t(c)];
                if (!cell.used || (cell.text.isEmpty() && cell.format == 0))
                    continue;
                Bytes b;
                b.u16(unsigned(rows[i].row)).u16(unsigned(c)).u16(unsigned(FirstCellXF + cell.format));
                if (cell.text.isEmpty()) {
                    s.record(rtBlank, b);
                } else {
                    b.u32(sst.add(cell.text));
                    s.record(rtLabelSst, b);
                }
            }
        }
        const qint64 dbCellPos = s.pos();
        Bytes b;
        b.u32(std::uint32_t(dbCellPos - firstRowPos));
        // From the end of the first Row record to the first cell, then from
        // each row's first cell to the next row's.
        b.u16(unsigned(firstCellPos[0] - (firstRowPos + 20)));
        for (size_t k = 1; k < firstCellPos.size(); ++k)
            b.u16(unsigned(firstCellPos[k] - firstCellPos[k - 1]));
        s.record(rtDBCell, b);
        s.patch32(indexPos + 4 + 16 + qint64(4 * blockNo), std::uint32_t(dbCellPos));
        result.relocate.push_back(indexPos + 4 + 16 + qint64(4 * blockNo));
    }

    {
        Bytes b;
        // Grid, headers, zeros, automatic grid colour, outline symbols; the
        // active sheet is also selected and shown.
        b.u16(active ? 0x06B6 : 0x00B6);
        b.u16(0).u16(0).u16(IcvWindowText).u16(0).u16(0).u16(0).u16(0).u16(0);
        s.record(rtWindow2, b);
    }
    s.record(rtEof);
    result.bytes = s.bytes();
    return result;
}

} // namespace

const std::array<Rgb, 56> &XlsPalette::defaults()
{
    static const std::array<Rgb, 56> colors = {
        0x000000, 0xFFFFFF, 0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00, 0xFF00FF, 0x00FFFF,
        0x800000, 0x008000, 0x000080, 0x808000, 0x800080, 0x008080, 0xC0C0C0, 0x808080,
        0x9999FF, 0x993366, 0xFFFFCC, 0xCCFFFF, 0x660066, 0xFF8080, 0x0066CC, 0xCCCCFF,
        0x000080, 0xFF00FF, 0xFFFF00, 0x00FFFF, 0x800080, 0x800000, 0x008080, 0x0000FF,
        0x00CCFF, 0xCCFFFF, 0xCCFFCC, 0xFFFF99, 0x99CCFF, 0xFF99CC, 0xCC99FF, 0xFFCC99,
        0x3366FF, 0x33CCCC, 0x99CC00, 0xFFCC00, 0xFF9900, 0xFF6600, 0x666699, 0x969696,
        0x003366, 0x339966, 0x003300, 0x333300, 0x993300, 0x993366, 0x333399, 0x333333,
    };
    return colors;
}

XlsPalette::XlsPalette() : FColors(defaults()) {}

int XlsPalette::indexFor(Rgb color)
{
    color &= 0xFFFFFF;
    for (int i = 0; i < 56; ++i) {
        if (FColors[size_t(i)] == color) {
            FUsed[size_t(i)] = true;
            return 8 + i;
        }
    }
    while (FNextFree >= 0 && FUsed[size_t(FNextFree)])
        --FNextFree;
    if (FNextFree >= 0) {
        const int i = FNextFree--;
        FColors[size_t(i)] = color;
        FUsed[size_t(i)] = true;
        return 8 + i;
    }
    auto distance = [color](Rgb c) {
        const int dr = int((c >> 16) & 0xFF) - int((color >> 16) & 0xFF);
        const int dg = int((c >> 8) & 0xFF) - int((color >> 8) & 0xFF);
        const int db = int(c & 0xFF) - int(color & 0xFF);
        return dr * dr + dg * dg + db * db;
    };
    int best = 0;
    for (int i = 1; i < 56; ++i) {
        if (distance(FColors[size_t(i)]) < distance(FColors[size_t(best)]))
            best = i;
    }
    return 8 + best;
}

QByteArray BuildXlsWorkbookStream(const Workbook &book)
{
    const Styles styles(book);
    Stream g;
    bof(g, 0x0005);
    g.record16(rtInterfaceHdr, 0x04B0);
    g.record16(rtMms, 0);
    g.record(rtInterfaceEnd);
    {
        Bytes b;
        appendString(b, QStringLiteral("Korvelind"), false);
        b.data.append(QByteArray(112 - b.data.size(), ' '));
        g.record(rtWriteAccess, b);
    }
    g.record16(rtCodePage, 0x04B0);  // UTF-16
    g.record16(rtDSF, 0);
    {
        Bytes b;
        for (int i = 0; i < book.sheetCount(); ++i)
            b.u16(unsigned(i + 1));
        g.record(rtRRTabId, b);
    }
    g.record16(rtWinProtect, 0);
    g.record16(rtProtect, 0);
    g.record16(rtPassword, 0);
    g.record16(rtProt4Rev, 0);
    g.record16(rtProt4RevPass, 0);
    {
        Bytes b;
        b.u16(360).u16(270).u16(14940).u16(9150);
        b.u16(0x0038);  // scroll bars and sheet tabs shown
        b.u16(unsigned(book.activeSheet())).u16(0).u16(1).u16(600);
        g.record(rtWindow1, b);
    }
    g.record16(rtBackup, 0);
    g.record16(rtHideObj, 0);
    g.record16(rtDate1904, 0);
    g.record16(rtCalcPrecision, 1);
    g.record16(rtRefreshAll, 0);
    g.record16(rtBookBool, 0);

    for (int i = 0; i < 4; ++i)
        g.record(rtFont, fontRecord(false, IcvAutoFont));
    for (const auto &[bold, color] : styles.fonts)
        g.record(rtFont, fontRecord(bold, color));

    // The built-in currency formats, as a Dutch installation stores them.
    static const std::pair<unsigned, const char16_t *> formats[] = {
        {5, u"\"\u20AC\" #,##0;\"\u20AC\" -#,##0"},
        {6, u"\"\u20AC\" #,##0;[Red]\"\u20AC\" -#,##0"},
        {7, u"\"\u20AC\" #,##0.00;\"\u20AC\" -#,##0.00"},
        {8, u"\"\u20AC\" #,##0.00;[Red]\"\u20AC\" -#,##0.00"},
        {42, u"_ \"\u20AC\" * #,##0_ ;_ \"\u20AC\" * -#,##0_ ;_ \"\u20AC\" * \"-\"_ ;_ @_ "},
        {41, u"_ * #,##0_ ;_ * -#,##0_ ;_ * \"-\"_ ;_ @_ "},
        {44, u"_ \"\u20AC\" * #,##0.00_ ;_ \"\u20AC\" * -#,##0.00_ ;_ \"\u20AC\" * \"-\"??_ ;_ @_ "},
        {43, u"_ * #,##0.00_ ;_ * -#,##0.00_ ;_ * \"-\"??_ ;_ @_ "},
    };
    for (const auto &[ifmt, code] : formats) {
        Bytes b;
        b.u16(ifmt);
        appendString(b, QString::fromUtf16(code), false);
        g.record(rtFormat, b);
    }

    // Style XFs 0-14 (0 is Normal), then the cell XFs: 15 is format 0.
    g.record(rtXF, styleXF(0, 0x00));
    static const std::uint16_t styleFonts[14] = {1, 1, 2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (const std::uint16_t font : styleFonts)
        g.record(rtXF, styleXF(font, 0xF4));
    for (const QByteArray &xf : styles.formatXF)
        g.record(rtXF, xf);
    {
        Bytes b;
        b.u16(0x8000).u8(0).u8(0xFF);  // built-in style Normal on XF 0
        g.record(rtStyle, b);
    }
    if (!styles.palette.isDefault()) {
        Bytes b;
        b.u16(56);
        for (const Rgb c : styles.palette.colors())
            b.u8(c >> 16).u8(c >> 8).u8(c).u8(0);
        g.record(rtPalette, b);
    }
    g.record16(rtUsesELFs, 0);

    std::vector<qint64> boundSheetPos;
    for (int i = 0; i < book.sheetCount(); ++i) {
        boundSheetPos.push_back(g.pos());
        Bytes b;
        b.u32(0).u8(0).u8(0);  // position (patched below), visible, worksheet
        appendString(b, book.sheetName(i), true);
        g.record(rtBoundSheet8, b);
    }
    {
        Bytes b;
        b.u16(31).u16(31);  // the Netherlands
        g.record(rtCountry, b);
    }

    // The sheets are built first: their cells fill the string table, which
    // belongs to the globals and so fixes where the sheets start.
    SharedStrings sst;
    std::vector<SheetStream> sheets;
    for (int i = 0; i < book.sheetCount(); ++i)
        sheets.push_back(sheetStream(book, i, sst, i == book.activeSheet()));
    sst.write(g);
    g.record(rtEof);

    QByteArray out = g.bytes();
    qint64 pos = out.size();
    for (int i = 0; i < book.sheetCount(); ++i) {
        SheetStream &sheet = sheets[size_t(i)];
        sheet.moveTo(pos);
        const qint64 at = boundSheetPos[size_t(i)];
        for (int k = 0; k < 4; ++k)
            out[at + 4 + k] = char((std::uint32_t(pos) >> (8 * k)) & 0xFF);
        out.append(sheet.bytes);
        pos += sheet.bytes.size();
    }
    return out;
}

QByteArray BuildXlsFile(const Workbook &book)
{
    return BuildCompoundFile({CompoundStream{QStringLiteral("Workbook"), BuildXlsWorkbookStream(book)}});
}

void WriteXlsFile(const Workbook &book, const QString &fileName)
{
    const QByteArray bytes = BuildXlsFile(book);
    AtomicFile file(fileName);
    if (!file.open() || !file.write(bytes.constData(), size_t(bytes.size())) || !file.commit())
        throw EFileError(QStringLiteral("Het bestand \"%1\" kan niet worden geschreven: %2.")
                             .arg(fileName, file.errorReason()));
}
