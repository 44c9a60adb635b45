/*
 * Runs one SELECT per function on the caller's query and turns its rows into plain values. Each
 * function opens the query, puts a QueryGuard on it straight after and then walks the rows.
 * ReadRegimeCurves differs in handing over its results while the walk is still going on: its
 * callback must not open the same query, since that would end the walk.
 */
#include "AchtergrondInformatieData.h"

#include "common/Errors.h"
#include "common/VochtIndeling.h"
#include "datamodules/DbAccessmod.h"

#include <QSqlRecord>

std::vector<CodeNaam> ReadAchtergrondGemeenschappen(TQuery &q, TNaamGeving naamGeving)
{
    q.Open(QStringLiteral("SELECT [CodeDVN], [") + NaamWoord(naamGeving)
           + QStringLiteral(" naam] FROM qBasisgegevens ORDER BY 1"));
    QueryGuard closing(q);
    std::vector<CodeNaam> list;
    while (q.Next())
        list.push_back({q.Value(0).toString(), q.Value(1).toString()});
    return list;
}

std::optional<QHash<QString, QVariant>> ReadVochtindeling(TQuery &q, const QString &code, const QStringList &columns)
{
    q.Open(QStringLiteral("SELECT * FROM qVochtindelingKorvelindNieuw WHERE CodeDVN=?"), {code});
    QueryGuard closing(q);
    // The cells are bound to their fields by name: a column the query does
    // not return fails the whole row.
    const QSqlRecord record = q.Record();
    // Checked before the first row is fetched, so a missing column raises an error even for a
    // community without a row.
    const QStringList missing = missingColumns(record, columns);
    if (!missing.isEmpty()) {
        QStringList quoted;
        // With seven missing columns this lists five names and then "en 2 andere".
        for (const QString &name : missing.mid(0, 5))
            quoted << QLatin1Char('\'') + name + QLatin1Char('\'');
        if (missing.size() > 5)
            quoted << QStringLiteral("en %1 andere").arg(missing.size() - 5);
        throw EDatabaseError(QStringLiteral("De vochtindeling kan niet worden getoond: de query "
                                            "qVochtIndelingKorvelindNieuw geeft %1 %2 niet.")
                                 .arg(missing.size() == 1 ? QStringLiteral("het veld") : QStringLiteral("de velden"),
                                      quoted.join(QStringLiteral(", "))));
    }
    // The first column of a name, as the cells are bound.
    QHash<QString, int> positions;
    // Walking backwards lets the first of two equal names win: for positions 1 and 4, 4 is stored
    // first and then replaced by 1.
    for (int i = record.count() - 1; i >= 0; --i)
        positions.insert(record.fieldName(i).toLower(), i);
    if (!q.Next())
        return std::nullopt;
    QHash<QString, QVariant> row;
    // An unknown name would give position 0, the first column, so the check for missing columns
    // has to come first.
    for (const QString &column : columns)
        row.insert(column.toLower(), q.Value(positions.value(column.toLower())));
    return row;
}

void ReadRegimeCurves(TQuery &q, const QString &code, const std::function<void(RegimeCurve &&)> &curve)
{
    // The pattern is bound whole (code and wildcard), so the database can
    // look the measuring points up by the start of their code.
    q.Open(QStringLiteral("SELECT meetpuntcodezlt, bodemtype, dag, gws FROM qRegimeCurves "
                          "WHERE VegCodeDVN LIKE ? ORDER BY MeetpuntCodeZLT, dag"),
           {code + QLatin1Char('%')});
    QueryGuard closing(q);
    std::optional<RegimeCurve> current;
    while (q.Next()) {
        const QString meetpunt = q.Value(0).toString();
        // The ORDER BY keeps the rows of one point together, so a change of code means the
        // previous curve is complete. The soil type is read from the point's first row only.
        if (!current || current->meetpunt != meetpunt) {
            if (current)
                curve(std::move(*current));
            bool ok = false;
            const int bodemtype = q.Value(1).toInt(&ok);
            if (!ok)
                throw ERangeError(QStringLiteral("Het bodemtype van meetpunt '%1' ontbreekt of is geen getal; "
                                                 "de regimecurves zijn niet volledig getekend.")
                                      .arg(meetpunt));
            current = RegimeCurve{meetpunt, bodemtype, {}};
        }
        current->points << QPointF(q.Value(2).toDouble(), q.Value(3).toDouble());
    }
    // The last point has no following row that would hand it over. Without any rows current is
    // still empty and curve is not called.
    if (current)
        curve(std::move(*current));
}

std::optional<GvgGlgLevels> ReadRequirementLevels(TQuery &q, const QString &code)
{
    q.Open(QStringLiteral("SELECT gvg_a1, gvg_b1, gvg_opt, gvg_b2, gvg_a2, glg_a1, glg_b1, glg_opt, glg_b2, "
                          "glg_a2 FROM qBasisgegevens WHERE CodeDVN=?"),
           {code});
    QueryGuard closing(q);
    if (!q.Next())
        return std::nullopt;
    // The positions follow the SELECT list, 0 to 4 for GVG and 5 to 9 for GLG; change the two
    // together.
    return GvgGlgLevels{levelsFromFields(q.Value(0), q.Value(1), q.Value(2), q.Value(3), q.Value(4)),
                        levelsFromFields(q.Value(5), q.Value(6), q.Value(7), q.Value(8), q.Value(9))};
}
