/*
 * Computes five GeoTIFF maps from groundwater rasters and a soil map and writes them with styles,
 * pictures and summaries into one folder. MaakKaarten brings the inputs onto the GVG raster's
 * grid, reads them in strips of 256 rows, has worker threads compute the cells and writes the
 * result tile by tile. With more than one thread the next strip is read meanwhile. Workers keep
 * counts of their own, added up at the end. The output is built in a temporary folder beside the
 * target, which ZetOpZijnPlaats renames when all is done; BewaarKaartmap copies a folder of maps
 * along the same route.
 */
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
#include <QThread>
#include <QThreadPool>

#include <cpl_conv.h>
#include <cpl_error.h>
#include <cpl_string.h>
#include <gdal.h>
#include <gdal_alg.h>
#include <gdal_utils.h>
#include <ogr_api.h>
#include <ogr_srs_api.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <functional>
#include <future>
#include <latch>
#include <memory>
#include <mutex>
#include <unordered_map>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace {

// Stands for "no value" in the four float GeoTIFFs. In memory such a cell holds GeenRealisatie,
// and reken exchanges the one for the other while filling the tiles, so the two must not be mixed
// up.
constexpr float NodataRealisatie = -9999.0f;
constexpr int StripHoogte = 256; // rows per block: the tile height of the output
constexpr int TegelGrootte = 256;

// ---------------------------------------------------------------- GDAL plumbing

void RegistreerGdal()
{
    // Driver registration and cache size hold for the whole process, so one run is enough however
    // many maps are made. If GDAL cannot be loaded, the exception leaves the lambda and call_once
    // does not count the attempt, so the next map tries again.
    static std::once_flag once;
    std::call_once(once, [] {
        GDALAllRegister();
        // Block by block: the cache stays small whatever the raster's size.
        // It holds only blocks being read (the maps' tiles go past it), each
        // used once or, for a grid laid onto the GVG's, by the next strip.
        GDALSetCacheMax64(std::int64_t(16) << 20);
    });
}

// Collects GDAL's messages of this thread instead of printing them.
class GdalFouten
{
public:
    // GDAL keeps its handler stack and its last error per thread. An object of this class
    // therefore covers just the thread it is made on, which is why the reading thread makes one of
    // its own in lees.
    GdalFouten()
    {
        CPLPushErrorHandler(CPLQuietErrorHandler);
        // Clears what an earlier job left behind; Laatste() and the check on the error type after
        // flushing would otherwise report it as new.
        CPLErrorReset();
    }
    // Runs when an exception passes as well, so each push is matched by a pop on the same thread.
    ~GdalFouten() { CPLPopErrorHandler(); }
    // Gives the message as " (text)", to be placed directly after a word, or nothing, so that the
    // sentence around it reads well in both cases. It must be called on the thread where the GDAL
    // call failed and before other GDAL calls there change the last error.
    static QString Laatste()
    {
        const QString m = QString::fromUtf8(CPLGetLastErrorMsg()).trimmed();
        return m.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(m);
    }
};

// Lets a unique_ptr own a GDAL handle, which is a plain void pointer. For an output, closing also
// writes out what GDAL still holds, so the moment such a pointer is reset or destroyed matters.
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
    // CSLAddString copies the text, so the temporary UTF-8 bytes may go at the end of the
    // statement. It can also move the list, hence the returned pointer replaces the old one; a
    // null list counts as empty.
    Argumenten &operator<<(const QString &a)
    {
        FLijst = CSLAddString(FLijst, a.toUtf8().constData());
        return *this;
    }
    ~Argumenten() { CSLDestroy(FLijst); }
    // The list stays owned by this object. A pointer taken here is good until the next argument is
    // added or the object is destroyed.
    char **lijst() const { return FLijst; }

private:
    char **FLijst = nullptr;
};

// Seventeen significant digits are enough to get the same double back from the text, so the extent
// given to the warper as arguments is the one computed. QString::number writes a decimal point in
// every locale, as GDAL expects.
QString Getal(double x)
{
    return QString::number(x, 'g', 17);
}

// For messages: the paths handed to GDAL and Qt are used as they came.
QString Naam(const QString &path)
{
    return QDir::toNativeSeparators(path);
}

// The grid of a raster: size, geotransform and coordinate system.
struct Grid
{
    int breedte = 0;
    int hoogte = 0;
    // GDAL's geotransform: x = gt[0] + column * gt[1] + row * gt[2] and y = gt[3] + column * gt[4]
    // + row * gt[5]. The starting point is the outer corner of the first cell, and gt[5] is
    // negative when rows run from north to south.
    std::array<double, 6> gt{};
    QString wkt; // empty without a coordinate system

    bool ZelfdeAls(const Grid &o) const
    {
        if (breedte != o.breedte || hoogte != o.hoogte)
            return false;
        // One millionth of the larger cell side. With cells of 25 by 25 each of the six numbers
        // may differ by 0.000025; such a difference in cell size adds up to 0.1 over 4000 columns,
        // still far less than a cell.
        const double tol = 1e-6 * std::max(std::abs(gt[1]), std::abs(gt[5]));
        for (int i = 0; i < 6; ++i)
            if (std::abs(gt[std::size_t(i)] - o.gt[std::size_t(i)]) > tol)
                return false;
        // Two rasters without a coordinate system can agree; one with and one without do not, and
        // OpLijn then refuses the pair with a message.
        if (wkt.isEmpty() || o.wkt.isEmpty())
            return wkt.isEmpty() == o.wkt.isEmpty();
        // Two files can describe one system in different words, so the texts are parsed and the
        // systems compared. A text that cannot be parsed gives a null handle and makes the grids
        // count as different.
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
    // A raster without a geotransform gets its own cells as coordinates, 1 by 1 with the row
    // number growing downwards. Two such rasters of equal size, both without a coordinate system,
    // therefore share a grid.
    if (GDALGetGeoTransform(ds, g.gt.data()) != CE_None)
        g.gt = {0, 1, 0, 0, 0, 1};
    g.wkt = QString::fromUtf8(GDALGetProjectionRef(ds));
    return g;
}

// GDAL's option for its own threads: every core, or the number asked for.
QString GdalDraden(int draden)
{
    // Zero or less means every core, the same reading Werkers gives to the number. The text serves
    // both as an open option of the inputs and as a creation option of the outputs.
    return QStringLiteral("NUM_THREADS=%1").arg(draden > 0 ? QString::number(draden) : QStringLiteral("ALL_CPUS"));
}

// Open options of the inputs: a GeoTIFF decodes the blocks of one read on
// GDAL's threads (other formats ignore the option).
class LeesOpties
{
public:
    explicit LeesOpties(int draden) { FOpties << GdalDraden(draden); }
    char **lijst() const { return FOpties.lijst(); }

private:
    Argumenten FOpties;
};

// Opens a raster for reading; what: "Het GVG-raster" and so on.
Dataset OpenRaster(const QString &path, const QString &what, int draden)
{
    // Tested apart from opening, so that a mistyped path gets a plainer message than a file that
    // GDAL cannot read.
    if (!QFileInfo::exists(path))
        throw EFileError(QStringLiteral("%1 '%2' bestaat niet.").arg(what, Naam(path)));
    // The temporary LeesOpties lives until the end of this statement, so its list is there for the
    // whole call.
    GDALDatasetH ds = GDALOpenEx(path.toUtf8().constData(), GDAL_OF_RASTER | GDAL_OF_READONLY, nullptr,
                                 LeesOpties(draden).lijst(), nullptr);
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
    // The outer edges of the grid. With an origin of 100000 and 400 columns of 25, xmax is 110000;
    // from 450000 down over 200 rows of -25, ymin is 445000. The rotation terms take no part, so
    // the extent is that of a grid whose rows run along the x axis.
    const double xmin = doel.gt[0];
    const double xmax = doel.gt[0] + doel.gt[1] * doel.breedte;
    const double ymax = doel.gt[3];
    const double ymin = doel.gt[3] + doel.gt[5] * doel.hoogte;
    Argumenten a;
    // The extent and the size together force the GVG's own rows and columns; a resolution chosen
    // by the warper could give other ones. After -te the smaller y has to come first, hence min
    // and max. The VRT format keeps the result virtual, so cells are warped when a strip is read
    // and not all at once, and Float64 keeps whole soil codes exact.
    a << QStringLiteral("-of") << QStringLiteral("VRT") << QStringLiteral("-r")
      << (naastGelegen ? QStringLiteral("near") : QStringLiteral("bilinear")) << QStringLiteral("-te") << Getal(xmin)
      << Getal(std::min(ymin, ymax)) << Getal(xmax) << Getal(std::max(ymin, ymax)) << QStringLiteral("-ts")
      << QString::number(doel.breedte) << QString::number(doel.hoogte) << QStringLiteral("-ot")
      << QStringLiteral("Float64");
    if (!doel.wkt.isEmpty())
        a << QStringLiteral("-t_srs") << doel.wkt;
    // Cells that the source does not cover become NaN, which is how the strips mark a missing
    // level. Without this they would hold an ordinary number and be computed as a groundwater
    // level.
    if (!naastGelegen)
        a << QStringLiteral("-dstnodata") << QStringLiteral("nan");
    GDALWarpAppOptions *opties = GDALWarpAppOptionsNew(a.lijst(), nullptr);
    GDALDatasetH bronnen[] = {ds.get()};
    int fout = 0;
    GDALDatasetH uit = GDALWarp("", nullptr, 1, bronnen, opties, &fout);
    // Freed before the result is looked at, so that the options are released whether warping
    // worked or not.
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
        // The separator is chosen per line, in the order comma, semicolon, tab. "12;V1" has no
        // comma, so it is split at the semicolon; a line with both a semicolon and a tab keeps the
        // semicolon, because by then sep is contained in the line and the tab no longer replaces
        // it.
        QChar sep = QLatin1Char(',');
        for (QChar s : {QLatin1Char(';'), QLatin1Char('\t')})
            if (line.contains(s) && !line.contains(sep))
                sep = s;
        QStringList velden = line.split(sep);
        for (QString &veld : velden) {
            // Takes off one pair of quotes, after the spaces around them. The line has already
            // been split by then, so a separator between quotes also divides a field.
            veld = veld.trimmed();
            if (veld.size() >= 2 && veld.startsWith(QLatin1Char('"')) && veld.endsWith(QLatin1Char('"')))
                veld = veld.mid(1, veld.size() - 2);
        }
        if (velden.size() < 2 || velden[0].isEmpty() || velden[1].isEmpty())
            throw EFileError(QStringLiteral("Regel %1 van het bestand met bodemcodes '%2' heeft geen twee velden "
                                            "(waarde van de bodemkaart, bodemeenheid).")
                                 .arg(regel)
                                 .arg(Naam(path)));
        // Skipped lines leave eerste as it is, so a header may follow blank or comment lines.
        // After the first line with fields, header or data, an unknown soil unit is an error and
        // not skipped.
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
        // A value listed twice keeps the soil unit of its last line. The key is text and has to
        // match what WaardeTekst makes of a cell: for a cell of 12 the file must say "12", since
        // "12.0" is another key.
        codes.insert(velden[0], index);
    }
    return codes;
}

// The text by which a number from the soil map is looked up in the codes file. 12.0 becomes "12"
// and 12.5 stays "12.5"; fifteen digits turn 0.30000000000000004 into "0.3". The limit of 1e15
// keeps the cast to qint64 within range, and the isfinite test comes first because infinity equals
// its own floor.
QString WaardeTekst(double value)
{
    if (std::isfinite(value) && value == std::floor(value) && std::abs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

// A vector soil map on the GVG's grid: its shapes in the grid's coordinate
// system, each with the 1-based index of its soil code into waarden, in the
// order of the file (a later shape covers an earlier one where they
// overlap). Burnt onto the grid strip by strip, never the whole grid at once.
class Vectorbodem
{
public:
    Vectorbodem() = default;
    // Copying is switched off because the destructor destroys the shapes and the transformer,
    // which a copy would point to as well.
    Vectorbodem(const Vectorbodem &) = delete;
    Vectorbodem &operator=(const Vectorbodem &) = delete;
    ~Vectorbodem()
    {
        for (OGRGeometryH g : FVormen)
            OGR_G_DestroyGeometry(g);
        if (FNaarGrid)
            GDALDestroyTransformer(FNaarGrid);
    }

    // The grid the shapes are burnt onto.
    void ZetGrid(const Grid &g)
    {
        FGrid = g;
        // The source side has no geotransform, so points go in as map coordinates and come out as
        // columns and rows of the grid. No coordinate systems are given: LeesVectorbodem has
        // already brought the shapes into the grid's system. Brand needs this transformer, so the
        // grid must be set first.
        FNaarGrid = GDALCreateGenImgProjTransformer3(nullptr, nullptr, nullptr, FGrid.gt.data());
        if (!FNaarGrid)
            throw EFileError(QStringLiteral("De bodemkaart kan niet op het raster worden gezet%1.")
                                 .arg(GdalFouten::Laatste()));
    }
    void Voeg(OGRGeometryH vorm, int index)
    {
        // Takes over the shape, which the destructor frees. All four vectors grow by one here, so
        // a position means the same shape in each. The lowest and highest y are worked out once,
        // as Brand compares them again for every strip.
        OGREnvelope e;
        OGR_G_GetEnvelope(vorm, &e);
        FVormen.push_back(vorm);
        FIndex.push_back(double(index));
        FOnder.push_back(e.MinY);
        FBoven.push_back(e.MaxY);
    }

    // Burns the rows y0 .. y0 + rijen - 1 of the grid into a raster of their
    // own: the index of the shape that covers each cell's centre, 0 where none
    // does. The shapes' cell coordinates are those of the whole grid, less
    // the strip's first row, so that each cell gets what GDAL's rasteriser
    // gives it when it burns the whole grid.
    Dataset Brand(int y0, int rijen) const
    {
        // Sixteen bits hold indexes up to 65535, which is why LeesVectorbodem stops at 65000
        // codes. A new raster in memory starts at 0, and 0 is the index that means no shape.
        GDALDatasetH ds = GDALCreate(GDALGetDriverByName("MEM"), "", FGrid.breedte, rijen, 1, GDT_UInt16, nullptr);
        if (!ds)
            throw EFileError(QStringLiteral("De bodemkaart kan niet op het raster worden gezet%1.")
                                 .arg(GdalFouten::Laatste()));
        Dataset strip(ds);
        // Only the shapes that reach the strip (on a north-up grid; a rotated
        // one takes them all).
        const double ya = FGrid.gt[3] + y0 * FGrid.gt[5], yb = FGrid.gt[3] + (y0 + rijen) * FGrid.gt[5];
        // The strip's span in map coordinates. With gt[3] = 450000, gt[5] = -25, y0 = 256 and 256
        // rows it runs from 437200 to 443600. Shapes that just touch an edge are kept; a shape too
        // many costs some time, one too few would leave a gap.
        const double onder = std::min(ya, yb), boven = std::max(ya, yb);
        const bool filter = FGrid.gt[2] == 0 && FGrid.gt[4] == 0;
        std::vector<OGRGeometryH> vormen;
        std::vector<double> index;
        for (std::size_t i = 0; i < FVormen.size(); ++i)
            if (!filter || (FBoven[i] >= onder && FOnder[i] <= boven)) {
                // The file's order survives the filter, so where shapes overlap the later one
                // covers the earlier in each strip alike.
                vormen.push_back(FVormen[i]);
                index.push_back(FIndex[i]);
            }
        if (!vormen.empty()) {
            const int band = 1;
            // Carries the strip's first row to the callback. It lives on the stack for the length
            // of the call, while the transformer itself is shared by all strips and belongs to the
            // whole grid.
            StripOmzetting omzetting{FNaarGrid, y0};
            if (GDALRasterizeGeometries(ds, 1, &band, int(vormen.size()), vormen.data(), &NaarStrip, &omzetting,
                                        index.data(), nullptr, nullptr, nullptr)
                != CE_None)
                throw EFileError(QStringLiteral("De bodemkaart kan niet op het raster worden gezet%1.")
                                     .arg(GdalFouten::Laatste()));
        }
        return strip;
    }

    QStringList waarden; // the distinct soil codes, in the order found

private:
    struct StripOmzetting
    {
        void *naarGrid;
        int y0;
    };
    // Map coordinates to the cell coordinates of a strip.
    static int NaarStrip(void *arg, int terug, int n, double *x, double *y, double *z, int *gelukt)
    {
        const auto *o = static_cast<const StripOmzetting *>(arg);
        // GDAL calls this in both directions. From cell to map the strip's offset is added before
        // the transform, from map to cell it is taken off afterwards, because the transformer
        // knows rows of the whole grid. With y0 = 512 a point in row 600.5 of the grid becomes row
        // 88.5 of the strip, and 88.5 goes back as 600.5.
        if (terug)
            for (int i = 0; i < n; ++i)
                y[i] += o->y0;
        const int r = GDALGenImgProjTransform(o->naarGrid, terug, n, x, y, z, gelukt);
        if (!terug)
            for (int i = 0; i < n; ++i)
                y[i] -= o->y0;
        return r;
    }

    Grid FGrid;
    void *FNaarGrid = nullptr; // map coordinates to the grid's cells
    std::vector<OGRGeometryH> FVormen;
    // Per shape the value it is burnt with, a double because GDAL takes burn values so, and the
    // lowest and highest y of its envelope.
    std::vector<double> FIndex, FOnder, FBoven;
};

// Reads a vector soil map: the codes of field veld (or of its only field) and
// the shapes, taken to the grid's coordinate system where the map has another.
void LeesVectorbodem(const QString &path, const QString &veld, const Grid &doel, Vectorbodem &uit)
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
    // Just the first layer is read; VectorVelden lists the fields of that same layer, so the names
    // it gives fit here.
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
    uit.ZetGrid(doel);
    OGRSpatialReferenceH srs = OGR_L_GetSpatialRef(laag);
    // The same rule as for rasters in OpLijn: both have a coordinate system or neither has. With
    // one of them missing there is no telling whether the coordinates belong together.
    if ((srs == nullptr) != doel.wkt.isEmpty())
        throw EFileError(QStringLiteral("De bodemkaart heeft %1 coördinatenstelsel en het GVG-raster %2; geef beide "
                                        "een coördinatenstelsel (of geen van beide).")
                             .arg(srs ? QStringLiteral("een") : QStringLiteral("geen"),
                                  doel.wkt.isEmpty() ? QStringLiteral("niet") : QStringLiteral("wel")));

    // Shapes in another coordinate system are taken to the grid's once, as
    // GDAL's rasteriser takes them; one that cannot be is left out, as there.
    OGRCoordinateTransformationH naarGrid = nullptr;
    OGRSpatialReferenceH gridSrs = nullptr;
    if (srs) {
        gridSrs = OSRNewSpatialReference(doel.wkt.toUtf8().constData());
        if (gridSrs) {
            // Keeps x before y, the order of the geotransform. Without it GDAL 3 may follow the
            // order in the system's definition, which for EPSG:4326 is latitude first, and the
            // shapes would land with their coordinates swapped.
            OSRSetAxisMappingStrategy(gridSrs, OAMS_TRADITIONAL_GIS_ORDER);
            if (!OSRIsSame(srs, gridSrs))
                naarGrid = OCTNewCoordinateTransformation(srs, gridSrs);
        }
    }
    // Holds references, so at the end of the function it frees whatever the two handles contain
    // then, also when an exception ends the loop. The layer's own srs is left alone, because it
    // belongs to the layer.
    struct Opruimen
    {
        OGRCoordinateTransformationH &ct;
        OGRSpatialReferenceH &s;
        ~Opruimen()
        {
            if (ct)
                OCTDestroyCoordinateTransformation(ct);
            if (s)
                OSRDestroySpatialReference(s);
        }
    } opruimen{naarGrid, gridSrs};

    QHash<QString, int> nummers;
    const OGRFieldType type = OGR_Fld_GetType(OGR_FD_GetFieldDefn(defn, veldIndex));
    OGR_L_ResetReading(laag);
    while (OGRFeatureH f = OGR_L_GetNextFeature(laag)) {
        OGRGeometryH geom = OGR_F_GetGeometryRef(f);
        if (geom && OGR_F_IsFieldSetAndNotNull(f, veldIndex)) {
            QString waarde = QString::fromUtf8(OGR_F_GetFieldAsString(f, veldIndex)).trimmed();
            // For a field of real numbers the text is made by WaardeTekst, as for a raster soil
            // map. One codes file then fits both kinds of map, whatever digits GDAL would print.
            if (type == OFTReal)
                waarde = WaardeTekst(OGR_F_GetFieldAsDouble(f, veldIndex));
            // The geometry belongs to the feature, which is destroyed at the end of this round;
            // the shape that is kept has to be a copy.
            OGRGeometryH vorm = OGR_G_Clone(geom);
            if (naarGrid && OGR_G_Transform(vorm, naarGrid) != OGRERR_NONE) {
                OGR_G_DestroyGeometry(vorm);
            } else {
                // The lookup adds an unknown code with 0, which marks it as new since real numbers
                // start at 1. This happens after the transformation worked, so waarden holds just
                // codes with at least one shape kept: shapes with the codes A, B, A get 1, 2, 1.
                int &n = nummers[waarde];
                if (n == 0) {
                    uit.waarden << waarde;
                    n = int(uit.waarden.size());
                }
                uit.Voeg(vorm, n);
            }
        }
        OGR_F_Destroy(f);
    }
    if (uit.waarden.size() > 65000)
        throw EFileError(QStringLiteral("De bodemkaart '%1' heeft meer dan 65000 verschillende bodemcodes.")
                             .arg(Naam(path)));
}

// ---------------------------------------------------------------- output

// An output GeoTIFF, tiled; GDAL compresses its tiles on its own threads as
// they are written.
Dataset MaakUitvoer(const QString &path, const Grid &g, GDALDataType type, int draden)
{
    GDALDriverH gtiff = GDALGetDriverByName("GTiff");
    Argumenten co;
    // The tile size must equal that of the buffers in MaakKaarten: schrijf hands over whole tiles,
    // and GDALWriteBlock takes one block of the file's own size and type. The last option lets
    // GDAL choose BigTIFF when the file might pass the 4 GB that an ordinary TIFF can address.
    co << QStringLiteral("TILED=YES") << QStringLiteral("BLOCKXSIZE=%1").arg(TegelGrootte)
       << QStringLiteral("BLOCKYSIZE=%1").arg(TegelGrootte) << QStringLiteral("COMPRESS=DEFLATE")
       << GdalDraden(draden) << QStringLiteral("BIGTIFF=IF_SAFER");
    GDALDatasetH ds = GDALCreate(gtiff, path.toUtf8().constData(), g.breedte, g.hoogte, 1, type, co.lijst());
    if (!ds)
        throw EFileError(QStringLiteral("Het bestand '%1' kan niet worden geschreven%2.")
                             .arg(Naam(path), GdalFouten::Laatste()));
    // GDAL's C declaration asks for a pointer to non-const doubles although it just reads them,
    // hence the cast.
    GDALSetGeoTransform(ds, const_cast<double *>(g.gt.data()));
    if (!g.wkt.isEmpty())
        GDALSetProjection(ds, g.wkt.toUtf8().constData());
    GDALRasterBandH band = GDALGetRasterBand(ds, 1);
    // The byte type is how this function recognises the map of limiting factors. There 0 is both
    // the class without value and the file's no-data value, so it needs no marker of its own.
    if (type == GDT_Byte) {
        GDALSetRasterNoDataValue(band, 0);
        GDALColorTableH tabel = GDALCreateColorTable(GPI_RGB);
        Argumenten namen;
        for (int i = 0; i <= AantalBeperkingen; ++i) {
            const TColor k = BeperkendKleur(Beperkend(i));
            // A TColor has red in its lowest byte: 0x40A0FF gives red 255, green 160 and blue 64.
            // Entry 0 gets alpha 0, so cells without value are transparent.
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
    // The cells were converted to float while reading, so the marker is converted too: -9999.9 as
    // a double differs from its float form and would match nothing. A NaN marker needs no pass, as
    // NaN already means no value here and would not compare equal anyway.
    if (heeft && !std::isnan(nodata)) {
        const float nodataF = float(nodata);
        for (std::size_t i = 0; i < n; ++i)
            if (buffer[i] == nodataF)
                buffer[i] = float(GeenRealisatie);
    }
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
        // Starts at 1, because 0 is the no-data value of this map and needs no colour in the
        // legend.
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
        // The label uses the value a second time: one arg() call fills both places of %1, and the
        // loose percent sign after it is no place marker and stays.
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
    // The flush brings a write error, such as a full disk, out here where it can still be
    // reported; left to the destructor it would pass unnoticed.
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.flush())
        throw EFileError(QStringLiteral("Het bestand '%1' kan niet worden geschreven: %2.").arg(Naam(pad), f.errorString()));
}

// Gives the finished folder, private while it was written, the permissions
// of the folder it replaces, or those a folder made here gets.
void ZetRechten(const QString &klaar, const QString &doel)
{
#ifndef _WIN32
    struct stat s{};
    // When there is no earlier folder to copy from, a trial subfolder shows which permissions a
    // new one gets here. The process's mask cannot be read without also setting it, which would
    // touch other threads. The trial folder is removed before the rename, and if it cannot be made
    // the finished folder just keeps its private permissions. The final mask drops the file-type
    // bits of st_mode.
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
    // Has to come before the existing folder is moved aside, as its permissions are looked up
    // under its name.
    ZetRechten(klaar, doel);
    if (QFileInfo::exists(doel)) {
        if (!QFileInfo(doel).isDir())
            throw EFileError(QStringLiteral("'%1' bestaat al en is geen map.").arg(Naam(doel)));
        // Hidden and system entries are listed too, so a folder with one such foreign file is
        // refused as well and not deleted with the old maps.
        const QStringList inhoud = d.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        const QStringList bekend = KaartBestanden();
        for (const QString &f : inhoud)
            if (!bekend.contains(f))
                throw EFileError(QStringLiteral("De map '%1' bestaat al en bevat andere bestanden dan een eerdere "
                                                "kaart ('%2'); kies een nieuwe of lege map.")
                                     .arg(Naam(doel), f));
        // The old folder is moved aside and not removed yet, so the earlier maps exist until the
        // new ones are in place. The time in milliseconds gives it a name of its own beside the
        // target.
        oud = doel + QStringLiteral(".oud-") + QString::number(QDateTime::currentMSecsSinceEpoch());
        if (!QDir().rename(doel, oud))
            throw EFileError(QStringLiteral("De bestaande map '%1' kan niet worden vervangen.").arg(Naam(doel)));
    }
    if (!QDir().rename(klaar, doel)) {
        // Puts the earlier maps back under their name before the error is raised.
        if (!oud.isEmpty())
            QDir().rename(oud, doel);
        throw EFileError(QStringLiteral("De map '%1' kan niet worden aangemaakt.").arg(Naam(doel)));
    }
    // Comes last, and its result is not looked at: the new maps are in place, so old files that
    // cannot be removed do not make the run fail.
    if (!oud.isEmpty())
        QDir(oud).removeRecursively();
}

// Runs the parts of a job side by side: part 0 on the calling thread, the
// others on threads of its own pool; returns when every part is done, and
// then raises the first exception a part raised. With one thread the parts
// run one after the other on the calling thread.
class Werkers
{
public:
    explicit Werkers(int draden) : FDraden(draden > 0 ? draden : std::max(1, QThread::idealThreadCount()))
    {
        // The calling thread does part 0 itself, so the pool needs one thread fewer: with 8
        // threads, 7 in the pool. It is kept at 1 or more, although with one thread Voer does not
        // use the pool.
        FPool.setMaxThreadCount(std::max(1, FDraden - 1));
    }
    int Draden() const { return FDraden; }

    void Voer(int delen, const std::function<void(int)> &deel)
    {
        // One place per part, so threads store their exception without a lock; the calling thread
        // reads them after the latch has opened.
        std::vector<std::exception_ptr> fouten(std::size_t(std::max(delen, 1)));
        // Exceptions stop here. One that escaped would skip the count-down, leaving the caller
        // waiting, and must not leave a pool thread in any case.
        auto voer = [&](int d) {
            try {
                deel(d);
            } catch (...) {
                fouten[std::size_t(d)] = std::current_exception();
            }
        };
        if (FDraden == 1 || delen <= 1) {
            for (int d = 0; d < delen; ++d)
                voer(d);
        } else {
            // The tasks refer to variables on this stack frame, which is sound because wait()
            // holds the function here until each of them has counted down. Part 0 is not counted,
            // as it has run by then.
            std::latch klaar(delen - 1);
            for (int d = 1; d < delen; ++d)
                FPool.start([&, d] {
                    voer(d);
                    klaar.count_down();
                });
            voer(0);
            klaar.wait();
        }
        // Goes by part number, not by time: when parts 1 and 3 both fail, the exception of part 1
        // is raised and the other is dropped.
        for (const std::exception_ptr &f : fouten)
            if (f)
                std::rethrow_exception(f);
    }

private:
    int FDraden;
    QThreadPool FPool;
};

} // namespace

// ---------------------------------------------------------------- names

QString KaartBestandsnaam(KaartSoort soort)
{
    // No default, so that a compiler can warn when a kind is added without a name. The names are
    // also how ZetOpZijnPlaats recognises an earlier map folder; after changing one, folders made
    // before are refused as holding other files.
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

// This is the list of names that may be in a folder for it to be replaced. A new kind of output
// has to be added here, or the next run into the same folder is refused. GDAL can put a
// .tif.aux.xml beside a GeoTIFF for what the file itself does not hold, so that name belongs to it
// too.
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
    // Inputs that were not given have an empty path and are dropped, so the check of the output
    // folder sees real paths.
    std::erase_if(bestanden, [](const OutputTarget::Input &i) { return i.path.isEmpty(); });
    bestanden.insert(bestanden.end(), invoer.andereInvoer.begin(), invoer.andereInvoer.end());
    for (OutputTarget::Input &i : OutputTarget::RegisteredInputs())
        bestanden.push_back(std::move(i));
    return bestanden;
}

// Nothing under the target's name changes before the call of ZetOpZijnPlaats near the end. An
// error or a cancellation before that destroys the temporary folder with what it holds, and
// beeldUit, which may be null, is filled only when all has succeeded.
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
    Dataset gvg = OpenRaster(invoer.gvg, QStringLiteral("Het GVG-raster"), invoer.draden);
    const Grid grid = GridVan(gvg.get());
    verslag.breedte = grid.breedte;
    verslag.hoogte = grid.hoogte;
    // The determinant of the cell's two side vectors, which also holds for a rotated grid. Cells
    // of 25 by -25 give 625, or 0.0625 hectare. Without a coordinate system the units are taken as
    // metres.
    double celM2 = std::abs(grid.gt[1] * grid.gt[5] - grid.gt[2] * grid.gt[4]);
    if (!grid.wkt.isEmpty()) {
        OGRSpatialReferenceH srs = OSRNewSpatialReference(grid.wkt.toUtf8().constData());
        // The linear unit is a length in metres, so an area needs its square. With feet of 0.3048
        // m, a cell of 100 by 100 becomes 10000 * 0.0929 = 929 square metres.
        if (srs && OSRIsProjected(srs))
            celM2 *= std::pow(OSRGetLinearUnits(srs, nullptr), 2);
        else if (srs && OSRIsGeographic(srs))
            verslag.meldingen << QStringLiteral("Het GVG-raster heeft geografische coördinaten (graden); de "
                                                "oppervlakten in de samenvatting zijn niet in hectaren.");
        OSRDestroySpatialReference(srs);
    }
    verslag.celHectare = celM2 / 10000.0;

    Dataset glg = OpLijn(OpenRaster(invoer.glg, QStringLiteral("Het GLG-raster"), invoer.draden), grid,
                         QStringLiteral("Het GLG-raster"), false, verslag.meldingen);
    Dataset maaiveld;
    const bool metMaaiveld = !invoer.maaiveld.isEmpty();
    if (metMaaiveld)
        maaiveld = OpLijn(OpenRaster(invoer.maaiveld, QStringLiteral("Het maaiveldraster"), invoer.draden), grid,
                          QStringLiteral("Het maaiveldraster"), false, verslag.meldingen);

    // Where the output folder is made: beside the target (the folder a link
    // leads to), renamed at the end.
    const QFileInfo doelInfo(OutputTarget::WrittenFile(QDir::cleanPath(folder)));
    const QString ouder = doelInfo.absolutePath();
    if (!QFileInfo(ouder).isDir())
        throw EFileError(QStringLiteral("De map '%1' waarin de uitvoermap moet komen, bestaat niet.").arg(Naam(ouder)));
    // Made in the target's parent folder, so the closing rename stays on one file system and moves
    // no data. It is declared before the output datasets, so when an exception passes those are
    // closed first and their files can be removed.
    QTemporaryDir werk(ouder + QStringLiteral("/.") + doelInfo.fileName() + QStringLiteral("-XXXXXX"));
    if (!werk.isValid())
        throw EFileError(QStringLiteral("De uitvoermap '%1' kan niet worden geschreven: in '%2' kan geen map worden "
                                        "aangemaakt.")
                             .arg(Naam(folder), Naam(ouder)));

    // The soil unit of each cell.
    int vasteBodem = -1;
    Dataset bodemRaster;
    Vectorbodem vectorbodem;
    std::vector<int> bodemVanIndex; // for a vector map: 1-based index -> soil index
    QHash<QString, int> codes;
    // A fixed soil unit goes before a soil map. With neither, vasteBodem stays -1 and every cell
    // is computed without a soil unit.
    if (!invoer.bodem.isEmpty()) {
        vasteBodem = v.BodemIndex(invoer.bodem);
        if (vasteBodem < 0)
            throw EDatabaseError(
                QStringLiteral("Bodemeenheid '%1' komt niet voor in de vereistendatabase.").arg(invoer.bodem));
    } else if (!invoer.bodemkaart.isEmpty()) {
        codes = LeesBodemcodes(invoer.bodemcodes, v);
        if (!QFileInfo::exists(invoer.bodemkaart))
            throw EFileError(QStringLiteral("De bodemkaart '%1' bestaat niet.").arg(Naam(invoer.bodemkaart)));
        // The map is first tried as a raster and, if that gives no bands, as a vector file, so the
        // user need not say which it is.
        GDALDatasetH r = GDALOpenEx(invoer.bodemkaart.toUtf8().constData(), GDAL_OF_RASTER | GDAL_OF_READONLY,
                                    nullptr, LeesOpties(invoer.draden).lijst(), nullptr);
        if (r && GDALGetRasterCount(r) >= 1) {
            // Nearest neighbour, because soil codes are labels: halfway between 3 and 7 bilinear
            // would make 5, a different soil.
            bodemRaster = OpLijn(Dataset(r), grid, QStringLiteral("De bodemkaart"), true, verslag.meldingen);
        } else {
            if (r)
                GDALClose(r);
            // A vector file fails as a raster as a matter of course. That failure must be cleared,
            // or the check after flushing the outputs would take it for a failed write.
            CPLErrorReset();
            LeesVectorbodem(invoer.bodemkaart, invoer.bodemveld, grid, vectorbodem);
            // One place more than there are codes: place 0 belongs to cells that no shape covers
            // and stays -1, just as codes missing from the codes file do.
            bodemVanIndex.assign(std::size_t(vectorbodem.waarden.size()) + 1, -1);
            for (qsizetype i = 0; i < vectorbodem.waarden.size(); ++i)
                bodemVanIndex[std::size_t(i) + 1] = codes.value(vectorbodem.waarden[i], -1);
            verslag.meldingen << QStringLiteral("De vectorbodemkaart is op het raster van de GVG gezet (%1 "
                                                "bodemcodes).")
                                     .arg(vectorbodem.waarden.size());
        }
    }
    const bool vector = !invoer.bodemkaart.isEmpty() && !bodemRaster;
    const bool metBodemkaart = bodemRaster || vector;
    int bodemNodataHeeft = 0;
    double bodemNodata = 0;
    if (bodemRaster)
        bodemNodata = GDALGetRasterNoDataValue(GDALGetRasterBand(bodemRaster.get(), 1), &bodemNodataHeeft);

    // The five outputs.
    std::array<Dataset, AantalKaarten> uit;
    std::array<QString, AantalKaarten> paden;
    for (int k = 0; k < AantalKaarten; ++k) {
        paden[std::size_t(k)] = werk.path() + QLatin1Char('/') + KaartBestandsnaam(KaartSoort(k)) + QStringLiteral(".tif");
        uit[std::size_t(k)] = MaakUitvoer(paden[std::size_t(k)], grid,
                                          KaartSoort(k) == KaartSoort::Beperkend ? GDT_Byte : GDT_Float32,
                                          invoer.draden);
    }

    // The reduced copy.
    KaartBeeld beeld;
    // Each block of stap by stap cells becomes one cell of the copy. A grid of 10000 by 6000 with
    // maxBeeld 800 gives 12.5, so stap is 13 and the copy 770 by 462; rounding up keeps the
    // incomplete blocks at the right and bottom. A maxBeeld below 1 counts as 1.
    beeld.stap = std::max(1, int(std::ceil(double(std::max(grid.breedte, grid.hoogte)) / std::max(1, maxBeeld))));
    beeld.breedte = (grid.breedte + beeld.stap - 1) / beeld.stap;
    beeld.hoogte = (grid.hoogte + beeld.stap - 1) / beeld.stap;
    beeld.geoTransform = grid.gt;
    // Cells grow by the step, while the origin in places 0 and 3 stays the same corner.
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
    // Sets b to the block of row or column i and tells whether i is the first of that block. With
    // stap 13, 26 gives block 2 and true, 27 gives block 2 and false.
    auto inBeeld = [&](int i, int &b) {
        b = i / beeld.stap;
        return i % beeld.stap == 0;
    };

    Werkers werkers(invoer.draden);
    const std::size_t w = std::size_t(grid.breedte);
    // Counts of one part of the work. Each part adds to its own set, so no locks are needed; the
    // number of parts is kept at or below the number of sets.
    struct Tellers
    {
        std::array<std::array<std::int64_t, AantalKlassenRealisatie>, 4> klassen{};
        std::array<std::int64_t, AantalBeperkingen + 1> beperkend{};
        // Per soil unit the cells that have a GLG depth while the unit has no reproduction
        // function; they end up as a message and in the summary.
        std::vector<std::int64_t> perBodem;
        std::int64_t diepte = 0, negatief = 0;
    };
    std::vector<Tellers> tellers(std::size_t(werkers.Draden()));
    for (Tellers &t : tellers)
        t.perBodem.assign(v.bodems.size(), 0);

    // Reading: a strip of rows of every input, the soil unit of each of its
    // cells looked up. The next strip is read on a thread of its own while
    // the cells of the current one are computed.
    struct Strip
    {
        int y0 = 0;
        int rijen = 0;
        std::vector<float> gvg, glg, maaiveld; // NaN without value
        std::vector<std::int16_t> bodem;        // soil index, -1 none
    };
    // Two strips take turns: one is computed while the other is filled. Both are sized once for a
    // full strip, and a shorter last strip just uses the first rows.
    std::array<Strip, 2> strips;
    for (Strip &s : strips) {
        s.gvg.resize(w * StripHoogte);
        s.glg.resize(w * StripHoogte);
        if (metMaaiveld)
            s.maaiveld.resize(w * StripHoogte);
        if (metBodemkaart)
            s.bodem.resize(w * StripHoogte);
    }
    constexpr int BodemPlak = 16; // rows of the soil map read at once, as their values
    // With 10000 columns, sixteen rows of doubles take 1.28 MB, where a whole strip would take
    // over 20 MB. Soil values are turned into 16-bit indexes right after each slice.
    std::vector<double> bBodem(metBodemkaart ? w * BodemPlak : 0);
    // This map and the one below are filled by whichever thread reads. Reads do not overlap, and
    // the totals are used after the last one has been waited for, so neither needs a lock.
    QMap<QString, std::int64_t> ongekoppeld;
    std::unordered_map<double, int> rasterCodes; // soil-map value -> soil index, -1 unmapped

    // The soil index of n cells from their values on the soil map.
    auto koppel = [&](const double *waarden, std::size_t n, std::int16_t *index) {
        // NaN equals nothing, so the first cell is looked up in any case. After that a run of
        // equal cells, common on a soil map, costs one comparison each.
        double vorige = std::numeric_limits<double>::quiet_NaN();
        int vorigeIndex = -1;
        bool zonder = false;
        for (std::size_t i = 0; i < n; ++i) {
            const double waarde = waarden[i];
            if (waarde == vorige) {
                index[i] = std::int16_t(vorigeIndex);
                continue;
            }
            int gevonden = -1;
            if (vector) {
                const auto k = std::size_t(waarde);
                gevonden = k < bodemVanIndex.size() ? bodemVanIndex[k] : -1;
                // Adding 0 just enters the code in the list. The counting is left to the second
                // pass, which also catches the cells that the shortcut for equal neighbours passed
                // over.
                if (k > 0 && k < bodemVanIndex.size() && gevonden < 0)
                    ongekoppeld[vectorbodem.waarden[qsizetype(k) - 1]] += 0;
            } else if (std::isnan(waarde) || (bodemNodataHeeft && waarde == bodemNodata)) {
                gevonden = -1;
            } else {
                // The conversion to text and the lookup by text are done once per distinct value.
                // A value without soil unit is remembered as well, as -1. NaN does not reach this
                // point, which matters because it could not be found again as a key.
                auto it = rasterCodes.find(waarde);
                if (it == rasterCodes.end()) {
                    const QString tekst = WaardeTekst(waarde);
                    const int code = codes.value(tekst, -1);
                    if (code < 0)
                        ongekoppeld[tekst] += 0;
                    it = rasterCodes.emplace(waarde, code).first;
                }
                gevonden = it->second;
            }
            vorige = waarde;
            vorigeIndex = gevonden;
            index[i] = std::int16_t(gevonden);
            zonder = zonder || gevonden < 0;
        }
        // Count the unmapped cells per value (only where there is a value).
        if (zonder && !ongekoppeld.isEmpty())
            for (std::size_t i = 0; i < n; ++i)
                if (index[i] < 0) {
                    // An index of -1 also stands for cells without any soil value. The tests below
                    // leave those out, so that what is reported is codes missing from the codes
                    // file and not empty parts of the map.
                    const double waarde = waarden[i];
                    if (vector) {
                        const auto k = std::size_t(waarde);
                        if (k > 0 && k < bodemVanIndex.size())
                            ongekoppeld[vectorbodem.waarden[qsizetype(k) - 1]] += 1;
                    } else if (!std::isnan(waarde) && !(bodemNodataHeeft && waarde == bodemNodata)) {
                        ongekoppeld[WaardeTekst(waarde)] += 1;
                    }
                }
    };
    auto lees = [&](Strip &s, int y0) {
        // The handler set up by MaakKaarten belongs to another thread when this runs
        // asynchronously; without its own, GDAL would print messages from here.
        GdalFouten foutenVanDezeDraad;
        s.y0 = y0;
        // The last strip can be shorter: with 1000 rows it starts at 768 and has 232.
        s.rijen = std::min(StripHoogte, grid.hoogte - y0);
        LeesStrip(gvg.get(), y0, s.rijen, grid.breedte, s.gvg.data(), QStringLiteral("Het GVG-raster"));
        LeesStrip(glg.get(), y0, s.rijen, grid.breedte, s.glg.data(), QStringLiteral("Het GLG-raster"));
        if (metMaaiveld)
            LeesStrip(maaiveld.get(), y0, s.rijen, grid.breedte, s.maaiveld.data(),
                      QStringLiteral("Het maaiveldraster"));
        if (!metBodemkaart)
            return;
        // A vector map is burnt strip by strip; its rows then start at 0.
        Dataset gebrand = vector ? vectorbodem.Brand(y0, s.rijen) : Dataset();
        // The band belongs to its dataset, so gebrand has to stay alive until the loop below has
        // read it.
        GDALRasterBandH band = GDALGetRasterBand(vector ? gebrand.get() : bodemRaster.get(), 1);
        const int eerste = vector ? 0 : y0;
        for (int r0 = 0; r0 < s.rijen; r0 += BodemPlak) {
            const int rijen = std::min(BodemPlak, s.rijen - r0);
            // Read as doubles, because a float rounds whole numbers above 16777216, which could
            // turn one soil code into another.
            if (GDALRasterIO(band, GF_Read, 0, eerste + r0, grid.breedte, rijen, bBodem.data(), grid.breedte, rijen,
                             GDT_Float64, 0, 0)
                != CE_None)
                throw EFileError(QStringLiteral("De bodemkaart kan niet worden gelezen%1.").arg(GdalFouten::Laatste()));
            koppel(bBodem.data(), w * std::size_t(rijen), s.bodem.data() + w * std::size_t(r0));
        }
    };

    // Computing and writing: the cells of a strip in blocks of whole tiles,
    // spread over every core; the tiles go to GDAL straight from the block
    // (past its cache, so that no written tile waits there for a thread that
    // reads), and GDAL compresses them on its own threads.
    static_assert(StripHoogte == TegelGrootte, "a strip is one row of tiles");
    // A block is 2048 by 256 cells, so the four float buffers take 8 MB together, whatever the
    // width of the raster.
    constexpr int TegelsPerBlok = 8;
    constexpr std::size_t TegelCellen = std::size_t(TegelGrootte) * TegelGrootte;
    std::array<std::vector<float>, 4> bUit;
    for (auto &b : bUit)
        b.resize(TegelsPerBlok * TegelCellen);
    std::vector<std::uint8_t> bBeperkend(TegelsPerBlok * TegelCellen);

    // Computes cells van up to but not including tot, numbered row by row through the block. Parts
    // can run at the same time: each cell has its own place in the tile buffers, and the counts go
    // to the part's own t.
    auto reken = [&](Tellers &t, const Strip &s, int x0, int kolommen, std::size_t van, std::size_t tot) {
        for (std::size_t i = van; i < tot; ++i) {
            const int rij = int(i / std::size_t(kolommen)), kolom = int(i % std::size_t(kolommen));
            const std::size_t bron = std::size_t(rij) * w + std::size_t(x0 + kolom);
            // The buffers hold whole tiles one after the other, not the rows of the block. In a
            // block of 2048 columns, cell 5000 is row 2, column 904; that is tile 3, so its place
            // is 3 * 65536 + 2 * 256 + 136 = 197256.
            const std::size_t doel = std::size_t(kolom / TegelGrootte) * TegelCellen
                                     + std::size_t(rij) * TegelGrootte + std::size_t(kolom % TegelGrootte);
            const double mv = metMaaiveld ? double(s.maaiveld[bron]) : GeenRealisatie;
            const double dGvg = DiepteInCm(s.gvg[bron], invoer.teken, invoer.eenheid, mv, metMaaiveld);
            const double dGlg = DiepteInCm(s.glg[bron], invoer.teken, invoer.eenheid, mv, metMaaiveld);
            const int bodem = metBodemkaart ? int(s.bodem[bron]) : vasteBodem;
            const CelRealisatie c = BerekenCel(v, dGvg, dGlg, bodem);
            // Has to follow the order of the first four values of KaartSoort, because k also picks
            // the output file, the class counts and the layer of the reduced copy.
            const double r[4] = {c.gvg, c.glg, c.droogtestress, c.gecombineerd};
            for (int k = 0; k < 4; ++k) {
                bUit[std::size_t(k)][doel] = HeeftWaarde(r[k]) ? float(r[k]) : NodataRealisatie;
                ++t.klassen[std::size_t(k)][std::size_t(KlasseVan(r[k]))];
            }
            bBeperkend[doel] = std::uint8_t(c.beperkend);
            ++t.beperkend[std::size_t(c.beperkend)];
            if (bodem >= 0 && !v.bodems[std::size_t(bodem)].reproductie && HeeftWaarde(dGlg))
                ++t.perBodem[std::size_t(bodem)];
            for (double d : {dGvg, dGlg})
                if (HeeftWaarde(d)) {
                    // Counts levels and not cells, so a cell with both GVG and GLG adds two. The
                    // share of negative ones decides later whether a warning about the sign is
                    // given.
                    ++t.diepte;
                    t.negatief += d < 0;
                }
            // The reduced copy takes the first cell of its block.
            int bx = 0, by = 0;
            if (inBeeld(x0 + kolom, bx) && inBeeld(s.y0 + rij, by)) {
                // One cell in each block of the copy gets here, so no two parts write the same j.
                // The levels are stored as the depths just computed, the ground level as it was
                // read.
                const std::size_t j = std::size_t(beeld.Index(bx, by));
                beeld.gvg[j] = float(dGvg);
                beeld.glg[j] = float(dGlg);
                if (metMaaiveld)
                    beeld.maaiveld[j] = s.maaiveld[bron];
                beeld.bodem[j] = std::int16_t(bodem);
                for (int k = 0; k < 4; ++k)
                    beeld.realisatie[std::size_t(k)][j] = float(r[k]);
                beeld.beperkend[j] = std::uint8_t(c.beperkend);
            }
        }
    };
    // Called by the thread that runs MaakKaarten, after Voer has returned, so one thread at a time
    // uses an output dataset. GDAL takes a full tile here, also at the edges of the grid.
    auto schrijf = [&](int k, int tegelX, int tegelY, void *tegel) {
        if (GDALWriteBlock(GDALGetRasterBand(uit[std::size_t(k)].get(), 1), tegelX, tegelY, tegel) != CE_None)
            throw EFileError(QStringLiteral("Het bestand '%1' kan niet worden geschreven%2.")
                                 .arg(Naam(paden[std::size_t(k)]), GdalFouten::Laatste()));
    };

    // One thread only: the next strip is read when it is needed.
    const std::launch leesBeleid = werkers.Draden() > 1 ? std::launch::async : std::launch::deferred;
    // Declared after everything that lees uses, so it is destroyed first. The future of an
    // asynchronous call waits in its destructor, so when an exception passes, the reading has
    // ended before its buffers and datasets go.
    std::future<void> volgende = std::async(leesBeleid, lees, std::ref(strips[0]), 0);
    for (int s = 0, y0 = 0; y0 < grid.hoogte; ++s, y0 += StripHoogte) {
        // Waits for the strip to be complete; an exception raised while reading comes out here, on
        // the calling thread.
        volgende.get();
        const Strip &strip = strips[std::size_t(s % 2)];
        // Strip s lies in place s % 2, so the next one goes to the other place, away from the
        // cells being computed. The wait above comes first, so there is one read at a time; the
        // shared soil buffer and lookup tables depend on that.
        if (y0 + StripHoogte < grid.hoogte)
            volgende = std::async(leesBeleid, lees, std::ref(strips[std::size_t((s + 1) % 2)]), y0 + StripHoogte);

        for (int x0 = 0; x0 < grid.breedte; x0 += TegelsPerBlok * TegelGrootte) {
            const int kolommen = std::min(TegelsPerBlok * TegelGrootte, grid.breedte - x0);
            // Rounded up, so the last tile may be partly outside the grid. With 5000 columns the
            // third block starts at 4096 and has 904 columns: 4 tiles, of which the last has 136
            // columns in use.
            const int tegels = (kolommen + TegelGrootte - 1) / TegelGrootte;
            // A tile at the right or bottom edge: the part outside the grid
            // without value.
            if (kolommen % TegelGrootte != 0 || strip.rijen < TegelGrootte) {
                // The buffers still hold the previous block, and reken fills just the cells inside
                // the grid. Without this the rest of an edge tile would be written with old
                // values.
                for (auto &b : bUit)
                    std::fill(b.begin(), b.end(), NodataRealisatie);
                std::fill(bBeperkend.begin(), bBeperkend.end(), std::uint8_t(0));
            }
            const std::size_t n = std::size_t(kolommen) * std::size_t(strip.rijen);
            // A part gets at least 4096 cells where there are that many, so that starting it is
            // worth the trouble. A full block of 524288 cells would allow 128 parts and is held to
            // the number of threads; 5000 cells make one part.
            const int delen = int(std::clamp<std::size_t>(n / 4096, 1, std::size_t(werkers.Draden())));
            // The borders come from one formula, so each part ends where the next begins and the
            // last ends at n: 10 cells over 3 parts give 0 to 3, 3 to 6 and 6 to 10.
            werkers.Voer(delen, [&](int d) {
                reken(tellers[std::size_t(d)], strip, x0, kolommen, n * std::size_t(d) / std::size_t(delen),
                      n * std::size_t(d + 1) / std::size_t(delen));
            });
            for (int t = 0; t < tegels; ++t) {
                const int tegelX = x0 / TegelGrootte + t, tegelY = y0 / TegelGrootte;
                for (int k = 0; k < 4; ++k)
                    schrijf(k, tegelX, tegelY, bUit[std::size_t(k)].data() + std::size_t(t) * TegelCellen);
                schrijf(4, tegelX, tegelY, bBeperkend.data() + std::size_t(t) * TegelCellen);
            }
        }

        // Reports the share of rows done: a grid of 1000 rows gives 26, 51, 77 and 100. When the
        // callback returns false, the exception takes the same way out as an error, and the
        // unfinished folder goes with it.
        if (voortgang && !voortgang(int(std::lround(100.0 * (y0 + strip.rijen) / grid.hoogte))))
            throw EKaartGeannuleerd();
    }

    // The buffers of the blocks are not needed for the previews.
    volgende = {};
    strips = {};
    bUit = {};
    bBeperkend = {};
    bBodem = {};

    // The files are complete once closed.
    for (std::size_t k = 0; k < uit.size(); ++k) {
        // GDALFlushCache is declared without a result here, so a failure shows in the thread's
        // last error type. Tiles still being compressed can bring a write error out at this point,
        // after each GDALWriteBlock has succeeded.
        GDALFlushCache(uit[k].get());
        if (CPLGetLastErrorType() >= CE_Failure)
            throw EFileError(QStringLiteral("Het bestand '%1' kan niet worden geschreven%2.")
                                 .arg(Naam(paden[k]), GdalFouten::Laatste()));
        // Closes the file before the next one is flushed, and well before the folder is renamed.
        uit[k].reset();
    }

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
    // With a million levels the warning comes from 900001 negative ones. Some water above ground
    // level is normal; nearly all of it there points to a wrong sign or unit. The test on diepte
    // also keeps the division below from dividing by zero.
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
        // The arg() calls above belong to the second text of the conditional, so in the first one
        // %1 is still open and is filled in here.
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

    // Styles, previews and the summary; the previews side by side.
    werkers.Voer(AantalKaarten, [&](int k) {
        // Each k writes files of its own and the reduced copy is just read, so the five can be
        // done side by side. Painting on a QImage is allowed outside the main thread.
        const QString basis = werk.path() + QLatin1Char('/') + KaartBestandsnaam(KaartSoort(k));
        SchrijfTekst(basis + QStringLiteral(".qml"), StijlQml(KaartSoort(k)).toUtf8());
        if (!KaartPlaatje(beeld, KaartSoort(k)).save(basis + QStringLiteral(".png"), "PNG"))
            throw EFileError(QStringLiteral("Het bestand '%1' kan niet worden geschreven.")
                                 .arg(Naam(basis + QStringLiteral(".png"))));
    });
    SchrijfTekst(werk.path() + QStringLiteral("/samenvatting.csv"), SamenvattingCsv(verslag).toUtf8());
    SchrijfTekst(werk.path() + QStringLiteral("/samenvatting.json"), SamenvattingJson(verslag, v));

    // Comes after the last file has been written, so a folder under the target's name is complete.
    ZetOpZijnPlaats(werk.path(), doelInfo.absoluteFilePath());
    // The folder now has the target's name, so there is nothing left for the temporary object to
    // remove. If the step above raises, removal is still on and cleans up.
    werk.setAutoRemove(false);
    if (beeldUit)
        *beeldUit = std::move(beeld);
    return verslag;
}

// ---------------------------------------------------------------- pictures and summary

QImage KaartAfbeelding(const KaartBeeld &beeld, KaartSoort soort)
{
    const int k = int(soort);
    // Kept at 1 by 1 or more, since a QImage without size has no memory to fill or scan.
    QImage kaart(std::max(1, beeld.breedte), std::max(1, beeld.hoogte), QImage::Format_ARGB32);
    kaart.fill(Qt::transparent);
    for (int y = 0; y < beeld.hoogte; ++y) {
        auto *rij = reinterpret_cast<QRgb *>(kaart.scanLine(y));
        for (int x = 0; x < beeld.breedte; ++x) {
            const std::size_t i = std::size_t(beeld.Index(x, y));
            // Transparent until the cell proves to have a value. The rgb() of a colour is opaque,
            // so cells are either fully painted or not at all, and the background of the picture
            // shows through the rest.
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
    // The painter belongs to the caller; font and pen are put back at the end.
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
        // Divides by hoogte - 1, so the top line is exactly 100 and the bottom line, j = 149,
        // exactly 0.
        for (int j = 0; j < hoogte; ++j)
            p.fillRect(QRect(lx, ly + j, 18, 1), toQColor(RealisatieKleur(100.0 * (hoogte - 1 - j) / (hoogte - 1))));
        p.drawRect(QRect(lx, ly, 18, hoogte));
        for (int t = 0; t <= 100; t += 25) {
            // The same scale as the bar: 100 gives the top line, 0 the last one, and 25 gives 149
            // * 75 / 100 = 111 lines down.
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
    // Small maps are enlarged by a whole number, so each cell becomes an equal square: 130 by 90
    // cells give 400 / 130 = 3 and a map of 390 by 270. From 201 cells upwards the factor is 1.
    const int schaal = std::max(1, 400 / std::max(1, std::max(beeld.breedte, beeld.hoogte)));
    const int kaartB = beeld.breedte * schaal, kaartH = beeld.hoogte * schaal;
    const int marge = 12, legendaB = 190, titelH = 28;
    // At least 200 high beside title and margins, so that the colour bar with the box for cells
    // without value, 150 + 12 + 14 = 176, fits next to a low map.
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
    // Enlarged without smoothing, as no such hint is set on the painter; cells keep sharp edges
    // and no colours arise that the legend lacks.
    p.drawImage(kaartRect, KaartAfbeelding(beeld, soort));
    p.setPen(QColor(0x80, 0x80, 0x80));
    // With a thin pen drawRect reaches one pixel past the rectangle's width and height, so it is
    // made one smaller to fall on the map's edge.
    p.drawRect(kaartRect.adjusted(0, 0, -1, -1));
    TekenKaartLegenda(p, QRect(marge * 2 + kaartB, marge + titelH, legendaB, kaartH), soort);
    // The painter has to let go of the image before it is returned.
    p.end();
    return beeldUit;
}

void BewaarKaartmap(const QString &bron, const QString &doel, const std::vector<OutputTarget::Input> &invoer)
{
    std::vector<OutputTarget::Input> gelezen = invoer;
    for (OutputTarget::Input &i : OutputTarget::RegisteredInputs())
        gelezen.push_back(std::move(i));
    // The same guard as in MaakKaarten: the target may not replace a file that was read, and
    // registered inputs count as such here too.
    if (const QString weigering = OutputTarget::FolderRefusal(doel, gelezen); !weigering.isEmpty())
        throw EFileError(weigering);
    const QFileInfo doelInfo(OutputTarget::WrittenFile(QDir::cleanPath(doel)));
    const QString ouder = doelInfo.absolutePath();
    if (!QFileInfo(ouder).isDir())
        throw EFileError(QStringLiteral("De map '%1' waarin de kaarten moeten komen, bestaat niet.").arg(Naam(ouder)));
    QTemporaryDir werk(ouder + QStringLiteral("/.") + doelInfo.fileName() + QStringLiteral("-XXXXXX"));
    if (!werk.isValid())
        throw EFileError(QStringLiteral("In '%1' kan geen map worden aangemaakt.").arg(Naam(ouder)));
    // Copies the files directly in bron and leaves bron as it is. They go to a temporary folder
    // first, so a copy that fails halfway leaves an existing target untouched.
    for (const QString &f : QDir(bron).entryList(QDir::Files)) {
        if (!QFile::copy(bron + QLatin1Char('/') + f, werk.path() + QLatin1Char('/') + f))
            throw EFileError(QStringLiteral("Het bestand '%1' kan niet naar '%2' worden geschreven.")
                                 .arg(f, Naam(ouder)));
    }
    // The rules of a fresh run apply here too: an existing folder is replaced when it holds
    // nothing but map files.
    ZetOpZijnPlaats(werk.path(), doelInfo.absoluteFilePath());
    werk.setAutoRemove(false);
}

// An empty list can mean an unreadable file, a file without layers or a layer without fields. None
// of these raises an error, and GDAL's messages are held back by fouten; an EGdalError from
// loading the library does pass through.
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
    // Four decimals make the last digit one square metre. QString::number writes a decimal point
    // in every locale, so the comma is free to separate the fields.
    auto ha = [&](std::int64_t n) { return QString::number(verslag.Hectare(n), 'f', 4); };
    for (int k = 0; k < 4; ++k)
        for (int c = 0; c < AantalKlassenRealisatie; ++c)
            s += QStringLiteral("%1,%2,%3\n")
                     .arg(KaartBestandsnaam(KaartSoort(k)), KlasseNamen()[std::size_t(c)],
                          ha(verslag.klassen[std::size_t(k)][std::size_t(c)]));
    // Runs one past the number of factors and wraps round: with 3 factors c goes 1, 2, 3, 4 and i
    // goes 1, 2, 3, 0.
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
        // A QJsonObject keeps its keys sorted, so the classes appear in alphabetical order and not
        // in that of the CSV file; readers have to go by name.
        QJsonObject klassen;
        std::int64_t totaal = 0;
        if (k < 4) {
            for (int c = 0; c < AantalKlassenRealisatie; ++c) {
                klassen.insert(KlasseNamen()[std::size_t(c)], verslag.Hectare(verslag.klassen[std::size_t(k)][std::size_t(c)]));
                // The total is kept in cells and converted once, so it is free of the rounding
                // that adding up hectares would bring.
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
    // The cast picks one of QJsonValue's constructors: where std::int64_t is long, it is not the
    // same type as qint64 and the call would be ambiguous. These two objects hold numbers of
    // cells, not hectares.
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
    // The key is left out when there is no text for it, so a reader has to allow for its absence.
    if (!v.omgrenzing.isEmpty())
        o.insert(QStringLiteral("omgrenzing"), v.omgrenzing);
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}
