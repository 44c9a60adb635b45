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

// Every failure of the workbook is reported under the export's heading.
template <typename Step> void TmodExportXls::guarded(Step step)
{
    try {
        step();
    } catch (const Exception &e) {
        Excel.reset();
        throw EFileError(QStringLiteral("Fout opgetreden tijdens export naar Excelbestand.") + QLatin1Char('\n') +
                         e.message());
    }
}

void TmodExportXls::Begin(const QString &aFilename)
{
    Excel.reset();
    guarded([&] { Excel = std::make_unique<WorkbookWriter>(aFilename); });
}

void TmodExportXls::BeginSheet(const QString &name)
{
    guarded([&] {
        if (!Excel)
            throw EAssertionFailed::at(QStringLiteral("De werkmap is niet begonnen"), __FILE__, __LINE__);
        Excel->beginSheet(name);
        Excel->fitColumns(0, 4, WidthFactor);
        FRow = 0;
    });
}

void TmodExportXls::AddRow(const std::vector<AbioticCell> &row)
{
    guarded([&] {
        if (!Excel)
            throw EAssertionFailed::at(QStringLiteral("De werkmap is niet begonnen"), __FILE__, __LINE__);
        for (int c = 0; c < int(row.size()); ++c) {
            const AbioticCell &cell = row[std::size_t(c)];
            CellFormat format = AbioticCellFormat(cell.look);
            std::optional<ShownNumber> number;
            if (cell.getal) {
                const QPair<QString, int> sleutel(cell.text, cell.decimalen);
                auto it = FGetallen.constFind(sleutel);
                if (it == FGetallen.constEnd()) {
                    if (FGetallen.size() >= MaxGetallen) // many different values: no use keeping them all
                        FGetallen.clear();
                    it = FGetallen.insert(sleutel, NumberForText(cell.text, cell.decimalen >= 0
                                                                               ? std::optional<int>(cell.decimalen)
                                                                               : std::nullopt));
                }
                number = *it;
            }
            if (number) {
                format.numberFormat = number->numberFormat;
                Excel->setNumber(FRow, c, number->value, cell.text, Excel->addFormat(format));
            } else {
                Excel->setCell(FRow, c, cell.text, Excel->addFormat(format));
            }
        }
        ++FRow;
    });
}

void TmodExportXls::Finish()
{
    guarded([&] {
        if (!Excel)
            throw EAssertionFailed::at(QStringLiteral("De werkmap is niet begonnen"), __FILE__, __LINE__);
        Excel->setActiveSheet(0);
        Excel->finish();
    });
    Excel.reset();
}

void TmodExportXls::Export(const QString &aFilename, const std::vector<AbioticSheet> &sheets)
{
    Begin(aFilename);
    for (const AbioticSheet &sheet : sheets) {
        BeginSheet(sheet.name);
        for (const std::vector<AbioticCell> &row : sheet.rows)
            AddRow(row);
    }
    Finish();
}
