/*
 * Reads soil units and their groundwater ranges from GwRangesBodemeenheden, the ranges by column
 * position because the statement selects every column. The first reader lists the units, whose
 * bodem3 code is what the second one asks for. In both, a QueryGuard set up right after opening
 * also covers the exceptions raised while rows are read.
 */
#include "GrondwaterkarakteristiekenData.h"

#include "common/Errors.h"
#include "datamodules/DbAccessmod.h"

namespace {

// Position (counted from 0) of the first GHG, GVG and GLG value in a row of
// GwRangesBodemeenheden.
constexpr int EersteKolom[3] = {9, 14, 19};

} // namespace

std::vector<CodeNaam> ReadGwBodemeenheden(TQuery &q)
{
    q.Open(QStringLiteral("SELECT bodem3, omschrijving FROM GwRangesBodemeenheden "
                          "WHERE NOT omschrijving IS NULL AND NOT ghgp10=9999 ORDER BY nummer"));
    QueryGuard closing(q);
    std::vector<CodeNaam> units;
    while (q.Next())
        units.push_back({q.Value(0).toString(), q.Value(1).toString()});
    return units;
}

std::vector<GwKarakteristiek> ReadGwKarakteristiek(TQuery &q, const QString &bodem3)
{
    q.Open(QStringLiteral("SELECT A.*, B.omschrijving FROM GwRangesBodemeenheden AS A "
                          "LEFT JOIN kwelcode AS B ON A.kwel=B.nummer WHERE A.bodem3=?"),
           {bodem3});
    QueryGuard closing(q);
    std::vector<GwKarakteristiek> rows;
    while (q.Next()) {
        const int columns = q.FieldCount();
        // The last range starts at position 19 and takes 5 columns, so the table needs 24, and the
        // joined description makes 25. The message subtracts that extra one to give the table's
        // own count.
        if (columns < EersteKolom[2] + 5 + 1)
            throw EDatabaseError(QStringLiteral("De tabel GwRangesBodemeenheden heeft %1 kolommen; de "
                                                "grondwaterkarakteristieken staan in de kolommen 10 tot en met 24.")
                                     .arg(columns - 1));
        GwKarakteristiek row;
        // The joined description follows all columns of A, so it is the last one however many the
        // table has.
        row.kwel = q.Value(columns - 1).toString();
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 5; ++k) {
                // For example, c = 1 and k = 2 give 14 + 2 = 16, the GVG's 50th percentile;
                // messages count from 1 and call it column 17.
                const int column = EersteKolom[c] + k;
                // An empty value is no measurement.
                if (q.IsNull(column))
                    continue;
                bool ok = false;
                const double x = q.Value(column).toDouble(&ok);
                if (!ok)
                    throw EConvertError(QStringLiteral("De waarde '%1' in kolom %2 van bodemeenheid '%3' is geen getal.")
                                            .arg(q.Value(column).toString())
                                            .arg(column + 1)
                                            .arg(bodem3));
                row.waarden[std::size_t(c)][std::size_t(k)] = x;
            }
        rows.push_back(std::move(row));
    }
    return rows;
}
