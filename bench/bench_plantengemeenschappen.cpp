// The plant-community view on synthetic requirements databases (made by
// korvelind-gensynth) with 500, 1,000 and 2,000 communities: the overview fill of
// each factor, a refresh of the details page, and the full dBase export as
// the user starts it (dialog answered, hourglass, progress, first community
// chosen again afterwards).
//
//   bench_plantengemeenschappen [google-benchmark options]
//
// Runs on the offscreen platform; settings and documents go to a temporary folder.

#include "BenchSupport.h"
#include "Frames/PlantengemeenschappenFrame.h"
#include "MainForm.h"
#include "datamodules/DbAccessmod.h"
#include "widgets/ErrorReporter.h"
#include "widgets/MessageBox.h"
#include "widgets/ModelGrid.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

namespace {

QTemporaryDir *Temp = nullptr;
std::map<int, QString> Folders; // communities -> program folder
std::unique_ptr<TformMain> Main;
int MainFor = -1;

// A program folder with a synthetic database of n communities.
QString Folder(int n)
{
    auto it = Folders.find(n);
    if (it != Folders.end())
        return it->second;
    const QString folder = Temp->filePath(QStringLiteral("program-%1/").arg(n));
    QDir().mkpath(folder);
    const QString bench = QCoreApplication::applicationDirPath();
    makeSynthDatabase({QStringLiteral("--out"), folder + QStringLiteral("VereistenKorvelind3.sqlite"),
                       QStringLiteral("--communities"), QString::number(n), QStringLiteral("--types"), QStringLiteral("10"),
                       QStringLiteral("--regime-rows"), QStringLiteral("1000")});
    QFile::copy(bench + QStringLiteral("/../bin/MijnDoeltypen.sqlite"), folder + QStringLiteral("MijnDoeltypen.sqlite"));
    QFile::setPermissions(folder + QStringLiteral("MijnDoeltypen.sqlite"), QFile::ReadOwner | QFile::WriteOwner);
    Folders[n] = folder;
    return folder;
}

// The view on the database of n communities, filled and on the given page.
TframePlantengemeenschappen *View(int n)
{
    if (MainFor != n) {
        Main.reset();
        // Each database gets its own documents folder (own-data store).
        qputenv("KORVELIND_DOCUMENTS_DIR", Temp->filePath(QStringLiteral("documents-%1").arg(n)).toUtf8());
        MainOptions options;
        options.showSplash = false;
        options.checkForUpdate = false;
        options.applicationPath = Folder(n);
        Main = std::make_unique<TformMain>(options);
        Main->resize(1280, 860);
        Main->show();
        Main->ShowPlantengemeenschappen();
        MainFor = n;
        auto *frame = qobject_cast<TframePlantengemeenschappen *>(Main->ActiveFrame());
        frame->TimerTimer();
    }
    return qobject_cast<TframePlantengemeenschappen *>(Main->ActiveFrame());
}

void BM_OverviewFill(benchmark::State &state)
{
    const int factor = int(state.range(0));
    TframePlantengemeenschappen *frame = View(2000);
    frame->findChild<QTabWidget *>(QStringLiteral("PageControl"))->setCurrentIndex(0);
    auto *grid = frame->findChild<ModelGrid *>(QStringLiteral("GridOverzicht"));
    for (auto _ : state) {
        frame->FillParameterGrid(grid, factor, true);
        QCoreApplication::processEvents(); // paint it once, as the user sees it
    }
    state.counters["rows"] = grid->rowCount() - 2;
}

void BM_DetailsRefresh(benchmark::State &state)
{
    TframePlantengemeenschappen *frame = View(2000);
    auto *items = frame->findChild<QComboBox *>(QStringLiteral("cmxItems"));
    // Twenty communities spread over the list, each with a soil unit stored,
    // so that choosing one also converts its curve for the soil-dependent chart.
    QList<int> entries;
    for (int i = 0; i < 20; ++i) {
        const int entry = (i * 97) % items->count();
        entries << entry;
        Main->DB()->SaveInstellingen(items->itemData(entry).toString(), i % 10, i % 3, 1, 1, 2);
    }
    frame->findChild<QTabWidget *>(QStringLiteral("PageControl"))->setCurrentIndex(1);
    int i = 0;
    for (auto _ : state) {
        // The user chooses another community while the details page is shown.
        items->setCurrentIndex(entries[i++ % entries.size()]);
        frame->cmxItemsChange();
    }
}

void BM_DbfExport(benchmark::State &state)
{
    const int n = int(state.range(0));
    TframePlantengemeenschappen *frame = View(n);
    const QString file = Temp->filePath(QStringLiteral("export-%1.dbf").arg(n));
    for (auto _ : state) {
        FileDialog::setNextSaveFileName(file, 1);
        frame->ExportPlantengemeenschappen();
    }
    if (!MessageBox::shownTexts().isEmpty())
        state.SkipWithError(MessageBox::lastText().toStdString().c_str());
    state.counters["records"] = n;
    state.SetComplexityN(n);
}

} // namespace

BENCHMARK(BM_OverviewFill)->DenseRange(0, 5)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DetailsRefresh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DbfExport)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    prepareBenchPlatform();
    KorvelindApplication app(argc, argv);
    const auto temp = prepareBenchSettings();
    Temp = temp.get();
    qputenv("XDG_DATA_HOME", temp->filePath(QStringLiteral("data")).toUtf8());

    if (runBenchmarks(argc, argv) != 0)
        return 1;
    Main.reset();
    return 0;
}
