#include "KaartRaster.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_string.h>
#include <gdal.h>
#include <gdal_utils.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

constexpr float NodataRealisatie = -9999.0f;
constexpr int StripHoogte = 256; // rows per block: the tile height of the output
constexpr int TegelGrootte = 256;

// ---------------------------------------------------------------- GDAL plumbing

void RegistreerGdal()
{
    static std::once_flag once;
    std::call_once(once, [] {
        GDALAllRegister();
        // Block by block: the cache stays small whatever the raster's size.
        GDALSetCacheMax64(std::int64_t(32) << 20);
    });
}

// Collects GDAL's messages of this thread instead of printing them.
class GdalFouten
{
public:
    GdalFouten()
    {
        CPLPushErrorHandler(CPLQuietErrorHandler);
        CPLErrorReset();
    }
    ~GdalFouten() { CPLPopErrorHandler(); }
    static QString Laatste()
    {
        const QString m = QString::fromUtf8(CPLGetLastErrorMsg()).trimmed();
        return m.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(m);
    }
};

struct SluitDataset
{
    void operator()(void *ds) const
    {
        if (ds)
            GDALClose(ds);
    }
};
using Dataset = std::unique_ptr<void, SluitDataset>;

// An argument list for the GDAL utilities.
class Argumenten
{
public:
    Argumenten &operator<<(const QString &a)
    {
        FLijst = CSLAddString(FLijst, a.toUtf8().constData());
        return *this;
    }
    ~Argumenten() { CSLDestroy(FLijst); }
    char **lijst() const { return FLijst; }

private:
    char **FLijst = nullptr;
};

QString Getal(double x)
{
    return QString::number(x, 'g', 17);
}

QString Naam(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The grid of a raster: size, geotransform and coordinate system.
struct Grid
{
    int breedte = 0;
    int hoogte = 0;
    std::array<double, 6> gt{};
    QString wkt; // empty without a coordinate system

    bool ZelfdeAls(const Grid &o) const
    {
        if (breedte != o.breedte || hoogte != o.hoogte)
            return false;
        const double tol = 1e-6 * std::max(std::abs(gt[1]), std::abs(gt[5]));
        for (int i = 0; i < 6; ++i)
            if (std::abs(gt[std::size_t(i)] - o.gt[std::size_t(i)]) > tol)
                return false;
        if (wkt.isEmpty() || o.wkt.isEmpty())
            return wkt.isEmpty() == o.wkt.isEmpty();
        OGRSpatialReferenceH a = OSRNewSpatialReference(wkt.toUtf8().constData());
        OGRSpatialReferenceH b = OSRNewSpatialReference(o.wkt.toUtf8().constData());
        const bool same = a && b && OSRIsSame(a, b);
        OSRDestroySpatialReference(a);
        OSRDestroySpatialReference(b);
        return same;
    }
};

Grid GridVan(GDALDatasetH ds)
{
    Grid g;
    g.breedte = GDALGetRasterXSize(ds);
    g.hoogte = GDALGetRasterYSize(ds);
    if (GDALGetGeoTransform(ds, g.gt.data()) != CE_None)
        g.gt = {0, 1, 0, 0, 0, 1};
    g.wkt = QString::fromUtf8(GDALGetProjectionRef(ds));
    return g;
}

// Open options of the inputs: a GeoTIFF decodes the blocks of one read on
// every core (other formats ignore the option).
char **LeesOpties()
{
    static const char *opties[] = {"NUM_THREADS=ALL_CPUS", nullptr};
    return const_cast<char **>(opties);
}

// Opens a raster for reading; what: "Het GVG-raster" and so on.
Dataset OpenRaster(const QString &path, const QString &what)
{
    if (!QFileInfo::exists(path))
        throw EFileError(QStringLiteral("%1 '%2' bestaat niet.").arg(what, Naam(path)));
    GDALDatasetH ds = GDALOpenEx(path.toUtf8().constData(), GDAL_OF_RASTER | GDAL_OF_READONLY, nullptr,
                                 LeesOpties(), nullptr);
    if (!ds || GDALGetRasterCount(ds) < 1)
        throw EFileError(QStringLiteral("%1 '%2' kan niet als raster worden gelezen%3.")
                             .arg(what, Naam(path), GdalFouten::Laatste()));
    return Dataset(ds);
}

// The raster on the grid of the GVG: itself when the grids agree, otherwise
// a virtual raster made by GDAL's warper (bilinear for levels, nearest
// neighbour for a soil map).
Dataset OpLijn(Dataset ds, const Grid &doel, const QString &what, bool naastGelegen, QStringList &meldingen)
{
    const Grid bron = GridVan(ds.get());
    if (bron.ZelfdeAls(doel))
        return ds;
    if (bron.wkt.isEmpty() != doel.wkt.isEmpty())
        throw EFileError(QStringLiteral("%1 heeft %2 coördinatenstelsel en het GVG-raster %3; geef beide rasters "
                                        "een coördinatenstelsel (of geen van beide).")
                             .arg(what, bron.wkt.isEmpty() ? QStringLiteral("geen") : QStringLiteral("een"),
                                  doel.wkt.isEmpty() ? QStringLiteral("niet") : QStringLiteral("wel")));
    const double xmin = doel.gt[0];
    const double xmax = doel.gt[0] + doel.gt[1] * doel.breedte;
    const double ymax = doel.gt[3];
    const double ymin = doel.gt[3] + doel.gt[5] * doel.hoogte;
    Argumenten a;
    a << QStringLiteral("-of") << QStringLiteral("VRT") << QStringLiteral("-r")
      << (naastGelegen ? QStringLiteral("near") : QStringLiteral("bilinear")) << QStringLiteral("-te") << Getal(xmin)
      << Getal(std::min(ymin, ymax)) << Getal(xmax) << Getal(std::max(ymin, ymax)) << QStringLiteral("-ts")
      << QString::number(doel.breedte) << QString::number(doel.hoogte) << QStringLiteral("-ot")
      << QStringLiteral("Float64");
    if (!doel.wkt.isEmpty())
        a << QStringLiteral("-t_srs") << doel.wkt;
    if (!naastGelegen)
        a << QStringLiteral("-dstnodata") << QStringLiteral("nan");
    GDALWarpAppOptions *opties = GDALWarpAppOptionsNew(a.lijst(), nullptr);
    GDALDatasetH bronnen[] = {ds.get()};
    int fout = 0;
    GDALDatasetH uit = GDALWarp("", nullptr, 1, bronnen, opties, &fout);
    GDALWarpAppOptionsFree(opties);
    if (!uit || fout)
        throw EFileError(QStringLiteral("%1 kan niet op het raster van de GVG worden gelegd%2.")
                             .arg(what, GdalFouten::Laatste()));
    meldingen << QStringLiteral("%1 is op het raster van de GVG gelegd (%2 × %3 cellen, %4).")
                     .arg(what)
                     .arg(doel.breedte)
                     .arg(doel.hoogte)
                     .arg(naastGelegen ? QStringLiteral("naaste buur") : QStringLiteral("bilineair"));
    // The warped raster reads from its source, which must stay open with it:
    // the source handle is handed to GDAL's reference counting.
    GDALReferenceDataset(ds.get());
    GDALDatasetH bronHandle = ds.release();
    Dataset resultaat(uit);
    GDALReleaseDataset(bronHandle);
    return resultaat;
}

// ---------------------------------------------------------------- soil codes

// Reads the codes file: one line per soil-map value, "value,soil unit"
// (comma, semicolon or tab). Empty lines and lines starting with '#' are
// skipped; a first line whose second field is not a soil unit is a header.
QHash<QString, int> LeesBodemcodes(const QString &path, const KaartVereisten &v)
{
    QFile file(path);
    if (!file.exists())
        throw EFileError(QStringLiteral("Het bestand met bodemcodes '%1' bestaat niet.").arg(Naam(path)));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        throw EFileError(QStringLiteral("Het bestand met bodemcodes '%1' kan niet worden gelezen.").arg(Naam(path)));
    QHash<QString, int> codes;
    QTextStream in(&file);
    int regel = 0;
    bool eerste = true;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        ++regel;
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        QChar sep = QLatin1Char(',');
        for (QChar s : {QLatin1Char(';'), QLatin1Char('\t')})
            if (line.contains(s) && !line.contains(sep))
                sep = s;
        QStringList velden = line.split(sep);
        for (QString &veld : velden) {
            veld = veld.trimmed();
            if (veld.size() >= 2 && veld.startsWith(QLatin1Char('"')) && veld.endsWith(QLatin1Char('"')))
                veld = veld.mid(1, veld.size() - 2);
        }
        if (velden.size() < 2 || velden[0].isEmpty() || velden[1].isEmpty())
            throw EFileError(QStringLiteral("Regel %1 van het bestand met bodemcodes '%2' heeft geen twee velden "
                                            "(waarde van de bodemkaart, bodemeenheid).")
                                 .arg(regel)
                                 .arg(Naam(path)));
        const int index = v.BodemIndex(velden[1]);
        if (index < 0 && eerste) {
            eerste = false;
            continue; // a header
        }
        eerste = false;
        if (index < 0)
            throw EDatabaseError(QStringLiteral("Bodemeenheid '%1' (regel %2 van het bestand met bodemcodes) komt "
                                                "niet voor in de vereistendatabase.")
                                     .arg(velden[1])
                                     .arg(regel));
        codes.insert(velden[0], index);
    }
    return codes;
}

QString WaardeTekst(double value)
{
    if (std::isfinite(value) && value == std::floor(value) && std::abs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

// A vector soil map burnt onto the GVG's grid: a raster of 1-based indexes
// into the distinct values of the field (0 where no polygon lies).
struct Gerasterd
{
    Dataset raster;
    QStringList waarden;
};

Gerasterd RasteriseerBodemkaart(const QString &path, const QString &veld, const Grid &doel, const QString &map)
{
    GDALDatasetH vec = GDALOpenEx(path.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr,
                                  nullptr);
    if (!vec)
        throw EFileError(QStringLiteral("De bodemkaart '%1' kan niet als raster of als vectorbestand worden "
                                        "gelezen%2.")
                             .arg(Naam(path), GdalFouten::Laatste()));
    Dataset bron(vec);
    if (GDALDatasetGetLayerCount(vec) < 1)
        throw EFileError(QStringLiteral("De bodemkaart '%1' bevat geen laag.").arg(Naam(path)));
    OGRLayerH laag = GDALDatasetGetLayer(vec, 0);
    OGRFeatureDefnH defn = OGR_L_GetLayerDefn(laag);
    int veldIndex = -1;
    if (!veld.isEmpty()) {
        veldIndex = OGR_FD_GetFieldIndex(defn, veld.toUtf8().constData());
        if (veldIndex < 0)
            throw EFileError(QStringLiteral("De bodemkaart '%1' heeft geen veld '%2'.").arg(Naam(path), veld));
    } else if (OGR_FD_GetFieldCount(defn) == 1) {
        veldIndex = 0;
    } else {
        throw EFileError(QStringLiteral("De bodemkaart '%1' heeft %2 velden; geef met --bodemveld op welk veld de "
                                        "bodemcode bevat.")
                             .arg(Naam(path))
                             .arg(OGR_FD_GetFieldCount(defn)));
    }
    OGRSpatialReferenceH srs = OGR_L_GetSpatialRef(laag);
    if ((srs == nullptr) != doel.wkt.isEmpty())
        throw EFileError(QStringLiteral("De bodemkaart heeft %1 coördinatenstelsel en het GVG-raster %2; geef beide "
                                        "een coördinatenstelsel (of geen van beide).")
                             .arg(srs ? QStringLiteral("een") : QStringLiteral("geen"),
                                  doel.wkt.isEmpty() ? QStringLiteral("niet") : QStringLiteral("wel")));

    // A copy in memory with the index of each feature's value.
    GDALDriverH memDriver = GDALGetDriverByName("Memory");
    Dataset kopie(GDALCreate(memDriver, "", 0, 0, 0, GDT_Unknown, nullptr));
    OGRLayerH kopieLaag = GDALDatasetCreateLayer(kopie.get(), "bodem", srs, wkbUnknown, nullptr);
    OGRFieldDefnH idx = OGR_Fld_Create("idx", OFTInteger);
    OGR_L_CreateField(kopieLaag, idx, TRUE);
    OGR_Fld_Destroy(idx);
    Gerasterd g;
    QHash<QString, int> nummers;
    OGR_L_ResetReading(laag);
    while (OGRFeatureH f = OGR_L_GetNextFeature(laag)) {
        OGRGeometryH geom = OGR_F_GetGeometryRef(f);
        if (geom && OGR_F_IsFieldSetAndNotNull(f, veldIndex)) {
            QString waarde = QString::fromUtf8(OGR_F_GetFieldAsString(f, veldIndex)).trimmed();
            const OGRFieldType type = OGR_Fld_GetType(OGR_FD_GetFieldDefn(defn, veldIndex));
            if (type == OFTReal)
                waarde = WaardeTekst(OGR_F_GetFieldAsDouble(f, veldIndex));
            int &n = nummers[waarde];
            if (n == 0) {
                g.waarden << waarde;
                n = int(g.waarden.size());
            }
            OGRFeatureH nieuw = OGR_F_Create(OGR_L_GetLayerDefn(kopieLaag));
            OGR_F_SetGeometry(nieuw, geom);
            OGR_F_SetFieldInteger(nieuw, 0, n);
            const OGRErr gelukt = OGR_L_CreateFeature(kopieLaag, nieuw);
            OGR_F_Destroy(nieuw);
            if (gelukt != OGRERR_NONE) {
                OGR_F_Destroy(f);
                throw EFileError(QStringLiteral("De bodemkaart '%1' kan niet worden gelezen%2.")
                                     .arg(Naam(path), GdalFouten::Laatste()));
            }
        }
        OGR_F_Destroy(f);
    }
    if (g.waarden.size() > 65000)
        throw EFileError(QStringLiteral("De bodemkaart '%1' heeft meer dan 65000 verschillende bodemcodes.")
                             .arg(Naam(path)));

    // The grid on disk, compressed: a soil map compresses to almost nothing.
    const QString doelPad = map + QStringLiteral("/.bodemkaart.tif");
    GDALDriverH gtiff = GDALGetDriverByName("GTiff");
    Argumenten co;
    co << QStringLiteral("TILED=YES") << QStringLiteral("COMPRESS=DEFLATE") << QStringLiteral("BIGTIFF=IF_SAFER");
    GDALDatasetH ds = GDALCreate(gtiff, doelPad.toUtf8().constData(), doel.breedte, doel.hoogte, 1, GDT_UInt16,
                                 co.lijst());
    if (!ds)
        throw EFileError(QStringLiteral("De bodemkaart kan niet op het raster worden gezet%1.")
                             .arg(GdalFouten::Laatste()));
    g.raster.reset(ds);
    GDALSetGeoTransform(ds, const_cast<double *>(doel.gt.data()));
    if (!doel.wkt.isEmpty())
        GDALSetProjection(ds, doel.wkt.toUtf8().constData());
    Argumenten a;
    a << QStringLiteral("-a") << QStringLiteral("idx");
    GDALRasterizeOptions *opties = GDALRasterizeOptionsNew(a.lijst(), nullptr);
    int fout = 0;
    GDALRasterize(nullptr, ds, kopie.get(), opties, &fout);
    GDALRasterizeOptionsFree(opties);
    if (fout)
        throw EFileError(QStringLiteral("De bodemkaart kan niet op het raster worden gezet%1.")
                             .arg(GdalFouten::Laatste()));
    return g;
}

// ---------------------------------------------------------------- output

Dataset MaakUitvoer(const QString &path, const Grid &g, GDALDataType type)
{
    GDALDriverH gtiff = GDALGetDriverByName("GTiff");
    Argumenten co;
    co << QStringLiteral("TILED=YES") << QStringLiteral("BLOCKXSIZE=%1").arg(TegelGrootte)
       << QStringLiteral("BLOCKYSIZE=%1").arg(TegelGrootte) << QStringLiteral("COMPRESS=DEFLATE")
       << QStringLiteral("NUM_THREADS=ALL_CPUS") << QStringLiteral("BIGTIFF=IF_SAFER");
    GDALDatasetH ds = GDALCreate(gtiff, path.toUtf8().constData(), g.breedte, g.hoogte, 1, type, co.lijst());
    if (!ds)
        throw EFileError(QStringLiteral("Het bestand '%1' kan niet worden geschreven%2.")
                             .arg(Naam(path), GdalFouten::Laatste()));
    GDALSetGeoTransform(ds, const_cast<double *>(g.gt.data()));
    if (!g.wkt.isEmpty())
        GDALSetProjection(ds, g.wkt.toUtf8().constData());
    GDALRasterBandH band = GDALGetRasterBand(ds, 1);
    if (type == GDT_Byte) {
        GDALSetRasterNoDataValue(band, 0);
        GDALColorTableH tabel = GDALCreateColorTable(GPI_RGB);
        Argumenten namen;
        for (int i = 0; i <= AantalBeperkingen; ++i) {
            const TColor k = BeperkendKleur(Beperkend(i));
            GDALColorEntry e{short(k & 0xFF), short((k >> 8) & 0xFF), short((k >> 16) & 0xFF),
                             short(i == 0 ? 0 : 255)};
            GDALSetColorEntry(tabel, i, &e);
            namen << BeperkendNamen()[std::size_t(i)];
        }
        GDALSetRasterColorTable(band, tabel);
        GDALDestroyColorTable(tabel);
        GDALSetRasterCategoryNames(band, namen.lijst());
    } else {
        GDALSetRasterNoDataValue(band, NodataRealisatie);
    }
    return Dataset(ds);
}

void LeesStrip(GDALDatasetH ds, int y, int rijen, int breedte, float *buffer, const QString &what)
{
    GDALRasterBandH band = GDALGetRasterBand(ds, 1);
    if (GDALRasterIO(band, GF_Read, 0, y, breedte, rijen, buffer, breedte, rijen, GDT_Float32, 0, 0) != CE_None)
        throw EFileError(QStringLiteral("%1 kan niet worden gelezen%2.").arg(what, GdalFouten::Laatste()));
    int heeft = 0;
    const double nodata = GDALGetRasterNoDataValue(band, &heeft);
    const std::size_t n = std::size_t(breedte) * std::size_t(rijen);
    if (heeft && !std::isnan(nodata)) {
        const float nodataF = float(nodata);
        for (std::size_t i = 0; i < n; ++i)
            if (buffer[i] == nodataF)
                buffer[i] = float(GeenRealisatie);
    }
}

void SchrijfStrip(GDALDatasetH ds, int y, int rijen, int breedte, void *buffer, GDALDataType type, const QString &pad)
{
    if (GDALRasterIO(GDALGetRasterBand(ds, 1), GF_Write, 0, y, breedte, rijen, buffer, breedte, rijen, type, 0, 0)
        != CE_None)
        throw EFileError(QStringLiteral("Het bestand '%1' kan niet worden geschreven%2.")
                             .arg(Naam(pad), GdalFouten::Laatste()));
}

QString KleurTekst(TColor k)
{
    return toQColor(k).name();
}

QString StijlQml(KaartSoort soort)
{
    QString s = QStringLiteral("<!DOCTYPE qgis PUBLIC 'http://mrcc.com/qgis.dtd' 'SYSTEM'>\n"
                               "<qgis version=\"3.22\" styleCategories=\"AllStyleCategories\">\n  <pipe>\n");
    if (soort == KaartSoort::Beperkend) {
        s += QStringLiteral("    <rasterrenderer type=\"paletted\" band=\"1\" opacity=\"1\" alphaBand=\"-1\">\n"
                            "      <colorPalette>\n");
        for (int i = 1; i <= AantalBeperkingen; ++i)
            s += QStringLiteral("        <paletteEntry value=\"%1\" color=\"%2\" alpha=\"255\" label=\"%3\"/>\n")
                     .arg(i)
                     .arg(KleurTekst(BeperkendKleur(Beperkend(i))), BeperkendNamen()[std::size_t(i)]);
        s += QStringLiteral("      </colorPalette>\n    </rasterrenderer>\n");
    } else {
        s += QStringLiteral("    <rasterrenderer type=\"singlebandpseudocolor\" band=\"1\" opacity=\"1\" "
                            "alphaBand=\"-1\" classificationMin=\"0\" classificationMax=\"100\">\n"
                            "      <rastershader>\n"
                            "        <colorrampshader colorRampType=\"INTERPOLATED\" classificationMode=\"1\" "
                            "clip=\"0\" minimumValue=\"0\" maximumValue=\"100\">\n");
        for (const auto &[waarde, kleur] : RealisatieKleurStops())
            s += QStringLiteral("          <item value=\"%1\" color=\"%2\" alpha=\"255\" label=\"%1 %\"/>\n")
                     .arg(waarde)
                     .arg(KleurTekst(kleur));
        s += QStringLiteral("        </colorrampshader>\n      </rastershader>\n    </rasterrenderer>\n");
    }
    s += QStringLiteral("    <brightnesscontrast brightness=\"0\" contrast=\"0\"/>\n"
                        "    <huesaturation saturation=\"0\" grayscaleMode=\"0\" colorizeOn=\"0\"/>\n"
                        "    <rasterresampler maxOversampling=\"2\"/>\n  </pipe>\n  <blendMode>0</blendMode>\n"
                        "</qgis>\n");
    return s;
}

void SchrijfTekst(const QString &pad, const QByteArray &data)
{
    QFile f(pad);
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.flush())
        throw EFileError(QStringLiteral("Het bestand '%1' kan niet worden geschreven: %2.").arg(Naam(pad), f.errorString()));
}

// Gives the finished folder, private while it was written, the permissions
// of the folder it replaces, or those a folder made here gets.
void ZetRechten(const QString &klaar, const QString &doel)
{
#ifndef _WIN32
    struct stat s{};
    if (::stat(QFile::encodeName(doel).constData(), &s) != 0) {
        const QString proef = klaar + QStringLiteral("/.rechten");
        if (!QDir().mkdir(proef))
            return;
        const int gelukt = ::stat(QFile::encodeName(proef).constData(), &s);
        QDir().rmdir(proef);
        if (gelukt != 0)
            return;
    }
    ::chmod(QFile::encodeName(klaar).constData(), s.st_mode & 07777);
#else
    Q_UNUSED(klaar);
    Q_UNUSED(doel);
#endif
}

// Puts the finished folder in place of the target.
void ZetOpZijnPlaats(const QString &klaar, const QString &doel)
{
    const QDir d(doel);
    QString oud;
    ZetRechten(klaar, doel);
    if (QFileInfo::exists(doel)) {
        if (!QFileInfo(doel).isDir())
            throw EFileError(QStringLiteral("'%1' bestaat al en is geen map.").arg(Naam(doel)));
        const QStringList inhoud = d.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        const QStringList bekend = KaartBestanden();
        for (const QString &f : inhoud)
            if (!bekend.contains(f))
                throw EFileError(QStringLiteral("De map '%1' bestaat al en bevat andere bestanden dan een eerdere "
                                                "kaart ('%2'); kies een nieuwe of lege map.")
                                     .arg(Naam(doel), f));
        oud = doel + QStringLiteral(".oud-") + QString::number(QDateTime::currentMSecsSinceEpoch());
        if (!QDir().rename(doel, oud))
            throw EFileError(QStringLiteral("De bestaande map '%1' kan niet worden vervangen.").arg(Naam(doel)));
    }
    if (!QDir().rename(klaar, doel)) {
        if (!oud.isEmpty())
            QDir().rename(oud, doel);
        throw EFileError(QStringLiteral("De map '%1' kan niet worden aangemaakt.").arg(Naam(doel)));
    }
    if (!oud.isEmpty())
        QDir(oud).removeRecursively();
}

std::size_t AantalDraden()
{
    return std::max(1u, std::thread::hardware_concurrency());
}

} // namespace

// ---------------------------------------------------------------- names

QString KaartBestandsnaam(KaartSoort soort)
{
    switch (soort) {
    case KaartSoort::GVG:
        return QStringLiteral("realisatie_gvg");
    case KaartSoort::GLG:
        return QStringLiteral("realisatie_glg");
    case KaartSoort::Droogtestress:
        return QStringLiteral("realisatie_droogtestress");
    case KaartSoort::Gecombineerd:
        return QStringLiteral("realisatie");
    case KaartSoort::Beperkend:
        break;
    }
    return QStringLiteral("beperkend");
}

QString KaartTitel(KaartSoort soort)
{
    switch (soort) {
    case KaartSoort::GVG:
        return QStringLiteral("Doelrealisatie GVG");
    case KaartSoort::GLG:
        return QStringLiteral("Doelrealisatie GLG (aeratie)");
    case KaartSoort::Droogtestress:
        return QStringLiteral("Doelrealisatie droogtestress");
    case KaartSoort::Gecombineerd:
        return QStringLiteral("Doelrealisatie");
    case KaartSoort::Beperkend:
        break;
    }
    return QStringLiteral("Beperkende factor");
}

QStringList KaartBestanden()
{
    QStringList namen;
    for (int i = 0; i < AantalKaarten; ++i) {
        const QString n = KaartBestandsnaam(KaartSoort(i));
        namen << n + QStringLiteral(".tif") << n + QStringLiteral(".qml") << n + QStringLiteral(".png")
              << n + QStringLiteral(".tif.aux.xml");
    }
    namen << QStringLiteral("samenvatting.csv") << QStringLiteral("samenvatting.json");
    return namen;
}

// ---------------------------------------------------------------- the run

std::vector<OutputTarget::Input> KaartInvoerBestanden(const KaartInvoer &invoer)
{
    std::vector<OutputTarget::Input> bestanden{{invoer.gvg, QStringLiteral("het GVG-raster")},
                                               {invoer.glg, QStringLiteral("het GLG-raster")},
                                               {invoer.maaiveld, QStringLiteral("het maaiveldraster")},
                                               {invoer.bodemkaart, QStringLiteral("de bodemkaart")},
                                               {invoer.bodemcodes, QStringLiteral("het bestand met bodemcodes")}};
    std::erase_if(bestanden, [](const OutputTarget::Input &i) { return i.path.isEmpty(); });
    bestanden.insert(bestanden.end(), invoer.andereInvoer.begin(), invoer.andereInvoer.end());
    for (OutputTarget::Input &i : OutputTarget::RegisteredInputs())
        bestanden.push_back(std::move(i));
    return bestanden;
}

KaartVerslag MaakKaarten(const KaartInvoer &invoer, const KaartVereisten &v, const QString &folder,
                         const KaartVoortgang &voortgang, KaartBeeld *beeldUit, int maxBeeld)
{
    // The output never replaces one of the inputs.
    if (const QString weigering = OutputTarget::FolderRefusal(folder, KaartInvoerBestanden(invoer));
        !weigering.isEmpty())
        throw EFileError(weigering);
    RegistreerGdal();
    GdalFouten fouten;
    KaartVerslag verslag;

    // The inputs, every one on the GVG's grid.
    Dataset gvg = OpenRaster(invoer.gvg, QStringLiteral("Het GVG-raster"));
    const Grid grid = GridVan(gvg.get());
    verslag.breedte = grid.breedte;
    verslag.hoogte = grid.hoogte;
    double celM2 = std::abs(grid.gt[1] * grid.gt[5] - grid.gt[2] * grid.gt[4]);
    if (!grid.wkt.isEmpty()) {
        OGRSpatialReferenceH srs = OSRNewSpatialReference(grid.wkt.toUtf8().constData());
        if (srs && OSRIsProjected(srs))
            celM2 *= std::pow(OSRGetLinearUnits(srs, nullptr), 2);
        else if (srs && OSRIsGeographic(srs))
            verslag.meldingen << QStringLiteral("Het GVG-raster heeft geografische coördinaten (graden); de "
                                                "oppervlakten in de samenvatting zijn niet in hectaren.");
        OSRDestroySpatialReference(srs);
    }
    verslag.celHectare = celM2 / 10000.0;

    Dataset glg = OpLijn(OpenRaster(invoer.glg, QStringLiteral("Het GLG-raster")), grid,
                         QStringLiteral("Het GLG-raster"), false, verslag.meldingen);
    Dataset maaiveld;
    const bool metMaaiveld = !invoer.maaiveld.isEmpty();
    if (metMaaiveld)
        maaiveld = OpLijn(OpenRaster(invoer.maaiveld, QStringLiteral("Het maaiveldraster")), grid,
                          QStringLiteral("Het maaiveldraster"), false, verslag.meldingen);

    // Where the output folder is made: beside the target (the folder a link
    // leads to), renamed at the end.
    const QFileInfo doelInfo(OutputTarget::WrittenFile(QDir::cleanPath(folder)));
    const QString ouder = doelInfo.absolutePath();
    if (!QFileInfo(ouder).isDir())
        throw EFileError(QStringLiteral("De map '%1' waarin de uitvoermap moet komen, bestaat niet.").arg(Naam(ouder)));
    QTemporaryDir werk(ouder + QStringLiteral("/.") + doelInfo.fileName() + QStringLiteral("-XXXXXX"));
    if (!werk.isValid())
        throw EFileError(QStringLiteral("De uitvoermap '%1' kan niet worden geschreven: in '%2' kan geen map worden "
                                        "aangemaakt.")
                             .arg(Naam(folder), Naam(ouder)));

    // The soil unit of each cell.
    int vasteBodem = -1;
    Dataset bodemRaster;
    std::vector<int> bodemVanIndex; // for a vector map: 1-based index -> soil index
    QStringList vectorWaarden;
    QHash<QString, int> codes;
    if (!invoer.bodem.isEmpty()) {
        vasteBodem = v.BodemIndex(invoer.bodem);
        if (vasteBodem < 0)
            throw EDatabaseError(
                QStringLiteral("Bodemeenheid '%1' komt niet voor in de vereistendatabase.").arg(invoer.bodem));
    } else if (!invoer.bodemkaart.isEmpty()) {
        codes = LeesBodemcodes(invoer.bodemcodes, v);
        if (!QFileInfo::exists(invoer.bodemkaart))
            throw EFileError(QStringLiteral("De bodemkaart '%1' bestaat niet.").arg(Naam(invoer.bodemkaart)));
        GDALDatasetH r = GDALOpenEx(invoer.bodemkaart.toUtf8().constData(), GDAL_OF_RASTER | GDAL_OF_READONLY,
                                    nullptr, LeesOpties(), nullptr);
        if (r && GDALGetRasterCount(r) >= 1) {
            bodemRaster = OpLijn(Dataset(r), grid, QStringLiteral("De bodemkaart"), true, verslag.meldingen);
        } else {
            if (r)
                GDALClose(r);
            CPLErrorReset();
            Gerasterd g = RasteriseerBodemkaart(invoer.bodemkaart, invoer.bodemveld, grid, werk.path());
            bodemRaster = std::move(g.raster);
            vectorWaarden = g.waarden;
            bodemVanIndex.assign(std::size_t(g.waarden.size()) + 1, -1);
            for (qsizetype i = 0; i < g.waarden.size(); ++i)
                bodemVanIndex[std::size_t(i) + 1] = codes.value(g.waarden[i], -1);
            verslag.meldingen << QStringLiteral("De vectorbodemkaart is op het raster van de GVG gezet (%1 "
                                                "bodemcodes).")
                                     .arg(g.waarden.size());
        }
    }
    int bodemNodataHeeft = 0;
    double bodemNodata = 0;
    if (bodemRaster && vectorWaarden.isEmpty())
        bodemNodata = GDALGetRasterNoDataValue(GDALGetRasterBand(bodemRaster.get(), 1), &bodemNodataHeeft);

    // The five outputs.
    std::array<Dataset, AantalKaarten> uit;
    std::array<QString, AantalKaarten> paden;
    for (int k = 0; k < AantalKaarten; ++k) {
        paden[std::size_t(k)] = werk.path() + QLatin1Char('/') + KaartBestandsnaam(KaartSoort(k)) + QStringLiteral(".tif");
        uit[std::size_t(k)] = MaakUitvoer(paden[std::size_t(k)], grid,
                                          KaartSoort(k) == KaartSoort::Beperkend ? GDT_Byte : GDT_Float32);
    }

    // The reduced copy.
    KaartBeeld beeld;
    beeld.stap = std::max(1, int(std::ceil(double(std::max(grid.breedte, grid.hoogte)) / std::max(1, maxBeeld))));
    beeld.breedte = (grid.breedte + beeld.stap - 1) / beeld.stap;
    beeld.hoogte = (grid.hoogte + beeld.stap - 1) / beeld.stap;
    beeld.geoTransform = grid.gt;
    for (int i : {1, 2, 4, 5})
        beeld.geoTransform[std::size_t(i)] *= beeld.stap;
    const std::size_t beeldCellen = std::size_t(beeld.breedte) * std::size_t(beeld.hoogte);
    beeld.gvg.assign(beeldCellen, float(GeenRealisatie));
    beeld.glg.assign(beeldCellen, float(GeenRealisatie));
    beeld.bodem.assign(beeldCellen, -1);
    if (metMaaiveld)
        beeld.maaiveld.assign(beeldCellen, float(GeenRealisatie));
    for (auto &r : beeld.realisatie)
        r.assign(beeldCellen, float(GeenRealisatie));
    beeld.beperkend.assign(beeldCellen, 0);
    beeld.vereisten = v;
    auto inBeeld = [&](int i, int &b) {
        b = i / beeld.stap;
        return i % beeld.stap == 0;
    };

    // Block by block: strips of rows, the cells of a strip spread over every core.
    const std::size_t w = std::size_t(grid.breedte);
    const std::size_t stripCellen = w * StripHoogte;
    std::vector<float> bGvg(stripCellen), bGlg(stripCellen), bMaaiveld(metMaaiveld ? stripCellen : 0);
    std::vector<double> bBodem(bodemRaster ? stripCellen : 0);
    std::array<std::vector<float>, 4> bUit;
    for (auto &b : bUit)
        b.resize(stripCellen);
    std::vector<std::uint8_t> bBeperkend(stripCellen);
    std::vector<int> bodemVanCel(stripCellen);

    const std::size_t draden = AantalDraden();
    struct Tellers
    {
        std::array<std::array<std::int64_t, AantalKlassenRealisatie>, 4> klassen{};
        std::array<std::int64_t, AantalBeperkingen + 1> beperkend{};
        std::vector<std::int64_t> perBodem;
        std::int64_t diepte = 0, negatief = 0;
    };
    std::vector<Tellers> tellers(draden);
    for (Tellers &t : tellers)
        t.perBodem.assign(v.bodems.size(), 0);
    QMap<QString, std::int64_t> ongekoppeld;
    std::unordered_map<double, int> rasterCodes; // soil-map value -> soil index, -1 unmapped

    for (int y0 = 0; y0 < grid.hoogte; y0 += StripHoogte) {
        const int rijen = std::min(StripHoogte, grid.hoogte - y0);
        const std::size_t n = w * std::size_t(rijen);
        LeesStrip(gvg.get(), y0, rijen, grid.breedte, bGvg.data(), QStringLiteral("Het GVG-raster"));
        LeesStrip(glg.get(), y0, rijen, grid.breedte, bGlg.data(), QStringLiteral("Het GLG-raster"));
        if (metMaaiveld)
            LeesStrip(maaiveld.get(), y0, rijen, grid.breedte, bMaaiveld.data(), QStringLiteral("Het maaiveldraster"));

        // The soil index of every cell of the strip (on this thread: the
        // lookups of new values fill the tables).
        if (bodemRaster) {
            if (GDALRasterIO(GDALGetRasterBand(bodemRaster.get(), 1), GF_Read, 0, y0, grid.breedte, rijen,
                             bBodem.data(), grid.breedte, rijen, GDT_Float64, 0, 0)
                != CE_None)
                throw EFileError(QStringLiteral("De bodemkaart kan niet worden gelezen%1.").arg(GdalFouten::Laatste()));
            double vorige = std::numeric_limits<double>::quiet_NaN();
            int vorigeIndex = -1;
            for (std::size_t i = 0; i < n; ++i) {
                const double waarde = bBodem[i];
                if (waarde == vorige) {
                    bodemVanCel[i] = vorigeIndex;
                    continue;
                }
                int index = -1;
                if (!vectorWaarden.isEmpty()) {
                    const auto k = std::size_t(waarde);
                    index = k < bodemVanIndex.size() ? bodemVanIndex[k] : -1;
                    if (k > 0 && k < bodemVanIndex.size() && index < 0)
                        ongekoppeld[vectorWaarden[qsizetype(k) - 1]] += 0;
                } else if (std::isnan(waarde) || (bodemNodataHeeft && waarde == bodemNodata)) {
                    index = -1;
                } else {
                    auto it = rasterCodes.find(waarde);
                    if (it == rasterCodes.end()) {
                        const QString tekst = WaardeTekst(waarde);
                        const int gevonden = codes.value(tekst, -1);
                        if (gevonden < 0)
                            ongekoppeld[tekst] += 0;
                        it = rasterCodes.emplace(waarde, gevonden).first;
                    }
                    index = it->second;
                }
                vorige = waarde;
                vorigeIndex = index;
                bodemVanCel[i] = index;
            }
            // Count the unmapped cells per value (only where there is a value).
            if (!ongekoppeld.isEmpty())
                for (std::size_t i = 0; i < n; ++i)
                    if (bodemVanCel[i] < 0) {
                        const double waarde = bBodem[i];
                        if (!vectorWaarden.isEmpty()) {
                            const auto k = std::size_t(waarde);
                            if (k > 0 && k < bodemVanIndex.size())
                                ongekoppeld[vectorWaarden[qsizetype(k) - 1]] += 1;
                        } else if (!std::isnan(waarde) && !(bodemNodataHeeft && waarde == bodemNodata)) {
                            ongekoppeld[WaardeTekst(waarde)] += 1;
                        }
                    }
        }

        // The cells, on every core.
        auto reken = [&](std::size_t draad, std::size_t van, std::size_t tot) {
            Tellers &t = tellers[draad];
            for (std::size_t i = van; i < tot; ++i) {
                const double dGvg = DiepteInCm(bGvg[i], invoer.teken, invoer.eenheid,
                                               metMaaiveld ? bMaaiveld[i] : GeenRealisatie, metMaaiveld);
                const double dGlg = DiepteInCm(bGlg[i], invoer.teken, invoer.eenheid,
                                               metMaaiveld ? bMaaiveld[i] : GeenRealisatie, metMaaiveld);
                const int bodem = bodemRaster ? bodemVanCel[i] : vasteBodem;
                const CelRealisatie c = BerekenCel(v, dGvg, dGlg, bodem);
                const double r[4] = {c.gvg, c.glg, c.droogtestress, c.gecombineerd};
                for (int k = 0; k < 4; ++k) {
                    bUit[std::size_t(k)][i] = HeeftWaarde(r[k]) ? float(r[k]) : NodataRealisatie;
                    ++t.klassen[std::size_t(k)][std::size_t(KlasseVan(r[k]))];
                }
                bBeperkend[i] = std::uint8_t(c.beperkend);
                ++t.beperkend[std::size_t(c.beperkend)];
                if (bodem >= 0 && !v.bodems[std::size_t(bodem)].reproductie && HeeftWaarde(dGlg))
                    ++t.perBodem[std::size_t(bodem)];
                for (double d : {dGvg, dGlg})
                    if (HeeftWaarde(d)) {
                        ++t.diepte;
                        t.negatief += d < 0;
                    }
                // The reduced copy takes the first cell of its block.
                int bx = 0, by = 0;
                const int x = int(i % w), yy = y0 + int(i / w);
                if (inBeeld(x, bx) && inBeeld(yy, by)) {
                    const std::size_t j = std::size_t(beeld.Index(bx, by));
                    beeld.gvg[j] = float(dGvg);
                    beeld.glg[j] = float(dGlg);
                    if (metMaaiveld)
                        beeld.maaiveld[j] = bMaaiveld[i];
                    beeld.bodem[j] = std::int16_t(bodem);
                    for (int k = 0; k < 4; ++k)
                        beeld.realisatie[std::size_t(k)][j] = float(r[k]);
                    beeld.beperkend[j] = std::uint8_t(c.beperkend);
                }
            }
        };
        {
            const std::size_t delen = std::min(draden, std::max<std::size_t>(1, n / 4096));
            std::vector<std::thread> pool;
            for (std::size_t d = 1; d < delen; ++d)
                pool.emplace_back(reken, d, n * d / delen, n * (d + 1) / delen);
            reken(0, 0, n / delen);
            for (std::thread &t : pool)
                t.join();
        }

        for (int k = 0; k < 4; ++k)
            SchrijfStrip(uit[std::size_t(k)].get(), y0, rijen, grid.breedte, bUit[std::size_t(k)].data(), GDT_Float32,
                         paden[std::size_t(k)]);
        SchrijfStrip(uit[4].get(), y0, rijen, grid.breedte, bBeperkend.data(), GDT_Byte, paden[4]);

        if (voortgang && !voortgang(int(std::lround(100.0 * (y0 + rijen) / grid.hoogte))))
            throw EKaartGeannuleerd();
    }

    // The files are complete once closed. One thread writes them all: GDAL
    // compresses their tiles on its own pool of threads, which does not take
    // several writing threads at once.
    for (std::size_t k = 0; k < uit.size(); ++k) {
        GDALFlushCache(uit[k].get());
        if (CPLGetLastErrorType() >= CE_Failure)
            throw EFileError(QStringLiteral("Het bestand '%1' kan niet worden geschreven%2.")
                                 .arg(Naam(paden[k]), GdalFouten::Laatste()));
        uit[k].reset();
    }
    bodemRaster.reset();
    QFile::remove(werk.path() + QStringLiteral("/.bodemkaart.tif"));

    // The counts of all threads.
    std::int64_t diepte = 0, negatief = 0;
    std::vector<std::int64_t> perBodem(v.bodems.size(), 0);
    for (const Tellers &t : tellers) {
        for (int k = 0; k < 4; ++k)
            for (int c = 0; c < AantalKlassenRealisatie; ++c)
                verslag.klassen[std::size_t(k)][std::size_t(c)] += t.klassen[std::size_t(k)][std::size_t(c)];
        for (int c = 0; c <= AantalBeperkingen; ++c)
            verslag.beperkend[std::size_t(c)] += t.beperkend[std::size_t(c)];
        for (std::size_t b = 0; b < perBodem.size(); ++b)
            perBodem[b] += t.perBodem[b];
        diepte += t.diepte;
        negatief += t.negatief;
    }
    for (std::size_t b = 0; b < perBodem.size(); ++b)
        if (perBodem[b] > 0)
            verslag.zonderReproductie.insert(v.bodems[b].id, perBodem[b]);
    verslag.ongekoppeld = ongekoppeld;
    if (diepte > 0 && double(negatief) > 0.9 * double(diepte)) {
        const bool onder = invoer.teken == Teken::OnderPositief;
        verslag.meldingen
            << (metMaaiveld
                    ? QStringLiteral("Let op: %1 % van de grondwaterstanden ligt boven het maaiveld. Zijn maaiveld en "
                                     "grondwaterstanden in dezelfde eenheid en ten opzichte van hetzelfde vlak?")
                    : QStringLiteral("Let op: %1 % van de grondwaterstanden is %2 0. De curves tellen diepte onder "
                                     "maaiveld positief; staan de rasters met het andere teken (--teken %3)?")
                          .arg(QString::number(100.0 * double(negatief) / double(diepte), 'f', 0))
                          .arg(onder ? QStringLiteral("kleiner dan") : QStringLiteral("groter dan"),
                               onder ? QStringLiteral("boven-positief") : QStringLiteral("onder-positief")));
        if (metMaaiveld)
            verslag.meldingen.last() =
                verslag.meldingen.last().arg(QString::number(100.0 * double(negatief) / double(diepte), 'f', 0));
    }
    for (auto it = verslag.zonderReproductie.cbegin(); it != verslag.zonderReproductie.cend(); ++it)
        verslag.meldingen << QStringLiteral("Bodemeenheid '%1' heeft geen reproductiefunctie met gegevens voor "
                                            "weerstation %2: %3 cellen zonder waarde voor droogtestress.")
                                 .arg(it.key(), v.weerstation)
                                 .arg(it.value());
    for (auto it = verslag.ongekoppeld.cbegin(); it != verslag.ongekoppeld.cend(); ++it)
        verslag.meldingen << QStringLiteral("Bodemcode '%1' van de bodemkaart staat niet in het bestand met "
                                            "bodemcodes: %2 cellen zonder waarde voor droogtestress.")
                                 .arg(it.key())
                                 .arg(it.value());

    // Styles, previews and the summary.
    for (int k = 0; k < AantalKaarten; ++k) {
        const QString basis = werk.path() + QLatin1Char('/') + KaartBestandsnaam(KaartSoort(k));
        SchrijfTekst(basis + QStringLiteral(".qml"), StijlQml(KaartSoort(k)).toUtf8());
        if (!KaartPlaatje(beeld, KaartSoort(k)).save(basis + QStringLiteral(".png"), "PNG"))
            throw EFileError(QStringLiteral("Het bestand '%1' kan niet worden geschreven.")
                                 .arg(Naam(basis + QStringLiteral(".png"))));
    }
    SchrijfTekst(werk.path() + QStringLiteral("/samenvatting.csv"), SamenvattingCsv(verslag).toUtf8());
    SchrijfTekst(werk.path() + QStringLiteral("/samenvatting.json"), SamenvattingJson(verslag, v));

    ZetOpZijnPlaats(werk.path(), doelInfo.absoluteFilePath());
    werk.setAutoRemove(false);
    if (beeldUit)
        *beeldUit = std::move(beeld);
    return verslag;
}

// ---------------------------------------------------------------- pictures and summary

QImage KaartAfbeelding(const KaartBeeld &beeld, KaartSoort soort)
{
    const int k = int(soort);
    QImage kaart(std::max(1, beeld.breedte), std::max(1, beeld.hoogte), QImage::Format_ARGB32);
    kaart.fill(Qt::transparent);
    for (int y = 0; y < beeld.hoogte; ++y) {
        auto *rij = reinterpret_cast<QRgb *>(kaart.scanLine(y));
        for (int x = 0; x < beeld.breedte; ++x) {
            const std::size_t i = std::size_t(beeld.Index(x, y));
            QRgb kleur = qRgba(0, 0, 0, 0);
            if (soort == KaartSoort::Beperkend) {
                if (beeld.beperkend[i] != 0)
                    kleur = toQColor(BeperkendKleur(Beperkend(beeld.beperkend[i]))).rgb();
            } else if (HeeftWaarde(beeld.realisatie[std::size_t(k)][i])) {
                kleur = toQColor(RealisatieKleur(beeld.realisatie[std::size_t(k)][i])).rgb();
            }
            rij[x] = kleur;
        }
    }
    return kaart;
}

void TekenKaartLegenda(QPainter &p, const QRect &r, KaartSoort soort)
{
    QFont tekst(QStringLiteral("DejaVu Sans"), 9);
    p.save();
    p.setFont(tekst);
    p.setPen(Qt::black);
    const int lx = r.left(), breedte = r.width();
    int ly = r.top();
    if (soort == KaartSoort::Beperkend) {
        for (int i = 1; i <= AantalBeperkingen; ++i) {
            p.fillRect(QRect(lx, ly, 18, 14), toQColor(BeperkendKleur(Beperkend(i))));
            p.drawRect(QRect(lx, ly, 18, 14));
            p.drawText(QRect(lx + 26, ly - 2, breedte - 26, 18), Qt::AlignLeft | Qt::AlignVCenter,
                       BeperkendNamen()[std::size_t(i)]);
            ly += 22;
        }
    } else {
        const int hoogte = 150;
        for (int j = 0; j < hoogte; ++j)
            p.fillRect(QRect(lx, ly + j, 18, 1), toQColor(RealisatieKleur(100.0 * (hoogte - 1 - j) / (hoogte - 1))));
        p.drawRect(QRect(lx, ly, 18, hoogte));
        for (int t = 0; t <= 100; t += 25) {
            const int ty = ly + (hoogte - 1) * (100 - t) / 100;
            p.drawLine(lx + 18, ty, lx + 22, ty);
            p.drawText(QRect(lx + 26, ty - 9, breedte - 26, 18), Qt::AlignLeft | Qt::AlignVCenter,
                       QStringLiteral("%1 %").arg(t));
        }
        ly += hoogte + 12;
    }
    p.drawRect(QRect(lx, ly, 18, 14));
    p.drawText(QRect(lx + 26, ly - 2, breedte - 26, 18), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("zonder waarde"));
    p.restore();
}

QImage KaartPlaatje(const KaartBeeld &beeld, KaartSoort soort)
{
    const int schaal = std::max(1, 400 / std::max(1, std::max(beeld.breedte, beeld.hoogte)));
    const int kaartB = beeld.breedte * schaal, kaartH = beeld.hoogte * schaal;
    const int marge = 12, legendaB = 190, titelH = 28;
    QImage beeldUit(kaartB + legendaB + 3 * marge, std::max(kaartH, 200) + titelH + 2 * marge,
                    QImage::Format_ARGB32);
    beeldUit.fill(Qt::white);
    QPainter p(&beeldUit);
    QFont titel(QStringLiteral("DejaVu Sans"), 11, QFont::Bold);
    p.setFont(titel);
    p.setPen(Qt::black);
    p.drawText(QRect(marge, marge / 2, beeldUit.width() - 2 * marge, titelH), Qt::AlignLeft | Qt::AlignVCenter,
               KaartTitel(soort) + QStringLiteral(": ") + beeld.vereisten.tekst);
    const QRect kaartRect(marge, marge + titelH, kaartB, kaartH);
    p.drawImage(kaartRect, KaartAfbeelding(beeld, soort));
    p.setPen(QColor(0x80, 0x80, 0x80));
    p.drawRect(kaartRect.adjusted(0, 0, -1, -1));
    TekenKaartLegenda(p, QRect(marge * 2 + kaartB, marge + titelH, legendaB, kaartH), soort);
    p.end();
    return beeldUit;
}

void BewaarKaartmap(const QString &bron, const QString &doel, const std::vector<OutputTarget::Input> &invoer)
{
    std::vector<OutputTarget::Input> gelezen = invoer;
    for (OutputTarget::Input &i : OutputTarget::RegisteredInputs())
        gelezen.push_back(std::move(i));
    if (const QString weigering = OutputTarget::FolderRefusal(doel, gelezen); !weigering.isEmpty())
        throw EFileError(weigering);
    const QFileInfo doelInfo(OutputTarget::WrittenFile(QDir::cleanPath(doel)));
    const QString ouder = doelInfo.absolutePath();
    if (!QFileInfo(ouder).isDir())
        throw EFileError(QStringLiteral("De map '%1' waarin de kaarten moeten komen, bestaat niet.").arg(Naam(ouder)));
    QTemporaryDir werk(ouder + QStringLiteral("/.") + doelInfo.fileName() + QStringLiteral("-XXXXXX"));
    if (!werk.isValid())
        throw EFileError(QStringLiteral("In '%1' kan geen map worden aangemaakt.").arg(Naam(ouder)));
    for (const QString &f : QDir(bron).entryList(QDir::Files)) {
        if (!QFile::copy(bron + QLatin1Char('/') + f, werk.path() + QLatin1Char('/') + f))
            throw EFileError(QStringLiteral("Het bestand '%1' kan niet naar '%2' worden geschreven.")
                                 .arg(f, Naam(ouder)));
    }
    ZetOpZijnPlaats(werk.path(), doelInfo.absoluteFilePath());
    werk.setAutoRemove(false);
}

QStringList VectorVelden(const QString &pad)
{
    RegistreerGdal();
    GdalFouten fouten;
    QStringList velden;
    GDALDatasetH ds = GDALOpenEx(pad.toUtf8().constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr,
                                 nullptr);
    if (!ds)
        return velden;
    Dataset bron(ds);
    if (GDALDatasetGetLayerCount(ds) < 1)
        return velden;
    OGRFeatureDefnH defn = OGR_L_GetLayerDefn(GDALDatasetGetLayer(ds, 0));
    for (int i = 0; i < OGR_FD_GetFieldCount(defn); ++i)
        velden << QString::fromUtf8(OGR_Fld_GetNameRef(OGR_FD_GetFieldDefn(defn, i)));
    return velden;
}

QString SamenvattingCsv(const KaartVerslag &verslag)
{
    QString s = QStringLiteral("kaart,klasse,hectare\n");
    auto ha = [&](std::int64_t n) { return QString::number(verslag.Hectare(n), 'f', 4); };
    for (int k = 0; k < 4; ++k)
        for (int c = 0; c < AantalKlassenRealisatie; ++c)
            s += QStringLiteral("%1,%2,%3\n")
                     .arg(KaartBestandsnaam(KaartSoort(k)), KlasseNamen()[std::size_t(c)],
                          ha(verslag.klassen[std::size_t(k)][std::size_t(c)]));
    for (int c = 1; c <= AantalBeperkingen + 1; ++c) {
        const int i = c % (AantalBeperkingen + 1); // "zonder waarde" last
        s += QStringLiteral("%1,%2,%3\n")
                 .arg(KaartBestandsnaam(KaartSoort::Beperkend), BeperkendNamen()[std::size_t(i)],
                      ha(verslag.beperkend[std::size_t(i)]));
    }
    return s;
}

QByteArray SamenvattingJson(const KaartVerslag &verslag, const KaartVereisten &v)
{
    QJsonArray kaarten;
    for (int k = 0; k < AantalKaarten; ++k) {
        QJsonObject klassen;
        std::int64_t totaal = 0;
        if (k < 4) {
            for (int c = 0; c < AantalKlassenRealisatie; ++c) {
                klassen.insert(KlasseNamen()[std::size_t(c)], verslag.Hectare(verslag.klassen[std::size_t(k)][std::size_t(c)]));
                totaal += verslag.klassen[std::size_t(k)][std::size_t(c)];
            }
        } else {
            for (int c = 0; c <= AantalBeperkingen; ++c) {
                klassen.insert(BeperkendNamen()[std::size_t(c)], verslag.Hectare(verslag.beperkend[std::size_t(c)]));
                totaal += verslag.beperkend[std::size_t(c)];
            }
        }
        kaarten.append(QJsonObject{{QStringLiteral("kaart"), KaartBestandsnaam(KaartSoort(k))},
                                   {QStringLiteral("bestand"), KaartBestandsnaam(KaartSoort(k)) + QStringLiteral(".tif")},
                                   {QStringLiteral("titel"), KaartTitel(KaartSoort(k))},
                                   {QStringLiteral("hectare"), klassen},
                                   {QStringLiteral("totaal_hectare"), verslag.Hectare(totaal)}});
    }
    QJsonObject ongekoppeld, zonder;
    for (auto it = verslag.ongekoppeld.cbegin(); it != verslag.ongekoppeld.cend(); ++it)
        ongekoppeld.insert(it.key(), qint64(it.value()));
    for (auto it = verslag.zonderReproductie.cbegin(); it != verslag.zonderReproductie.cend(); ++it)
        zonder.insert(it.key(), qint64(it.value()));
    QJsonObject o{{QStringLiteral("onderwerp"), v.onderwerp},
                  {QStringLiteral("code"), v.code},
                  {QStringLiteral("tekst"), v.tekst},
                  {QStringLiteral("weerstation"), v.weerstation},
                  {QStringLiteral("breedte"), verslag.breedte},
                  {QStringLiteral("hoogte"), verslag.hoogte},
                  {QStringLiteral("cel_hectare"), verslag.celHectare},
                  {QStringLiteral("kaarten"), kaarten},
                  {QStringLiteral("ongekoppelde_bodemcodes"), ongekoppeld},
                  {QStringLiteral("bodems_zonder_reproductiefunctie"), zonder},
                  {QStringLiteral("meldingen"), QJsonArray::fromStringList(verslag.meldingen)}};
    if (!v.omgrenzing.isEmpty())
        o.insert(QStringLiteral("omgrenzing"), v.omgrenzing);
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}
