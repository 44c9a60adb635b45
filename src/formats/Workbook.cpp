/*
 * Holds a workbook in memory and replays it into a WorkbookWriter when it is saved. Cells refer to
 * shared formats by index, and rows, cells and widths grow on demand, so unused cells fill the
 * gaps. The setters check the format and position before they change anything. The free functions
 * prepare what goes in: numbers that show as their text, tinted colours, valid sheet names and
 * short message texts.
 */
#include "Workbook.h"

#include "common/Errors.h"
#include "formats/TextWidths.h"
#include "formats/WorkbookWriter.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

// One colour channel from the two HLS bounds m1 and m2 and a hue on a circle of length 1. Callers
// shift the hue by a third at most, so a single wrap brings it back to 0 to 1.
double hueToChannel(double m1, double m2, double h)
{
    if (h < 0)
        h += 1;
    if (h > 1)
        h -= 1;
    if (h < 1.0 / 6)
        return m1 + (m2 - m1) * h * 6;
    if (h < 0.5)
        return m2;
    if (h < 2.0 / 3)
        return m1 + (m2 - m1) * (2.0 / 3 - h) * 6;
    return m1;
}

// The first n UTF-16 units of text, one fewer when the cut would split a
// character of two units.
QString leftWhole(const QString &text, int n)
{
    if (n < text.size() && n > 0 && text.at(n - 1).isHighSurrogate() && text.at(n).isLowSurrogate())
        --n;
    return text.left(n);
}

int toByte(double v)
{
    // Rounds to the nearest step, so 0.5 gives 127.5 and then 128; the clamp catches a result just
    // outside 0 to 1.
    return std::clamp(int(std::lround(v * 255.0)), 0, 255);
}

} // namespace

// Checks the spelling by hand, then formats the parsed value again and accepts it only if the same
// text comes back. The candidates run from the column's fixed decimals to General to the text's
// own decimals, and the first match wins.
std::optional<ShownNumber> NumberForText(const QString &text, std::optional<int> fixedDecimals)
{
    // Sign, integer part without leading zeros, optional decimals.
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (i < n && text.at(i) == u'-')
        ++i;
    const qsizetype intStart = i;
    while (i < n && text.at(i) >= u'0' && text.at(i) <= u'9')
        ++i;
    const qsizetype intDigits = i - intStart;
    // "0.5" passes with its single zero; "007" stops here, because a number cell would lose the
    // zeros.
    if (intDigits == 0 || (intDigits > 1 && text.at(intStart) == u'0'))
        return std::nullopt;
    qsizetype decimals = 0;
    if (i < n && text.at(i) == u'.') {
        ++i;
        const qsizetype fracStart = i;
        while (i < n && text.at(i) >= u'0' && text.at(i) <= u'9')
            ++i;
        decimals = i - fracStart;
        if (decimals == 0)
            return std::nullopt;
    }
    // A double carries 15 significant decimal digits faithfully; longer numbers could change.
    // Trailing characters, such as the "a" of "2a", also end up here.
    if (i != n || intDigits + decimals > 15)
        return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    // "-0" and "-0.00" stay text, since their value is zero and the sign would not be reliable in
    // a number cell.
    if (!ok || !std::isfinite(value) || (value == 0 && text.startsWith(u'-')))
        return std::nullopt;
    auto fixed = [](int d) { return d == 0 ? QStringLiteral("0") : QStringLiteral("0.") + QString(d, u'0'); };
    // With 2 decimals, "1.50" matches and takes "0.00". "1.5" does not, as it would print as
    // "1.50", and goes on to General.
    if (fixedDecimals && *fixedDecimals >= 0 && *fixedDecimals <= 15 && QString::number(value, 'f', *fixedDecimals) == text)
        return ShownNumber{value, fixed(*fixedDecimals)};
    if (text.size() <= 11 && QString::number(value, 'g', 15) == text)
        return ShownNumber{value, QString()};
    // "0.40" gets here because General would show "0.4"; its two decimals give the format "0.00".
    // An integer of 12 digits has no decimals to fix and stays text, unless fixedDecimals is 0.
    if (decimals > 0 && QString::number(value, 'f', int(decimals)) == text)
        return ShownNumber{value, fixed(int(decimals))};
    return std::nullopt;
}

// Converts RGB to hue, lightness and saturation, moves the lightness and converts back. Black with
// tint 0.5 goes from l = 0 to 0.5, so every channel becomes 128: 0x808080. Bits above the lowest
// 24 are dropped.
Rgb ApplyTint(Rgb color, double tint)
{
    if (tint == 0 || !std::isfinite(tint))
        return color & 0xFFFFFF;
    tint = std::clamp(tint, -1.0, 1.0);
    const double r = ((color >> 16) & 0xFF) / 255.0;
    const double g = ((color >> 8) & 0xFF) / 255.0;
    const double b = (color & 0xFF) / 255.0;
    const double mx = std::max({r, g, b});
    const double mn = std::min({r, g, b});
    double h = 0, s = 0;
    double l = (mx + mn) / 2;
    // Greys have no hue, and the division by d needs mx and mn to differ. Comparing doubles for
    // equality works here because mx is a copy of one of the channels.
    if (mx != mn) {
        const double d = mx - mn;
        s = l > 0.5 ? d / (2 - mx - mn) : d / (mx + mn);
        if (mx == r)
            h = (g - b) / d + (g < b ? 6 : 0);
        else if (mx == g)
            h = (b - r) / d + 2;
        else
            h = (r - g) / d + 4;
        // The hue was counted in sixths of the circle; hueToChannel expects 0 to 1.
        h /= 6;
    }
    // A negative tint scales l down, so -1 gives 0. A positive one closes that share of the
    // distance to 1: l = 0.4 with tint 0.5 becomes 0.7.
    l = tint < 0 ? l * (1 + tint) : l * (1 - tint) + tint;
    double nr, ng, nb;
    if (s == 0) {
        nr = ng = nb = l;
    } else {
        const double m2 = l <= 0.5 ? l * (1 + s) : l + s - l * s;
        const double m1 = 2 * l - m2;
        nr = hueToChannel(m1, m2, h + 1.0 / 3);
        ng = hueToChannel(m1, m2, h);
        nb = hueToChannel(m1, m2, h - 1.0 / 3);
    }
    return (Rgb(toByte(nr)) << 16) | (Rgb(toByte(ng)) << 8) | Rgb(toByte(nb));
}

std::optional<Rgb> CellFormat::shownFill() const
{
    if (!fillColor)
        return std::nullopt;
    return ApplyTint(*fillColor, fillTint);
}

QString TextForMessage(const QString &text)
{
    constexpr qsizetype Max = 100;
    if (text.size() <= Max)
        return text;
    // Leaves room below the limit for the ellipsis. If unit 97 is the first half of a surrogate
    // pair, it is dropped too, leaving 96.
    qsizetype n = Max - 3;
    if (text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n) + QStringLiteral("\u2026");
}

bool CutInACell(const QString &text)
{
    return text.size() > Workbook::MaxTextLength;
}

QString CutCellReport(const QString &owner, int col, qsizetype length)
{
    // Column letters count in base 26 without a zero, hence the c - 1 in each step. Column 27
    // starts as c = 28: "B", then c = 1 gives "A" in front, so "AB".
    QString letters;
    for (int c = col + 1; c > 0; c = (c - 1) / 26)
        letters.prepend(QChar(u'A' + (c - 1) % 26));
    return QStringLiteral("%1: de tekst in kolom %2 is ingekort van %3 tot %4 tekens, het meeste dat een cel "
                          "van een werkmap bevat")
        .arg(TextForMessage(owner), letters)
        .arg(length)
        .arg(Workbook::MaxTextLength);
}

QString ValidSheetName(const QString &name, int sheetIndex)
{
    QString result;
    for (const QChar c : name) {
        if (c == u':' || c == u'\\' || c == u'/' || c == u'?' || c == u'*' || c == u'[' || c == u']' ||
            c.category() == QChar::Other_Control)
            result.append(u'_');
        else
            result.append(c);
    }
    // Trimming comes after the replacement, so a tab or line break at either end has already
    // become "_" and stays.
    result = result.trimmed();
    while (result.startsWith(u'\''))
        result.remove(0, 1);
    // The cut comes before the closing apostrophes are removed, because it can itself leave an
    // apostrophe at the end.
    result = leftWhole(result, 31);
    while (result.endsWith(u'\''))
        result.chop(1);
    if (result.trimmed().isEmpty())
        result = QStringLiteral("Blad%1").arg(sheetIndex + 1);
    return result;
}

Workbook::Workbook(int sheetCount)
{
    // Index 0 must be the default format: cells start with it and write() skips it. A sheet count
    // below 1 still gives one sheet.
    FFormats.push_back(CellFormat{});
    for (int i = 0; i < std::max(sheetCount, 1); ++i)
        addSheet();
}

int Workbook::addSheet(const QString &name)
{
    // The sheet must exist before it is named, as setSheetName looks it up by index.
    FSheets.emplace_back();
    const int index = int(FSheets.size()) - 1;
    setSheetName(index, name);
    return index;
}

void Workbook::setSheetName(int sheet, const QString &name)
{
    Sheet &s = sheetRef(sheet);
    const QString base = ValidSheetName(name, sheet);
    // Each try starts again from base, so suffixes do not pile up. A second "Data" becomes "Data
    // (2)"; a base of 31 characters is first cut to 27 to make room for " (2)". The sheet's own
    // present name does not count as taken.
    QString candidate = base;
    for (int n = 2;; ++n) {
        bool taken = false;
        for (int i = 0; i < sheetCount(); ++i) {
            if (i != sheet && FSheets[size_t(i)].name.compare(candidate, Qt::CaseInsensitive) == 0)
                taken = true;
        }
        if (!taken)
            break;
        const QString suffix = QStringLiteral(" (%1)").arg(n);
        candidate = leftWhole(base, 31 - suffix.size()) + suffix;
    }
    s.name = candidate;
}

QString Workbook::sheetName(int sheet) const
{
    return this->sheet(sheet).name;
}

int Workbook::addFormat(const CellFormat &format)
{
    // Formats stay distinct by comparing all fields, and an index never changes once given out.
    // write() relies on both.
    const auto it = std::find(FFormats.begin(), FFormats.end(), format);
    if (it != FFormats.end())
        return int(it - FFormats.begin());
    FFormats.push_back(format);
    return int(FFormats.size()) - 1;
}

// The reference points into FFormats, so a later addFormat that grows the vector can invalidate
// it.
const CellFormat &Workbook::format(int index) const
{
    if (index < 0 || index >= formatCount())
        throw EAssertionFailed::at(QStringLiteral("Celopmaak %1 bestaat niet").arg(index), __FILE__, __LINE__);
    return FFormats[size_t(index)];
}

const Workbook::Sheet &Workbook::sheet(int index) const
{
    if (index < 0 || index >= sheetCount())
        throw EAssertionFailed::at(QStringLiteral("Werkblad %1 bestaat niet").arg(index), __FILE__, __LINE__);
    return FSheets[size_t(index)];
}

Workbook::Sheet &Workbook::sheetRef(int index)
{
    // Reuses the range check of the const version. Casting const away is allowed because this
    // object is not const here.
    return const_cast<Sheet &>(static_cast<const Workbook *>(this)->sheet(index));
}

// Finds a cell for writing, lengthening the row list and that one row as far as needed. The cells
// added on the way stay unused. The bounds are 1048576 rows and 16384 columns, not the smaller
// ones of .xls. The reference holds only until the sheet grows again.
Workbook::Cell &Workbook::cellRef(int sheet, int row, int col)
{
    Sheet &s = sheetRef(sheet);
    if (row < 0 || col < 0 || row >= (1 << 20) || col >= (1 << 14))
        throw ERangeError(QStringLiteral("Cel (%1, %2) ligt buiten het werkblad").arg(row).arg(col));
    if (size_t(row) >= s.rows.size())
        s.rows.resize(size_t(row) + 1);
    auto &cells = s.rows[size_t(row)];
    if (size_t(col) >= cells.size())
        cells.resize(size_t(col) + 1);
    return cells[size_t(col)];
}

void Workbook::setCell(int sheet, int row, int col, const QString &text, int format)
{
    // Called only for its check: an unknown format raises before cellRef adds any cells.
    this->format(format);
    Cell &c = cellRef(sheet, row, col);
    c.text = text.size() > MaxTextLength ? leftWhole(text, MaxTextLength) : text;
    // Makes a former number cell a text cell again; otherwise write() would still send the old
    // number.
    c.number.reset();
    c.format = format;
    c.used = true;
}

void Workbook::setNumber(int sheet, int row, int col, double value, const QString &shownText, int format)
{
    this->format(format);
    if (!std::isfinite(value))
        throw ERangeError(QStringLiteral("Cel (%1, %2) krijgt geen getal").arg(row).arg(col));
    Cell &c = cellRef(sheet, row, col);
    c.text = shownText;
    c.number = value;
    c.format = format;
    c.used = true;
}

// Leaves both text and number alone. A cell never written becomes a used blank cell, which then
// counts in rowCount and colCount.
void Workbook::setCellFormat(int sheet, int row, int col, int format)
{
    this->format(format);
    Cell &c = cellRef(sheet, row, col);
    c.format = format;
    c.used = true;
}

// A position outside the stored cells, negative ones included, simply has no cell; only an unknown
// sheet raises. cellText and cellFormat depend on this check before they index.
bool Workbook::hasCell(int sheet, int row, int col) const
{
    const Sheet &s = this->sheet(sheet);
    return row >= 0 && col >= 0 && size_t(row) < s.rows.size() && size_t(col) < s.rows[size_t(row)].size() &&
           s.rows[size_t(row)][size_t(col)].used;
}

QString Workbook::cellText(int sheet, int row, int col) const
{
    return hasCell(sheet, row, col) ? this->sheet(sheet).rows[size_t(row)][size_t(col)].text : QString();
}

int Workbook::cellFormat(int sheet, int row, int col) const
{
    return hasCell(sheet, row, col) ? this->sheet(sheet).rows[size_t(row)][size_t(col)].format : 0;
}

int Workbook::rowCount(int sheet) const
{
    const Sheet &s = this->sheet(sheet);
    for (int r = int(s.rows.size()) - 1; r >= 0; --r) {
        for (const Cell &c : s.rows[size_t(r)]) {
            if (c.used)
                return r + 1;
        }
    }
    return 0;
}

int Workbook::colCount(int sheet) const
{
    const Sheet &s = this->sheet(sheet);
    int count = 0;
    for (const auto &cells : s.rows) {
        // Looks only at columns that could raise the count: once it is 3, a row is searched from
        // its end down to column 3 and no further.
        for (int c = int(cells.size()) - 1; c >= count; --c) {
            if (cells[size_t(c)].used) {
                count = c + 1;
                break;
            }
        }
    }
    return count;
}

void Workbook::setColumnWidth(int sheet, int col, double width)
{
    Sheet &s = sheetRef(sheet);
    if (col < 0 || col >= (1 << 14))
        throw ERangeError(QStringLiteral("Kolom %1 ligt buiten het werkblad").arg(col));
    if (size_t(col) >= s.widths.size())
        s.widths.resize(size_t(col) + 1);
    // A width that is not finite is stored as 0, which is a set width and differs from having
    // none.
    s.widths[size_t(col)] = std::isfinite(width) ? std::clamp(width, 0.0, 255.0) : 0.0;
}

std::optional<double> Workbook::columnWidth(int sheet, int col) const
{
    const Sheet &s = this->sheet(sheet);
    if (col < 0 || size_t(col) >= s.widths.size())
        return std::nullopt;
    return s.widths[size_t(col)];
}

// Measures in pixels, converts the widest text to a column width and then applies factor;
// setColumnWidth limits the result to 255. For number cells the shown text is measured. The row
// loop stays valid because setting a width does not touch the rows.
void Workbook::autofitColumns(int sheet, int firstCol, int lastCol, double factor)
{
    const Sheet &s = this->sheet(sheet);
    for (int col = std::max(firstCol, 0); col <= lastCol; ++col) {
        double widest = 0;
        for (const auto &cells : s.rows) {
            if (size_t(col) >= cells.size())
                continue;
            const Cell &c = cells[size_t(col)];
            if (c.used && !c.text.isEmpty())
                widest = std::max(widest, TextWidthPixels(c.text, format(c.format).bold));
        }
        if (widest > 0)
            setColumnWidth(sheet, col, FittedColumnWidth(widest) * factor);
    }
}

void Workbook::setActiveSheet(int sheet)
{
    // The lookup is made only to raise for a sheet that does not exist.
    this->sheet(sheet);
    FActiveSheet = sheet;
}

std::optional<Workbook::FileFormat> Workbook::fileFormatFor(const QString &fileName)
{
    // Only the part after the last dot counts, so "a.b.XLSX" gives Xlsx.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("xls"))
        return FileFormat::Xls;
    if (suffix == QLatin1String("xlsx"))
        return FileFormat::Xlsx;
    return std::nullopt;
}

void Workbook::save(const QString &fileName) const
{
    WorkbookWriter out(fileName);
    write(out);
}

// The caller's format goes to the writer as it is; the other overload lets the writer derive it
// from the extension.
void Workbook::save(const QString &fileName, FileFormat format) const
{
    WorkbookWriter out(fileName, format);
    write(out);
}

void Workbook::write(WorkbookWriter &out) const
{
    // The writer starts with format 0 too. As the formats here are distinct and arrive in order, a
    // new writer gives them the same indices, and cell.format can be passed on unchanged.
    for (int i = 1; i < formatCount(); ++i)
        out.addFormat(format(i));
    for (const Sheet &s : FSheets) {
        out.beginSheet(s.name);
        // Rows and columns go up, as the writer demands; gaps are left out.
        for (int r = 0; r < int(s.rows.size()); ++r) {
            const auto &cells = s.rows[size_t(r)];
            for (int c = 0; c < int(cells.size()); ++c) {
                const Cell &cell = cells[size_t(c)];
                if (cell.used && cell.number)
                    out.setNumber(r, c, *cell.number, cell.text, cell.format);
                else if (cell.used)
                    out.setCell(r, c, cell.text, cell.format);
            }
        }
        for (int c = 0; c < int(s.widths.size()); ++c) {
            // Tests whether a width is set, not its value, so a width of 0 is passed on as well.
            if (s.widths[size_t(c)])
                out.setColumnWidth(c, *s.widths[size_t(c)]);
        }
    }
    // Has to follow the sheets, because the writer accepts only the index of a sheet already
    // begun.
    out.setActiveSheet(FActiveSheet);
    out.finish();
}
