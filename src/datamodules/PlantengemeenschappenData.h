#pragma once
// Reads what the function views show of plant communities: reproduction
// functions, soil units, class ratings, breakpoints, water situations and the
// settings stored per subject. Shared by the views, the exports and
// korvelind-cli; no widgets. Every statement runs on a query object passed in
// (the data module's QMain or QOwn) and closes it before returning.

#include "common/Curves.h"
#include "common/KorvelindFunctions.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TQuery;

// ---------------------------------------------------------------- reference lists

// The entries of the seepage and flooding selectors of the function views.
const QStringList &KwelKeuzes();
const QStringList &OverstromingKeuzes();

// The weather stations whose coefficients the reproduction-function table holds.
const QStringList &Weerstations();
bool IsWeerstation(const QString &station);

// Empties list and fills it with the functions of the station, ordered by
// number. A row without m gives b = m = c = 0. An unknown station raises
// ERangeError (its name becomes part of column names, so only the listed
// stations are accepted); a coefficient that is no number raises EConvertError.
void ReadReprofuncties(TQuery &q, const QString &station, TReproFunctieList &list);

// Empties list and fills it with the soil units in the order of their names as
// stored; names get an upper-case first letter a to z; each unit refers to its
// function in functies (none when not found).
void ReadBodems(TQuery &q, const TReproFunctieList &functies, TBodemList &list);

// ---------------------------------------------------------------- class ratings

// One row of an overview or detail grid.
struct OverzichtRij
{
    QString code;
    QString naam;
    QStringList klassen; // one text per class column of the factor
    bool bepalingGLGBuf = false;
    bool bepalingGLGMin = false;
};

// The statement of the class ratings of a factor: all communities, or one
// (a bound code) when detail is true.
QString OverzichtSql(int factor, TNaamGeving naamGeving, bool detail);

// Runs it and hands every row to fn in the order the database returns them.
void ReadOverzicht(TQuery &q, int factor, TNaamGeving naamGeving, const QString *code,
                   const std::function<void(const OverzichtRij &)> &fn);
std::vector<OverzichtRij> ReadOverzicht(TQuery &q, int factor, TNaamGeving naamGeving);

// ---------------------------------------------------------------- breakpoints

// The statement of one requirement's five breakpoint fields for one community.
QString BreakpointsSql(const QString &prefix);

// The breakpoints of one requirement of a community (the last row counts; a
// reset array when there is none). A field that holds text that is no number
// raises EConvertError.
TDataArray ReadBreakpoints(TQuery &q, const QString &prefix, const QString &code);

// The five breakpoint fields of one requirement from the columns first to
// first + 4 of the current row; a text that is no number raises EConvertError
// naming the field and the community.
BreakpointFields ReadBreakpointFields(const TQuery &q, int first, const QString &prefix, const QString &code);

// The three requirement curves of a community.
struct Hydrologie
{
    TDataArray gvg = ResetDataArray();
    TDataArray glg = ResetDataArray();
    TDataArray droogtestress = ResetDataArray();
};

// The number of communities of the overview.
int CountCommunities(TQuery &q);

// ---------------------------------------------------------------- water situation

struct WaterSituatie
{
    bool kragge = false;
    bool drijftil = false;
    bool zoutwater = false;
    bool zoetwater = false;
};
WaterSituatie ReadWaterSituatie(TQuery &q, const QString &code);
// The remark beside the moisture grid: drijftil wins over kragge.
QString VochtAddiText(const WaterSituatie &situatie);
// The remark beside the flooding grid: zoetwater wins over zoutwater.
QString OverstromingAddiText(const WaterSituatie &situatie);

// The explanation of the water origin followed by ";", a line break and the
// water-origin class; empty when there is no explanation.
QString ReadHerkomstWater(TQuery &q, const QString &code);

// ---------------------------------------------------------------- settings

struct Instelling
{
    int textuur = -1;
    int locatie = 0;
    int omgrenzing = 0;
    int kwel = -1;
    int overstroming = -1;
};

// The settings of the current row of q, the five fields textuurklasse,
// locatie, omgrenzing, kwelafhankelijkheid and overstromingsafhankelijkheid
// from column first on, read strictly: a field that is not a whole number in
// its range (text, NULL, a fraction, a position the list does not have) reads
// as nothing chosen (-1; omgrenzing its default 0) and adds one Dutch line to
// meldingen naming the code, the field and the value.
Instelling LeesInstelling(const TQuery &q, int first, const QString &code, QStringList *meldingen = nullptr);

// Every stored setting of the own-data store, by code in lower case, read as
// LeesInstelling reads them.
QHash<QString, Instelling> ReadAllInstellingen(TQuery &own, QStringList *meldingen = nullptr);

// ---------------------------------------------------------------- export records

// The entries of the item list: code and name, in list order.
struct ItemEntry
{
    QString code;
    QString naam;
};

// Every community in the order of the overview, with its name and its three
// curves, handed to fn one at a time as one statement returns them (for the
// exports, which hold no more than one community). A breakpoint that holds
// text that is no number raises EConvertError naming the field and the
// community.
void ReadPlantCurves(TQuery &q, TNaamGeving naamGeving,
                     const std::function<void(const ItemEntry &, const Hydrologie &)> &fn);

// The record of one entry: the three curves, each breakpoint in its own field
// (0 for a missing one), and the seepage and flooding positions that the view
// applies from the stored settings (0 when none are stored).
PlantRecord MakePlantRecord(const ItemEntry &entry, const Hydrologie &curves,
                            const QHash<QString, Instelling> &instellingen, int kwelCount, int overstromingCount);

