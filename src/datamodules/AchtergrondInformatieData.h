#pragma once
// Reads what the background-information view shows: the list of plant
// communities, a community's row of the moisture classification, its
// measured groundwater regimes and its requirement levels. No widgets; every
// statement runs on the query passed in and closes it before returning.

#include "common/KorvelindFunctions.h"
#include "common/Regimes.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <optional>
#include <vector>

class TQuery;

// A code with the name the list shows beside it.
struct CodeNaam
{
    QString code;
    QString naam;
};

// The plant communities ordered by code, each with its name in the naming
// preference (the scientific or the Dutch name).
std::vector<CodeNaam> ReadAchtergrondGemeenschappen(TQuery &q, TNaamGeving naamGeving);

// The row of the moisture classification (qVochtindelingKorvelindNieuw) of
// community code: the value of each of columns, keyed by the column's name in
// lower case; nothing when the community has no row. A column that the query
// does not give raises EDatabaseError naming it (the first five of several).
std::optional<QHash<QString, QVariant>> ReadVochtindeling(TQuery &q, const QString &code,
                                                          const QStringList &columns);

// The measured regime of one measuring point: its soil group and its levels
// (x the day, y the level) in order of the day.
struct RegimeCurve
{
    QString meetpunt;
    int bodemtype = 0;
    QList<QPointF> points;
};
// Calls curve for each measuring point of community code (the points whose
// community code starts with code), ordered by point. A soil group that is
// missing or no number raises ERangeError naming the point, after the points
// before it have been passed on.
void ReadRegimeCurves(TQuery &q, const QString &code, const std::function<void(RegimeCurve &&)> &curve);

// The GVG and GLG requirement levels of community code; nothing when the
// community is not in the basic data.
struct GvgGlgLevels
{
    RequirementLevels gvg, glg;
};
std::optional<GvgGlgLevels> ReadRequirementLevels(TQuery &q, const QString &code);
