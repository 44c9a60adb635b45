#pragma once
// TmodExportXls writes the Excel workbook "Abiotische randvoorwaarden" of the
// plant-community view: one worksheet per qualitative factor, each a copy of
// the view's overview grid for that factor, the ratings shown as fills.
//
// The module does not read the databases. It drives the view's factor tabs
// (a QTabBar whose currentChanged handler refills the grid for the chosen
// factor before it returns) and copies the grid cell by cell:
//
//   TmodExportXls mod;
//   mod.Export(fileName, GridOverzicht, TabControlParameters);
//
// The workbook: five worksheets named after the first five tabs, grid cell
// (column c, row r) in worksheet row r + 1, column c + 1 as text; the header
// row bold; from row 2 the class cells (column C on) light grey and centred;
// fills for "2" (FF8040), "1" and "1x" (FFB591 lightened by tint 0.5, stored
// as the colour FFDAC8 in both formats), other two-character texts (FFB591);
// columns A to E fitted to their texts and widened by 1.2; the first sheet
// active. ".xls" gives the Excel 97-2003 format, ".xlsx" the Office Open XML
// format. When the file cannot be saved the message "Fout opgetreden tijdens
// export naar Excelbestand." with the reason on the next line is shown. After
// the copy (saved or not) the tab bar is back on tab 0; an error while the
// grid is copied reaches the caller with the tabs where it stopped.

#include <QObject>
#include <QString>

#include <memory>

class QTabBar;
class StringGrid;
class Workbook;

class TmodExportXls : public QObject
{
    Q_OBJECT
public:
    explicit TmodExportXls(QObject *parent = nullptr);
    ~TmodExportXls() override;

    // Writes the workbook to aFilename; reports a failure to save itself.
    // The tab bar must have at least five tabs.
    void Export(const QString &aFilename, StringGrid *aGrid, QTabBar *aTabControl);

    // The workbook of the last export (for inspection).
    const Workbook *workbook() const { return Excel.get(); }

    static constexpr int SheetCount = 5;
    static constexpr double WidthFactor = 1.2;

private:
    void DataModuleCreate();
    void DataModuleDestroy();

    std::unique_ptr<Workbook> Excel;
};
