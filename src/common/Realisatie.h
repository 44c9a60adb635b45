#pragma once
// Target realisation at one cell of a map: how far the GVG and GLG found
// there meet the requirement curves of a plant community or target type, and
// how much drought stress the cell's soil and the weather station give. Plain
// functions over the curves the charts draw (common/Curves.h and
// common/TypenCurves.h compute them); the raster driver
// (datamodules/KaartRaster.h) calls them for every cell.
//
// A realisation is a percentage from 0 to 100; NaN stands for "no value".

#include "common/KorvelindFunctions.h"
#include "common/TypenCurves.h"

#include <QString>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

inline constexpr double GeenRealisatie = std::numeric_limits<double>::quiet_NaN();
inline bool HeeftWaarde(double realisatie) { return !std::isnan(realisatie); }

// ---------------------------------------------------------------- one curve

// A requirement curve as a chart draws it: the four points in drawn order,
// joined by straight lines. Without value when the curve has none.
struct Realisatiecurve
{
    bool waarde = false;
    std::array<double, 4> x{};
    std::array<double, 4> y{};
};

// The curve of rows 0 to 3 in the order given (the target-type charts draw a
// combined curve through its rows in row order, so it may turn back; the
// plant-community charts sort by x, DrawnOrder). A reset array (every row at
// -9999) has no value.
Realisatiecurve RealisatiecurveVan(const TDataArray &curve);

// The realisation at x: the height of the drawn line there, linear between
// breakpoints. The line's ends run on horizontally outward: left of its first
// point at that point's height, right of its last point at that one's (so an
// open side at -999 or 999 runs on at 100 % and a closed one at 0 %). Where
// the line (with those two rays) passes over x more than once (a combined
// curve whose b1 lies beyond its b2, or below its a1, or two points on one x),
// the lowest height counts: the most limiting reading. Clamped to 0..100 (a
// point left unset at -9999 lies far below the axis). NaN when the curve has
// no value or x is NaN.
double RealisatieOpCurve(const Realisatiecurve &curve, double x);

// A soil's GLG limit (groundwater supply or peat decomposition) at a GLG:
// 100 % up to its 100 % boundary b2, falling linearly to 0 % at its 0 %
// boundary a2, 0 % beyond. NaN when glg is NaN.
double RealisatieOpGrens(int b2, int a2, double glg);

// ---------------------------------------------------------------- the requirements of a map

// A soil GLG limit that applies: its two boundaries.
struct GLGGrens
{
    int b2 = 0;
    int a2 = 0;
};

// What a soil unit (with the chosen weather station) adds at a cell.
struct BodemRealisatie
{
    QString id;
    QString naam;
    // False when the soil unit has no reproduction function with data for the
    // station (no function, or b = 0): its cells then have no drought-stress
    // value.
    bool reproductie = false;
    Realisatiecurve droogtestress; // the drought-stress curve over the GLG
    std::optional<GLGGrens> grondwateraanvoer;
    std::optional<GLGGrens> veenafbraak;
};

// What a map is computed from: the curves over GVG and GLG and, per soil unit
// (index as in the soil list), the converted drought-stress curve and the
// limits that apply.
struct KaartVereisten
{
    QString onderwerp; // "plantengemeenschap", "ndt2001", ...
    QString code;
    QString tekst;     // the shown text of the community or type
    QString omgrenzing; // "buitengrenzen" or "gemiddelden" for target types, empty otherwise
    QString weerstation;
    Realisatiecurve gvg;
    Realisatiecurve glg;
    std::vector<BodemRealisatie> bodems;

    // The index of the soil unit with that ID (exact), -1 when none.
    int BodemIndex(const QString &id) const;
};

// The requirements of a plant community: its three curves as the details
// page reads them (drawn sorted by x), its drought-stress curve converted per
// soil unit as the soil-dependent chart converts it, and the soil limits its
// two flags ask for where the soil has both boundaries above 0.
KaartVereisten KaartVereistenGemeenschap(const TDataArray &gvg, const TDataArray &glg, const TDataArray &droogtestress,
                                         bool bepalingGLGBuf, bool bepalingGLGMin, const TBodemList &bodems);

// The requirements of a target type: its combined curves by the given rule,
// and per soil unit the combined drought-stress curve converted for that soil
// and the dashed limit its combined chart carries over (the first of the
// members' dashed lines). The soil units must refer to the functions of
// weerstation. A type whose curves could not be computed raises
// EConvertError with the message of the failed step; a type without weighted
// members raises ERangeError.
KaartVereisten KaartVereistenType(const std::vector<TypeLid> &leden, Omgrenzing regel, const TBodemList &bodems,
                                  const QString &weerstation);

// ---------------------------------------------------------------- one cell

// Which requirement limits at a cell (the byte values of the map "beperkend").
enum class Beperkend : std::uint8_t {
    Geen = 0, // no realisation has a value
    GVG = 1,
    GLG = 2,
    Droogtestress = 3,
    Grondwateraanvoer = 4,
    Veenafbraak = 5,
};
inline constexpr int AantalBeperkingen = 5;
// The category names of the map "beperkend", index the byte value.
const std::array<QString, AantalBeperkingen + 1> &BeperkendNamen();

struct CelRealisatie
{
    double gvg = GeenRealisatie;
    double glg = GeenRealisatie;
    double droogtestress = GeenRealisatie;
    double grondwateraanvoer = GeenRealisatie;
    double veenafbraak = GeenRealisatie;
    double gecombineerd = GeenRealisatie;
    Beperkend beperkend = Beperkend::Geen;
};

// The realisations at one cell with the given GVG and GLG (cm below the
// surface, NaN without value) on soil unit bodem (index into v.bodems; -1
// when the cell has no known soil unit: no drought stress and no soil limits
// there). Combined: the lowest of the realisations with a value, and which it
// is; on a tie the first of GVG, GLG, drought stress, groundwater supply, peat
// decomposition.
CelRealisatie BerekenCel(const KaartVereisten &v, double gvg, double glg, int bodem);

// The depth below the surface in cm of a level as a raster holds it.
enum class Teken { OnderPositief, BovenPositief };
enum class Eenheid { Centimeter, Meter };
// value: the level; with a surface elevation (maaiveld, same unit as value,
// both against a datum such as NAP) the depth is maaiveld - value, otherwise
// value counts by the sign convention. NaN stays NaN.
double DiepteInCm(double value, Teken teken, Eenheid eenheid, double maaiveld = GeenRealisatie, bool metMaaiveld = false);

// ---------------------------------------------------------------- legend

// The colour of a realisation in the maps, the previews and the page: red at
// 0 %, yellow at 50 %, green at 100 %, linear between. 0x00BBGGRR.
TColor RealisatieKleur(double realisatie);
// The colour stops of that ramp (value, colour).
const std::array<std::pair<double, TColor>, 3> &RealisatieKleurStops();
// The colour of each category of "beperkend" (index the byte value; 0 unused).
TColor BeperkendKleur(Beperkend b);

// The classes of the area summary of a realisation map.
enum class RealisatieKlasse { Nul, TotVijftig, Onder100, Honderd, GeenWaarde };
inline constexpr int AantalKlassenRealisatie = 5;
RealisatieKlasse KlasseVan(double realisatie);
// "0 %", "> 0 - 50 %", "> 50 - < 100 %", "100 %", "zonder waarde".
const std::array<QString, AantalKlassenRealisatie> &KlasseNamen();
