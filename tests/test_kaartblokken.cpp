// The maps block by block: computed on every core they are the same, cell for
// cell, as on one thread; a vector soil map burnt strip by strip gives every
// cell the soil unit that GDAL's rasteriser gives it on the whole grid. On the
// valley of tests/fixtures/rasters (MIT licence) and on a synthetic grid of
// several strips and blocks of tiles, with shapes whose edges cross them.

#include "TestSupport.h"

#include "datamodules/KaartRaster.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstring>

namespace {

// Writes the test's grids and soil maps (argument 1 what, 2 the folder).
//   dal:       the valley's soil maps: shapes in WGS 84 (the grid is in
//              Belgian Lambert 72), and GDAL's rasterisation of them on the
//              valley's grid.
//   synthetisch: a GVG and GLG of 2100 x 600 cells of 10 m (three strips of
//              tile rows, two blocks of tiles, the last tiles cut off) with
//              patches without value, a coarser GLG, a soil raster, a
//              GeoPackage of overlapping shapes with slanted edges across the
//              strips and blocks, and GDAL's rasterisation of it on the whole
//              grid.
// A shape has its soil code as text ("code") and as a number ("nummer"); the
// numbers are what the rasterisation burns.
const char *MaakScript = R"PY(
import sys
import numpy as np
from osgeo import gdal, ogr, osr
gdal.UseExceptions()
soort, map_ = sys.argv[1], sys.argv[2]

def vormen(pad, srs, lijst):
    v = ogr.GetDriverByName('GPKG').CreateDataSource(pad)
    l = v.CreateLayer('bodem', srs, ogr.wkbPolygon)
    l.CreateField(ogr.FieldDefn('code', ogr.OFTString))
    l.CreateField(ogr.FieldDefn('nummer', ogr.OFTInteger))
    for code, nummer, wkt in lijst:
        f = ogr.Feature(l.GetLayerDefn())
        f.SetField('code', code)
        f.SetField('nummer', nummer)
        f.SetGeometry(ogr.CreateGeometryFromWkt(wkt))
        l.CreateFeature(f)
    v = None

def rasteriseer(vector, grid, doel):
    ds = gdal.Open(grid)
    o = gdal.GetDriverByName('GTiff').Create(doel, ds.RasterXSize, ds.RasterYSize, 1, gdal.GDT_UInt16)
    o.SetGeoTransform(ds.GetGeoTransform())
    o.SetProjection(ds.GetProjection())
    o.GetRasterBand(1).SetNoDataValue(0)
    gdal.Rasterize(o, vector, attribute='nummer')
    o = None

def veelhoek(punten):
    return 'POLYGON((' + ','.join('%.6f %.6f' % p for p in punten + [punten[0]]) + '))'

if soort == 'dal':
    grid = sys.argv[3]
    ds = gdal.Open(grid)
    gt = ds.GetGeoTransform()
    w, h = ds.RasterXSize, ds.RasterYSize
    bron = osr.SpatialReference(wkt=ds.GetProjection())
    wgs = osr.SpatialReference()
    wgs.ImportFromEPSG(4326)
    wgs.SetAxisMappingStrategy(osr.OAMS_TRADITIONAL_GIS_ORDER)
    bron.SetAxisMappingStrategy(osr.OAMS_TRADITIONAL_GIS_ORDER)
    naar = osr.CoordinateTransformation(bron, wgs)
    def p(x, y):
        # a point of the grid (in cells) in WGS 84
        return naar.TransformPoint(gt[0] + x * gt[1], gt[3] + y * gt[5])[:2]
    lijst = [('zand', 1, veelhoek([p(-1, -1), p(w + 1, -1), p(w + 1, h + 1), p(-1, h + 1)])),
             ('veen', 2, veelhoek([p(30.3, -1), p(w + 1, -1), p(w + 1, 170.7), p(95.1, h + 1), p(50.2, h + 1)])),
             ('klei', 3, veelhoek([p(10.4, 20.2), p(70.9, 45.6), p(40.3, 120.8)])),
             ('anders', 7, veelhoek([p(100.5, 150.5), p(118.2, 160.1), p(104.7, 190.3)]))]
    vormen(map_ + '/bodem_wgs84.gpkg', wgs, lijst)
    rasteriseer(map_ + '/bodem_wgs84.gpkg', grid, map_ + '/bodem_wgs84.tif')
elif soort == 'synthetisch':
    w, h = 2100, 600
    gt = (150000.0, 10.0, 0.0, 420000.0, 0.0, -10.0)
    srs = osr.SpatialReference()
    srs.ImportFromEPSG(28992)
    y, x = np.mgrid[0:h, 0:w].astype('float64')
    gvg = 40 + 70 * np.sin(x / 170.0) * np.cos(y / 90.0) + (x * 7 + y * 13) % 11 - 5
    glg = gvg + 60 + 30 * np.sin(y / 60.0)
    gvg[250:270, 100:400] = -9999
    glg[500:530, 2000:2100] = -9999
    glg[0:3, :] = -9999
    bodem = (1 + ((x // 300) + (y // 130)) % 3).astype('int16')
    bodem[300:320, 1000:1200] = 7
    bodem[590:, 2090:] = -1
    for naam, a, t, nd in (('gvg', gvg, gdal.GDT_Float32, -9999), ('glg', glg, gdal.GDT_Float32, -9999),
                           ('bodem', bodem, gdal.GDT_Int16, -1)):
        o = gdal.GetDriverByName('GTiff').Create(map_ + '/' + naam + '.tif', w, h, 1, t,
                                                 ['TILED=YES', 'COMPRESS=DEFLATE'])
        o.SetGeoTransform(gt)
        o.SetProjection(srs.ExportToWkt())
        o.GetRasterBand(1).SetNoDataValue(nd)
        o.GetRasterBand(1).WriteArray(a)
        o = None
    def p(x, y):
        return (gt[0] + x * gt[1], gt[3] + y * gt[5])
    lijst = [('zand', 1, veelhoek([p(-5, -5), p(w + 5, -5), p(w + 5, h + 5), p(-5, h + 5)])),
             # slanted edges across the strip boundaries at rows 256 and 512
             # and the block boundary at column 2048
             ('veen', 2, veelhoek([p(1900.3, 100.2), p(2150.0, 240.7), p(2060.6, 590.1), p(1800.9, 540.4)])),
             ('klei', 3, veelhoek([p(10.5, 200.3), p(900.2, 250.9), p(1300.7, 560.2), p(300.1, 530.6)])),
             ('veen', 2, veelhoek([p(400.2, 255.1), p(1500.8, 257.3), p(1400.4, 515.6), p(600.9, 510.2)])),
             # a shape in a hole of no other: covers the ones before it
             ('anders', 7, veelhoek([p(1000.5, 10.3), p(1200.2, 20.8), p(1100.6, 300.4)])),
             # a long, thin one through every strip
             ('klei', 3, veelhoek([p(2040.1, -2), p(2047.3, -2), p(2056.9, 605), p(2049.8, 605)]))]
    vormen(map_ + '/bodem.gpkg', srs, lijst)
    rasteriseer(map_ + '/bodem.gpkg', map_ + '/gvg.tif', map_ + '/bodem_gerasterd.tif')
    # a GLG of 25 m cells, shifted by 5 m, to be laid onto the GVG's grid
    gdal.Warp(map_ + '/glg_grof.tif', map_ + '/glg.tif', xRes=25, yRes=25, resampleAlg='average',
              outputBounds=(gt[0] - 5, gt[3] + h * gt[5] - 5, gt[0] + w * gt[1] + 20, gt[3] + 20))
print('ok')
)PY";

// Requirements made by hand: curves over GVG and GLG, and three soil units
// with a drought-stress curve, one with a groundwater-supply limit, one with a
// peat-decomposition limit, and one without reproduction data.
KaartVereisten Vereisten()
{
    auto curve = [](std::array<double, 4> x, std::array<double, 4> y) {
        Realisatiecurve c;
        c.waarde = true;
        c.x = x;
        c.y = y;
        return c;
    };
    KaartVereisten v;
    v.onderwerp = QStringLiteral("ndt2001");
    v.code = QStringLiteral("9.99");
    v.tekst = QStringLiteral("9.99 Proeftype");
    v.weerstation = QStringLiteral("Eelde");
    v.gvg = curve({-999, 10, 45, 80}, {100, 100, 60, 0});
    v.glg = curve({20, 60, 120, 999}, {0, 100, 100, 30});
    BodemRealisatie zand;
    zand.id = QStringLiteral("Hn21");
    zand.naam = QStringLiteral("zand");
    zand.reproductie = true;
    zand.droogtestress = curve({-999, 70, 140, 999}, {100, 100, 20, 20});
    zand.grondwateraanvoer = GLGGrens{90, 160};
    BodemRealisatie veen;
    veen.id = QStringLiteral("hVz");
    veen.naam = QStringLiteral("veen");
    veen.reproductie = true;
    veen.droogtestress = curve({-999, 100, 180, 999}, {100, 100, 0, 0});
    veen.veenafbraak = GLGGrens{75, 130};
    BodemRealisatie klei;
    klei.id = QStringLiteral("pZg");
    klei.naam = QStringLiteral("klei");
    v.bodems = {zand, veen, klei};
    return v;
}

} // namespace

class KaartBlokken : public KorvelindTest
{
protected:
    static QString Fixture(const QString &naam) { return sourcePath(QStringLiteral("tests/fixtures/rasters/") + naam); }

    void Maak(const QStringList &argumenten)
    {
        QString uit;
        ASSERT_EQ(runPython(QString::fromUtf8(MaakScript), argumenten, uit), 0) << uit.toStdString();
    }
    QString Codes()
    {
        const QString pad = tempPath(QStringLiteral("codes.csv"));
        QFile f(pad);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("waarde,bodemeenheid\n1,Hn21\n2,hVz\n3,pZg\nzand,Hn21\nveen,hVz\nklei,pZg\n");
        return pad;
    }
    // The maps of invoer into a folder of their own.
    KaartVerslag Kaart(const KaartInvoer &invoer, const QString &naam, KaartBeeld *beeld = nullptr)
    {
        return MaakKaarten(invoer, Vereisten(), tempPath(naam), {}, beeld, 300);
    }
    // The differences between the maps of two folders, a line each; empty
    // when equal (tests/support/kaartmodel.py).
    static QString Verschillen(const QString &a, const QString &b)
    {
        QStringList lines;
        for (const QJsonValue line : readBack(a, {QStringLiteral("--kaartverschillen"), b})["verschillen"].toArray())
            lines << line.toString();
        return lines.join(QLatin1Char('\n'));
    }
    static QByteArray Lees(const QString &pad)
    {
        QFile f(pad);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << pad.toStdString();
        return f.readAll();
    }
    template <typename T> static bool Gelijk(const std::vector<T> &a, const std::vector<T> &b)
    {
        return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0;
    }
    static void ExpectGelijkBeeld(const KaartBeeld &a, const KaartBeeld &b)
    {
        EXPECT_EQ(a.breedte, b.breedte);
        EXPECT_EQ(a.hoogte, b.hoogte);
        EXPECT_TRUE(Gelijk(a.gvg, b.gvg));
        EXPECT_TRUE(Gelijk(a.glg, b.glg));
        EXPECT_TRUE(Gelijk(a.bodem, b.bodem));
        for (std::size_t k = 0; k < a.realisatie.size(); ++k)
            EXPECT_TRUE(Gelijk(a.realisatie[k], b.realisatie[k])) << k;
        EXPECT_TRUE(Gelijk(a.beperkend, b.beperkend));
    }
    static void ExpectGelijkVerslag(const KaartVerslag &a, const KaartVerslag &b)
    {
        EXPECT_EQ(a.klassen, b.klassen);
        EXPECT_EQ(a.beperkend, b.beperkend);
        EXPECT_EQ(a.ongekoppeld, b.ongekoppeld);
        EXPECT_EQ(a.zonderReproductie, b.zonderReproductie);
    }
};

// Every core or one thread, or an odd number that splits the blocks
// unevenly: the same maps, counts and reduced copy, for a fixed soil unit, a
// soil raster, a vector soil map and a GLG laid onto the GVG's grid.
TEST_F(KaartBlokken, ElkeKernGelijkAanEenDraad)
{
    const QString syn = tempPath(QStringLiteral("syn"));
    ASSERT_TRUE(QDir().mkpath(syn));
    Maak({"synthetisch", syn});
    const QString codes = Codes();

    struct Geval
    {
        const char *naam;
        KaartInvoer invoer;
    };
    KaartInvoer dal;
    dal.gvg = Fixture("dijle_gvg_0_cm.asc");
    dal.glg = Fixture("dijle_glg_0_cm.asc");
    dal.teken = Teken::BovenPositief;
    dal.bodem = QStringLiteral("Hn21");
    KaartInvoer raster;
    raster.gvg = syn + "/gvg.tif";
    raster.glg = syn + "/glg.tif";
    raster.bodemkaart = syn + "/bodem.tif";
    raster.bodemcodes = codes;
    KaartInvoer vector = raster;
    vector.bodemkaart = syn + "/bodem.gpkg";
    vector.bodemveld = QStringLiteral("code");
    KaartInvoer opgelijnd = raster;
    opgelijnd.glg = syn + "/glg_grof.tif";
    const std::vector<Geval> gevallen = {
        {"dal", dal}, {"raster", raster}, {"vector", vector}, {"opgelijnd", opgelijnd}};

    for (const Geval &g : gevallen) {
        SCOPED_TRACE(g.naam);
        KaartInvoer een = g.invoer;
        een.draden = 1;
        KaartBeeld beeldEen;
        const KaartVerslag verslagEen = Kaart(een, QString::fromUtf8(g.naam) + "-1", &beeldEen);
        for (int draden : {0, 3}) {
            KaartInvoer veel = g.invoer;
            veel.draden = draden;
            const QString map = QString::fromUtf8(g.naam) + "-" + QString::number(draden);
            KaartBeeld beeld;
            const KaartVerslag verslag = Kaart(veel, map, &beeld);
            const QString verschil = Verschillen(tempPath(QString::fromUtf8(g.naam) + "-1"), tempPath(map));
            EXPECT_TRUE(verschil.isEmpty()) << draden << " threads: " << verschil.toStdString();
            ExpectGelijkVerslag(verslagEen, verslag);
            ExpectGelijkBeeld(beeldEen, beeld);
            EXPECT_EQ(Lees(tempPath(map) + "/samenvatting.json"),
                      Lees(tempPath(QString::fromUtf8(g.naam) + "-1") + "/samenvatting.json"));
        }
    }
}

// A vector soil map burnt strip by strip: at every cell the soil unit of GDAL's
// rasterisation of the whole grid (the maps equal to those made from that
// raster), with shapes whose slanted edges cross the strips and the blocks
// of tiles, shapes that overlap, a code without soil unit, and shapes in
// another coordinate system than the grid's.
TEST_F(KaartBlokken, VectorbodemPerStripAlsHeleRaster)
{
    const QString syn = tempPath(QStringLiteral("syn"));
    ASSERT_TRUE(QDir().mkpath(syn));
    Maak({"synthetisch", syn});
    Maak({"dal", tempPath(), Fixture("dijle_gvg_0_cm.asc")});
    const QString codes = Codes();

    struct Geval
    {
        const char *naam;
        QString gvg, glg, vector, gerasterd;
        Teken teken;
    };
    const std::vector<Geval> gevallen = {
        {"synthetisch", syn + "/gvg.tif", syn + "/glg.tif", syn + "/bodem.gpkg", syn + "/bodem_gerasterd.tif",
         Teken::OnderPositief},
        {"dal", Fixture("dijle_gvg_0_cm.asc"), Fixture("dijle_glg_0_cm.asc"), tempPath("bodem_wgs84.gpkg"),
         tempPath("bodem_wgs84.tif"), Teken::BovenPositief},
    };
    for (const Geval &g : gevallen) {
        SCOPED_TRACE(g.naam);
        KaartInvoer invoer;
        invoer.gvg = g.gvg;
        invoer.glg = g.glg;
        invoer.teken = g.teken;
        invoer.bodemcodes = codes;
        invoer.bodemkaart = g.vector;
        invoer.bodemveld = QStringLiteral("code");
        const QString naam = QString::fromUtf8(g.naam);
        const KaartVerslag vector = Kaart(invoer, naam + "-vector");
        invoer.bodemkaart = g.gerasterd;
        invoer.bodemveld.clear();
        const KaartVerslag raster = Kaart(invoer, naam + "-raster");

        const QString verschil = Verschillen(tempPath(naam + "-vector"), tempPath(naam + "-raster"));
        EXPECT_TRUE(verschil.isEmpty()) << verschil.toStdString();
        EXPECT_EQ(vector.klassen, raster.klassen);
        EXPECT_EQ(vector.beperkend, raster.beperkend);
        // The unmapped shapes: the same cells, under their code and under
        // their number.
        ASSERT_EQ(vector.ongekoppeld.keys(), QStringList{"anders"});
        ASSERT_EQ(raster.ongekoppeld.keys(), QStringList{"7"});
        EXPECT_EQ(vector.ongekoppeld.value("anders"), raster.ongekoppeld.value("7"));
        EXPECT_GT(vector.ongekoppeld.value("anders"), 100);
        // Every soil unit of the map is in use, and the one without
        // reproduction data counted.
        EXPECT_EQ(vector.zonderReproductie, raster.zonderReproductie);
        EXPECT_GT(vector.zonderReproductie.value("pZg"), 100);
    }
}
