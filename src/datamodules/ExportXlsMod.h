#pragma once
// TmodExportXls writes the Excel workbook "Abiotische randvoorwaarden": one
// worksheet per sheet of rows it is given (AbioticSheet, common/ExportFormats.h),
// each cell as text with the format of its look, or, for a value marked as a
// number, as a number whose number format shows the same text. It knows nothing of the
// views; ExportAbiotischeRandvoorwaarden (PlantengemeenschappenExport.h)
// computes the rows from the database.
//
//   TmodExportXls mod;
//   mod.Export(fileName, sheets);   // EFileError with a Dutch message
//
// or, for rows computed one at a time and never held together:
//
//   mod.Begin(fileName);
//   mod.BeginSheet(name);  mod.AddRow(header);  mod.AddRow(row); ...
//   mod.BeginSheet(next);  ...
//   mod.Finish();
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
// left half written; the module freed before Finish() (an error on its way
// out) leaves an existing file as it was.

#include "common/ExportFormats.h"
#include "formats/Workbook.h"
#include "formats/WorkbookWriter.h"

#include <QHash>
#include <QObject>
#include <QPair>
#include <QString>

#include <memory>
#include <optional>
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

    // Writes the sheets to aFilename.
    void Export(const QString &aFilename, const std::vector<AbioticSheet> &sheets);

    // Starts the workbook aFilename.
    void Begin(const QString &aFilename);
    // Starts the next sheet; its columns A to E are fitted to the texts of
    // its rows.
    void BeginSheet(const QString &name);
    // Writes the sheet's next row (the first one is the header row).
    void AddRow(const std::vector<AbioticCell> &row);
    // Ends the last sheet, makes the first sheet the active one and puts the
    // file under its name.
    void Finish();

    static constexpr int SheetCount = 5;
    static constexpr double WidthFactor = 1.2;

private:
    template <typename Step> void guarded(Step step);

    std::unique_ptr<WorkbookWriter> Excel;
    int FRow = 0;
    // The number each number cell's text shows and the workbook's format of
    // the cell, by text, decimals and look: a sheet holds the same few
    // values many times. The formats are those of the workbook begun last.
    struct GetalCel
    {
        std::optional<ShownNumber> number;
        int format = 0;
    };
    QHash<QPair<QString, int>, GetalCel> FGetallen;
    static constexpr qsizetype MaxGetallen = 4096;
};
