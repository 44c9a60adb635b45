// `korvelind-cli kaart` on a synthetic raster pair of 4,000 × 2,500 cells
// (GVG and GLG, 32-bit float GeoTIFFs, tiled and compressed as a GIS writes
// them) with a soil map of every soil unit, for a target type of 60 members
// (korvelind-gensynth --big-type 60), each run paired with
//   - the floor: GDAL alone reading both rasters and writing five compressed,
//     tiled 32-bit GeoTIFFs of the grid, the fixed shell command FloorCommand
//     below (five gdal_translate runs of the GVG raster with the options of
//     the program's output, and one run reading the GLG raster);
//   - what a user would script: GDAL's Python bindings with numpy's interp
//     over the same curves (those of `korvelind-cli type ... --json`), writing
//     the same five files.
// Prints the medians, the ratios, the CPU time over the wall-clock time (the
// cores in use), and the peak memory; then one run at 10,000 × 10,000 cells
// for the peak memory of a raster that must be done block by block. With
// --vector the program reads the soil map as a GeoPackage of the same
// rectangles instead (the anchors keep the raster).
//
//   bench_kaart [--runs N] [--width W --height H] [--memory-side N] [--no-memory]
//               [--vector] [--cli FILE] [--gensynth FILE]

#include "ChildRun.h"

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <cpl_conv.h>
#include <gdal.h>
#include <ogr_srs_api.h>
#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The floor, fixed before the map code was optimised: $1 the GVG raster, $2
// the GLG raster, $3 the folder for the five files.
const char *const FloorCommand =
    "for i in 1 2 3 4 5; do "
    "gdal_translate -q -ot Float32 -co TILED=YES -co BLOCKXSIZE=256 -co BLOCKYSIZE=256 -co COMPRESS=DEFLATE "
    "-co NUM_THREADS=ALL_CPUS -co BIGTIFF=IF_SAFER \"$1\" \"$3/floor_$i.tif\" || exit 1; "
    "done; gdalinfo -checksum \"$2\" > /dev/null";

// The user's script: the same curves with numpy (the model the map test
// checks the maps against, tests/support/kaartmodel.py), the same five files.
const char *const KaartModelDir = KORVELIND_TEST_SUPPORT_DIR;
const char *const PythonScript = R"PY(
import sys, json
import numpy as np
from osgeo import gdal
gdal.UseExceptions()
gvg_p, glg_p, bodem_p, curven_p, out, support = sys.argv[1:7]
sys.path.insert(0, support)
from kaartmodel import maps
invoer = json.load(open(curven_p))
def lees(p):
    ds = gdal.Open(p)
    b = ds.GetRasterBand(1)
    a = b.ReadAsArray().astype('float64')
    nd = b.GetNoDataValue()
    if nd is not None:
        a[a == nd] = np.nan
    return a
bron = gdal.Open(gvg_p)
gvg, glg = lees(gvg_p), lees(glg_p)
bodem_ds = gdal.Open(bodem_p)
bodem = bodem_ds.GetRasterBand(1).ReadAsArray()
kaarten = maps(gvg, glg, invoer, ((bodem == int(waarde), b) for waarde, b in invoer['bodems'].items()))
opties = ['TILED=YES', 'BLOCKXSIZE=256', 'BLOCKYSIZE=256', 'COMPRESS=DEFLATE', 'NUM_THREADS=ALL_CPUS',
          'BIGTIFF=IF_SAFER']
drv = gdal.GetDriverByName('GTiff')
for naam, t in (('realisatie_gvg', gdal.GDT_Float32), ('realisatie_glg', gdal.GDT_Float32),
                ('realisatie_droogtestress', gdal.GDT_Float32), ('realisatie', gdal.GDT_Float32),
                ('beperkend', gdal.GDT_Byte)):
    a = kaarten[naam]
    ds = drv.Create(out + '/' + naam + '.tif', gvg.shape[1], gvg.shape[0], 1, t, opties)
    ds.SetGeoTransform(bron.GetGeoTransform())
    ds.SetProjection(bron.GetProjection())
    b = ds.GetRasterBand(1)
    if t == gdal.GDT_Byte:
        b.SetNoDataValue(0)
        b.WriteArray(a)
    else:
        b.SetNoDataValue(-9999)
        b.WriteArray(np.where(np.isnan(a), -9999, a).astype('float32'))
    b = None
    ds = None
)PY";

// The soil map of MaakRasters as a GeoPackage: one rectangle per block of
// 500 x 400 cells, its soil code as text in the field "code".
const char *const VectorScript = R"PY(
import sys
from osgeo import gdal, ogr, osr
gdal.UseExceptions()
pad, w, h, n = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
x0, y0, cel = 100000.0, 500000.0, 25.0
srs = osr.SpatialReference()
srs.ImportFromEPSG(28992)
v = ogr.GetDriverByName('GPKG').CreateDataSource(pad)
l = v.CreateLayer('bodem', srs, ogr.wkbPolygon)
l.CreateField(ogr.FieldDefn('code', ogr.OFTString))
l.StartTransaction()
for by in range((h + 399) // 400):
    for bx in range((w + 499) // 500):
        xa, xb = x0 + bx * 500 * cel, x0 + min(w, (bx + 1) * 500) * cel
        ya, yb = y0 - by * 400 * cel, y0 - min(h, (by + 1) * 400) * cel
        f = ogr.Feature(l.GetLayerDefn())
        f.SetField('code', str(1 + (bx + by) % n))
        f.SetGeometry(ogr.CreateGeometryFromWkt('POLYGON((%f %f,%f %f,%f %f,%f %f,%f %f))' %
                                                (xa, ya, xb, ya, xb, yb, xa, yb, xa, ya)))
        l.CreateFeature(f)
l.CommitTransaction()
v = None
)PY";

// Writes the synthetic GVG and GLG (cm below the surface, smooth with a
// little noise, a strip without value) and a soil map of soils codes 1..n in
// bands, block by block.
bool MaakRasters(const std::string &dir, int w, int h, int soils)
{
    GDALAllRegister();
    GDALDriverH gtiff = GDALGetDriverByName("GTiff");
    const char *opties[] = {"TILED=YES", "COMPRESS=DEFLATE", "BIGTIFF=IF_SAFER", "NUM_THREADS=ALL_CPUS", nullptr};
    const char *wkt = "EPSG:28992";
    OGRSpatialReferenceH srs = OSRNewSpatialReference(nullptr);
    OSRSetFromUserInput(srs, wkt);
    char *srsWkt = nullptr;
    OSRExportToWkt(srs, &srsWkt);
    double gt[6] = {100000, 25, 0, 500000, 0, -25};
    bool ok = true;
    for (const char *naam : {"gvg.tif", "glg.tif", "bodem.tif"}) {
        const bool bodem = std::string(naam) == "bodem.tif";
        GDALDatasetH ds = GDALCreate(gtiff, (dir + "/" + naam).c_str(), w, h, 1, bodem ? GDT_Int16 : GDT_Float32,
                                     const_cast<char **>(opties));
        if (!ds)
            return false;
        GDALSetGeoTransform(ds, gt);
        GDALSetProjection(ds, srsWkt);
        GDALRasterBandH band = GDALGetRasterBand(ds, 1);
        GDALSetRasterNoDataValue(band, bodem ? 0 : -9999);
        const int rows = 256;
        std::vector<float> f(std::size_t(w) * rows);
        std::vector<std::int16_t> s(std::size_t(w) * rows);
        for (int y0 = 0; y0 < h && ok; y0 += rows) {
            const int n = std::min(rows, h - y0);
            for (int yy = 0; yy < n; ++yy)
                for (int x = 0; x < w; ++x) {
                    const int y = y0 + yy;
                    const std::size_t i = std::size_t(yy) * std::size_t(w) + std::size_t(x);
                    const std::uint32_t hash = std::uint32_t(x) * 2654435761u ^ std::uint32_t(y) * 40503u;
                    const double noise = double(hash % 1000) / 250.0 - 2.0;
                    const double gvg = 45 + 60 * std::sin(x / 310.0) * std::cos(y / 190.0) + noise;
                    if (bodem)
                        s[i] = std::int16_t(1 + (x / 500 + y / 400) % soils);
                    else if (x < 8)
                        f[i] = -9999; // a strip without value, as at a model's edge
                    else
                        f[i] = float(std::string(naam) == "gvg.tif" ? gvg : gvg + 55 + 25 * std::sin(y / 270.0));
                }
            ok = GDALRasterIO(band, GF_Write, 0, y0, w, n, bodem ? static_cast<void *>(s.data()) : f.data(), w, n,
                              bodem ? GDT_Int16 : GDT_Float32, 0, 0)
                 == CE_None;
        }
        GDALClose(ds);
    }
    CPLFree(srsWkt);
    OSRDestroySpatialReference(srs);
    return ok;
}

std::vector<std::string> SoilIds(const std::string &database)
{
    std::vector<std::string> ids;
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt *st = nullptr;
        if (sqlite3_prepare_v2(db, "SELECT CodeBodemeenheidKorvelind FROM Bodemtypen ORDER BY 1", -1, &st, nullptr)
            == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW)
                ids.emplace_back(reinterpret_cast<const char *>(sqlite3_column_text(st, 0)));
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return ids;
}

QJsonArray Punten(const QJsonObject &curve)
{
    QJsonArray punten;
    for (const char *k : {"a1", "b1", "b2", "a2"}) {
        const QJsonObject p = curve.value(QLatin1String(k)).toObject();
        punten.append(QJsonArray{p.value("x"), p.value("y")});
    }
    return punten;
}

// The curves of the type per soil unit, as `korvelind-cli type` prints them,
// for the user's script.
bool SchrijfCurven(const std::string &cli, const std::string &database, const std::string &type,
                 const std::vector<std::string> &soils, const std::string &path,
                 const std::vector<std::pair<std::string, std::string>> &environment)
{
    QJsonObject bodems;
    QJsonObject invoer;
    for (std::size_t i = 0; i < soils.size(); ++i) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const auto &[k, v] : environment)
            env.insert(QString::fromStdString(k), QString::fromStdString(v));
        p.setProcessEnvironment(env);
        p.start(QString::fromStdString(cli),
                {"type", "ndt2001", QString::fromStdString(type), "--json", "--database",
                 QString::fromStdString(database), "--bodem", QString::fromStdString(soils[i]), "--weerstation",
                 "Eelde"});
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            return false;
        const QJsonObject t = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
        invoer["gvg"] = Punten(t["curves"].toObject()["gvg"].toObject());
        invoer["glg"] = Punten(t["curves"].toObject()["glg"].toObject());
        const QJsonObject b = t["bodem"].toObject();
        QJsonObject r{{"droogtestress", Punten(b["glg_droogtestress"].toObject())},
                      {"grondwateraanvoer", QJsonValue::Null},
                      {"veenafbraak", QJsonValue::Null}};
        if (b["glg_droogtestress"].toObject()["a1"].toObject()["x"].isNull())
            r["droogtestress"] = QJsonValue::Null;
        const QJsonValue lijn = b["stippellijn_gecombineerd"];
        if (lijn.isObject()) {
            const QJsonObject c = lijn.toObject()["curve"].toObject();
            r[lijn.toObject()["soort"].toString()] =
                QJsonArray{c["b2"].toObject()["x"], c["a2"].toObject()["x"]};
        }
        bodems[QString::number(i + 1)] = r;
    }
    invoer["bodems"] = bodems;
    QFile f(QString::fromStdString(path));
    return f.open(QIODevice::WriteOnly) && f.write(QJsonDocument(invoer).toJson()) > 0;
}

} // namespace

int main(int argc, char **argv)
{
    const fs::path here = fs::canonical("/proc/self/exe").parent_path();
    std::string cli = (here / "../bin/korvelind-cli").lexically_normal().string();
    std::string gensynth = (here / "korvelind-gensynth").string();
    int runs = 5, width = 4000, height = 2500, memorySide = 10000;
    bool memory = true, vector = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else if (arg == "--width" && i + 1 < argc)
            width = std::atoi(argv[++i]);
        else if (arg == "--height" && i + 1 < argc)
            height = std::atoi(argv[++i]);
        else if (arg == "--memory-side" && i + 1 < argc)
            memorySide = std::atoi(argv[++i]);
        else if (arg == "--no-memory")
            memory = false;
        else if (arg == "--vector")
            vector = true;
        else if (arg == "--cli" && i + 1 < argc)
            cli = argv[++i];
        else if (arg == "--gensynth" && i + 1 < argc)
            gensynth = argv[++i];
        else {
            std::fprintf(stderr, "bench_kaart [--runs N] [--width W --height H] [--memory-side N] [--no-memory] "
                                 "[--vector] [--cli FILE] [--gensynth FILE]\n");
            return 2;
        }
    }
    const std::string dir = MakeScratchFolder("kaart");
    if (dir.empty())
        return 1;
    auto cleanUp = [&] {
        std::error_code ignored;
        fs::remove_all(dir, ignored);
    };
    const std::vector<std::pair<std::string, std::string>> environment = {
        {"QT_QPA_PLATFORM", "offscreen"},
        {"XDG_CONFIG_HOME", dir + "/config"},
        {"XDG_DATA_HOME", dir + "/data"},
        {"KORVELIND_DOCUMENTS_DIR", dir + "/documents"},
    };

    // A database with one type of 60 members (9.60 in the 2001 list).
    const std::string database = dir + "/synth.sqlite";
    if (!RunChild({gensynth, "--out", database, "--communities", "500", "--types", "5", "--big-type", "60"}).ok) {
        std::fprintf(stderr, "korvelind-gensynth failed\n");
        cleanUp();
        return 1;
    }
    const std::vector<std::string> soils = SoilIds(database);
    if (soils.empty()) {
        std::fprintf(stderr, "the synthetic database has no soil units\n");
        cleanUp();
        return 1;
    }
    const std::string codes = dir + "/bodemcodes.csv";
    {
        QFile f(QString::fromStdString(codes));
        f.open(QIODevice::WriteOnly);
        f.write("waarde,bodemeenheid\n");
        for (std::size_t i = 0; i < soils.size(); ++i)
            f.write(QByteArray::number(qulonglong(i + 1)) + ',' + QByteArray::fromStdString(soils[i]) + '\n');
    }
    const std::string invoer = dir + "/curves.json";
    if (!SchrijfCurven(cli, database, "9.60", soils, invoer, environment)) {
        std::fprintf(stderr, "korvelind-cli type failed\n");
        cleanUp();
        return 1;
    }

    auto run = [&](int w, int h, PairedSeries *floorSeries, PairedSeries *pythonSeries, ChildResult *single) {
        const std::string rasters = dir + "/r" + std::to_string(w);
        fs::create_directories(rasters);
        if (!MaakRasters(rasters, w, h, int(soils.size()))) {
            std::fprintf(stderr, "the synthetic rasters could not be written\n");
            return false;
        }
        const std::string gvg = rasters + "/gvg.tif", glg = rasters + "/glg.tif", bodem = rasters + "/bodem.tif";
        const std::string out = rasters + "/kaart";
        std::vector<std::string> program = {cli, "kaart", "ndt2001", "9.60", "--gvg", gvg, "--glg", glg,
                                            "--bodemkaart", bodem, "--bodemcodes", codes, "--weerstation",
                                            "Eelde", "--output", out, "--database", database};
        if (vector) {
            const std::string gpkg = rasters + "/bodem.gpkg";
            if (!RunChild({"/usr/bin/python3", "-c", VectorScript, gpkg, std::to_string(w), std::to_string(h),
                           std::to_string(soils.size())})
                     .ok) {
                std::fprintf(stderr, "the vector soil map could not be written\n");
                return false;
            }
            program[9] = gpkg;
            program.insert(program.begin() + 10, {"--bodemveld", "code"});
        }
        auto kaart = [&] {
            std::error_code ignored;
            fs::remove_all(out, ignored);
            return RunChild(program, environment);
        };
        // A first run, with its messages shown when it fails.
        {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            for (const auto &[k, v] : environment)
                env.insert(QString::fromStdString(k), QString::fromStdString(v));
            p.setProcessEnvironment(env);
            QStringList args;
            for (std::size_t i = 1; i < program.size(); ++i)
                args << QString::fromStdString(program[i]);
            p.start(QString::fromStdString(cli), args);
            if (!p.waitForFinished(-1) || p.exitCode() != 0) {
                std::fprintf(stderr, "korvelind-cli kaart failed: %s\n", p.readAllStandardError().constData());
                return false;
            }
        }
        if (single) {
            *single = kaart();
            return single->ok;
        }
        const std::string floorDir = rasters + "/floor";
        fs::create_directories(floorDir);
        auto floor = [&] { return RunChild({"/bin/sh", "-c", FloorCommand, "sh", gvg, glg, floorDir}, environment); };
        const std::string pyDir = rasters + "/python";
        fs::create_directories(pyDir);
        auto python = [&] {
            return RunChild({"/usr/bin/python3", "-c", PythonScript, gvg, glg, bodem, invoer, pyDir, KaartModelDir},
                            environment);
        };
        if (!floor().ok) {
            std::fprintf(stderr, "the floor command failed\n");
            return false;
        }
        if (!python().ok) {
            std::fprintf(stderr, "the Python script failed\n");
            return false;
        }
        return RunPairs(runs, *floorSeries, kaart, floor) && RunPairs(runs, *pythonSeries, kaart, python);
    };

    PairedSeries floorSeries, pythonSeries;
    if (!run(width, height, &floorSeries, &pythonSeries, nullptr)) {
        cleanUp();
        return 1;
    }
    const unsigned cores = std::thread::hardware_concurrency();
    std::printf("korvelind-cli kaart, %d x %d cells (%.1f M), type of 60 members, %s soil map of %zu units, %d pairs, "
                "medians (%u cores):\n",
                width, height, width * double(height) / 1e6, vector ? "vector" : "raster", soils.size(), runs, cores);
    std::printf("%-34s %10s %10s %8s %10s %10s\n", "anchor", "kaart ms", "anchor ms", "ratio", "kaart MiB",
                "anchor MiB");
    std::printf("%-34s %10.0f %10.0f %7.2fx %10.1f %10.1f\n", "GDAL floor (gdal_translate x5)", Median(floorSeries.ms),
                Median(floorSeries.anchorMs), Median(floorSeries.ratio), Median(floorSeries.peakMiB),
                Median(floorSeries.anchorPeakMiB));
    std::printf("%-34s %10.0f %10.0f %7.2fx %10.1f %10.1f\n", "Python + numpy interp script", Median(pythonSeries.ms),
                Median(pythonSeries.anchorMs), Median(pythonSeries.ratio), Median(pythonSeries.peakMiB),
                Median(pythonSeries.anchorPeakMiB));
    // The spread of the pairs: the lowest and highest ratio, and the CPU time
    // over the wall time of each run of the program.
    auto spread = [](const char *name, const std::vector<double> &v) {
        std::printf("  %-32s %.2f .. %.2f\n", name, *std::min_element(v.begin(), v.end()),
                    *std::max_element(v.begin(), v.end()));
    };
    std::vector<double> coresInUse;
    for (std::size_t i = 0; i < floorSeries.ms.size(); ++i)
        coresInUse.push_back(floorSeries.cpuMs[i] / floorSeries.ms[i]);
    std::printf("kaart CPU time / wall time: %.1f (cores in use)\nspread (lowest .. highest of the pairs):\n",
                Median(floorSeries.cpuMs) / Median(floorSeries.ms));
    spread("ratio to the floor", floorSeries.ratio);
    spread("ratio to the script", pythonSeries.ratio);
    spread("CPU time / wall time", coresInUse);

    if (memory) {
        ChildResult big;
        if (!run(memorySide, memorySide, nullptr, nullptr, &big)) {
            std::fprintf(stderr, "the run at %d x %d cells failed\n", memorySide, memorySide);
            cleanUp();
            return 1;
        }
        std::printf("kaart at %d x %d cells (%.0f M): %.0f ms, peak memory %.1f MiB\n", memorySide, memorySide,
                    double(memorySide) * memorySide / 1e6, big.ms, big.peakMiB);
    }
    cleanUp();
    return 0;
}
