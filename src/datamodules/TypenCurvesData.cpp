/*
 * Turns rows of qBasisgegevens into requirements per community and hands them to the members of a
 * type. Kolommen fixes the column order and LeesRij reads by position, so the two must change
 * together. Reading by codes and reading the whole table share both, and KoppelVereisten lowers
 * its codes the same way to find the entries.
 */
#include "TypenCurvesData.h"

#include "common/Errors.h"
#include "datamodules/DbAccessmod.h"
#include "datamodules/DoeltypenData.h"
#include "datamodules/PlantengemeenschappenData.h"

namespace {

QString Kolommen()
{
    // Gives column 0 the code, 1 to 5 the GVG fields, 6 to 10 GLG and 11 to 15 drought stress.
    QString sql = QStringLiteral("SELECT [CodeDVN]");
    for (const QString &p : {PrefixGVG, PrefixGLG, PrefixDroogtestress})
        for (const char *veld : {"_a1", "_b1", "_opt", "_b2", "_a2"})
            sql += QStringLiteral(", ") + p + QLatin1String(veld);
    return sql + QStringLiteral(" FROM qBasisgegevens");
}

VereisteVelden Velden(const TQuery &q, int first, const QString &prefix, const QString &code)
{
    VereisteVelden v;
    try {
        v.velden = ReadBreakpointFields(q, first, prefix, code);
    } catch (const EConvertError &e) {
        // Only a conversion error is kept, per group: a bad GLG text leaves GVG usable. Other
        // errors end the reading.
        v.fout = e.message();
    }
    return v;
}

// The current row of a Kolommen statement into result.
void LeesRij(const TQuery &q, QHash<QString, LidVereisten> &result)
{
    const QString code = q.Value(0).toString();
    // A second row whose code differs only in case overwrites the first.
    LidVereisten &v = result[code.toLower()];
    v.gvg = Velden(q, 1, PrefixGVG, code);
    v.glg = Velden(q, 6, PrefixGLG, code);
    v.droogtestress = Velden(q, 11, PrefixDroogtestress, code);
}

} // namespace

QString LidVereistenSql(int n)
{
    QStringList placeholders;
    for (int i = 0; i < n; ++i)
        placeholders << QStringLiteral("?");
    return Kolommen() + QStringLiteral(" WHERE [CodeDVN] IN (") + placeholders.join(QLatin1Char(','))
           + QLatin1Char(')');
}

QHash<QString, LidVereisten> ReadLidVereisten(TQuery &q, const QStringList &codes)
{
    QHash<QString, LidVereisten> result;
    result.reserve(codes.size());
    // The condition stops after the column name, for OpenInBlokken to complete with the codes.
    OpenInBlokken(q, Kolommen() + QStringLiteral(" WHERE [CodeDVN] "), QString(), codes,
                  [&](const TQuery &r) { LeesRij(r, result); });
    return result;
}

QHash<QString, LidVereisten> ReadAlleLidVereisten(TQuery &q)
{
    QHash<QString, LidVereisten> result;
    q.Open(Kolommen());
    QueryGuard closing(q);
    while (q.Next())
        LeesRij(q, result);
    return result;
}

void KoppelVereisten(std::vector<TypeLid> &leden, const QHash<QString, LidVereisten> &vereisten)
{
    for (TypeLid &lid : leden) {
        const auto it = vereisten.constFind(lid.code.toLower());
        // Clears what an earlier coupling may have left.
        if (it == vereisten.constEnd())
            lid.vereisten.reset();
        else
            lid.vereisten = *it;
    }
}
