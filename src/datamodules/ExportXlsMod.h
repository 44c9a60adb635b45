#pragma once
// TmodExportXls writes the Excel workbook "Abiotische randvoorwaarden": one
// worksheet per sheet of rows it is given (AbioticSheet, common/ExportFormats.h),
// each cell as text with the format of its look. It knows nothing of the
// views; ExportAbiotischeRandvoorwaarden (PlantengemeenschappenExport.h)
// computes the rows from the database.
//
//   TmodExportXls mod;
//   mod.Export(fileName, sheets);   // EFileError with a Dutch message
//
// The workbook: the sheets in the order given, cell (column c, row r) of a
// sheet in worksheet row r + 1, column c + 1; the header row bold; from row 2
// the class cells (column C on) light grey and centred; fills for "2"
// (FF8040), "1" and "1x" (FFB591 lightened by tint 0.5, stored as the colour
// FFDAC8 in both formats), other two-character texts (FFB591); columns A to E
// fitted to their texts and widened by 1.2; the first sheet active. ".xls"
// gives the Excel 97-2003 format, ".xlsx" the Office Open XML format. When the
// file cannot be saved, EFileError "Fout opgetreden tijdens export naar
// Excelbestand." with the reason on the next line; no file of that name is
// left half written.

#include "common/ExportFormats.h"
#include "formats/Workbook.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

// The cell format of a look.
CellFormat AbioticCellFormat(const AbioticCellLook &look);
// The cell format of grid cell (col, row) holding text.
CellFormat AbioticCellFormat(int col, int row, const QString &text);

class TmodExportXls : public QObject
{
    Q_OBJECT
public:
    explicit TmodExportXls(QObject *parent = nullptr);
    ~TmodExportXls() override;

    // Builds the workbook from the sheets and writes it to aFilename.
    void Export(const QString &aFilename, const std::vector<AbioticSheet> &sheets);

    // The workbook of the last export (for inspection).
    const Workbook *workbook() const { return Excel.get(); }

    static constexpr int SheetCount = 5;
    static constexpr double WidthFactor = 1.2;

private:
    std::unique_ptr<Workbook> Excel;
};
