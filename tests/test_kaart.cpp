// korvelind-cli kaart on the groundwater rasters of a real valley
// (tests/fixtures/rasters, MIT licence): the five maps read back with GDAL's
// Python bindings, every cell compared with the curves that `korvelind-cli
// type` and `curves` print, evaluated by numpy (tests/support/kaartmodel.py,
// through readback.py); alignment of other grids, the soil maps, and the
// refusals.

#include "TestSupport.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <map>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// Writes the test's own rasters and vector files next to the fixture's grid.
const char *Maak = R"PY(
import sys
import numpy as np
from osgeo import gdal, ogr, osr
gdal.UseExceptions()
soort, bron, doel = sys.argv[1], sys.argv[2], sys.argv[3]
ds = gdal.Open(bron)
gt = ds.GetGeoTransform()
w, h = ds.RasterXSize, ds.RasterYSize
if soort == 'bodemraster':
    a = np.where(np.arange(w)[None, :] < 60, 1, 2).repeat(h, axis=0).astype('int16')
    a[:20, :20] = 9
    a[-5:, -5:] = -1
    o = gdal.GetDriverByName('GTiff').Create(doel, w, h, 1, gdal.GDT_Int16)
    o.SetGeoTransform(gt)
    o.SetProjection(ds.GetProjection())
    o.GetRasterBand(1).WriteArray(a)
    o.GetRasterBand(1).SetNoDataValue(-1)
    o = None
elif soort == 'bodemvector':
    srs = osr.SpatialReference(wkt=ds.GetProjection())
    v = ogr.GetDriverByName('GPKG').CreateDataSource(doel)
    l = v.CreateLayer('bodem', srs, ogr.wkbPolygon)
    l.CreateField(ogr.FieldDefn('id', ogr.OFTInteger))
    l.CreateField(ogr.FieldDefn('bodem', ogr.OFTString))
    x0, y1 = gt[0], gt[3]
    x1, y0 = x0 + w * gt[1], y1 + h * gt[5]
    split = x0 + 60 * gt[1]
    for i, (code, xa, xb) in enumerate([('zand', x0, split), ('veen', split, x1)]):
        f = ogr.Feature(l.GetLayerDefn())
        f.SetField('id', i)
        f.SetField('bodem', code)
        f.SetGeometry(ogr.CreateGeometryFromWkt('POLYGON((%f %f,%f %f,%f %f,%f %f,%f %f))' %
                                                (xa, y0, xb, y0, xb, y1, xa, y1, xa, y0)))
        l.CreateFeature(f)
    v = None
elif soort == 'grof':
    # 40 m cells, the origin shifted by 10 m.
    gdal.Warp(doel, ds, xRes=40, yRes=40, outputBounds=(gt[0] - 10, gt[3] + h * gt[5] - 10,
              gt[0] + w * gt[1] + 30, gt[3] + 30), resampleAlg='average')
elif soort == 'zonder_srs':
    gdal.Translate(doel, ds, outputSRS=None, format='GTiff')
    o = gdal.Open(doel, gdal.GA_Update)
    o.SetProjection('')
    o = None
print('ok')
)PY";

QByteArray Hash(const QString &file)
{
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("(missing)");
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex();
}

void Koppel(const QString &doel, const QString &koppeling)
{
    ASSERT_EQ(::symlink(QFile::encodeName(doel).constData(), QFile::encodeName(koppeling).constData()), 0)
        << koppeling.toStdString();
}

} // namespace

class Kaart : public KorvelindTest
{
protected:
    static QString Fixture(const QString &naam)
    {
        return sourcePath(QStringLiteral("tests/fixtures/rasters/") + naam);
    }
    QString Database() const { return binDir() + QStringLiteral("VereistenKorvelind3.sqlite"); }

    ProgramResult Cli(const QStringList &arguments)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), settingsPath());
        env.insert(QStringLiteral("KORVELIND_DOCUMENTS_DIR"), documentsPath());
        return runCli(arguments, env);
    }
    QJsonObject CliJson(const QStringList &arguments)
    {
        const ProgramResult r = Cli(arguments + QStringList{"--json", "--database", Database()});
        EXPECT_EQ(r.status, 0) << r.err.toStdString();
        return QJsonDocument::fromJson(r.out.toUtf8()).object();
    }
    // The valley's two grids, the sign as the fixture has it.
    QStringList DalArgumenten(const QString &output) const
    {
        return {"--gvg", Fixture("dijle_gvg_0_cm.asc"), "--glg", Fixture("dijle_glg_0_cm.asc"), "--teken",
                "boven-positief", "--output", output, "--database", Database()};
    }
    void MaakBestand(const QString &soort, const QString &doel)
    {
        QString uit;
        ASSERT_EQ(runPython(QString::fromUtf8(Maak), {soort, Fixture("dijle_gvg_0_cm.asc"), doel}, uit), 0)
            << uit.toStdString();
    }

    // Points of a curve in the JSON of korvelind-cli, in row order.
    static QJsonArray Punten(const QJsonObject &curve)
    {
        QJsonArray punten;
        for (const char *k : {"a1", "b1", "b2", "a2"}) {
            const QJsonObject p = curve.value(QLatin1String(k)).toObject();
            punten.append(QJsonArray{p.value("x"), p.value("y")});
        }
        return punten;
    }
    // What a type's map needs of one soil unit, from `korvelind-cli type`.
    QJsonObject TypeBodem(const QString &lijst, const QString &code, const QString &bodem, const QString &station,
                          QJsonObject *curves = nullptr, const QString &omgrenzing = QStringLiteral("gemiddelden"))
    {
        const QJsonObject t = CliJson(
            {"type", lijst, code, "--bodem", bodem, "--weerstation", station, "--omgrenzing", omgrenzing});
        if (curves)
            *curves = QJsonObject{{"gvg", Punten(t["curves"]["gvg"].toObject())},
                                  {"glg", Punten(t["curves"]["glg"].toObject())}};
        const QJsonObject b = t["bodem"].toObject();
        QJsonObject r{{"droogtestress", Punten(b["glg_droogtestress"].toObject())},
                      {"grondwateraanvoer", QJsonValue::Null},
                      {"veenafbraak", QJsonValue::Null}};
        const QJsonValue lijn = b["stippellijn_gecombineerd"];
        if (lijn.isObject()) {
            const QJsonObject c = lijn["curve"].toObject();
            r[lijn["soort"].toString()] = QJsonArray{c["b2"]["x"], c["a2"]["x"]};
        }
        return r;
    }
    // The maps in folder against numpy's reading of the curves in invoer
    // (tests/support/kaartmodel.py).
    QJsonObject Controleer(const QString &folder, const QJsonObject &invoer)
    {
        const QString pad = tempPath(QStringLiteral("invoer.json"));
        QFile f(pad);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QJsonDocument(invoer).toJson());
        f.close();
        return readBack(folder, {QStringLiteral("--kaartmodel"), pad});
    }
    // Every map equal to numpy's reading of the curves.
    static void ExpectGelijk(const QJsonObject &res)
    {
        for (const char *k : {"realisatie_gvg", "realisatie_glg", "realisatie_droogtestress", "realisatie", "beperkend"}) {
            const QJsonObject v = res["verschil"][QLatin1String(k)].toObject();
            EXPECT_EQ(v["nan_anders"].toInt(), 0) << k;
            EXPECT_LT(v["max"].toDouble(), 1e-3) << k;
            EXPECT_EQ(res["size"][QLatin1String(k)].toArray(), (QJsonArray{125, 200})) << k;
            EXPECT_EQ(res["srs"][QLatin1String(k)].toString(), QStringLiteral("Belge 1972 / Belgian Lambert 72")) << k;
            EXPECT_EQ(res["compressie"][QLatin1String(k)].toString(), QStringLiteral("DEFLATE")) << k;
            EXPECT_EQ(res["tiled"][QLatin1String(k)].toArray(), (QJsonArray{256, 256})) << k;
        }
    }
    static QJsonObject Samenvatting(const QString &map)
    {
        QFile f(map + QStringLiteral("/samenvatting.json"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        return QJsonDocument::fromJson(f.readAll()).object();
    }
};

// A target type of the sample database on one soil unit: every cell of the
// five maps as the type's curves give it, the files GIS tools need, and the
// hectares adding up to the valley's 1000 ha (125 × 200 cells of 0.04 ha).
TEST_F(Kaart, TypeOpEenBodemeenheid)
{
    const QString out = tempPath(QStringLiteral("kaart"));
    const ProgramResult r = Cli(QStringList{"kaart", "ndt2001", "3.32", "--bodem", "Hn21", "--weerstation", "Eelde"}
                                + DalArgumenten(out));
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(QStringLiteral("kaart,klasse,hectare\n"))) << r.out.toStdString();
    EXPECT_FALSE(r.err.contains(QStringLiteral("Let op"))) << r.err.toStdString();

    QJsonObject curves;
    const QJsonObject hn21 = TypeBodem("ndt2001", "3.32", "Hn21", "Eelde", &curves);
    // The type's combined chart carries the groundwater-supply limit of Hn21 over.
    EXPECT_EQ(hn21["grondwateraanvoer"].toArray(), (QJsonArray{70, 100}));
    const QJsonObject res = Controleer(out, {{"gvg", Fixture("dijle_gvg_0_cm.asc")},
                                             {"glg", Fixture("dijle_glg_0_cm.asc")},
                                             {"teken", -1},
                                             {"curves", curves},
                                             {"bodem", "Hn21"},
                                             {"bodems", QJsonObject{{"Hn21", hn21}}}});
    ExpectGelijk(res);
    EXPECT_EQ(res["verschil"]["realisatie"]["met_waarde"].toInt(), 125 * 200);
    EXPECT_EQ(res["nodata"]["realisatie"].toDouble(), -9999.0);
    EXPECT_EQ(res["type"]["realisatie"].toString(), QStringLiteral("Float32"));
    EXPECT_EQ(res["type"]["beperkend"].toString(), QStringLiteral("Byte"));
    EXPECT_EQ(res["categorieen"].toArray(), (QJsonArray{"zonder waarde", "GVG", "GLG (aeratie)", "droogtestress",
                                                       "grondwateraanvoer", "veenafbraak"}));
    EXPECT_EQ(res["kleuren"].toArray()[5].toArray(), (QJsonArray{51, 160, 44, 255}));

    for (const char *f : {"realisatie_gvg", "realisatie_glg", "realisatie_droogtestress", "realisatie", "beperkend"})
        for (const char *ext : {".qml", ".png"})
            EXPECT_GT(QFileInfo(out + "/" + f + ext).size(), 0) << f << ext;
    const QJsonObject s = Samenvatting(out);
    ASSERT_EQ(s["kaarten"].toArray().size(), 5);
    for (const QJsonValue &k : s["kaarten"].toArray()) {
        double som = 0;
        for (const QJsonValue &ha : k["hectare"].toObject())
            som += ha.toDouble();
        EXPECT_NEAR(som, 1000.0, 1e-6) << k["kaart"].toString().toStdString();
        EXPECT_NEAR(k["totaal_hectare"].toDouble(), 1000.0, 1e-6);
    }
    // The CSV beside it holds the same figures.
    QFile csv(out + QStringLiteral("/samenvatting.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(csv.readAll()), r.out);
    // No leftovers beside the folder.
    EXPECT_EQ(QDir(tempPath()).entryList({".kaart*"}, QDir::AllEntries | QDir::Hidden).size(), 0);
}

// A soil map written by the test: a raster (with an unmapped value and
// nodata) and the same split as a GeoPackage; a soil unit whose function has
// no data for the station (hVz with Vlissingen) gives no drought stress and
// is counted; a plant community compared with `korvelind-cli curves`.
TEST_F(Kaart, Bodemkaarten)
{
    const QString raster = tempPath(QStringLiteral("bodem.tif"));
    const QString vector = tempPath(QStringLiteral("bodem.gpkg"));
    MaakBestand("bodemraster", raster);
    MaakBestand("bodemvector", vector);
    const QString codes = tempPath(QStringLiteral("codes.csv"));
    {
        QFile f(codes);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("waarde;bodemeenheid\n1;Hn21\n2;hVz\nzand;Hn21\nveen;hVz\n");
    }
    QJsonObject curves;
    const QJsonObject hn21 = TypeBodem("ndt2001", "3.40", "Hn21", "Vlissingen", &curves, "buitengrenzen");
    QJsonObject hvz = TypeBodem("ndt2001", "3.40", "hVz", "Vlissingen", nullptr, "buitengrenzen");
    // Function 8 of the sample database has no m for Vlissingen: no data.
    hvz["droogtestress"] = QJsonValue::Null;
    const QJsonObject invoer{{"gvg", Fixture("dijle_gvg_0_cm.asc")},
                           {"glg", Fixture("dijle_glg_0_cm.asc")},
                           {"teken", -1},
                           {"curves", curves},
                           {"bodemraster", raster},
                           {"bodemcodes", QJsonObject{{"1", "Hn21"}, {"2", "hVz"}}},
                           {"bodems", QJsonObject{{"Hn21", hn21}, {"hVz", hvz}}}};

    const QString outRaster = tempPath(QStringLiteral("raster"));
    ProgramResult r = Cli(QStringList{"kaart", "ndt2001", "3.40", "--bodemkaart", raster, "--bodemcodes", codes,
                                      "--weerstation", "Vlissingen", "--omgrenzing", "buitengrenzen"}
                          + DalArgumenten(outRaster));
    // Written, but the unmapped value leaves cells without drought stress: 3.
    ASSERT_EQ(r.status, 3) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("Bodemcode '9'"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("400 cellen"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("Bodemeenheid 'hVz'"))) << r.err.toStdString();
    const QJsonObject s = Samenvatting(outRaster);
    EXPECT_EQ(s["ongekoppelde_bodemcodes"].toObject(), (QJsonObject{{"9", 400}}));
    // The right part of the valley less the 5 × 5 cells of nodata.
    EXPECT_EQ(s["bodems_zonder_reproductiefunctie"]["hVz"].toInt(), (125 - 60) * 200 - 25);
    EXPECT_EQ(s["omgrenzing"].toString(), QStringLiteral("buitengrenzen"));
    ExpectGelijk(Controleer(outRaster, invoer));

    const QString outVector = tempPath(QStringLiteral("vector"));
    r = Cli(QStringList{"kaart", "ndt2001", "3.40", "--bodemkaart", vector, "--bodemveld", "bodem", "--bodemcodes",
                        codes, "--weerstation", "Vlissingen", "--omgrenzing", "buitengrenzen"}
            + DalArgumenten(outVector));
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("vectorbodemkaart"))) << r.err.toStdString();
    // The GeoPackage splits the valley as the raster does, without its two
    // patches: those cells take the soil unit of their polygon.
    QJsonObject sp = invoer;
    sp["bodemcodes"] = QJsonObject{{"1", "Hn21"}, {"2", "hVz"}, {"9", "Hn21"}, {"-1", "hVz"}};
    ExpectGelijk(Controleer(outVector, sp));
    // Without --bodemveld the map's two fields leave the choice open.
    r = Cli(QStringList{"kaart", "ndt2001", "3.40", "--bodemkaart", vector, "--bodemcodes", codes, "--weerstation",
                        "Vlissingen"}
            + DalArgumenten(tempPath(QStringLiteral("vector2"))));
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("--bodemveld"))) << r.err.toStdString();

    // A plant community: its own curves and flags, from `korvelind-cli curves`.
    const QString outPlant = tempPath(QStringLiteral("plant"));
    r = Cli(QStringList{"kaart", "plantengemeenschap", "16AA01", "--bodem", "Hn21", "--weerstation", "Eelde"}
            + DalArgumenten(outPlant));
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    const QJsonObject c = CliJson({"curves", "16AA01", "--bodem", "Hn21"});
    auto gesorteerd = [](QJsonArray punten) {
        std::vector<QJsonValue> v(punten.begin(), punten.end());
        std::stable_sort(v.begin(), v.end(), [](const QJsonValue &a, const QJsonValue &b) {
            return a.toArray()[0].toDouble() < b.toArray()[0].toDouble();
        });
        return QJsonArray::fromVariantList([&] {
            QVariantList l;
            for (const QJsonValue &p : v)
                l << p.toVariant();
            return l;
        }());
    };
    auto grens = [&](const char *k) -> QJsonValue {
        const QJsonObject g = c["bodem"][QLatin1String(k)].toObject();
        return g["van_toepassing"].toBool() ? QJsonValue(QJsonArray{g["b2"], g["a2"]}) : QJsonValue(QJsonValue::Null);
    };
    const QJsonObject plant{{"droogtestress", Punten(c["bodem"]["glg_droogtestress"].toObject())},
                            {"grondwateraanvoer", grens("grondwateraanvoer")},
                            {"veenafbraak", grens("veenafbraak")}};
    ExpectGelijk(Controleer(outPlant, {{"gvg", Fixture("dijle_gvg_0_cm.asc")},
                                       {"glg", Fixture("dijle_glg_0_cm.asc")},
                                       {"teken", -1},
                                       {"curves", QJsonObject{{"gvg", gesorteerd(Punten(c["gvg"].toObject()))},
                                                              {"glg", gesorteerd(Punten(c["glg"].toObject()))}}},
                                       {"bodem", "Hn21"},
                                       {"bodems", QJsonObject{{"Hn21", plant}}}}));
}

// Grids that differ: a coarser, shifted GLG is laid onto the GVG's grid and
// the command says so; a grid without a coordinate system beside one with one
// is refused; the levels with the wrong sign get a warning.
TEST_F(Kaart, GridsEnTeken)
{
    const QString grof = tempPath(QStringLiteral("glg_grof.tif"));
    MaakBestand("grof", grof);
    const QString out = tempPath(QStringLiteral("grof"));
    ProgramResult r = Cli({"kaart", "ndt2001", "3.32", "--bodem", "Hn21", "--weerstation", "Eelde", "--gvg",
                           Fixture("dijle_gvg_0_cm.asc"), "--glg", grof, "--teken", "boven-positief", "--output", out,
                           "--database", Database()});
    ASSERT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("Het GLG-raster is op het raster van de GVG gelegd (125 × 200 cellen, "
                                              "bilineair)")))
        << r.err.toStdString();
    const QJsonObject glg = readBack(out + QStringLiteral("/realisatie_glg.tif"));
    EXPECT_EQ(glg[QStringLiteral("size")].toArray(), (QJsonArray{125, 200}));
    EXPECT_EQ(glg[QStringLiteral("geotransform")].toArray(), (QJsonArray{168000.0, 20.0, 0.0, 170500.0, 0.0, -20.0}));

    const QString zonder = tempPath(QStringLiteral("glg_zonder_srs.tif"));
    MaakBestand("zonder_srs", zonder);
    r = Cli({"kaart", "ndt2001", "3.32", "--bodem", "Hn21", "--weerstation", "Eelde", "--gvg",
             Fixture("dijle_gvg_0_cm.asc"), "--glg", zonder, "--output", tempPath(QStringLiteral("zonder")),
             "--database", Database()});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.contains(QStringLiteral("Het GLG-raster heeft geen coördinatenstelsel"))) << r.err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(tempPath(QStringLiteral("zonder"))));

    // Without --teken the valley's negative depths count as above the surface.
    r = Cli({"kaart", "ndt2001", "3.32", "--bodem", "Hn21", "--weerstation", "Eelde", "--gvg",
             Fixture("dijle_gvg_0_cm.asc"), "--glg", Fixture("dijle_glg_0_cm.asc"), "--output",
             tempPath(QStringLiteral("teken")), "--database", Database()});
    EXPECT_EQ(r.status, 0) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("Let op:"))) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains(QStringLiteral("--teken boven-positief"))) << r.err.toStdString();
}

// Bad input and wrong use: a Dutch message, the exit status of the other
// commands, and no output folder.
TEST_F(Kaart, Weigeringen)
{
    const QString out = tempPath(QStringLiteral("uit"));
    const QString tekst = tempPath(QStringLiteral("geen_raster.tif"));
    {
        QFile f(tekst);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("dit is geen raster\n");
    }
    const QString bestand = tempPath(QStringLiteral("een_bestand"));
    {
        QFile f(bestand);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    const QString vol = tempPath(QStringLiteral("vol"));
    QDir().mkpath(vol);
    {
        QFile f(vol + QStringLiteral("/notities.txt"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("van de gebruiker");
    }
    const QString gvg = Fixture("dijle_gvg_0_cm.asc"), glg = Fixture("dijle_glg_0_cm.asc");
    const QStringList basis{"--weerstation", "Eelde", "--database", Database()};
    struct Case
    {
        QStringList args;
        int status;
        const char *melding;
        QString uit;
    };
    const QList<Case> cases = {
        {{"kaart", "ndt2001", "3.32", "--bodem", "Hn21", "--gvg", tempPath("weg.asc"), "--glg", glg, "--output", out},
         1, "bestaat niet", out},
        {{"kaart", "ndt2001", "3.32", "--bodem", "Hn21", "--gvg", tekst, "--glg", glg, "--output", out},
         1, "kan niet als raster worden gelezen", out},
        {{"kaart", "ndt2001", "0.00", "--bodem", "Hn21", "--gvg", gvg, "--glg", glg, "--output", out},
         1, "komt niet voor", out},
        {{"kaart", "ndt2001", "3.32", "--bodem", "XX99", "--gvg", gvg, "--glg", glg, "--output", out},
         1, "Bodemeenheid 'XX99'", out},
        {{"kaart", "plantengemeenschap", "99ZZ99", "--bodem", "Hn21", "--gvg", gvg, "--glg", glg, "--output", out},
         1, "komt niet voor", out},
        {{"kaart", "ndt2001", "3.32", "--bodem", "Hn21", "--gvg", gvg, "--glg", glg, "--output",
          bestand + QStringLiteral("/kaart")},
         1, "bestaat niet", bestand + QStringLiteral("/kaart")},
        {{"kaart", "ndt2001", "3.32", "--bodem", "Hn21", "--gvg", gvg, "--glg", glg, "--output", vol},
         1, "andere bestanden", QString()},
        {{"kaart", "ndt2001", "3.32", "--bodemkaart", tekst, "--bodemcodes", tempPath("geen.csv"), "--gvg", gvg,
          "--glg", glg, "--output", out},
         1, "bodemcodes", out},
        {{"kaart", "plantengemeenschap", "16AA01", "--omgrenzing", "gemiddelden", "--bodem", "Hn21", "--gvg", gvg,
          "--glg", glg, "--output", out},
         2, "--omgrenzing hoort bij een type", out},
        {{"kaart", "ndt2001", "3.32", "--bodem", "Hn21", "--glg", glg, "--output", out}, 2, "--gvg ontbreekt", out},
        {{"kaart", "ndt2001", "3.32", "--gvg", gvg, "--glg", glg, "--output", out}, 2, "--bodem", out},
        {{"kaart", "ndt2001", "3.32", "--bodem", "Hn21", "--bodemkaart", tekst, "--gvg", gvg, "--glg", glg, "--output",
          out},
         2, "óf --bodem", out},
        {{"kaart", "beheertypen", "x", "--bodem", "Hn21", "--gvg", gvg, "--glg", glg, "--output", out},
         2, "Onbekend onderwerp", out},
        {{"kaart", "ndt2001", "3.32", "--bodem", "Hn21", "--gvg", gvg, "--glg", glg, "--output", out, "--eenheid",
          "km"},
         2, "Onbekende eenheid", out},
        {{"kaart", "ndt2001", "3.32", "--bodem", "Hn21", "--gvg", gvg, "--glg", glg, "--output",
          QFileInfo(gvg).absolutePath()},
         2, "bevat het GVG-raster", QString()},
    };
    for (const Case &c : cases) {
        const ProgramResult r = Cli(c.args + basis);
        EXPECT_EQ(r.status, c.status) << c.args.join(' ').toStdString() << "\n" << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.melding))) << c.melding << ": " << r.err.toStdString();
        EXPECT_TRUE(r.out.isEmpty());
        if (!c.uit.isEmpty()) {
            EXPECT_FALSE(QFileInfo::exists(c.uit)) << c.uit.toStdString();
        }
    }
    // The unknown station is bad input (1), as a code that does not exist.
    const ProgramResult station = Cli({"kaart", "ndt2001", "3.32", "--bodem", "Hn21", "--gvg", gvg, "--glg", glg,
                                       "--output", out, "--weerstation", "Texel", "--database", Database()});
    EXPECT_EQ(station.status, 1);
    EXPECT_TRUE(station.err.contains(QStringLiteral("Onbekend weerstation 'Texel'")));
    // The user's file in the folder that was refused is still there.
    EXPECT_TRUE(QFileInfo::exists(vol + QStringLiteral("/notities.txt")));
    EXPECT_EQ(QDir(vol).entryList(QDir::Files).size(), 1);

    // A folder of an earlier map is replaced as a whole.
    const QString eerder = tempPath(QStringLiteral("eerder"));
    QStringList args{"kaart", "ndt2001", "3.32", "--bodem", "Hn21", "--gvg", gvg, "--glg", glg, "--teken",
                     "boven-positief", "--output", eerder};
    ASSERT_EQ(Cli(args + basis).status, 0);
    // A new folder is made as any folder there (the umask's permissions, not
    // the private ones it was written under); a replaced one keeps its own.
    struct stat st{};
    const mode_t umaskNu = ::umask(0);
    ::umask(umaskNu);
    ASSERT_EQ(::stat(QFile::encodeName(eerder).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0777u & ~umaskNu);
    ASSERT_EQ(::chmod(QFile::encodeName(eerder).constData(), 0750), 0);
    args[2] = QStringLiteral("3.40");
    ASSERT_EQ(Cli(args + basis).status, 0);
    EXPECT_EQ(Samenvatting(eerder)["code"].toString(), QStringLiteral("3.40"));
    ASSERT_EQ(::stat(QFile::encodeName(eerder).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0750u);
}

// The output folder never harms an input: a folder that is, or holds at any
// depth, one of the rasters, the soil files, the requirements database or
// the store (named, or the user's own), and an output that is a file, a
// device or a pipe, are refused with exit status 2 before anything is read,
// naming both; every input stays as it was. A symbolic link to a folder is
// followed: the maps replace the folder it leads to and the link stays.
TEST_F(Kaart, DeUitvoermapRaaktGeenInvoer)
{
    const QString invoer = tempPath(QStringLiteral("invoer"));
    for (const char *map : {"a", "b", "c", "d", "e", "f", "g", "h"})
        QDir().mkpath(invoer + QLatin1Char('/') + QLatin1String(map));
    auto kopie = [&](const QString &van, const QString &naar) {
        EXPECT_TRUE(QFile::copy(van, invoer + QLatin1Char('/') + naar)) << naar.toStdString();
        return invoer + QLatin1Char('/') + naar;
    };
    const QString gvg = kopie(Fixture("dijle_gvg_0_cm.asc"), "a/gvg.asc");
    kopie(Fixture("dijle_gvg_0_cm.prj"), "a/gvg.prj");
    const QString glg = kopie(Fixture("dijle_glg_0_cm.asc"), "b/glg.asc");
    kopie(Fixture("dijle_glg_0_cm.prj"), "b/glg.prj");
    // The surface: any raster of the grid will do (here the GVG once more).
    const QString maaiveld = kopie(Fixture("dijle_gvg_0_cm.asc"), "c/maaiveld.asc");
    kopie(Fixture("dijle_gvg_0_cm.prj"), "c/maaiveld.prj");
    const QString bodem = invoer + QStringLiteral("/d/bodem.tif");
    MaakBestand("bodemraster", bodem);
    const QString codes = invoer + QStringLiteral("/e/codes.csv");
    {
        QFile f(codes);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("waarde;bodemeenheid\n1;Hn21\n2;Hn21\n9;Hn21\n");
    }
    const QString database = kopie(Database(), "f/vereisten.sqlite");
    const QString store = kopie(binDir() + QStringLiteral("MijnDoeltypen.sqlite"), "g/eigen.sqlite");
    const QString standaard = documentsPath() + QStringLiteral("/Korvelind");
    QDir().mkpath(standaard);
    const QString standaardStore = standaard + QStringLiteral("/MijnDoeltypen.sqlite");
    ASSERT_TRUE(QFile::copy(binDir() + QStringLiteral("MijnDoeltypen.sqlite"), standaardStore));
    // The GVG is named through a link in h: the link as named and the file it
    // leads to are both inputs.
    const QString gvgKoppeling = invoer + QStringLiteral("/h/gvg.asc");
    Koppel(QStringLiteral("../a/gvg.asc"), gvgKoppeling);
    Koppel(QStringLiteral("../a/gvg.prj"), invoer + QStringLiteral("/h/gvg.prj"));

    std::map<QString, QByteArray> hashes;
    for (const QString &f : {gvg, glg, maaiveld, bodem, codes, database, store, standaardStore})
        hashes[f] = Hash(f);

    const QString uit = tempPath(QStringLiteral("uit"));
    QDir().mkpath(uit);
    const QString apparaat = uit + QStringLiteral("/null");
    const bool isApparaat = ::mknod(QFile::encodeName(apparaat).constData(), S_IFCHR | 0666, makedev(1, 3)) == 0;
    if (!isApparaat) {
        ASSERT_EQ(::mkfifo(QFile::encodeName(apparaat).constData(), 0666), 0);
    }
    const QString bestand = uit + QStringLiteral("/notities.txt");
    {
        QFile f(bestand);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("van de gebruiker");
    }
    const QString naarB = uit + QStringLiteral("/naar-b");
    Koppel(invoer + QStringLiteral("/b"), naarB);
    const QString naarNieuw = uit + QStringLiteral("/naar-nieuw");
    Koppel(QStringLiteral("nieuw"), naarNieuw);

    const struct
    {
        const char *naam;
        QString output;
        bool eigenGegevens; // --own-data names the store (else the user's own store is read)
        int status;
        const char *melding;
        QString invoerbestand; // named in the message beside the output
    } cases[] = {
        {"the GVG raster itself", gvg, true, 2, "is het GVG-raster", gvgKoppeling},
        {"the folder of the file a link leads to", invoer + "/a", true, 2, "bevat het GVG-raster", gvgKoppeling},
        {"the folder of the link", invoer + "/h", true, 2, "bevat het GVG-raster", gvgKoppeling},
        {"a folder above all inputs", invoer, true, 2, "bevat het GVG-raster", gvgKoppeling},
        {"the folder of the GLG", invoer + "/b", true, 2, "bevat het GLG-raster", glg},
        {"a link to the folder of the GLG", naarB, true, 2, "bevat het GLG-raster", glg},
        {"the folder of the surface", invoer + "/c", true, 2, "bevat het maaiveldraster", maaiveld},
        {"the folder of the soil map", invoer + "/d", true, 2, "bevat de bodemkaart", bodem},
        {"the codes file", codes, true, 2, "is het bestand met bodemcodes", codes},
        {"the folder of the database", invoer + "/f/", true, 2, "bevat de vereistendatabase", database},
        {"the store", store, true, 2, "is het bestand met eigen gegevens", store},
        {"the folder of the user's own store", standaard, false, 2, "bevat het bestand met eigen gegevens",
         standaardStore},
        {"a device (or pipe)", apparaat, true, 2, isApparaat ? "is een apparaat, geen map" : "is een FIFO", {}},
        {"a file", bestand, true, 2, "er staat een bestand met deze naam", {}},
        {"a link to a folder yet to be made", naarNieuw, true, 0, "", {}},
        {"a link to a folder of an earlier map", naarNieuw, true, 0, "", {}},
        {"an earlier map, with a slash", uit + "/nieuw/", true, 0, "", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.naam);
        QStringList args{"kaart",      "ndt2001",  "3.32",       "--gvg",         gvgKoppeling, "--glg",
                         glg,          "--maaiveld", maaiveld,   "--bodemkaart",  bodem,        "--bodemcodes",
                         codes,        "--weerstation", "Eelde", "--database",    database,     "--output",
                         c.output};
        if (c.eigenGegevens)
            args << QStringLiteral("--own-data") << store;
        const ProgramResult r = Cli(args);
        EXPECT_EQ(r.status, c.status) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QString::fromUtf8(c.melding))) << r.err.toStdString();
        if (c.status == 2) {
            EXPECT_TRUE(r.err.contains(QStringLiteral("De uitvoermap ") + QDir::toNativeSeparators(c.output)))
                << r.err.toStdString();
            EXPECT_TRUE(r.err.contains(QDir::toNativeSeparators(c.invoerbestand))) << r.err.toStdString();
            EXPECT_TRUE(r.out.isEmpty());
        }
        for (const auto &[f, hash] : hashes)
            EXPECT_EQ(Hash(f), hash) << f.toStdString();
        // Nothing half-made beside the inputs or the outputs.
        for (const QString &map : {invoer, invoer + "/a", invoer + "/b", uit, standaard})
            EXPECT_EQ(QDir(map).entryList({QStringLiteral(".*-*")}, QDir::AllEntries | QDir::Hidden), QStringList())
                << map.toStdString();
    }
    // The links stay, the maps are in the folder they lead to; the device,
    // the user's file and the link to the GLG's folder are as they were.
    EXPECT_TRUE(QFileInfo(naarNieuw).isSymLink());
    EXPECT_TRUE(QFileInfo(uit + QStringLiteral("/nieuw/realisatie.tif")).isFile());
    EXPECT_EQ(Samenvatting(uit + QStringLiteral("/nieuw"))["code"].toString(), QStringLiteral("3.32"));
    EXPECT_TRUE(QFileInfo(naarB).isSymLink());
    EXPECT_EQ(QDir(invoer + QStringLiteral("/b")).entryList(QDir::Files), (QStringList{"glg.asc", "glg.prj"}));
    struct stat s{};
    ASSERT_EQ(::lstat(QFile::encodeName(apparaat).constData(), &s), 0);
    EXPECT_EQ(s.st_mode & S_IFMT, isApparaat ? S_IFCHR : S_IFIFO);
    EXPECT_EQ(Hash(bestand), QCryptographicHash::hash("van de gebruiker", QCryptographicHash::Sha256).toHex());
}
