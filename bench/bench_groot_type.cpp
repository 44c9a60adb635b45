// How a type's cost grows with its number of members: `korvelind-cli type` and
// the choice of the type in the 2001 view (members read into the grid, the
// overview of the first factor built, on the real widgets, offscreen), for one
// type of 2,000, 4,000, 8,000 and 16,000 members on synthetic requirements
// databases of 20,000 communities (korvelind-gensynth --big-type). Cost per
// member should stay flat: the median of a size over the median of 2,000 is
// about the ratio of their sizes.
//
//   bench_groot_type [--benchmark_repetitions=5 ...]
//
// BM_CliType times korvelind-cli (beside this program's folder: ../bin) as a
// child process with manual time. Settings and documents go to a temporary
// folder.

#include "BenchSupport.h"
#include "ChildRun.h"
#include "Frames/Natuurdoeltypen2001Frame.h"
#include "datamodules/DbAccessmod.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>

namespace {

QTemporaryDir *Temp = nullptr;

// The program folder with the database of one large type of n members.
QString Folder(int n)
{
    const QString folder = Temp->filePath(QStringLiteral("program%1/").arg(n));
    if (QFileInfo::exists(folder + QStringLiteral("VereistenKorvelind3.sqlite")))
        return folder;
    QDir().mkpath(folder);
    makeSynthDatabase({QStringLiteral("--out"), folder + QStringLiteral("VereistenKorvelind3.sqlite"),
                       QStringLiteral("--own-out"), folder + QStringLiteral("MijnDoeltypen.sqlite"),
                       QStringLiteral("--communities"), QStringLiteral("20000"), QStringLiteral("--types"),
                       QStringLiteral("5"), QStringLiteral("--own-types"), QStringLiteral("5"),
                       QStringLiteral("--big-type"), QString::number(n), QStringLiteral("--regime-rows"),
                       QStringLiteral("0")});
    return folder;
}

void BM_CliType(benchmark::State &state)
{
    const int n = int(state.range(0));
    const std::string database = (Folder(n) + QStringLiteral("VereistenKorvelind3.sqlite")).toStdString();
    const std::string cli = (QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/korvelind-cli")).toStdString();
    const std::string documents = Temp->filePath(QStringLiteral("documents-cli")).toStdString();
    double peak = 0;
    for (auto _ : state) {
        const ChildResult r = RunChild({cli, "type", "ndt2001", "9." + std::to_string(n), "--json", "--database", database},
                                       {{"KORVELIND_DOCUMENTS_DIR", documents}});
        if (!r.ok) {
            state.SkipWithError("korvelind-cli type failed");
            return;
        }
        peak = std::max(peak, r.peakMiB);
        state.SetIterationTime(r.ms / 1000.0);
    }
    state.counters["members"] = n;
    state.counters["peak_MiB"] = peak;
}

// The 2001 view on the database of n members, made once per size.
std::map<int, std::pair<std::unique_ptr<TmodDbAcces>, std::unique_ptr<TframeNatuurdoeltypen2001>>> Views;

TframeNatuurdoeltypen2001 &Frame(int n)
{
    auto &slot = Views[n];
    if (slot.second)
        return *slot.second;
    slot.first = openSynthDatabase(*Temp, Folder(n), QStringLiteral("documents%1").arg(n));
    TViewContext context;
    context.DB = slot.first.get();
    context.NaamGeving = ngNederlands;
    slot.second = std::make_unique<TframeNatuurdoeltypen2001>(nullptr, context);
    slot.second->resize(1024, 676);
    slot.second->show();
    QApplication::processEvents();
    return *slot.second;
}

// Choosing the large type as a choice in the type list runs it.
void BM_ViewTypeKiezen(benchmark::State &state)
{
    const int n = int(state.range(0));
    TframeNatuurdoeltypen2001 &frame = Frame(n);
    // A new view shows the first factor.
    auto *items = frame.findChild<QComboBox *>(QStringLiteral("cmxItems"));
    const int groot = items->findData(QStringLiteral("9.") + QString::number(n));
    if (groot < 0) {
        state.SkipWithError("the large type is not in the list");
        return;
    }
    items->setCurrentIndex(groot);
    for (auto _ : state) {
        frame.cmxItemsChange();
        QApplication::processEvents();
    }
    state.counters["members"] = n;
    if (frame.WeightedSyntaxa().size() != n)
        state.SkipWithError("the overview does not show every member");
}

} // namespace

BENCHMARK(BM_CliType)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(16000)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewTypeKiezen)->Arg(2000)->Arg(4000)->Arg(8000)->Arg(16000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    prepareBenchPlatform();
    QApplication app(argc, argv);
    const auto temp = prepareBenchSettings();
    Temp = temp.get();
    const int result = runBenchmarks(argc, argv);
    Views.clear();
    return result;
}
