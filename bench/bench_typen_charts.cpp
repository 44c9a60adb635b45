// The quantitative page of the 2001 view on a synthetic requirements database
// (made by korvelind-gensynth: 2,000 communities, 1,000 types per list and one
// type of 60 different members): one BuildCharts of that type, without and
// with a soil unit, into empty charts and as a redraw, and a build followed by
// painting the whole view.
//
//   bench_typen_charts [google-benchmark options]
//
// Settings and documents go to a temporary folder.

#include "BenchSupport.h"
#include "Frames/Natuurdoeltypen2001Frame.h"
#include "Frames/TypenGrafieken.h"
#include "datamodules/DbAccessmod.h"
#include "datamodules/TypenCurvesData.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int Leden = 60;

QTemporaryDir *Temp = nullptr;
std::unique_ptr<TmodDbAcces> Db;
std::unique_ptr<TframeNatuurdoeltypen2001> View;

// The view on the synthetic database with the large type chosen and the
// quantitative page shown, made once.
TframeNatuurdoeltypen2001 &Frame()
{
    if (View)
        return *View;
    const QString folder = Temp->filePath(QStringLiteral("program/"));
    QDir().mkpath(folder);
    makeSynthDatabase({QStringLiteral("--out"), folder + QStringLiteral("VereistenKorvelind3.sqlite"), QStringLiteral("--communities"),
                       QStringLiteral("2000"), QStringLiteral("--types"), QStringLiteral("1000"), QStringLiteral("--big-type"),
                       QString::number(Leden), QStringLiteral("--own-out"), folder + QStringLiteral("MijnDoeltypen.sqlite"),
                       QStringLiteral("--own-types"), QStringLiteral("10")});
    Db = openSynthDatabase(*Temp, folder, QStringLiteral("documents"));

    TViewContext context;
    context.DB = Db.get();
    View = std::make_unique<TframeNatuurdoeltypen2001>(nullptr, context);
    View->resize(1280, 800);
    View->show();
    auto *items = View->findChild<QComboBox *>(QStringLiteral("cmxItems"));
    const int index = items->findData(QStringLiteral("9.%1").arg(Leden));
    if (index < 0) {
        std::fprintf(stderr, "the large type is not in the list\n");
        std::exit(1);
    }
    items->setCurrentIndex(index);
    View->cmxItemsChange();
    View->findChild<QTabWidget *>(QStringLiteral("PageControl"))->setCurrentIndex(1);
    QCoreApplication::processEvents();
    return *View;
}

// Chooses the first soil unit, or none.
void ChooseSoil(TframeNatuurdoeltypen2001 &view, bool withSoil)
{
    auto *soil = view.findChild<QComboBox *>(QStringLiteral("cmxTextuurklassenEnBodemtypen"));
    soil->setCurrentIndex(withSoil ? 0 : -1);
}

void Check(benchmark::State &state, const TframeNatuurdoeltypen2001 &view, bool withSoil)
{
    state.counters["members"] = double(view.Curven().leden.size());
    if (view.Curven().leden.size() != std::size_t(Leden) || view.Curven().metBodem != withSoil)
        state.SkipWithError("the large type was not drawn as expected");
}

// Pending events (the charts' deferred updates) are handled between the
// timed builds, as the event loop does after every user action.
void Settle()
{
    QCoreApplication::processEvents();
    // Objects deleted later go as they go in the running program; piled up,
    // every later deletion would search the whole queue.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// BuildCharts of the large type: the members' fields read, the curves
// combined and converted, the eight charts filled. Range 1: with a soil unit;
// range 2: into empty charts (a type chosen after one with other members),
// otherwise a redraw of the type shown.
void BM_BuildCharts(benchmark::State &state)
{
    TframeNatuurdoeltypen2001 &view = Frame();
    const bool withSoil = state.range(0) != 0;
    const bool fresh = state.range(1) != 0;
    ChooseSoil(view, withSoil);
    auto *page = view.findChild<TypenGrafieken *>();
    for (auto _ : state) {
        state.PauseTiming();
        if (fresh)
            page->Wis();
        Settle();
        state.ResumeTiming();
        view.BuildCharts();
    }
    state.SetLabel(std::string(withSoil ? "with soil unit" : "without soil unit") + (fresh ? ", empty charts" : ", redraw"));
    Check(state, view, withSoil);
}

// The same followed by painting the whole page, as the user sees it.
void BM_BuildChartsAndPaint(benchmark::State &state)
{
    TframeNatuurdoeltypen2001 &view = Frame();
    const bool withSoil = state.range(0) != 0;
    ChooseSoil(view, withSoil);
    for (auto _ : state) {
        state.PauseTiming();
        Settle();
        state.ResumeTiming();
        view.BuildCharts();
        benchmark::DoNotOptimize(view.grab());
    }
    state.SetLabel(withSoil ? "with soil unit" : "without soil unit");
    Check(state, view, withSoil);
}

// The parts of a build of the large type with a soil unit into empty charts:
// reading the members' requirement fields, and drawing the computed curves.
void BM_ReadLidVereisten(benchmark::State &state)
{
    TframeNatuurdoeltypen2001 &view = Frame();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadLidVereisten(Db->QMain, LedenCodes(view.Leden())));
}

void BM_Toon(benchmark::State &state)
{
    TframeNatuurdoeltypen2001 &view = Frame();
    ChooseSoil(view, true);
    view.BuildCharts();
    const TypenCurven curven = view.Curven();
    auto *page = view.findChild<TypenGrafieken *>();
    for (auto _ : state) {
        state.PauseTiming();
        page->Wis();
        Settle();
        state.ResumeTiming();
        page->Toon(curven);
    }
}

} // namespace

BENCHMARK(BM_BuildCharts)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildChartsAndPaint)->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadLidVereisten)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Toon)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    prepareBenchPlatform();
    QApplication app(argc, argv);
    const auto temp = prepareBenchSettings();
    Temp = temp.get();

    const int result = runBenchmarks(argc, argv);
    View.reset();
    Db.reset();
    return result;
}
