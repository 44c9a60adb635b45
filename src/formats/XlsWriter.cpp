#include "XlsWriter.h"

#include "common/AtomicFile.h"
#include "common/Errors.h"
#include "formats/CompoundFile.h"
#include "formats/TextWidths.h"
#include "formats/WorkbookWriter.h"

#include <QHash>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <memory>
#include <optional>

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
    rtProt4RevPass = 0x01BC, rtDimensions = 0x0200, rtBlank = 0x0201, rtNumber = 0x0203, rtRow = 0x0208, rtIndex = 0x020B,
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
    Bytes &u16(unsigned v)
    {
        const char b[2] = {char(v & 0xFF), char((v >> 8) & 0xFF)};
        data.append(b, 2);
        return *this;
    }
    Bytes &u32(std::uint32_t v)
    {
        const char b[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char((v >> 24) & 0xFF)};
        data.append(b, 4);
        return *this;
    }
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
    std::vector<QString> numberFormats;                 // custom number formats, from index 164

    // The index of a number format: the built-in ones by their number, the
    // others in Format records of their own.
    std::uint16_t numberFormatIndex(const QString &code)
    {
        if (code.isEmpty())
            return 0;
        if (code == u"0")
            return 1;
        if (code == u"0.00")
            return 2;
        auto it = std::find(numberFormats.begin(), numberFormats.end(), code);
        if (it == numberFormats.end())
            it = numberFormats.insert(numberFormats.end(), code);
        return std::uint16_t(FirstCustomFormat + (it - numberFormats.begin()));
    }
    static constexpr unsigned FirstCustomFormat = 164;

    explicit Styles(const std::vector<CellFormat> &formats)
    {
        if (int(formats.size()) - 1 + FirstCellXF + 1 > MaxXF)
            throw EFileError(QStringLiteral("De werkmap heeft te veel verschillende celopmaken voor het "
                                            "Excel 97-2003-formaat."));
        for (const CellFormat &f : formats) {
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
            const std::uint16_t numberFormat = numberFormatIndex(f.numberFormat);
            Bytes xf;
            xf.u16(font).u16(numberFormat);      // font, number format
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

// What a worksheet's records before and after its cells need to know: the
// rows that hold cells, the positions of the DBCell records of its row
// blocks (counted from the first row block) and the column widths.
struct SheetInfo
{
    QString name;
    qint64 start = 0;            // where its row blocks begin in the cell file
    qint64 size = 0;             // their length
    std::vector<std::uint32_t> dbCells;
    int firstRow = 0, lastRow = -1;  // rows with cells; none: 0 and -1
    int colMic = 0, colMac = 0;
    std::vector<std::optional<double>> widths;
};

// The records of a worksheet before its row blocks, for a worksheet that
// begins at stream position base.
QByteArray sheetHeader(const SheetInfo &info, qint64 base)
{
    Stream s;
    bof(s, 0x0010);
    const qint64 indexPos = s.pos();
    {
        Bytes b;
        b.u32(0);
        b.u32(std::uint32_t(info.firstRow));
        b.u32(std::uint32_t(info.lastRow + 1));
        b.u32(0);  // DefColWidth position, patched below
        b.zeros(int(4 * info.dbCells.size()));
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
    s.patch32(indexPos + 4 + 12, std::uint32_t(base + s.pos()));
    s.record16(rtDefColWidth, 8);
    for (int c = 0; c < int(info.widths.size()) && c < Workbook::XlsMaxCols; ++c) {
        if (!info.widths[size_t(c)])
            continue;
        Bytes b;
        b.u16(unsigned(c)).u16(unsigned(c));
        b.u16(unsigned(std::min(ColumnWidth256(*info.widths[size_t(c)]), 0xFFFF)));
        b.u16(FirstCellXF).u16(0x0002).u16(0);  // default format, width set by the user
        s.record(rtColInfo, b);
    }
    {
        Bytes b;
        b.u32(std::uint32_t(info.firstRow));
        b.u32(std::uint32_t(info.lastRow + 1));
        b.u16(unsigned(info.colMic)).u16(unsigned(info.colMac)).u16(0);
        s.record(rtDimensions, b);
    }

    // The Index record points at the DBCell records, which follow this header.
    const qint64 blocksAt = base + s.pos();
    for (size_t k = 0; k < info.dbCells.size(); ++k)
        s.patch32(indexPos + 4 + 16 + qint64(4 * k), std::uint32_t(blocksAt + info.dbCells[k]));
    return s.bytes();
}

// The records of a worksheet after its row blocks.
QByteArray sheetTail(bool active)
{
    Stream s;
    {
        Bytes b;
        // Grid, headers, zeros, automatic grid colour, outline symbols; the
        // active sheet is also selected and shown.
        b.u16(active ? 0x06B6 : 0x00B6);
        b.u16(0).u16(0).u16(IcvWindowText).u16(0).u16(0).u16(0).u16(0).u16(0);
        s.record(rtWindow2, b);
    }
    s.record(rtEof);
    return s.bytes();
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

namespace {

// The workbook globals: everything before the first worksheet, the shared
// string table at its end. boundSheetPos receives where each sheet's
// BoundSheet8 record starts; its position field is patched by the caller.
QByteArray globalsStream(const Styles &styles, const std::vector<SheetInfo> &sheets, int activeSheet,
                         const SharedStrings &sst, std::vector<qint64> &boundSheetPos)
{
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
        for (int i = 0; i < int(sheets.size()); ++i)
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
        b.u16(unsigned(activeSheet)).u16(0).u16(1).u16(600);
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
    for (size_t i = 0; i < styles.numberFormats.size(); ++i) {
        Bytes b;
        b.u16(unsigned(Styles::FirstCustomFormat + i));
        appendString(b, styles.numberFormats[i], false);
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

    boundSheetPos.clear();
    for (int i = 0; i < int(sheets.size()); ++i) {
        boundSheetPos.push_back(g.pos());
        Bytes b;
        b.u32(0).u8(0).u8(0);  // position (patched below), visible, worksheet
        appendString(b, sheets[size_t(i)].name, true);
        g.record(rtBoundSheet8, b);
    }
    {
        Bytes b;
        b.u16(31).u16(31);  // the Netherlands
        g.record(rtCountry, b);
    }

    sst.write(g);
    g.record(rtEof);
    return g.bytes();
}

// Writes the worksheets' row blocks to a temporary file as the cells come
// (one block of at most 32 rows in memory), and at the end the workbook
// stream: the globals with the shared-string table, then each worksheet's
// header, its row blocks copied from the temporary file and its tail, all
// inside the compound file.
class XlsBackend : public WorkbookBackend
{
public:
    explicit XlsBackend(const QString &fileName) : FFileName(fileName), FOut(fileName)
    {
        if (!FOut.open())
            throw fail(FOut.errorReason());
        errno = 0;
        if (!FCells.open())
            throw tempWriteFailure();
        FFormats.push_back(CellFormat{});
    }

    void addFormat(int index, const CellFormat &format) override
    {
        Q_ASSERT(index == int(FFormats.size()));
        FFormats.push_back(format);
        if (int(FFormats.size()) - 1 + FirstCellXF + 1 > MaxXF)
            throw EFileError(QStringLiteral("De werkmap heeft te veel verschillende celopmaken voor het "
                                            "Excel 97-2003-formaat."));
    }

    void beginSheet(const QString &name) override
    {
        SheetInfo info;
        info.name = name;
        info.start = FCellBytes;
        FSheets.push_back(std::move(info));
        FColsSeen = false;
    }

    void number(int row, int col, double value, int format) override
    {
        PendingRow &pending = pendingRow(row, col);
        // Number: row, column, XF and the IEEE 754 value.
        pending.cells.u16(rtNumber).u16(14);
        pending.cells.u16(unsigned(row)).u16(unsigned(col)).u16(unsigned(FirstCellXF + format)).f64(value);
    }

    void cell(int row, int col, const QString &text, int format) override
    {
        PendingRow &pending = pendingRow(row, col);
        // Blank (6 bytes: row, column, XF) or LabelSst (the same and the
        // string's index).
        if (text.isEmpty())
            pending.cells.u16(rtBlank).u16(6);
        else
            pending.cells.u16(rtLabelSst).u16(10);
        pending.cells.u16(unsigned(row)).u16(unsigned(col)).u16(unsigned(FirstCellXF + format));
        if (!text.isEmpty())
            pending.cells.u32(FSst.add(text));
    }

    void endSheet(const std::vector<std::optional<double>> &widths) override
    {
        flushBlock();
        SheetInfo &sheet = FSheets.back();
        sheet.size = FCellBytes - sheet.start;
        sheet.widths = widths;
    }

    void finish(int activeSheet) override
    {
        errno = 0;
        if (!FCells.flush())
            throw tempWriteFailure();
        const Styles styles(FFormats);
        std::vector<qint64> boundSheetPos;
        QByteArray globals = globalsStream(styles, FSheets, activeSheet, FSst, boundSheetPos);

        // Where each sheet begins follows from the sizes of the globals and
        // of the sheets before it.
        std::vector<QByteArray> headers, tails;
        qint64 pos = globals.size();
        for (size_t i = 0; i < FSheets.size(); ++i) {
            const SheetInfo &sheet = FSheets[i];
            for (int k = 0; k < 4; ++k)
                globals[boundSheetPos[i] + 4 + k] = char((std::uint32_t(pos) >> (8 * k)) & 0xFF);
            headers.push_back(sheetHeader(sheet, pos));
            tails.push_back(sheetTail(int(i) == activeSheet));
            pos += headers.back().size() + sheet.size + tails.back().size();
        }
        const auto streamSize = std::uint64_t(pos);
        const QString streamName = QStringLiteral("Workbook");

        if (streamSize < 4096) {
            // A stream this small lives in the mini stream.
            QByteArray stream = globals;
            for (size_t i = 0; i < FSheets.size(); ++i) {
                stream += headers[i];
                FCells.seek(FSheets[i].start);
                stream += FCells.read(FSheets[i].size);
                stream += tails[i];
            }
            if (stream.size() != qint64(streamSize))
                throw fail(QStringLiteral("de tijdelijke bestanden kunnen niet worden gelezen"));
            put(BuildCompoundFile({CompoundStream{streamName, stream}}));
        } else {
            const CompoundFrame frame = SingleStreamFrame(streamName, streamSize);
            put(frame.head);
            put(globals);
            for (size_t i = 0; i < FSheets.size(); ++i) {
                put(headers[i]);
                copyCells(FSheets[i].start, FSheets[i].size);
                put(tails[i]);
            }
            put(frame.tail);
        }
        if (!FOut.commit())
            throw fail(FOut.errorReason());
    }

private:
    // The system's reason when there is one (a full disk, say), in Dutch.
    EFileError tempWriteFailure() const
    {
        return fail(QStringLiteral("de tijdelijke bestanden kunnen niet worden geschreven (%1)")
                        .arg(errno != 0 ? FileErrorReason(errno) : FCells.errorString()));
    }

    struct PendingRow
    {
        int row;
        int firstCol;
        int lastCol;
        Bytes cells;
    };

    // The row of the block being gathered that takes a cell (row, col).
    PendingRow &pendingRow(int row, int col)
    {
        SheetInfo &sheet = FSheets.back();
        if (row >= Workbook::XlsMaxRows || col >= Workbook::XlsMaxCols)
            throw EFileError(QStringLiteral("Het werkblad \"%1\" is te groot voor het Excel 97-2003-formaat "
                                            "(ten hoogste 65.536 rijen en 256 kolommen); kies .xlsx.")
                                 .arg(sheet.name));
        if (!FBlock.empty() && FBlock.front().row / 32 != row / 32)
            flushBlock();
        if (FBlock.empty() || FBlock.back().row != row) {
            FBlock.push_back(PendingRow{row, col, col, {}});
            FBlock.back().cells.data.reserve(256); // a row of a few cells, without growing
        }
        PendingRow &pending = FBlock.back();
        pending.lastCol = col;
        return pending;
    }

    EFileError fail(const QString &reason) const
    {
        return EFileError(QStringLiteral("Het bestand \"%1\" kan niet worden geschreven: %2.").arg(FFileName, reason));
    }

    void put(const QByteArray &bytes)
    {
        if (!FOut.write(bytes.constData(), size_t(bytes.size())))
            throw fail(FOut.errorReason());
    }

    void copyCells(qint64 start, qint64 size)
    {
        if (!FCells.seek(start))
            throw fail(QStringLiteral("de tijdelijke bestanden kunnen niet worden gelezen"));
        QByteArray chunk;
        while (size > 0) {
            chunk = FCells.read(std::min<qint64>(size, 1 << 16));
            if (chunk.isEmpty())
                throw fail(QStringLiteral("de tijdelijke bestanden kunnen niet worden gelezen"));
            put(chunk);
            size -= chunk.size();
        }
    }

    // Writes the rows gathered for one block of 32: their Row records, their
    // cells and the DBCell record that points back at them.
    void flushBlock()
    {
        if (FBlock.empty())
            return;
        SheetInfo &sheet = FSheets.back();
        const qint64 origin = FCellBytes - sheet.start;  // the block's position among the sheet's blocks
        Bytes out;
        for (const PendingRow &r : FBlock) {
            Bytes b;
            b.u16(unsigned(r.row)).u16(unsigned(r.firstCol)).u16(unsigned(r.lastCol + 1));
            b.u16(DefaultRowHeight).u16(0).u16(0).u16(0x0100).u16(FirstCellXF);
            out.u16(rtRow).u16(unsigned(b.data.size())).raw(b.data);
        }
        std::vector<qint64> firstCellPos;
        for (const PendingRow &r : FBlock) {
            firstCellPos.push_back(out.data.size());
            out.raw(r.cells.data);
        }
        const qint64 dbCellPos = out.data.size();
        Bytes b;
        b.u32(std::uint32_t(dbCellPos));
        // From the end of the first Row record to the first cell, then from
        // each row's first cell to the next row's.
        b.u16(unsigned(firstCellPos[0] - 20));
        for (size_t k = 1; k < firstCellPos.size(); ++k)
            b.u16(unsigned(firstCellPos[k] - firstCellPos[k - 1]));
        if (b.data.size() > MaxRecordData)
            throw EAssertionFailed::at(QStringLiteral("BIFF-record te lang"), __FILE__, __LINE__);
        out.u16(rtDBCell).u16(unsigned(b.data.size())).raw(b.data);
        sheet.dbCells.push_back(std::uint32_t(origin + dbCellPos));

        if (sheet.lastRow < 0)
            sheet.firstRow = FBlock.front().row;
        sheet.lastRow = FBlock.back().row;
        for (const PendingRow &r : FBlock) {
            sheet.colMic = FColsSeen ? std::min(sheet.colMic, r.firstCol) : r.firstCol;
            sheet.colMac = std::max(sheet.colMac, r.lastCol + 1);
            FColsSeen = true;
        }
        errno = 0;
        if (FCells.write(out.data) != out.data.size())
            throw tempWriteFailure();
        FCellBytes += out.data.size();
        FBlock.clear();
    }

    QString FFileName;
    AtomicFile FOut;
    QTemporaryFile FCells;
    qint64 FCellBytes = 0;
    std::vector<CellFormat> FFormats;
    SharedStrings FSst;
    std::vector<SheetInfo> FSheets;
    std::vector<PendingRow> FBlock;
    bool FColsSeen = false;
};

} // namespace

std::unique_ptr<WorkbookBackend> MakeXlsBackend(const QString &fileName)
{
    return std::make_unique<XlsBackend>(fileName);
}
