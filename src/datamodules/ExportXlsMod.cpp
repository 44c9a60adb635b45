#include "ExportXlsMod.h"

#include "common/Errors.h"

CellFormat AbioticCellFormat(const AbioticCellLook &look)
{
    CellFormat f;
    f.bold = look.bold;
    if (look.gecentreerd)
        f.align = HAlign::Center;
    if (look.klasse) {
        f.fontColor = XlsKlasseTekst;
        f.align = HAlign::Center;
    }
    switch (look.fill) {
    case AbioticFill::None:
        break;
    case AbioticFill::Optimaal:
        f.fillColor = XlsOptimaal;
        break;
    case AbioticFill::SuboptimaalLicht:
        f.fillColor = XlsSuboptimaal;
        f.fillTint = XlsSuboptimaalTint;
        break;
    case AbioticFill::Suboptimaal:
        f.fillColor = XlsSuboptimaal;
        break;
    }
    return f;
}

CellFormat AbioticCellFormat(int col, int row, const QString &text)
{
    return AbioticCellFormat(AbioticCellStyle(col, row, text));
}

TmodExportXls::TmodExportXls(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("modExportXls"));
}

TmodExportXls::~TmodExportXls() = default;

void TmodExportXls::Export(const QString &aFilename, const std::vector<AbioticSheet> &sheets)
{
    Excel = std::make_unique<Workbook>(std::max(1, int(sheets.size())));
    Workbook &book = *Excel;
    for (int k = 0; k < int(sheets.size()); ++k) {
        const AbioticSheet &sheet = sheets[std::size_t(k)];
        book.setActiveSheet(k);
        book.setSheetName(k, sheet.name);
        for (int r = 0; r < int(sheet.rows.size()); ++r) {
            const std::vector<AbioticCell> &row = sheet.rows[std::size_t(r)];
            for (int c = 0; c < int(row.size()); ++c) {
                const AbioticCell &cell = row[std::size_t(c)];
                book.setCell(k, r, c, cell.text, book.addFormat(AbioticCellFormat(cell.look)));
            }
        }
        book.autofitColumns(k, 0, 4, WidthFactor);
    }
    book.setActiveSheet(0);
    try {
        book.save(aFilename);
    } catch (const Exception &e) {
        throw EFileError(QStringLiteral("Fout opgetreden tijdens export naar Excelbestand.") + QLatin1Char('\n') +
                         e.message());
    }
}
