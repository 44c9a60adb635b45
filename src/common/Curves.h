#pragma once
// The requirement curves of plant communities and target types: breakpoints
// from the database fields, the reproduction (drought-stress) function, the
// conversion of a drought-stress curve into a curve over the GLG, and the
// values the exports write. Plain functions over TDataArray, no widgets.

#include "common/KorvelindFunctions.h"

#include <QList>
#include <QPointF>
#include <QString>

#include <array>
#include <optional>

// ---------------------------------------------------------------- arrays

// All ten values -9999, then row 4, column 0 the colour 128 (dark red).
void ResetData(TDataArray &data);
TDataArray ResetDataArray();
// True when rows 0 to 3 are all at "no value".
bool IsResetCurve(const TDataArray &data);

// The results of a conversion with a function that has no data:
// 0 % and 100 % over the whole range, row 4 (+inf, +inf).
extern const TDataArray DataNul;
extern const TDataArray DataHonderd;

// ---------------------------------------------------------------- database fields

// The five breakpoint fields of one requirement as read from qBasisgegevens
// ("<prefix>_a1", "_b1", "_opt", "_b2", "_a2"); an empty field has no value.
struct BreakpointFields
{
    std::optional<double> a1, b1, opt, b2, a2;
};

// The prefixes of the three requirements.
inline const QString PrefixGVG = QStringLiteral("gvg");
inline const QString PrefixGLG = QStringLiteral("glg");
inline const QString PrefixDroogtestress = QStringLiteral("drstress");

// The breakpoints of one row: a1 at 0 %, b1 and b2 at 100 % (b1 and b2 fall
// back to the middle between the outer limit and the optimum), a2 at 0 %; an
// open side (both of its limits empty) runs at 100 % from -999 or up to 999.
// A row without a1 and a2 leaves data as it is. An empty optimum counts as 0,
// as the field reads.
void ApplyBreakpointFields(TDataArray &data, const BreakpointFields &fields);
// The same, starting from a reset array.
TDataArray BreakpointsFromFields(const BreakpointFields &fields);

// ---------------------------------------------------------------- chart order

// Rows 0 to 3 as a chart series holds them: sorted by ascending x, equal x in
// row order. Row 4 is kept.
TDataArray DrawnOrder(const TDataArray &data);
// Rows 0 to 3 as points, and back (row 4 of the result is reset).
QList<QPointF> CurvePoints(const TDataArray &data);
TDataArray ArrayFromPoints(const QList<QPointF> &points);

// ---------------------------------------------------------------- reproduction function

// The GLG (cm below the surface) at which the function D = c·exp(−exp(−b·(G − m)))
// reaches the given number of drought-stress days: G = m − ln(ln c − ln D) / b,
// evaluated in extended precision. -1 whenever the evaluation fails (D <= 0,
// D >= c, c <= 0, b = 0, or a value that is not a finite number).
double ReproValue(double m, double b, double c, double days);

// Converts one drought-stress series (rows 0 to 3 the points as the chart
// holds them, x in days) into a curve over the GLG for the given function.
// A missing function converts as one without data (b = 0).
TDataArray ConvertDroogtestress(const TDataArray &series, const TReproFunctie *functie);

// Converts the first n series, one array per series, in order.
TChartArray ComputeCurve(const TChartArray &series, int n, const TReproFunctie *functie);

// True when a community with a drought-stress requirement cannot occur on the
// soil: the converted curve reaches no level above 0 % anywhere (the soil never
// produces the drought stress the community needs, or the function without data
// gives 0 % everywhere). False for a requirement without value (first point at
// -9999 or all four x values 0).
bool KanNietVoorkomen(const TDataArray &droogtestress, const TDataArray &converted);

// The GLG limits of a soil as a curve: rows 0 and 1 from base (the converted
// curve), row 2 (b2, 100), row 3 (a2, 0). For the peat limit rows 0 and 1 take
// row 2, so the curve is one falling line.
TDataArray GrondwateraanvoerCurve(const TDataArray &base, int b2, int a2);
TDataArray VeenafbraakCurve(const TDataArray &base, int b2, int a2);

// ---------------------------------------------------------------- export values

// 0 for "no value" (-9999), else x.
double ExportValue(double x);

// The whole number an export writes for a breakpoint value: x rounded to the
// nearest integer, halves to the even neighbour (2.5 gives 2, 3.5 gives 4);
// 0 for "no value" (-9999), for a value whose rounding lies outside the 32-bit
// range, and for a value that is not a number.
qint32 ExportInteger(double x);

// The breakpoint fields a1, b1, b2, a2 of a curve for an export record, each
// taken from its own row whatever the order a chart draws them in.
std::array<double, 4> ExportBreakpoints(const TDataArray &data);

// 1-based position of a stored selector position in a list of count entries;
// 0 when nothing (or a position outside the list) is chosen.
int ExportPosition(int position, int count);
// A stored position as a selector takes it: -1 when outside the list.
int SelectorPosition(int stored, int count);

// One record of the dBase export "Hydrologische randvoorwaarden", for every
// layout (TDoeltype): the writer puts each value into the field of that name
// when the layout has it. The breakpoints are the values of ExportBreakpoints;
// the file holds ExportInteger of each.
struct DbfRecord
{
    QString code;                          // TYPE
    QString naam;                          // OMSCHRIJF
    std::array<double, 4> gvg{};           // GVG_A1 .. GVG_A2
    std::array<double, 4> glg{};           // GLG_A1 .. GLG_A2
    std::array<double, 4> droogtestress{}; // DSTRESS_A1 .. DSTRESS_A2
    int kwel = 0;                          // KWELAFH: 1-based, 0 when none chosen
    int overstroming = 0;                  // OVERSTRAFH: 1-based, 0 when none chosen
    // Target types only.
    bool buitengrenzen = false;            // BUITENGR
    // Own target types only.
    std::array<double, 4> glgDroogtestress{}; // GLG_DST_A1 .. GLG_DST_A2
    QString bodemtype;                        // BODEMTYPE
    QString weerstation;                      // WEERSTATIO
};
// The plant-community export fills the fields of its layout only.
using PlantRecord = DbfRecord;

// ---------------------------------------------------------------- lists

// The first entry with that number or code (exact, case-sensitive); none when
// nothing matches.
TReproFunctie *FindReprofunctie(const TReproFunctieList &list, int id);
TBodem *FindBodem(const TBodemList &list, const QString &id);
// The first plant community whose (at most seven characters long) code equals
// the given code. A code that is not in the list is an error: EAssertionFailed
// "<code> komt niet voor in de lijst (Frames/FunctionsFrame, line 155)".
TSyntaxon *FindSyntaxon(const TSyntaxonList &list, const QString &code);

// ---------------------------------------------------------------- small texts

// The name with its first character made upper case when it is a letter a to z.
QString CapitaliseFirst(const QString &naam);
