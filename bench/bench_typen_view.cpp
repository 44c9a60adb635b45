// The target-type view on a synthetic requirements database (made by
// korvelind-gensynth: 2,000 communities, 1,000 types per list of 20 to 60
// members, and one type of 60 different members in every list): choosing that
// type in the 2001 view (members read, grid filled, overview built) and
// rebuilding its overview for each factor tab, on the real widgets
// (offscreen).
//
//   bench_typen_view [google-benchmark options]
//
// Settings and documents go to a temporary folder.

#include "BenchSupport.h"
#include "Frames/Natuurdoeltypen2001Frame.h"
#include "datamodules/DbAccessmod.h"
#include "widgets/WrapTabBar.h"

#include <QApplication>
#include <QComboBox>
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
std::unique_ptr<TframeNatuurdoeltypen2001> View;

// The 2001 view on the synthetic database, made once, at the frame's design size.
TframeNatuurdoeltypen2001 &Frame()
{
    if (View)
        return *View;
    const QString folder = Temp->filePath(QStringLiteral("program/"));
    QDir().mkpath(folder);
    makeSynthDatabase({QStringLiteral("--out"), folder + QStringLiteral("VereistenKorvelind3.sqlite"), QStringLiteral("--own-out"),
                       folder + QStringLiteral("MijnDoeltypen.sqlite"), QStringLiteral("--communities"), QStringLiteral("2000"),
                       QStringLiteral("--types"), QStringLiteral("1000"), QStringLiteral("--big-type"), QString::number(Leden),
                       QStringLiteral("--regime-rows"), QStringLiteral("0")});
    Db = openSynthDatabase(*Temp, folder, QStringLiteral("documents"));
    TViewContext context;
    context.DB = Db.get();
    context.NaamGeving = ngNederlands;
    View = std::make_unique<TframeNatuurdoeltypen2001>(nullptr, context);
    View->resize(1024, 676);
    View->show();
    QApplication::processEvents();
    return *View;
}

QComboBox *Items(TframeNatuurdoeltypen2001 &frame)
{
    return frame.findChild<QComboBox *>(QStringLiteral("cmxItems"));
}

WrapTabBar *Tabs(TframeNatuurdoeltypen2001 &frame)
{
    return frame.findChild<WrapTabBar *>(QStringLiteral("TabControlParameters"));
}

// Choosing the large type: its members read into the grid and the overview
// of the first factor built, as a choice in the type list runs them.
void BM_TypeKiezen(benchmark::State &state)
{
    TframeNatuurdoeltypen2001 &frame = Frame();
    Tabs(frame)->setCurrentIndex(0);
    QComboBox *items = Items(frame);
    const int groot = items->findData(QStringLiteral("9.") + QString::number(Leden));
    if (groot < 0) {
        state.SkipWithError("the large type is not in the list");
        return;
    }
    items->setCurrentIndex(groot);
    for (auto _ : state)
        frame.cmxItemsChange();
    state.counters["members"] = double(frame.Syntaxa().size());
    if (frame.WeightedSyntaxa().size() != Leden)
        state.SkipWithError("the overview does not show every member");
}

// Rebuilding the overview of the large type for one factor tab.
void BM_OverzichtPerTab(benchmark::State &state)
{
    TframeNatuurdoeltypen2001 &frame = Frame();
    QComboBox *items = Items(frame);
    const int groot = items->findData(QStringLiteral("9.") + QString::number(Leden));
    if (items->currentIndex() != groot) {
        items->setCurrentIndex(groot);
        frame.cmxItemsChange();
    }
    const int factor = int(state.range(0));
    Tabs(frame)->setCurrentIndex(factor);
    for (auto _ : state)
        frame.BuildOverzicht();
    state.SetLabel(FactorNamen[std::size_t(factor)].toStdString());
    if (frame.WeightedSyntaxa().size() != Leden)
        state.SkipWithError("the overview does not show every member");
}

} // namespace

BENCHMARK(BM_TypeKiezen)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OverzichtPerTab)->DenseRange(0, AantalFactoren - 1)->Unit(benchmark::kMillisecond);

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
