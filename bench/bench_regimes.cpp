// Choosing a plant community in the background view redraws its regime
// chart. Here the community has 100 measuring points of 500 days each, about
// 50,000 regime points, in a database made of the sample schema and content
// plus these synthetic regimes.
//
// Run the release build: build/release/bench/bench_regimes

#include "BenchSupport.h"
#include "Frames/AchtergrondInformatieFrame.h"
#include "MainForm.h"
#include "common/Regimes.h"
#include "widgets/Chart.h"
#include "widgets/ErrorReporter.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QGraphicsScene>

#include <cstdio>
#include <memory>

namespace {

constexpr int Meetpunten = 100;
constexpr int Dagen = 500;
const char *const Code = "16AA01";

QString buildDatabase(const QString &folder)
{
    const QDir source = QFileInfo(QStringLiteral(__FILE__)).absoluteDir();
    QStringList files;
    for (const QFileInfo &f : QDir(source.filePath(QStringLiteral("../data/requirements")))
                                  .entryInfoList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
        files << f.absoluteFilePath();
    if (files.isEmpty())
        return QStringLiteral("no SQL sources found beside ") + source.path();

    // The synthetic regimes: 100 points in the five soil groups, 500 days each.
    const QString extra = QDir(folder).filePath(QStringLiteral("zz_bench.sql"));
    QFile sql(extra);
    if (!sql.open(QIODevice::WriteOnly))
        return QStringLiteral("cannot write ") + extra;
    // The level follows a yearly triangle between ghg (spring) and glg
    // (late summer), with a little day-to-day noise.
    sql.write("WITH RECURSIVE n(k) AS (SELECT 1 UNION ALL SELECT k + 1 FROM n WHERE k < 100)\n"
              "INSERT INTO MeetpuntenZLT (MeetpuntCodeZLT, VegCodeDVN, bodemtype, locatie, ghg, glg)\n"
              "SELECT printf('BENCH%04d', k), '16AA01', 1 + k % 5, 'synthetisch', 10 - k % 40, -60 - k % 90 FROM n;\n"
              "WITH RECURSIVE d(dag) AS (SELECT 1 UNION ALL SELECT dag + 1 FROM d WHERE dag < 500)\n"
              "INSERT INTO RegimeMetingen (MeetpuntCodeZLT, dag, gws)\n"
              "SELECT M.MeetpuntCodeZLT, d.dag,\n"
              "       CAST(M.glg + (M.ghg - M.glg) * abs(((d.dag + 300) % 365) - 182) / 182.0\n"
              "            + ((d.dag * 37 + length(M.MeetpuntCodeZLT) * 11) % 9) - 4 AS INTEGER)\n"
              "FROM MeetpuntenZLT AS M CROSS JOIN d WHERE M.MeetpuntCodeZLT LIKE 'BENCH%';\n");
    static_assert(Meetpunten == 100 && Dagen == 500, "the statement above makes 100 points of 500 days");
    sql.close();
    files << extra;

    const QString bin = QCoreApplication::applicationDirPath() + QStringLiteral("/../");
    QProcess mkdb;
    mkdb.setProcessChannelMode(QProcess::MergedChannels);
    mkdb.start(bin + QStringLiteral("tools/korvelind-mkdb"),
               QStringList{QStringLiteral("--out"), QDir(folder).filePath(QStringLiteral("VereistenKorvelind3.sqlite")),
                           QStringLiteral("--password"), QStringLiteral(KORVELIND_DEFAULT_DB_PASSWORD)}
                   + files);
    if (!mkdb.waitForFinished(120000) || mkdb.exitCode() != 0)
        return QStringLiteral("korvelind-mkdb failed: ") + QString::fromUtf8(mkdb.readAll());
    if (!QFile::copy(bin + QStringLiteral("bin/MijnDoeltypen.sqlite"),
                     QDir(folder).filePath(QStringLiteral("MijnDoeltypen.sqlite"))))
        return QStringLiteral("the own-data template is missing in ") + bin + QStringLiteral("bin");
    return {};
}

struct Setup
{
    QTemporaryDir dir;
    std::unique_ptr<TformMain> main;
    std::unique_ptr<TframeAchtergromdInformatie> frame;
    Chart *chart = nullptr;
    QString error;

    Setup()
    {
        QDir().mkpath(dir.filePath(QStringLiteral("documents")));
        qputenv("KORVELIND_DOCUMENTS_DIR", dir.filePath(QStringLiteral("documents")).toUtf8());
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir.filePath(QStringLiteral("settings")));
        error = buildDatabase(dir.path());
        if (!error.isEmpty())
            return;
        MainOptions options;
        options.showSplash = false;
        options.checkForUpdate = false;
        options.applicationPath = dir.path();
        main = std::make_unique<TformMain>(options);
        frame = std::make_unique<TframeAchtergromdInformatie>(nullptr, main->ViewContext());
        frame->resize(893, 786);
        frame->show();
        if (!frame->SelectCode(QLatin1String(Code))) {
            error = QStringLiteral("community %1 is not in the list").arg(QLatin1String(Code));
            return;
        }
        chart = frame->findChild<Chart *>(QStringLiteral("ChartRegimes"));
        QCoreApplication::processEvents();
    }
};

Setup &setup()
{
    static Setup s;
    return s;
}

int regimePoints(const Chart *chart)
{
    int points = 0;
    for (int i = 0; i < chart->seriesCount(); ++i)
        if (chart->series(i)->transparency() == 25)
            points += chart->series(i)->count();
    return points;
}

// Choosing the community: its moisture row, the series of the chart, and
// the chart painted.
void BM_ChooseCommunity(benchmark::State &state)
{
    Setup &s = setup();
    if (!s.error.isEmpty()) {
        state.SkipWithError(s.error.toStdString().c_str());
        return;
    }
    for (auto _ : state) {
        s.frame->SelectCode(QLatin1String(Code));
        QCoreApplication::processEvents(); // the chart lays out its series
        QPixmap picture = s.chart->grab();  // and paints them
        benchmark::DoNotOptimize(picture);
        // The chart deletes the items of removed series later, as the event
        // loop of the program does when the handler returns.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["regimepunten"] = regimePoints(s.chart);
    state.counters["series"] = s.chart->seriesCount();
    state.counters["sceneitems"] = double(s.chart->scene()->items().size());
}
BENCHMARK(BM_ChooseCommunity)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5)->Repetitions(20);

// The same without painting: reading the rows and building the series.
void BM_BuildSeries(benchmark::State &state)
{
    Setup &s = setup();
    if (!s.error.isEmpty()) {
        state.SkipWithError(s.error.toStdString().c_str());
        return;
    }
    for (auto _ : state) {
        s.frame->SelectCode(QLatin1String(Code));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["regimepunten"] = regimePoints(s.chart);
}
BENCHMARK(BM_BuildSeries)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5)->Repetitions(20);

} // namespace

int main(int argc, char **argv)
{
    prepareBenchPlatform();
    KorvelindApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("Dunsmar"));
    QCoreApplication::setApplicationName(QStringLiteral("Korvelind 3"));
    if (runBenchmarks(argc, argv) != 0)
        return 1;
    // A picture of the view as measured, to look at.
    if (qEnvironmentVariableIsSet("KORVELIND_SCREENSHOT_DIR") && setup().frame)
        setup().frame->grab().save(QDir(qEnvironmentVariable("KORVELIND_SCREENSHOT_DIR"))
                                        .filePath(QStringLiteral("bench_regimes.png")));
    // The view and the main window go before the application object.
    setup().frame.reset();
    setup().main.reset();
    return 0;
}
