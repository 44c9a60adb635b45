// The target-type reader on a synthetic requirements database (made by
// korvelind-gensynth: 2,000 communities, 1,000 types per list of 20 to 60
// members, and one type of 60 different members in every list and in an
// own-data store): reading the members of that type, reading and building the
// overview of each factor, and both together as choosing a type costs them.
//
//   bench_typen [google-benchmark options]
//
// Settings and documents go to a temporary folder.

#include "BenchSupport.h"
#include "datamodules/DbAccessmod.h"
#include "datamodules/DoeltypenData.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int Leden = 60;

QTemporaryDir *Temp = nullptr;
std::unique_ptr<TmodDbAcces> Db;

// The data module on the synthetic database, made once.
TmodDbAcces &Database()
{
    if (Db)
        return *Db;
    const QString folder = Temp->filePath(QStringLiteral("program/"));
    QDir().mkpath(folder);
    makeSynthDatabase({QStringLiteral("--out"), folder + QStringLiteral("VereistenKorvelind3.sqlite"), QStringLiteral("--own-out"),
                       folder + QStringLiteral("MijnDoeltypen.sqlite"), QStringLiteral("--communities"), QStringLiteral("2000"),
                       QStringLiteral("--types"), QStringLiteral("1000"), QStringLiteral("--own-types"), QStringLiteral("1000"),
                       QStringLiteral("--big-type"), QString::number(Leden), QStringLiteral("--regime-rows"),
                       QStringLiteral("1000")});
    Db = openSynthDatabase(*Temp, folder, QStringLiteral("documents"));
    return *Db;
}

// The code of the large type of a list.
QString GrootType(TTypenSoort soort)
{
    const QString n = QString::number(Leden);
    switch (soort) {
    case tsNatuurdoeltypen2001: return QStringLiteral("9.") + n;
    case tsNatuurdoeltypen1995: return QStringLiteral("hz-9.") + n;
    case tsHabitattypen: return QStringLiteral("HG") + n;
    case tsBeheertypen: return QStringLiteral("NG.") + n;
    case tsEigenTypen: break;
    }
    return QStringLiteral("EG") + n + QStringLiteral(" - Groot eigen doeltype");
}

std::vector<TypeLid> ReadLeden(TmodDbAcces &db, TTypenSoort soort)
{
    TQuery &q = UitEigenGegevens(soort) ? db.QOwn : db.QMain;
    return ReadTypeLeden(q, db.QMain, soort, GrootType(soort), ngNederlands);
}

// Reading the members of the type (members statement and GLG flags).
void BM_TypeLeden(benchmark::State &state)
{
    TmodDbAcces &db = Database();
    const auto soort = TTypenSoort(state.range(0));
    std::size_t n = 0;
    for (auto _ : state)
        n = ReadLeden(db, soort).size();
    state.SetLabel(TypenSoortWoord(soort).toStdString());
    state.counters["members"] = double(n);
    if (n != std::size_t(Leden))
        state.SkipWithError("the large type has not the expected number of members");
}

// Reading the class ratings of one factor and building its overview rows.
void BM_TypeOverzicht(benchmark::State &state)
{
    TmodDbAcces &db = Database();
    const int factor = int(state.range(0));
    const std::vector<TypeLid> leden = ReadLeden(db, tsNatuurdoeltypen2001);
    std::size_t rows = 0;
    for (auto _ : state) {
        const TypenOverzicht overzicht = ReadTypenOverzicht(db.QMain, factor, leden, ngNederlands, Omgrenzing::Gemiddelden);
        rows = overzicht.rijen.size();
    }
    state.SetLabel(FactorNamen[std::size_t(factor)].toStdString());
    state.counters["rows"] = double(rows);
}

// Choosing a type: its members read and the overview of the first factor built.
void BM_TypeKiezen(benchmark::State &state)
{
    TmodDbAcces &db = Database();
    const auto soort = TTypenSoort(state.range(0));
    for (auto _ : state) {
        const std::vector<TypeLid> leden = ReadLeden(db, soort);
        benchmark::DoNotOptimize(ReadTypenOverzicht(db.QMain, 0, leden, ngNederlands, Omgrenzing::Gemiddelden));
    }
    state.SetLabel(TypenSoortWoord(soort).toStdString());
}

} // namespace

BENCHMARK(BM_TypeLeden)->DenseRange(0, AantalTypenSoorten - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeOverzicht)->DenseRange(0, AantalFactoren - 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypeKiezen)->DenseRange(0, AantalTypenSoorten - 1)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    prepareBenchPlatform();
    QCoreApplication app(argc, argv);
    const auto temp = prepareBenchSettings();
    Temp = temp.get();

    const int result = runBenchmarks(argc, argv);
    Db.reset();
    return result;
}
