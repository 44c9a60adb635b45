// The curves of a target type: member curves from the requirement fields,
// the combination by weight under both boundary rules, and the conversion to
// GLG limits for a soil unit with the dashed limits, for a type of 20 and of
// 60 members with synthetic requirement fields.
//
//   bench_typen_curves [google-benchmark options]

#include "BenchSupport.h"
#include "common/TypenCurves.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

// Requirement fields as the database holds them: now and then an empty
// field, an open side or a requirement without any value.
BreakpointFields SynthetischeVelden(std::mt19937 &rnd, double basis, double stap)
{
    std::uniform_int_distribution<int> kans(0, 9);
    std::uniform_int_distribution<int> dx(0, 10);
    BreakpointFields v;
    if (kans(rnd) == 0)
        return v; // no value
    double x = basis + dx(rnd);
    if (kans(rnd) != 1)
        v.a1 = x;
    x += stap + dx(rnd);
    if (kans(rnd) > 2)
        v.b1 = x;
    x += stap + dx(rnd);
    v.opt = x;
    x += stap + dx(rnd);
    if (kans(rnd) > 2)
        v.b2 = x;
    x += stap + dx(rnd);
    if (kans(rnd) != 1 || !v.a1)
        v.a2 = x;
    return v;
}

std::vector<TypeLid> SynthetischType(int n)
{
    std::mt19937 rnd(20261221u + unsigned(n));
    std::uniform_int_distribution<int> gewicht(0, 10);
    std::vector<TypeLid> leden;
    for (int i = 0; i < n; ++i) {
        TypeLid lid;
        lid.code = QStringLiteral("%1AA%2").arg(10 + i % 30).arg(i, 2, 10, QLatin1Char('0'));
        lid.weegwaarde = gewicht(rnd);
        lid.kleur = TColor(0x00102030u * unsigned(i + 1)) & 0x00FFFFFFu;
        lid.bepalingGLGBuf = i % 3 == 0;
        lid.bepalingGLGMin = i % 4 == 0;
        lid.vereisten = LidVereisten{{SynthetischeVelden(rnd, -60, 10), {}},
                                     {SynthetischeVelden(rnd, -20, 15), {}},
                                     {SynthetischeVelden(rnd, 0, 6), {}}};
        leden.push_back(lid);
    }
    return leden;
}

void BM_TypenCurven(benchmark::State &state)
{
    const std::vector<TypeLid> leden = SynthetischType(int(state.range(0)));
    const Omgrenzing regel = state.range(1) == 0 ? Omgrenzing::Buitengrenzen : Omgrenzing::Gemiddelden;
    TReproFunctie functie;
    functie.b = 0.045;
    functie.m = 75;
    functie.c = 48;
    TBodem bodem;
    bodem.ID = QStringLiteral("synthetisch");
    bodem.Naam = QStringLiteral("Synthetische bodem");
    bodem.Reprofunctie = &functie;
    bodem.GLGbuf_b2 = 120;
    bodem.GLGbuf_a2 = 160;
    bodem.GLGmin_b2 = 90;
    bodem.GLGmin_a2 = 140;
    const Bodemkeuze keuze{&bodem, QStringLiteral("Eelde")};
    for (auto _ : state) {
        TypenCurven t = BerekenTypenCurven(leden, regel, keuze);
        benchmark::DoNotOptimize(t);
    }
}
BENCHMARK(BM_TypenCurven)->ArgsProduct({{20, 60}, {0, 1}})->ArgNames({"leden", "gemiddelden"})->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    return runBenchmarks(argc, argv);
}
