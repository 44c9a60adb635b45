/*
 * Writes sheets of styled cells to an Excel workbook, one row at a time. Begin creates the writer,
 * BeginSheet starts a sheet at row 0, each AddRow fills the next row, and Finish completes the
 * file; Export runs that whole order for sheets already in memory. The steps that touch the
 * workbook run inside guarded, which drops the writer on an error, so that later steps fail until
 * Begin is called again.
 */
#include "ExportXlsMod.h"

#include "common/Errors.h"

CellFormat AbioticCellFormat(const AbioticCellLook &look)
{
    CellFormat f;
    f.bold = look.bold;
    if (look.gecentreerd)
        f.align = HAlign::Center;
    // Comes after the test for gecentreerd because a class cell is centred whether or not that
    // flag is set.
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
    // The light variant shares its colour with Suboptimaal and differs only by the tint.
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
    // The cached format numbers come from addFormat of the previous workbook and mean nothing in a
    // new one.
    FGetallen.clear();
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
            if (!cell.getal) {
                Excel->setCell(FRow, c, cell.text, Excel->addFormat(AbioticCellFormat(cell.look)));
                continue;
            }
            const AbioticCellLook &look = cell.look;
            // Packs the look into bits: bold and centred give 1 + 4 = 5, with the fill from bit 3
            // up. The key adds the decimals above that, so 2 decimals with those bits and a fill
            // of value 0 give 3 * 256 + 5 = 773; the + 1 turns -1 decimals into 0.
            const int opmaak = (look.bold ? 1 : 0) | (look.klasse ? 2 : 0) | (look.gecentreerd ? 4 : 0)
                               | (int(look.fill) << 3);
            const QPair<QString, int> sleutel(cell.text, (cell.decimalen + 1) * 256 + opmaak);
            auto it = FGetallen.constFind(sleutel);
            if (it == FGetallen.constEnd()) {
                if (FGetallen.size() >= MaxGetallen) // many different values: no use keeping them all
                    FGetallen.clear();
                GetalCel getal;
                // A negative decimalen means that no number of decimals is imposed. Text that
                // yields no number is cached as well, and is written as a text cell.
                getal.number = NumberForText(cell.text, cell.decimalen >= 0 ? std::optional<int>(cell.decimalen)
                                                                            : std::nullopt);
                CellFormat format = AbioticCellFormat(look);
                // The number format has to be in place before addFormat, which turns the whole
                // format into the number that the cells use.
                if (getal.number)
                    format.numberFormat = getal.number->numberFormat;
                getal.format = Excel->addFormat(format);
                it = FGetallen.insert(sleutel, getal);
            }
            if (it->number)
                Excel->setNumber(FRow, c, it->number->value, cell.text, it->format);
            else
                Excel->setCell(FRow, c, cell.text, it->format);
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
    // Releases the finished workbook, so a further AddRow raises an error instead of writing to
    // it.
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
