#pragma once
// Maps of target realisation: reads a region's GVG and GLG rasters (and a
// soil map) through GDAL, computes the realisation of a community or type at
// every cell with the functions of common/Realisatie.h, and writes the five
// maps as GeoTIFFs with a QGIS style and a PNG preview each, and an area
// summary. Block by block: never a whole raster in memory. No widgets.

#include "common/Errors.h"
#include "common/OutputTarget.h"
#include "common/Realisatie.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

// The input of a map.
struct KaartInvoer
{
    QString gvg;
    QString glg;
    QString bodem;      // one soil unit (its ID) for every cell, or
    QString bodemkaart; // a soil map: a raster, or a vector file (GeoPackage, Shapefile, ...)
    QString bodemveld;  // the field of a vector soil map that holds the soil code
    QString bodemcodes; // CSV: the soil map's values and the program's soil units
    Teken teken = Teken::OnderPositief;
    Eenheid eenheid = Eenheid::Centimeter;
    QString maaiveld;   // surface elevation, for levels given against a datum
    int draden = 0;     // the threads to compute and write with; 0 every core
    // Other files the run reads, which its output may not replace (the
    // databases korvelind-cli names; those the program opens are registered).
    std::vector<OutputTarget::Input> andereInvoer;
};

// Every file a map of invoer reads, named for a message ("het GVG-raster"):
// its rasters and soil files, invoer.andereInvoer and the inputs registered now.
std::vector<OutputTarget::Input> KaartInvoerBestanden(const KaartInvoer &invoer);

// The five maps, in the order of the files.
enum class KaartSoort { GVG, GLG, Droogtestress, Gecombineerd, Beperkend };
inline constexpr int AantalKaarten = 5;
// "realisatie_gvg", "realisatie_glg", "realisatie_droogtestress", "realisatie", "beperkend".
QString KaartBestandsnaam(KaartSoort soort);
// The Dutch title of a map ("Doelrealisatie GVG", ..., "Beperkende factor").
QString KaartTitel(KaartSoort soort);
// Every file a map run writes into its folder.
QStringList KaartBestanden();

// What a run found and wrote.
struct KaartVerslag
{
    int breedte = 0;
    int hoogte = 0;
    double celHectare = 0; // the area of one cell in hectares
    QStringList meldingen; // alignment, the sign warning, soil units without data
    // Cells per class (RealisatieKlasse) of the four realisation maps.
    std::array<std::array<std::int64_t, AantalKlassenRealisatie>, 4> klassen{};
    // Cells per category of "beperkend" (index the byte value, 0 without value).
    std::array<std::int64_t, AantalBeperkingen + 1> beperkend{};
    // Soil-map values without a soil unit in the codes file, with their cells.
    QMap<QString, std::int64_t> ongekoppeld;
    // Soil units without reproduction data for the station, with their cells.
    QMap<QString, std::int64_t> zonderReproductie;

    double Hectare(std::int64_t cellen) const { return double(cellen) * celHectare; }
};

// A reduced copy of the maps for the screen and the previews: every stap-th
// cell in both directions (the first cell of each stap × stap block).
struct KaartBeeld
{
    int breedte = 0;
    int hoogte = 0;
    int stap = 1;
    std::array<double, 6> geoTransform{}; // of the reduced grid
    std::vector<float> gvg, glg;          // depth in cm below the surface, NaN without value
    std::vector<float> maaiveld;          // the surface elevation as its raster holds it; empty without one
    std::vector<std::int16_t> bodem;      // soil index, -1 none
    std::array<std::vector<float>, 4> realisatie; // NaN without value
    std::vector<std::uint8_t> beperkend;
    KaartVereisten vereisten; // the soil names and the subject

    int Index(int x, int y) const { return y * breedte + x; }
};

// The progress of a run, 0 to 100; return false to cancel.
using KaartVoortgang = std::function<bool(int procent)>;

// The run was cancelled; nothing was written.
class EKaartGeannuleerd : public Exception
{
public:
    EKaartGeannuleerd() : Exception(QStringLiteral("De berekening van de kaart is afgebroken.")) {}
};

// Computes the maps of v for the input and writes them into folder, which
// appears complete or not at all (an existing folder is replaced only when it
// holds nothing but the files of an earlier map). A folder that is or holds
// one of the inputs (KaartInvoerBestanden), or is no folder, is refused
// before anything is read (OutputTarget::FolderRefusal); a symbolic link is
// followed, the maps replace the folder it leads to. A missing or unreadable
// raster, a code in the codes file that is not a soil unit, grids that cannot
// be aligned or a folder that cannot be written raise EFileError (or
// EDatabaseError for an unknown soil unit) with a Dutch message; nothing is
// written then. beeld, when given, receives the reduced copy (at most
// maxBeeld cells on its longer side).
KaartVerslag MaakKaarten(const KaartInvoer &invoer, const KaartVereisten &v, const QString &folder,
                         const KaartVoortgang &voortgang = {}, KaartBeeld *beeld = nullptr, int maxBeeld = 1024);

// The picture of one map of a reduced copy: one pixel per cell, no value
// transparent.
class QImage;
class QPainter;
class QRect;
QImage KaartAfbeelding(const KaartBeeld &beeld, KaartSoort soort);
// The legend of a map drawn into r: the colour ramp with its ticks, or the
// categories of "beperkend", and "zonder waarde".
void TekenKaartLegenda(QPainter &p, const QRect &r, KaartSoort soort);
// The preview picture of one map of a reduced copy, with its legend on the
// right and the title above (needs a QGuiApplication for its text).
QImage KaartPlaatje(const KaartBeeld &beeld, KaartSoort soort);

// Copies the files of a finished map folder to doel, which appears complete
// or not at all and may not be or hold one of invoer (nor a registered
// input), as MaakKaarten writes it. EFileError with a Dutch message.
void BewaarKaartmap(const QString &bron, const QString &doel, const std::vector<OutputTarget::Input> &invoer = {});

// The attribute fields of a vector file (a soil map); empty for a raster or
// a file GDAL cannot read as a vector.
QStringList VectorVelden(const QString &pad);

// The area summary as CSV and JSON text.
QString SamenvattingCsv(const KaartVerslag &verslag);
QByteArray SamenvattingJson(const KaartVerslag &verslag, const KaartVereisten &v);
