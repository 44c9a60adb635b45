#include "ExportXlsMod.h"

#include "common/Errors.h"
#include "common/ExportFormats.h"
#include "formats/Workbook.h"
#include "widgets/MessageBox.h"
#include "widgets/StringGrid.h"

#include <QTabBar>

TmodExportXls::TmodExportXls(QObject *parent) : QObject(parent)
{
    setObjectName(QStringLiteral("modExportXls"));
    DataModuleCreate();
}

TmodExportXls::~TmodExportXls()
{
    DataModuleDestroy();
}

void TmodExportXls::DataModuleCreate()
{
    Excel = std::make_unique<Workbook>(SheetCount);
}

void TmodExportXls::DataModuleDestroy()
{
    Excel.reset();
}

void TmodExportXls::Export(const QString &aFilename, StringGrid *aGrid, QTabBar *aTabControl)
{
    if (!aGrid || !aTabControl)
        throw EAssertionFailed::at(QStringLiteral("Export zonder grid of tabbladen"), __FILE__, __LINE__);
    if (aTabControl->count() < SheetCount)
        throw EAssertionFailed::at(QStringLiteral("De tabbladen bieden geen %1 factoren").arg(SheetCount),
                                   __FILE__, __LINE__);

    Excel = std::make_unique<Workbook>(SheetCount);
    Workbook &book = *Excel;
    for (int k = 0; k < SheetCount; ++k) {
        book.setActiveSheet(k);
        book.setSheetName(k, aTabControl->tabText(k));
        // Changing the tab makes the view refill the grid for factor k.
        aTabControl->setCurrentIndex(k);
        for (int r = 0; r < aGrid->rowCount(); ++r) {
            for (int c = 0; c < aGrid->colCount(); ++c) {
                const QString text = aGrid->cell(c, r);
                book.setCell(k, r, c, text, book.addFormat(AbioticCellFormat(c, r, text)));
            }
        }
        book.autofitColumns(k, 0, 4, WidthFactor);
    }
    book.setActiveSheet(0);
    try {
        book.save(aFilename);
    } catch (const Exception &e) {
        MessageBox::show(QStringLiteral("Fout opgetreden tijdens export naar Excelbestand.") + QLatin1Char('\n') +
                         e.message());
    }
    aTabControl->setCurrentIndex(0);
}
