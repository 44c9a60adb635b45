#pragma once
// A small workbook model for the Excel exports: named worksheets of text
// cells with a cell format each (bold, horizontal alignment, font colour,
// solid fill with an optional tint), column widths and the active sheet. It is
// written as an Excel 97-2003 workbook (.xls, our own BIFF8 writer) or as an
// Office Open XML workbook (.xlsx, libxlsxwriter), chosen by the extension.
//
// Rows and columns are counted from 0: row 0 is worksheet row 1, column 0 is
// column A. A cell holds text, which stays text in the file (digits and
// leading blanks included), or a number with the number format of its cell
// format (setNumber), which a spreadsheet can compute with. The default format (index 0) is the default
// style of the Excel 97-2003 generation: Arial 10 pt, regular, general
// alignment, automatic colour, no fill.
//
//   Workbook book(5);
//   book.setSheetName(0, "Zuurgraad");
//   CellFormat header; header.bold = true;
//   book.setCell(0, 0, 0, " type", book.addFormat(header));
//   book.autofitColumns(0, 0, 4, 1.2);
//   book.setActiveSheet(0);
//   book.save("/pad/naar/bestand.xlsx");   // EFileError with a Dutch message

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// An RGB colour 0xRRGGBB.
using Rgb = std::uint32_t;

enum class HAlign : std::uint8_t { General, Left, Center, Right };

struct CellFormat
{
    bool bold = false;
    HAlign align = HAlign::General;
    std::optional<Rgb> fontColor;  // none: automatic (black)
    std::optional<Rgb> fillColor;  // none: no fill; otherwise a solid fill
    double fillTint = 0.0;         // -1 darkens to black, 0 keeps, 1 lightens to white
    QString numberFormat;          // of a number cell: empty is General, else a code such as "0.00"

    // The colour the fill shows: fillColor with fillTint applied.
    std::optional<Rgb> shownFill() const;

    bool operator==(const CellFormat &other) const = default;
};

// A number that shows in a spreadsheet exactly as a text: its value and the
// number format that gives that text back ("" General, "0.00", ...).
struct ShownNumber
{
    double value = 0.0;
    QString numberFormat;
};

// The number a text stands for, when a number cell can show that very text:
// a plain decimal ("2", "1.5", "0.40", "-3"), no blanks, no leading zeros, no
// exponent. With fixedDecimals d, a text written with d decimals takes the
// format of d decimals ("0.95" and "1.50" with 2: "0.00"), so that a column
// of such values shares one format. Otherwise its shortest form (at most 11
// characters, what General shows in any column) takes General, and other
// texts with d decimals the fixed format of d decimals. Anything else (codes
// such as "2a", "007", " 2") gives none and stays text.
std::optional<ShownNumber> NumberForText(const QString &text, std::optional<int> fixedDecimals = std::nullopt);

// A colour with a tint applied as spreadsheets do: the luminance in HLS moves
// towards white (tint > 0) or black (tint < 0) by the tint's share.
Rgb ApplyTint(Rgb color, double tint);

// A sheet name that both file formats accept: at most 31 characters, none of
// : \ / ? * [ ], not starting or ending with an apostrophe, not empty
// ("Blad" + number instead).
QString ValidSheetName(const QString &name, int sheetIndex);

// A text as a message quotes it: whole up to 100 characters, else its first
// 97 and "…" (a name of thousands of characters would fill the screen).
QString TextForMessage(const QString &text);

// Whether a cell with this text is cut to Workbook::MaxTextLength.
bool CutInACell(const QString &text);

// The Dutch line that reports a cell text cut to Workbook::MaxTextLength:
// whose it is (a type, a plant community), the column (0 is A) and how many
// characters it had.
QString CutCellReport(const QString &owner, int col, qsizetype length);

class WorkbookWriter;

class Workbook
{
public:
    enum class FileFormat { Xls, Xlsx };

    // The limits of the Excel 97-2003 format; .xlsx holds more.
    static constexpr int XlsMaxRows = 65536;
    static constexpr int XlsMaxCols = 256;
    static constexpr int MaxTextLength = 32767;

    explicit Workbook(int sheetCount = 1);

    int sheetCount() const { return int(FSheets.size()); }
    int addSheet(const QString &name = QString());
    // Sets a sheet's name; it is made valid (ValidSheetName) and unique
    // (case-insensitive) by a suffix " (2)", " (3)", ...
    void setSheetName(int sheet, const QString &name);
    QString sheetName(int sheet) const;

    // Adds a format (or finds an equal one) and returns its index.
    int addFormat(const CellFormat &format);
    const CellFormat &format(int index) const;
    int formatCount() const { return int(FFormats.size()); }

    // Writes text with a format into a cell; text longer than MaxTextLength
    // characters is cut to that length (the limit of both formats).
    void setCell(int sheet, int row, int col, const QString &text, int format = 0);
    // Writes a number into a cell; shownText is what it shows (for fitting
    // the column). The number format is that of format.
    void setNumber(int sheet, int row, int col, double value, const QString &shownText, int format = 0);
    // Gives a cell a format and keeps its text.
    void setCellFormat(int sheet, int row, int col, int format);
    bool hasCell(int sheet, int row, int col) const;
    QString cellText(int sheet, int row, int col) const;
    // The cell's present format: 0 for a cell never written.
    int cellFormat(int sheet, int row, int col) const;
    // One more than the last row (column) that holds a cell.
    int rowCount(int sheet) const;
    int colCount(int sheet) const;

    // Column widths in digit widths as a spreadsheet shows them; a column
    // without a width keeps the default width.
    void setColumnWidth(int sheet, int col, double width);
    std::optional<double> columnWidth(int sheet, int col) const;
    // Fits columns firstCol to lastCol to the widest text they hold (in its
    // cell's font) and widens them by factor. A column without text keeps
    // its width.
    void autofitColumns(int sheet, int firstCol, int lastCol, double factor = 1.0);

    void setActiveSheet(int sheet);
    int activeSheet() const { return FActiveSheet; }

    // The format a file name asks for by its extension (case-insensitive).
    static std::optional<FileFormat> fileFormatFor(const QString &fileName);

    // Writes the workbook. The file appears complete or not at all; an
    // existing file of that name is replaced only when the new one is complete.
    // Raises EFileError with a Dutch reason when the name has another
    // extension, the workbook does not fit the format, or the file cannot be written.
    void save(const QString &fileName) const;
    void save(const QString &fileName, FileFormat format) const;
    // Hands every sheet, cell and width to out and finishes it.
    void write(WorkbookWriter &out) const;

    struct Cell
    {
        QString text;
        int format = 0;
        bool used = false;
        std::optional<double> number;  // a number cell; text is what it shows
    };
    struct Sheet
    {
        QString name;
        std::vector<std::vector<Cell>> rows;
        std::vector<std::optional<double>> widths;
    };
    const Sheet &sheet(int index) const;

private:
    Sheet &sheetRef(int index);
    Cell &cellRef(int sheet, int row, int col);

    std::vector<Sheet> FSheets;
    std::vector<CellFormat> FFormats;
    int FActiveSheet = 0;
};
