// The exports of a whole target-type list on synthetic databases (made by
// korvelind-gensynth: 2,000 communities and 250 or 1,000 types per list of 20
// to 60 members, as many own types): the dBase file of the 2001 list, the own
// types' dBase file with a soil unit, and the workbook of the 2001 list as
// .xls and .xlsx. The first argument of each benchmark is the number of types,
// so that the growth from 250 to 1,000 shows.
//
//   bench_typen_export [google-benchmark options]
//
// Settings and documents go to a temporary folder.

#include "BenchSupport.h"
#include "datamodules/DbAccessmod.h"
#include "datamodules/TypenExport.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

namespace {

QTemporaryDir *Temp = nullptr;
std::map<int, std::unique_ptr<TmodDbAcces>> Dbs;

// The data module on a synthetic database with n types per list, made once.
TmodDbAcces &Database(int n)
{
    auto &db = Dbs[n];
    if (db)
        return *db;
    const QString folder = Temp->filePath(QStringLiteral("program%1/").arg(n));
    QDir().mkpath(folder);
    makeSynthDatabase({QStringLiteral("--out"), folder + QStringLiteral("VereistenKorvelind3.sqlite"), QStringLiteral("--own-out"),
                       folder + QStringLiteral("MijnDoeltypen.sqlite"), QStringLiteral("--communities"), QStringLiteral("2000"),
                       QStringLiteral("--types"), QString::number(n), QStringLiteral("--own-types"), QString::number(n),
                       QStringLiteral("--min-members"), QStringLiteral("20"), QStringLiteral("--max-members"),
                       QStringLiteral("60"), QStringLiteral("--regime-rows"), QStringLiteral("0")});
    db = openSynthDatabase(*Temp, folder, QStringLiteral("documents%1").arg(n));
    return *db;
}

TypenExportInput Input(TmodDbAcces &db, TTypenSoort soort)
{
    TypenExportInput in;
    in.main = &db.QMain;
    in.own = &db.QOwn;
    in.soort = soort;
    in.kwel = 1;
    in.overstroming = 2;
    return in;
}

// The first soil unit of the database.
QString EersteBodem(TmodDbAcces &db)
{
    db.QMain.Open(QStringLiteral("SELECT CodeBodemeenheidKorvelind FROM Bodemtypen ORDER BY 1"));
    const QString id = db.QMain.Next() ? db.QMain.Value(0).toString() : QString();
    db.QMain.Close();
    return id;
}

void Run(benchmark::State &state, TTypenSoort soort, const char *extension, bool bodem)
{
    TmodDbAcces &db = Database(int(state.range(0)));
    TypenExportInput in = Input(db, soort);
    if (bodem)
        in.bodemId = EersteBodem(db);
    const QString file = Temp->filePath(QStringLiteral("typen.%1").arg(QLatin1String(extension)));
    for (auto _ : state) {
        const TypenExportVerslag verslag = QLatin1String(extension) == QLatin1String("dbf")
                                               ? ExportTypenDbf(in, file)
                                               : ExportTypenXls(in, file);
        benchmark::DoNotOptimize(verslag.aantalTypen);
    }
    state.counters["types"] = double(state.range(0));
}

void BM_TypenExportDbf(benchmark::State &state)
{
    Run(state, tsNatuurdoeltypen2001, "dbf", false);
}

void BM_TypenExportDbfEigenMetBodem(benchmark::State &state)
{
    Run(state, tsEigenTypen, "dbf", true);
}

void BM_TypenExportXls(benchmark::State &state)
{
    Run(state, tsNatuurdoeltypen2001, "xls", false);
}

void BM_TypenExportXlsx(benchmark::State &state)
{
    Run(state, tsNatuurdoeltypen2001, "xlsx", false);
}

} // namespace

BENCHMARK(BM_TypenExportDbf)->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_TypenExportDbfEigenMetBodem)->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_TypenExportXls)->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_TypenExportXlsx)->Arg(250)->Arg(1000)->Unit(benchmark::kMillisecond)->Repetitions(5);

int main(int argc, char **argv)
{
    prepareBenchPlatform();
    QCoreApplication app(argc, argv);
    const auto temp = prepareBenchSettings();
    Temp = temp.get();

    const int result = runBenchmarks(argc, argv);
    Dbs.clear();
    return result;
}
