#pragma once
// The hydrological requirements of a target type: one curve per weighted
// member (GVG, GLG for aeration, drought-stress days), the combination of
// those curves by weight into the type's curves, and, for a chosen soil unit
// and weather station, the drought-stress curves converted into curves over
// the GLG with the soil's dashed GLG limits. Plain functions, no widgets: the
// quantitative page, the dBase export and korvelind-cli all call
// BerekenTypenCurves and show or write what it returns.

#include "common/Curves.h"
#include "common/KorvelindFunctions.h"

#include <QString>

#include <array>
#include <optional>
#include <vector>

// ---------------------------------------------------------------- input

// The five fields of one requirement of a member as read from qBasisgegevens.
// fout holds the Dutch message when a field could not be read as a number;
// the fields are then of no use.
struct VereisteVelden
{
    BreakpointFields velden;
    QString fout;
};

// The three requirements of one plant community.
struct LidVereisten
{
    VereisteVelden gvg;
    VereisteVelden glg;
    VereisteVelden droogtestress;
};

// One member of a target type as the members grid shows it.
struct TypeLid
{
    QString code;
    int weegwaarde = 0;
    TColor kleur = 0;
    bool bepalingGLGBuf = false; // the soil's groundwater-supply limit applies
    bool bepalingGLGMin = false; // the soil's peat-decomposition limit applies
    // The requirement fields; none when the community has no row in
    // qBasisgegevens (it then has no curves, as a member of weight 0).
    std::optional<LidVereisten> vereisten;
    QString naam; // the name the members grid shows (not used by the curves)
};

// How the members are combined: the index of the boundary choice.
enum class Omgrenzing { Buitengrenzen = 0, Gemiddelden = 1 };

// The chosen soil unit. bodem->Reprofunctie must belong to the functions of
// weerstation (ReadBodems with the list of ReadReprofuncties of that station).
struct Bodemkeuze
{
    const TBodem *bodem = nullptr;
    QString weerstation;
};

// ---------------------------------------------------------------- member curves

// Colours of the dashed soil limits.
constexpr TColor clGrondwateraanvoer = 0x000000FF; // red
constexpr TColor clVeenafbraak = 0x00008000;       // green

// One weighted member with its three curves. The breakpoints stand in the
// order a1, b1, b2, a2, as the member charts draw them; row 4 of each curve
// holds (colour, weight). A requirement without value stays a reset array.
struct LidCurven
{
    QString code;
    QString naam; // as the members grid shows it
    int weegwaarde = 0;
    TColor kleur = 0;
    bool bepalingGLGBuf = false;
    bool bepalingGLGMin = false;
    TDataArray gvg = ResetDataArray();
    TDataArray glg = ResetDataArray();
    TDataArray droogtestress = ResetDataArray();
};

// The member curve of one requirement: the breakpoints of the fields, row 4
// (colour, weight).
TDataArray LidCurve(const BreakpointFields &velden, TColor kleur, int weegwaarde);

// Line width of the member curves: 3 for a single member, 2 for more.
int LedenLijndikte(int aantalLeden);
// Combined curves are always drawn 3 wide, in dark red.
constexpr int GecombineerdLijndikte = 3;
constexpr TColor clGecombineerd = clMaroon;

// ---------------------------------------------------------------- combination

// The open and closed weights of the two sides of a combined curve.
struct ZijdeGewichten
{
    double openOnder = 0;
    double geslotenOnder = 0;
    double openBoven = 0;
    double geslotenBoven = 0;
};

// Adds one member curve of weight w to the running combination c (which
// starts as a reset array) and to its side weights. A curve whose points 1
// and 2 both lie at 0 %, or a curve without any value, is empty: it adds
// nothing and the result is true. Otherwise the lower side takes part when
// point 1 lies above 0 % and the upper side when point 2 does. A lower side
// counts as open when x0 is -999 and an upper side when x3 is 999; the outer
// limits a1 and a2 always take the outermost value, b1 and b2 the outermost
// value ("Buitengrenzen") or the sum of weight × value ("Gemiddelden", divided
// later by the side decision). Only -9999 counts as unset.
bool AccumulateBreakpoints(const TDataArray &curve, double w, TDataArray &c, ZijdeGewichten &gewichten,
                           Omgrenzing regel);

// The share of the weight above which a combined side is closed.
constexpr double DrempelGesloten = 0.67;

// How a combined side ends up.
enum class Zijde {
    Open,      // no limit: runs at 100 % from -999 or up to 999
    Gesloten,  // the accumulated limits
    GeenWaarde // no weighted member contributed the side: unset
};
// Open when the open weight is not 0 and closed ÷ (open + closed) ≤ 0.67;
// no value when both weights are 0; closed otherwise.
Zijde ZijdeBeslissing(double open, double gesloten);

// Applies the decision of one side to c: rows 0 and 1 (lower) or 2 and 3
// (upper). A closed side keeps its limits at 0 % and 100 %, b1 or b2 divided
// by the closed weight under "Gemiddelden"; a side without value is unset.
void PasZijdeToe(TDataArray &c, bool onder, Zijde zijde, double geslotenGewicht, Omgrenzing regel);

// The combined GVG curve of the member curves (in member order). Row 4 is
// (128, -9999).
TDataArray CombineGVG(const std::vector<TDataArray> &leden, const std::vector<double> &gewichten, Omgrenzing regel);

// The combined GLG (aeration) and drought-stress curves. The two curves of a
// member limit one water regime from two sides: on each side only one of them
// carries the member's limit (the GLG curve when it is closed there), and one
// of the two combined curves carries the type's limit (drought stress on equal
// weights). The member curves are not changed.
struct GLGDroogtestress
{
    TDataArray glg = ResetDataArray();
    TDataArray droogtestress = ResetDataArray();
};
GLGDroogtestress CombineGLGDroogtestress(const std::vector<TDataArray> &glg,
                                         const std::vector<TDataArray> &droogtestress,
                                         const std::vector<double> &gewichten, Omgrenzing regel);

// ---------------------------------------------------------------- soil-dependent curves

// One dashed soil limit: the converted curve of a member on its lower side,
// the soil's limit on its upper side.
struct Stippellijn
{
    TDataArray curve = ResetDataArray();
    TColor kleur = clGrondwateraanvoer;
    int lid = -1; // the member (index into LidCurven) it belongs to
};

// The dashed limits of one member in the order they are drawn: groundwater
// supply (red) when the member has BepalingGLGBuf and both soil values are
// above 0, then peat decomposition (green) likewise. Both keep rows 0 and 1
// of the member's converted curve.
std::vector<Stippellijn> Stippellijnen(const TDataArray &omgerekend, bool glgBuf, bool glgMin, const TBodem &bodem,
                                       int lid);

// ---------------------------------------------------------------- the whole type

// The charts of the quantitative page in the order they are built; a step
// that fails leaves its chart and those after it without curve.
enum class TypenStap {
    LedenGVG,
    LedenGLG,
    LedenDroogtestress,
    LedenGLGDroogtestress,
    CombinatieGVG,
    CombinatieGLGDroogtestress,
    CombinatieGLGDroogtestressBodem,
    Klaar
};

enum class TypenCurvenStatus {
    GeenLeden,        // the type has no members at all
    GeenGewogenLeden, // no member has a weight above 0 and a row in qBasisgegevens
    Berekend,
    Mislukt // a step failed: see stap and fout
};

struct TypenCurven
{
    TypenCurvenStatus status = TypenCurvenStatus::GeenLeden;
    TypenStap stap = TypenStap::LedenGVG; // the first step not done (Klaar when all are)
    QString fout;                         // the Dutch message of the failed step

    Omgrenzing omgrenzing = Omgrenzing::Gemiddelden;
    std::vector<LidCurven> leden; // weighted members with requirements, in member order

    // The combined curves; reset arrays when there is no curve.
    TDataArray gvg = ResetDataArray();
    TDataArray glg = ResetDataArray();
    TDataArray droogtestress = ResetDataArray();

    // With a soil unit: each member's drought-stress curve over the GLG (entry
    // i for leden[i]), the dashed limits of the members, the combined
    // drought-stress curve over the GLG and the first dashed limit carried
    // over to the combined chart. Without one: no member curves and limits,
    // a reset combined curve. A converted member curve is drawn in the colour
    // of its member (leden[i].kleur), the combined one in dark red.
    bool metBodem = false;
    QString bodemID;
    QString bodemNaam;
    QString weerstation;
    TChartArray omgerekend;
    std::vector<Stippellijn> stippellijnen;
    TDataArray omgerekendGecombineerd = ResetDataArray();
    std::optional<Stippellijn> stippellijnGecombineerd;

    // True when the chart of that step was built for this type.
    bool Gebouwd(TypenStap s) const { return int(s) < int(stap); }
};

// Everything the quantitative page shows of a type: the member curves of the
// members with a weight above 0 and requirements (in the order given), the
// combined curves by the boundary rule, and with a soil unit the converted
// curves and the dashed limits. A member field that could not be read ends
// the computation at the step that needs it, with its message; the charts of
// that step and the later ones then have no curve.
TypenCurven BerekenTypenCurven(const std::vector<TypeLid> &leden, Omgrenzing regel,
                               const Bodemkeuze &bodem = Bodemkeuze{});
// The same with each member's requirement fields beside the members rather
// than in them: vereisten[i] for leden[i], null when it has none (their own
// vereisten are not looked at).
TypenCurven BerekenTypenCurven(const std::vector<TypeLid> &leden, const std::vector<const LidVereisten *> &vereisten,
                               Omgrenzing regel, const Bodemkeuze &bodem = Bodemkeuze{});
// Only what the exports write of a type: status, message, soil unit and the
// combined curves (with a soil unit also the combined converted one), equal to
// those of BerekenTypenCurven. The member curves, converted member curves and
// dashed limits are not built: leden, omgerekend and stippellijnen stay empty.
TypenCurven BerekenGecombineerdeCurven(const std::vector<TypeLid> &leden,
                                       const std::vector<const LidVereisten *> &vereisten, Omgrenzing regel,
                                       const Bodemkeuze &bodem = Bodemkeuze{});

// ---------------------------------------------------------------- export

// The breakpoint fields of one type's dBase record. A field group without
// value is none: it stays blank.
struct TypenExportWaarden
{
    std::optional<std::array<int, 4>> gvg;
    std::optional<std::array<int, 4>> glg;
    std::optional<std::array<int, 4>> droogtestress;
    std::optional<std::array<int, 4>> glgDroogtestress; // only with a soil unit
};

// The x values a1, b1, b2, a2 of a curve as integers for the dBase record,
// each ExportInteger of its row: rounded halves to even, -9999 and values
// beyond 32 bits 0, the open ends -999 and 999 as they are.
std::array<int, 4> ExportBreakpointIntegers(const TDataArray &curve);

// A type with weighted members writes its combined curves; a type whose
// members all have weight 0 writes 0 everywhere (no value); a type without
// members or whose computation failed leaves all breakpoint fields blank.
TypenExportWaarden ExportWaarden(const TypenCurven &curven);
