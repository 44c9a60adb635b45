// The export writers on workloads larger than the program's own: a workbook
// of 5 sheets with 1,000 rows by 12 columns written as .xls (our BIFF8
// writer) and as .xlsx (libxlsxwriter), and a dBase file of 10,000 records.

#include "common/ExportFormats.h"
#include "datamodules/ExportDbfMod.h"
#include "datamodules/ExportXlsMod.h"
#include "formats/Workbook.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Eight texts, among them an empty one, a letter and a decimal. makeWorkbook steps through them by
// 7 per row and 3 per column; both are coprime to 8, so the ten rating columns of a row show all
// eight. Row 1, column 2 of sheet 0 gives (7 + 6) % 8 = 5, the empty text.
const QStringList Ratings = {"2", "1", "2a", "2b", "1a", "", "x", "0.95"};

Workbook makeWorkbook()
{
    Workbook book(5);
    for (int k = 0; k < 5; ++k) {
        book.setSheetName(k, QStringLiteral("Factor %1").arg(k + 1));
        for (int r = 0; r < 1000; ++r) {
            for (int c = 0; c < 12; ++c) {
                QString text;
                if (r == 0)
                    text = QStringLiteral(" klasse %1").arg(c);
                else if (c == 0)
                    text = QStringLiteral("%1AA%2").arg(10 + r % 90).arg(r, 2, 10, QLatin1Char('0'));
                else if (c == 1)
                    text = QStringLiteral("Plantengemeenschap nummer %1 van factor %2").arg(r).arg(k);
                else
                    text = Ratings[(r * 7 + c * 3 + k) % Ratings.size()];
                // AbioticCellFormat takes the column before the row, the reverse of setCell. The
                // format depends on the text too, so addFormat is called for each of the 60,000
                // cells.
                book.setCell(k, r, c, text, book.addFormat(AbioticCellFormat(c, r, text)));
            }
        }
        book.autofitColumns(k, 0, 4, 1.2);
    }
    book.setActiveSheet(0);
    return book;
}

// The workbook is built once before the timed loop, so filling the cells is not measured, only
// save. Each iteration writes to the same path, and the folder is removed when the function
// returns.
void saveWorkbook(benchmark::State &state, const char *extension)
{
    const Workbook book = makeWorkbook();
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("bench.%1").arg(QLatin1String(extension)));
    for (auto _ : state)
        book.save(path);
    // Must be kept in step with the loop bounds in makeWorkbook.
    state.counters["cells"] = 5 * 1000 * 12;
}

void BM_WorkbookXls(benchmark::State &state)
{
    saveWorkbook(state, "xls");
}

void BM_WorkbookXlsx(benchmark::State &state)
{
    saveWorkbook(state, "xlsx");
}

// Creating the file, looking up fields by name, posting and closing all fall inside the timed
// loop.
void BM_Dbf10000Records(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("bench.dbf"));
    for (auto _ : state) {
        TmodExportDbf mod;
        try {
            mod.CreateAndOpen(path, dtVoorgedefinieerd);
        } catch (const std::exception &) {
            state.SkipWithError("cannot create the file");
            return;
        }
        for (int i = 0; i < 10000; ++i) {
            mod.Insert();
            TDbfFields &f = *mod.Fields();
            f.FieldByName("TYPE").setAsString(QStringLiteral("N%1").arg(i));
            f.FieldByName("OMSCHRIJF").setAsString(QStringLiteral("Doeltype nummer %1 – Drëntse variant").arg(i));
            // Runs from -998.5 (i = 0) to 998.5 (i = 1997), then starts over; the half keeps every
            // value fractional and never zero.
            for (const char *name : {"GVG_A1", "GVG_B1", "GVG_B2", "GVG_A2", "GLG_A1", "GLG_B1", "GLG_B2", "GLG_A2",
                                     "DSTRESS_A1", "DSTRESS_B1", "DSTRESS_B2", "DSTRESS_A2"})
                f.FieldByName(QLatin1String(name)).setAsFloat((i % 1998) - 999 + 0.5);
            f.FieldByName("KWELAFH").setAsInteger(i % 4);
            f.FieldByName("OVERSTRAFH").setAsInteger(i % 5);
            f.FieldByName("BUITENGR").setAsBoolean(i % 2 == 0);
            mod.Post();
        }
        mod.Close();
    }
    state.counters["records"] = 10000;
}

} // namespace

// Seven repetitions are run, and only their aggregates, such as mean and median, are printed.
BENCHMARK(BM_WorkbookXls)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_WorkbookXlsx)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);
BENCHMARK(BM_Dbf10000Records)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Takes the library's own flags out of argc and argv, so it must precede the run.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
