#pragma once
// Writes a workbook as its cells come, sheet after sheet and row after row,
// holding no more than the row being written (and, for the Excel 97-2003
// format, the distinct texts of its shared-string table). It writes the same
// files as Workbook::save, which goes through it.
//
//   WorkbookWriter out(fileName);             // EFileError: unknown extension, cannot write
//   const int bold = out.addFormat(header);
//   out.beginSheet("Zuurgraad");
//   out.fitColumns(0, 4, 1.2);               // before the sheet's cells
//   out.setCell(0, 0, " code", bold);        // rows in increasing order,
//   out.setCell(0, 1, " plantengemeenschap", bold);   // columns too within a row
//   ...
//   out.beginSheet("Vochttoestand");         // ends the sheet before
//   ...
//   out.setActiveSheet(0);
//   out.finish();                            // the file appears complete
//
// Nothing appears under the file name until finish() succeeds; a writer
// destroyed before that (an error on its way out) leaves an existing file of
// that name as it was. Errors: EFileError with a Dutch reason for what cannot
// be written or does not fit the format, EAssertionFailed for cells out of
// order or an unknown format.

#include "formats/Workbook.h"

#include <QString>

#include <memory>
#include <optional>
#include <vector>

// What a file format does with the cells the writer hands on. The writer
// checks the order and the limits common to both formats; a backend writes.
class WorkbookBackend
{
public:
    virtual ~WorkbookBackend() = default;
    // Formats arrive in index order, 1 first (0 is the default format).
    virtual void addFormat(int index, const CellFormat &format) = 0;
    virtual void beginSheet(const QString &name) = 0;
    // A cell with text, or a blank cell with a format other than 0.
    virtual void cell(int row, int col, const QString &text, int format) = 0;
    // A cell with a number, shown in the number format of its format.
    virtual void number(int row, int col, double value, int format) = 0;
    virtual void endSheet(const std::vector<std::optional<double>> &widths) = 0;
    // Writes what is left and puts the file under its name.
    virtual void finish(int activeSheet) = 0;
};

class WorkbookWriter
{
public:
    // The format by the extension of fileName (as Workbook::save).
    explicit WorkbookWriter(const QString &fileName);
    WorkbookWriter(const QString &fileName, Workbook::FileFormat format);
    ~WorkbookWriter();
    WorkbookWriter(const WorkbookWriter &) = delete;
    WorkbookWriter &operator=(const WorkbookWriter &) = delete;

    // Adds a format (or finds an equal one) and returns its index.
    int addFormat(const CellFormat &format);
    const CellFormat &format(int index) const;

    // Ends the sheet before (if any) and starts the next one; its name is
    // made valid and unique as Workbook::setSheetName does. Returns its index.
    int beginSheet(const QString &name = QString());
    int sheetCount() const { return int(FNames.size()); }

    // Writes a cell of the current sheet: after every cell of an earlier row,
    // and to the right of the cells of its own row written so far. Text longer
    // than Workbook::MaxTextLength is cut. An empty text with format 0 writes
    // nothing.
    void setCell(int row, int col, const QString &text, int format = 0);

    // Writes a number cell of the current sheet, in the same order as
    // setCell; shownText is what the cell shows, for fitting its column. A
    // value that is not finite is refused (ERangeError).
    void setNumber(int row, int col, double value, const QString &shownText, int format = 0);

    // A width for a column of the current sheet (Workbook::setColumnWidth).
    void setColumnWidth(int col, double width);
    // Fits columns firstCol to lastCol of the current sheet to the widest
    // text written into them from now on, widened by factor
    // (Workbook::autofitColumns); a column without text keeps its width.
    void fitColumns(int firstCol, int lastCol, double factor = 1.0);

    void setActiveSheet(int sheet);

    // Ends the last sheet and completes the file.
    void finish();

private:
    void endSheet();
    void checkNext(int row, int col);
    void fitted(int col, const QString &text, const CellFormat &format);

    QString FFileName;
    std::unique_ptr<WorkbookBackend> FBackend;
    std::vector<CellFormat> FFormats;
    std::vector<QString> FNames;
    bool FInSheet = false;
    bool FFinished = false;
    int FActiveSheet = 0;
    int FLastRow = -1;
    int FLastCol = -1;
    std::vector<std::optional<double>> FWidths;
    int FFitFirst = 0, FFitLast = -1;
    double FFitFactor = 1.0;
    std::vector<double> FWidest; // pixels, per fitted column
};

// The backends (formats/XlsWriter.h, formats/XlsxWriter.h).
std::unique_ptr<WorkbookBackend> MakeXlsBackend(const QString &fileName);
std::unique_ptr<WorkbookBackend> MakeXlsxBackend(const QString &fileName);
