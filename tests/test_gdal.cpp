// GDAL is loaded on first use: no program links it, the programs start without
// it and a command without maps never loads it, the maps load it through the
// forwarders of src/datamodules/GdalLibrary.cpp, and a GDAL that cannot be
// loaded gives a Dutch message naming the library.

#include "datamodules/GdalLibrary.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QLibrary>
#include <QProcessEnvironment>

#include <gdal.h>

#include <gtest/gtest.h>

namespace {

// Whether this process has a GDAL library mapped.
bool GdalInDitProces()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libgdal");
}

class Gdal : public KorvelindTest
{
protected:
    static bool LaadtGdal(const ProgramResult &r) { return r.err.contains(QStringLiteral("file=libgdal")); }
};

TEST_F(Gdal, GeenProgrammaLinktGdal)
{
    for (const QString &program : {QStringLiteral("korvelind"), QStringLiteral("korvelind-cli")}) {
        const ProgramResult r = runProgram(QStringLiteral("readelf"), {QStringLiteral("-d"), binDir() + program});
        ASSERT_EQ(r.status, 0) << describe(r);
        EXPECT_TRUE(r.out.contains(QStringLiteral("(NEEDED)"))) << describe(r);
        EXPECT_FALSE(r.out.contains(QStringLiteral("gdal"), Qt::CaseInsensitive)) << program.toStdString() << "\n"
                                                                                     << describe(r);
    }
}

TEST_F(Gdal, AlleenDeKaartenLadenGdal)
{
    // The desktop program up to its idle main window, and a command without maps.
    const ProgramResult start = runReportingLoads(QStringLiteral("korvelind"), {QStringLiteral("--test")});
    ASSERT_EQ(start.status, 0) << describe(start);
    EXPECT_TRUE(start.err.contains(QStringLiteral("file=libQt6Core"))) << "LD_DEBUG had no effect";
    EXPECT_FALSE(LaadtGdal(start)) << describe(start);

    const QString db = binDir() + QStringLiteral("VereistenKorvelind3.sqlite");
    const ProgramResult type =
        runReportingLoads(QStringLiteral("korvelind-cli"), {"type", "ndt2001", "3.32", "--json", "--database", db});
    ASSERT_EQ(type.status, 0) << describe(type);
    EXPECT_FALSE(LaadtGdal(type)) << describe(type);

    // The maps load it, from the library named at build time.
    const QString rasters = sourcePath(QStringLiteral("tests/fixtures/rasters/"));
    const ProgramResult kaart = runReportingLoads(
        QStringLiteral("korvelind-cli"),
        {"kaart", "ndt2001", "3.32", "--bodem", "Hn21", "--weerstation", "Eelde", "--gvg", rasters + "dijle_gvg_0_cm.asc",
         "--glg", rasters + "dijle_glg_0_cm.asc", "--teken", "boven-positief", "--output", tempPath("kaart"),
         "--database", db});
    ASSERT_EQ(kaart.status, 0) << describe(kaart);
    EXPECT_TRUE(kaart.err.contains(QStringLiteral("file=") + GdalBibliotheek())) << describe(kaart);
    EXPECT_TRUE(QFile::exists(tempPath(QStringLiteral("kaart/realisatie_glg.tif"))));
}

TEST_F(Gdal, DeDoorgeefFunctiesVindenHunFunctie)
{
    // Before the first GDAL call this process has no GDAL; the first call loads it.
    EXPECT_FALSE(GdalInDitProces());
    GDALAllRegister();
    EXPECT_NE(GDALGetDriverByName("GTiff"), nullptr);
    EXPECT_TRUE(GdalInDitProces());

    // Every forwarder has its function in the library (all of them, not only
    // those the other tests happen to call).
    QLibrary lib(GdalBibliotheek());
    ASSERT_TRUE(lib.load()) << lib.errorString().toStdString();
    ASSERT_FALSE(GdalFuncties().isEmpty());
    for (const QString &naam : GdalFuncties())
        EXPECT_NE(lib.resolve(naam.toLatin1().constData()), nullptr) << naam.toStdString();
    EXPECT_NO_THROW(LaadGdal());
}

TEST_F(Gdal, EenOntbrekendeBibliotheekGeeftEenDuidelijkeMelding)
{
    EXPECT_TRUE(GdalLaadfout(GdalBibliotheek()).isEmpty());
    const QString melding = GdalLaadfout(QStringLiteral("libgdal-bestaat-niet.so.99"));
    EXPECT_TRUE(melding.startsWith(QStringLiteral("De kaarten kunnen niet worden gemaakt: de GDAL-bibliotheek "
                                                  "'libgdal-bestaat-niet.so.99' kan niet worden geladen (")))
        << melding.toStdString();
    EXPECT_TRUE(melding.endsWith(QStringLiteral("). Installeer GDAL en probeer het opnieuw."))) << melding.toStdString();
}

} // namespace
